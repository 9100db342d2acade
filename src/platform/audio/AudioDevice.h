#pragma once
// Where the mixer's output goes. The sound card's device mixes on its own
// thread, so every use of the mixer happens under the device's lock:
//
//     std::lock_guard guard(device);
//     device.mixer().play(source);
//
// The headless device has no thread; it mixes when told that time has passed.
#include "platform/audio/Mixer.h"

namespace gr {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual Mixer& mixer() = 0;
    // Keeps the device from mixing until unlock().
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Tells the device that this much real time has passed. The sound card
    // keeps its own clock and ignores it; the headless device mixes that long.
    virtual void advance(double seconds) = 0;
};

}  // namespace gr
