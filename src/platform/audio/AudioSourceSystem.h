#pragma once
// The engine system that gives audio sources their device: the sound card
// when the app opened one, else (tests, headless runs) a headless device
// that keeps time without sound. At the start of every frame it tells the
// device how much unscaled time has passed; the headless device mixes that
// long, the sound card keeps its own clock.
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/EngineSystem.h"

namespace gr {

class AudioSourceSystem final : public EngineSystem {
public:
    // A null device means a headless one.
    explicit AudioSourceSystem(std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSourceSystem() override;
    AudioSourceSystem(const AudioSourceSystem&) = delete;
    AudioSourceSystem& operator=(const AudioSourceSystem&) = delete;

    // The current engine's system, added with a headless device on first use.
    static AudioSourceSystem& current();
    // The current engine's system, or null.
    static AudioSourceSystem* find();

    AudioDevice& device() { return *device_; }
    void frameStart() override;

private:
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace gr
