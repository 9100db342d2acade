/*
 * Renders a Recipe to a finished Buffer, with separate paths for effects and music. An effect
 * writes every repeat of its layers into one buffer and applies echo and reverb there. Music gives
 * each instrument that has notes its own bus, treats it, and mixes it into a master and a shared
 * reverb send. Buffers are lengthened before an effect is applied so that its tail has room.
 * Looping sounds then have that tail folded onto their start, while others are cut and faded, and
 * normalising comes last because these steps change the peak.
 */
#include "synth/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/Music.h"
#include "synth/Voice.h"

namespace gr::synth {

namespace {

constexpr double END_FADE_SECONDS = 0.02;
constexpr double SILENCE = 3e-4;  // -70 dB below the peak: the end of a tail

// Rounds to the nearest frame: 0.02 s is 882 frames at 44100 Hz.
std::size_t toFrames(double seconds) { return static_cast<std::size_t>(std::llround(seconds * SAMPLE_RATE)); }

// A looping sound is heard again right after its end, so whatever still rings
// past the loop point (releases, echoes, reverb) belongs at the start.
void wrapTail(Buffer& buffer, std::size_t loopFrames) {
    // A sound shorter than the loop is lengthened first, so the result has exactly loopFrames
    // frames either way. The modulo lets a tail run over several rounds: with a loop of 100
    // frames, frame 250 is added to frame 50.
    buffer.ensureFrames(loopFrames);
    for (std::size_t frame = loopFrames; frame < buffer.frames(); ++frame) {
        for (int c = 0; c < buffer.channels; ++c) buffer.at(frame % loopFrames, c) += buffer.at(frame, c);
    }
    buffer.samples.resize(loopFrames * static_cast<std::size_t>(buffer.channels));
}

float peakOf(const Buffer& buffer) {
    float peak = 0;
    for (float x : buffer.samples) peak = std::max(peak, std::abs(x));
    return peak;
}

// The threshold follows the sound's own peak, since normalising happens later. A frame goes only
// if all its channels are below it. At least one frame of a non-empty buffer stays, even when
// everything is silent.
void trimSilence(Buffer& buffer) {
    const float threshold = static_cast<float>(peakOf(buffer) * SILENCE);
    std::size_t end = buffer.frames();
    while (end > 1) {
        bool silent = true;
        for (int c = 0; c < buffer.channels; ++c) silent = silent && std::abs(buffer.at(end - 1, c)) <= threshold;
        if (!silent) break;
        --end;
    }
    buffer.samples.resize(end * static_cast<std::size_t>(buffer.channels));
}

void fadeEnd(Buffer& buffer) {
    const std::size_t frames = buffer.frames();
    // Limited to a quarter of the sound so that a very short one is not mostly fade: 1000 frames
    // give 250 instead of 882. Below 4 frames the fade is 0 and the loop, with its division, does
    // not run.
    const std::size_t fade = std::min(toFrames(END_FADE_SECONDS), frames / 4);
    // Counts backwards from the last frame, which gets gain 0.
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        for (int c = 0; c < buffer.channels; ++c) buffer.at(frames - 1 - i, c) *= gain;
    }
}

void normalise(Buffer& buffer, const Recipe& recipe) {
    float peak = peakOf(buffer);
    // A silent buffer has nothing to scale, and the divisions by peak below would fail.
    if (peak <= 0) return;
    if (recipe.limit > 0) {
        // Push into a soft limiter for a denser, louder sound, then normalise.
        const double push = std::pow(10.0, recipe.limit / 20.0) / peak;
        // With limit 6 the loudest sample is driven to about 2.0 and tanh brings it to about
        // 0.964, while quiet samples are raised almost in full. The peak must be measured again
        // before the final gain.
        for (float& x : buffer.samples) x = static_cast<float>(std::tanh(x * push));
        peak = peakOf(buffer);
    }
    const auto gain = static_cast<float>(recipe.peak / peak);
    for (float& x : buffer.samples) x *= gain;
}

// The tails add up because the reverb follows the echo and still rings after its last repeat.
double effectsTail(const Recipe& recipe) {
    double tail = 0;
    if (recipe.echo) tail += echoTail(*recipe.echo);
    if (recipe.reverb) tail += reverbTail(*recipe.reverb);
    return tail;
}

Buffer renderEffect(const Recipe& recipe) {
    Buffer buffer(recipe.channels);
    double end = 0;
    for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
        const Layer& layer = recipe.layers[i];
        for (int k = 0; k < layer.repeat.count; ++k) {
            // With interval 0.1, transpose 2 and gain 0.5, repeat k = 3 starts 0.3 s later, 6
            // semitones up, at 0.125 of the level. For k = 0 nothing changes. The seed depends on
            // the recipe's seed, the layer and the repeat.
            NoteParams note;
            note.start = layer.start + k * layer.repeat.interval;
            note.length = *layer.duration;
            note.transpose = k * layer.repeat.transpose;
            note.gain = std::pow(layer.repeat.gain, k);
            note.seed = mixSeed(mixSeed(recipe.seed, static_cast<std::uint32_t>(i)), static_cast<std::uint32_t>(k));
            renderLayer(layer, note, buffer);
            end = std::max(end, note.start + layerEnd(layer, note.length));
        }
    }
    buffer.ensureFrames(toFrames(end + effectsTail(recipe)) + 1);
    if (recipe.echo) applyEcho(buffer, *recipe.echo);
    if (recipe.reverb) applyReverb(buffer, *recipe.reverb, true, recipe.reverb->mix);
    // No fade on a loop: it would be heard as a dip at every pass. A set length on other sounds
    // cuts or pads with silence; only without one is the end searched for.
    if (recipe.loop) {
        wrapTail(buffer, toFrames(*recipe.length));
    } else {
        if (recipe.length) {
            buffer.samples.resize(toFrames(*recipe.length) * static_cast<std::size_t>(buffer.channels), 0.0f);
        } else {
            trimSilence(buffer);
        }
        fadeEnd(buffer);
    }
    normalise(buffer, recipe);
    return buffer;
}

// How far the ducking instrument pushes the others down at each frame: a dip
// after every one of its notes that recovers over most of a beat. The notes of
// the next time round the loop count too, so the wrapped tail dips like the start.
std::vector<float> duckCurve(const std::vector<NoteEvent>& notes, double beatSeconds, std::size_t frames,
                             double loopSeconds) {
    std::vector<float> curve(frames, 0.0f);
    const double attack = 0.005, recover = 0.7 * beatSeconds;
    for (int lap = 0; lap < 2; ++lap) {
        for (const NoteEvent& note : notes) {
            const double start = note.time + lap * loopSeconds;
            const std::size_t first = toFrames(start);
            // At tempo 120 a dip lasts 0.005 + 0.35 s. It rises linearly to 1, then falls as a
            // square, so halfway through the recovery 0.25 is left.
            for (std::size_t f = first; f < frames && f < first + toFrames(attack + recover); ++f) {
                const double t = static_cast<double>(f - first) / SAMPLE_RATE;
                const double depth = t < attack ? t / attack : std::pow(1.0 - (t - attack) / recover, 2.0);
                // Overlapping dips take the larger value instead of adding up, so the depth never
                // exceeds the loudest velocity.
                curve[f] = std::max(curve[f], static_cast<float>(depth * note.velocity));
            }
        }
    }
    return curve;
}

Buffer renderMusic(const Recipe& recipe) {
    const Music& music = recipe.music;
    const double loopSeconds = music.totalBars() * music.barSeconds();
    const std::size_t loopFrames = toFrames(loopSeconds);
    const auto notes = sequence(music);
    const double beatSeconds = 60.0 / music.tempo;

    Buffer master(recipe.channels, loopFrames);
    Buffer reverbSend(recipe.channels, loopFrames);
    std::vector<float> duck;
    // Built before the mixing loop, since instruments are visited in name order and one may come
    // before its ducker. The extra beat covers tails that are folded back later.
    for (const auto& [name, instrument] : music.instruments) {
        if (instrument.ducker && notes.count(name)) {
            duck = duckCurve(notes.at(name), beatSeconds, loopFrames + toFrames(beatSeconds), loopSeconds);
        }
    }
    for (const auto& [name, instrument] : music.instruments) {
        if (!notes.count(name)) continue;
        Buffer bus(recipe.channels, loopFrames);
        const auto& list = notes.at(name);
        for (std::size_t n = 0; n < list.size(); ++n) {
            const NoteEvent& event = list[n];
            for (std::size_t j = 0; j < instrument.layers.size(); ++j) {
                const Layer& layer = instrument.layers[j];
                NoteParams note;
                note.start = event.time + layer.start;
                note.length = layer.duration ? *layer.duration : event.length;
                note.frequency = event.frequency;
                note.gain = event.velocity;
                // Uses the instrument's name, not its position, so adding another instrument
                // leaves these seeds alone.
                note.seed = mixSeed(mixSeed(recipe.seed ^ hashName(name), static_cast<std::uint32_t>(j)),
                                    static_cast<std::uint32_t>(n));
                renderLayer(layer, note, bus);
            }
        }
        if (instrument.echo) {
            bus.ensureFrames(bus.frames() + toFrames(echoTail(*instrument.echo)));
            applyEcho(bus, *instrument.echo);
        }
        // Applied after the instrument's echo, so its repeats dip too. Frames beyond the curve
        // keep their level.
        if (instrument.duck > 0 && !duck.empty()) {
            for (std::size_t f = 0; f < bus.frames() && f < duck.size(); ++f) {
                const auto gain = static_cast<float>(1.0 - instrument.duck * duck[f]);
                for (int c = 0; c < bus.channels; ++c) bus.at(f, c) *= gain;
            }
        }
        // Equal-power panning scaled so the centre is neutral: pan 0 gives 1 on both sides, pan 1
        // gives 0 left and about 1.414 right. Mono ignores pan.
        const double panAngle = (instrument.pan + 1.0) * std::numbers::pi / 4.0;
        const double gains[2] = {recipe.channels == 2 ? std::cos(panAngle) * std::numbers::sqrt2 : 1.0,
                                 std::sin(panAngle) * std::numbers::sqrt2};
        master.ensureFrames(bus.frames());
        if (instrument.reverb > 0) reverbSend.ensureFrames(bus.frames());
        for (std::size_t f = 0; f < bus.frames(); ++f) {
            for (int c = 0; c < bus.channels; ++c) {
                const float x = bus.at(f, c) * static_cast<float>(instrument.gain * gains[c]);
                master.at(f, c) += x;
                // The send is taken after ducking, gain and pan, so the reverb follows the mix.
                if (instrument.reverb > 0) reverbSend.at(f, c) += x * static_cast<float>(instrument.reverb);
            }
        }
    }
    const bool anySend = std::any_of(music.instruments.begin(), music.instruments.end(),
                                     [](const auto& entry) { return entry.second.reverb > 0; });
    if (anySend) {
        // An instrument may send to the reverb even if the recipe sets none; the defaults then
        // apply.
        const Reverb reverb = recipe.reverb.value_or(Reverb{});
        reverbSend.ensureFrames(reverbSend.frames() + toFrames(reverbTail(reverb)));
        applyReverb(reverbSend, reverb, false, reverb.mix);
        // The master must be at least as long as the send before the sample-by-sample sum. Both
        // have the same channel count, so equal indices mean the same frame and channel.
        master.ensureFrames(reverbSend.frames());
        for (std::size_t i = 0; i < reverbSend.samples.size(); ++i) master.samples[i] += reverbSend.samples[i];
    }
    if (recipe.echo) {
        master.ensureFrames(master.frames() + toFrames(echoTail(*recipe.echo)));
        applyEcho(master, *recipe.echo);
    }
    // Comes after the last effect, so that all tails, including the master echo, reach the start
    // of the loop.
    wrapTail(master, loopFrames);
    normalise(master, recipe);
    return master;
}

}  // namespace

// Expects what the reader guarantees: a duration on every effect layer and a length on a looping
// effect, as both are used unchecked.
Buffer render(const Recipe& recipe) {
    return recipe.kind == Recipe::Kind::Music ? renderMusic(recipe) : renderEffect(recipe);
}

}  // namespace gr::synth
