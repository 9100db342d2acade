/*
 * Computes the raw material of synthesized sounds: oscillator values from a phase, filter
 * coefficients, echo and reverb, and repeatable seeds. Oscillators and filters work one sample at
 * a time, while the two effects rewrite a whole buffer in place. Each effect call starts with
 * silent delay lines, so a sound has to be passed in one piece. The effects do not lengthen the
 * buffer; the tail functions tell how many seconds of ringing to leave room for.
 */
#include "synth/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace gr::synth {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Smooths a jump from -1 to 1 at the phase wrap over one sample on each side. t is the phase in
// turns and dt its step per sample; the result rises to 1 just before the wrap, starts at -1 just
// after it and is 0 elsewhere. With dt 0.01, t 0.995 gives 0.25 and t 0.005 gives -0.25.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Three resonances of a vowel, in Hz, with their linear gains relative to the first.
struct Vowel {
    char name;
    double freq[3];
    double gain[3];
};
// The first entry also serves for any letter not listed, so the order matters.
constexpr std::array<Vowel, 5> VOWELS = {{
    {'a', {800, 1150, 2900}, {1.0, 0.63, 0.1}},
    {'e', {400, 1600, 2700}, {1.0, 0.3, 0.2}},
    {'i', {350, 1700, 2700}, {1.0, 0.1, 0.15}},
    {'o', {450, 800, 2830}, {1.0, 0.35, 0.1}},
    {'u', {325, 700, 2530}, {1.0, 0.25, 0.05}},
}};

// Comb and all-pass lengths of the classic Schroeder-Moorer room at 44.1 kHz.
constexpr std::array<int, 8> COMB_LENGTHS = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> ALLPASS_LENGTHS = {556, 441, 341, 225};
// Samples added to every delay line of the second channel, so that the two sides ring differently
// though both get the same input.
constexpr int STEREO_SPREAD = 23;

// Size 0 gives 0.7 and size 1 gives 0.97. The result must stay below 1, or the combs would never
// die away and reverbTail would have no finite length to compute.
double roomFeedback(const Reverb& reverb) { return 0.7 + 0.27 * reverb.size; }

}  // namespace

// a fills the upper half and b the lower, so swapping them gives another seed. The steps after
// that are the SplitMix64 mixer, which spreads a change in one input bit over the whole result.
std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b) {
    std::uint64_t z = (static_cast<std::uint64_t>(a) << 32) ^ b;
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// 32-bit FNV-1a. Unlike std::hash it gives the same value on every platform; reading the bytes as
// unsigned matters for that, since plain char may be negative above 127.
std::uint32_t hashName(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

// phase runs from 0 to 1 and dt is its step per sample; duty matters only to the square. Saw and
// square jump, which would alias, so their edges are corrected with polyBlep; sine and triangle
// have no jump.
double oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(TWO_PI * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Saw:
            // The saw falls at the wrap, so the correction is subtracted: at phase 0 it gives -1 +
            // 1 = 0, the middle of the jump.
            return 2.0 * phase - 1.0 - polyBlep(phase, dt);
        case Wave::Square: {
            double value = phase < duty ? 1.0 : -1.0;
            value += polyBlep(phase, dt);
            // Moves the falling edge to phase 0, where polyBlep expects it: with duty 0.25, phase
            // 0.25 becomes 1.0 and then 0. This edge falls, so its correction is subtracted where
            // the rising one was added.
            double shifted = phase + 1.0 - duty;
            shifted -= std::floor(shifted);
            value -= polyBlep(shifted, dt);
            // Keep the average at zero whatever the duty.
            return value - (2.0 * duty - 1.0);
        }
        // Noise does not follow from a phase, so it yields silence here.
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// Writes only the coefficients, using the well-known audio EQ cookbook formulas. q must be above
// 0, as it divides.
void Biquad::set(FilterType type, double cutoff, double q) {
    // Keeps w strictly between 0 and pi. At either end sin(w) is 0, which makes alpha 0 and leaves
    // the filter without damping.
    cutoff = std::clamp(cutoff, 10.0, 0.45 * SAMPLE_RATE);
    const double w = TWO_PI * cutoff / SAMPLE_RATE;
    const double cosW = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    double b0 = 1, b1 = 0, b2 = 0;
    switch (type) {
        case FilterType::Lowpass:
            b0 = (1 - cosW) / 2;
            b1 = 1 - cosW;
            b2 = b0;
            break;
        case FilterType::Highpass:
            b0 = (1 + cosW) / 2;
            b1 = -(1 + cosW);
            b2 = b0;
            break;
        case FilterType::Bandpass:  // 0 dB at the centre
        case FilterType::Formant:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        case FilterType::Notch:
            b0 = 1;
            b1 = -2 * cosW;
            b2 = 1;
            break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosW / a0;
    a2_ = (1 - alpha) / a0;
}

FormantFilter::FormantFilter(char vowel, double q) {
    const Vowel* found = &VOWELS[0];
    for (const Vowel& v : VOWELS) {
        if (v.name == vowel) found = &v;
    }
    // The q of a formant filter sharpens the default resonances (q 0.707 -> about 10).
    const double sharpness = std::max(2.0, q * 14.0);
    for (int i = 0; i < 3; ++i) {
        bands_[i].set(FilterType::Bandpass, found->freq[i], sharpness);
        gains_[i] = found->gain[i];
    }
}

// The bands run side by side on the same input; in series, each would remove what the others let
// through.
double FormantFilter::process(double x) {
    double y = 0;
    for (int i = 0; i < 3; ++i) y += gains_[i] * bands_[i].process(x);
    return y * 2.0;
}

// Each line is a ring of `delay` samples whose cursor slot holds what was written one delay ago.
// With a delay of 4 samples, mix and feedback 0.5 and no damping, a pulse of 1 adds 0.5 at frame 4
// and 0.25 at frame 8.
void applyEcho(Buffer& buffer, const Echo& echo) {
    const auto delay = static_cast<std::size_t>(std::max(1.0, std::round(echo.delay * SAMPLE_RATE)));
    const int channels = buffer.channels;
    std::vector<std::vector<double>> lines(channels, std::vector<double>(delay, 0.0));
    std::vector<double> damped(channels, 0.0);
    std::vector<double> delayed(channels, 0.0);
    std::size_t cursor = 0;
    for (std::size_t frame = 0; frame < buffer.frames(); ++frame) {
        // All lines are read before any is written: when echoes cross, the second channel needs
        // the first one's old sample, which the loop below has already replaced.
        for (int c = 0; c < channels; ++c) delayed[c] = lines[c][cursor];
        double mono = 0;
        for (int c = 0; c < channels; ++c) mono += buffer.at(frame, c);
        mono /= channels;
        for (int c = 0; c < channels; ++c) {
            // Ping-pong: the input enters on the left and each echo crosses to the other side.
            const bool crossing = echo.pingPong && channels == 2;
            const int source = crossing ? 1 - c : c;
            // A one-pole lowpass inside the loop, so each repeat is duller than the last; damp 0
            // leaves them unchanged.
            damped[c] = delayed[source] * (1.0 - echo.damp) + damped[c] * echo.damp;
            const double input = crossing ? (c == 0 ? mono : 0.0) : buffer.at(frame, c);
            lines[c][cursor] = input + echo.feedback * damped[c];
        }
        for (int c = 0; c < channels; ++c) buffer.at(frame, c) += static_cast<float>(echo.mix * delayed[c]);
        cursor = (cursor + 1) % delay;
    }
}

// Eight parallel combs build the ringing and four all-passes in series thicken it. Without keepDry
// the wet sound replaces the input.
void applyReverb(Buffer& buffer, const Reverb& reverb, bool keepDry, double mix) {
    struct Channel {
        std::vector<std::vector<double>> combs, allpasses;
        std::vector<std::size_t> combCursor, allpassCursor;
        std::vector<double> combStore;
    };
    const int channels = buffer.channels;
    std::vector<Channel> rooms(channels);
    for (int c = 0; c < channels; ++c) {
        const int spread = c * STEREO_SPREAD;
        for (int length : COMB_LENGTHS) rooms[c].combs.emplace_back(length + spread, 0.0);
        for (int length : ALLPASS_LENGTHS) rooms[c].allpasses.emplace_back(length + spread, 0.0);
        rooms[c].combCursor.assign(COMB_LENGTHS.size(), 0);
        rooms[c].allpassCursor.assign(ALLPASS_LENGTHS.size(), 0);
        rooms[c].combStore.assign(COMB_LENGTHS.size(), 0.0);
    }
    const double feedback = roomFeedback(reverb);
    const double damp = reverb.damp * 0.4;
    constexpr double INPUT_GAIN = 0.015;
    constexpr double WET_GAIN = 3.0;
    for (std::size_t frame = 0; frame < buffer.frames(); ++frame) {
        double input = 0;
        for (int c = 0; c < channels; ++c) input += buffer.at(frame, c);
        // Makes a mono buffer drive the room as hard as a stereo one with the same signal on both
        // sides: x times 2, or x + x times 1.
        input *= INPUT_GAIN * (2.0 / channels);
        for (int c = 0; c < channels; ++c) {
            Channel& room = rooms[c];
            double out = 0;
            for (std::size_t i = 0; i < room.combs.size(); ++i) {
                auto& line = room.combs[i];
                auto& cursor = room.combCursor[i];
                const double y = line[cursor];
                room.combStore[i] = y * (1 - damp) + room.combStore[i] * damp;
                line[cursor] = input + room.combStore[i] * feedback;
                cursor = (cursor + 1) % line.size();
                out += y;
            }
            for (std::size_t i = 0; i < room.allpasses.size(); ++i) {
                auto& line = room.allpasses[i];
                auto& cursor = room.allpassCursor[i];
                const double stored = line[cursor];
                const double y = stored - out;
                line[cursor] = out + stored * 0.5;
                cursor = (cursor + 1) % line.size();
                out = y;
            }
            const float dry = keepDry ? buffer.at(frame, c) : 0.0f;
            buffer.at(frame, c) = dry + static_cast<float>(mix * WET_GAIN * out);
        }
    }
}

// For feedback 0.5 it takes about 10 repeats to fall to a thousandth, so a delay of 0.3 s gives
// about 3.3 s.
double echoTail(const Echo& echo) {
    if (echo.feedback <= 0.001) return echo.delay;
    // Repeats until the echo is 60 dB down.
    const double repeats = std::log(1e-3) / std::log(echo.feedback);
    return std::min(20.0, echo.delay * (1.0 + repeats));
}

// Three decades are 60 dB, so 3 / -log10(feedback) counts the passes through the longest comb. At
// 44.1 kHz that comb lasts 1640 samples, about 0.037 s; size 1 then gives about 8.5 s, size 0
// about 0.8 s.
double reverbTail(const Reverb& reverb) {
    const double longest = (COMB_LENGTHS.back() + STEREO_SPREAD) / static_cast<double>(SAMPLE_RATE);
    return std::min(20.0, longest * 3.0 / -std::log10(roomFeedback(reverb)) + 0.1);
}

}  // namespace gr::synth
