/*
 * Checks loading of an art folder: a sprites.json that describes sprites and animations, beside
 * one PNG per sprite. The fixture writes small folders in the temporary directory, and its error
 * helpers turn exceptions into text that tests compare. Loading needs only the description;
 * pictures are opened later, either decoded by loadTextures or merely checked by checkPictures.
 * The last test stands apart from the fixture and loads the art set in the build directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/SpriteRegistry.h"

namespace gr {
namespace {

// The folder carries the name of the running test, so tests of this fixture do not find one
// another's files.
class SpriteRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("gr-art-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; a stray picture would spoil the
        // tests that expect a missing file.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Pastes both arguments unescaped into the JSON, so they must be complete JSON values. It
    // replaces any earlier description, and the temporary stream closes at the end of the
    // statement, so the file is complete before a load.
    void describe(const std::string& sprites, const std::string& animations = "{}") {
        std::ofstream(dir / "sprites.json")
            << R"({"version": 1, "sprites": )" << sprites << R"(, "animations": )" << animations << "}";
    }
    // What `action` throws, or `done` when it throws nothing.
    static std::string errorOf(const std::function<void()>& action, const char* done) {
        try {
            action();
        } catch (const GraphicsError& e) {
            return e.what();
        }
        return done;
    }
    // The loaded registry is dropped at once; only the outcome matters, and a second call reads
    // the files afresh.
    std::string loadError() {
        return errorOf([&] { SpriteRegistry::load(dir); }, "(loaded)");
    }
    std::string textureError(const SpriteRegistry& registry) {
        return errorOf([&] { registry.loadTextures(); }, "(loaded)");
    }
    std::string checkError(const SpriteRegistry& registry) {
        return errorOf([&] { registry.checkPictures(); }, "(checked)");
    }
    std::filesystem::path dir;
};

TEST_F(SpriteRegistryTest, ReadsTheDescriptionAndThePicturesByName) {
    // At 2 pixels per unit the 4 x 2 dot measures 2 x 1 units. The second dot gives only its size,
    // so its other fields fall back to defaults.
    describe(R"({"dot": {"size": [4, 2], "pixelsPerUnit": 2, "pivot": [0, 1], "anchors": {"tip": [0.5, -0.25]}},
                 "dot-2": {"size": [4, 2]},
                 "plate": {"size": [8, 8], "border": {"left": 2, "right": 3, "bottom": 1, "top": 1}}})",
             R"({"blink": {"frames": ["dot", "dot-2"], "fps": 4, "loop": false}})");
    Image(4, 2, Color::red()).savePng(dir / "dot.png");
    Image(4, 2, Color::green()).savePng(dir / "dot-2.png");
    Image(8, 8, Color::white()).savePng(dir / "plate.png");

    const auto registry = SpriteRegistry::load(dir);
    const Sprite& dot = registry->get("dot");
    EXPECT_EQ(dot.size(), Vector2(2, 1));
    EXPECT_EQ(dot.pivot, Vector2(0, 1));
    EXPECT_EQ(dot.anchor("tip"), Vector2(0.5f, -0.25f));
    // The pivot (0, 1) is the top left corner, so the dot spans x 0 to 2 and y -1 to 0, with its
    // middle at (1, -0.5).
    EXPECT_EQ(dot.bounds().center, Vector3(1, -0.5f, 0));
    // The border's values run left, bottom, right, top, unlike the order written in the
    // description.
    EXPECT_EQ(registry->get("plate").border, (SpriteBorder{2, 1, 3, 1}));
    EXPECT_EQ(registry->find("nothing"), nullptr);

    const SpriteAnimation* blink = registry->findAnimation("blink");
    ASSERT_NE(blink, nullptr);
    // At 4 frames a second each frame lasts 0.25 s: 0.1 s is still in the first and 0.3 s in the
    // second. Past the end an animation that does not loop stays on its last frame.
    EXPECT_EQ(blink->frameAt(0.1f), &dot);
    EXPECT_EQ(blink->frameAt(0.3f)->name, "dot-2");
    EXPECT_EQ(blink->frameAt(10.0f)->name, "dot-2");  // does not loop

    EXPECT_EQ(textureError(*registry), "(loaded)");
    const Image* pixels = dot.texture->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->getPixel(0, 0), Color::red());
    // Where find returns null for an unknown name, get throws, and the message must name both file
    // and sprite.
    try {
        registry->get("nothing");
        FAIL() << "an unknown name must be an error";
    } catch (const GraphicsError& e) {
        EXPECT_STREQ(e.what(), "art/sprites.json: no sprite named \"nothing\"");
    }
}

TEST_F(SpriteRegistryTest, AMissingBrokenOrWrongSizedPictureNamesItsFile) {
    describe(R"({"diamond": {"size": [4, 4]}})");
    const auto registry = SpriteRegistry::load(dir);  // the description alone is fine
    EXPECT_EQ(textureError(*registry), "art/diamond.png: file not found");

    // The same registry is used throughout: after a failure the next call opens the file again, so
    // it sees each replacement.
    std::ofstream(dir / "diamond.png") << "this is not a picture";
    EXPECT_NE(textureError(*registry).find("art/diamond.png: not a readable picture"), std::string::npos)
        << textureError(*registry);

    Image(8, 4).savePng(dir / "diamond.png");
    EXPECT_EQ(textureError(*registry), "art/diamond.png: the picture is 8x4 pixels; its description says 4x4");
}

TEST_F(SpriteRegistryTest, TheStartCheckFindsBadPicturesWithoutDecodingAny) {
    describe(R"({"diamond": {"size": [4, 4]}, "coin": {"size": [2, 2]}})");
    // The coin stays sound in every case, so an error can only come from the diamond.
    Image(2, 2, Color::white()).savePng(dir / "coin.png");
    const auto registry = SpriteRegistry::load(dir);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* expected;
    };
    // The order matters. The first case relies on the file not being there yet, and each later one
    // writes over what the case before it left.
    const Case cases[] = {
        {"missing", [] {}, "art/diamond.png: file not found"},
        {"not a picture", [&] { std::ofstream(dir / "diamond.png") << "this is not a picture"; },
         "art/diamond.png: not a readable picture (not a PNG file)"},
        {"wrong size", [&] { Image(8, 4).savePng(dir / "diamond.png"); },
         "art/diamond.png: the picture is 8x4 pixels; its description says 4x4"},
        {"sound", [&] { Image(4, 4).savePng(dir / "diamond.png"); }, "(checked)"},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(checkError(*registry), c.expected) << c.what;
    }
    // The check passed for both pictures, yet neither texture holds pixels: size and format were
    // learnt without decoding.
    EXPECT_FALSE(registry->get("diamond").texture->hasPixels());
    EXPECT_FALSE(registry->get("coin").texture->hasPixels());

    // A headless run goes through its frames without a pixel decoded.
    Engine engine;
    engine.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(64, 48));
    GameObject* go = GameObject::Create("Camera");
    // Moves the camera back from the plane z = 0 where the sprites lie.
    go->transform().setPosition({0, 0, -10});
    go->AddComponent<Camera>();
    test::showSprite(registry->get("diamond"), {0, 0, 0});
    test::showSprite(registry->get("coin"), {0.5f, 0, 0});
    for (int i = 0; i < 3; ++i) engine.tick();
    EXPECT_FALSE(registry->get("diamond").texture->hasPixels());
    EXPECT_FALSE(registry->get("coin").texture->hasPixels());
}

TEST_F(SpriteRegistryTest, DescriptionProblemsNameTheField) {
    struct Case {
        const char* sprites;
        const char* animations;
        const char* expected;
    };
    // Each entry breaks a single rule, and the expected text gives the path to the field, with
    // list positions counted from 0: the unknown \"b\" is frames[1]. Borders of 2 and 2 use up a
    // width of 4, so a middle of 0 is refused too.
    const Case cases[] = {
        {R"({"a": {"pivot": [0, 0]}})", "{}", "art/sprites.json: sprites.a: missing field \"size\""},
        {R"({"a": {"size": [0, 4]}})", "{}", "sprites.a.size[0]: 0 is out of range (1 to 4096)"},
        {R"({"a": {"size": [4.5, 4]}})", "{}", "sprites.a.size[0]: expected a whole number"},
        {R"({"a": {"size": [4, 4], "pivot": [0]}})", "{}", "sprites.a.pivot: expected [x, y]"},
        {R"({"a": {"size": [4, 4], "pixelsPerUnit": 0}})", "{}", "sprites.a.pixelsPerUnit: must be above 0"},
        {R"({"a": {"size": [4, 4], "border": {"left": 2, "right": 2}}})", "{}",
         "sprites.a.border: the borders leave no middle to stretch"},
        {R"({"a": {"size": [4, 4], "colour": "red"}})", "{}", "sprites.a: unknown field \"colour\""},
        {R"({"a": {"size": [4, 4]}})", R"({"spin": {"frames": ["a", "b"]}})",
         "animations.spin.frames[1]: no sprite named \"b\""},
        {R"({"a": {"size": [4, 4]}})", R"({"spin": {"frames": []}})",
         "animations.spin.frames: expected a list of sprite names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        describe(c.sprites, c.animations);
        // Searched for as a part of the message, since most entries leave out the file name in
        // front.
        EXPECT_NE(loadError().find(c.expected), std::string::npos) << loadError();
    }
    // Cut off after the key, so parsing itself fails before any field is looked at.
    std::ofstream(dir / "sprites.json") << "{\"sprites\": ";
    EXPECT_NE(loadError().find("art/sprites.json: not valid JSON"), std::string::npos);
    std::filesystem::remove(dir / "sprites.json");
    EXPECT_EQ(loadError(), "art/sprites.json: file not found");
}

// Needs the built content under GR_BUILD_DIR, and ties the names used here to that set: renaming
// one of these sprites, the anchor or the animation breaks this test.
TEST(SpriteRegistryContentTest, TheBuiltArtSetLoadsWithItsAnchorsAndAnimations) {
    const auto registry = SpriteRegistry::load(std::filesystem::path(GR_BUILD_DIR) / "content" / "art");
    const Sprite& rover = registry->get("vehicle-rover-body");
    EXPECT_TRUE(rover.anchor("wheel-rear").has_value());
    EXPECT_GT(registry->get("panel").border.left, 0);
    ASSERT_NE(registry->findAnimation("coin"), nullptr);
    EXPECT_EQ(registry->findAnimation("coin")->frames.front()->name, "coin");
    // Loads the pixels of this one texture directly, without going through the whole set.
    registry->get("diamond").texture->loadPixels();
    EXPECT_NE(registry->get("diamond").texture->pixelsForUpload(), nullptr);
}

}  // namespace
}  // namespace gr
