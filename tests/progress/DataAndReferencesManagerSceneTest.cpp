// The manager as a component of the game's scenes: the first one stays for
// the whole run, and every one placed in a scene gives the player a vehicle
// with rockets and republishes the database before a duplicate removes itself.
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/HeadlessApplicationServices.h"
#include "platform/engine/SceneManager.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/ProgressFixture.h"

namespace gr {
namespace {

using nlohmann::json;
using Manager = DataAndReferencesManager;

// Runs the manager inside a live engine, where creation and removal follow the frame. The engine
// is a member, so it exists before SetUp registers scenes and until after TearDown.
class DataAndReferencesManagerSceneTest : public test::ManagerStaticsTest {
protected:
    // The base set-up comes first, then the services and the start-up load, so that the manager's
    // static data is in place before a scene creates a manager component.
    void SetUp() override {
        ManagerStaticsTest::SetUp();
        Application::setServices(&services);
        Manager::loadAtStartup(content, store);
        // Each scene holds a manager, as the game's scenes do.
        for (const char* scene : {"Home", "Level"})
            SceneManager::RegisterScene(scene, [](Scene&) { GameObject::Create("Managers")->AddComponent<Manager>(); });
    }
    // The services are a member held by address, so they are withdrawn before the fixture is
    // destroyed.
    void TearDown() override {
        Application::setServices(nullptr);
        ManagerStaticsTest::TearDown();
    }
    // Needs a saved record: the result of readRaw is used without a check for an empty one.
    json stored() { return json::parse(store->readRaw(Manager::key)->value); }

    Engine engine;
    HeadlessApplicationServices services{"test", 75};
    std::shared_ptr<const Content> content = test::loadMinimalContent();
    std::shared_ptr<MemorySaveStore> store = std::make_shared<MemorySaveStore>();
};

// Creating the manager is enough to write the starting vehicle; the test itself never calls
// EnsureVehicleWithRockets.
TEST_F(DataAndReferencesManagerSceneTest, FirstScenesManagerGivesAFreshInstallItsVehicleAndStays) {
    SceneManager::LoadScene("Home");
    engine.tick();
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    // Being in the persistent scene is what lets this manager outlive the loading of another one.
    EXPECT_EQ(first->gameObject().scene(), &engine.persistentScene());
    EXPECT_EQ(Manager::database, &content->database());
    const json saved = stored();
    EXPECT_EQ(saved["vehicles"], json::array({"rover"}));
    EXPECT_EQ(saved["equippedVehicle"], "rover");
    EXPECT_EQ(saved["EquippedRockets"], (json{{"rover", {"rocket-small", "rocket-small"}}}));
    EXPECT_EQ(services.targetFrameRate(), 75) << "the frame rate follows the screen";
}

TEST_F(DataAndReferencesManagerSceneTest, LaterScenesManagerRunsItsCreationThenRemovesItself) {
    SceneManager::LoadScene("Home");
    engine.tick();
    Manager* first = Manager::Instance();
    // The reset leaves a record with no vehicle, so the later manager has something to repair.
    Manager::ResetData();
    EXPECT_EQ(Manager::playerData->EquippedVehicle(), nullptr);

    // Pointing the shared database at an unrelated empty one makes the republishing visible;
    // otherwise the pointer would already be right.
    const Database elsewhere;
    Manager::database = &elsewhere;

    SceneManager::LoadScene("Level");
    // Carries out the load without the rest of a frame, which keeps the duplicate alive long
    // enough to be observed beside the first manager.
    engine.processPendingLoads();
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 2u) << "the copy lives until the end of the frame";
    EXPECT_EQ(Manager::database, &content->database()) << "republished by the copy";
    EXPECT_EQ(Manager::playerData->EquippedVehicle(), content->find<VehicleProperties>("rover"))
        << "the copy's creation ran the guarantee";
    EXPECT_EQ(stored()["EquippedRockets"], (json{{"rover", {"rocket-small", "rocket-small"}}}));
    // A full frame now reaches the point where the duplicate is removed, and the first manager is
    // the one left.
    engine.tick();
    EXPECT_EQ(FindObjectsOfType<Manager>(), (std::vector<Manager*>{first}));
    EXPECT_EQ(Manager::Instance(), first);
}

}  // namespace
}  // namespace gr
