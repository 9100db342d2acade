#pragma once
// The shipped content as the game loads it at startup: the records, a fresh
// player on an empty store and the sprites made current. Puts back the
// class-wide state it changes when it goes.
#include <filesystem>
#include <memory>
#include <string>

#include "content/ContentLoader.h"
#include "level/LevelFixture.h"
#include "level/RecordFieldCodec.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"

namespace gr::test {

struct ShippedContent {
    const std::filesystem::path root = std::filesystem::path(GR_SOURCE_DIR) / "content";
    std::shared_ptr<const Content> content;
    std::unique_ptr<SpriteRegistry> sprites;
    // What the loader found wrong with the content; empty when it loaded clean.
    std::string problems;

    ShippedContent() {
        resetLevelState();
        ContentLoadResult loaded = loadContentDirectory(root);
        if (!loaded.problems.empty()) problems = loaded.problems.text();
        content = std::move(loaded.content);
        DataAndReferencesManager::loadAtStartup(content, std::make_shared<MemorySaveStore>());
        sprites = SpriteRegistry::load(root / "art");
        SpriteRegistry::setCurrent(sprites.get());
    }
    ~ShippedContent() {
        SpriteRegistry::setCurrent(nullptr);
        TemplateRecords::use(nullptr);
        resetLevelState();
    }
    ShippedContent(const ShippedContent&) = delete;
    ShippedContent& operator=(const ShippedContent&) = delete;
};

}  // namespace gr::test
