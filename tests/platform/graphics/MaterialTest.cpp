/*
 * Checks how material values are looked up, how renderers share or own a material, and how loading
 * a shader library reports mistakes. Values come from the material if set there and otherwise from
 * its shader's defaults. A renderer draws with its shared material until material() is called,
 * which gives it a private copy to change. The error tests write a small shaders folder to disk,
 * load it and compare the text of the GraphicsError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ShaderLibrary.h"

namespace gr {
namespace {

// GR_BUILD_DIR is set when the test is compiled, and the shaders must already have been built into
// that folder for the first test to load them.
const std::filesystem::path BUILT_SHADERS = std::filesystem::path(GR_BUILD_DIR) / "content" / "shaders";

TEST(MaterialTest, ValuesFallBackToTheShaderDefaults) {
    const auto library = ShaderLibrary::load(BUILT_SHADERS);
    const auto lens = library->findShader("lens-distortion");
    ASSERT_TRUE(lens);
    Material m(lens);
    // Nothing has been set on this material yet, so this value and the next come from the shader's
    // own defaults.
    EXPECT_FLOAT_EQ(m.GetFloat("_Distance"), 15);
    EXPECT_EQ(m.GetVector("_Position"), Vector4(0.5f, 0.5f, 0, 0));
    // Set by id and read back by name, so both ways must reach the same property.
    m.SetFloat(Shader::PropertyToID("_Rad"), 0.8f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Rad"), 0.8f);
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    // Asking for an unknown property is not an error: it gives the clear colour.
    EXPECT_EQ(m.GetColor("_Nothing"), Color::clear());
    EXPECT_EQ(m.GetColor("_Rad"), Color::clear());  // a float is not a colour

    const auto glowable = library->findMaterial("glowable");
    ASSERT_TRUE(glowable);
    EXPECT_EQ(glowable->GetColor(Material::EMISSION_COLOR), Color::black());
    EXPECT_EQ(library->defaultSpriteMaterial()->name(), "sprite-default");
}

TEST(MaterialTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    Engine engine;
    const auto sprite = test::flatSprite("dot");
    auto shared = std::make_shared<Material>(ShaderLibrary::current().findShader("sprite"), "shared");
    SpriteRenderer& a = test::showSprite(*sprite, {});
    a.sharedMaterial = shared;
    SpriteRenderer& b = test::showSprite(*sprite, {});
    b.sharedMaterial = shared;

    // The call to material() makes the private copy, so red lands there. The shared material stays
    // black and `b` still draws with the shared object itself.
    a.material().SetColor(Material::EMISSION_COLOR, Color::red());
    EXPECT_EQ(a.drawMaterial().GetColor(Material::EMISSION_COLOR), Color::red());
    EXPECT_EQ(shared->GetColor(Material::EMISSION_COLOR), Color::black());
    EXPECT_EQ(&b.drawMaterial(), shared.get());
    // A fresh copy on every call would give two addresses here, and would also drop changes made
    // through an earlier call.
    EXPECT_EQ(&a.material(), &a.material());  // made once

    // A copy starts from the original's material and makes its own when asked.
    auto* copy = Instantiate(a.gameObject())->GetComponent<SpriteRenderer>();
    EXPECT_EQ(copy->drawMaterial().GetColor(Material::EMISSION_COLOR), Color::red());
    copy->material().SetColor(Material::EMISSION_COLOR, Color::green());
    EXPECT_EQ(a.drawMaterial().GetColor(Material::EMISSION_COLOR), Color::red());
}

// Gives each test a temporary shaders folder with two stub shader files, so that what goes wrong
// depends on the shaders.json the test writes.
class ShaderLibraryErrorTest : public ::testing::Test {
protected:
    // Replaces any earlier file of that name. The temporary stream closes at the end of the
    // statement, so the text is on disk before a load reads it.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
    std::string loadError() {
        try {
            ShaderLibrary::load(dir);
        } catch (const GraphicsError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("gr-shaders-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears anything left by a run that ended before TearDown().
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        write("a.vert", "void main() {}");
        write("a.frag", "void main() {}");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ShaderLibraryErrorTest, ProblemsNameTheFileAndTheField) {
    // A library without a "sprite" shader is itself an error, so the material cases include this
    // valid one to get as far as the materials.
    const std::string sprite = R"("sprite": {"vertex": "a.vert", "fragment": "a.frag"})";
    struct Case {
        std::string json;
        const char* expected;
    };
    const Case cases[] = {
        {"{", "shaders/shaders.json: not valid JSON"},
        {R"({"shaders": {"sprite": {"vertex": "a.vert", "fragment": "gone.frag"}}})",
         "shaders/shaders.json: shaders.sprite.fragment: shaders/gone.frag: file not found"},
        {R"({"shaders": {"sprite": {"vertex": "../a.vert", "fragment": "a.frag"}}})",
         "shaders.sprite.vertex: \"../a.vert\" must be a file in the shaders folder"},
        {R"({"shaders": {"sprite": {"vertex": "a.vert", "fragment": "a.frag", "blend": "glue"}}})",
         "shaders.sprite.blend: expected \"alpha\" or \"additive\", not \"glue\""},
        {R"({"shaders": {"other": {"vertex": "a.vert", "fragment": "a.frag"}}})", "the \"sprite\" shader is missing"},
        {R"({"shaders": {)" + sprite + R"(}, "materials": {"m": {"shader": "nope"}}})",
         "materials.m.shader: no shader named \"nope\""},
        {R"({"shaders": {)" + sprite + R"(}, "materials": {"m": {"shader": "sprite", "properties": {"_X": "red"}}}})",
         "materials.m.properties._X: expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        write("shaders.json", c.json);
        EXPECT_NE(loadError().find(c.expected), std::string::npos) << loadError();
    }
    std::filesystem::remove(dir / "shaders.json");
    // The whole message can be compared because it says "shaders/" and not the temporary folder's
    // path.
    EXPECT_EQ(loadError(), "shaders/shaders.json: file not found");
}

}  // namespace
}  // namespace gr
