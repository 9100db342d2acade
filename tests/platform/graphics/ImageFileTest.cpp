// Pictures saved as PNG: what is written reads back pixel for pixel, and a
// write the disk refuses is an error naming the file, never a cut-off picture
// reported as saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/Image.h"

namespace gr {
namespace {

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("gr-image-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ImageFileTest, ASavedPictureReadsBackAndReplacesTheOldFileWhole) {
    Image picture(3, 2, Color::blue());
    picture.setPixel(2, 1, Color::red());
    const auto path = dir / "shot.png";
    std::ofstream(path) << "an older, shorter file";
    picture.savePng(path);

    const Image back = Image::load(path);
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    EXPECT_EQ(back.getPixel(0, 0), Color::blue());
    EXPECT_EQ(back.getPixel(2, 1), Color::red());
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(ImageFileTest, AWriteThatFailsIsAnErrorNamingTheFile) {
    struct Case {
        std::filesystem::path path;
        const char* why;
    };
    const Case cases[] = {
        {"/dev/full", "a full disk"},
        {dir / "no-such-folder" / "shot.png", "a missing folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            Image(64, 64, Color::white()).savePng(c.path);
            ADD_FAILURE() << "saved to " << c.path;
        } catch (const GraphicsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

}  // namespace
}  // namespace gr
