#pragma once
// Writes a buffer as a 16-bit PCM WAV file.
#include <filesystem>
#include <string>
#include <vector>

#include "synth/Dsp.h"

namespace gr::synth {

// The bytes of a WAV file holding the buffer (44.1 kHz, 16-bit PCM).
std::vector<unsigned char> encodeWav(const Buffer& buffer);
// Writes the file through a temporary name, so a failed write never leaves a half file.
void writeWav(const Buffer& buffer, const std::filesystem::path& path);
// Writes the bytes of a sound file the same way.
void writeSoundFile(const std::vector<unsigned char>& bytes, const std::filesystem::path& path);

}  // namespace gr::synth
