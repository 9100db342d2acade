#pragma once
// The recipe of one sound: what the synthesiser reads from content/audio/<name>.json.
// A sound effect is a stack of layers (voices placed in time); a music track is a
// tempo, a chord progression, instruments, step patterns and an arrangement.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gr::synth {

constexpr int SAMPLE_RATE = 44100;

// A value over the life of a note: a constant, a glide from one value to another,
// or a list of (time, value) points.
struct Curve {
    enum class Shape { Linear, Exponential, Step };
    std::vector<std::pair<double, double>> points{{0.0, 0.0}};
    Shape shape = Shape::Linear;
    // A glide written without a time lasts until the note is released.
    bool endsAtNoteOff = false;

    static Curve constant(double value) { return Curve{{{0.0, value}}, Shape::Linear, false}; }
    bool isConstant() const { return points.size() == 1; }
    // The value at time t (seconds since the note started) of a note held for noteLength.
    double at(double t, double noteLength) const;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// Attack rises linearly; decay and release fall along a power curve.
struct Envelope {
    double attack = 0.005;
    double hold = 0.0;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.05;
};

enum class FilterType { Lowpass, Highpass, Bandpass, Notch, Formant };

struct Filter {
    FilterType type = FilterType::Lowpass;
    Curve cutoff = Curve::constant(1000.0);  // Hz; unused by formant filters
    double q = 0.707;
    char vowel = 'a';  // formant filters: a, e, i, o or u
};

// Phase modulation by a sine at ratio times the note frequency.
struct Fm {
    double ratio = 1.0;
    Curve index = Curve::constant(1.0);
};

struct Vibrato {
    double rate = 5.0;   // Hz
    double depth = 0.0;  // semitones
    double delay = 0.0;  // seconds before it starts
};

struct Tremolo {
    double rate = 5.0;   // Hz
    double depth = 0.0;  // 0..1 of the amplitude
};

// Several detuned copies of the oscillator, spread across the stereo field.
struct Unison {
    int voices = 1;
    double detune = 0.0;  // cents between the outermost copies and the centre
    double spread = 0.5;  // 0 mono .. 1 full width
};

// Plays a layer again at a fixed interval, each time transposed and scaled.
struct Repeat {
    int count = 1;
    double interval = 0.1;   // seconds
    double transpose = 0.0;  // semitones per repeat
    double gain = 1.0;       // factor per repeat
};

// One voice: an oscillator with its pitch, modulation, envelope, filters and level.
struct Layer {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    std::optional<Curve> freq;           // Hz; absent: the note's frequency
    Curve pitch = Curve::constant(0.0);  // semitones added to the frequency
    Vibrato vibrato;
    Tremolo tremolo;
    std::optional<Fm> fm;
    Unison unison;
    Envelope envelope;
    std::vector<Filter> filters;  // applied in order
    double drive = 0.0;           // tanh saturation, 0 = clean
    Curve gain = Curve::constant(1.0);
    double pan = 0.0;                // -1 left .. 1 right
    double start = 0.0;              // seconds after the sound (or note) starts
    std::optional<double> duration;  // note length; in instruments, overrides the step length
    Repeat repeat;
};

struct Echo {
    double delay = 0.25;  // seconds
    double feedback = 0.35;
    double mix = 0.3;
    double damp = 0.3;  // high-frequency loss per repeat, 0..1
    bool pingPong = false;
};

struct Reverb {
    double size = 0.5;
    double damp = 0.5;
    double mix = 0.2;
};

struct Chord {
    int root = 0;  // pitch class, 0 = C
    std::vector<int> intervals;
};

// One step of a pattern.
struct Step {
    enum class Kind { Rest, Hold, Hit, Note, ChordTone, Chord };
    Kind kind = Kind::Rest;
    int value = 0;  // MIDI note (Note) or chord tone index (ChordTone)
    bool accent = false;
};

struct Instrument {
    std::vector<Layer> layers;
    double gain = 1.0;
    double pan = 0.0;
    double reverb = 0.0;       // send to the track's reverb
    std::optional<Echo> echo;  // on this instrument only
    int note = 60;             // MIDI note of a hit ('x')
    double duck = 0.0;         // how far the ducking instrument pushes this one down, 0..1
    bool ducker = false;       // this instrument's notes duck the others (a kick)
};

struct Pattern {
    std::string instrument;
    std::vector<Step> steps;
    int stepsPerBeat = 4;
    int octave = 4;
    double velocity = 0.8;
    double accent = 1.0;
    double gate = 1.0;  // fraction of the written length a note sounds
    int transpose = 0;
};

struct Section {
    int bars = 1;
    std::vector<std::string> play;
    std::vector<Chord> chords;  // empty: the track's progression
};

struct Music {
    double tempo = 120.0;
    int beatsPerBar = 4;
    double swing = 0.0;
    std::vector<Chord> chords;
    int barsPerChord = 1;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    std::vector<Section> arrangement;

    double barSeconds() const { return beatsPerBar * 60.0 / tempo; }
    int totalBars() const;
};

struct Recipe {
    enum class Kind { Sfx, Music };
    Kind kind = Kind::Sfx;
    int channels = 1;
    double peak = 0.89;            // the loudest sample after normalising
    double limit = 0.0;            // dB pushed into the soft limiter
    bool loop = false;             // music always loops
    std::optional<double> length;  // seconds; required for looping effects
    std::uint32_t seed = 1;
    std::vector<Layer> layers;  // effects
    Music music;                // music
    std::optional<Echo> echo;
    std::optional<Reverb> reverb;
};

}  // namespace gr::synth
