/*
 * Covers text from the font files to the drawn quads: loading the faces, decoding UTF-8, breaking
 * and aligning lines, filling the glyph atlas and drawing through a canvas. The suite loads one
 * font library and shares it between tests. The tests that draw make it the current library first
 * and clear that again at the end, while the layout and glyph tests work on a face directly.
 * Expected sizes are mostly taken from the face's own measures, so they don't depend on exact font
 * metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/graphics/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UISystem.h"

namespace gr {
namespace {

// The fonts are read from the build's output, so the content must have been built before these
// tests run.
const std::filesystem::path FONTS = std::filesystem::path(GR_BUILD_DIR) / "content" / "fonts";

class TextTest : public ::testing::Test {
protected:
    // Loading is done once for all tests. release() hands the library over to the static pointer,
    // and TearDownTestSuite deletes it.
    static void SetUpTestSuite() { library = FontLibrary::load(FONTS).release(); }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }
    // The font keeps a face per pixel size; tests that don't care about the size get 40.
    FontFace& face(int px = 40) { return library->find(FontLibrary::REGULAR)->face(px); }
    static FontLibrary* library;
};
FontLibrary* TextTest::library = nullptr;

TEST_F(TextTest, TheBuildCarriesBothDejaVuFacesAndAMissingFontIsAnErrorNamingItsFile) {
    EXPECT_NE(library->find("DejaVuSans"), nullptr);
    EXPECT_NE(library->find("DejaVuSans-Bold"), nullptr);
    EXPECT_EQ(library->findBold("DejaVuSans"), library->find("DejaVuSans-Bold"));

    const auto dir = std::filesystem::temp_directory_path() / "gr-fonts-test";
    // A folder left by an earlier run that was cut short would make copy_file fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(FONTS / "DejaVuSans.ttf", dir / "DejaVuSans.ttf");
    try {
        FontLibrary::load(dir);
        // FAIL() leaves the test by a return, not by an exception, so the catch below doesn't
        // swallow it.
        FAIL() << "the bold face is missing";
    } catch (const GameError& e) {
        // rfind with position 0 asks whether the message starts with this text. The message must
        // name the file under "fonts/", whatever folder was loaded.
        EXPECT_EQ(std::string(e.what()).rfind("fonts/DejaVuSans-Bold.ttf: ", 0), 0u) << e.what();
    }
    // Opening the stream is enough to create the file, with nothing in it.
    std::ofstream(dir / "DejaVuSans-Bold.ttf").flush();
    try {
        FontLibrary::load(dir);
        FAIL() << "the bold face is empty";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("fonts/DejaVuSans-Bold.ttf: the font file is empty", 0), 0u) << e.what();
    }
    std::ofstream(dir / "DejaVuSans-Bold.ttf") << "not a font";
    try {
        FontLibrary::load(dir);
        FAIL() << "the bold face is not a font";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("fonts/DejaVuSans-Bold.ttf: ", 0), 0u) << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(TextTest, ATextDrawsItsGlyphsAndATextInAnUnknownFontIsReportedOnceByName) {
    // Drawing finds its fonts through the current library, so this has to be set before the first
    // draw list is built.
    FontLibrary::setCurrent(library);
    Engine engine;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject& go = root->CreateChild("Coins");
    go.AddComponent<RectTransform>()->stretchToParent();
    auto* text = go.AddComponent<Text>();
    text->text = "COINS +25";
    DrawList list;
    // "COINS +25" has nine characters, and the space draws nothing.
    UISystem::buildDrawList(list);
    EXPECT_EQ(list.quadCount(), 8u) << "one quad per letter, none for the space";

    text->font = "Comic";
    LogCapture log;
    UISystem::buildDrawList(list);
    // Building twice shows that the error is logged once per text and font, not once per frame.
    UISystem::buildDrawList(list);
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
    EXPECT_TRUE(log.contains("text on \"Coins\": there is no font \"Comic\"")) << log.text();
    // The list held 8 quads before, so building must start from an empty list.
    EXPECT_EQ(list.quadCount(), 0u);
    FontLibrary::setCurrent(nullptr);
}

// A right-aligned counter in a panel 120 units wide, as the HUD's coins: at
// four digits its line no longer fits at full size.
TEST_F(TextTest, AShrinkingTextDrawsALineTooWideSmallerUntilItFitsItsRectangle) {
    FontLibrary::setCurrent(library);
    Engine engine;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>()->sizeDelta = {1000, 400};
    root->AddComponent<Canvas>();
    GameObject& go = root->CreateChild("Count");
    go.AddComponent<RectTransform>()->sizeDelta = {120, 96};
    auto* text = go.AddComponent<Text>();
    text->fontStyle = FontStyle::Bold;
    text->fontSize = 56;
    text->wrap = false;
    text->alignment = TextAnchor::MiddleRight;
    auto drawnWidth = [&] {
        DrawList list;
        UISystem::buildDrawList(list);
        // The limits start the wrong way round, so the first vertex replaces both. With no
        // vertices the width is 0.
        float left = 1e9f, right = -1e9f;
        for (const DrawVertex& v : list.vertices()) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        return list.vertices().empty() ? 0.0f : right - left;
    };
    // The vertices are in screen pixels, the panel's 120 in canvas units.
    const float scale = root->GetComponent<Canvas>()->scaleFactor();
    text->text = "3855";
    const float full = drawnWidth();
    EXPECT_GT(full, 120 * scale) << "without shrinking four digits overflow the panel";

    text->shrinkToFit = true;
    const float shrunk = drawnWidth();
    EXPECT_LE(shrunk, 120 * scale);
    // The lower limit catches a text that shrinks much further than the panel asks for.
    EXPECT_GT(shrunk, 100 * scale) << "shrunk only as far as needed";

    text->text = "38";
    // Two digits take half the room of four at full size. Had the size stayed shrunk from the last
    // text, the width would come out smaller than that.
    EXPECT_NEAR(drawnWidth(), full / 2, 4 * scale) << "a line that fits keeps its full size";
    FontLibrary::setCurrent(nullptr);
}

TEST_F(TextTest, Utf8DecodesAndBadBytesShowAsReplacementCharacters) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // The three bytes e2 82 ac give 0x2000 + 0x80 + 0x2c = 0x20ac. Cut short after two, they give
    // one replacement for each byte. In "\xc3(" the bracket isn't part of the sequence and must
    // survive. Take care when adding cases: a hex escape goes on through any following hex digit,
    // so a letter from a to f would be swallowed.
    const Case cases[] = {
        {"COINS", U"COINS"},         {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"}, {"\xf0\x9f\x9a\x80", U"\U0001F680"},
        {"a\xffz", U"a\uFFFDz"},     {"\xe2\x82", U"\uFFFD\uFFFD"},
        {"\xc3(", U"\uFFFD("},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

TEST_F(TextTest, LinesBreakAtNewlinesAndBetweenWordsAndAlignInTheirRectangle) {
    FontFace& f = face();
    const float k = 1.0f;  // one unit per face pixel
    const Rect wide(0, 0, 2000, 400);
    const TextLayoutResult one = layoutText(f, k, "COINS\n+25", wide, {TextAnchor::UpperLeft, true, 1.0f});
    EXPECT_EQ(one.lines, 2);
    // One step from line to line, plus the height of a single line. The descent is negative, so
    // subtracting it adds the part below the baseline.
    EXPECT_FLOAT_EQ(one.size.y, f.lineHeight() + f.ascent() - f.descent());

    const float wordWidth = layoutText(f, k, "MISSION", wide, {}).size.x;
    // One and a half times "MISSION" holds one of the words but no two of them, whatever the
    // font's measures.
    const Rect narrow(0, 0, wordWidth * 1.5f, 400);
    const TextLayoutResult wrapped =
        layoutText(f, k, "MISSION ABORTED NOW", narrow, {TextAnchor::UpperLeft, true, 1.0f});
    EXPECT_EQ(wrapped.lines, 3);
    EXPECT_LE(wrapped.size.x, narrow.width);
    const TextLayoutResult unwrapped =
        layoutText(f, k, "MISSION ABORTED NOW", narrow, {TextAnchor::UpperLeft, false, 1.0f});
    // Without wrapping the line stays whole and runs past the rectangle.
    EXPECT_EQ(unwrapped.lines, 1);
    const TextLayoutResult longWord = layoutText(f, k, "SUPERCALIFRAGILISTIC", Rect(0, 0, wordWidth, 400), {});
    EXPECT_GE(longWord.lines, 2) << "a word wider than the line breaks between letters";

    // The same line left, centred and right, top and bottom.
    auto firstGlyph = [&](TextAnchor a) { return layoutText(f, k, "GO", wide, {a, true, 1.0f}).glyphs.at(0).position; };
    const float width = layoutText(f, k, "GO", wide, {}).size.x;
    // Comparing two alignments of the same glyph cancels its own offset from the pen. Centred text
    // moves by half the free width, right-aligned text by all of it.
    EXPECT_NEAR(firstGlyph(TextAnchor::UpperCenter).x - firstGlyph(TextAnchor::UpperLeft).x, (2000 - width) / 2, 0.01f);
    EXPECT_NEAR(firstGlyph(TextAnchor::UpperRight).x - firstGlyph(TextAnchor::UpperLeft).x, 2000 - width, 0.01f);
    // y points up, so the upper line lies higher by the free height, 400 less one line.
    EXPECT_NEAR(firstGlyph(TextAnchor::UpperLeft).y - firstGlyph(TextAnchor::LowerLeft).y,
                400 - (f.ascent() - f.descent()), 0.01f);
    const Vector2 top = firstGlyph(TextAnchor::UpperLeft);
    // A glyph's position is its lower edge, so its height is added to reach the top.
    EXPECT_LE(top.y + layoutText(f, k, "GO", wide, {}).glyphs.at(0).size.y, 400.0f + 0.01f) << "inside the rectangle";
}

TEST_F(TextTest, GlyphsLandInTheAtlasAndKeepTheirPlaceWhenItGrows) {
    FontFace& f = face(120);
    // This reference is used again after hundreds more glyphs have been added. The face must
    // therefore keep each glyph at its address and update its uv in place; firstUv is a copy of
    // the old value.
    const Glyph& a = f.glyph(U'A');
    const Rect firstUv = a.uv;
    // Height in pixels divided by the share of the atlas gives the atlas height: 64 pixels at a
    // share of 0.25 mean 256.
    const float firstHeight = a.size.y / firstUv.height;  // of the atlas when 'A' went in
    EXPECT_GT(a.size.x, 0);
    EXPECT_GT(a.advance, a.size.x * 0.5f);
    // Enough big glyphs to make the atlas grow.
    for (char32_t c = U'!'; c < U'~'; ++c) f.glyph(c);
    // The second range adds accented Latin letters, as the printable ASCII characters alone may
    // not fill the atlas.
    for (char32_t c = 0xc0; c < 0x17f; ++c) f.glyph(c);
    f.flush();
    const Image* pixels = f.texture()->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(static_cast<float>(pixels->height()), firstHeight) << "grown";
    // The glyph's uv now names a smaller share of a taller atlas, at the same pixels from the top.
    EXPECT_LT(a.uv.height, firstUv.height);
    // v runs upwards, so 1 - v measures from the top. With v = 0.75 in a 256 pixel atlas that is
    // 64 pixels; after growing to 512, v must be 0.875 to stay there.
    EXPECT_NEAR((1 - a.uv.y) * static_cast<float>(pixels->height()), (1 - firstUv.y) * firstHeight, 0.01f);
    // The addresses are compared: the fallback is the very glyph of '?', not a copy of it.
    EXPECT_EQ(&f.glyph(U'\U0001F680'), &f.glyph(U'?')) << "a character the font lacks shows as '?'";
}

}  // namespace
}  // namespace gr
