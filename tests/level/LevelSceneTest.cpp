// The game scene over the shipped content: what it builds, the preview's
// camera tour and the level's own templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "bodies/Coin.h"
#include "bodies/Diamond.h"
#include "content/ContentLoader.h"
#include "effects/GlowManager.h"
#include "effects/GraphicsQuality.h"
#include "hazards/Blackhole.h"
#include "hazards/LevelHooks.h"
#include "level/BlackholeProperties.h"
#include "level/CameraController.h"
#include "level/LevelFixture.h"
#include "level/LevelScene.h"
#include "level/LevelTemplates.h"
#include "level/MiniMapCamera.h"
#include "level/Planet.h"
#include "level/RecordFieldCodec.h"
#include "platform/camera/CameraDirector.h"
#include "platform/engine/Log.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"
#include "vehicle/Vehicle.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

const fs::path SHIPPED = fs::path(GR_SOURCE_DIR) / "content";

// The shipped records and sprites, a headless renderer and the scene registered.
class LevelSceneTest : public ::testing::Test {
protected:
    // The order matters: the records are loaded before the player and the scene that use them, and
    // the sprite registry is made current before `Register`, after which `templates_` already
    // holds the level's templates with their sprites.
    void SetUp() override {
        test::resetLevelState();
        ContentLoadResult result = loadContentDirectory(SHIPPED);
        // A failed check here ends the set-up, and the test body is then skipped, so no test runs
        // on half-loaded content.
        ASSERT_TRUE(result.problems.empty()) << result.problems.text();
        content_ = std::move(result.content);
        // As the game starts: the content and a fresh player from an empty store.
        DataAndReferencesManager::loadAtStartup(content_, std::make_shared<MemorySaveStore>());
        sprites_ = SpriteRegistry::load(SHIPPED / "art");
        SpriteRegistry::setCurrent(sprites_.get());
        engine_.addSystem<GraphicsSystem>();
        LevelScene::Register(engine_, templates_);
    }
    // Runs before the fixture's members are destroyed, so the class-wide pointers to the sprites
    // and records are cleared while their targets still exist.
    void TearDown() override {
        SpriteRegistry::setCurrent(nullptr);
        TemplateRecords::use(nullptr);
        test::resetLevelState();
    }
    // The level has to be chosen before the load, as the scene builds whichever level is set at
    // that moment. Note that a failed check in here leaves only this helper, not the test that
    // called it.
    void play(int level) {
        std::ostringstream err;
        ASSERT_TRUE(LevelScene::SelectLevel(level, err)) << err.str();
        engine_.loadScene(content_->database().gameScene, LoadSceneMode::Single);
        LogCapture quiet;  // the shipped levels name hazards this build may not have yet
        engine_.processPendingLoads();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine_.tick();
    }
    template <typename T>
    T& only() {
        T* found = engine_.findObjectOfType<T>();
        // An `ASSERT` would not compile here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(found, nullptr);
        return *found;
    }

    Engine engine_;
    std::shared_ptr<const Content> content_;
    std::unique_ptr<SpriteRegistry> sprites_;
    TemplateLibrary templates_;
};

TEST_F(LevelSceneTest, TheGameSceneBuildsTheChosenLevelWithItsCamerasAndMinimap) {
    ASSERT_TRUE(engine_.hasScene("Level"));
    play(5);

    EXPECT_EQ(LevelManager::level, content_->level(5));
    EXPECT_EQ(LevelManager::planets.size(), 2u);
    EXPECT_EQ(LevelManager::diamonds.size(), 3u);
    EXPECT_EQ(LevelManager::TotalLevelCoinsBudget, 11);
    EXPECT_EQ(engine_.findObjectsOfType<PowerUp>().size(), 2u);
    // The level's camera and the engine's main camera have to be the same object.
    EXPECT_EQ(LevelManager::gameSceneCamera.get(), Camera::main());
    // Shows that the planet's collider took its friction from the surface material of its record.
    EXPECT_EQ(LevelManager::planets[0]->surfaceCollider->sharedMaterial().friction,
              content_->find<PlanetProperties>("planet-grass")->surfaceMaterial->friction);

    // One tick lets the components start before the minimap's texture is looked at.
    run(1);
    const MiniMapCamera& minimap = only<MiniMapCamera>();
    ASSERT_NE(minimap.texture(), nullptr);
    EXPECT_EQ(minimap.mmCam->targetTexture, minimap.texture());
    // The two masks complete each other: the minimap camera draws its own layer and nothing else,
    // and the main camera leaves that layer out, so markers never appear in the game view.
    EXPECT_EQ(minimap.mmCam->cullingMask, 1u << Layers::MINI_MAP);
    EXPECT_EQ(Camera::main()->cullingMask & (1u << Layers::MINI_MAP), 0u);
    // The picture in the HUD shows the same texture the minimap camera draws into, so no copy is
    // needed.
    EXPECT_EQ(minimap.renderImage->sprite->texture, minimap.texture());
    EXPECT_NEAR(minimap.transform().position().x, LevelManager::galaxyBounds.center.x, 1e-4f);
}

TEST_F(LevelSceneTest, TheMinimapFollowsTheArmedVehicleAmongThePlanets) {
    // An empty result means that every template file loaded without a problem. It has to happen
    // before the level is played, so the scene can find these templates.
    ASSERT_TRUE(templates_.loadDirectory(SHIPPED / "templates").empty());
    play(5);
    MiniMapCamera& minimap = only<MiniMapCamera>();
    run(1);
    // The size and position before any vehicle is followed are kept as the yardstick for
    // everything below.
    const float wholeGalaxy = minimap.mmCam->orthographicSize;
    const Vector3 parked = minimap.transform().position();

    // Through the preview the minimap shows the whole galaxy from its centre.
    int frames = 0;
    // Waits for the vehicle for at most 1500 frames, 25 s at 60 a second, so a preview that never
    // ends fails the test instead of hanging it.
    for (; frames < 1500 && !minimap.follow; ++frames) {
        run(1);
        // Asked again after the tick, because the tick that starts the following may already have
        // moved the camera.
        if (!minimap.follow) {
            ASSERT_EQ(minimap.transform().position(), parked);
        }
    }
    ASSERT_TRUE(minimap.follow) << "no vehicle was armed in " << frames << " frames";
    const Vehicle& vehicle = only<Vehicle>();
    EXPECT_EQ(minimap.follow.get(), &vehicle.transform());
    // Closer than the whole galaxy, but wide enough for the planets around it.
    EXPECT_FLOAT_EQ(minimap.mmCam->orthographicSize, minimap.followSize);
    EXPECT_LE(minimap.followSize, wholeGalaxy);
    // The following view is held between two limits: no wider than the whole galaxy and no closer
    // than `DISTANT_SIZE`.
    EXPECT_GE(minimap.followSize, LevelScene::DISTANT_SIZE);

    // It moves with the vehicle and keeps its own depth.
    for (int i = 0; i < 90; ++i) {
        run(1);
        const Vector3 at = minimap.transform().position();
        ASSERT_NEAR(at.x, vehicle.transform().position().x, 1e-4f);
        ASSERT_NEAR(at.y, vehicle.transform().position().y, 1e-4f);
        // Only x and y come from the vehicle. The depth is compared with the parked one, since
        // taking over the vehicle's would change what the camera can see.
        ASSERT_FLOAT_EQ(at.z, parked.z);
    }
}

TEST_F(LevelSceneTest, ThePreviewVisitsEveryDiamondThenTheGroupAndEndsOnTheStartPortal) {
    play(5);
    const LevelManager& manager = only<LevelManager>();
    CameraController& cameras = only<CameraController>();
    const CameraDirector& director = only<CameraDirector>();
    int started = 0;
    // Subscribed before the first tick, so the start of the game cannot be missed.
    Subscription onStart = LevelManager::OnGameStart.subscribe([&] { ++started; });

    run(1);
    EXPECT_TRUE(cameras.OneCameraTargetEnabled());  // a galaxy this size starts close up
    EXPECT_EQ(cameras.oneTargetNearCamera->Follow.get(), &manager.sPortal->transform());
    // The preview uses a blend of its own; the last check of this test makes sure the normal one
    // is back when the game starts.
    EXPECT_EQ(director.defaultBlend, content_->database().diamondsShowtimeBlend);

    // Each stop lasts the blend and a dwell that grows with the galaxy.
    const float stop = director.defaultBlend.duration() + LevelManager::galaxyBoundsRadius * 0.006f;
    std::vector<const Transform*> visited;
    const Transform* followed = nullptr;
    bool sawGroup = false;
    // The loop ends as soon as the game starts, so the clock read below is the length of the
    // preview. The limit of 600 frames is 10 s.
    for (int frame = 0; frame < 600 && started == 0; ++frame) {
        run(1);
        const Transform* now = cameras.oneTargetNearCamera->Follow.get();
        // A target is noted only when it changes, so a diamond that is followed for many frames
        // counts once. The start portal is left out because the tour begins and ends on it.
        if (now != followed && now != &manager.sPortal->transform()) visited.push_back(now);
        followed = now;
        sawGroup |= cameras.groupCamera->enabled();
    }
    ASSERT_EQ(visited.size(), 3u);
    // The diamonds are visited in the order of the manager's list, not by distance or at random.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(visited[i], &LevelManager::diamonds[i]->transform()) << i;
    EXPECT_TRUE(sawGroup);
    EXPECT_EQ(started, 1);
    // One second before the tour, three stops for the diamonds and two more for the group and the
    // portal: 1 + 5 stops. To fit into the 600 frames above, a stop may last at most (10 - 1) / 5
    // = 1.8 s.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f + 3 * stop + 2 * stop, 0.1f);
    EXPECT_TRUE(cameras.OneCameraTargetEnabled());
    EXPECT_EQ(cameras.oneTargetNearCamera->Follow.get(), &manager.sPortal->transform());
    EXPECT_EQ(director.defaultBlend, content_->database().defaultBlend);
}

TEST_F(LevelSceneTest, CoinsPayThePlayerAndCountForTheRunAndTheLastDiamondPaysTheBonus) {
    play(1);
    PlayerData& player = *DataAndReferencesManager::playerData;
    const std::int32_t before = player.Coins();
    // The event belongs to the class, so it can be raised without a coin in the level. One call
    // must reach both the player's purse and the run's own counter.
    Coin::OnCoinsEarned.invoke(5);
    EXPECT_EQ(player.Coins(), before + 5);
    EXPECT_EQ(LevelManager::LevelCoinsEarnedFromCollectables, 5);
    // With a single diamond in the level, the first one collected is also the last, so triggering
    // it is enough for the bonus.
    ASSERT_EQ(LevelManager::diamonds.size(), 1u);
    LevelManager::diamonds[0]->OnTriggered.invoke();
    EXPECT_EQ(player.Coins(), before + 5 + content_->database().coinsForCollectedDiamonds);
}

TEST_F(LevelSceneTest, ALevelNumberOutsideTheGameIsRefusedWithTheRangeThereIs) {
    std::ostringstream err;
    EXPECT_FALSE(LevelScene::SelectLevel(99, err));
    // Read before the second refusal, because the stream keeps adding to the same text.
    EXPECT_EQ(err.str(), "gravity-rover: --level 99: there is no such level; the game has levels 1 to " +
                             std::to_string(content_->database().levels.size()) + "\n");
    EXPECT_FALSE(LevelScene::SelectLevel(0, err));
    // A refused number leaves the level unset, as the fixture's reset had it.
    EXPECT_EQ(LevelManager::level, nullptr);
}

TEST_F(LevelSceneTest, WithoutALevelSetThePlayersReachedLevelIsPlayed) {
    // `play` is not used here because it would choose a level itself. With none set, the reached
    // level 3 decides.
    DataAndReferencesManager::playerData->setLevelReached(3);
    engine_.loadScene(content_->database().gameScene, LoadSceneMode::Single);
    LogCapture quiet;
    engine_.processPendingLoads();
    EXPECT_EQ(LevelManager::level, content_->level(3));
    EXPECT_EQ(LevelManager::planets.size(), content_->level(3)->planets.size());
}

TEST_F(LevelSceneTest, TheLevelTemplatesCarryTheirRecordsAndATemplateFromAFileIsKept) {
    // Found without playing a level, so registering the scene is enough to fill the library.
    const ObjectTemplate* portal = templates_.find("portal-end");
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->root().GetComponent<Portal>()->settings, content_->find<PortalSettings>("portal-settings"));
    EXPECT_EQ(portal->root().layer(), Layers::PORTAL);
    const auto* shield = templates_.find("powerup-shield")->root().GetComponent<PowerUp>();
    EXPECT_EQ(shield->properties, content_->find<PowerUpProperties>("powerup-shield"));
    ASSERT_TRUE(shield->collider);
    EXPECT_TRUE(shield->collider->isTrigger());
    const auto* diamond = templates_.find("diamond")->root().GetComponent<Diamond>();
    ASSERT_NE(diamond->diamondProperties(), nullptr);
    ASSERT_TRUE(diamond->spriteRenderer);
    EXPECT_EQ(diamond->spriteRenderer->sprite, sprites_->find("diamond"));
    EXPECT_EQ(templates_.find(LevelTemplates::MINIMAP_PLAYER)->root().layer(), Layers::MINI_MAP);

    // A second library holds a bare "diamond" of its own, standing for one that came from a file.
    // `addMissing` must fill in the other names and leave this one alone.
    TemplateLibrary library;
    library.add(std::make_unique<ObjectTemplate>("diamond"));
    const std::vector<std::string> added = LevelTemplates::addMissing(library, *content_);
    EXPECT_THAT(added, ::testing::IsSupersetOf({"portal-start", "portal-end", "powerup-speed", "powerup-gas",
                                                "powerup-jump", "powerup-rockets", "powerup-shield", "minimap-planet",
                                                "minimap-diamond", "minimap-player"}));
    EXPECT_THAT(added, ::testing::Not(::testing::Contains("diamond")));
    // The bare template still has no `Diamond` component, so it was not replaced or added to.
    EXPECT_EQ(library.find("diamond")->root().GetComponent<Diamond>(), nullptr);
}

TEST_F(LevelSceneTest, BlackHolesAreSetUpAtTheirPlacementAndSwallowingThePlayerEndsTheLevel) {
    play(5);
    const std::vector<Blackhole*> blackholes = engine_.findObjectsOfType<Blackhole>();
    ASSERT_EQ(blackholes.size(), 1u);
    const auto& placement = content_->level(5)->blackholes[0];
    // The cast to the base type makes both sides pointers of one type, so they can be compared for
    // the same record.
    EXPECT_EQ(static_cast<const ScriptableSpacebody*>(blackholes[0]->properties), placement.properties);
    EXPECT_EQ(blackholes[0]->offset, placement.position);
    EXPECT_FALSE(LevelHooks::levelHasEnded());
    EXPECT_EQ(LevelHooks::gameSceneCamera(), Camera::main());

    std::vector<LevelEndedReason> ended;
    Subscription listening = LevelManager::OnLevelEnded.subscribe([&](LevelEndedReason r) { ended.push_back(r); });
    // A bare object is enough: the level ends because something was reported as absorbed, even
    // without a `Vehicle` component on it.
    GameObject* vehicle = GameObject::Create("Vehicle");
    blackholes[0]->OnAbsorbed.invoke(vehicle);
    blackholes[0]->OnAbsorbed.invoke(vehicle);  // the collapse reports a second time
    // One entry after two reports: the first ends the level and the second is ignored.
    EXPECT_EQ(ended, (std::vector<LevelEndedReason>{LevelEndedReason::PlayerDied}));
    EXPECT_TRUE(LevelHooks::levelHasEnded());
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

TEST_F(LevelSceneTest, TheGlowManagerRunsTheCamerasGlowAtTheStoredQualityAndTheDiamondsGlowThroughIt) {
    // Saved before the level is played, so that the glow manager finds the choice when it starts.
    DataAndReferencesManager::store->save(SettingsKeys::graphicsQualityKey, 4);  // Very Low
    play(1);
    run(1);
    GlowManager* manager = GlowManager::Instance();
    ASSERT_NE(manager, nullptr);
    const Glow* cameraGlow = Camera::main()->gameObject().GetComponent<Glow>();
    ASSERT_NE(cameraGlow, nullptr);
    EXPECT_EQ(manager->glow.get(), cameraGlow);
    EXPECT_EQ(static_cast<int>(cameraGlow->quality), 12);

    // A choice made while the level runs reaches the glow before the next frame.
    GraphicsQuality::SetValue(0);
    // No tick lies between the choice and this check, so the new quality has to be passed on at
    // once.
    EXPECT_EQ(cameraGlow->quality, GlowQuality::Ultra);

    // The diamond's halo cycles through its glow colours; the gem itself
    // gives no light, so the glow never washes out its colours.
    const Diamond& diamond = only<Diamond>();
    ASSERT_TRUE(diamond.glowRenderer);
    ASSERT_TRUE(diamond.glowRenderer->sharedMaterial);
    // Reads the colour anew at each call, so the two samples below come from different moments.
    const auto emission = [&] {
        return diamond.glowRenderer->sharedMaterial->GetColor(GlowManager::EMISSION_COLOR_KEY);
    };
    const auto& gemMaterial = diamond.spriteRenderer->sharedMaterial;
    // A gem without a material of its own passes too, as it then has no emission colour to give
    // light.
    EXPECT_TRUE(gemMaterial == nullptr || gemMaterial->GetColor(GlowManager::EMISSION_COLOR_KEY) == Color::black());
    run(60);
    const Color first = emission();
    run(120);
    const Color second = emission();
    // The first sample must be visibly lit, or two nearly black colours could pass as a cycle. The
    // samples lie 120 frames apart, 2 s at 60 a second.
    EXPECT_GT(first.r + first.g + first.b, 0.5f);
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace gr
