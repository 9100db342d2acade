/*
 * Checks how WAV bytes become an AudioClip, and which error each kind of malformed input gives.
 * Small builders assemble the input in memory: a WavSpec is turned into chunks, and the chunks are
 * wrapped in a RIFF header, so a test can change one header field, reorder the chunks or leave one
 * out. The later tests load the sounds in the build directory instead, so they need that content
 * to be built first. They also compare clips that hold samples with clips that hold only their
 * timing.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Errors.h"
#include "platform/audio/Mixer.h"

namespace gr {
namespace {

// The defaults describe a valid mono file, so a test sets only the field it is about. The bits
// field changes the header alone: dataChunk writes two bytes per sample whatever it says.
struct WavSpec {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::vector<std::int16_t> samples = {0, 16384, -32768, 32767};
};

// Appends the low bytes of value, least significant first, as WAV stores its numbers: 44100 in 4
// bytes becomes 44 AC 00 00 in hex. More than 4 bytes would shift a 32-bit value too far.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Copies exactly four characters and no terminator, so a shorter name must be padded, as "fmt "
// is.
void tag(std::vector<std::uint8_t>& out, const char* name) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(name[i]));
}

std::vector<std::uint8_t> fmtChunk(const WavSpec& spec) {
    std::vector<std::uint8_t> out;
    tag(out, "fmt ");
    // The size counts only the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    put(out, 16, 4);
    put(out, spec.format, 2);
    put(out, spec.channels, 2);
    put(out, spec.rate, 4);
    // Bytes per second, then bytes per frame: 88200 and 2 for the default spec.
    put(out, spec.rate * spec.channels * spec.bits / 8, 4);
    put(out, spec.channels * spec.bits / 8, 2);
    put(out, spec.bits, 2);
    return out;
}

std::vector<std::uint8_t> dataChunk(const WavSpec& spec) {
    std::vector<std::uint8_t> out;
    tag(out, "data");
    put(out, static_cast<std::uint32_t>(spec.samples.size() * 2), 4);
    for (std::int16_t s : spec.samples) put(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

// The size field covers the WAVE tag and the chunks but not the 8 bytes before them. The default
// file has 4 + 24 + 16 = 44 bytes there and is 52 bytes long.
std::vector<std::uint8_t> riff(const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> body;
    tag(body, "WAVE");
    for (const auto& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    put(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> wav(const WavSpec& spec) { return riff({fmtChunk(spec), dataChunk(spec)}); }

TEST(AudioClipTest, ReadsMonoAndStereoPcm) {
    const AudioClip mono = AudioClip::fromWavBytes(wav({}), "mono.wav");
    EXPECT_EQ(mono.channels(), 1);
    EXPECT_EQ(mono.sampleRate(), 44100);
    EXPECT_EQ(mono.frames(), 4u);
    EXPECT_EQ(mono.samples(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    // Stereo at another rate, with an odd-sized chunk before the data that must be skipped with its pad byte.
    WavSpec spec;
    spec.channels = 2;
    spec.rate = 22050;
    std::vector<std::uint8_t> extra;
    tag(extra, "LIST");
    // The chunk declares 3 bytes but 4 follow, the last being the pad to an even offset. A reader
    // that skipped only 3 would look for the next tag one byte too early.
    put(extra, 3, 4);
    for (std::uint8_t byte : {1, 2, 3, 0}) extra.push_back(byte);
    const AudioClip stereo = AudioClip::fromWavBytes(riff({fmtChunk(spec), extra, dataChunk(spec)}), "stereo.wav");
    EXPECT_EQ(stereo.channels(), 2);
    // The same four samples now form two frames, (0, 16384) and (-32768, 32767), so the left side
    // of frame 1 is -1.
    EXPECT_EQ(stereo.frames(), 2u);
    EXPECT_EQ(stereo.sample(1, 0), -1.0f);
    EXPECT_FLOAT_EQ(stereo.length(), 2.0f / 22050.0f);
}

TEST(AudioClipTest, MalformedFilesAreErrorsNamingThem) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    WavSpec eightBit;
    eightBit.bits = 8;
    WavSpec surround;
    surround.channels = 6;
    WavSpec compressed;
    compressed.format = 3;
    WavSpec noRate;
    noRate.rate = 0;
    auto truncated = wav({});
    // The data chunk still declares 8 bytes, but only 5 are left.
    truncated.resize(truncated.size() - 3);
    // Each expected message belongs to one particular check, so a case also fails when the file is
    // rejected for another reason. The text case is 12 bytes, as long as a RIFF/WAVE header, so it
    // has to be turned down by content and not by length.
    const std::vector<Case> cases = {
        {"empty", {}, "bad.wav: not a WAV file (no RIFF/WAVE header)"},
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         "bad.wav: not a WAV file (no RIFF/WAVE header)"},
        {"8-bit", wav(eightBit), "bad.wav: unsupported 8-bit samples (16-bit PCM expected)"},
        {"6 channels", wav(surround), "bad.wav: unsupported channel count 6 (mono or stereo expected)"},
        {"float", wav(compressed), "bad.wav: unsupported encoding 3 (16-bit PCM expected)"},
        {"no rate", wav(noRate), "bad.wav: unsupported sample rate 0"},
        {"truncated", truncated, "bad.wav: the data chunk runs past the end of the file"},
        {"no data", riff({fmtChunk({})}), "bad.wav: no data chunk"},
        {"no fmt", riff({}), "bad.wav: no fmt chunk"},
        {"data first", riff({dataChunk({}), fmtChunk({})}), "bad.wav: the data chunk comes before the fmt chunk"},
    };
    // A clip read timing only is checked just as strictly.
    for (const AudioClip::Samples samples : {AudioClip::Samples::Decoded, AudioClip::Samples::TimingOnly}) {
        for (const Case& c : cases) {
            try {
                AudioClip::fromWavBytes(c.bytes, "bad.wav", samples);
                // This does not end the test, so the remaining cases still run.
                ADD_FAILURE() << c.what << ": no error";
            } catch (const GameError& e) {
                EXPECT_STREQ(e.what(), c.message) << c.what;
            }
        }
    }
    try {
        AudioClip::loadWav("/nonexistent/audio/coin.wav");
        ADD_FAILURE() << "no error for a missing file";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/audio/coin.wav: cannot open the sound file");
    }
}

TEST(AudioClipTest, EveryBuiltSoundLoadsTheMusicStreamedAndTheEffectsInMemory) {
    for (const std::string name : {"coin", "power-up", "diamond", "portal-unlocked", "portal-absorbing", "player-hit",
                                   "whoosh", "heavy-stomp", "electronic-win", "button-click", "rocket-engine",
                                   "rocket-launch", "alien-scanning", "evil-laugh", "music-1", "music-2", "music-3"}) {
        const auto clip = AudioClip::loadNamed(std::string(GR_BUILD_DIR) + "/content/audio", name);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->sampleRate(), 44100) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        const bool music = name.starts_with("music");
        EXPECT_EQ(clip->streamed(), music) << name;
        EXPECT_EQ(clip->samples().empty(), music) << name;
        // Read timing only, an effect keeps its rate, channels and length but no samples.
        const auto timed =
            AudioClip::loadNamed(std::string(GR_BUILD_DIR) + "/content/audio", name, AudioClip::Samples::TimingOnly);
        EXPECT_EQ(timed->sampleRate(), clip->sampleRate()) << name;
        EXPECT_EQ(timed->channels(), clip->channels()) << name;
        EXPECT_EQ(timed->frames(), clip->frames()) << name;
        // Streamed music is not marked as timing only even when that was asked for; its samples
        // are empty either way.
        EXPECT_EQ(timed->timingOnly(), !music) << name;
        EXPECT_TRUE(timed->samples().empty()) << name;
    }
}

TEST(AudioClipTest, ATimingOnlyClipPlaysSilentlyForJustAsLong) {
    const std::string folder = std::string(GR_BUILD_DIR) + "/content/audio";
    const auto decoded = AudioClip::loadNamed(folder, "coin");
    const auto timed = AudioClip::loadNamed(folder, "coin", AudioClip::Samples::TimingOnly);
    Mixer withSamples(44100), timingOnly(44100);
    Mixer::SourceId id = 0;
    for (auto [mixer, clip] : {std::pair{&withSamples, decoded}, std::pair{&timingOnly, timed}}) {
        // The id from the second mixer is used for both below, which works because each mixer
        // numbers its first source alike.
        id = mixer->createSource();
        mixer->setClip(id, clip);
        mixer->setPitch(id, 1.3f);
        mixer->play(id);
    }
    // 735 stereo frames are one sixtieth of a second at 44100 Hz.
    std::vector<float> out(2 * 735), silent(2 * 735, 0.0f);
    bool heard = false;
    for (int frame = 0; frame < 120 && withSamples.isPlaying(id); ++frame) {
        withSamples.mix(out.data(), 735);
        heard = heard || out != silent;
        // The buffer still holds the audible mix here, so the silence expected next also shows
        // that mix overwrites its output.
        timingOnly.mix(out.data(), 735);
        EXPECT_EQ(out, silent) << "frame " << frame;
        EXPECT_EQ(timingOnly.time(id), withSamples.time(id)) << "frame " << frame;
        EXPECT_EQ(timingOnly.isPlaying(id), withSamples.isPlaying(id)) << "frame " << frame;
    }
    // Without this, a decoded clip that was itself silent would let the comparison pass for
    // nothing.
    EXPECT_TRUE(heard);
    EXPECT_FALSE(timingOnly.isPlaying(id));
}

}  // namespace
}  // namespace gr
