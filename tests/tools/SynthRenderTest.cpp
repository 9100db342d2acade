#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "synth/RecipeReader.h"
#include "synth/Renderer.h"
#include "synth/Wav.h"

namespace gr::synth {
namespace {

Buffer renderText(const std::string& text) { return render(parseRecipe(text, "test.json")); }

// Rising zero crossings per second of the first channel.
double frequencyOf(const Buffer& buffer, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t f = from + 1; f < to; ++f) crossings += buffer.at(f - 1, 0) < 0 && buffer.at(f, 0) >= 0;
    return crossings * static_cast<double>(SAMPLE_RATE) / static_cast<double>(to - from);
}

float peakOf(const Buffer& buffer) {
    float peak = 0;
    for (float x : buffer.samples) peak = std::max(peak, std::abs(x));
    return peak;
}

TEST(SynthRenderTest, TonesHaveTheirPitchAndThePeakIsNormalised) {
    struct Case {
        const char* layer;
        double hz;
    };
    for (const Case& c : std::vector<Case>{
             {R"("freq": 441)", 441.0},
             {R"("freq": "A4")", 440.0},
             {R"("freq": "A4", "pitch": 12)", 880.0},
             {R"("freq": 300, "fm": {"ratio": 1, "index": 0})", 300.0},
         }) {
        const Buffer sound =
            renderText(R"({"peak": 0.5, "layers": [{"wave": "sine", "duration": 1.0, )" + std::string(c.layer) + "}]}");
        EXPECT_NEAR(frequencyOf(sound, 4410, 39690), c.hz, 2.0) << c.layer;
        EXPECT_NEAR(peakOf(sound), 0.5f, 1e-6f) << c.layer;
    }
    // A glide ends on its last value.
    const Buffer glide = renderText(
        R"({"layers": [{"wave": "triangle", "duration": 1.0, "freq": {"from": 200, "to": 800, "time": 0.5, "curve": "exp"}}]})");
    EXPECT_NEAR(frequencyOf(glide, 26460, 44100), 800.0, 4.0);
}

TEST(SynthRenderTest, OutputIsDeterministic) {
    const std::string recipe = R"({"seed": 5, "channels": 2, "layers": [
        {"wave": "noise", "duration": 0.3, "filter": {"type": "bandpass", "cutoff": {"from": 500, "to": 5000}}},
        {"wave": "saw", "freq": "C3", "duration": 0.3, "unison": {"voices": 5, "detune": 20}}],
      "echo": {"delay": 0.1}, "reverb": {"size": 0.5}})";
    EXPECT_EQ(encodeWav(renderText(recipe)), encodeWav(renderText(recipe)));
    // The build's own coin sound is what a fresh render of its recipe gives.
    const std::string source = std::string(GR_SOURCE_DIR) + "/content/audio/coin.json";
    std::ifstream built(std::string(GR_BUILD_DIR) + "/content/audio/coin.wav", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    EXPECT_EQ(encodeWav(render(loadRecipe(source, "audio/coin.json"))), bytes);
}

TEST(SynthRenderTest, ALoopingEffectWrapsItsTailOntoItsStart) {
    // A tone held to the loop point with a long release: the release belongs at the start.
    const Buffer loop = renderText(R"({"loop": true, "length": 0.5, "layers": [
        {"wave": "sine", "freq": 100, "duration": 0.5, "envelope": {"attack": 0, "release": 0.2}}]})");
    ASSERT_EQ(loop.frames(), 22050u);
    EXPECT_GT(std::abs(loop.at(100, 0)), 0.1f) << "the release sounds at the start";
    // 100 Hz fits the half second exactly, so the end runs straight into the start.
    EXPECT_LT(std::abs(loop.at(0, 0) - loop.at(loop.frames() - 1, 0)), 0.03f);
}

// The sounds that loop in the game: the end must run into the start without
// a jump, the music after its trip through the Vorbis encoder too.
TEST(SynthRenderTest, BuiltLoopsJoinWithoutAClick) {
    for (const char* name : {"music-1", "music-2", "music-3", "rocket-engine"}) {
        const auto built = AudioClip::loadNamed(std::string(GR_BUILD_DIR) + "/content/audio", name);
        const AudioClip clip = built->decoded();
        if (std::string(name).starts_with("music")) {
            EXPECT_TRUE(built->streamed()) << name;
            EXPECT_GE(clip.length(), 60.0f) << name;
            EXPECT_EQ(clip.channels(), 2) << name;
        }
        const std::size_t last = clip.frames() - 1;
        for (int c = 0; c < clip.channels(); ++c) {
            double sumSquares = 0;
            for (std::size_t f = 1; f <= last; ++f) {
                const double step = clip.sample(f, c) - clip.sample(f - 1, c);
                sumSquares += step * step;
            }
            const double typicalStep = std::sqrt(sumSquares / static_cast<double>(last));
            const double seam = std::abs(clip.sample(0, c) - clip.sample(last, c));
            EXPECT_LT(seam, 3.0 * typicalStep) << name << " channel " << c;
        }
    }
}

}  // namespace
}  // namespace gr::synth
