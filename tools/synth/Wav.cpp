/*
 * Encodes a buffer as a 16-bit PCM WAV image in memory, then puts the finished bytes on disk.
 * Encoding and saving are separate steps, so the saving half works for bytes of any sound format.
 */
#include "synth/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace gr::synth {

namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
void put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
// The tag must have at least four characters; the terminating zero is not written.
void putTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

std::vector<unsigned char> encodeWav(const Buffer& buffer) {
    const auto channels = static_cast<std::uint32_t>(buffer.channels);
    const auto dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, SAMPLE_RATE);
    // Bytes per second, 176400 for stereo at 44.1 kHz. The next field is the bytes per frame.
    put32(out, SAMPLE_RATE * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float x : buffer.samples) {
        // Clamping first keeps loud samples from wrapping round to the opposite sign. Both ends
        // are symmetric, 32767 and -32767.
        const long value = std::lround(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0);
        put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
    }
    return out;
}

void writeWav(const Buffer& buffer, const std::filesystem::path& path) { writeSoundFile(encodeWav(buffer), path); }

void writeSoundFile(const std::vector<unsigned char>& bytes, const std::filesystem::path& path) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The temporary file sits beside the target, so the rename stays within one folder.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(path.string() + ": cannot write the sound file");
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace gr::synth
