#pragma once
// The rockets shop and the level select as the game runs them: the built
// content (records, templates, art, fonts), a save store in memory, and an
// engine with input and interface that has both screens registered, plus a
// game scene under the database's name that only records that it loaded.
// Screens open uncovered (no fade) and are driven by keys, taps and calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/LevelFixture.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/LevelSelectScene.h"
#include "progress/RocketSelectScene.h"
#include "ui/HomeScene.h"
#include "ui/SceneFader.h"

namespace gr::test {

inline const std::filesystem::path BUILT_CONTENT = std::filesystem::path(GR_BUILD_DIR) / "content";

// The built content with its levels repeated up to `count` (level 13 is a
// copy of level 1, and so on), in a temporary folder that links to the rest
// of the built content: what the level select shows once the game has that
// many levels. The caller removes the folder.
inline std::filesystem::path contentWithLevels(int count) {
    namespace fs = std::filesystem;
    // One folder per process: tests run side by side.
    const fs::path root =
        fs::temp_directory_path() / ("gr-content-" + std::to_string(count) + "-levels-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    for (const fs::directory_entry& entry : fs::directory_iterator(BUILT_CONTENT)) {
        const std::string name = entry.path().filename().string();
        if (name != "levels" && name != "database.json") fs::create_symlink(entry.path(), root / name);
    }
    std::ifstream dbIn(BUILT_CONTENT / "database.json");
    nlohmann::json db = nlohmann::json::parse(dbIn);
    const std::vector<std::string> shipped = db.at("levels").get<std::vector<std::string>>();
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string& from = shipped[static_cast<std::size_t>(i) % shipped.size()];
        std::ifstream in(BUILT_CONTENT / "levels" / (from + ".json"));
        nlohmann::json level = nlohmann::json::parse(in);
        level["index"] = i + 1;
        char name[32];
        std::snprintf(name, sizeof name, "level-%02d", i + 1);
        std::ofstream(root / "levels" / (std::string(name) + ".json")) << level.dump(1);
        names.push_back(name);
    }
    db["levels"] = names;
    std::ofstream(root / "database.json") << db.dump(1);
    return root;
}

// Loads the built content and a fresh player record in memory.
class ShippedProgress {
public:
    explicit ShippedProgress(const std::filesystem::path& content = BUILT_CONTENT) {
        resetLevelState();
        ContentLoadResult loaded = loadContentDirectory(content);
        if (!loaded.content) throw std::runtime_error(loaded.problems.text());
        store = std::make_shared<MemorySaveStore>();
        DataAndReferencesManager::loadAtStartup(std::move(loaded.content), store);
        DataAndReferencesManager::EnsureVehicleWithRockets();
    }
    ~ShippedProgress() {
        TemplateRecords::use(nullptr);
        resetLevelState();
    }
    PlayerData& player() { return *DataAndReferencesManager::playerData; }
    const Database& db() { return *DataAndReferencesManager::database; }

    std::shared_ptr<MemorySaveStore> store;
};

class ShopScreens : public ShippedProgress {
public:
    explicit ShopScreens(int width = 1920, int height = 1080, const std::filesystem::path& content = BUILT_CONTENT)
        : ShippedProgress(content), art(BUILT_CONTENT) {
        Screen::setSize(width, height);
        TemplateRecords::use(DataAndReferencesManager::content.get());
        templates.loadDirectory(BUILT_CONTENT / "templates");
        InputSystem::current();
        UISystem::current();
        RocketSelectScene::Register(engine, templates);
        LevelSelectScene::Register(engine);
        engine.registerScene(db().gameScene, [this](Scene&) { ++gameSceneLoads; });
        engine.registerScene(HomeScene::NAME, [this](Scene&) { ++homeLoads; });
    }

    // Opens a screen uncovered and runs `frames` frames of it.
    void open(const std::string& scene, int frames = 3) {
        engine.loadScene(scene, LoadSceneMode::Single);
        engine.processPendingLoads();
        if (SceneFader* fader = SceneFader::Instance()) fader->fadeTime = 0;
        tick(frames);
    }
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    // A key pressed for a frame and let go.
    void key(KeyCode code) {
        InputSystem::current().push(InputEvent::keyEvent(code, true));
        tick();
        InputSystem::current().push(InputEvent::keyEvent(code, false));
        tick();
    }
    // A gamepad button pressed for a frame and let go.
    void pad(GamepadButton button) {
        InputSystem::current().push(InputEvent::gamepadButton(button, true));
        tick();
        InputSystem::current().push(InputEvent::gamepadButton(button, false));
        tick();
    }
    // A finger down at one point and up at another, moving in `steps` frames.
    void swipe(Vector2 from, Vector2 to, int steps = 6) {
        InputSystem& input = InputSystem::current();
        input.push(InputEvent::touch(InputEvent::Kind::TouchDown, 0, from));
        tick();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            input.push(InputEvent::touch(InputEvent::Kind::TouchMove, 0, from + (to - from) * t));
            tick();
        }
        input.push(InputEvent::touch(InputEvent::Kind::TouchUp, 0, to));
        tick();
    }

    BuiltArt art;
    TemplateLibrary templates;
    Engine engine;
    int gameSceneLoads = 0;
    int homeLoads = 0;
};

}  // namespace gr::test
