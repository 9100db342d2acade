#pragma once
// Builds the level select screen ("LevelSelect") in code: the starry
// backdrop, the title, the back button (Escape, pad B) and a page of level
// buttons sized to the screen, with page arrows and dots when the levels
// do not fit on one page. Each level's button is named "LevelButton-N".
namespace gr {

class Engine;

class LevelSelectScene {
public:
    static constexpr const char* NAME = "LevelSelect";
    // At most this many rows of buttons on a page.
    static constexpr int MAX_ROWS = 3;

    static void Register(Engine& engine);
    // Builds the screen into the scene being built.
    static void Build();
};

}  // namespace gr
