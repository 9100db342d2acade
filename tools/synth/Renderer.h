#pragma once
// Turns a recipe into samples: renders every layer or note, applies the
// effects, wraps a looping sound's tail onto its start and normalises.
#include "synth/Dsp.h"
#include "synth/Recipe.h"

namespace gr::synth {

Buffer render(const Recipe& recipe);

}  // namespace gr::synth
