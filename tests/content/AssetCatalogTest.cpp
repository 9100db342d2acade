// Finding the names of templates, sprites and sounds under a content root.
#include <gtest/gtest.h>

#include <fstream>

#include "content/AssetCatalog.h"
#include "content/ContentFixture.h"

namespace gr {
namespace {

void touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
}

TEST(AssetCatalog, DiscoversNamesByFolderAndSkipsKindsWithNoFilesYet) {
    test::TempDir dir;
    touch(dir.path() / "templates" / "portal.json");
    touch(dir.path() / "templates" / "NAMES.md");
    touch(dir.path() / "art" / "coin.svg");
    touch(dir.path() / "art" / "planet-rock.png");
    touch(dir.path() / "art" / "sprites.json");
    std::filesystem::create_directories(dir.path() / "audio");

    const AssetCatalog catalog = AssetCatalog::discover(dir.path());
    EXPECT_EQ(catalog.names(AssetKind::Template), (std::set<std::string>{"portal"}));
    EXPECT_EQ(catalog.names(AssetKind::Sprite), (std::set<std::string>{"coin", "planet-rock"}));
    EXPECT_TRUE(catalog.accepts(AssetKind::Sprite, "coin"));
    EXPECT_FALSE(catalog.accepts(AssetKind::Sprite, "sprites"));
    // No sound files yet: sound names are not checked.
    EXPECT_FALSE(catalog.isChecked(AssetKind::Sound));
    EXPECT_TRUE(catalog.accepts(AssetKind::Sound, "anything"));
    EXPECT_EQ(catalog.uncheckedKinds(), std::vector<AssetKind>{AssetKind::Sound});

    // Without skipping, a kind with no files refuses every name.
    const AssetCatalog strict = AssetCatalog::discover(dir.path(), false);
    EXPECT_TRUE(strict.isChecked(AssetKind::Sound));
    EXPECT_FALSE(strict.accepts(AssetKind::Sound, "coin"));
}

}  // namespace
}  // namespace gr
