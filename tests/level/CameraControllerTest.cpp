// Camera direction: the four shots of the camera controller and the minimap camera.
#include <gtest/gtest.h>

#include "level/CameraController.h"
#include "level/LevelFixture.h"
#include "level/MiniMapCamera.h"
#include "level/Planet.h"
#include "platform/camera/CameraDirector.h"

namespace gr {
namespace {

using test::LevelWorld;

// A controller over four shots and two groups, as the level scene has it.
struct Rig : LevelWorld {
    // The constructor fills in both pointers, and they refer to components on objects that it
    // creates there. The rig only borrows them and never deletes them.
    CameraController* controller = nullptr;
    CameraDirector* director = nullptr;

    // The LevelWorld base is constructed before this body runs, so the test world is already in
    // place when the objects are created.
    Rig() {
        GameObject* output = GameObject::Create("Output");
        director = output->AddComponent<CameraDirector>();
        // With a cut of zero length there is no blend to wait for, so a test can compare the
        // director's active shot after a single tick.
        director->defaultBlend = CameraBlend(BlendStyle::Cut, 0.0f);
        GameObject* root = GameObject::Create("Cameras");
        controller = root->AddComponent<CameraController>();
        controller->oneTargetNearCamera = shot("Near");
        controller->oneTargetDistantCamera = shot("Distant");
        controller->pairCamera = shot("Pair");
        controller->groupCamera = shot("Group");
        controller->targetGroup = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
        controller->targetPair = GameObject::Create("Pair")->AddComponent<CameraTargetGroup>();
        // The pair and group shots follow the transform of their target group rather than any one
        // member. The two single-target shots start with nothing to follow and get their target
        // through setFollow.
        controller->pairCamera->Follow = controller->targetPair->transform();
        controller->groupCamera->Follow = controller->targetGroup->transform();
    }
    // A shot starts disabled, so none of the four is on until the controller switches to one. This
    // keeps enabledCount at 0 at the start of each rig.
    static VirtualCamera* shot(const char* name) {
        auto* camera = GameObject::Create(name)->AddComponent<VirtualCamera>();
        camera->setEnabled(false);
        return camera;
    }
    // Adds the four flags as integers, giving 0 to 4. Together with a check that the wanted shot
    // is on, a result of 1 proves that the other three are off.
    int enabledCount() const {
        return controller->oneTargetNearCamera->enabled() + controller->oneTargetDistantCamera->enabled() +
               controller->pairCamera->enabled() + controller->groupCamera->enabled();
    }
    Transform& member(Vector2 at) {
        GameObject* go = GameObject::Create("Member");
        go->transform().setPosition(at);
        return go->transform();
    }
};

TEST(CameraControllerTest, EverySwitchLeavesExactlyOneShotOnAndTheDirectorShowsIt) {
    Rig rig;
    struct Case {
        void (CameraController::*enable)();
        Ref<VirtualCamera> CameraController::*camera;
        // Expected OneCameraTargetEnabled. It is true just for the near shot: the distant shot
        // also follows a single target but counts as a bigger camera.
        bool oneTarget;
        bool bigger;
    };
    // One rig serves all rows, so each switch starts from the shot the previous row left on. The
    // near shot is listed twice to cover coming back to it from both the group shot and the
    // distant one.
    const Case cases[] = {
        {&CameraController::EnableGroupCamera, &CameraController::groupCamera, false, true},
        {&CameraController::EnableOneTargetNearCamera, &CameraController::oneTargetNearCamera, true, false},
        {&CameraController::EnableOneTargetDistantCamera, &CameraController::oneTargetDistantCamera, false, true},
        {&CameraController::EnableOneTargetNearCamera, &CameraController::oneTargetNearCamera, true, false},
    };
    for (const Case& c : cases) {
        (rig.controller->*c.enable)();
        // The director is given one tick to pick up the change before its active shot is read.
        rig.engine.tick();
        VirtualCamera* expected = (rig.controller->*c.camera).get();
        EXPECT_TRUE(expected->enabled()) << expected->name();
        EXPECT_EQ(rig.enabledCount(), 1) << expected->name();
        EXPECT_EQ(rig.director->ActiveVirtualCamera(), expected);
        EXPECT_EQ(rig.controller->OneCameraTargetEnabled(), c.oneTarget) << expected->name();
        EXPECT_EQ(rig.controller->BiggerCameraEnabled(), c.bigger) << expected->name();
    }
    Transform& target = rig.member({3, 3});
    // The near shot is the one in use here, yet the distant shot must receive the target as well,
    // so that a later switch to it already has something to follow.
    rig.controller->setFollow(&target);
    EXPECT_EQ(rig.controller->oneTargetNearCamera->Follow.get(), &target);
    EXPECT_EQ(rig.controller->oneTargetDistantCamera->Follow.get(), &target);
}

TEST(CameraControllerTest, TheBiggerCameraIsTheGroupCameraUpToTheSizeLimitAndTheDistantOneBeyond) {
    // Members of radius 1 at (+-x, 0) give a half-diagonal of (x + 1, 1).
    struct Case {
        float x;
        float limit;
        bool distant;
    };
    // The limit is compared with the squared half-diagonal and is inclusive. For x = 2 the size is
    // 3 * 3 + 1 * 1 = 10, so a limit of 10 keeps the group shot and 9.99 selects the distant one.
    // For x = 1 it is 5, exactly at its limit, and for x = 30 it is 962, beyond 900.
    const Case cases[] = {{2.0f, 10.0f, false}, {1.0f, 5.0f, false}, {2.0f, 9.99f, true}, {30.0f, 900.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // A new rig for each case keeps members of the previous case out of the measured group.
        Rig rig;
        rig.database.maximumTargetGroupCameraBoxSize = c.limit;
        rig.controller->AddToCameraTargetGroup(&rig.member({-c.x, 0}), 1.0f, 1.0f);
        rig.controller->AddToCameraTargetGroup(&rig.member({c.x, 0}), 1.0f, 1.0f);
        // Both members are added before this call, so the size checked next covers them both.
        rig.controller->Initialise();
        EXPECT_FLOAT_EQ(rig.controller->targetGroupDiameterSqr, (c.x + 1) * (c.x + 1) + 1.0f);
        rig.controller->EnableBiggerCamera();
        EXPECT_EQ(rig.controller->oneTargetDistantCamera->enabled(), c.distant);
        EXPECT_EQ(rig.controller->groupCamera->enabled(), !c.distant);
        EXPECT_EQ(rig.enabledCount(), 1);
    }
}

TEST(CameraControllerTest, ThePairHoldsTheVehicleAndOnlyTheLastPlanetLandedOn) {
    Rig rig;
    Transform& vehicle = rig.member({0, 5});
    rig.controller->AddToCameraTargetPair(&vehicle);
    // Turning on the near shot first gives the null call below a state that it must leave alone.
    rig.controller->EnableOneTargetNearCamera();

    // A wheel on something that is not a planet changes nothing.
    rig.controller->SetVehiclePlanetCamera(nullptr);
    EXPECT_TRUE(rig.controller->oneTargetNearCamera->enabled());
    EXPECT_EQ(rig.controller->targetPair->targets.size(), 1u);

    Planet& first = LevelWorld::placePlanet({0, 0}, 30.0f, 4.0f);
    Planet& second = LevelWorld::placePlanet({20, 0}, 30.0f, 4.0f, 1.5f);
    rig.controller->SetVehiclePlanetCamera(&first);
    EXPECT_TRUE(rig.controller->pairCamera->enabled());
    EXPECT_EQ(rig.enabledCount(), 1);
    // Landing on a second planet replaces the first one's entry instead of adding a third. The
    // vehicle keeps index 0 and the current planet takes index 1.
    rig.controller->SetVehiclePlanetCamera(&second);
    const auto& targets = rig.controller->targetPair->targets;
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].target.get(), &vehicle);
    EXPECT_FLOAT_EQ(targets[0].radius, CameraController::PAIR_MEMBER_RADIUS);
    EXPECT_EQ(targets[1].target.get(), &second.transform());
    // A planet's radius in the pair is half its surface radius times its scale: 4 * 0.5 * 1.5 = 3.
    EXPECT_FLOAT_EQ(targets[1].radius, 4.0f * 0.5f * 1.5f);
    EXPECT_EQ(rig.controller->lastPairPlanet.get(), &second.transform());
}

TEST(CameraControllerTest, TheLevelMovesTheControllerToTheGalaxyCentreAndPutsPlanetsAndTheStartPortalInTheGroup) {
    Rig rig;
    // With equal planets at x = -10 and x = 30 the middle of the galaxy is x = 10, which is where
    // the controller has to end up.
    rig.level.planets = {{&rig.rock, {-10, 0}, 1.0f}, {&rig.rock, {30, 0}, 1.0f}};
    GameObject* object = GameObject::Create("Level Manager");
    // The object stays inactive while the manager is added and wired, so the level is built on
    // activation, when templates and camController are already set. No tick is needed before the
    // checks.
    object->SetActive(false);
    auto* manager = object->AddComponent<LevelManager>();
    manager->templates = &rig.templates;
    manager->camController = rig.controller;
    object->SetActive(true);

    EXPECT_NEAR(rig.controller->transform().position().x, 10.0f, 1e-4f);
    const auto& members = rig.controller->targetGroup->targets;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].target.get(), &manager->sPortal->transform());
    // The three centres span 40 by 6, which gives halves of 20 and 3. The 21 and 4 expected below
    // are each one larger because of the member radius.
    for (const auto& m : members) EXPECT_FLOAT_EQ(m.radius, CameraController::GROUP_MEMBER_RADIUS);
    // Measured once, from the portal at (0, 6) and the planets' centres.
    EXPECT_FLOAT_EQ(rig.controller->targetGroupDiameterSqr, 21.0f * 21.0f + 4.0f * 4.0f);
}

TEST(CameraControllerTest, TheMinimapStaysWhereItWasPutUntilItHasATargetAndDrawsIntoItsTexture) {
    LevelWorld world;
    GameObject* go = GameObject::Create("MiniMap Camera");
    go->transform().setPosition({4, 4, -10});
    auto* camera = go->AddComponent<Camera>();
    // The camera starts disabled so that the later check shows the minimap itself turning it on.
    camera->setEnabled(false);
    GameObject* hud = GameObject::Create("MiniMap Picture");
    auto* picture = hud->AddComponent<UIImage>();
    auto* minimap = go->AddComponent<MiniMapCamera>();
    // Camera and picture are assigned after the component is added but before the first tick. By
    // the end of that tick the texture exists and is connected to both.
    minimap->mmCam = camera;
    minimap->renderImage = picture;

    world.engine.tick();
    ASSERT_NE(minimap->texture(), nullptr);
    EXPECT_EQ(minimap->texture()->width(), 256);
    EXPECT_EQ(minimap->texture()->height(), 256);
    EXPECT_EQ(minimap->texture()->depth(), 16);
    EXPECT_EQ(minimap->texture()->format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(camera->targetTexture, minimap->texture());
    EXPECT_TRUE(camera->enabled());
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->texture, minimap->texture());
    EXPECT_EQ(go->transform().position(), (Vector3{4, 4, -10}));

    GameObject* vehicle = GameObject::Create("Vehicle");
    vehicle->transform().setPosition({-7, 2});
    minimap->SetTarget(vehicle->transform());
    world.engine.tick();
    // Only x and y come from the target. The minimap keeps its own z of -10, which leaves it in
    // front of the scene.
    EXPECT_EQ(go->transform().position(), (Vector3{-7, 2, -10}));
    vehicle->transform().setPosition({1, 1});
    world.engine.tick();
    EXPECT_EQ(go->transform().position(), (Vector3{1, 1, -10}));

    // The picture sits on another object and outlives the camera, so the minimap has to clear the
    // sprite it put there. Immediate destruction makes this visible without a tick.
    Object::DestroyImmediate(go);
    EXPECT_EQ(picture->sprite, nullptr);
}

}  // namespace
}  // namespace gr
