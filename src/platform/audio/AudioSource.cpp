/*
 * Keeps a source's settings in the component and mirrors them to a mixer source, whose id is 0
 * until Awake and again after OnDestroy. Setters store the value first and then forward it through
 * withMixer, which does nothing without an id or an audio system, so values set before Awake are
 * kept and applyAll hands them over. What is playing, and how far, is known to the mixer alone and
 * asked for under the device lock.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <mutex>

#include "platform/audio/AudioSourceSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace gr {

// The copy's source_ stays 0, so it shares the clip and settings but gets a mixer source of its
// own in Awake. With a copied id, destroying one object would silence the other.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      ignoreListenerPause_(other.ignoreListenerPause_) {}

std::vector<Field> AudioSource::fields() {
    return {field("volume", &AudioSource::volume_), field("pitch", &AudioSource::pitch_),
            field("loop", &AudioSource::loop_), field("ignoreListenerPause", &AudioSource::ignoreListenerPause_)};
}

AudioSource::~AudioSource() {
    // Sources never woken (in templates) or already gone have no mixer source.
    if (source_ == 0) return;
    // find() rather than current(), so that a destructor does not add an audio system to the
    // engine just to remove a source from it.
    if (AudioSourceSystem* system = AudioSourceSystem::find()) {
        std::lock_guard guard(system->device());
        system->device().mixer().destroySource(source_);
    }
    source_ = 0;
}

template <typename F>
void AudioSource::withMixer(F&& f) const {
    if (source_ == 0) return;
    AudioSourceSystem* system = AudioSourceSystem::find();
    if (system == nullptr) return;
    std::lock_guard guard(system->device());
    f(system->device().mixer());
}

void AudioSource::applyAll() const {
    withMixer([&](Mixer& m) {
        m.setClip(source_, clip_);
        m.setVolume(source_, volume_);
        m.setPitch(source_, pitch_);
        m.setLoop(source_, loop_);
        m.setIgnoreListenerPause(source_, ignoreListenerPause_);
    });
}

void AudioSource::Awake() {
    // fields() exposes the members directly, past the clamping in the setters, so the ranges are
    // enforced here: a volume of 1.5 becomes 1.
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    pitch_ = std::clamp(pitch_, Mixer::MIN_PITCH, Mixer::MAX_PITCH);
    AudioSourceSystem& system = AudioSourceSystem::current();
    {
        // The inner block releases the lock before applyAll takes it for itself.
        std::lock_guard guard(system.device());
        source_ = system.device().mixer().createSource();
    }
    applyAll();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    withMixer([&](Mixer& m) { m.destroySource(source_); });
    // With the id back at 0, the destructor finds nothing left to destroy.
    source_ = 0;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> value) {
    // Giving the same clip again must not reach the mixer, whose setClip would stop it in the
    // middle of playing.
    if (value == clip_) return;
    clip_ = std::move(value);
    withMixer([&](Mixer& m) { m.setClip(source_, clip_); });
}

void AudioSource::setVolume(float value) {
    volume_ = std::clamp(value, 0.0f, 1.0f);
    withMixer([&](Mixer& m) { m.setVolume(source_, volume_); });
}

void AudioSource::setPitch(float value) {
    pitch_ = std::clamp(value, Mixer::MIN_PITCH, Mixer::MAX_PITCH);
    withMixer([&](Mixer& m) { m.setPitch(source_, pitch_); });
}

void AudioSource::setLoop(bool value) {
    loop_ = value;
    withMixer([&](Mixer& m) { m.setLoop(source_, loop_); });
}

void AudioSource::setIgnoreListenerPause(bool value) {
    ignoreListenerPause_ = value;
    withMixer([&](Mixer& m) { m.setIgnoreListenerPause(source_, ignoreListenerPause_); });
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on \"" + name() + "\" cannot play while it is switched off");
        return;
    }
    withMixer([&](Mixer& m) { m.play(source_); });
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on \"" + name() + "\" cannot play while it is switched off");
        return;
    }
    withMixer([&](Mixer& m) { m.playOneShot(source_, std::move(oneShot), volumeScale); });
}

void AudioSource::Stop() {
    withMixer([&](Mixer& m) { m.stop(source_); });
}

bool AudioSource::isPlaying() const {
    if (!isActiveAndEnabled()) return false;
    bool playing = false;
    withMixer([&](Mixer& m) { playing = m.isPlaying(source_); });
    return playing;
}

float AudioSource::time() const {
    float t = 0;
    withMixer([&](Mixer& m) { t = m.time(source_); });
    return t;
}

}  // namespace gr
