#pragma once
// Note names, chord symbols and pattern steps of the music recipes, and the
// sequencer that turns an arrangement into timed notes.
#include <optional>
#include <string>
#include <vector>

#include "synth/Recipe.h"

namespace gr::synth {

// "A4", "C#3", "Bb2" -> MIDI note number (A4 = 69); nothing for anything else.
std::optional<int> parseNoteName(const std::string& text);
// "Am", "F", "Cmaj7", "Dm7", "Gsus4", "Ebadd9" ...; nothing for an unknown symbol.
std::optional<Chord> parseChord(const std::string& text);
// Splits a step string into steps. Tokens are separated by spaces; a token made
// only of 'x', 'X', '.' and '-' stands for one step per character; '|' is ignored.
// Returns the offending token on error.
struct StepParse {
    std::vector<Step> steps;
    std::string badToken;
};
StepParse parseSteps(const std::string& text);

double midiToFrequency(double note);

// One note of a track, ready to render.
struct NoteEvent {
    double time = 0.0;    // seconds from the start of the track
    double length = 0.0;  // seconds held
    double frequency = 0.0;
    double velocity = 1.0;
};

// The notes each instrument plays over the whole arrangement, in time order.
std::map<std::string, std::vector<NoteEvent>> sequence(const Music& music);

// MIDI notes of a chord voiced close around the given octave (smooth chord changes).
std::vector<int> voiceChord(const Chord& chord, int octave);
// The index-th tone of a chord stacked upwards from its root in the given octave.
int chordTone(const Chord& chord, int octave, int index);

}  // namespace gr::synth
