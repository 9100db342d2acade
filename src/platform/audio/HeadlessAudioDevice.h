#pragma once
// An audio device without a sound card, for headless runs and tests: sources
// play, loop and end exactly as they would, with the output thrown away.
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace gr {

class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(int sampleRate = 44100);

    Mixer& mixer() override { return mixer_; }
    void lock() override {}
    void unlock() override {}
    // Mixes the frames that fall into the time, carrying the fraction of a frame over.
    void advance(double seconds) override;

private:
    Mixer mixer_;
    double pendingFrames_ = 0;
    std::vector<float> scratch_;
};

}  // namespace gr
