/*
 * Raises the game's and the UI's events by hand and checks how the sound manager answers: which
 * sounds and tracks it starts, and the volume, pitch, parent and active state of its audio
 * sources. AudioWorld supplies the settings, the clips and the log of started sounds. The order
 * matters: settings are saved first, manager() then creates the manager that listens, and
 * sceneLoaded() starts the music if it is on. Fades and glides advance only as frames are run, so
 * the waits are chosen to outlast them or to stop partway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audio/AudioFixture.h"
#include "audio/Checkboxes.h"
#include "audio/VolumeSlider.h"
#include "bodies/AbsorberBase.h"
#include "bodies/Collectable.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiFixture.h"
#include "progress/SettingsKeys.h"
#include "ui/ButtonClickEvent.h"
#include "ui/GameUI.h"
#include "ui/SceneFader.h"
#include "ui/WorldButton.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/Rocket.h"
#include "vehicle/Vehicle.h"

namespace gr::test {
namespace {

class SoundManagerTest : public UiFixture {
protected:
    // Creates the manager on first use and not in the constructor, so a test can save settings
    // before the manager starts. Call it before raising events, or nobody is there to hear them.
    SoundManager& manager() {
        if (manager_ == nullptr) manager_ = &SoundManager::AddToScene(&world.table);
        return *manager_;
    }
    AudioSource& music() { return *manager().backgroundAudioSource; }
    AudioSource& sfx() { return *manager().sfxAudioSource; }
    // A scene has loaded: the music starts when it is on.
    void sceneLoaded() {
        // Only announces a scene, none is really loaded. The objects that a test has made
        // therefore stay alive.
        SceneManager::sceneLoaded.invoke("Scene", LoadSceneMode::Single);
        frame();
    }
    // Rounds up to whole frames at 60 a second, so a wait is not cut short: 0.01 s is 0.6 of a
    // frame and runs one.
    void seconds(float s) { frame(static_cast<int>(std::ceil(s * 60.0f))); }

    AudioWorld world;

private:
    // Not owned here; null until manager() is first called.
    SoundManager* manager_ = nullptr;
};

TEST_F(SoundManagerTest, TheMusicBlendsInAndATrackEndingChoosesTheNextOne) {
    manager();
    EXPECT_FALSE(music().gameObject().activeSelf()) << "no music before a scene has loaded";
    sceneLoaded();
    ASSERT_EQ(world.tracks.size(), 1u);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_LT(music().volume(), 0.05f) << "the first track blends in";

    // Both tracks in the table last 2 s and have the same level, so the checks hold whichever one
    // is chosen.
    seconds(2.1f);  // the 2-second track has ended and the next one plays
    ASSERT_EQ(world.tracks.size(), 2u);
    EXPECT_TRUE(music().isPlaying());
    seconds(1.0f);
    // The volume setting of 1.0 times the track's own 0.5.
    EXPECT_NEAR(music().volume(), 0.5f, 1e-4f) << "full volume at the track's own level";
}

TEST_F(SoundManagerTest, WithMusicOffNoTrackIsChosenAndTheDueGlideDoesNothing) {
    world.store->save(SettingsKeys::musicKey, false);
    world.store->save(SettingsKeys::shiftPitchKey, true);
    manager();
    sceneLoaded();
    seconds(1);
    EXPECT_FALSE(music().gameObject().activeSelf());
    EXPECT_TRUE(world.tracks.empty());
    // No track was even picked, so the pitch glide that is due has nothing to work on.
    EXPECT_EQ(manager().backgroundSound, nullptr);
    EXPECT_FLOAT_EQ(music().pitch(), 1.0f);

    // The music checkbox switches it on (stored, then announced): a track starts and blends in.
    world.store->save(SettingsKeys::musicKey, true);
    MusicCheckbox::OnValueChange.invoke(true);
    frame();
    EXPECT_EQ(world.tracks.size(), 1u);
    seconds(3.1f);
    EXPECT_GT(music().volume(), 0.4f);
}

TEST_F(SoundManagerTest, PitchGlidesWanderWhileShiftingIsOnAndGoBackToOneWhenItIsSwitchedOff) {
    world.store->save(SettingsKeys::shiftPitchKey, true);
    manager();
    sceneLoaded();  // the first glide is due at once
    // Read after sceneLoaded() has run its frame, so the glide may have begun slightly earlier.
    // The 0.02 s of slack in the two checks covers one frame of about 0.017 s.
    const float glideStart = Time::realtimeSinceStartup();
    EXPECT_GE(manager().nextPitchChange, glideStart + 5.0f - 0.02f);
    EXPECT_LE(manager().nextPitchChange, glideStart + 7.0f + 0.02f);
    seconds(2.1f);
    const float wandered = music().pitch();
    // The limits are the pitch range that AudioWorld gives both tracks.
    EXPECT_GE(wandered, 0.9f);
    EXPECT_LE(wandered, 1.1f);
    EXPECT_NE(wandered, 1.0f);

    PitchVarianceCheckbox::SetOnOff(false);
    EXPECT_EQ(manager().nextPitchChange, SoundManager::NEVER);
    seconds(2.1f);
    EXPECT_FLOAT_EQ(music().pitch(), 1.0f);
    // Longer than the 7 s that can lie between two glides, so one still scheduled would have begun
    // by now.
    seconds(8);
    EXPECT_FLOAT_EQ(music().pitch(), 1.0f) << "no further glides";
}

TEST_F(SoundManagerTest, APitchGlideStartingWhileMutedBendsTheSilentMusic) {
    manager();
    sceneLoaded();
    // Lets the opening blend-in finish, so the silence checked below comes from the mute and not
    // from a track that is still fading in.
    seconds(3.1f);
    SoundManager::InvokeMuteUnmute();
    seconds(0.3f);
    ASSERT_EQ(music().volume(), 0.0f) << "mute reaches the music";

    PitchVarianceCheckbox::SetOnOff(true);
    seconds(2.1f);
    EXPECT_NE(music().pitch(), 1.0f);
    EXPECT_EQ(music().volume(), 0.0f) << "the glide leaves the volume alone";
    // Being muted doesn't stop the schedule: the next glide is already set for a later time.
    EXPECT_GT(manager().nextPitchChange, Time::realtimeSinceStartup());
}

TEST_F(SoundManagerTest, MuteThenAVolumeChangeStoresTheVolumeAndSoundComesBackAtIt) {
    world.store->save(SettingsKeys::volumeKey, 0.8f);
    manager();
    sceneLoaded();
    // Stands for any source outside the manager that registers itself. AddSource gives it the
    // current volume straight away, with no frame run.
    auto* ufo = GameObject::Create("UFO")->AddComponent<AudioSource>();
    SoundManager::AddSource(*ufo);
    EXPECT_FLOAT_EQ(ufo->volume(), 0.8f);

    SoundManager::InvokeMuteUnmute();
    EXPECT_TRUE(SoundManager::soundMuted);
    EXPECT_EQ(SoundManager::GetVolume(), 0.0f);
    EXPECT_EQ(ufo->volume(), 0.0f) << "registered sources go silent at once";
    // While muted, a slider change alters the stored volume but not the one in effect, so
    // GetVolume() keeps returning 0 until the sound is switched on again.
    VolumeSlider::OnValueChange.invoke(0.5f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(world.store->load<float>(SettingsKeys::volumeKey, -1), 0.5f);
    EXPECT_EQ(SoundManager::GetVolume(), 0.0f) << "still muted";
    EXPECT_EQ(music().volume(), 0.0f);
    EXPECT_EQ(ufo->volume(), 0.0f);
    // Empties the log so that the count below covers this one click.
    world.sounds.clear();
    ButtonClickEvent::OnClick.invoke();
    EXPECT_EQ(world.count(SoundTypes::ButtonClick), 1) << "a muted click still starts, at volume 0";

    SoundManager::InvokeMuteUnmute();
    EXPECT_FLOAT_EQ(ufo->volume(), 0.5f);
    seconds(0.3f);
    // The music's volume is the setting times the track's level, here 0.5 x 0.5 = 0.25. The UFO
    // source has no such level and gets the plain 0.5.
    EXPECT_NEAR(music().volume(), 0.25f, 1e-4f) << "the new volume at the track's level";
    EXPECT_FALSE(world.store->keyExists("Muted")) << "the mute state is not stored";

    // Unmuted, a slider change reaches the music at once and the UFO at the next mute change.
    VolumeSlider::OnValueChange.invoke(1.0f);
    EXPECT_NEAR(music().volume(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ufo->volume(), 0.5f);
    SoundManager::RemoveSource(*ufo);
    // This mutes again. A source that was still registered would drop to 0, so staying at 0.5
    // shows that the removal worked.
    SoundManager::InvokeMuteUnmute();
    EXPECT_FLOAT_EQ(ufo->volume(), 0.5f) << "a removed source is left alone";
}

TEST_F(SoundManagerTest, PickUpsPortalsHitsAndEndScreenLandingsMakeTheirSounds) {
    manager();
    const CoinProperties coin;
    const PowerUpProperties powerUp;
    const ScriptableDiamond diamond{};
    // Neither a coin, a power-up nor a diamond. It has to pass without a sound, which is why the
    // eleven events below give ten entries.
    const CollectableProperties other;
    Collectable::OnCollectablePickUp.invoke(&coin);
    Collectable::OnCollectablePickUp.invoke(&powerUp);
    Collectable::OnCollectablePickUp.invoke(&diamond);
    Collectable::OnCollectablePickUp.invoke(&other);
    LevelManager::OnCollectedAllDiamonds.invoke();
    LevelManager::OnPlayerEnteredPortal.invoke();
    Character::OnAnyCharacterHit.invoke();
    GameUI::OnScoreTextLanded.invoke();
    GameUI::OnStarParticlesPlay.invoke();
    GameUI::OnFinishedAnimatingUI.invoke();
    WorldButton::OnClickAny.invoke();
    // Compares order as well as content. No frame has run since the events, so each sound must
    // start inside the call that raised its event.
    EXPECT_EQ(world.sounds,
              (std::vector<SoundTypes>{SoundTypes::Coin, SoundTypes::PowerUp, SoundTypes::DiamondPickedUp,
                                       SoundTypes::PortalUnlocked, SoundTypes::PortalAbsorbing, SoundTypes::PlayerHit,
                                       SoundTypes::Whoosh, SoundTypes::ElectronicWin, SoundTypes::HeavyStomp,
                                       SoundTypes::ButtonClick}));
    EXPECT_TRUE(sfx().gameObject().activeSelf());
}

TEST_F(SoundManagerTest, WithEffectsOffAtStartOnlyButtonClicksSoundAndTheMusicStaysAtLevelEnd) {
    // Has to be saved before manager() creates the manager, as this test is about the setting
    // found at the start.
    world.store->save(SettingsKeys::sfxKey, false);
    manager();
    sceneLoaded();
    seconds(3.1f);
    const CoinProperties coin;
    Collectable::OnCollectablePickUp.invoke(&coin);
    LevelManager::OnCollectedAllDiamonds.invoke();
    GameUI::OnStarParticlesPlay.invoke();
    Rockets::OnFireAll.invoke(true);
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::PlayerDied);
    ButtonClickEvent::OnClick.invoke();
    // A little over the one second that a blend-out takes, so the music would be lower by now if
    // one had begun.
    seconds(1.1f);
    EXPECT_EQ(world.sounds, (std::vector<SoundTypes>{SoundTypes::ButtonClick}));
    EXPECT_NEAR(music().volume(), 0.5f, 1e-4f) << "no blend-out";
    EXPECT_FALSE(manager().rocketsAudioSource->isPlaying());
}

TEST_F(SoundManagerTest, TheLevelEndLowersTheMusicToTheWinVolumeOrToSilence) {
    Database db;
    db.musicVolumeOnWin = 0.3f;
    // The database is a local object, so the old pointer must be back in place before the test
    // returns. A failing ASSERT would return early and skip that, hence the EXPECT checks
    // throughout.
    const Database* saved = DataAndReferencesManager::database;
    DataAndReferencesManager::database = &db;
    manager();
    sceneLoaded();
    seconds(3.1f);
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::LevelCompleted);
    seconds(0.5f);
    // Halfway through the blend the volume must still be above its target, 0.3 x 0.5 = 0.15. A
    // sudden jump to the win volume would fail here.
    EXPECT_GT(music().volume(), 0.3f * 0.5f);
    seconds(0.55f);
    EXPECT_NEAR(music().volume(), 0.3f * 0.5f, 1e-4f) << "down to the win volume over one second";

    LevelManager::OnPlayerRevive.invoke();  // blends back in
    seconds(3.1f);
    EXPECT_NEAR(music().volume(), 0.5f, 1e-4f);
    // Unlike a completed level, this reason takes the music all the way down to 0.
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::OutOfGas);
    seconds(1.05f);
    EXPECT_EQ(music().volume(), 0.0f);
    DataAndReferencesManager::database = saved;
}

TEST_F(SoundManagerTest, TwoEffectsWithinAClipKeepTheEffectsSourceOnUntilTheLaterEnds) {
    manager();
    frame();
    EXPECT_FALSE(sfx().gameObject().activeSelf()) << "off while nothing sounds";
    manager().Play(SoundTypes::Coin);  // 0.25 s
    // The first coin ends at 0.25 s, the second starts at about 0.15 s and ends at about 0.4 s.
    // The checks fall at about 0.35 s, when only the second sounds, and at 0.45 s, when both are
    // over. If the first coin's end switched the source off, the check at 0.35 s would fail.
    seconds(0.15f);
    manager().Play(SoundTypes::Coin);
    seconds(0.2f);
    EXPECT_TRUE(sfx().gameObject().activeSelf()) << "the second coin still sounds";
    seconds(0.1f);
    EXPECT_FALSE(sfx().gameObject().activeSelf());
}

TEST_F(SoundManagerTest, RocketsStartTheEngineLoopAndLaunchOnlyFromTheGround) {
    manager();
    GameObject* body = GameObject::Create("Vehicle");
    auto* vehicle = body->AddComponent<Vehicle>();
    auto* rocket = body->CreateChild("Rocket").AddComponent<Rocket>();
    // The rockets are in place before the vehicle is announced, because the announcement is what
    // hands the vehicle to the manager.
    vehicle->rockets.emplace(std::vector<Ref<Rocket>>{rocket});
    Vehicle::OnAnyVehicleInitialised.invoke(*vehicle);
    AudioSource& engineLoop = *manager().rocketsAudioSource;

    // Two separate signals: a single rocket's OnFire can bring the launch sound, while OnFireAll
    // runs the engine loop.
    rocket->OnFire.invoke(true);  // in the air
    Rockets::OnFireAll.invoke(true);
    seconds(0.35f);
    EXPECT_EQ(world.count(SoundTypes::RocketLaunch), 0);
    EXPECT_EQ(world.count(SoundTypes::Rocket), 1);
    EXPECT_TRUE(engineLoop.isPlaying());
    EXPECT_FLOAT_EQ(engineLoop.volume(), 1.0f);

    Rockets::OnFireAll.invoke(false);
    seconds(0.35f);
    EXPECT_EQ(engineLoop.volume(), 0.0f);
    EXPECT_FALSE(engineLoop.isPlaying());

    // One wheel on the ground is enough for the launch sound.
    vehicle->wheels.landedWheelsCount = 1;
    rocket->OnFire.invoke(true);
    EXPECT_EQ(world.count(SoundTypes::RocketLaunch), 1);
}

TEST_F(SoundManagerTest, TheSourcesRideOnTheVehicleAndComeBackBeforeAnythingCanHarmIt) {
    manager();
    // Every row is a moment at which the riders must leave the vehicle. The last calls the
    // manager's handler directly, the others raise the event that the manager listens to.
    const struct {
        const char* what;
        std::function<void()> happen;
    } cases[] = {
        {"entering the end portal", [] { LevelManager::OnPlayerEnteredPortal.invoke(); }},
        {"a revive", [] { LevelManager::OnPlayerRevive.invoke(); }},
        {"any absorber", [] { AbsorberBase::OnEnterAny.invoke(nullptr); }},
        {"a body part hit", [] { BodyPart::OnHit.invoke(); }},
        {"the level's end", [] { LevelManager::OnLevelEnded.invoke(LevelEndedReason::PlayerDied); }},
        {"a scene change", [] { SceneFader::OnSceneUnload.invoke(); }},
        {"a jumper", [this] { manager().Jumper_OnTriggeredAny(); }},
    };
    // Each round uses a new vehicle, so it also checks that the riders get on again after having
    // been sent back.
    for (const auto& c : cases) {
        GameObject* body = GameObject::Create("Vehicle");
        body->transform().setPosition({4, 2, 0});
        auto* vehicle = body->AddComponent<Vehicle>();
        Vehicle::OnAnyVehicleInitialised.invoke(*vehicle);
        for (GameObject* rider : {&sfx().gameObject(), &music().gameObject(),
                                  &manager().rocketsAudioSource->gameObject(), manager().audioListener.get()}) {
            // An ASSERT, because the checks on coming back mean nothing if the riders never got
            // on.
            ASSERT_EQ(rider->transform().parent(), &body->transform()) << c.what;
            EXPECT_EQ(rider->transform().position(), (Vector3{4, 2, 0}));
        }
        c.happen();
        for (GameObject* rider : {&sfx().gameObject(), &music().gameObject(),
                                  &manager().rocketsAudioSource->gameObject(), manager().audioListener.get()}) {
            EXPECT_EQ(rider->transform().parent(), &manager().transform()) << c.what;
            EXPECT_EQ(rider->transform().position(), (Vector3{4, 2, 0})) << c.what << ": kept where it was";
        }
        // Destroying an object takes its children with it, so a rider left behind would be lost
        // here. The frame lets the destruction take effect before the references are tested.
        Object::Destroy(body);
        frame();
        EXPECT_TRUE(manager().sfxAudioSource && manager().audioListener) << c.what;
    }
}

TEST_F(SoundManagerTest, ASecondManagerLeavesTheFirstAndAMissingClipPlaysNothing) {
    SoundManager& first = manager();
    EXPECT_EQ(&SoundManager::AddToScene(&world.table), &first);
    EXPECT_EQ(SoundManager::soundSettings, &world.table);

    world.table.Sounds.Set(SoundTypes::Coin, AudioWorld::sound("no-such-clip", {1, 1}, {1, 1}));
    first.Play(SoundTypes::Coin);
    // The second call checks that a failed lookup stays silent when it is repeated. The log stays
    // empty because a sound without a clip is not announced as started.
    first.Play(SoundTypes::Coin);
    EXPECT_EQ(world.count(SoundTypes::Coin), 0);
}

}  // namespace
}  // namespace gr::test
