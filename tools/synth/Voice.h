#pragma once
// Renders one layer as one note into a buffer.
#include <cstdint>

#include "synth/Dsp.h"
#include "synth/Recipe.h"

namespace gr::synth {

struct NoteParams {
    double start = 0.0;        // seconds into the buffer
    double length = 0.1;       // seconds held before the release
    double frequency = 440.0;  // used when the layer has no frequency of its own
    double transpose = 0.0;    // semitones
    double gain = 1.0;
    double pan = 0.0;  // added to the layer's pan
    std::uint32_t seed = 1;
};

// Adds the note to the buffer, growing it as needed.
void renderLayer(const Layer& layer, const NoteParams& note, Buffer& out);

// Seconds from the note's start until the layer is silent. An envelope that
// decays to nothing ends there even while the note is held.
inline double layerEnd(const Layer& layer, double length) {
    const Envelope& e = layer.envelope;
    const double decayed = e.attack + e.hold + e.decay;
    if (e.sustain == 0.0 && length >= decayed) return decayed;
    return length + e.release;
}

}  // namespace gr::synth
