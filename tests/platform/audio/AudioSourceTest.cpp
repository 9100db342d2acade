/*
 * Drives AudioSource components through a running Engine and checks what they do to the mixer
 * behind them: playing, looping, one-shots, switching off, the listener's pause, copying and
 * destruction. Time passes only when a test ticks the engine, so clip positions can be compared
 * with exact expectations. Each test gets a fresh engine from the fixture, and the tests that name
 * mixer sources 1 and 2 rely on that and on the order in which they make their sources.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSourceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace gr {
namespace {

// A mono clip of constant level; half a second gives 22050 samples.
std::shared_ptr<const AudioClip> tone(float seconds) {
    return std::make_shared<const AudioClip>("tone", 44100, 1,
                                             std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.25f));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& makeSource(const char* name = "Speaker") {
        return *GameObject::Create(name)->AddComponent<AudioSource>();
    }
    void seconds(float s) {
        // Sixty ticks make a second. Adding 0.5 rounds to the nearest tick, so a product that
        // falls just below a whole number does not lose one.
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine.tick();
    }
    Mixer& mixer() { return AudioSourceSystem::current().device().mixer(); }

    Engine engine;
};

TEST_F(AudioSourceTest, ASourcePlaysItsClipOnceOrLoopedAndOneShotsLayerOverIt) {
    AudioSource& music = makeSource();
    music.setClip(tone(1.0f));
    music.setPitch(2.0f);
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    seconds(0.25f);
    EXPECT_NEAR(music.time(), 0.5f, 1e-3f) << "twice as fast";
    seconds(0.3f);
    // In all 33 ticks, or 0.55 s, have passed, which at double speed is 1.1 s of a 1 s clip.
    EXPECT_FALSE(music.isPlaying()) << "a one-second clip at double speed is over after half a second";

    music.setLoop(true);
    music.Play();
    seconds(1.0f);
    EXPECT_TRUE(music.isPlaying());

    AudioSource& effects = makeSource("Effects");
    effects.PlayOneShot(tone(0.5f), 0.5f);
    effects.PlayOneShot(nullptr);
    EXPECT_FALSE(effects.isPlaying()) << "one-shots are not the source's own clip";
    EXPECT_EQ(mixer().voiceCount(2), 1u) << "the second source made has the one-shot; the missing clip plays nothing";
    effects.Stop();
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioSourceTest, SwitchingASourceOffStopsItAndPlayingItThenOnlyWarns) {
    AudioSource& ufo = makeSource("Ufo");
    ufo.setClip(tone(2.0f));
    ufo.Play();
    ufo.setEnabled(false);
    EXPECT_FALSE(ufo.isPlaying());
    // Capturing starts after the source is switched off, so the message found can only come from
    // what follows.
    LogCapture log;
    ufo.Play();
    EXPECT_TRUE(log.contains("\"Ufo\" cannot play while it is switched off")) << log.text();
    ufo.setEnabled(true);
    EXPECT_FALSE(ufo.isPlaying()) << "nothing was queued while it was off";
    ufo.Play();
    // Switching the whole object off and on again without a tick between still stops the source,
    // and it does not resume.
    ufo.gameObject().SetActive(false);
    ufo.gameObject().SetActive(true);
    EXPECT_FALSE(ufo.isPlaying());
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsEverySourceThatDoesNotIgnoreIt) {
    AudioSource& effect = makeSource("Effect");
    AudioSource& music = makeSource("Music");
    music.setIgnoreListenerPause(true);
    for (AudioSource* s : {&effect, &music}) {
        s->setClip(tone(5.0f));
        s->Play();
    }
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::pause());
    seconds(1.0f);
    EXPECT_NEAR(effect.time(), 0.0f, 0.01f) << "held where it was (it moves on only while it fades out)";
    EXPECT_NEAR(music.time(), 1.0f, 1e-3f);
    EXPECT_TRUE(effect.isPlaying()) << "paused, not stopped";
    AudioListener::setPause(false);
    seconds(1.0f);
    // Two seconds have passed, but the effect has moved on for only one of them: it goes on from
    // where it was held and does not catch up.
    EXPECT_NEAR(effect.time(), 1.0f, 0.01f);
}

TEST_F(AudioSourceTest, ACopiedSourceHasItsOwnVoiceAndADestroyedOneLeavesTheMixer) {
    AudioSource& original = makeSource();
    original.setClip(tone(1.0f));
    original.setVolume(0.4f);
    GameObject* copyObject = GameObject::Create("Copy");
    // The new component is constructed from the original and takes over its clip and volume.
    // Playing it leaves the original idle, so the two do not share a mixer source.
    auto* copy = copyObject->AddComponent<AudioSource>(original);
    EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
    copy->Play();
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_FALSE(original.isPlaying());
    Object::Destroy(copyObject);
    // Destruction is checked after a tick, which is enough for the copy's source to be gone even
    // though its clip had barely begun.
    engine.tick();
    EXPECT_FALSE(mixer().hasSource(2));
    EXPECT_TRUE(mixer().hasSource(1));
}

}  // namespace
}  // namespace gr
