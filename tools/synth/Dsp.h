#pragma once
// The signal-processing blocks of the synthesiser: an audio buffer, a noise
// generator, band-limited oscillators, biquad filters, echo and reverb.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "synth/Recipe.h"

namespace gr::synth {

// Interleaved float samples at SAMPLE_RATE.
struct Buffer {
    int channels = 1;
    std::vector<float> samples;

    explicit Buffer(int channelCount = 1, std::size_t frameCount = 0)
        : channels(channelCount), samples(frameCount * static_cast<std::size_t>(channelCount), 0.0f) {}
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    void ensureFrames(std::size_t frameCount) {
        if (frames() < frameCount) samples.resize(frameCount * static_cast<std::size_t>(channels), 0.0f);
    }
    float& at(std::size_t frame, int channel) { return samples[frame * static_cast<std::size_t>(channels) + channel]; }
    float at(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + channel];
    }
};

// Small deterministic generator (xorshift32) for noise and phase offsets.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [-1, 1).
    double bipolar() { return next() * (2.0 / 4294967296.0) - 1.0; }
    // Uniform in [0, 1).
    double unit() { return next() * (1.0 / 4294967296.0); }

private:
    std::uint32_t state_;
};

// Mixes several numbers into one seed, so each note gets its own noise.
std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b);
std::uint32_t hashName(const std::string& name);

// One sample of a wave at phase (0..1) advancing by dt per sample; saw and
// square are band-limited with polynomial steps.
double oscillator(Wave wave, double phase, double dt, double duty);

// Second-order filter (the usual cookbook forms), one per channel.
class Biquad {
public:
    void set(FilterType type, double cutoff, double q);
    double process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// Three band-pass resonances that give a buzzing source the colour of a vowel.
class FormantFilter {
public:
    explicit FormantFilter(char vowel, double q);
    double process(double x);

private:
    Biquad bands_[3];
    double gains_[3];
};

// Feedback delay on the buffer in place: dry + mix * echoes.
void applyEcho(Buffer& buffer, const Echo& echo);
// Room reverb on the buffer in place: dry (when keepDry) + mix * reverb.
void applyReverb(Buffer& buffer, const Reverb& reverb, bool keepDry, double mix);

// Seconds after the input stops until the effect has died away.
double echoTail(const Echo& echo);
double reverbTail(const Reverb& reverb);

}  // namespace gr::synth
