#pragma once
// A sound, mono or stereo, at the rate of its file. Clips are shared
// read-only between the sources that play them, and come in two forms:
// - in memory (WAV files, the sound effects): float samples in -1..1,
//   interleaved, all decoded at load;
// - timing only (a WAV read where nothing will ever be mixed, as in a run
//   without a window): the clip knows its rate, channels and length, so
//   sources keep the same time, but holds no samples and mixes as silence;
// - streamed (Ogg Vorbis files, the music): the clip keeps only the file's
//   compressed bytes, and the mixer decodes each playing voice a few
//   thousand frames ahead of where it plays, so a long track costs its
//   compressed size in memory rather than ten times that.
// Code that plays clips need not know the difference; only the mixer does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

class VorbisDecoder;

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // Loads a 16-bit PCM WAV file (mono or stereo). A missing, unreadable or
    // malformed file is a GameError whose message starts with the path.
    // Without samples the clip is timing only (the file is checked the same).
    enum class Samples { Decoded, TimingOnly };
    static AudioClip loadWav(const std::filesystem::path& path, Samples samples = Samples::Decoded);
    // The same from the bytes of a file; sourceName names it in messages and becomes the clip's name.
    static AudioClip fromWavBytes(const std::vector<std::uint8_t>& bytes, const std::string& sourceName,
                                  Samples samples = Samples::Decoded);
    // Opens an Ogg Vorbis file (mono or stereo) to be streamed. A missing or
    // unreadable file, or one that is not a whole Ogg Vorbis stream, is a
    // GameError whose message starts with the path.
    static AudioClip loadOgg(const std::filesystem::path& path);
    // The same from the bytes of a file; sourceName names it in messages and becomes the clip's name.
    static AudioClip fromOggBytes(std::vector<std::uint8_t> bytes, const std::string& sourceName);
    // The clip of a file, by its extension: ".ogg" streamed, anything else a WAV in memory.
    static AudioClip load(const std::filesystem::path& path, Samples samples = Samples::Decoded);
    // The clip the content calls `name`, in the content's audio folder:
    // <name>.ogg (streamed) when there is one, else <name>.wav (in memory,
    // or timing only).
    // Neither there is a GameError naming the folder and the name.
    static std::shared_ptr<const AudioClip> loadNamed(const std::filesystem::path& audioFolder, std::string_view name,
                                                      Samples samples = Samples::Decoded);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }

    // Whether the clip is decoded while it plays (then samples() is empty).
    bool streamed() const { return encoded_ != nullptr; }
    // Whether the clip only keeps time: it has a length but no samples, and mixes as silence.
    bool timingOnly() const { return timingOnly_; }
    // Samples of an in-memory clip.
    float sample(std::size_t frame, int channel) const {
        return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
    }
    const std::vector<float>& samples() const { return samples_; }
    // The clip decoded whole into memory (a copy, for an in-memory clip).
    AudioClip decoded() const;

    // For the mixer: a decoder at the start of a streamed clip.
    std::unique_ptr<VorbisDecoder> openStream() const;
    // A streamed clip's last frame (left, right), which a loop reads just before its start.
    const std::array<float, 2>& lastFrame() const { return lastFrame_; }

private:
    AudioClip() = default;

    std::string name_;
    int sampleRate_ = 0;
    int channels_ = 1;
    std::size_t frames_ = 0;
    std::vector<float> samples_;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
    std::array<float, 2> lastFrame_{};
    bool timingOnly_ = false;
};

}  // namespace gr
