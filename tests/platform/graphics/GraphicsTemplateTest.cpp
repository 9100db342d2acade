// Renderers, cameras and effects declared in object templates.
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"

namespace gr {
namespace {

// Loads object templates from JSON text and checks what comes out, both the components built from
// good fields and the message thrown for bad ones. The fixture makes its own sprite registry the
// current one, which is where a template's sprite names are looked up. The good path runs from
// loadText() through Instantiate() to typed component fields, and ends by checking that two
// instances share a material until one asks for its own. The bad path goes through loadError(),
// which turns a TemplateError into text that can be searched.
class GraphicsTemplateTest : public ::testing::Test {
protected:
    // Sprites have to be registered before a template naming them is loaded. "diamond" and "spark"
    // are the names the good template uses, while "ruby" in the error cases is unknown because it
    // is not added here.
    GraphicsTemplateTest() {
        sprites.add(test::flatSprite("diamond"));
        sprites.add(test::flatSprite("spark"));
        SpriteRegistry::setCurrent(&sprites);
    }
    // A destructor body runs before the members are destroyed, so the current registry is cleared
    // while `sprites` still exists and no stale pointer is left for the next test.
    ~GraphicsTemplateTest() override { SpriteRegistry::setCurrent(nullptr); }

    // Wraps `fields`, which must be a complete JSON object, in a template with a single component
    // of the given type. A template that loads gives "(loaded)", which holds neither the file path
    // nor an expected message, so a case that wrongly succeeds fails the caller's checks.
    // Exceptions other than TemplateError pass through to the test.
    std::string loadError(const std::string& fields, const std::string& type = "SpriteRenderer") {
        try {
            library.loadText(R"({"components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}",
                             "templates/bad.json", "bad");
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    Engine engine;
    SpriteRegistry sprites;
    TemplateLibrary library;
};

TEST_F(GraphicsTemplateTest, TemplatesDeclareRenderersByName) {
    // The reference stays in use until the second Instantiate() near the end, so the library must
    // keep the template alive for the whole test.
    const ObjectTemplate& tpl = library.loadText(R"({
      "name": "Diamond", "layer": 4,
      "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "diamond", "color": "#FF8000", "sortingLayer": "Foreground",
          "sortingOrder": 3, "drawMode": 1, "size": [2, 1], "flipX": true,
          "material": {"shader": "sprite", "properties": {"_EmissionColor": [0, 2, 3, 1]}}}},
        {"type": "ParticleSystem", "fields": {"sprite": "spark", "startLifetime": [1, 2], "looping": false,
          "simulationSpace": 1, "emission": {"rateOverTime": 4, "rateOverDistance": 2},
          "shape": {"angle": 90}, "velocityOverLifetime": {"enabled": true, "x": [-1, 1]},
          "colorOverLifetime": {"enabled": true, "color": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}},
          "sizeOverLifetime": {"enabled": true, "size": [[0, 1], [1, 3]]}}}
      ],
      "children": [
        {"name": "Eye", "components": [
          {"type": "Camera", "fields": {"orthographicSize": 8, "rect": [0, 0, 0.5, 1], "cullingMask": 16,
            "targetTexture": {"width": 128, "height": 64, "depth": 16}}},
          {"type": "Glow", "fields": {"quality": 12, "layerMask": 16}},
          {"type": "LineRenderer", "fields": {"positions": [[0, 0], [1, 1, 0]], "loop": true, "material": "sprite-default"}}
        ]}
      ]})",
                                                 "templates/diamond.json", "diamond");
    GameObject* go = Instantiate(tpl);
    auto* r = go->GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite, sprites.find("diamond"));
    // Each pair of hex digits is one channel: FF is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(r->color, Color::fromRgba8(255, 128, 0));
    EXPECT_EQ(r->sortingLayer.name(), "Foreground");
    EXPECT_EQ(r->sortingOrder, 3);
    // Enums are written as numbers in the template, so drawMode 1 has to stay the value of Sliced.
    // Renumbering the enum would change what existing templates mean.
    EXPECT_EQ(r->drawMode, SpriteDrawMode::Sliced);
    EXPECT_EQ(r->size, Vector2(2, 1));
    EXPECT_TRUE(r->flipX);
    // Emission values above 1 must survive loading unclamped, here 2 and 3.
    EXPECT_EQ(r->drawMaterial().GetColor(Material::EMISSION_COLOR), Color(0, 2, 3, 1));

    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // A pair of numbers becomes a random range, while a single number, as in rateOverDistance
    // below, becomes a constant.
    EXPECT_EQ(ps->startLifetime, MinMaxCurve(1, 2));
    EXPECT_FALSE(ps->looping);
    EXPECT_EQ(ps->simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->emission.rateOverDistance.constant(), 2);
    EXPECT_EQ(ps->shape.angle, 90);
    EXPECT_TRUE(ps->velocityOverLifetime.enabled);
    EXPECT_EQ(ps->velocityOverLifetime.x, MinMaxCurve(-1, 1));
    // The template gives alpha keys without colour keys. Alpha falls from 1 at time 0 to 0 at time
    // 1, so halfway it is 0.5.
    EXPECT_FLOAT_EQ(ps->colorOverLifetime.color.Evaluate(0.5f).a, 0.5f);
    // The keys are [time, size] pairs: from size 1 at time 0 to size 3 at time 1, the middle is 1
    // + 0.5 * 2 = 2.
    EXPECT_FLOAT_EQ(ps->sizeOverLifetime.at(0.5f), 2);
    EXPECT_TRUE(ps->isPlaying());  // plays on awake in the scene

    auto* cam = go->transform().Find("Eye")->gameObject().GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->orthographicSize, 8);
    EXPECT_EQ(cam->rect, Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(cam->cullingMask, 16u);
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->width(), 128);
    EXPECT_EQ(cam->targetTexture->depth(), 16);
    auto* glow = cam->gameObject().GetComponent<Glow>();
    // Quality is also given by its enum number, and 12 is the one for VeryLow.
    EXPECT_EQ(glow->quality, GlowQuality::VeryLow);
    auto* line = cam->gameObject().GetComponent<LineRenderer>();
    // A position may have two or three numbers, and the template uses one of each.
    EXPECT_EQ(line->positions.size(), 2u);
    // Comparing addresses shows that a material given as a string is the library's own object and
    // not an equal copy.
    EXPECT_EQ(&line->drawMaterial(), ShaderLibrary::current().findMaterial("sprite-default").get());

    // Each copy shares the template's material until it changes its own.
    auto* second = Instantiate(tpl)->GetComponent<SpriteRenderer>();
    // Sharing has to be checked before the call to material() below, because that call gives the
    // second renderer a material of its own.
    EXPECT_EQ(&second->drawMaterial(), &r->drawMaterial());
    second->material().SetColor(Material::EMISSION_COLOR, Color::red());
    EXPECT_EQ(r->drawMaterial().GetColor(Material::EMISSION_COLOR), Color(0, 2, 3, 1));
}

// Each case breaks one field and expects the error to give the file, the path down to that field
// and, in most cases, the reason.
TEST_F(GraphicsTemplateTest, BadGraphicsValuesNameTheField) {
    struct Case {
        const char* type;
        const char* fields;
        const char* expected;
    };
    // Expected texts are searched for as parts of the message, so most leave out the leading
    // "components[0]." that the first case pins. List indexes count from zero: in the size case
    // [0, 1] is a good key, and [1] at index 1 is the one reported.
    const Case cases[] = {
        {"SpriteRenderer", R"({"sprite": "ruby"})",
         "components[0].fields.sprite: no sprite named \"ruby\" in art/sprites.json"},
        {"SpriteRenderer", R"({"sortingLayer": "Sky"})",
         "fields.sortingLayer: no sorting layer named \"Sky\" (there are Background, Default, Foreground, UI)"},
        {"SpriteRenderer", R"({"material": "shiny"})", "fields.material: no material named \"shiny\""},
        {"SpriteRenderer", R"({"material": {"shader": "sprite", "properties": {"_Color": "blue"}}})",
         "fields.material.properties._Color"},
        {"SpriteRenderer", R"({"material": {"properties": {}}})", "fields.material: a material needs a \"shader\""},
        {"ParticleSystem", R"({"emission": {"ratePerSecond": 3}})",
         "fields.emission.ratePerSecond: unknown field \"ratePerSecond\""},
        {"ParticleSystem", R"({"startSpeed": [1, 2, 3]})", "fields.startSpeed: expected a number or [min, max]"},
        {"ParticleSystem", R"({"sizeOverLifetime": {"size": [[0, 1], [1]]}})",
         "fields.sizeOverLifetime.size[1]: expected [time, size]"},
        {"Camera", R"({"rect": [0, 0, 1]})", "fields.rect: expected [x, y, width, height]"},
        {"Camera", R"({"targetTexture": {"width": 0}})",
         "fields.targetTexture: a render texture is 1 to 8192 pixels a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string error = loadError(c.fields, c.type);
        EXPECT_NE(error.find("templates/bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gr
