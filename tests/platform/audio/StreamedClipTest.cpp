// Streamed (Ogg Vorbis) clips: what the mixer plays from a decoder fed while
// it plays must be what the same file decoded whole into memory gives, at the
// loop join and at a bent pitch too; a bad file is an error naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "synth/Ogg.h"
#include "synth/Wav.h"

namespace gr {
namespace {

// Synthesises a loopable sound, encodes it to Ogg Vorbis and plays it through two mixers side by
// side, one given the streamed clip and the other the result of its decoded(). Both come from the
// same compressed bytes, so the comparisons can ask for a difference of exactly zero. Player hides
// the mixer set-up and returns the mixed samples; the two players of a pair must get the same
// calls in the same order to stay comparable. The later tests write real files to a temporary
// folder to check loading, error messages and lookup by name.
constexpr int RATE = 44100;

// A stereo loop whose end runs into its start: two tones that fit the length
// exactly, and a little noise so the encoder has detail to keep.
synth::Buffer loopBuffer(std::size_t frames) {
    synth::Buffer buffer(2, frames);
    std::uint32_t noise = 12345;
    for (std::size_t f = 0; f < frames; ++f) {
        // One turn of phase spans the whole buffer, so the multiples 110 and 167 complete whole
        // cycles and the tones run on smoothly from the last frame to the first. A fractional
        // multiple would put a click at the join.
        const double phase = 2.0 * M_PI * static_cast<double>(f) / static_cast<double>(frames);
        // Unsigned arithmetic wraps at 32 bits, so each call gives the same noise and a test can
        // rebuild the original to compare with.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits give 0 to 16777215; divided by 8388608, less 1, that is -1 up to just
        // under 1, so the hiss stays within 0.02.
        const float hiss = 0.02f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
        buffer.at(f, 0) = static_cast<float>(0.4 * std::sin(phase * 110)) + hiss;
        buffer.at(f, 1) = static_cast<float>(0.3 * std::sin(phase * 167 + 0.5)) - hiss;
    }
    return buffer;
}

std::vector<std::uint8_t> oggBytes(std::size_t frames) {
    const std::vector<unsigned char> bytes = synth::encodeOgg(loopBuffer(frames));
    return {bytes.begin(), bytes.end()};
}

std::shared_ptr<const AudioClip> streamedClip(std::size_t frames) {
    return std::make_shared<const AudioClip>(AudioClip::fromOggBytes(oggBytes(frames), "loop.ogg"));
}

// Owns a mixer with one source that is already playing when the constructor returns, so each
// player keeps its own position and pitch even when several share one clip.
struct Player {
    Mixer mixer{RATE};
    Mixer::SourceId source = mixer.createSource();

    explicit Player(std::shared_ptr<const AudioClip> clip, bool loop = true) {
        mixer.setClip(source, std::move(clip));
        mixer.setLoop(source, loop);
        mixer.play(source);
    }
    // Mixes in blocks into one interleaved buffer and carries on from where the previous call
    // stopped. The last block is cut to what is left: 700 frames at the default size go as 512 and
    // 188. A block of zero would never advance the loop.
    std::vector<float> mix(std::size_t frames, std::size_t block = 512) {
        std::vector<float> out(frames * Mixer::CHANNELS);
        for (std::size_t at = 0; at < frames; at += block)
            mixer.mix(out.data() + at * Mixer::CHANNELS, std::min(block, frames - at));
        return out;
    }
};

// The loop runs over a, so b must be at least as long.
float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST(StreamedClipTest, AnOggClipKeepsOnlyItsCompressedBytesAndDecodesToItsFullLength) {
    const auto clip = streamedClip(30000);
    EXPECT_TRUE(clip->streamed());
    EXPECT_TRUE(clip->samples().empty());
    EXPECT_EQ(clip->frames(), 30000u);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), RATE);
    EXPECT_EQ(clip->name(), "loop.ogg");

    const AudioClip whole = clip->decoded();
    EXPECT_FALSE(whole.streamed());
    ASSERT_EQ(whole.frames(), 30000u);
    // Lossy, but close to what was encoded.
    const synth::Buffer original = loopBuffer(30000);
    double error = 0, signal = 0;
    for (std::size_t f = 0; f < 30000; ++f) {
        for (int c = 0; c < 2; ++c) {
            const double d = whole.sample(f, c) - original.at(f, c);
            error += d * d;
            signal += static_cast<double>(original.at(f, c)) * original.at(f, c);
        }
    }
    // 20 dB means the signal has a hundred times the energy of the error.
    EXPECT_GT(10.0 * std::log10(signal / error), 20.0) << "signal-to-noise ratio in dB";
    // The streamed clip holds no samples, yet its last frame must match frame 29999 of a full
    // decode exactly.
    EXPECT_EQ(clip->lastFrame()[0], whole.sample(29999, 0));
    EXPECT_EQ(clip->lastFrame()[1], whole.sample(29999, 1));
}

TEST(StreamedClipTest, ALoopingStreamPlaysTheSameSamplesAsTheDecodedFileAcrossTheJoin) {
    // Longer than the decoder's window, so the join is reached by decoding ahead.
    constexpr std::size_t LENGTH = 3 * StreamCursor::CAPACITY + 777;
    const auto streamed = streamedClip(LENGTH);
    const auto inMemory = std::make_shared<const AudioClip>(streamed->decoded());
    // Pitches other than 1 make the read position fall between source frames; 3.9 also uses up
    // decoded frames nearly four times as fast.
    for (const float pitch : {1.0f, 1.37f, 0.61f, 3.9f}) {
        SCOPED_TRACE(pitch);
        Player stream(streamed), memory(inMemory);
        stream.mixer.setPitch(stream.source, pitch);
        memory.mixer.setPitch(memory.source, pitch);
        // Two and a half laps: the join twice, in blocks of the sound card's size.
        const auto frames = static_cast<std::size_t>(2.5 * LENGTH / pitch);
        const std::vector<float> a = stream.mix(frames, 1024);
        const std::vector<float> b = memory.mix(frames, 1024);
        EXPECT_EQ(largestDifference(a, b), 0.0f);
        EXPECT_TRUE(stream.mixer.isPlaying(stream.source));
        EXPECT_FLOAT_EQ(stream.mixer.time(stream.source), memory.mixer.time(memory.source));
    }
}

TEST(StreamedClipTest, AStreamFollowsPitchGlidesHeadlessSkipsAndEndsLikeTheDecodedFile) {
    constexpr std::size_t LENGTH = 20000;
    const auto streamed = streamedClip(LENGTH);
    const auto inMemory = std::make_shared<const AudioClip>(streamed->decoded());

    // A glide from 0.8 to 1.6 over the join, a block at a time.
    Player stream(streamed), memory(inMemory);
    // The pitch averages 1.2 over 60 blocks of 700 frames, about 50400 source frames, so the
    // 20000-frame loop passes its join twice while the pitch is still moving.
    for (int step = 0; step < 60; ++step) {
        const float pitch = 0.8f + 0.8f * static_cast<float>(step) / 59.0f;
        stream.mixer.setPitch(stream.source, pitch);
        memory.mixer.setPitch(memory.source, pitch);
        ASSERT_EQ(largestDifference(stream.mix(700), memory.mix(700)), 0.0f) << "step " << step;
    }

    // Moved on without mixing (as the headless device does), then heard again.
    Player skipped(streamed), reference(inMemory);
    skipped.mix(300);
    reference.mix(300);
    // 300 frames mixed and 25000 passed over make 25300, which wraps to 5300 in the second lap.
    // The stream has to pick up there although the frames between were never mixed.
    skipped.mixer.advance(LENGTH + 5000);
    reference.mixer.advance(LENGTH + 5000);
    EXPECT_EQ(largestDifference(skipped.mix(4000), reference.mix(4000)), 0.0f);

    // Played once, it ends at its length and is silent after.
    Player once(streamed, false), onceInMemory(inMemory, false);
    // The request runs 2000 frames past the end, so what follows the last frame is compared as
    // well.
    EXPECT_EQ(largestDifference(once.mix(LENGTH + 2000), onceInMemory.mix(LENGTH + 2000)), 0.0f);
    EXPECT_FALSE(once.mixer.isPlaying(once.source));
}

TEST(StreamedClipTest, TheHeadlessDeviceMovesAStreamOnAsTheSoundCardWould) {
    HeadlessAudioDevice device(RATE);
    Mixer& mixer = device.mixer();
    const Mixer::SourceId source = mixer.createSource();
    mixer.setClip(source, streamedClip(22050));
    mixer.setLoop(source, true);
    mixer.play(source);
    device.advance(1.25);
    EXPECT_TRUE(mixer.isPlaying(source));
    EXPECT_NEAR(mixer.time(source), 0.25f, 1e-4f);  // 1.25 s into a looping half-second clip
}

class StreamedClipFileTest : public ::testing::Test {
protected:
    // The test's name is part of the path, so the tests of this fixture do not share a folder
    // within a run. The member is set before the constructor body creates the folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("gr-streamed-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    StreamedClipFileTest() { std::filesystem::create_directories(folder); }
    ~StreamedClipFileTest() override { std::filesystem::remove_all(folder); }

    // The stream closes on return, so the file is complete before a test loads it. Binary mode
    // keeps line-feed bytes from being translated on Windows.
    void write(const std::string& file, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(folder / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const std::string& file) const { return (folder / file).string(); }
};

TEST_F(StreamedClipFileTest, AMissingOrDamagedOggIsAnErrorNamingTheFile) {
    const std::vector<std::uint8_t> good = oggBytes(120000);
    // Cut inside the codebooks, and cut after the first audio pages.
    std::vector<std::uint8_t> headersOnly(good.begin(), good.begin() + 1000);
    std::vector<std::uint8_t> shortened(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 4 / 10));
    std::vector<std::uint8_t> wavInside;
    // Valid WAV data under an .ogg name checks that the contents decide, not the extension.
    for (unsigned char byte : synth::encodeWav(loopBuffer(100))) wavInside.push_back(byte);
    std::vector<std::uint8_t> noise(5000);
    // Neighbouring bytes differ by 138 modulo 251, so no two equal bytes are adjacent and the Ogg
    // page marker OggS cannot turn up by chance.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"empty.ogg", {}, ": not an Ogg Vorbis file"},
        {"noise.ogg", noise, ": not an Ogg Vorbis file"},
        {"wave.ogg", wavInside, ": not an Ogg Vorbis file"},
        {"one byte short.ogg", {good.begin(), good.end() - 1}, ": the Ogg Vorbis stream is cut short"},
        {"cut.ogg", headersOnly, ": not an Ogg Vorbis file (or one cut short in its headers)"},
        {"short.ogg", shortened, ": the Ogg Vorbis stream is cut short (its last page is missing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.bytes);
        try {
            AudioClip::loadOgg(folder / c.file);
            // Reached only if the load did not throw. The failure is recorded without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            // rfind with position 0 matches only at the very start: what() must open with the path
            // and the message but may say more, as the shorter messages in the table need.
            EXPECT_EQ(std::string(e.what()).rfind(path(c.file) + c.message, 0), 0u) << e.what();
        }
    }
    try {
        AudioClip::loadOgg(folder / "gone.ogg");
        ADD_FAILURE() << "no error for a missing file";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), path("gone.ogg") + ": cannot open the sound file");
    }
}

TEST_F(StreamedClipFileTest, AStreamDamagedInTheMiddlePlaysOnWithoutCrashing) {
    std::vector<std::uint8_t> bytes = oggBytes(60000);
    // Scribble over the audio pages between the headers and the last page.
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    write("scribbled.ogg", bytes);
    // Loading has to succeed here: the last page is intact, so the stream does not count as cut
    // short, and the damage is met while playing.
    const auto clip = std::make_shared<const AudioClip>(AudioClip::loadOgg(folder / "scribbled.ogg"));
    Player player(clip);
    const std::vector<float> out = player.mix(150000);
    for (float sample : out) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_TRUE(player.mixer.isPlaying(player.source));
    // 0.1 is well below the tones' 0.4 and 0.3 but above the hiss of 0.02, so hiss alone would not
    // pass.
    EXPECT_GT(largestDifference(out, std::vector<float>(out.size(), 0.0f)), 0.1f) << "the undamaged parts sound";
}

TEST_F(StreamedClipFileTest, AClipByContentNameIsTheStreamedOggBeforeTheWavAndAMissingOneIsNamed) {
    // The two music files differ in length, 5000 frames against 300, so the frame count shows
    // which one was loaded.
    write("music.ogg", oggBytes(5000));
    const std::vector<unsigned char> wav = synth::encodeWav(loopBuffer(300));
    write("music.wav", {wav.begin(), wav.end()});
    write("coin.wav", {wav.begin(), wav.end()});

    const auto music = AudioClip::loadNamed(folder, "music");
    EXPECT_TRUE(music->streamed());
    EXPECT_EQ(music->name(), "music");
    EXPECT_EQ(music->frames(), 5000u);
    const auto coin = AudioClip::loadNamed(folder, "coin");
    EXPECT_FALSE(coin->streamed());
    EXPECT_EQ(coin->frames(), 300u);
    // The game's library of sounds by name goes the same way, and reads each file once.
    AudioClipLibrary library(folder);
    const auto first = library.load("music");
    EXPECT_TRUE(first->streamed());
    // Shared pointers compare by address, so this asks for the same clip object, not merely an
    // equal one.
    EXPECT_EQ(library.load("music"), first);
    EXPECT_FALSE(library.load("coin")->streamed());
    // Each lambda has its own type, so both are wrapped in std::function to run through one loop
    // and be held to the same message.
    for (const auto& load : {std::function<void()>([&] { AudioClip::loadNamed(folder, "whistle"); }),
                             std::function<void()>([&] { library.load("whistle"); })}) {
        try {
            load();
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            EXPECT_EQ(std::string(e.what()), path("whistle") + ": no sound file (.ogg or .wav) of that name");
        }
    }
}

}  // namespace
}  // namespace gr
