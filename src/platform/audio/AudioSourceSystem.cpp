/*
 * Owns the audio device, so the sources and the listener of one engine share a single mixer.
 * current() adds the system when it is absent; find() gives null instead, also when there is no
 * engine.
 */
#include "platform/audio/AudioSourceSystem.h"

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace gr {

AudioSourceSystem::AudioSourceSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()) {}

AudioSourceSystem::~AudioSourceSystem() = default;

AudioSourceSystem& AudioSourceSystem::current() { return Engine::current().getOrAddSystem<AudioSourceSystem>(); }

AudioSourceSystem* AudioSourceSystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->findSystem<AudioSourceSystem>() : nullptr;
}

void AudioSourceSystem::frameStart() { device_->advance(Time::unscaledDeltaTime()); }

}  // namespace gr
