#pragma once
// A sound player on a scene object, over the mixer of the current audio
// device (AudioSourceSystem.h): a clip played at `volume` (0 to 1) and
// `pitch` (0.05 to 4, by resampling), once or looped, with one-shots layered
// over it at a volume scale. A paused audio listener silences it unless it
// ignores the listener's pause. Switching the source off (disabling it or
// deactivating its object) stops everything it plays; Play() on a source
// that is off does nothing but warn.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;
    // volume, pitch, loop, ignoreListenerPause (clips are given by code).
    static std::vector<Field> fields();

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the one playing.
    void setClip(std::shared_ptr<const AudioClip> value);
    float volume() const { return volume_; }
    void setVolume(float value);
    float pitch() const { return pitch_; }
    // Also bends the one-shots still sounding.
    void setPitch(float value);
    bool loop() const { return loop_; }
    void setLoop(bool value);
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void setIgnoreListenerPause(bool value);

    // Plays the clip from its start (restarting it if it plays).
    void Play();
    // Plays a clip once at volumeScale × volume, over whatever else plays.
    // A missing clip plays nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the clip and the one-shots.
    void Stop();
    // Whether the clip plays (one-shots do not count); false while the source is off.
    bool isPlaying() const;
    // Seconds into the clip; 0 when it does not play.
    float time() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <typename F>
    void withMixer(F&& f) const;
    void applyAll() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool ignoreListenerPause_ = false;
    Mixer::SourceId source_ = 0;
};
GR_COMPONENT(AudioSource, "AudioSource");

}  // namespace gr
