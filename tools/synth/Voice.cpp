/*
 * Renders a single layer as one note and mixes it into a buffer that may already hold other notes.
 * The work splits into two rates: pitch, gain, FM index and filter cutoffs are refreshed once per
 * control block, while oscillators, envelope and filters run for each sample. The signal passes
 * from the unison copies or the noise source through the filters in order, then the drive, and
 * last the envelope, gain, tremolo and pan.
 */
#include "synth/Voice.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <variant>

namespace gr::synth {

namespace {

// At 44.1 kHz, 16 samples last about 0.36 ms. A larger block costs less but makes glides move in
// coarser steps.
constexpr int CONTROL_BLOCK = 16;  // samples between updates of glides and filters

// Level while the note is held. Each stage subtracts its own duration from t, so the next one
// starts again at zero, and a stage of zero length is skipped before its division. The decay is
// cubic: with sustain 0.2, halfway through gives 0.2 + 0.8 * 0.125 = 0.3.
double envelopeLevel(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.hold) return 1.0;
    t -= e.hold;
    if (t < e.decay) {
        const double u = 1.0 - t / e.decay;
        return e.sustain + (1.0 - e.sustain) * u * u * u;
    }
    return e.sustain;
}

// The release fades from the level reached at `length`, not from the sustain level, so a note let
// go during its attack does not jump. The fade is squared: halfway through the release a quarter
// of that level is left. A release of zero returns early, before the division.
double envelopeAt(const Envelope& e, double t, double length) {
    if (t < length) return envelopeLevel(e, t);
    if (e.release <= 0) return 0.0;
    const double u = 1.0 - (t - length) / e.release;
    if (u <= 0) return 0.0;
    return envelopeLevel(e, length) * u * u;
}

// One filter stage per channel: either a biquad or a formant bank.
struct FilterStage {
    const Filter* filter;
    std::vector<Biquad> biquads;
    std::vector<FormantFilter> formants;
};

}  // namespace

void renderLayer(const Layer& layer, const NoteParams& note, Buffer& out) {
    const double length = note.length;
    const double total = layerEnd(layer, length);
    const auto firstFrame = static_cast<std::size_t>(std::llround(note.start * SAMPLE_RATE));
    const auto frameCount = static_cast<std::size_t>(std::ceil(total * SAMPLE_RATE)) + 1;
    // Has to come before the loop, which writes up to frame firstFrame + frameCount - 1.
    out.ensureFrames(firstFrame + frameCount);
    const int channels = out.channels;

    Noise noise(note.seed);
    const bool isNoise = layer.wave == Wave::Noise;
    const int voices = isNoise ? 1 : layer.unison.voices;
    std::vector<double> phases(voices), steps(voices, 0.0), modPhases(voices, 0.0), detune(voices, 1.0),
        panL(voices, 1.0), panR(voices, 1.0);
    for (int v = 0; v < voices; ++v) {
        // Copies start at scattered phases so their sum does not begin with a spike.
        phases[v] = voices > 1 ? noise.unit() : 0.0;
        // Three copies sit at -1, 0 and 1. A single copy stays in the middle, which also avoids
        // dividing by zero.
        const double position = voices > 1 ? 2.0 * v / (voices - 1) - 1.0 : 0.0;  // -1..1
        // The detune is in cents, 1200 to the octave, and is reached in full only by the outermost
        // copies.
        detune[v] = std::pow(2.0, position * layer.unison.detune / 1200.0);
        // Equal-power panning: the middle position gives pi/4, where cosine and sine times sqrt2
        // are both 1. A spread of 1 puts the outer copies fully left and right.
        const double angle = (position * layer.unison.spread + 1.0) * std::numbers::pi / 4.0;
        panL[v] = std::cos(angle) * std::numbers::sqrt2 / voices;
        panR[v] = std::sin(angle) * std::numbers::sqrt2 / voices;
    }
    // Unison copies lose level as they multiply; keep the sum near one copy's loudness.
    const double unisonGain = std::sqrt(static_cast<double>(voices));

    std::vector<FilterStage> stages;
    for (const Filter& filter : layer.filters) {
        // The stage points into layer.filters, so the layer must outlive this call. Each channel
        // gets its own filter object, because filters carry state from sample to sample.
        FilterStage stage{&filter, {}, {}};
        if (filter.type == FilterType::Formant) {
            stage.formants.assign(channels, FormantFilter(filter.vowel, filter.q));
        } else {
            stage.biquads.assign(channels, Biquad());
        }
        stages.push_back(std::move(stage));
    }

    const double pan = std::clamp(layer.pan + note.pan, -1.0, 1.0);
    const double panAngle = (pan + 1.0) * std::numbers::pi / 4.0;
    // A mono buffer ignores the pan and keeps the layer at full level.
    const double outL = channels == 2 ? std::cos(panAngle) * std::numbers::sqrt2 : 1.0;
    const double outR = std::sin(panAngle) * std::numbers::sqrt2;
    const double driveGain = 1.0 + layer.drive;
    // Scales the tanh curve so that an input of 1 still comes out as 1. A drive of 1 gives tanh(2)
    // = 0.964, hence a factor of about 1.037.
    const double driveNorm = layer.drive > 0 ? 1.0 / std::tanh(driveGain) : 1.0;

    double fmIndex = 0, gain = 0, tremolo = 1;
    double tremoloCos = 1, tremoloSin = 0;
    const double tremoloStepCos = std::cos(2.0 * std::numbers::pi * layer.tremolo.rate / SAMPLE_RATE);
    const double tremoloStepSin = std::sin(2.0 * std::numbers::pi * layer.tremolo.rate / SAMPLE_RATE);
    for (std::size_t i = 0; i < frameCount; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // Frame 0 always enters here, so steps, gain and filter coefficients are set before the
        // first sample needs them.
        if (i % CONTROL_BLOCK == 0) {
            double semitones = note.transpose + layer.pitch.at(t, length);
            if (layer.vibrato.depth > 0 && t >= layer.vibrato.delay) {
                semitones += layer.vibrato.depth *
                             std::sin(2.0 * std::numbers::pi * layer.vibrato.rate * (t - layer.vibrato.delay));
            }
            const double base = layer.freq ? layer.freq->at(t, length) : note.frequency;
            const double frequency = base * std::pow(2.0, semitones / 12.0);
            // Steps are in cycles per sample: 440 Hz is about 0.00998. The cap keeps the pitch
            // below half the sample rate, and lets a single subtraction wrap the phase further
            // down.
            for (int v = 0; v < voices; ++v) steps[v] = std::min(0.49, frequency * detune[v] / SAMPLE_RATE);
            fmIndex = layer.fm ? layer.fm->index.at(t, length) : 0.0;
            gain = layer.gain.at(t, length) * note.gain;
            for (FilterStage& stage : stages) {
                // A constant cutoff is set once, on the first frame. Formant stages have no
                // biquads, so the loop below does nothing for them.
                if (i > 0 && stage.filter->cutoff.isConstant()) continue;
                for (Biquad& biquad : stage.biquads)
                    biquad.set(stage.filter->type, stage.filter->cutoff.at(t, length), stage.filter->q);
            }
        }
        if (layer.tremolo.depth > 0) {
            // A rotating phasor instead of a cosine per sample; re-aimed every control block.
            if (i % CONTROL_BLOCK == 0) {
                tremoloCos = std::cos(2.0 * std::numbers::pi * layer.tremolo.rate * t);
                tremoloSin = std::sin(2.0 * std::numbers::pi * layer.tremolo.rate * t);
            } else {
                // Angle addition turns the phasor by one sample. The new cosine waits in `c`
                // because the sine still needs the old one.
                const double c = tremoloCos * tremoloStepCos - tremoloSin * tremoloStepSin;
                tremoloSin = tremoloSin * tremoloStepCos + tremoloCos * tremoloStepSin;
                tremoloCos = c;
            }
            // Swings between 1 and 1 - depth, starting at 1.
            tremolo = 1.0 - layer.tremolo.depth * 0.5 * (1.0 - tremoloCos);
        }
        double left = 0, right = 0;
        if (isNoise) {
            left = right = noise.bipolar();
        } else {
            for (int v = 0; v < voices; ++v) {
                const double dt = steps[v];
                double phase = phases[v];
                if (layer.fm) {
                    // The modulator shifts only this local phase, so phases[v] keeps its own
                    // pitch. The index is in radians and is divided by 2 pi to get cycles; floor
                    // also wraps a negative result.
                    phase += fmIndex * std::sin(2.0 * std::numbers::pi * modPhases[v]) / (2.0 * std::numbers::pi);
                    phase -= std::floor(phase);
                    modPhases[v] += dt * layer.fm->ratio;
                    // A high ratio can move the modulator more than one cycle per sample, so floor
                    // is used instead of subtracting 1.
                    if (modPhases[v] >= 1.0) modPhases[v] -= std::floor(modPhases[v]);
                }
                const double sample = oscillator(layer.wave, phase, dt, layer.duty);
                left += sample * panL[v];
                right += sample * panR[v];
                phases[v] += dt;
                if (phases[v] >= 1.0) phases[v] -= 1.0;
            }
            left *= unisonGain;
            right *= unisonGain;
        }
        const double level = envelopeAt(layer.envelope, t, length) * gain * tremolo;
        // Mono takes the average of both sides, so copies panned apart are all still heard.
        double signal[2] = {channels == 2 ? left : 0.5 * (left + right), right};
        for (int c = 0; c < channels; ++c) {
            double x = signal[c];
            for (FilterStage& stage : stages)
                x = stage.biquads.empty() ? stage.formants[c].process(x) : stage.biquads[c].process(x);
            // Drive comes before the level, so the amount of distortion does not change as the
            // note fades.
            if (layer.drive > 0) x = std::tanh(driveGain * x) * driveNorm;
            out.at(firstFrame + i, c) += static_cast<float>(x * level * (c == 0 ? outL : outR));
        }
    }
}

}  // namespace gr::synth
