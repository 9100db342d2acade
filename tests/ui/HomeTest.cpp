// The home screen and the buttons that lead from it: the way to level
// select, the play button, world scene buttons, and the reset of the
// player's progress.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "level/Database.h"
#include "level/Layers.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "ui/FloatingSceneButton.h"
#include "ui/HomeScene.h"
#include "ui/PlayButton.h"
#include "ui/ResetDataButton.h"
#include "ui/SceneFader.h"
#include "ui/SceneLoadingWorldButton.h"
#include "ui/ScreenFixture.h"
#include "vehicle/AutoPilot.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/VehicleScene.h"
#include "vehicle/Wheel.h"

namespace gr::test {
namespace {

using Log = std::vector<std::string>;

// The minimal content's "rover" as a small template: a box body on two
// wheels, with the record's tuning.
std::unique_ptr<ObjectTemplate> roverTemplate(const VehicleProperties* record) {
    // The parts are made before the Vehicle component that refers to them: first the body, then
    // the wheels, then the vehicle with its body, wheels and record filled in by hand. The
    // references point at objects inside the template itself.
    auto tpl = std::make_unique<ObjectTemplate>("rover");
    GameObject& root = tpl->root();
    root.setLayer(Layers::VEHICLE);
    auto* rb = root.AddComponent<Rigidbody2D>();
    rb->setMass(10.0f);
    root.AddComponent<BoxCollider2D>()->setSize({2.0f, 0.6f});
    std::vector<Ref<Wheel>> wheels;
    // Puts one wheel on either side of the body's middle; the rear one, at -0.7, comes first in
    // the vehicle's list.
    for (const float x : {-0.7f, 0.7f}) {
        GameObject& w = tpl->createObject(x < 0 ? "RearWheel" : "FrontWheel", &root);
        wheels.emplace_back(&addTestWheel(root, w, x));
    }
    auto* vehicle = root.AddComponent<Vehicle>();
    vehicle->vehicleProperties = record;
    vehicle->rb = rb;
    vehicle->wheels.wheels = wheels;
    return tpl;
}

// Sets up the home scene with small templates, and replaces the scenes it can lead to outside the
// menu by ones that just write their name into a log. A test then reads from the log which loads
// took place and in what order.
class HomeTest : public ScreenFixture {
protected:
    HomeTest() {
        templates.add(roverTemplate(content->find<VehicleProperties>("rover")));
        // A bare sprite is enough for a rocket here: the play test finds the fitted rockets by
        // this template's name.
        auto rocket = std::make_unique<ObjectTemplate>("rocket-small");
        rocket->root().AddComponent<SpriteRenderer>();
        templates.add(std::move(rocket));
        HomeScene::Register(engine, &templates);
        for (const std::string& scene : {database().gameScene, std::string("Elsewhere")}) {
            // The name is captured by value because the loop's variable is gone by the time a
            // scene is loaded.
            engine.registerScene(scene, [this, scene](Scene&) { loaded.push_back(scene); });
        }
    }
    // The load is only queued by the first call and carried out by the second, so the scene's
    // objects can be looked up at once, before any frame has run.
    void loadHome() {
        engine.loadScene(HomeScene::NAME, LoadSceneMode::Single);
        engine.processPendingLoads();
    }
    template <typename T>
    T& the() {
        T* found = engine.findObjectOfType<T>(true);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // The search takes in inactive objects too, since a hidden button must still be found for its
    // state to be checked. It gives null when no button leads to the scene.
    SceneButton* buttonTo(const std::string& scene) {
        for (SceneButton* b : engine.findObjectsOfType<SceneButton>(true)) {
            if (b->sceneToLoad == scene) return b;
        }
        return nullptr;
    }

    Log loaded;
    TemplateLibrary templates;
};

TEST_F(HomeTest, TheWayToLevelSelectShowsOnlyWhenTheCurrentVehicleHasARocket) {
    const auto* rover = content->find<VehicleProperties>("rover");
    const auto* buggy = content->find<VehicleProperties>("buggy");
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(buggy, nullptr);
    // The second case relies on the buggy having no rocket mount, so a change in the content that
    // gave it one stops the test here.
    ASSERT_TRUE(buggy->rocketLocations.empty());
    struct Case {
        const char* player;
        // A plain function pointer, so the lambdas in the table can capture nothing; that is why
        // the buggy is handed in as an argument.
        void (*prepare)(PlayerData&, const VehicleProperties* buggy);
        bool levelsShown;
    };
    const Case cases[] = {
        {"a fresh player: the rover with a rocket on each mount", [](PlayerData&, const VehicleProperties*) {}, true},
        {"the buggy, which has no rocket mount", [](PlayerData& p, const VehicleProperties* b) { p.AddVehicle(*b); },
         false},
        {"the rover with its rockets taken off (the scene's data manager fits them again)",
         [](PlayerData& p, const VehicleProperties*) {
             p.EquipRocket(nullptr, 0);
             p.EquipRocket(nullptr, 1);
         },
         true},
        {"a player whose data was reset, with no vehicle yet",
         [](PlayerData&, const VehicleProperties*) { DataAndReferencesManager::ResetData(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        // The player's data outlives each case, so every one starts from a reset player who has a
        // vehicle with rockets, and its own change comes on top.
        DataAndReferencesManager::ResetData();
        DataAndReferencesManager::EnsureVehicleWithRockets();
        c.prepare(player(), buggy);
        // The scene is loaded after the player has been prepared, and no frame runs before the
        // checks: the button's state is settled while the scene is set up.
        loadHome();
        SceneButton* levels = buttonTo(HomeScene::LEVEL_SELECT);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->gameObject().activeSelf(), c.levelsShown);
        EXPECT_NE(buttonTo(HomeScene::VEHICLE_SELECT), nullptr);
        EXPECT_NE(buttonTo(HomeScene::ROCKET_SELECT), nullptr);
    }
}

TEST_F(HomeTest, EveryWayFromTheHomeScreenFadesToItsScreenAndThatScreensBackButtonHome) {
    struct Case {
        Vector2 tapAt;  // the button's middle on the 1920 x 1080 screen, from the bottom left
        std::string scene;
    };
    const Case cases[] = {
        {{376, 675}, HomeScene::LEVEL_SELECT},
        {{376, 495}, HomeScene::VEHICLE_SELECT},
        {{376, 315}, HomeScene::ROCKET_SELECT},
        {{1634, 962}, database().settingsScene},
    };
    // The back button's middle is 118 pixels from the left edge and, with 1080 - 962 = 118, as far
    // from the top.
    constexpr Vector2 BACK{118, 962};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        loadHome();
        tap(c.tapAt);
        // At 60 frames a second this is just over one second, long enough for a fade to finish.
        // The first tap comes while the cover is still up and must be lost, and the same tap
        // afterwards must work.
        frame(62);
        EXPECT_EQ(engine.activeScene().name(), HomeScene::NAME) << "the fade-in covers the screen and takes the tap";
        tap(c.tapAt);
        frame(62);
        EXPECT_EQ(engine.activeScene().name(), c.scene);
        // The new screen fades in as well, so its cover has to go before the back button can take
        // a tap.
        frame(62);
        tap(BACK);
        frame(62);
        EXPECT_EQ(engine.activeScene().name(), HomeScene::NAME);
    }
}

TEST_F(HomeTest, PlayTossesTheDemonstrationVehicleAndFadesStraightToTheGameScene) {
    loadHome();
    frame(62);  // uncovered; the vehicle has settled on its planet
    PlayButton& play = the<PlayButton>();
    // Both links are checked before they are followed, so a missing demonstration vehicle ends the
    // test with a message instead of a crash.
    ASSERT_TRUE(play.vehicleController);
    ASSERT_TRUE(play.autoPilot);
    Vehicle& vehicle = *play.vehicleController->GetVehicle();
    EXPECT_EQ(vehicle.vehicleProperties, player().EquippedVehicle());
    ASSERT_TRUE(vehicle.wheels.AnyWheelOnGround()) << "the equipped vehicle stands on the home planet";
    // Counts the vehicle's direct children by name, each match adding 1; the rover has two mounts,
    // so two rockets are expected.
    int rockets = 0;
    for (const Transform* child : vehicle.transform().children())
        rockets += child->gameObject().name() == "rocket-small";
    EXPECT_EQ(rockets, 2) << "with the rockets the player fitted on its two mounts";
    for (const auto& wheel : vehicle.wheels.wheels) EXPECT_TRUE(wheel->distanceJoint->enabled()) << "hooked";

    // Pressing darkens the picture and letting go lightens it again.
    PointerEventData pointer;
    play.handlePointerDown(pointer);
    // Thirteen frames are about 0.22 seconds, enough for the change of shade to end. The picture's
    // green then stands at 1 less the shade, and after letting go it is back at 1.
    frame(13);
    EXPECT_NEAR(play.spriteRenderer->color.g, 1.0f - PlayButton::PRESS_SHADE, 1e-4f);
    play.handlePointerUp(pointer);
    frame(13);
    EXPECT_NEAR(play.spriteRenderer->color.g, 1.0f, 1e-4f);

    // The direction is copied before the click, because the vehicle may turn once it is kicked and
    // its own up would then no longer point away from where it stood.
    const Vector2 upBefore(vehicle.transform().up());
    play.OnClick.invoke();
    for (const auto& wheel : vehicle.wheels.wheels) {
        EXPECT_FALSE(wheel->distanceJoint->enabled()) << "the autopilot lets go of the wheels";
        EXPECT_FALSE(wheel->canHook);
    }
    // The target is known as soon as the button is clicked, but the load waits for the fade. The
    // log is therefore read only after 62 more frames.
    EXPECT_EQ(SceneFader::Instance()->sceneToLoad(), database().gameScene);
    frame(2);
    // Taking the velocity along the old up direction measures the speed away from the ground, so
    // driving sideways does not count as a kick.
    EXPECT_GT(Vector2::dot(vehicle.rb->velocity(), upBefore), 2.0f) << "kicked up off the planet";
    frame(60);
    EXPECT_EQ(loaded, Log{database().gameScene});

    // Without a demonstration vehicle the button only fades.
    loadHome();
    frame(62);
    // The game scene's load took the first home scene away, so the button is looked up anew and
    // the earlier references are not used again.
    PlayButton& bare = the<PlayButton>();
    bare.vehicleController = nullptr;
    bare.autoPilot = nullptr;
    bare.OnClick.invoke();
    frame(62);
    EXPECT_EQ(loaded, (Log{database().gameScene, database().gameScene}));
}

TEST_F(HomeTest, WithoutItsTemplateTheEquippedVehicleShowsAsItsPicture) {
    Engine& current = engine;
    // Builds the home screen with no template library at all, under a name of its own, so the
    // registered home scene keeps its templates.
    current.registerScene("Bare Home", [](Scene&) { HomeScene::Build(nullptr); });
    current.loadScene("Bare Home", LoadSceneMode::Single);
    current.processPendingLoads();
    frame(3);
    EXPECT_EQ(current.findObjectOfType<Vehicle>(true), nullptr);
    EXPECT_EQ(current.findObjectOfType<AutoPilot>(true), nullptr);
    PlayButton& play = the<PlayButton>();
    EXPECT_FALSE(play.vehicleController);
    bool picture = false;
    // The picture is recognised by its object's name among the sprites of the scene, hidden ones
    // included.
    for (const SpriteRenderer* r : current.findObjectsOfType<SpriteRenderer>(true)) {
        picture = picture || r->gameObject().name() == "Demonstration Vehicle";
    }
    EXPECT_TRUE(picture);
}

TEST_F(HomeTest, AWorldSceneButtonSwellsAndFadesOrOnlySaysItIsShut) {
    loadHome();
    frame(62);
    struct Case {
        bool interactable;
        Color colour;
        int refusals;
        Log loads;
    };
    // The shut door comes first because it leaves the home scene standing; the open one loads
    // another scene and so has to be last.
    for (const Case& c : {Case{false, {0.6f, 0.6f, 0.6f, 0.8f}, 1, {}}, Case{true, Color::white(), 0, {"Elsewhere"}}}) {
        SCOPED_TRACE(c.interactable ? "interactable" : "shut");
        // Cleared so that each case compares just the loads it caused; for the shut door that is
        // an empty log.
        loaded.clear();
        GameObject* go = GameObject::Create("Door");
        go->transform().setLocalScale({2, 2, 1});
        auto* picture = go->AddComponent<SpriteRenderer>();
        auto* door = go->AddComponent<SceneLoadingWorldButton>();
        door->sceneToLoad = "Elsewhere";
        door->setInteractable(c.interactable);
        int refusals = 0;
        // The returned subscription is kept for the rest of the case, so refusals are counted for
        // as long as the door is watched.
        auto refused = door->OnClickedDisabled.subscribe([&] { ++refusals; });
        frame();
        EXPECT_EQ(picture->color, c.colour);
        door->OnClick.invoke();
        frame(18);
        // The open door grows by a tenth, from 2 to 2.2, and has reached that size 0.3 seconds
        // after the click, while the shut one keeps its 2.
        EXPECT_NEAR(go->transform().localScale().x, c.interactable ? 2.2f : 2.0f, 0.01f);
        // The door lives in the home scene, which the load it starts takes
        // away: it is looked at through a handle that knows.
        const Ref<GameObject> doorObject(go);
        // Together with the 18 frames above this makes 62 since the click, by which time the fade
        // is over and the load has happened.
        frame(44);
        if (c.interactable) {
            EXPECT_FALSE(doorObject) << "the load took the home scene and its door away";
        } else {
            ASSERT_TRUE(doorObject);
            EXPECT_NEAR(go->transform().localScale().x, 2.0f, 0.01f);
        }
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(loaded, c.loads);
        if (c.interactable) break;
    }
}

TEST_F(HomeTest, TheResetHappensAtTheClickBeforeItsPopUpShows) {
    // Coins, level reached and current level are all set to something other than their reset
    // values, so each of them has to change for the checks to pass.
    player().setCoins(500);
    player().setLevelReached(2);
    LevelManager::level = database().levels.back();
    Button* resetButton = makeButton("Reset", {960, 900});
    auto* reset = resetButton->gameObject().AddComponent<ResetDataButton>();
    PopUp& notice = PopUp::Create(canvas->transform());
    notice.header->text = "Progress reset";
    reset->popUp = &notice;
    frame();

    struct Seen {
        int coins;
        int levelReached;
        bool levelForgotten;
        bool popUpOpen;
    };
    std::vector<Seen> seen;
    // The subscriber runs in the middle of the click and notes the state at that moment. This
    // catches the order, which could not be told from the state after the tap.
    auto clicked = ResetDataButton::OnClick.subscribe([&] {
        seen.push_back({player().Coins(), player().LevelReached(), LevelManager::level == nullptr,
                        notice.gameObject().activeSelf()});
    });
    tap({960, 900});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].coins, 0);
    EXPECT_EQ(seen[0].levelReached, 1);
    EXPECT_TRUE(seen[0].levelForgotten) << "the next game starts at the reset player's level";
    EXPECT_FALSE(seen[0].popUpOpen);
    EXPECT_TRUE(notice.gameObject().activeSelf());
    EXPECT_EQ(notice.header->text, "Progress reset");
    EXPECT_EQ(Time::timeScale(), 0.0f) << "paused while the notice shows";
    // Reads the stored text directly and not the player in memory, so a reset that was never
    // written out would be noticed.
    const auto saved = nlohmann::json::parse(store->readRaw(DataAndReferencesManager::key)->value);
    EXPECT_EQ(saved.at("coins"), 0) << "the reset record is saved at once";
    EXPECT_EQ(saved.at("levelReached"), 1);

    // The pop-up gets about 0.22 seconds to open before its button is tapped. This has to work
    // with the time scale at 0, as the game is paused.
    frame(13);
    tap({960, 330});  // the notice's button
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The game's time runs again as soon as the button is tapped, but the notice is hidden only
    // after it has finished closing.
    frame(13);
    EXPECT_FALSE(notice.gameObject().activeSelf());
}

}  // namespace
}  // namespace gr::test
