/*
 * Checks that a bad recipe is refused with a message giving the recipe's name, the path of the
 * field and the problem. Small builders wrap a fragment in an otherwise valid effect or track, and
 * the parser's exception is turned into a string to compare with the expected text. The last two
 * tests cover a file that can't be opened, first through the loader and then through the built
 * command line program, where the exit status and the absence of an output file count too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "synth/RecipeReader.h"

namespace gr::synth {
namespace {

// A valid layer, so an error in a recipe built around it comes from the part under test.
const std::string TONE = R"({"wave": "sine", "freq": 440, "duration": 0.1})";

// The given layer goes second, which is why the expected paths start with layers[1]; this also
// shows that the index is counted and not fixed at 0.
std::string effectWith(const std::string& layer) { return R"({"layers": [)" + TONE + "," + layer + "]}"; }

// The fields are pasted in just before the closing brace, so a non-empty argument must begin with
// its own comma. An empty one leaves a complete, valid track.
std::string trackWith(const std::string& fields) {
    return R"({"kind": "music", "tempo": 120, "chords": ["C", "G"],
      "instruments": {"lead": {"layers": [{"wave": "square"}]}},
      "patterns": {"beat": {"instrument": "lead", "steps": "c0 . c2 ."}},
      "arrangement": [{"bars": 2, "play": ["beat"]}])" +
           fields + "}";
}

// Only a RecipeError becomes text; any other exception escapes and fails the calling test. The
// file name is just a label for the messages, since the recipe comes from the string.
std::string errorOf(const std::string& text) {
    try {
        parseRecipe(text, "audio/coin.json");
    } catch (const RecipeError& e) {
        return e.what();
    }
    return "no error";
}

TEST(SynthRecipeTest, BadRecipesNameTheFieldAndTheProblem) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Some recipes are wrong in more than one way, so the order of the checks matters: the track
    // with tempo 10 also lacks its chords, yet the tempo is what gets reported. The length limits
    // count the whole sound. 64 repeats 60 s apart start the last one at 63 * 60 = 3780 s, and its
    // 10 s tone runs to 3790 s before the tail. 1024 bars of 4 beats at 20 beats a minute last
    // 1024 * 4 * 3 = 12288 s.
    const std::vector<Case> cases = {
        {effectWith(R"({"wave": "sine", "freq": 440, "duration": 0.1, "envelope": {"attack": -1}})"),
         "layers[1].envelope.attack: must be >= 0"},
        {"[1, 2]", "must be an object"},
        {"{}", "layers: required field is missing"},
        {R"({"layers": []})", "layers: must not be empty"},
        {R"({"layers": [)" + TONE + R"(], "volume": 1})", "volume: unknown field"},
        {effectWith(R"({"wave": "sine", "freq": 440, "duration": 0.1, "envelop": {}})"),
         "layers[1].envelop: unknown field"},
        {effectWith(R"({"wave": "sqare", "freq": 440, "duration": 0.1})"),
         R"(layers[1].wave: "sqare" is not one of sine, triangle, saw, square, noise)"},
        {effectWith(R"({"wave": "saw", "duration": 0.1})"), "layers[1].freq: required field is missing"},
        {effectWith(R"({"wave": "saw", "freq": "H4", "duration": 0.1})"),
         R"(layers[1].freq: "H4" is not a note name (like "A4" or "C#5"))"},
        {effectWith(R"({"wave": "saw", "freq": 0, "duration": 0.1})"), "layers[1].freq: must be > 0"},
        {effectWith(R"({"wave": "saw", "freq": 440, "duration": "long"})"), "layers[1].duration: must be a number"},
        {effectWith(
             R"({"wave": "saw", "freq": 440, "duration": 0.1, "pitch": {"from": -12, "to": 0, "curve": "exp"}})"),
         "layers[1].pitch.from: must be > 0 for an exponential curve"},
        {effectWith(R"({"wave": "saw", "freq": 440, "duration": 0.1, "gain": {"points": [[0.5, 1], [0.2, 0]]}})"),
         "layers[1].gain.points[1][0]: must not be earlier than the point before"},
        {effectWith(R"({"wave": "saw", "freq": 440, "duration": 0.1, "filter": {"type": "formant", "vowel": "y"}})"),
         R"(layers[1].filter.vowel: "y" is not one of a, e, i, o, u)"},
        {effectWith(R"({"wave": "saw", "freq": 440, "duration": 0.1, "filter": [{"type": "lowpass"}]})"),
         "layers[1].filter[0].cutoff: required field is missing"},
        {effectWith(R"({"wave": "saw", "freq": 440, "duration": 0.1, "repeat": {"count": 0}})"),
         "layers[1].repeat.count: must be >= 1"},
        {R"({"channels": 3, "layers": [)" + TONE + "]}", "channels: must be <= 2"},
        {R"({"loop": true, "layers": [)" + TONE + "]}", "length: required field is missing"},
        {R"({"tempo": 120, "layers": [)" + TONE + "]}", "tempo: unknown field"},
        {trackWith(R"(, "layers": [])"), "layers: unknown field"},
        {R"({"kind": "music", "tempo": 120, "chords": ["C", "Hm"]})",
         R"(chords[1]: "Hm" is not a chord symbol (like "Am", "F" or "Cmaj7"))"},
        {R"({"kind": "music", "tempo": 120, "chords": ["C"], "instruments": {"lead": {"layers": [{"wave": "sine"}]}},
            "patterns": {"beat": {"instrument": "drums", "steps": "x"}}})",
         R"(patterns.beat.instrument: "drums" is not an instrument of this track)"},
        {R"({"kind": "music", "tempo": 120, "chords": ["C"], "instruments": {"lead": {"layers": [{"wave": "sine"}]}},
            "patterns": {"beat": {"instrument": "lead", "steps": "x . y"}}})",
         R"(patterns.beat.steps: "y" is not a step (., -, x, X, a note like A4, c0..c9 or ch))"},
        {R"({"kind": "music", "tempo": 120, "chords": ["C"], "instruments": {"lead": {"layers": [{"wave": "sine"}]}},
            "patterns": {}, "arrangement": [{"bars": 1, "play": ["verse"]}]})",
         R"(arrangement[0].play[0]: "verse" is not a pattern of this track)"},
        {R"({"kind": "music", "tempo": 10})", "tempo: must be >= 20"},
        // Lengths that would take gigabytes to render.
        {effectWith(R"({"wave": "saw", "freq": 440, "duration": 10, "repeat": {"count": 64, "interval": 60}})"),
         "layers[1]: ends 3790.05 s in, later than 600 s"},
        {R"({"kind": "music", "tempo": 20, "chords": ["C"], "instruments": {"lead": {"layers": [{"wave": "sine"}]}},
            "patterns": {}, "arrangement": [{"bars": 1024, "play": []}]})",
         "arrangement: the track lasts 12288 s, longer than 600 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), "audio/coin.json: " + c.message) << c.text;

    // Only the start is compared, because the rest of the message is the JSON parser's own
    // wording.
    EXPECT_TRUE(errorOf(R"({"layers": [)").starts_with("audio/coin.json: invalid JSON: parse error at line 1"))
        << errorOf(R"({"layers": [)");
    // The bare track parses, so the case above that adds layers to it fails because of that field
    // alone.
    EXPECT_EQ(errorOf(trackWith("")), "no error");
}

TEST(SynthRecipeTest, AMissingRecipeFileIsNamed) {
    try {
        // The first argument is the path to open, the second the name used in messages; the error
        // must show the second.
        loadRecipe("/nonexistent/audio/missing.json", "audio/missing.json");
        // Reached only if nothing was thrown; without it a loader that accepts a missing file
        // would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const RecipeError& e) {
        EXPECT_STREQ(e.what(), "audio/missing.json: cannot open the recipe file");
    }
}

TEST(SynthRecipeTest, TheProgramReportsBadRecipesAndWritesNothing) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "gr-synth-test";
    fs::create_directories(folder / "audio");
    const fs::path out = folder / "out.wav";
    // A file left by an earlier run would make the final check fail wrongly. Removing a file that
    // isn't there is no error.
    fs::remove(out);
    const std::string synth = std::string(GR_BUILD_DIR) + "/tools/synth/gr-synth";
    // The recipe is passed by its full path, and --root lets the program report it relative to the
    // folder, as audio/missing.json. The pipe carries standard output only, so 2>&1 brings the
    // error text into it.
    const std::string command = synth + " " + (folder / "audio/missing.json").string() + " -o " + out.string() +
                                " --root " + folder.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    // A line longer than 255 characters arrives in pieces, which the loop joins again.
    char chunk[256];
    while (fgets(chunk, sizeof chunk, pipe)) output += chunk;
    // Waits for the program to end, so the check for the output file can't run too early.
    const int status = pclose(pipe);
    EXPECT_NE(status, 0);
    // Comparing the full text also proves that nothing else was printed on either stream.
    EXPECT_EQ(output, "gr-synth: audio/missing.json: cannot open the recipe file\n");
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace gr::synth
