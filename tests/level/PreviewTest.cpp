// The level preview: the camera tours the diamonds, then the enemy ships,
// and play starts; a first tap skips to the ships, a second starts play.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/ContentLoader.h"
#include "enemies/SpaceShip.h"
#include "level/CameraController.h"
#include "level/LevelFixture.h"
#include "level/LevelScene.h"
#include "level/RecordFieldCodec.h"
#include "level/ScriptableSpacebody.h"
#include "level/ShippedContent.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/save/MemorySaveStore.h"
#include "ui/ScreenInterface.h"

namespace gr {
namespace {

// Each wait ends on the first frame after its time, so a moment reached
// after `waits` waits comes up to that many frames late.
::testing::AssertionResult reachedAfterWaits(float actual, float expected, int waits) {
    // The lower bound has only rounding slack, since a wait cannot end early. A moment expected at
    // 2 s after 3 waits may fall between 1.999 s and 2.051 s.
    constexpr float FRAME = 1.0f / 60.0f;
    if (actual >= expected - 1e-3f && actual <= expected + waits * FRAME + 1e-3f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " s, expected " << expected << " s plus at most " << waits
                                         << " frames";
}

// A level of one planet with the game scene's cameras, and enemy ships made
// from a small template (a SpaceShip with its agent).
struct PreviewWorld : test::LevelWorld {
    CameraController* cameras = nullptr;
    CameraDirector* director = nullptr;
    ScriptableSpacebody ship;
    ScriptableSpacebody wreck;  // names a template without a SpaceShip
    LevelManager* manager = nullptr;
    int started = 0;
    // Subscribed as a member initialiser, so the count is in place before any level is built. The
    // callback holds `this`, so a world must stay where it was created.
    Subscription onStart = LevelManager::OnGameStart.subscribe([this] { ++started; });

    PreviewWorld(int diamondCount, int shipCount) {
        level.planets = {{&rock, {0, 0}, 1}};
        // Diamonds lie 3 apart from x = -6 and ships 4 apart from x = -8 at height 8, so every
        // target has its own position.
        for (int i = 0; i < diamondCount; ++i) level.diamonds.push_back({&diamond, {-6.0f + 3.0f * i, 0}, 1});
        for (int i = 0; i < shipCount; ++i) level.enemies.push_back({&ship, {-8.0f + 4.0f * i, 8}, 1});
        ship.name = "enemy-ship";
        ship.component = AssetRef::objectTemplate("ship");
        wreck.name = "wreck";
        // This template exists but has no SpaceShip, which is a different failure from a missing
        // template.
        wreck.component = AssetRef::objectTemplate("minimap-marker");
        auto tpl = std::make_unique<ObjectTemplate>("ship");
        auto* spaceShip = tpl->root().AddComponent<SpaceShip>();
        // The agent is wired by hand here; awake() and shownAsleep() read it on each ship built
        // from the template.
        spaceShip->agent = tpl->root().AddComponent<EnemyAgent>();
        // The library takes ownership and leaves `tpl` empty, so the template has to be complete
        // before this line.
        templates.add(std::move(tpl));

        GameObject* output = GameObject::Create("Output");
        director = output->AddComponent<CameraDirector>();
        cameras = GameObject::Create("Cameras")->AddComponent<CameraController>();
        cameras->oneTargetNearCamera = shot("Near");
        cameras->oneTargetDistantCamera = shot("Distant");
        cameras->pairCamera = shot("Pair");
        cameras->groupCamera = shot("Group");
        cameras->targetGroup = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
        cameras->targetPair = GameObject::Create("Pair")->AddComponent<CameraTargetGroup>();
        cameras->groupCamera->Follow = cameras->targetGroup->transform();
    }
    static VirtualCamera* shot(const char* name) {
        auto* camera = GameObject::Create(name)->AddComponent<VirtualCamera>();
        // Every camera starts disabled, so one found enabled later was switched on by the preview.
        camera->setEnabled(false);
        return camera;
    }

    // Builds the level; the preview starts at once.
    LevelManager& start() {
        GameObject* object = GameObject::Create("Level Manager");
        // The object stays inactive until its fields are set. Added to an active object, the
        // manager would wake at once, without templates or cameras.
        object->SetActive(false);
        manager = object->AddComponent<LevelManager>();
        manager->templates = &templates;
        manager->camController = cameras;
        manager->cmBrain = director;
        object->SetActive(true);
        return *manager;
    }

    // Seconds the preview stays on each object after the opening blend.
    float stop() const { return database.diamondsShowtimeBlend.duration() + LevelManager::galaxyBoundsRadius * 0.006f; }
    // The near camera's follow target serves as the record of where the tour is.
    const Transform* followed() const { return cameras->oneTargetNearCamera->Follow.get(); }
    // Valid only after start(), which sets the manager.
    const Transform* startPortal() const { return &manager->sPortal->transform(); }
    // Raises the click event directly, so no screen object is needed; its effects can be checked
    // before the next tick.
    void tap() { ScreenInterface::OnPointerClick.invoke(PointerEventData{}); }
    void runFor(float seconds) {
        const float until = Time::time() + seconds;
        while (Time::time() < until) engine.tick();
    }
    // Runs until play starts, at most a minute.
    void runUntilStarted() {
        for (int frame = 0; frame < 3600 && started == 0; ++frame) engine.tick();
    }
    // A ship is in one of three states: inactive, shown with its agent off, or shown with its
    // agent on. An inactive ship is neither awake nor shown asleep.
    static bool awake(const Ref<SpaceShip>& s) { return s->gameObject().activeSelf() && s->agent->enabled(); }
    static bool shownAsleep(const Ref<SpaceShip>& s) { return s->gameObject().activeSelf() && !s->agent->enabled(); }
};

TEST(PreviewTest, TheCameraVisitsEachDiamondThenEachShipAndPlayStartsOnTheStartPortal) {
    PreviewWorld world(2, 2);
    // The bad entry goes between the two good ones, so the test also shows that skipping it does
    // not stop the ships after it from being built.
    world.level.enemies.insert(world.level.enemies.begin() + 1, {&world.wreck, {0, 9}, 1});
    LogCapture log;
    LevelManager& manager = world.start();
    EXPECT_TRUE(log.contains("enemies[1]: the template \"minimap-marker\" has no SpaceShip")) << log.text();
    // The skipped entry leaves no gap: indexes 0 and 1 are the two real ships, though the second
    // is entry 2 of the level.
    ASSERT_EQ(manager.enemies.size(), 2u);
    for (const Ref<SpaceShip>& s : manager.enemies) EXPECT_FALSE(s->gameObject().activeSelf());

    // Each new follow target, with which ships were shown then and which awake.
    struct Visit {
        const Transform* target;
        std::vector<bool> shown;
        std::vector<bool> awake;
    };
    std::vector<Visit> visits;
    // Starting from null makes the very first target count as a visit too.
    const Transform* last = nullptr;
    bool groupShownAfterShips = false;
    // A negative time means that the ship has not woken yet.
    float wokeAt[2] = {-1, -1};
    // The time limit ends the loop if play never starts; the check on `started` below then fails
    // instead of the test hanging.
    while (world.started == 0 && Time::time() < 60.0f) {
        world.engine.tick();
        if (world.followed() != last) {
            last = world.followed();
            Visit visit{last, {}, {}};
            for (const Ref<SpaceShip>& s : manager.enemies) {
                visit.shown.push_back(s->gameObject().activeSelf());
                visit.awake.push_back(PreviewWorld::awake(s));
            }
            visits.push_back(visit);
        }
        // Latched over all ticks: the group camera has to come on while the near camera still
        // follows the last ship, before it goes back to the portal.
        groupShownAfterShips |= world.cameras->groupCamera->enabled() && last == &manager.enemies[1]->transform();
        for (int i = 0; i < 2; ++i) {
            if (wokeAt[i] < 0 && PreviewWorld::awake(manager.enemies[i])) wokeAt[i] = Time::timeSinceLevelLoad();
        }
    }
    ASSERT_EQ(world.started, 1);
    const std::vector<Ref<Diamond>>& diamonds = LevelManager::diamonds;
    // The start portal, two diamonds, two ships and the portal again; the indexing below relies on
    // this count.
    ASSERT_EQ(visits.size(), 6u);
    EXPECT_EQ(visits[0].target, world.startPortal());
    EXPECT_EQ(visits[1].target, &diamonds[0]->transform());
    EXPECT_EQ(visits[2].target, &diamonds[1]->transform());
    EXPECT_EQ(visits[2].shown, (std::vector<bool>{false, false}));
    EXPECT_EQ(visits[3].target, &manager.enemies[0]->transform());
    // Ships appear one by one as the camera reaches them, so the second is still hidden during the
    // first one's visit.
    EXPECT_EQ(visits[3].shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(visits[4].target, &manager.enemies[1]->transform());
    EXPECT_EQ(visits[4].shown, (std::vector<bool>{true, true}));
    EXPECT_EQ(visits[4].awake, (std::vector<bool>{false, false}));
    EXPECT_EQ(visits[5].target, world.startPortal());
    EXPECT_TRUE(groupShownAfterShips);
    EXPECT_TRUE(world.cameras->OneCameraTargetEnabled());
    // The tour uses a blend of its own; the default one must be back when play starts.
    EXPECT_EQ(world.director->defaultBlend, world.database.defaultBlend);

    // Opening blend, four visits, the group and the start portal.
    const float stop = world.stop();
    const float toursEnd = 1.0f + 4 * stop;
    // One opening wait, four visits, the group and the portal make seven waits. With a stop of 2 s
    // play would start at 1 + 6 * 2 = 13 s, or up to 7 frames later.
    EXPECT_TRUE(reachedAfterWaits(Time::timeSinceLevelLoad(), toursEnd + 2 * stop, 7));
    // The ships wake one after another once the tour of them is over.
    EXPECT_TRUE(reachedAfterWaits(wokeAt[0], toursEnd, 5));
    // The second ship needs one more wait than the first, hence six frames of tolerance instead of
    // five.
    EXPECT_TRUE(reachedAfterWaits(wokeAt[1], toursEnd + LevelManager::ENEMY_WAKE_INTERVAL, 6));
}

TEST(PreviewTest, AFirstTapSkipsToTheShipsAndASecondStartsPlayAtOnce) {
    PreviewWorld world(2, 2);
    LevelManager& manager = world.start();
    // Half a second is still inside the opening blend of one second, so the tap comes before the
    // first diamond is visited.
    world.runFor(0.5f);
    ASSERT_EQ(world.followed(), world.startPortal());

    world.tap();
    EXPECT_EQ(world.followed(), &manager.enemies[0]->transform());
    EXPECT_TRUE(PreviewWorld::shownAsleep(manager.enemies[0]));
    EXPECT_FALSE(manager.enemies[1]->gameObject().activeSelf());
    // The clock now stands at about 1.4 s. A diamond tour that was still running would have moved
    // the camera to the first diamond at 1 s.
    world.runFor(0.9f);  // past the opening blend: the diamonds' tour is over for good
    EXPECT_EQ(world.followed(), &manager.enemies[0]->transform());
    EXPECT_EQ(world.started, 0);

    world.tap();
    EXPECT_EQ(world.started, 1);
    // Skipping must restore the blend just as the full tour does.
    EXPECT_EQ(world.director->defaultBlend, world.database.defaultBlend);
    // Every ship is shown; the first wakes now, the next 0.8 s later.
    EXPECT_TRUE(PreviewWorld::awake(manager.enemies[0]));
    EXPECT_TRUE(PreviewWorld::shownAsleep(manager.enemies[1]));
    // The extra 0.05 s is three frames, enough for the wait to end on a frame after its time.
    world.runFor(LevelManager::ENEMY_WAKE_INTERVAL + 0.05f);
    EXPECT_TRUE(PreviewWorld::awake(manager.enemies[1]));

    // Neither half comes back, and later taps do nothing.
    world.tap();
    // Long enough for a leftover part of the tour to show itself by moving the camera or starting
    // play a second time.
    world.runFor(20.0f);
    EXPECT_EQ(world.started, 1);
    EXPECT_EQ(world.followed(), world.startPortal());
}

TEST(PreviewTest, WithoutShipsThePreviewStillShowsTheGroupReturnsToTheStartPortalAndWaitsTwice) {
    PreviewWorld world(1, 0);
    world.start();
    float groupAt = -1;
    float portalAt = -1;
    while (world.started == 0 && Time::time() < 60.0f) {
        world.engine.tick();
        if (groupAt < 0 && world.cameras->groupCamera->enabled()) groupAt = Time::timeSinceLevelLoad();
        // The one-target camera is also in use before the group is shown, so the return to the
        // portal counts only once the group has been seen.
        if (groupAt >= 0 && portalAt < 0 && world.cameras->OneCameraTargetEnabled()) {
            portalAt = Time::timeSinceLevelLoad();
            EXPECT_EQ(world.followed(), world.startPortal());
        }
    }
    ASSERT_EQ(world.started, 1);
    const float stop = world.stop();
    EXPECT_TRUE(reachedAfterWaits(groupAt, 1.0f + stop, 2));
    EXPECT_TRUE(reachedAfterWaits(portalAt, 1.0f + 2 * stop, 3));
    // Even with no ships, the group and the portal each keep their full stop. With a stop of 2 s
    // the three moments would be 3, 5 and 7 s.
    EXPECT_TRUE(reachedAfterWaits(Time::timeSinceLevelLoad(), 1.0f + 3 * stop, 4));
}

TEST(PreviewTest, TheShippedEnemiesAreBuiltFromTheEnemyShipTemplateAndWaitInactive) {
    const test::ShippedContent shipped;
    ASSERT_TRUE(shipped.problems.empty()) << shipped.problems;
    const std::shared_ptr<const Content>& content = shipped.content;
    TemplateLibrary templates;
    // Declared before the engine, so the templates outlive the scenes that are built from them.
    Engine engine;
    LevelScene::Register(engine, templates);
    // Set before the scene loads, because a level already set is the one that gets played.
    LevelManager::level = content->level(8);
    engine.loadScene(content->database().gameScene, LoadSceneMode::Single);
    LogCapture quiet;  // the shipped levels name hazards this build may not have yet
    // The load was only requested above; the scene and its manager come into being here.
    engine.processPendingLoads();

    const LevelManager* manager = engine.findObjectOfType<LevelManager>();
    ASSERT_NE(manager, nullptr);
    // Equal sizes mean that no enemy entry of the level was skipped.
    ASSERT_EQ(manager->enemies.size(), content->level(8)->enemies.size());
    const SpaceShip& ship = *manager->enemies[0];
    EXPECT_FALSE(ship.gameObject().activeSelf());
    EXPECT_EQ(ship.gameObject().layer(), Layers::ENEMY);
    EXPECT_EQ(ship.transform().position().x, content->level(8)->enemies[0].position.x);
    // Compares addresses: the ship refers to the content's own tuning record and not to a copy.
    EXPECT_EQ(ship.properties, content->find<SpaceShipProperties>("enemy-ship-tuning"));
    EXPECT_EQ(ship.baseStats, content->find<SpaceShipStats>("enemy-ship-stats")->stats)
        << "the ships' stats are content";
    ASSERT_TRUE(ship.agent);
    ASSERT_TRUE(ship.spriteRenderer);
    EXPECT_EQ(ship.spriteRenderer->sprite, shipped.sprites->find("enemy-ship"));
    ASSERT_NE(ship.GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(ship.GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Dynamic);
}

}  // namespace
}  // namespace gr
