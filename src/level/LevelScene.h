#pragma once
// The game scene, where a level is played: the output camera with its
// director, the four shots and two target groups of the camera controller,
// the minimap camera and its picture on a canvas, the space background, and
// the level manager, which builds the level when the scene loads.
#include <iosfwd>

#include "foundation/Color.h"

namespace gr {

class Engine;
class TemplateLibrary;

class LevelScene {
public:
    // Lens of the close single-object shot, and of the wide one, in world
    // units from the centre to the top of the screen.
    static constexpr float NEAR_SIZE = 8.0f;
    static constexpr float DISTANT_SIZE = 18.0f;
    // The minimap on the HUD, in canvas units (1080 to the screen's height):
    // its framed square, the frame's border and the gap to the screen's corner.
    static constexpr float MINIMAP_FRAME_SIZE = 320.0f;
    static constexpr float MINIMAP_FRAME_BORDER = 22.0f;
    static constexpr float MINIMAP_MARGIN = 24.0f;
    static constexpr Color SPACE{0.05f, 0.04f, 0.12f, 1.0f};

    // Lets template fields name the records of the content the start-up
    // loaded (DataAndReferencesManager), adds the level's own templates to
    // `templates` and registers the scene under the database's gameScene
    // name. The library must outlive the engine's scenes. Without loaded
    // content it is an InvalidOperationError.
    static void Register(Engine& engine, TemplateLibrary& templates);
    // Makes `number` (from 1) the level the scene plays next; false, with a
    // message on `err`, when the content has no such level.
    static bool SelectLevel(int number, std::ostream& err);
    // Builds the scene's objects; the level manager builds the level itself,
    // and reads the player's reached level when no level is set.
    static void Build(const TemplateLibrary& templates);
};

}  // namespace gr
