#pragma once
// The sound card, through SDL's audio callback. The device opens at 44.1 kHz
// float stereo (SDL may pick another rate; the mixer follows it) and starts
// mixing at once. Opening fails with a GameError that carries SDL's reason.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace gr {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(int sampleRate = 44100, int bufferFrames = 1024);
    ~SdlAudioDevice() override;

    Mixer& mixer() override { return *mixer_; }
    void lock() override;
    void unlock() override;
    void advance(double) override {}

private:
    static void callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace gr
