/*
 * Builds clips from WAV or Ogg Vorbis bytes and rejects bad input while loading. File loaders read
 * the whole file, pass its bytes to the matching parser with the path as the name for errors, then
 * shorten the clip's name to the file stem. WAV data becomes float samples or just a length, while
 * Ogg data stays compressed and is shared with every decoder opened on it. decoded() turns a
 * streamed clip into an in-memory one through such a decoder.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <iterator>

#include "foundation/Errors.h"
#include "platform/audio/VorbisDecoder.h"

namespace gr {

namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_SAMPLE_RATE = 384000;

// Reads little-endian fields of a RIFF file, failing with the file's name.
class RiffReader {
public:
    // Keeps references only, so the bytes and the name must outlive the reader.
    RiffReader(const std::vector<std::uint8_t>& bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    // Being noreturn, this lets fromWavBytes() end on a call to it without returning a clip.
    [[noreturn]] void fail(const std::string& message) const { throw GameError(name_ + ": " + message); }
    std::size_t size() const { return bytes_.size(); }
    bool tagAt(std::size_t offset, const char* tag) const {
        if (offset + 4 > bytes_.size()) return false;
        for (int i = 0; i < 4; ++i) {
            if (bytes_[offset + i] != static_cast<std::uint8_t>(tag[i])) return false;
        }
        return true;
    }
    std::uint16_t u16(std::size_t offset) const {
        if (offset + 2 > bytes_.size()) fail("the file is truncated");
        return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    std::uint32_t u32(std::size_t offset) const {
        return static_cast<std::uint32_t>(u16(offset)) | (static_cast<std::uint32_t>(u16(offset + 2)) << 16);
    }
    // Does no bounds check of its own; the chunk loop makes sure that 8 bytes are there before
    // calling it.
    std::string tag(std::size_t offset) const {
        return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), 4);
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    const std::string& name_;
};

std::vector<std::uint8_t> readSoundFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    // Opening at the end makes tellg() give the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw GameError(name + ": cannot open the sound file");
    // One read of the whole file, at the size it has now.
    const std::streamoff size = in.tellg();
    if (size < 0) throw GameError(name + ": cannot read the sound file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Only bad() counts as an error, because a read that meets the end early sets the eof and fail
    // bits, and that case is handled by the resize.
    if (in.bad()) throw GameError(name + ": cannot read the sound file");
    bytes.resize(static_cast<std::size_t>(in.gcount()));  // a file that shrank meanwhile reads as what is left
    return bytes;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    if (sampleRate_ <= 0) throw ArgumentOutOfRangeError("Sample rate must be positive.", "sampleRate");
    // This must come before the remainder below, which would divide by zero for 0 channels. An
    // empty sample list passes and gives a clip of 0 frames.
    if (channels_ != 1 && channels_ != 2) throw ArgumentOutOfRangeError("A clip has one or two channels.", "channels");
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw ArgumentError("The samples do not fill whole frames.", "samples");
    frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip AudioClip::loadWav(const std::filesystem::path& path, Samples samples) {
    AudioClip clip = fromWavBytes(readSoundFile(path), path.string(), samples);
    clip.name_ = path.stem().string();
    return clip;
}

AudioClip AudioClip::loadOgg(const std::filesystem::path& path) {
    AudioClip clip = fromOggBytes(readSoundFile(path), path.string());
    clip.name_ = path.stem().string();
    return clip;
}

AudioClip AudioClip::fromOggBytes(std::vector<std::uint8_t> bytes, const std::string& sourceName) {
    AudioClip clip;
    clip.name_ = sourceName;
    // The bytes are moved into shared ownership, so copies of the clip and its decoders use one
    // buffer.
    clip.encoded_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    VorbisDecoder decoder(clip.encoded_, sourceName);
    // Refusing an empty stream first also keeps frames_ - 1 below from wrapping around.
    if (decoder.frames() == 0) throw GameError(sourceName + ": the Ogg Vorbis stream holds no sound");
    if (!VorbisDecoder::endsWhole(*clip.encoded_))
        throw GameError(sourceName + ": the Ogg Vorbis stream is cut short (its last page is missing)");
    clip.sampleRate_ = decoder.sampleRate();
    clip.channels_ = decoder.channels();
    clip.frames_ = decoder.frames();
    // The last frame, which also shows that the stream reaches the length it claims.
    float last[2] = {0, 0};
    if (!decoder.seek(clip.frames_ - 1) || decoder.read(last, 1) != 1)
        throw GameError(sourceName + ": damaged Ogg Vorbis stream (its end cannot be decoded)");
    // A mono clip puts its single value in both places, since channels_ - 1 is then 0; a stereo
    // clip takes last[1] as the right side.
    clip.lastFrame_ = {last[0], last[clip.channels_ - 1]};
    return clip;
}

AudioClip AudioClip::load(const std::filesystem::path& path, Samples samples) {
    // The comparison is case-sensitive, so ".OGG" goes to the WAV loader. The samples choice has
    // no effect on an Ogg file.
    return path.extension() == ".ogg" ? loadOgg(path) : loadWav(path, samples);
}

std::shared_ptr<const AudioClip> AudioClip::loadNamed(const std::filesystem::path& audioFolder, std::string_view name,
                                                      Samples samples) {
    for (const char* extension : {".ogg", ".wav"}) {
        // The extension is appended, not replaced, so a name with a dot in it, such as "a.b",
        // looks for "a.b.ogg".
        const std::filesystem::path path = audioFolder / (std::string(name) + extension);
        std::error_code error;
        // The error_code overload does not throw, so a failed lookup just moves on to the next
        // extension. An .ogg that exists but is damaged still throws and does not fall back to the
        // .wav.
        if (std::filesystem::is_regular_file(path, error))
            return std::make_shared<const AudioClip>(load(path, samples));
    }
    throw GameError((audioFolder / std::string(name)).string() + ": no sound file (.ogg or .wav) of that name");
}

AudioClip AudioClip::decoded() const {
    // A timing-only clip is not streamed either, so its copy still has no samples.
    if (!streamed()) return *this;
    const std::unique_ptr<VorbisDecoder> decoder = openStream();
    std::vector<float> samples(frames_ * static_cast<std::size_t>(channels_), 0.0f);
    std::size_t done = 0;
    // One read may return fewer frames than asked for, so the loop goes on from done. The buffer
    // offset counts floats: frame 100 of a stereo clip starts at 200.
    while (done < frames_) {
        const std::size_t got =
            decoder->read(samples.data() + done * static_cast<std::size_t>(channels_), frames_ - done);
        if (got == 0) break;  // a stream that ends early leaves silence, as it plays
        done += got;
    }
    return AudioClip(name_, sampleRate_, channels_, std::move(samples));
}

std::unique_ptr<VorbisDecoder> AudioClip::openStream() const {
    if (!streamed()) throw InvalidOperationError("\"" + name_ + "\" is not a streamed clip");
    // Each call makes a new decoder, so voices playing the same clip keep separate positions.
    return std::make_unique<VorbisDecoder>(encoded_, name_);
}

AudioClip AudioClip::fromWavBytes(const std::vector<std::uint8_t>& bytes, const std::string& sourceName,
                                  Samples wanted) {
    const RiffReader riff(bytes, sourceName);
    if (!riff.tagAt(0, "RIFF") || !riff.tagAt(8, "WAVE")) riff.fail("not a WAV file (no RIFF/WAVE header)");
    int channels = 0, sampleRate = 0;
    bool haveFormat = false;
    std::size_t offset = 12;
    // Walks the chunks, each an 8-byte header and a body, skipping unknown ones. It returns at the
    // first data chunk, so whatever follows that is not read.
    while (offset + 8 <= riff.size()) {
        const std::string id = riff.tag(offset);
        const std::uint32_t chunkSize = riff.u32(offset + 4);
        const std::size_t body = offset + 8;
        // The loop condition guarantees body <= size, so the subtraction cannot wrap; adding
        // chunkSize to body instead could overflow where size_t has 32 bits.
        if (chunkSize > riff.size() - body) riff.fail("the " + id + " chunk runs past the end of the file");
        if (id == "fmt ") {
            if (chunkSize < 16) riff.fail("the fmt chunk is too short");
            std::uint16_t format = riff.u16(body);
            // An extensible header keeps the real encoding in the first two bytes of its
            // sub-format GUID, 24 bytes into the chunk.
            if (format == FORMAT_EXTENSIBLE && chunkSize >= 40) format = riff.u16(body + 24);  // sub-format GUID
            channels = riff.u16(body + 2);
            sampleRate = static_cast<int>(riff.u32(body + 4));
            const std::uint16_t bits = riff.u16(body + 14);
            if (format != FORMAT_PCM)
                riff.fail("unsupported encoding " + std::to_string(format) + " (16-bit PCM expected)");
            if (bits != 16) riff.fail("unsupported " + std::to_string(bits) + "-bit samples (16-bit PCM expected)");
            if (channels != 1 && channels != 2)
                riff.fail("unsupported channel count " + std::to_string(channels) + " (mono or stereo expected)");
            // A stored rate above the int range turns negative in the cast and is caught by the
            // first test.
            if (sampleRate <= 0 || sampleRate > MAX_SAMPLE_RATE)
                riff.fail("unsupported sample rate " + std::to_string(sampleRate));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) riff.fail("the data chunk comes before the fmt chunk");
            const std::size_t frameBytes = 2u * static_cast<std::size_t>(channels);
            // Rounds down to whole frames: 10 bytes of stereo hold 2 frames of 4 bytes, so count
            // is 4 and the last 2 bytes are dropped.
            const std::size_t count = (chunkSize / frameBytes) * static_cast<std::size_t>(channels);
            if (wanted == Samples::TimingOnly) {
                AudioClip clip(sourceName, sampleRate, channels, {});
                // The constructor derived 0 frames from the empty sample list, so the true length
                // is set afterwards.
                clip.frames_ = count / static_cast<std::size_t>(channels);
                clip.timingOnly_ = true;
                return clip;
            }
            std::vector<float> samples(count);
            for (std::size_t i = 0; i < count; ++i) {
                const auto value = static_cast<std::int16_t>(riff.u16(body + 2 * i));
                // Dividing by 32768 maps -32768 to exactly -1 and keeps 32767 just below 1.
                samples[i] = static_cast<float>(value) / 32768.0f;
            }
            return AudioClip(sourceName, sampleRate, channels, std::move(samples));
        }
        // The padding byte is not part of chunkSize, so a 5-byte body advances by 6. Without this,
        // the next header would be read one byte early.
        offset = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    riff.fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

}  // namespace gr
