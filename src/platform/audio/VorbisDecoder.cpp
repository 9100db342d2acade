/*
 * Decodes one Ogg Vorbis stream from a shared byte array, which vorbisfile reads through the
 * callbacks below as if it were a file. The constructor throws for a stream it cannot use, so
 * read() and seek() can count on a fixed length and channel count. Those two share a frame
 * position and an end flag: read() moves the position on and raises the flag when decoding stops,
 * and only a successful seek() lowers it again.
 */
#include "platform/audio/VorbisDecoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "foundation/Errors.h"

namespace gr {

namespace {

// The compressed bytes as a file that vorbisfile reads through callbacks.
struct MemoryFile {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t offset = 0;
};

// Hands over whole items only, as fread does: with 10 bytes left, size 4 and count 3, it copies 2
// items and moves the offset by 8. The subtraction cannot wrap, because seekMemory() keeps the
// offset within the bytes.
std::size_t readMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t left = file->bytes->size() - file->offset;
    const std::size_t items = std::min(count, left / size);
    if (items == 0) return 0;  // also an empty file, whose bytes have no address
    std::memcpy(into, file->bytes->data() + file->offset, items * size);
    file->offset += items * size;
    return items;
}

// A target equal to the size is allowed, since vorbisfile seeks to the very end to find the
// stream's length. A refused seek leaves the offset where it was.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(file->bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(file->offset);
    if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    file->offset = static_cast<std::size_t>(target);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->offset); }

const ov_callbacks MEMORY_CALLBACKS = {readMemory, seekMemory, nullptr, tellMemory};

std::string openError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis file (or one cut short in its headers)";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "damaged Vorbis headers";
        case OV_EREAD:
            return "cannot read the stream";
        default:
            return "damaged Ogg Vorbis stream (error " + std::to_string(code) + ")";
    }
}

}  // namespace

// vf keeps the address of `file` as its data source, so the two must stay at a fixed place on the
// heap. A throw from the decoder's constructor body still runs ~Impl().
struct VorbisDecoder::Impl {
    MemoryFile file;
    OggVorbis_File vf{};
    int sampleRate = 0;
    int channels = 0;
    std::size_t frames = 0;
    std::size_t position = 0;
    bool ended = false;

    ~Impl() { ov_clear(&vf); }
};

VorbisDecoder::VorbisDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& sourceName)
    : impl_(std::make_unique<Impl>()) {
    if (!bytes) throw ArgumentError("No bytes to decode.", "bytes");
    impl_->file.bytes = std::move(bytes);
    const int opened = ov_open_callbacks(&impl_->file, &impl_->vf, nullptr, 0, MEMORY_CALLBACKS);
    if (opened != 0) {
        impl_->vf = OggVorbis_File{};  // ov_clear of a failed open must find nothing to free
        throw GameError(sourceName + ": " + openError(opened));
    }
    const vorbis_info* info = ov_info(&impl_->vf, -1);
    const ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    if (info == nullptr || total < 0) throw GameError(sourceName + ": damaged Ogg Vorbis stream (no length)");
    // Each link of a chained stream may have its own rate and channel count, while read() uses one
    // count throughout.
    if (ov_streams(&impl_->vf) != 1)
        throw GameError(sourceName + ": " + std::to_string(ov_streams(&impl_->vf)) +
                        " chained streams (one stream expected)");
    if (info->channels != 1 && info->channels != 2)
        throw GameError(sourceName + ": unsupported channel count " + std::to_string(info->channels) +
                        " (mono or stereo expected)");
    if (info->rate <= 0) throw GameError(sourceName + ": unsupported sample rate " + std::to_string(info->rate));
    impl_->sampleRate = static_cast<int>(info->rate);
    impl_->channels = info->channels;
    impl_->frames = static_cast<std::size_t>(total);
}

VorbisDecoder::~VorbisDecoder() = default;

int VorbisDecoder::sampleRate() const { return impl_->sampleRate; }
int VorbisDecoder::channels() const { return impl_->channels; }
std::size_t VorbisDecoder::frames() const { return impl_->frames; }
std::size_t VorbisDecoder::position() const { return impl_->position; }

// The inner min keeps the subtraction from wrapping below zero. At position 900 of 1000 frames, a
// request for 2048 is cut to 100.
std::size_t VorbisDecoder::read(float* out, std::size_t maxFrames) {
    std::size_t written = 0;
    const auto channels = static_cast<std::size_t>(impl_->channels);
    // A stream never gives more than its stated length, even a damaged one.
    maxFrames = std::min(maxFrames, impl_->frames - std::min(impl_->frames, impl_->position));
    while (written < maxFrames && !impl_->ended) {
        float** pcm = nullptr;
        int link = 0;
        const long got =
            ov_read_float(&impl_->vf, &pcm, static_cast<int>(std::min<std::size_t>(maxFrames - written, 4096)), &link);
        if (got == OV_HOLE) continue;  // a damaged page was skipped; decoding goes on after it
        if (got <= 0) {
            impl_->ended = true;  // the end, or a stream that cannot be decoded further
            break;
        }
        // vorbisfile gives one array per channel, and out is interleaved: in stereo, with 100
        // frames written, i = 5 fills out[210] and out[211].
        for (long i = 0; i < got; ++i) {
            for (std::size_t c = 0; c < channels; ++c)
                out[(written + static_cast<std::size_t>(i)) * channels + c] = pcm[c][i];
        }
        written += static_cast<std::size_t>(got);
    }
    impl_->position += written;
    return written;
}

// Searches backwards from the last place a header fits. "OggS" can turn up by chance inside a
// body, so a match counts only when its sizes lead exactly to the last byte: segments of 255, 255
// and 40 make a page of 27 + 3 + 550 = 580 bytes. A file cut between two pages lacks the flag and
// gives false.
bool VorbisDecoder::endsWhole(const std::vector<std::uint8_t>& bytes) {
    // An Ogg page: "OggS", version, flags (4 = the stream's last page), ...,
    // at 26 the number of segments, then their sizes, then the body.
    constexpr std::size_t HEADER = 27;
    constexpr std::uint8_t END_OF_STREAM = 0x04;
    if (bytes.size() < HEADER) return false;
    for (std::size_t at = bytes.size() - HEADER + 1; at-- > 0;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        const std::size_t segments = bytes[at + 26];
        if (at + HEADER + segments > bytes.size()) continue;
        std::size_t size = HEADER + segments;
        for (std::size_t i = 0; i < segments; ++i) size += bytes[at + HEADER + i];
        if (at + size == bytes.size()) return (bytes[at + 5] & END_OF_STREAM) != 0;
    }
    return false;
}

// The position changes only on success, so after a failure StreamCursor can see that it differs
// from the frame it wants and seek again.
bool VorbisDecoder::seek(std::size_t frame) {
    if (frame > impl_->frames) return false;
    if (ov_pcm_seek(&impl_->vf, static_cast<ogg_int64_t>(frame)) != 0) return false;
    impl_->position = frame;
    impl_->ended = false;
    return true;
}

}  // namespace gr
