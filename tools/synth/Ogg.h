#pragma once
// Writes a buffer as an Ogg Vorbis file (the music: a tenth of the size of
// its WAV). The same buffer always gives the same bytes.
#include <filesystem>
#include <vector>

#include "synth/Dsp.h"

namespace gr::synth {

// Vorbis' variable-bit-rate quality, -0.1 (smallest) to 1 (best). 0.2 keeps
// the synthesised music clean at about 90 kbit/s for stereo.
constexpr float DEFAULT_OGG_QUALITY = 0.2f;

// The bytes of an Ogg Vorbis file holding the buffer (44.1 kHz).
std::vector<unsigned char> encodeOgg(const Buffer& buffer, float quality = DEFAULT_OGG_QUALITY);
// Writes the file through a temporary name, so a failed write never leaves a half file.
void writeOgg(const Buffer& buffer, const std::filesystem::path& path, float quality = DEFAULT_OGG_QUALITY);

}  // namespace gr::synth
