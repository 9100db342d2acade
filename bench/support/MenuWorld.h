#pragma once
// What the benchmarks of the menu screens share: an engine with the game's
// content and a fresh saved progress (in memory), its pictures, shaders,
// fonts and object templates, and the input and interface systems, on a
// 1920 x 1080 screen, as a returning player sees it (no tutorial hint
// freezes the screen). A benchmark derives its world from this, registers
// its scenes on `engine` and loads them. Content comes from build/content
// (beside the benchmark's folder), or from the folder in GR_CONTENT.
#include <memory>

#include "GameRuns.h"
#include "content/ContentLoader.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/Tutorial.h"

namespace gr::bench {

struct MenuWorld {
    MenuWorld() {
        Screen::setSize(1920, 1080);
        const std::filesystem::path content = contentRoot();
        ContentLoadResult loaded = loadContentDirectory(content);
        Tutorial::skipTutorial = true;
        DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::make_shared<MemorySaveStore>());
        shaders = ShaderLibrary::load(content / "shaders");
        ShaderLibrary::setCurrent(shaders.get());
        sprites = SpriteRegistry::load(content / "art");
        SpriteRegistry::setCurrent(sprites.get());
        fonts = FontLibrary::load(content / "fonts");
        FontLibrary::setCurrent(fonts.get());
        TemplateRecords::use(DataAndReferencesManager::content.get());
        templates.loadDirectory(content / "templates");
        InputSystem::current();
        UISystem::current();
    }
    ~MenuWorld() {
        TemplateRecords::use(nullptr);
        FontLibrary::setCurrent(nullptr);
        SpriteRegistry::setCurrent(nullptr);
        ShaderLibrary::setCurrent(nullptr);
        DataAndReferencesManager::unload();
    }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<SpriteRegistry> sprites;
    std::unique_ptr<FontLibrary> fonts;
    TemplateLibrary templates;
    // Last, so it goes first: the scene's objects let go of the pictures and fonts.
    Engine engine;
};

}  // namespace gr::bench
