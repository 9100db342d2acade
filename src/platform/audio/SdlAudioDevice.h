#pragma once
// The sound card, through SDL's audio callback. The device opens at 44.1 kHz
// float stereo (SDL may pick another rate; the mixer follows it) and starts
// mixing at once. Opening fails with a GameError that carries SDL's reason,
// and also when SDL's "dummy" driver is all there is, which plays to no
// sound card at all.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace gr {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(int sampleRate = 44100, int bufferFrames = 1024);
    ~SdlAudioDevice() override;

    // The device a run of the game plays through: the sound card when the
    // game is on a display, or when SDL_AUDIODRIVER names a driver (so an
    // offscreen run can write its sound to a file with the "disk" driver);
    // otherwise, or when no card opens, a headless device that keeps time in
    // silence. A card that will not open is said in one warning line.
    static std::unique_ptr<AudioDevice> openForGame(bool onDisplay, std::ostream& warnings);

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
