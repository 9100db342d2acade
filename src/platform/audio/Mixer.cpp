/*
 * Keeps a list of sources, each with its voices: at most one live voice for the source's own clip,
 * plus one-shots. Control calls append voices or mark them as stopping; mixSource then moves
 * gains, fades and positions on, adds samples when rendering, and erases the voices that are done.
 * mix() and advance() share that template, so both follow the same timeline. A destroyed source is
 * hidden from find() at once but stays in the list until its last voice is gone.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors.h"
#include "platform/audio/Interpolation.h"

namespace gr {

namespace {

// Lands exactly on the target instead of overshooting it, which is what lets the mixing code test
// with == whether a ramp is done.
float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

// The clip's left and right at a position between samples, by four-point cubic
// (Catmull-Rom) interpolation, exact at whole positions. Beyond the ends a
// looping clip wraps and any other reads silence. A streamed clip reads
// through its voice's decoder; a timing-only clip is silence throughout.
void frameAt(const AudioClip& clip, StreamCursor* stream, double position, bool wrap, float& left, float& right) {
    const auto frames = static_cast<std::ptrdiff_t>(clip.frames());
    const auto whole = static_cast<std::ptrdiff_t>(position);
    const auto t = static_cast<float>(position - static_cast<double>(whole));
    if (stream != nullptr) {
        stream->frameAt(static_cast<std::size_t>(whole), t, wrap, left, right);
        return;
    }
    if (clip.timingOnly()) {
        left = right = 0.0f;
        return;
    }
    const int channels = clip.channels();
    const float* data = clip.samples().data();
    // A clip at pitch 1 whose rate matches the output has whole positions throughout and skips the
    // interpolation.
    if (t == 0.0f) {
        left = data[whole * channels];
        // channels - 1 is 0 for mono, so both sides get the same sample, and 1 for stereo.
        right = data[whole * channels + channels - 1];
        return;
    }
    float x[4][2];
    for (int k = 0; k < 4; ++k) {
        std::ptrdiff_t i = whole - 1 + k;
        if (i < 0 || i >= frames) {
            if (!wrap) {
                x[k][0] = x[k][1] = 0.0f;
                continue;
            }
            // % keeps the sign in C++, hence the second step: in a clip of 100 frames, index -1
            // stays -1, becomes 99 and remains 99. Index 101 becomes 1.
            i = (i % frames + frames) % frames;
        }
        x[k][0] = data[i * channels];
        x[k][1] = data[i * channels + channels - 1];
    }
    audio::interpolate(x, t, channels == 1, left, right);
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {
    if (sampleRate <= 0) throw ArgumentOutOfRangeError("Sample rate must be positive.", "sampleRate");
    // The change per output frame that spreads a full ramp from 0 to 1 over RAMP_SECONDS: 220.5
    // frames at 44100 Hz, so about 0.0045. The max keeps the step from exceeding 1 at very low
    // rates.
    rampStep_ = static_cast<float>(1.0 / std::max(1.0, RAMP_SECONDS * sampleRate));
}

Mixer::SourceId Mixer::createSource() {
    Source source;
    // Rising ids appended at the end keep sources_ sorted, which the binary search in find()
    // relies on.
    source.id = nextId_++;
    sources_.push_back(std::move(source));
    return sources_.back().id;
}

void Mixer::destroySource(SourceId id) {
    Source* source = find(id);
    if (!source) return;
    source->destroyed = true;
    for (Voice& voice : source->voices) voice.stopping = true;
}

bool Mixer::hasSource(SourceId id) const { return find(id) != nullptr; }

Mixer::Source* Mixer::find(SourceId id) { return const_cast<Source*>(static_cast<const Mixer*>(this)->find(id)); }

const Mixer::Source* Mixer::find(SourceId id) const {
    const auto it = std::lower_bound(sources_.begin(), sources_.end(), id,
                                     [](const Source& source, SourceId key) { return source.id < key; });
    if (it == sources_.end() || it->id != id || it->destroyed) return nullptr;
    return &*it;
}

const Mixer::Voice* Mixer::ownVoice(const Source& source) const {
    for (const Voice& voice : source.voices) {
        // After a restart the old own voice may still be fading out beside the new one, so
        // stopping voices do not count.
        if (voice.own && !voice.stopping) return &voice;
    }
    return nullptr;
}

void Mixer::stopOwnVoice(Source& source) {
    for (Voice& voice : source.voices) {
        if (voice.own) voice.stopping = true;
    }
}

void Mixer::addVoice(Source& source, Voice voice) {
    if (source.voices.empty()) source.gain = source.volume;  // nothing sounds, so no need to glide
    // Fading voices are left out of the limit, so the list itself can be longer than
    // MAX_VOICES_PER_SOURCE for a moment.
    std::size_t live = 0;
    for (const Voice& v : source.voices) live += v.stopping ? 0 : 1;
    if (live >= MAX_VOICES_PER_SOURCE) {
        for (Voice& v : source.voices) {
            // Voices are stored in the order they started, so the first live one-shot is the
            // oldest. The source's own clip is spared.
            if (!v.own && !v.stopping) {
                v.stopping = true;
                break;
            }
        }
    }
    source.voices.push_back(std::move(voice));
}

void Mixer::setClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    Source* source = find(id);
    if (!source) return;
    stopOwnVoice(*source);
    // A fading voice holds its own reference to the old clip, so replacing it here does not pull
    // the samples away.
    source->clip = std::move(clip);
}

std::shared_ptr<const AudioClip> Mixer::clip(SourceId id) const {
    const Source* source = find(id);
    return source ? source->clip : nullptr;
}

void Mixer::setVolume(SourceId id, float volume) {
    Source* source = find(id);
    if (!source) return;
    // clamp would let NaN through, and it would then spread into the mix, so values that are not
    // finite become silence.
    source->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // mixSource does not move the gain of a source without voices, so it is set directly here;
    // with nothing sounding there is no click to avoid.
    if (source->voices.empty()) source->gain = source->volume;
}

float Mixer::volume(SourceId id) const {
    const Source* source = find(id);
    return source ? source->volume : 0.0f;
}

void Mixer::setPitch(SourceId id, float pitch) {
    Source* source = find(id);
    if (!source) return;
    source->pitch = std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0f;
}

float Mixer::pitch(SourceId id) const {
    const Source* source = find(id);
    return source ? source->pitch : 1.0f;
}

void Mixer::setLoop(SourceId id, bool loop) {
    if (Source* source = find(id)) source->loop = loop;
}

bool Mixer::loop(SourceId id) const {
    const Source* source = find(id);
    return source && source->loop;
}

void Mixer::setIgnoreListenerPause(SourceId id, bool ignore) {
    if (Source* source = find(id)) source->ignorePause = ignore;
}

bool Mixer::ignoreListenerPause(SourceId id) const {
    const Source* source = find(id);
    return source && source->ignorePause;
}

void Mixer::play(SourceId id) {
    Source* source = find(id);
    if (!source) return;
    // The old voice fades out while the new one fades in from the start, so a restart overlaps the
    // two briefly.
    stopOwnVoice(*source);
    // An empty clip gets no voice: with a length of 0, the fmod that wraps a loop would yield NaN
    // as the position.
    if (!source->clip || source->clip->frames() == 0) return;
    Voice voice;
    voice.clip = source->clip;
    voice.own = true;
    addVoice(*source, std::move(voice));
}

void Mixer::playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Source* source = find(id);
    if (!source || !clip || clip->frames() == 0) return;
    Voice voice;
    voice.clip = std::move(clip);
    // Only the lower end is limited. A scale above 1 amplifies the one-shot, and mix() clamps the
    // finished sum.
    voice.scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    addVoice(*source, std::move(voice));
}

void Mixer::stop(SourceId id) {
    Source* source = find(id);
    if (!source) return;
    for (Voice& voice : source->voices) voice.stopping = true;
}

bool Mixer::isPlaying(SourceId id) const {
    const Source* source = find(id);
    return source && ownVoice(*source) != nullptr;
}

float Mixer::time(SourceId id) const {
    const Source* source = find(id);
    const Voice* voice = source ? ownVoice(*source) : nullptr;
    if (!voice) return 0.0f;
    // The position counts clip frames, so this is time within the clip: at pitch 2 it runs twice
    // as fast as the clock.
    return static_cast<float>(voice->position / voice->clip->sampleRate());
}

std::size_t Mixer::voiceCount(SourceId id) const {
    const Source* source = find(id);
    return source ? source->voices.size() : 0;
}

void Mixer::mix(float* out, std::size_t frames) {
    // mixSource adds to the buffer, so it has to start out silent.
    std::fill(out, out + frames * CHANNELS, 0.0f);
    for (Source& source : sources_) mixSource<true>(source, out, frames);
    dropFinishedSources();
    for (std::size_t i = 0; i < frames * CHANNELS; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::advance(std::size_t frames) {
    for (Source& source : sources_) mixSource<false>(source, nullptr, frames);
    dropFinishedSources();
}

void Mixer::dropFinishedSources() {
    std::erase_if(sources_, [](const Source& source) { return source.destroyed && source.voices.empty(); });
}

namespace {
// The frames from the voice's position until it reaches `length` (at least 1):
// the smallest k with origin + (steps + k) * step >= length.
std::uint64_t framesToEnd(double origin, std::uint64_t steps, double step, double length) {
    // Rounding can put the estimate off by a frame, so the loops below settle k with the same
    // formula that sets voice.position. With origin 0, steps 0, step 1.5 and length 10 the
    // estimate is 6.67 and k is 7, as 6 steps reach 9 and 7 reach 10.5.
    const double estimate = (length - origin) / step - static_cast<double>(steps);
    std::uint64_t k = estimate <= 1.0 ? 1 : static_cast<std::uint64_t>(std::ceil(estimate));
    const auto at = [&](std::uint64_t n) { return origin + static_cast<double>(steps + n) * step; };
    while (k > 1 && at(k - 1) >= length) --k;
    while (at(k) < length) ++k;
    return k;
}
}  // namespace

template <bool RENDER>
void Mixer::mixSource(Source& source, float* out, std::size_t frames) {
    const bool silenced = listenerPaused_ && !source.ignorePause;
    const float pauseTarget = silenced ? 0.0f : 1.0f;
    constexpr std::size_t BLOCK = 256;
    float gains[BLOCK];
    for (std::size_t start = 0; start < frames && !source.voices.empty(); start += BLOCK) {
        // 600 frames are worked through as 256, 256 and 88, so the gains fit a fixed array.
        const std::size_t count = std::min(BLOCK, frames - start);
        // The source's level for each frame of the block; a paused listener holds
        // the source in place once it has faded out. Nothing to work out when
        // no sample is wanted and the levels have settled.
        std::size_t audible = count;
        const bool settled = source.pauseGain == pauseTarget && source.gain == source.volume;
        // This branch leaves gains unfilled; only the rendering path reads it.
        if (!RENDER && settled) {
            if (silenced && source.pauseGain == 0.0f) audible = 0;
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                source.pauseGain = approach(source.pauseGain, pauseTarget, rampStep_);
                if (silenced && source.pauseGain == 0.0f) {
                    // The frame on which the pause fade reaches 0 no longer plays: voices move on
                    // by the i frames before it and hold there.
                    audible = i;
                    break;
                }
                source.gain = approach(source.gain, source.volume, rampStep_);
                gains[i] = source.gain * source.pauseGain;
            }
        }
        for (Voice& voice : source.voices) {
            const AudioClip& clip = *voice.clip;
            // One-shots do not loop even on a looping source. The flag is read again for each
            // block, so clearing it lets the current pass play to its end.
            const bool wrap = voice.own && source.loop;
            // Clip frames per output frame: a 22050 Hz clip at pitch 2 in a 44100 Hz mix steps by
            // 1.
            const double step = static_cast<double>(source.pitch) * clip.sampleRate() / sampleRate_;
            // Moving the origin to the current position keeps the frames already played from being
            // counted again at the new step. A new voice passes here too, as its step is still 0.
            if (step != voice.step) {
                voice.origin = voice.position;
                voice.steps = 0;
                voice.step = step;
            }
            const auto length = static_cast<double>(clip.frames());
            // The position has reached the end: the clip wraps or is over.
            const auto reachedEnd = [&] {
                if (wrap) {
                    // fmod keeps the overshoot, so the loop stays in time: position 100.5 in a
                    // clip of 100 frames goes on at 0.5. It also covers a step longer than the
                    // clip.
                    voice.origin = voice.position = std::fmod(voice.position, length);
                    voice.steps = 0;
                } else {
                    voice.fade = 0.0f;  // the clip has ended by itself
                    voice.stopping = true;
                }
            };
            float* frameOut = RENDER ? out + start * CHANNELS : nullptr;
            if constexpr (RENDER) {
                if (clip.streamed() && !voice.stream) voice.stream = std::make_unique<StreamCursor>(clip);
            }
            for (std::size_t i = 0; i < audible;) {
                // Worked out anew on each pass, because reachedEnd can set stopping in the middle
                // of a block.
                const float fadeTarget = voice.stopping ? 0.0f : 1.0f;
                // While a fade is under way this path also goes frame by frame, so a stopped voice
                // ends on the same frame as in mix().
                if (!RENDER && voice.fade == fadeTarget) {
                    if (voice.stopping) break;  // faded out
                    // Nothing changes but the position: skip to the end of the
                    // block or of the clip, whichever comes first.
                    const std::uint64_t toEnd = framesToEnd(voice.origin, voice.steps, step, length);
                    const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(toEnd, audible - i));
                    voice.steps += run;
                    voice.position = voice.origin + static_cast<double>(voice.steps) * step;
                    i += run;
                    if (voice.position >= length) reachedEnd();
                    continue;
                }
                voice.fade = approach(voice.fade, fadeTarget, rampStep_);
                if (voice.stopping && voice.fade == 0.0f) break;
                if constexpr (RENDER) {
                    float left = 0, right = 0;
                    frameAt(clip, voice.stream.get(), voice.position, wrap, left, right);
                    const float level = gains[i] * voice.fade * voice.scale;
                    frameOut[0] += level * left;
                    frameOut[1] += level * right;
                    frameOut += CHANNELS;
                }
                ++voice.steps;
                voice.position = voice.origin + static_cast<double>(voice.steps) * step;
                ++i;
                if (voice.position >= length) reachedEnd();
            }
        }
        // Fade 0 alone is not enough to drop a voice: one started while the listener is paused has
        // not begun to fade in yet and must wait for the resume.
        std::erase_if(source.voices, [](const Voice& voice) { return voice.stopping && voice.fade == 0.0f; });
        // The pause cannot be lifted during this call, so a held source has nothing to do in the
        // later blocks.
        if (audible < count) break;
    }
}

}  // namespace gr
