/*
 * Checks the glow's quality table and the running of image effects on a camera, with no real
 * picture drawn. The first test compares buffer sizes and blur taps with hand-worked values. The
 * second ticks an engine on a headless device, where two recorders append to the shared list calls
 * as their turn comes and store a position in their material. That list, the device's glow counter
 * and the materials are then read to prove order, picture size and skipping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/PostEffect.h"
#include "platform/graphics/ShaderLibrary.h"

namespace gr {
namespace {

// Taps are the halo in buffer pixels, rounded up: 0.03 x 720 = 21.6, so 22 at factor 1, 5.4 gives
// 6 at factor 4, and 1.8 gives 2 at factor 12. The buffer at factor 12 is 1280 / 12 = 106.7, so
// 107 wide.
TEST(GlowTest, QualityValuesSetTheGlowBufferAndLargerIsCheaper) {
    struct Case {
        GlowQuality quality;
        int value;
        const char* name;
        std::array<int, 2> buffer;  // for 1280 x 720
        int taps;                   // for a halo of 3 % of 720 pixels
    };
    const Case cases[] = {
        {GlowQuality::Ultra, 1, "Ultra", {1280, 720}, 22},   {GlowQuality::High, 2, "High", {640, 360}, 11},
        {GlowQuality::Medium, 4, "Medium", {320, 180}, 6},   {GlowQuality::Low, 8, "Low", {160, 90}, 3},
        {GlowQuality::VeryLow, 12, "VeryLow", {107, 60}, 2},
    };
    // One more than the full picture, so that the first level passes the strict comparison too.
    int previousPixels = 1280 * 720 + 1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Glow::LEVELS[i], c.quality) << "list order";
        EXPECT_EQ(static_cast<int>(c.quality), c.value);
        EXPECT_EQ(Glow::downsampleFactor(c.quality), c.value);
        EXPECT_EQ(Glow::name(c.quality), c.name);
        EXPECT_EQ(Glow::bufferSize(c.quality, 1280, 720), c.buffer);
        EXPECT_EQ(Glow::blurTaps(c.quality, 0.03f, 720), c.taps);
        const int pixels = c.buffer[0] * c.buffer[1];
        EXPECT_LT(pixels, previousPixels);
        previousPixels = pixels;
    }
    // 5 / 12 and 1 / 12 are both less than a pixel, yet the buffer keeps at least one in either
    // direction.
    EXPECT_EQ(Glow::bufferSize(GlowQuality::VeryLow, 5, 1), (std::array<int, 2>{1, 1}));
    EXPECT_EQ(Glow().quality, GlowQuality::Medium);
}

// Shared by both recorders and outlives a test, so a test that reads it must clear it first.
std::vector<std::string> calls;

// Records its turn and what it was given, and copies the picture on.
class Recorder : public ImageEffect {
public:
    std::string label;
    Vector3 target;

protected:
    void OnBeforeRenderImage(Material& m, const RenderTexture& source) override {
        calls.push_back(label + " " + std::to_string(source.width()) + "x" + std::to_string(source.height()));
        const Vector3 p = camera()->WorldToScreenPoint(target);
        // Dividing by the view's pixel size turns the screen point into a fraction, 0 to 1 inside
        // the view.
        m.SetVector("_Position", {p.x / static_cast<float>(camera()->pixelWidth()),
                                  p.y / static_cast<float>(camera()->pixelHeight()), 0, 0});
    }
};

TEST(PostEffectTest, EffectsRunInOrderEveryFrameWithTheirUniforms) {
    calls.clear();
    Engine engine;
    auto& graphics = engine.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(200, 100));
    GameObject* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 20 x 10 units
    // Half of the 200 pixels in width and the full height, which is why the effects are handed
    // 100x100.
    cam->rect = {0, 0, 0.5f, 1};
    auto* glow = go->AddComponent<Glow>();
    auto* first = go->AddComponent<Recorder>();
    first->label = "first";
    // The recorders need a material apiece: with a shared one the second would overwrite the
    // _Position of the first.
    first->material = std::make_shared<Material>(ShaderLibrary::current().findShader("sprite"));
    first->target = {20, 0, 0};  // off screen to the right
    auto* second = go->AddComponent<Recorder>();
    second->label = "second";
    second->material = std::make_shared<Material>(ShaderLibrary::current().findShader("sprite"));

    engine.tick();
    engine.tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"first 100x100", "second 100x100", "first 100x100", "second 100x100"}));
    // The cast holds because the system was built with this device type above.
    auto& device = static_cast<HeadlessRenderDevice&>(graphics.device());
    EXPECT_EQ(device.glows(), 2);
    // Off screen the position lies outside 0..1 and the pass still runs.
    EXPECT_GT(first->material->GetVector("_Position").x, 1.0f);
    // The second target was left at its default, which lands in the middle of the view.
    EXPECT_FLOAT_EQ(second->material->GetVector("_Position").x, 0.5f);

    // Switched off, an effect is skipped.
    glow->setEnabled(false);
    first->setEnabled(false);
    engine.tick();
    EXPECT_EQ(calls.back(), "second 100x100");
    // Four calls from the first two frames and one from the third, where only the second recorder
    // ran.
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(device.glows(), 2);
}

}  // namespace
}  // namespace gr
