// The glow fader on the virtual clock (1/60 s per frame) with a linear ease,
// so a fade's progress can be read off the emission colour: fades, the
// flash and its cancelling, the layer mask, and the quality taken from the
// player's setting.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "effects/GlowManager.h"
#include "effects/GraphicsQuality.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/graphics/Glow.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"

namespace gr {
namespace {

// Each colour is a single full channel, so a linear fade from black shows its progress directly as
// that channel's value.
constexpr Color RED{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color BLUE{0.0f, 0.0f, 1.0f, 1.0f};

class GlowManagerTest : public ::testing::Test {
protected:
    GlowManagerTest() {
        GameObject& go = *GameObject::Create("Glow Manager");
        manager = go.AddComponent<GlowManager>();
        manager->glowTime = 0.5f;
        manager->glowEase = Ease::Linear;
    }
    // Some tests put a store of their own in this shared place; clearing it keeps their settings
    // from reaching the next test.
    ~GlowManagerTest() override { DataAndReferencesManager::store.reset(); }

    static std::shared_ptr<Material> material() {
        auto m = std::make_shared<Material>(std::make_shared<Shader>("glowable", "", ""));
        // The fades start from the material's current emission colour, so it is set to a known
        // black first.
        GlowManager::SetEmissionColor(*m, Color::black());
        return m;
    }
    static float red(const Material& m) { return m.GetColor(GlowManager::EMISSION_COLOR_KEY).r; }
    // Runs frames until `seconds` have passed since the test's clock was at `from`.
    void runTo(float seconds) {
        // `seconds` counts from the start of the test, not from the call, so a time already passed
        // runs no frames. The small margin keeps rounding in the sum from adding an extra frame.
        while (elapsed + 1e-4f < seconds) {
            engine.tick();
            elapsed += 1.0f / 60.0f;
        }
    }

    Engine engine;
    GlowManager* manager = nullptr;
    // Advanced only by `runTo`; a direct `engine.tick()` moves the engine's clock but not this
    // count.
    float elapsed = 0.0f;
};

TEST_F(GlowManagerTest, FadesRunFromTheCurrentColourOverTheirTimeEvenWhenAlreadyThere) {
    auto m = material();
    TweenPtr fade = manager->FadeToColor(m, RED);
    runTo(0.25f);
    // 15 of the fade's 30 frames have run. One frame is worth 1/30, about 0.033, so the tolerance
    // allows for being one frame off.
    EXPECT_NEAR(red(*m), 0.5f, 0.04f);
    runTo(0.55f);
    EXPECT_EQ(m->GetColor(GlowManager::EMISSION_COLOR_KEY), RED);
    EXPECT_FALSE(fade->IsActive());

    TweenPtr again = manager->FadeToColor(m, RED);  // already red: still a full fade
    // The second fade began at about 0.55 and needs its full half second, so it is still running
    // at 0.8 and over by 1.1.
    runTo(0.8f);
    EXPECT_TRUE(again->IsActive());
    EXPECT_TRUE(Tweens::IsTweening(&manager->gameObject()));
    runTo(1.1f);
    EXPECT_FALSE(again->IsActive());

    // The last argument acts as a time in seconds here: the fade starts at 1.1 and is halfway at
    // 2.1, one second into two.
    manager->FadeToColorWithSpeed(m, BLUE, 2.0f);
    runTo(2.1f);
    const Color halfway = m->GetColor(GlowManager::EMISSION_COLOR_KEY);
    EXPECT_NEAR(halfway.r, 0.5f, 0.03f);
    EXPECT_NEAR(halfway.b, 0.5f, 0.03f);
}

// A flash of 1.0 rises until 0.5, holds until 1.0 and is black at 1.5. One of 0.4 rises until 0.2,
// holds until 0.4 and is black at 0.9. The fade out takes the full glowTime in both cases.
TEST_F(GlowManagerTest, AFlashReachesItsColourHoldsItAndIsGoneGlowTimeAfterItsDuration) {
    struct Case {
        float duration;
        float fullFrom;  // the colour is shown fully from here
        float fullUntil;
    };
    // glowTime 0.5: a long flash fades in over glowTime, a short one over half its duration.
    for (const Case c : {Case{1.0f, 0.5f, 1.0f}, Case{0.4f, 0.2f, 0.4f}}) {
        SCOPED_TRACE(c.duration);
        auto m = material();
        // The clock runs on from one case to the next, so the times below are offsets from here.
        const float start = elapsed;
        manager->FadeToColorFor(m, RED, c.duration);
        runTo(start + c.fullFrom * 0.5f);
        EXPECT_GT(red(*m), 0.3f);
        EXPECT_LT(red(*m), 0.7f);
        // Three frames of slack, so the check doesn't fall on the very frame where the fade in
        // ends.
        runTo(start + c.fullFrom + 0.05f);
        EXPECT_FLOAT_EQ(red(*m), 1.0f);
        runTo(start + c.fullUntil - 0.02f);
        EXPECT_FLOAT_EQ(red(*m), 1.0f);
        runTo(start + c.fullUntil + 0.25f);
        EXPECT_NEAR(red(*m), 0.5f, 0.08f);
        runTo(start + c.duration + 0.5f + 0.05f);
        EXPECT_EQ(m->GetColor(GlowManager::EMISSION_COLOR_KEY), Color::black());
    }
}

// With no time to rise or hold, only the fade out over 0.5 s is left: a frame costs about 0.033 of
// the red, which leaves some 0.8 after 0.1 s.
TEST_F(GlowManagerTest, AFlashOfNoDurationShowsTheColourAtOnceAndStartsFadingOut) {
    auto m = material();
    manager->FadeToColorFor(m, RED, 0.0f);
    runTo(1.0f / 60.0f);
    EXPECT_GT(red(*m), 0.9f);
    runTo(0.1f);
    EXPECT_LT(red(*m), 0.9f);
    runTo(0.55f);
    EXPECT_EQ(m->GetColor(GlowManager::EMISSION_COLOR_KEY), Color::black());
}

TEST_F(GlowManagerTest, ASecondFlashCancelsEveryRunningFadeIncludingThePendingFadeToBlack) {
    auto first = material();
    auto other = material();
    manager->FadeToColorFor(first, RED, 1.0f);
    manager->FadeToColor(other, RED);
    runTo(0.6f);  // first is red and waiting to fade out
    ASSERT_FLOAT_EQ(red(*first), 1.0f);
    const float otherAtCancel = red(*other);

    auto second = material();
    manager->FadeToColorFor(second, BLUE, 0.2f);
    // Well past 1.5, when the first flash would have been black had its fade out survived, and
    // past the end of the second flash at about 1.3.
    runTo(3.0f);
    EXPECT_FLOAT_EQ(red(*first), 1.0f);  // its fade to black never came
    EXPECT_FLOAT_EQ(red(*other), otherAtCancel);
    EXPECT_EQ(second->GetColor(GlowManager::EMISSION_COLOR_KEY), Color::black());
}

// 0b1010 picks layers 1 and 3, not layer number ten. -1 has all its bits set, so it becomes the
// mask of all 32 layers.
TEST_F(GlowManagerTest, SetLayerMaskUsesTheIntegerAsTheMaskAndWorksWithoutAGlowEffect) {
    manager->SetLayerMask(0b1010);  // no effect yet: nothing to set, nothing breaks
    Glow* glow = GameObject::Create("Camera")->AddComponent<Glow>();
    manager->glow = glow;
    manager->SetLayerMask(0b1010);
    EXPECT_EQ(glow->layerMask, 0b1010u);
    manager->SetLayerMask(-1);
    EXPECT_EQ(glow->layerMask, 0xffffffffu);
}

TEST_F(GlowManagerTest, TheGlowQualityComesFromTheSavedSettingBeforeTheFirstFrame) {
    struct Case {
        std::optional<int> saved;
        GlowQuality expected;
    };
    for (const Case c : {Case{std::nullopt, GlowQuality::Medium}, Case{0, GlowQuality::Ultra},
                         Case{4, GlowQuality::VeryLow}, Case{9, GlowQuality::Medium}, Case{-1, GlowQuality::Medium}}) {
        // -100 marks the case with nothing saved in the trace, since -1 is itself one of the saved
        // values tried.
        SCOPED_TRACE(c.saved.value_or(-100));
        auto store = std::make_shared<MemorySaveStore>();
        if (c.saved) store->save(SettingsKeys::graphicsQualityKey, *c.saved);
        DataAndReferencesManager::store = store;

        GameObject& camera = *GameObject::Create("Camera");
        Glow* glow = camera.AddComponent<Glow>();
        // Low is not expected in any of the cases, so a quality that was never applied can't pass
        // as a right one.
        glow->quality = GlowQuality::Low;
        manager->glow = glow;
        // The setting is taken up on a manager's first frame, so each case needs a new one. The
        // old one has to be gone at once, as a second manager in the scene is refused.
        Object::DestroyImmediate(manager);
        manager = GameObject::Create("Glow Manager")->AddComponent<GlowManager>();
        manager->glow = glow;
        EXPECT_EQ(glow->quality, GlowQuality::Low);  // not before the first frame
        engine.tick();
        EXPECT_EQ(glow->quality, c.expected);
    }
}

TEST_F(GlowManagerTest, AQualityChosenWhileTheManagerLivesReachesTheGlowAtOnce) {
    auto store = std::make_shared<MemorySaveStore>();
    DataAndReferencesManager::store = store;
    Glow* glow = GameObject::Create("Camera")->AddComponent<Glow>();
    manager->glow = glow;
    engine.tick();
    EXPECT_EQ(glow->quality, GlowQuality::Medium);  // a fresh install

    GraphicsQuality::SetValue(4);
    // The fallback of -1 differs from the value set, so a choice that was not saved shows up here.
    EXPECT_EQ(store->load<int>(SettingsKeys::graphicsQualityKey, -1), 4);
    // The stored number is an index into the list of choices, not the glow's own level: index 4 is
    // the quality whose value is 12.
    EXPECT_EQ(static_cast<int>(glow->quality), 12);  // no frame needed
    GraphicsQuality::SetValue(1);
    EXPECT_EQ(glow->quality, GlowQuality::High);

    // Switched off, it leaves the glow alone; back on, it follows again.
    manager->gameObject().SetActive(false);
    GraphicsQuality::SetValue(3);
    EXPECT_EQ(glow->quality, GlowQuality::High);
    manager->gameObject().SetActive(true);
    GraphicsQuality::SetValue(0);
    EXPECT_EQ(glow->quality, GlowQuality::Ultra);
}

TEST_F(GlowManagerTest, OnePerSceneASecondOneIsRefusedWithAWarning) {
    EXPECT_EQ(GlowManager::Instance(), manager);
    // Made before the second manager, so that a warning given while the component is being added
    // is captured too.
    LogCapture log;
    GameObject& extra = *GameObject::Create("Second Glow Manager");
    extra.AddComponent<GlowManager>();
    engine.tick();
    EXPECT_EQ(GlowManager::Instance(), manager);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("Second Glow Manager"));
}

}  // namespace
}  // namespace gr
