#pragma once
// Decodes an Ogg Vorbis stream held in memory, a few frames at a time, into
// float samples (interleaved, -1..1). One decoder per playing voice of a
// streamed clip; the compressed bytes are shared between them.
//
// Opening reads the stream's headers and its length and throws a GameError
// naming the source when the bytes are not a mono or stereo Ogg Vorbis
// stream. Decoding never throws: a damaged stretch in the middle is skipped,
// and a stream that cannot be decoded further simply ends early.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gr {

class VorbisDecoder {
public:
    VorbisDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& sourceName);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    int sampleRate() const;
    int channels() const;
    // Frames in the whole stream.
    std::size_t frames() const;

    // Decodes up to maxFrames frames into out (channels() floats a frame);
    // returns how many it wrote, 0 at the end of the stream.
    std::size_t read(float* out, std::size_t maxFrames);
    // Moves to a frame (0 to frames()); false when the stream cannot seek there.
    bool seek(std::size_t frame);
    // The next frame read() gives.
    std::size_t position() const;

    // Whether the bytes end with the stream's last page, whole: a file cut
    // short still decodes, but as a shorter sound.
    static bool endsWhole(const std::vector<std::uint8_t>& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gr
