#pragma once
// A sound loaded into memory: float samples in -1..1, mono or stereo
// interleaved, at the rate of its file. Clips are shared read-only between the
// sources that play them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gr {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // Loads a 16-bit PCM WAV file (mono or stereo). A missing, unreadable or
    // malformed file is a GameError whose message starts with the path.
    static AudioClip loadWav(const std::filesystem::path& path);
    // The same from the bytes of a file; sourceName names it in messages and becomes the clip's name.
    static AudioClip fromWavBytes(const std::vector<std::uint8_t>& bytes, const std::string& sourceName);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    float sample(std::size_t frame, int channel) const {
        return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
    }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace gr
