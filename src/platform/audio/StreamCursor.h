#pragma once
// One playing voice's window onto a streamed clip: the frames around the
// voice's read position, decoded a chunk ahead and forgotten once played.
//
// The window holds the clip as a looping voice hears it, lap after lap:
// when decoding reaches the clip's end it goes on from the start, so the
// frames on both sides of the loop join sit next to each other and the
// resampler reads across the join exactly as it does in a clip held in
// memory. A voice that does not loop reads silence past the end, as there.
//
// Reads must move forward (or wrap to the start of the next lap); a jump
// anywhere else, such as after the headless device advanced the voice
// without reading, makes the decoder seek. Runs on the mixing thread: it
// never throws, and a clip whose decoder cannot open reads as silence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gr {

class AudioClip;
class VorbisDecoder;

class StreamCursor {
public:
    // Frames decoded at a time.
    static constexpr std::size_t CHUNK = 2048;
    // Frames the window can hold (two chunks ahead of the oldest frame still read).
    static constexpr std::size_t CAPACITY = 4 * CHUNK;

    explicit StreamCursor(const AudioClip& clip);
    ~StreamCursor();
    StreamCursor(const StreamCursor&) = delete;
    StreamCursor& operator=(const StreamCursor&) = delete;

    // Left and right at `t` (0 to 1) past frame `whole` (0 to frames - 1) of
    // the clip, by the mixer's cubic interpolation; `wrap` says whether the
    // voice loops (then the frames around the join are the clip's own).
    void frameAt(std::size_t whole, float t, bool wrap, float& left, float& right);

    // Whether the decoder opened.
    bool ok() const { return decoder_ != nullptr; }

private:
    // Makes the window hold the frames first..last of the endless looped clip.
    void ensure(std::int64_t first, std::int64_t last);
    void decodeChunk();
    void restartAt(std::int64_t frame);
    const float* frame(std::int64_t index) const {
        return buffer_.data() + static_cast<std::size_t>(index - start_) * 2;
    }

    std::unique_ptr<VorbisDecoder> decoder_;
    std::int64_t length_ = 0;
    bool mono_ = false;
    // What a loop reads just before the clip's first frame, on its first lap.
    std::array<float, 2> lastFrame_{};
    // Which lap of the loop the voice is in, told by reads that wrap back.
    std::int64_t lap_ = 0;
    std::size_t lastWhole_ = 0;
    // The window: frames start_ .. start_ + count_ - 1 of the looped clip, stereo.
    std::int64_t start_ = 0;
    std::int64_t count_ = 0;
    std::vector<float> buffer_;
    std::vector<float> scratch_;
};

}  // namespace gr
