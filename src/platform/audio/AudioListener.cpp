/*
 * Reads and sets the mixer's pause flag under the device lock. Reading without an audio system
 * gives false, while setting adds the system so that the flag is kept.
 */
#include "platform/audio/AudioListener.h"

#include <mutex>

#include "platform/audio/AudioSourceSystem.h"

namespace gr {

bool AudioListener::pause() {
    AudioSourceSystem* system = AudioSourceSystem::find();
    if (system == nullptr) return false;
    std::lock_guard guard(system->device());
    return system->device().mixer().listenerPaused();
}

void AudioListener::setPause(bool paused) {
    AudioSourceSystem& system = AudioSourceSystem::current();
    std::lock_guard guard(system.device());
    system.device().mixer().setListenerPaused(paused);
}

}  // namespace gr
