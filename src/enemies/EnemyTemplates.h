#pragma once
// The object templates of the enemies, built here from their sprites and
// tuning records when no template file of the same name was loaded:
//
//   "bullet"      a Bullet (record "enemy-bullet"): a small solid circle on
//                 the bullet layer, a glowing picture, a dynamic body without
//                 gravity or drag, and an inactive spark burst as its
//                 explosion;
//   "enemy-ship"  a SpaceShip (records "enemy-ship-tuning" and, for its
//                 driving stats, "enemy-ship-stats") with its
//                 EnemyAgent and a fan of SENSOR_DEGREES obstacle rays, a
//                 dynamic body with a circle hull, its picture on the spawn
//                 material, and a centre-of-mass marker, on the enemy layer.
//
// The agent's behaviour set-up (observations, branches, decision period, ray
// length, masks) is set here; how fast the ships fly and turn is content.
#include <array>
#include <string>
#include <vector>

namespace gr {

class Content;
class TemplateLibrary;

class EnemyTemplates {
public:
    static constexpr const char* ENEMY_SHIP = "enemy-ship";
    static constexpr const char* BULLET = "bullet";
    // The ship's and the bullet's tuning records.
    static constexpr const char* ENEMY_SHIP_TUNING = "enemy-ship-tuning";
    static constexpr const char* BULLET_TUNING = "enemy-bullet";
    // The ships' driving stats.
    static constexpr const char* ENEMY_SHIP_STATS = "enemy-ship-stats";
    // The material of the ship's fade-in.
    static constexpr const char* SPAWN_MATERIAL = "enemy-spawn";
    // The obstacle rays, from the nose, counter-clockwise positive.
    static constexpr std::array<float, 5> SENSOR_DEGREES = {75.0f, 35.0f, 0.0f, -35.0f, -75.0f};

    // Adds every enemy template the library lacks and returns their names.
    // A sprite or record it cannot find leaves that part out, with a warning.
    static std::vector<std::string> addMissing(TemplateLibrary& library, const Content& content);
};

}  // namespace gr
