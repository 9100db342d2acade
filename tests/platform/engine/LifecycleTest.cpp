/*
 * Ticks an Engine through scripted frames and checks the order of behaviour hooks, engine system
 * callbacks, routines and destruction. Recorder and PhaseProbe append a text for a hook to a
 * shared vector, calls or phases, and a test compares that vector with the expected sequence.
 * PhaseSystem writes to the same vector as PhaseProbe, so one list shows how engine phases and
 * hooks interleave. The vectors outlive a single test and must be cleared before a test relies on
 * them. The last test checks component lookups up and down an object tree instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void FixedUpdate() override { log("FixedUpdate"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }

private:
    // The object's name goes first, so hooks of several objects can share one list and still be
    // told apart, as in "A.Awake".
    void log(const char* hook) { calls.push_back(name() + "." + hook); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // Hands over the recorded hooks and leaves the list empty, so the next call returns just what
    // happened in between.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    Engine engine;
};

TEST_F(LifecycleTest, HooksOfASmallTreeRunInOrder) {
    using V = std::vector<std::string>;
    GameObject* root = GameObject::Create("Root");
    GameObject& awake = root->CreateChild("A");
    GameObject& sleeping = root->CreateChild("B");
    // Done before the Recorder is added, so B's component gets neither Awake nor OnEnable when it
    // is attached.
    sleeping.SetActive(false);
    root->AddComponent<Recorder>();
    awake.AddComponent<Recorder>();
    sleeping.AddComponent<Recorder>();

    // Each step acts, then the table gives the hooks it produced. Frames are
    // 1/60 s, so the first fixed step (0.02 s) falls in the second frame.
    struct Step {
        const char* what;
        std::function<void()> act;
        V expected;
    };
    // About 0.0133 s is left after the second frame, and with 1/60 s added the third, fourth and
    // fifth frames pass 0.02 s once each. The inactive frame uses up its fixed step too, with no
    // hook called. A stays disabled after its own step, which is why the later OnDisable and
    // OnEnable lists skip it; it still gets OnDestroy, since it had been awake.
    const std::vector<Step> steps = {
        {"creation", [] {}, {"Root.Awake", "Root.OnEnable", "A.Awake", "A.OnEnable"}},
        {"first frame",
         [&] { engine.tick(); },
         {"Root.Start", "A.Start", "Root.Update", "A.Update", "Root.LateUpdate", "A.LateUpdate"}},
        {"second frame",
         [&] { engine.tick(); },
         {"Root.FixedUpdate", "A.FixedUpdate", "Root.Update", "A.Update", "Root.LateUpdate", "A.LateUpdate"}},
        {"activate B", [&] { sleeping.SetActive(true); }, {"B.Awake", "B.OnEnable"}},
        {"B's first frame",
         [&] { engine.tick(); },
         {"B.Start", "Root.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate", "Root.Update", "A.Update", "B.Update",
          "Root.LateUpdate", "A.LateUpdate", "B.LateUpdate"}},
        {"disable A's behaviour", [&] { awake.GetComponent<Recorder>()->setEnabled(false); }, {"A.OnDisable"}},
        {"deactivate root", [&] { root->SetActive(false); }, {"Root.OnDisable", "B.OnDisable"}},
        {"inactive frame", [&] { engine.tick(); }, {}},
        {"reactivate", [&] { root->SetActive(true); }, {"Root.OnEnable", "B.OnEnable"}},
        {"destroy: hooks at the end of the frame",
         [&] {
             // Destroy only marks the tree: Root and B still get a full frame, then the OnDisable
             // calls come before the first OnDestroy.
             Object::Destroy(root);
             engine.tick();
         },
         {"Root.FixedUpdate", "B.FixedUpdate", "Root.Update", "B.Update", "Root.LateUpdate", "B.LateUpdate",
          "Root.OnDisable", "B.OnDisable", "Root.OnDestroy", "A.OnDestroy", "B.OnDestroy"}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(take(), step.expected) << step.what;
    }
}

TEST_F(LifecycleTest, InactiveObjectsGetNoHooksUntilActivated) {
    GameObject* go = GameObject::Create("Late");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // Three frames make 0.05 s, which uses two fixed steps and leaves 0.01 s. The fourth frame
    // brings that to about 0.0267 s, so exactly one FixedUpdate is expected after activation.
    for (int i = 0; i < 3; ++i) engine.tick();
    EXPECT_TRUE(take().empty());
    go->SetActive(true);
    engine.tick();
    const std::vector<std::string> expected = {"Late.Awake",       "Late.OnEnable", "Late.Start",
                                               "Late.FixedUpdate", "Late.Update",   "Late.LateUpdate"};
    EXPECT_EQ(take(), expected);
}

TEST_F(LifecycleTest, ADisabledBehaviourStartsWhenFirstEnabled) {
    GameObject* go = GameObject::Create("Off");
    auto* r = go->AddComponent<Recorder>();
    r->setEnabled(false);
    engine.tick();
    EXPECT_EQ(take(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable", "Off.OnDisable"}));
    r->setEnabled(true);
    engine.tick();
    const auto got = take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "Off.OnEnable");
    EXPECT_EQ(got[1], "Off.Start");
}

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    GameObject::Create("Bad")->AddComponent<Thrower>();
    GameObject::Create("Good")->AddComponent<Recorder>();
    engine.tick();
    EXPECT_TRUE(log.contains("Update of \"Bad\" (Thrower) failed: boom")) << log.text();
    // Looking for LateUpdate instead of Update shows that the frame got past the phase in which
    // Bad threw.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Good.LateUpdate"), calls.end());
}

TEST_F(LifecycleTest, TimeScaleZeroStopsGameTimeAndFixedSteps) {
    GameObject::Create("R")->AddComponent<Recorder>();
    engine.tick(0.05);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "R.FixedUpdate"), 2);
    EXPECT_NEAR(Time::time(), 0.05, 1e-6);
    take();
    Time::setTimeScale(0);
    // The first frame used two steps of 0.02 s and left 0.01 s. At scale zero nothing is added to
    // that, so no step comes, while the unscaled clocks move on to 0.05 + 0.05 = 0.1 s.
    engine.tick(0.05);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "R.FixedUpdate"), 0);
    EXPECT_NEAR(Time::time(), 0.05, 1e-6);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 0.1, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.1, 1e-6);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_THROW(Time::setTimeScale(-1), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

std::vector<std::string> phases;

class PhaseSystem : public EngineSystem {
public:
    void frameStart() override { phases.push_back("input"); }
    // The text changes if the call comes outside a fixed step, which makes the order comparison
    // fail as well.
    void fixedStep() override { phases.push_back(Time::inFixedTimeStep() ? "physics" : "physics outside a step"); }
    void animate() override { phases.push_back("tweens"); }
    void render() override { phases.push_back("render"); }
    void objectActiveChanged(GameObject& go, bool active) override {
        phases.push_back(go.name() + (active ? " activated" : " deactivated"));
    }
    void objectDestroyed(GameObject& go) override { phases.push_back(go.name() + " destroyed"); }
    void componentDestroyed(Component& c) override { phases.push_back(c.type().name + " removed"); }
};

class PhaseProbe : public Behaviour {
public:
    // Both routines suspend at once, so their texts show when a wait begun in frame 1 ends: the
    // fixed one after physics in the first fixed step, the other after Update of the next frame.
    void Start() override {
        phases.push_back("Start");
        StartCoroutine(AfterFixed());
        StartCoroutine(NextFrames());
    }
    void FixedUpdate() override { phases.push_back("FixedUpdate"); }
    void Update() override { phases.push_back("Update"); }
    void LateUpdate() override { phases.push_back("LateUpdate"); }
    void OnApplicationPause(bool paused) override { phases.push_back(paused ? "paused" : "resumed"); }

private:
    Routine AfterFixed() {
        co_await WaitForFixedUpdate();
        phases.push_back("fixed routine");
    }
    Routine NextFrames() {
        co_await NextFrame();
        phases.push_back("routine");
    }
};

TEST(FrameOrderTest, OneFrameRunsItsPhasesInOrder) {
    phases.clear();
    Engine engine;
    engine.addSystem<PhaseSystem>();
    GameObject* go = GameObject::Create("Probe");  // "activated" comes first
    go->AddComponent<PhaseProbe>();
    GameObject::Create("Doomed")->AddComponent<Thrower>()->setEnabled(false);
    engine.tick(0.01);  // no fixed step yet
    // 0.01 s was left from frame 1, so the total is 0.03 s: one step, with 0.01 s left over.
    engine.tick(0.02);  // one fixed step
    Object::Destroy(FindObjectOfType<Thrower>(true));
    // Index 1 is Doomed, the second object created. The component and then its object are queued,
    // and the callbacks come in that order after render.
    Object::Destroy(engine.allObjects()[1]);
    engine.tick(0.0);
    engine.applicationPause(true);
    const std::vector<std::string> expected = {
        "Probe activated", "Doomed activated",
        // frame 1
        "input", "Start", "Update", "tweens", "LateUpdate", "render",
        // frame 2
        "input", "FixedUpdate", "physics", "fixed routine", "Update", "routine", "tweens", "LateUpdate", "render",
        // frame 3: end-of-frame destruction after render
        "input", "Update", "tweens", "LateUpdate", "render", "Thrower removed", "Doomed destroyed", "paused"};
    EXPECT_EQ(phases, expected);
}

// Root and Wheel carry a Recorder and Body between them has none, so a lookup from Body has to
// move on, down to low or up to top. Lookups start at the object itself, as the Root and Wheel
// cases show.
TEST(ComponentQueryTest, FindsComponentsOnChildrenAndParents) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject& body = root->CreateChild("Body");
    GameObject& wheel = body.CreateChild("Wheel");
    auto* top = root->AddComponent<Recorder>();
    auto* low = wheel.AddComponent<Recorder>();
    calls.clear();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), top);
    EXPECT_EQ(body.GetComponentInChildren<Recorder>(), low);
    EXPECT_EQ(wheel.GetComponentInParent<Recorder>(), low);
    EXPECT_EQ(body.GetComponentInParent<Recorder>(), top);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{top, low}));
    // Makes Wheel inactive as well, through its parent. Lookups then skip both unless true is
    // passed.
    body.SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{top}));
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(body.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(body.GetComponentInChildren<Recorder>(true), low);
    EXPECT_EQ(root->GetComponent<Transform>(), &root->transform());
    EXPECT_EQ(low->GetComponentInParent<Recorder>(), top);  // the wheel is inactive now
    EXPECT_EQ(low->GetComponentInParent<Recorder>(true), low);
    EXPECT_EQ(top->GetComponent<Transform>(), &root->transform());
    EXPECT_EQ(root->GetComponents<Component>().size(), 2u);
}

}  // namespace
}  // namespace gr
