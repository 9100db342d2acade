#pragma once
// The game's audio mixer: sources that play clips at a volume and a pitch
// (by resampling), looped or once, with one-shots layered on top, and a
// listener that can be paused. mix() renders the next frames of stereo output
// from this state and advances it (advance() does the same without the
// samples); nothing else moves time, so the same calls always give the same
// samples.
//
// Starts, stops, pauses and volume changes are smoothed over RAMP_SECONDS so
// they never click. The mixer does no locking: the audio device guards it.
//
// A streamed clip (AudioClip::streamed) gets a decoder for each voice that
// plays it, opened at the voice's first mixed frame and fed as it plays;
// advance() moves such voices on without decoding anything.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/StreamCursor.h"

namespace gr {

class Mixer {
public:
    using SourceId = std::uint32_t;  // 0 is never a source
    static constexpr int CHANNELS = 2;
    static constexpr double RAMP_SECONDS = 0.005;
    static constexpr float MIN_PITCH = 0.05f;
    static constexpr float MAX_PITCH = 4.0f;
    // One-shots beyond this many on one source push out the oldest.
    static constexpr std::size_t MAX_VOICES_PER_SOURCE = 32;

    explicit Mixer(int sampleRate = 44100);
    int sampleRate() const { return sampleRate_; }

    SourceId createSource();
    // Removes the source; whatever it still plays fades out first.
    void destroySource(SourceId id);
    bool hasSource(SourceId id) const;

    // Operations on an unknown or destroyed source do nothing; queries return defaults.
    // Changing the clip stops the old one.
    void setClip(SourceId id, std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> clip(SourceId id) const;
    void setVolume(SourceId id, float volume);  // clamped to 0..1
    float volume(SourceId id) const;
    void setPitch(SourceId id, float pitch);  // clamped to MIN_PITCH..MAX_PITCH; also bends its one-shots
    float pitch(SourceId id) const;
    void setLoop(SourceId id, bool loop);
    bool loop(SourceId id) const;
    void setIgnoreListenerPause(SourceId id, bool ignore);
    bool ignoreListenerPause(SourceId id) const;

    // Plays the source's clip from its start (restarting it if it plays).
    void play(SourceId id);
    // Plays a clip once at volumeScale times the source's volume, layered over
    // everything else the source plays.
    void playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Stops the clip and the one-shots.
    void stop(SourceId id);
    // Whether the source's own clip plays (one-shots do not count); a paused listener does not stop it.
    bool isPlaying(SourceId id) const;
    // Seconds into the source's own clip; 0 when it does not play.
    float time(SourceId id) const;
    // Clips sounding on the source (its own and one-shots), fading ones included.
    std::size_t voiceCount(SourceId id) const;

    // A paused listener silences every source except those that ignore the pause;
    // their positions hold until it resumes.
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }
    bool listenerPaused() const { return listenerPaused_; }

    // Writes frames of interleaved stereo into out and advances every source.
    void mix(float* out, std::size_t frames);
    // Advances every source exactly as mix() would, without working out any
    // sample: for output that nobody hears.
    void advance(std::size_t frames);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        // Frames into the clip: origin + steps * step, worked out the same
        // way frame by frame or many frames at once, so advance() can skip
        // ahead and still land exactly where mix() does. The origin moves to
        // the position when the clip wraps or the step (the pitch) changes.
        double position = 0;
        double origin = 0;
        std::uint64_t steps = 0;
        double step = 0;
        float scale = 1;
        float fade = 0;
        bool own = false;  // the source's clip rather than a one-shot
        bool stopping = false;
        std::unique_ptr<StreamCursor> stream;  // a streamed clip's decoder, once it is mixed
    };
    struct Source {
        SourceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1, pitch = 1;
        float gain = 1;       // volume as heard, following `volume` smoothly
        float pauseGain = 1;  // 0 while silenced by the listener pause
        bool loop = false, ignorePause = false, destroyed = false;
        std::vector<Voice> voices;
    };

    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    const Voice* ownVoice(const Source& source) const;
    void stopOwnVoice(Source& source);
    void addVoice(Source& source, Voice voice);
    // With RENDER false nothing is written to out (which may be null).
    template <bool RENDER>
    void mixSource(Source& source, float* out, std::size_t frames);
    void dropFinishedSources();

    int sampleRate_;
    float rampStep_;
    SourceId nextId_ = 1;
    bool listenerPaused_ = false;
    std::vector<Source> sources_;  // in id order
};

}  // namespace gr
