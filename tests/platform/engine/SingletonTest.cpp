/*
 * Compares singleton bases by what Instance returns with no component present, and by which
 * component remains when a second one is added. Latest keeps both and returns the newer, Manager
 * keeps the first, Humble the newest, and Fader destroys the second. Latest, Manager and Humble
 * are created on demand; Fader and Arena are not. A removed duplicate stays until the end of the
 * frame, so the tests tick before they count survivors.
 */
#include "platform/engine/Singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"

namespace gr {
namespace {

class Manager : public PersistentSingleton<Manager> {
public:
    static inline int awakeRuns = 0;
    bool isInstance() const { return _enabled; }

protected:
    void Awake() override {
        // The override replaces the base's Awake, so the singleton handling there runs just
        // because of this call.
        PersistentSingleton::Awake();
        ++awakeRuns;  // runs for a duplicate too
    }
};

// Each class passes itself to its base template, so it gets a base class of its own and shares no
// static data of that base with the others.
class Latest : public Singleton<Latest> {};
class Humble : public PersistentHumbleSingleton<Humble> {};
class Fader : public SceneSingleton<Fader> {};
class Arena : public SceneLookupSingleton<Arena> {};

TEST(SingletonTest, ASecondPersistentSingletonInALaterSceneRemovesItself) {
    Engine engine;
    Manager::awakeRuns = 0;
    SceneManager::RegisterScene("Home", [](Scene&) { GameObject::Create("Managers")->AddComponent<Manager>(); });
    SceneManager::RegisterScene("Level", [](Scene&) { GameObject::Create("Managers")->AddComponent<Manager>(); });
    SceneManager::LoadScene("Home");
    engine.tick();
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isInstance());

    SceneManager::LoadScene("Level");
    // Not a tick, so the moment between the duplicate's Awake and its removal can be observed. The
    // first Manager outlived Home because it sits in the persistent scene.
    engine.processPendingLoads();
    EXPECT_EQ(Manager::awakeRuns, 2);                    // the duplicate's own Awake ran once
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 2u);  // until the end of that frame
    engine.tick();
    EXPECT_EQ(FindObjectsOfType<Manager>(), (std::vector<Manager*>{first}));
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->gameObject().scene(), &engine.persistentScene());
}

// Returns void because ASSERT_NE needs that; on a failure it leaves this function, not the test
// that called it.
template <typename T>
void expectCreatedOnce() {
    T* made = T::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "New Game Object");
    EXPECT_EQ(T::Instance(), made);
    EXPECT_EQ(FindObjectsOfType<T>().size(), 1u);
}

TEST(SingletonTest, InstanceCreatesOneWhenNoneExistsAndReturnsItAfterwards) {
    Engine engine;
    expectCreatedOnce<Latest>();
    expectCreatedOnce<Manager>();
    expectCreatedOnce<Humble>();
    // A destroyed instance reads as absent; the next read makes a new one.
    Latest* old = Latest::Instance();
    Object::Destroy(old->gameObject());
    engine.tick();
    // A comparison with old would prove nothing, as the new object may get the same address.
    EXPECT_NE(Latest::Instance(), nullptr);
    EXPECT_EQ(FindObjectsOfType<Latest>().size(), 1u);
}

TEST(SingletonTest, InstanceFindsAnExistingComponentBeforeCreating) {
    Engine engine;
    GameObject* go = GameObject::Create("Placed");
    go->AddComponent<Humble>();
    // A created instance would be named New Game Object, so the name shows that the placed one was
    // used.
    EXPECT_EQ(Humble::Instance()->gameObject().name(), "Placed");
}

TEST(SingletonTest, SingletonStoresTheLatestAndLeavesOthersAlone) {
    Engine engine;
    Latest* a = GameObject::Create("A")->AddComponent<Latest>();
    Latest* b = GameObject::Create("B")->AddComponent<Latest>();
    engine.tick();
    EXPECT_EQ(Latest::Instance(), b);
    EXPECT_EQ(FindObjectsOfType<Latest>(), (std::vector<Latest*>{a, b}));
}

TEST(SingletonTest, TheNewestHumbleSingletonSurvives) {
    Engine engine;
    Humble* older = GameObject::Create("Older")->AddComponent<Humble>();
    // Moves the clock on, so that newer gets a greater InitializationTime and counts as the later
    // one.
    engine.tick();
    Humble* newer = GameObject::Create("Newer")->AddComponent<Humble>();
    EXPECT_GT(newer->InitializationTime, older->InitializationTime);
    engine.tick();
    EXPECT_EQ(FindObjectsOfType<Humble>(), (std::vector<Humble*>{newer}));
    EXPECT_EQ(Humble::Instance(), newer);
    // Two made in the same frame have equal times: they remove the older
    // one but not each other.
    Humble* twin1 = GameObject::Create("Twin")->AddComponent<Humble>();
    Humble* twin2 = GameObject::Create("Twin")->AddComponent<Humble>();
    engine.tick();
    EXPECT_EQ(FindObjectsOfType<Humble>(), (std::vector<Humble*>{twin1, twin2}));
}

TEST(SingletonTest, SceneScopedFormsNeitherPersistNorCreate) {
    Engine engine;
    SceneManager::RegisterScene("Level", [](Scene&) {
        GameObject::Create("Fader")->AddComponent<Fader>();
        GameObject::Create("Arena")->AddComponent<Arena>();
    });
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    EXPECT_EQ(Fader::Instance(), nullptr);
    EXPECT_EQ(Arena::Instance(), nullptr);  // looked up, nothing found, nothing made
    EXPECT_TRUE(engine.allObjects().empty());

    SceneManager::LoadScene("Level");
    engine.processPendingLoads();
    Fader* fader = Fader::Instance();
    ASSERT_NE(fader, nullptr);
    EXPECT_NE(Arena::Instance(), nullptr);

    LogCapture log;
    Fader* second = GameObject::Create("Another")->AddComponent<Fader>();
    EXPECT_TRUE(log.contains("a second Fader on \"Another\" was destroyed")) << log.text();
    // The Ref is taken while the component exists; the raw pointer could not be tested after the
    // tick.
    Ref<Fader> secondRef(second);
    engine.tick();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Fader::Instance(), fader);

    SceneManager::LoadScene("Empty");
    // A single load drops Level and its objects, and neither lookup makes a replacement.
    engine.tick();
    EXPECT_EQ(Fader::Instance(), nullptr);
    EXPECT_EQ(Arena::Instance(), nullptr);
}

}  // namespace
}  // namespace gr
