/*
 * Checks the text side of the music synth: note names, chord symbols and step strings are parsed,
 * and a whole recipe is turned into timed notes. No audio is rendered here. The sequencer's result
 * is looked up by instrument name and holds times in seconds and pitches in hertz, so the expected
 * values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synth/Music.h"
#include "synth/RecipeReader.h"

namespace gr::synth {
namespace {

TEST(SynthMusicTest, NoteNamesAndChords) {
    struct Case {
        const char* name;
        int midi;
    };
    // An accidental may carry a note across the octave line: Cb4 is 60 - 1 = 59 and B#3 is 59 + 1
    // = 60. C-1 and G9 are the two ends of the MIDI range.
    for (const Case& c : std::vector<Case>{
             {"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Bb3", 58}, {"Cb4", 59}, {"B#3", 60}, {"C-1", 0}, {"G9", 127}}) {
        EXPECT_EQ(parseNoteName(c.name), c.midi) << c.name;
    }
    // G#9 would be 128, one past the MIDI range; the letter must be a capital and the octave is
    // required.
    for (const char* bad : {"H4", "A", "a4", "A10", "A#b4", "G#9", ""}) EXPECT_FALSE(parseNoteName(bad)) << bad;

    // Chords are voiced in one octave-wide window, so the changes move by small steps.
    EXPECT_EQ(voiceChord(*parseChord("Am"), 4), (std::vector<int>{57, 60, 64}));
    EXPECT_EQ(voiceChord(*parseChord("F"), 4), (std::vector<int>{57, 60, 65}));
    EXPECT_EQ(voiceChord(*parseChord("Cmaj7"), 4), (std::vector<int>{55, 59, 60, 64}));
    // Chord tones stack upwards from the root, then go on an octave higher.
    const Chord g = *parseChord("G");
    EXPECT_EQ(chordTone(g, 2, 0), 43);
    EXPECT_EQ(chordTone(g, 2, 2), 50);
    // A triad has three tones, so index 3 wraps to the root an octave up: 43 + 12 = 55.
    EXPECT_EQ(chordTone(g, 2, 3), 55);
    EXPECT_EQ(parseChord("Bbm7")->root, 10);
    EXPECT_FALSE(parseChord("Cxyz"));
}

TEST(SynthMusicTest, PatternsBecomeNotesOnTheBeat) {
    // 120 beats a minute: a beat is half a second, a bar two seconds.
    const Recipe recipe = parseRecipe(R"({"kind": "music", "tempo": 120, "chords": ["C", "G"],
      "instruments": {"lead": {"layers": [{"wave": "square"}]}, "drum": {"note": "C2", "layers": [{"wave": "noise"}]}},
      "patterns": {
        "tune": {"instrument": "lead", "stepsPerBeat": 1, "octave": 4, "steps": "c0 - . c2", "velocity": 0.5},
        "beat": {"instrument": "drum", "stepsPerBeat": 2, "steps": "x...X...", "accent": 1.0, "velocity": 0.6}},
      "arrangement": [{"bars": 1, "play": ["beat"]}, {"bars": 2, "play": ["tune"]}]})",
                                      "test.json");
    EXPECT_EQ(recipe.music.totalBars(), 3);
    const auto notes = sequence(recipe.music);
    // The hold stretches c0 over two steps, and c2 sits on step 3: 2.0 + 3 * 0.5 = 3.5 s. Four
    // steps fill one bar, so the pattern plays twice in its two-bar section.
    const auto& tune = notes.at("lead");
    ASSERT_EQ(tune.size(), 4u);
    struct Expected {
        double time, length;
        int midi;
    };
    // Bar 2 plays over the second chord (G), bar 3 over the first again (C).
    const std::vector<Expected> expected = {{2.0, 1.0, 67}, {3.5, 0.5, 74}, {4.0, 1.0, 60}, {5.5, 0.5, 67}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(tune[i].time, expected[i].time) << i;
        EXPECT_DOUBLE_EQ(tune[i].length, expected[i].length) << i;
        EXPECT_NEAR(tune[i].frequency, midiToFrequency(expected[i].midi), 1e-9) << i;
        EXPECT_DOUBLE_EQ(tune[i].velocity, 0.5);
    }
    const auto& beat = notes.at("drum");
    ASSERT_EQ(beat.size(), 2u);
    // Two steps per beat make a step 0.25 s long, so the X at step 4 starts at 1.0 s.
    EXPECT_DOUBLE_EQ(beat[1].time, 1.0);
    EXPECT_DOUBLE_EQ(beat[1].velocity, 1.0) << "X is accented";
    EXPECT_NEAR(beat[0].frequency, midiToFrequency(36), 1e-9) << "hits play the instrument's note";
}

TEST(SynthMusicTest, StepStrings) {
    const StepParse parsed = parseSteps("x.X- | A4! c3 ch");
    ASSERT_TRUE(parsed.badToken.empty());
    // The bar line yields no step, and one-character steps may be written without spaces between
    // them.
    ASSERT_EQ(parsed.steps.size(), 7u);
    EXPECT_EQ(parsed.steps[2].kind, Step::Kind::Hit);
    EXPECT_TRUE(parsed.steps[2].accent);
    EXPECT_EQ(parsed.steps[3].kind, Step::Kind::Hold);
    EXPECT_EQ(parsed.steps[4].kind, Step::Kind::Note);
    EXPECT_TRUE(parsed.steps[4].accent);
    EXPECT_EQ(parsed.steps[5].value, 3);
    EXPECT_EQ(parsed.steps[6].kind, Step::Kind::Chord);
    // The whole token is returned, although its first letter alone would be a valid step.
    EXPECT_EQ(parseSteps("x . xq").badToken, "xq");
}

}  // namespace
}  // namespace gr::synth
