// Pictures in memory: the smaller mipmap levels the renderer uploads, and
// the size read from a PNG's header without decoding it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/Image.h"

namespace gr {
namespace {

// One row of grey levels (all four channels alike), `values` left to right.
Image row(std::initializer_list<int> values) {
    Image image(static_cast<int>(values.size()), 1);
    int x = 0;
    for (int v : values) {
        for (int k = 0; k < 4; ++k) image.bytes()[static_cast<std::size_t>(x * 4 + k)] = static_cast<std::uint8_t>(v);
        ++x;
    }
    return image;
}

TEST(ImageTest, HalfSizeAveragesPairsAndSamplesOddSidesBetweenPixels) {
    struct Case {
        const char* what;
        Image from;
        std::vector<int> expected;  // the grey levels of the result, left to right
    };
    const Case cases[] = {
        {"an even side halves into pair averages", row({0, 100, 200, 250}), {50, 225}},
        {"a rounding half goes up", row({0, 1}), {1}},
        {"three pixels keep the middle one", row({10, 90, 30}), {90}},
        // Five into two: centres at 0.75 and 3.25 source pixels.
        {"five pixels blend by distance", row({0, 40, 0, 80, 160}), {30, 100}},
        {"one pixel stays", row({77}), {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image half = c.from.halfSize();
        ASSERT_EQ(half.height(), 1);
        ASSERT_EQ(half.width(), static_cast<int>(c.expected.size()));
        for (int x = 0; x < half.width(); ++x) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(half.bytes()[static_cast<std::size_t>(x * 4 + k)], c.expected[static_cast<std::size_t>(x)])
                    << x;
        }
    }
    // Both ways at once: a 2 x 2 block of four colours becomes their mean.
    Image square(2, 2);
    square.setPixel(0, 0, Color::red());
    square.setPixel(1, 0, Color::green());
    square.setPixel(0, 1, Color::blue());
    square.setPixel(1, 1, Color::white());
    const Image one = square.halfSize();
    ASSERT_EQ(one.width(), 1);
    ASSERT_EQ(one.height(), 1);
    EXPECT_EQ(one.bytes(), (std::vector<std::uint8_t>{128, 128, 128, 255}));
    // A tall strip keeps at least one pixel across while its height halves.
    EXPECT_EQ(Image(1, 9).halfSize().width(), 1);
    EXPECT_EQ(Image(1, 9).halfSize().height(), 4);
}

TEST(ImageTest, PremultiplyingAndFlippingInOnePassMatchesTheTwoSteps) {
    for (int height : {1, 2, 3, 4}) {
        Image picture(2, height);
        for (int y = 0; y < height; ++y) {
            picture.setPixel(0, y, Color{1.0f, 0.5f, 0.25f, static_cast<float>(y + 1) / static_cast<float>(height)});
            picture.setPixel(1, y, Color{0.2f, 0.9f, 0.4f, 0.5f});
        }
        Image twoSteps = picture;
        twoSteps.premultiplyAlpha();
        twoSteps.flipRows();
        picture.premultiplyAndFlipRows();
        EXPECT_EQ(picture.bytes(), twoSteps.bytes()) << height << " rows";
    }
}

TEST(ImageTest, PngSizeReadsTheHeaderAndNamesABadFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gr-image-png-size";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Image(7, 3, Color::red()).savePng(dir / "good.png");
    EXPECT_EQ(Image::pngSize(dir / "good.png"), std::make_pair(7, 3));

    std::ofstream(dir / "text.png") << "this is not a picture, only words in a file";
    std::ofstream(dir / "short.png") << "\x89PNG";
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing.png", "art/x.png: file not found"},
        {"text.png", "art/x.png: not a readable picture (not a PNG file)"},
        {"short.png", "art/x.png: not a readable picture (not a PNG file)"},
    };
    for (const Case& c : cases) {
        try {
            Image::pngSize(dir / c.file, "art/x.png");
            ADD_FAILURE() << c.file << ": no error";
        } catch (const GraphicsError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.file;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gr
