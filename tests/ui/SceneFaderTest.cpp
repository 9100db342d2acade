// The scene fader: covering, the unload announcement, the load, and the
// new scene's uncovering, on unscaled time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "ui/SceneFader.h"

namespace gr {
namespace {

using Log = std::vector<std::string>;

// Three scenes, each with a fader and an object named after the scene; the
// log records the unload announcements and the builds in order.
class SceneFaderTest : public ::testing::Test {
protected:
    // The builders run only when a load is processed, so scene A is built by processPendingLoads.
    // Clearing the log afterwards removes its "build A", and each test starts with an empty log
    // and a covered screen.
    SceneFaderTest() {
        for (const char* name : {"A", "B", "C"}) {
            engine.registerScene(name, [this, name](Scene&) {
                log.push_back(std::string("build ") + name);
                GameObject::Create(name);
                SceneFader::AddToScene();
            });
        }
        unload = SceneFader::OnSceneUnload.subscribe([this] { log.push_back("unload"); });
        engine.loadScene("A", LoadSceneMode::Single);
        engine.processPendingLoads();
        log.clear();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick();
    }
    // Looked up at each call, because every scene builds its own fader and a reference kept across
    // a load would point to the old one.
    SceneFader& fader() {
        SceneFader* f = SceneFader::Instance();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    float alpha() { return fader().overlay->color.a; }
    bool covering() { return fader().gameObject().activeSelf(); }
    const std::string& scene() const { return engine.activeScene().name(); }
    bool exists(const std::string& name) const {
        for (const GameObject* go : engine.allObjects()) {
            if (go->name() == name) return true;
        }
        return false;
    }

    Engine engine;
    Log log;
    // Declared after the log, so it is destroyed before the log its handler writes to.
    Subscription unload;
};

TEST_F(SceneFaderTest, FadesRunOnUnscaledTimeAndAFadeToANewSceneUnpausesFirst) {
    Time::setTimeScale(0);  // a paused level
    EXPECT_TRUE(covering());
    EXPECT_FLOAT_EQ(alpha(), 1.0f) << "a new scene starts covered";
    // A fade takes 60 frames, one second. 30 frames reach the middle, and 32 more pass the end
    // with two to spare.
    frames(30);
    EXPECT_GT(alpha(), 0.05f);
    EXPECT_LT(alpha(), 0.95f) << "half way after half a second, although game time stands still";
    frames(32);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(covering()) << "an uncovered fader lets touches through";

    fader().FadeTo("B");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(covering());
    Time::setTimeScale(0);  // frozen again during the cover: the cover goes on all the same
    // Two frames short of a full cover; the four after it cross the end, where the unload is
    // announced and B is built.
    frames(58);
    EXPECT_GT(alpha(), 0.9f);
    EXPECT_EQ(scene(), "A");
    EXPECT_EQ(log, Log{}) << "nothing loads before the screen is black";
    frames(4);
    EXPECT_EQ(log, (Log{"unload", "build B"}));
    EXPECT_EQ(scene(), "B");
    EXPECT_TRUE(exists("B"));
    EXPECT_FALSE(exists("A"));
    frames(62);
    EXPECT_FALSE(covering()) << "the new scene's own fader uncovers it";
}

TEST_F(SceneFaderTest, ASecondFadeDuringACoverGoesOnFromItsAlphaAndOnlyItsSceneLoads) {
    frames(62);
    fader().FadeTo("B");
    frames(30);
    const float halfway = alpha();
    // The first cover must have visibly begun, or the comparison after the second FadeTo would
    // prove nothing.
    ASSERT_GT(halfway, 0.05f);
    fader().FadeTo("C");
    EXPECT_EQ(fader().sceneToLoad(), "C");
    frames(1);
    EXPECT_GE(alpha(), halfway) << "the second cover starts where the first one was";
    // 57 frames into the second cover but 87 after the first FadeTo: B would have loaded by now if
    // its cover were still running. Four more frames make 61, and C loads.
    frames(56);
    EXPECT_EQ(scene(), "A") << "the second cover takes its own full time";
    frames(4);
    EXPECT_EQ(log, (Log{"unload", "build C"}));
    EXPECT_EQ(scene(), "C");
}

TEST_F(SceneFaderTest, ASceneWithoutANameIsReportedAndNothingFades) {
    frames(62);
    LogCapture captured;
    fader().FadeTo("Nowhere");
    // Longer than a whole cover, so a load that was merely delayed would show up.
    frames(70);
    EXPECT_TRUE(captured.contains("no scene named \"Nowhere\""));
    EXPECT_FALSE(covering());
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(scene(), "A");

    // A scene built without a fader still changes, at once.
    engine.registerScene("Bare", [](Scene&) { GameObject::Create("Bare"); });
    // Loaded through the engine, past the fader, and so without an "unload" entry: the
    // announcement belongs to the fader. The log checked below therefore holds only what
    // FadeToScene caused.
    engine.loadScene("Bare", LoadSceneMode::Single);
    engine.processPendingLoads();
    ASSERT_EQ(SceneFader::Instance(), nullptr);
    // With no fader to cover the screen, the static call still announces the unload before the
    // load, and one frame is enough.
    SceneFader::FadeToScene("A");
    frames(1);
    EXPECT_EQ(log, (Log{"unload", "build A"}));
}

}  // namespace
}  // namespace gr
