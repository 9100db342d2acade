#pragma once
// Draws a sound as an SVG picture, so it can be checked by eye without
// listening: the waveform, the join of its end onto its start (where a loop
// would click) and a spectrogram.
#include <filesystem>
#include <string>

#include "synth/Dsp.h"

namespace gr::synth {

std::string plotSvg(const Buffer& buffer, const std::string& title);
void writePlot(const Buffer& buffer, const std::string& title, const std::filesystem::path& path);

}  // namespace gr::synth
