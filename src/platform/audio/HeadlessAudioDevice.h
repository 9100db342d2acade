#pragma once
// An audio device without a sound card, for headless runs and tests: sources
// play, loop and end exactly as they would, and since nobody hears them no
// sample is worked out.
#include "platform/audio/AudioDevice.h"

namespace gr {

class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(int sampleRate = 44100);

    Mixer& mixer() override { return mixer_; }
    void lock() override {}
    void unlock() override {}
    // Advances the mixer by the frames that fall into the time, carrying the
    // fraction of a frame over.
    void advance(double seconds) override;

private:
    Mixer mixer_;
    double pendingFrames_ = 0;
};

}  // namespace gr
