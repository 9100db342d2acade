/*
 * Checks when requested scene loads take effect and what they leave behind. SetUp registers three
 * scenes that build one root with a Probe each; LoadScene only queues a request, and
 * processPendingLoads or a tick carries it out. The tests then read the object names, the load
 * events and Probe's static log, which SetUp clears because it outlasts the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

class Probe : public Behaviour {
public:
    static inline std::vector<std::string> log;
    void Awake() override { log.push_back("Awake " + name()); }
    void Start() override { log.push_back("Start " + name()); }
    void OnDestroy() override { log.push_back("OnDestroy " + name()); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::log.clear();
        for (const char* name : {"Home", "Level", "Overlay"}) {
            SceneManager::RegisterScene(
                name, [](Scene& scene) { GameObject::Create(scene.name() + "Root")->AddComponent<Probe>(); });
        }
        // The handler writes through this, so it must not be called once the fixture is gone.
        loaded = SceneManager::sceneLoaded.subscribe(
            [this](const std::string& name, LoadSceneMode mode) { events.push_back(name + ":" + to_string(mode)); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (GameObject* go : engine.allObjects()) out.push_back(go->name());
        return out;
    }
    Engine engine;
    Subscription loaded;
    std::vector<std::string> events;
};

TEST_F(SceneTest, SingleLoadsReplaceAndAdditiveLoadsAdd) {
    SceneManager::LoadScene("Home");
    // Carries out the load without a frame, so HomeRoot gets Awake but no Start; the log checked
    // below goes straight to its OnDestroy.
    engine.processPendingLoads();
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
    GameObject* keeper = GameObject::Create("Keeper");
    // Create put Keeper into the active scene, Home; without this move the single load of Level
    // would destroy it.
    DontDestroyOnLoad(*keeper);

    SceneManager::LoadScene("Level");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    engine.tick();  // loads between frames happen at the start of the frame
    EXPECT_EQ(names(), (std::vector<std::string>{"Keeper", "LevelRoot", "OverlayRoot"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Level");
    EXPECT_EQ(engine.loadedScenes().size(), 3u);  // persistent, Level, Overlay
    EXPECT_EQ(events, (std::vector<std::string>{"Home:Single", "Level:Single", "Overlay:Additive"}));
    EXPECT_EQ(Probe::log, (std::vector<std::string>{"Awake HomeRoot", "OnDestroy HomeRoot", "Awake LevelRoot",
                                                    "Awake OverlayRoot", "Start LevelRoot", "Start OverlayRoot"}));
    EXPECT_EQ(keeper->scene(), &engine.persistentScene());
}

TEST_F(SceneTest, ALoadDuringAFrameHappensAtItsEndAndResetsTimeSinceLevelLoad) {
    class Loader : public Behaviour {
    public:
        void Update() override {
            // The load waits for the end of frame 30 and replaces the scene Loader is in, so
            // Loader is gone before frame 31.
            if (Time::frameCount() == 30) SceneManager::LoadScene("Level");
        }
    };
    GameObject::Create("Loader")->AddComponent<Loader>();
    for (int i = 0; i < 30; ++i) engine.tick();
    EXPECT_EQ(names(), (std::vector<std::string>{"LevelRoot"}));
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6);
    engine.tick();
    // Only the level clock restarts; game time keeps counting across the load.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f / 60, 1e-6);
    EXPECT_NEAR(Time::time(), 31.0f / 60, 1e-5);
}

TEST_F(SceneTest, UnknownScenesAreRefused) {
    // The name is checked when the load is requested, with no tick or processPendingLoads in
    // between.
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), ArgumentError);
    EXPECT_EQ(SceneManager::activeSceneName(), "");
}

TEST_F(SceneTest, FindObjectsLooksThroughEveryLoadedScene) {
    SceneManager::LoadScene("Home");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    engine.processPendingLoads();
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    // Hidden is inactive, so it is counted only when true is passed.
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 3u);
    EXPECT_EQ(FindObjectOfType<Probe>()->name(), "HomeRoot");
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 2u);  // HomeRoot, Hidden
}

}  // namespace
}  // namespace gr
