#pragma once
// The object template of the enemy spaceship ("enemy-ship"): a SpaceShip
// with its EnemyAgent, a dynamic body with a circle collider, its picture
// and a centre-of-mass marker, on the enemy layer. Built here from the
// sprite and the tuning record it uses while template files cannot yet
// describe sprite renderers and colliders; a template of the same name
// already in the library (from a file) is kept.
#include <string>
#include <vector>

namespace gr {

class Content;
class TemplateLibrary;

class EnemyTemplates {
public:
    static constexpr const char* ENEMY_SHIP = "enemy-ship";
    // The ship's tuning record.
    static constexpr const char* ENEMY_SHIP_TUNING = "enemy-ship-tuning";

    // Adds every enemy template the library lacks and returns their names.
    // A sprite or record it cannot find leaves that part out, with a warning.
    static std::vector<std::string> addMissing(TemplateLibrary& library, const Content& content);
};

}  // namespace gr
