#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/Errors.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"

namespace gr {
namespace {

std::shared_ptr<const AudioClip> silence(float seconds) {
    return std::make_shared<const AudioClip>("silence", 44100, 1,
                                             std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f));
}

TEST(HeadlessAudioDeviceTest, PositionsAdvanceAsTimePasses) {
    HeadlessAudioDevice device;
    Mixer& mixer = device.mixer();
    const auto music = mixer.createSource();
    const auto effect = mixer.createSource();
    mixer.setClip(music, silence(3.0f));
    mixer.setLoop(music, true);
    mixer.setPitch(music, 2.0f);
    mixer.setClip(effect, silence(0.5f));
    mixer.play(music);
    mixer.play(effect);
    // Sixty frames of a 60 Hz game make exactly one second, fractions of a sample carried over.
    for (int frame = 0; frame < 60; ++frame) device.advance(1.0 / 60.0);
    EXPECT_FLOAT_EQ(mixer.time(music), 2.0f);
    EXPECT_FALSE(mixer.isPlaying(effect)) << "a half-second clip has ended";
    device.advance(0.75);
    EXPECT_FLOAT_EQ(mixer.time(music), 0.5f) << "3.5 s of a 3 s loop";
    mixer.setListenerPaused(true);
    device.advance(1.0);
    // It moves on only while it fades out, then holds.
    const float held = 0.5f + 2.0f * static_cast<float>(Mixer::RAMP_SECONDS);
    EXPECT_NEAR(mixer.time(music), held, 0.001f) << "held by the paused listener";
    device.advance(-1.0);  // time never runs backwards
    EXPECT_NEAR(mixer.time(music), held, 0.001f);
}

TEST(SdlAudioDeviceTest, MixesOnTheSoundCardThread) {
    // No sound card is needed: SDL's dummy driver consumes the output in real time.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<SdlAudioDevice> device;
    try {
        device = std::make_unique<SdlAudioDevice>();
    } catch (const GameError& e) {
        GTEST_SKIP() << e.what();
    }
    Mixer::SourceId source = 0;
    {
        std::lock_guard guard(*device);
        source = device->mixer().createSource();
        device->mixer().setClip(source, silence(10.0f));
        device->mixer().play(source);
    }
    float time = 0;
    for (int i = 0; i < 200 && time == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard guard(*device);
        time = device->mixer().time(source);
    }
    EXPECT_GT(time, 0.0f) << "the callback moves the source on";
}

}  // namespace
}  // namespace gr
