/*
 * Parses the small text notation of a music recipe and turns an arrangement into timed notes. Note
 * names and chord symbols share one parser for the pitch letter, and a step string is cut into
 * tokens that become hits, holds, rests, notes, chords or chord tones. The sequencer walks
 * sections, their patterns and the steps of each, picks the chord of the bar a step starts in, and
 * collects events per instrument. Bad text comes back as an empty optional or a bad token, while
 * an unknown pattern or instrument name makes the lookup throw.
 */
#include "synth/Music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace gr::synth {

namespace {

// Semitones above C of a note letter with an optional sharp or flat (Cb = -1,
// B# = 12); advances pos past it.
std::optional<int> parsePitchClass(const std::string& text, std::size_t& pos) {
    static constexpr int LETTER_CLASSES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= text.size() || text[pos] < 'A' || text[pos] > 'G') return std::nullopt;
    int pitchClass = LETTER_CLASSES[text[pos] - 'A'];
    ++pos;
    if (pos < text.size() && text[pos] == '#') {
        ++pitchClass;
        ++pos;
    } else if (pos < text.size() && text[pos] == 'b') {
        --pitchClass;
        ++pos;
    }
    // Left outside 0..11 on purpose: Cb4 must come out as 59, just below C4 = 60, so only the
    // chord parser wraps it.
    return pitchClass;
}

struct Quality {
    const char* suffix;
    std::vector<int> intervals;
};

// Semitones above the root for each chord suffix. The empty suffix is the plain major triad, and
// 14 is the ninth, a whole tone above the octave.
const std::vector<Quality>& qualities() {
    static const std::vector<Quality> table = {
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},      {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}},      {"sus4", {0, 5, 7}},       {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},    {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}},  {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},  {"9", {0, 4, 7, 10, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
    };
    return table;
}

// True for an empty token as well, so the caller drops those first.
bool isStepRun(const std::string& token) {
    return std::all_of(token.begin(), token.end(), [](char c) { return c == 'x' || c == 'X' || c == '.' || c == '-'; });
}

std::optional<Step> parseToken(std::string token) {
    Step step;
    // A lone "!" keeps its character and so fails below as an unknown token.
    if (token.size() > 1 && token.back() == '!') {
        step.accent = true;
        token.pop_back();
    }
    if (token == "ch") {
        step.kind = Step::Kind::Chord;
        return step;
    }
    // Lower-case c plus a digit counts chord tones from 0; it cannot clash with a note such as C4,
    // because note letters are upper case.
    if (token.size() == 2 && token[0] == 'c' && std::isdigit(static_cast<unsigned char>(token[1]))) {
        step.kind = Step::Kind::ChordTone;
        step.value = token[1] - '0';
        return step;
    }
    if (const auto note = parseNoteName(token)) {
        step.kind = Step::Kind::Note;
        step.value = *note;
        return step;
    }
    return std::nullopt;
}

Step charStep(char c) {
    Step step;
    switch (c) {
        case 'x':
            step.kind = Step::Kind::Hit;
            break;
        case 'X':
            step.kind = Step::Kind::Hit;
            step.accent = true;
            break;
        case '-':
            step.kind = Step::Kind::Hold;
            break;
        default:
            step.kind = Step::Kind::Rest;
    }
    return step;
}

}  // namespace

std::optional<int> parseNoteName(const std::string& text) {
    std::size_t pos = 0;
    const auto pitchClass = parsePitchClass(text, pos);
    if (!pitchClass || pos >= text.size()) return std::nullopt;
    const std::string rest = text.substr(pos);
    const bool negative = rest[0] == '-';
    const std::string digits = negative ? rest.substr(1) : rest;
    if (digits.size() != 1 || !std::isdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    const int octave = (negative ? -1 : 1) * (digits[0] - '0');
    // Octaves start at C and C-1 is note 0, so A4 gives 12 * 5 + 9 = 69. The range check then ends
    // the scale at G9 = 127.
    const int midi = 12 * (octave + 1) + *pitchClass;
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

std::optional<Chord> parseChord(const std::string& text) {
    std::size_t pos = 0;
    const auto root = parsePitchClass(text, pos);
    if (!root) return std::nullopt;
    const std::string suffix = text.substr(pos);
    for (const Quality& quality : qualities()) {
        // The whole remainder must match, so the table's order does not matter. Adding 12 before
        // the modulo brings Cb from -1 to 11, and B# wraps from 12 to 0.
        if (suffix == quality.suffix) return Chord{(*root + 12) % 12, quality.intervals};
    }
    return std::nullopt;
}

StepParse parseSteps(const std::string& text) {
    StepParse result;
    std::istringstream words(text);
    std::string token;
    while (words >> token) {
        if (token == "|") continue;
        // Bar lines may also touch the steps: "x.|x-" is read as the four steps "x.x-".
        token.erase(std::remove(token.begin(), token.end(), '|'), token.end());
        if (token.empty()) continue;
        if (isStepRun(token)) {
            for (char c : token) result.steps.push_back(charStep(c));
        } else if (const auto step = parseToken(token)) {
            result.steps.push_back(*step);
        } else {
            result.badToken = token;
            // An error leaves no partial pattern behind, so a non-empty badToken comes with empty
            // steps.
            result.steps.clear();
            return result;
        }
    }
    return result;
}

double midiToFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// An index past the last tone starts again an octave higher. For Am in octave 3, index 4 takes
// interval 3 and adds one octave: 48 + 9 + 3 + 12 = 72. The index must not be negative and the
// chord needs at least one interval.
int chordTone(const Chord& chord, int octave, int index) {
    const int count = static_cast<int>(chord.intervals.size());
    return 12 * (octave + 1) + chord.root + chord.intervals[index % count] + 12 * (index / count);
}

std::vector<int> voiceChord(const Chord& chord, int octave) {
    // Every tone goes into the same octave-wide window, so consecutive chords
    // move by small steps instead of jumping with their roots.
    const int low = 12 * (octave + 1) - 5;
    std::vector<int> notes;
    for (int interval : chord.intervals) {
        const int pitchClass = (chord.root + interval) % 12;
        // The remainder of a negative number is negative in C++, hence the second wrap. In octave
        // 4 the window is 55..66, so C major becomes 55, 60, 64 and F major 57, 60, 65.
        const int note = low + ((pitchClass - low) % 12 + 12) % 12;
        if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

std::map<std::string, std::vector<NoteEvent>> sequence(const Music& music) {
    std::map<std::string, std::vector<NoteEvent>> events;
    const double beatSeconds = 60.0 / music.tempo;
    int sectionBar = 0;
    for (const Section& section : music.arrangement) {
        const double sectionStart = sectionBar * music.barSeconds();
        for (const std::string& name : section.play) {
            const Pattern& pattern = music.patterns.at(name);
            const Instrument& instrument = music.instruments.at(pattern.instrument);
            const int stepsPerBar = music.beatsPerBar * pattern.stepsPerBeat;
            const int stepCount = section.bars * stepsPerBar;
            const double stepSeconds = beatSeconds / pattern.stepsPerBeat;
            const auto stepAt = [&](int s) {
                // The pattern repeats until its section ends and starts from its first step in the
                // next one. It must have at least one step.
                return pattern.steps[static_cast<std::size_t>(s) % pattern.steps.size()];
            };
            for (int s = 0; s < stepCount; ++s) {
                const Step step = stepAt(s);
                if (step.kind == Step::Kind::Rest || step.kind == Step::Kind::Hold) continue;
                // Holds lengthen the note before them, even across a repeat of the pattern, but
                // not past the end of the section. A hold that follows a rest stays silent.
                int held = 1;
                while (s + held < stepCount && stepAt(s + held).kind == Step::Kind::Hold) ++held;
                const int barInSection = s / stepsPerBar;
                const std::vector<Chord>& chords = section.chords.empty() ? music.chords : section.chords;
                // A section's own chords count from its first bar, the shared ones from the start
                // of the track. With two bars per chord, bar 5 uses entry 2, counted from 0.
                const int chordBar = section.chords.empty() ? sectionBar + barInSection : barInSection;
                const Chord& chord = chords[static_cast<std::size_t>(chordBar / music.barsPerChord) % chords.size()];
                std::vector<int> notes;
                switch (step.kind) {
                    case Step::Kind::Note:
                        notes = {step.value};
                        break;
                    case Step::Kind::ChordTone:
                        notes = {chordTone(chord, pattern.octave, step.value)};
                        break;
                    case Step::Kind::Chord:
                        notes = voiceChord(chord, pattern.octave);
                        break;
                    default:
                        notes = {instrument.note};
                }
                // Swing delays every second step by a fraction of a step and leaves its length
                // unchanged.
                const double swing = (s % 2 == 1) ? music.swing * stepSeconds : 0.0;
                NoteEvent event;
                event.time = sectionStart + s * stepSeconds + swing;
                event.length = held * stepSeconds * pattern.gate;
                event.velocity = step.accent ? pattern.accent : pattern.velocity;
                for (int note : notes) {
                    event.frequency = midiToFrequency(note + pattern.transpose);
                    events[pattern.instrument].push_back(event);
                }
            }
        }
        sectionBar += section.bars;
    }
    for (auto& [name, list] : events) {
        // Patterns are walked one after another, so two that share an instrument append their
        // notes out of order. The stable sort keeps notes of equal time in the order they were
        // added.
        std::stable_sort(list.begin(), list.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.time < b.time; });
    }
    return events;
}

}  // namespace gr::synth
