/*
 * Turns recipe JSON into a checked Recipe and throws a RecipeError at the first problem found.
 * Control runs from loadRecipe through parseRecipe into one reader per nested object. Each value
 * travels as a Node, which carries the path for messages, while an Object around it records the
 * fields asked for so that finish() can refuse the rest. Readers start from a default-constructed
 * struct and pass its own values as fallbacks, so an absent optional field keeps the default
 * declared with the struct. Music is read in dependency order: tempo before echoes, instruments
 * before patterns, patterns before the arrangement.
 */
#include "synth/RecipeReader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "synth/Music.h"

namespace gr::synth {

namespace {

using nlohmann::json;
// Stands for "no limit" in a Range: no finite number is below -INF or above INF, so both
// comparisons in Node::number() pass.
constexpr double INF = std::numeric_limits<double>::infinity();

// Uses stream formatting so that limits read naturally in messages: 600 prints as "600", where
// std::to_string would give "600.000000".
std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Accepted values of a number: min (inclusive unless minOpen) to max (inclusive).
struct Range {
    double min = -INF;
    double max = INF;
    // When set, min itself is refused: a POSITIVE field rejects 0 with "must be > 0", while
    // NON_NEGATIVE accepts it.
    bool minOpen = false;
};
constexpr Range NON_NEGATIVE{0.0, INF, false};
constexpr Range POSITIVE{0.0, INF, true};
constexpr Range UNIT{0.0, 1.0, false};
constexpr Range FREQUENCY{0.0, 20000.0, true};
// Caps three things: single time fields, the computed end of a layer in readLayers(), and the
// length of a whole track in readMusic().
constexpr double MAX_SOUND_SECONDS = 600.0;
constexpr Range SECONDS{0.0, MAX_SOUND_SECONDS, false};

// A JSON value with the path that names it in messages.
class Node {
public:
    // Keeps pointers to the JSON value and the file name, not copies, so both must outlive the
    // Node and everything derived from it. parseRecipe() ensures this by holding the document and
    // the name until it returns.
    Node(const json& value, std::string path, const std::string& file)
        : value_(&value), path_(std::move(path)), file_(&file) {}

    // Does not return, which lets callers use the checked value straight afterwards, and lets
    // choose() end without a return statement.
    [[noreturn]] void fail(const std::string& message) const {
        throw RecipeError(*file_ + ": " + (path_.empty() ? "" : path_ + ": ") + message);
    }
    const json& value() const { return *value_; }
    // The key must exist, because at() would otherwise throw the JSON library's own exception
    // instead of a RecipeError; Object::optional() checks first. The path grows with each step:
    // "envelope" under "layers[1]" becomes "layers[1].envelope", and at the root, where the path
    // is empty, no leading dot is written.
    Node child(const std::string& key) const {
        return Node(value_->at(key), path_.empty() ? key : path_ + "." + key, *file_);
    }
    Node item(std::size_t index) const {
        return Node(value_->at(index), path_ + "[" + std::to_string(index) + "]", *file_);
    }
    const std::string& file() const { return *file_; }
    const std::string& path() const { return path_; }

    // Checks type, then finiteness, then range. The finiteness test is needed on its own because
    // an infinite value would pass a range whose max is INF.
    double number(Range range = {}) const {
        if (!value_->is_number()) fail("must be a number");
        const double x = value_->get<double>();
        if (!std::isfinite(x)) fail("must be a finite number");
        if (range.minOpen ? x <= range.min : x < range.min)
            fail("must be " + std::string(range.minOpen ? "> " : ">= ") + formatNumber(range.min));
        if (x > range.max) fail("must be <= " + formatNumber(range.max));
        return x;
    }
    // Accepts only numbers written as integers, so 4.0 is refused although its value is whole. The
    // limits are compared as long long, before the narrowing to int, so a value such as 5000000000
    // is reported as too large and not cut down to some other number.
    int integer(int min, int max) const {
        if (!value_->is_number_integer()) fail("must be a whole number");
        const auto x = value_->get<long long>();
        if (x < min) fail("must be >= " + std::to_string(min));
        if (x > max) fail("must be <= " + std::to_string(max));
        return static_cast<int>(x);
    }
    bool boolean() const {
        if (!value_->is_boolean()) fail("must be true or false");
        return value_->get<bool>();
    }
    std::string string() const {
        if (!value_->is_string()) fail("must be a string");
        return value_->get<std::string>();
    }
    void requireArray(bool nonEmpty) const {
        if (!value_->is_array()) fail("must be a list");
        if (nonEmpty && value_->empty()) fail("must not be empty");
    }

private:
    const json* value_;
    std::string path_;
    const std::string* file_;
};

// An object whose fields are read one by one; finish() rejects the fields nobody read.
class Object {
public:
    // Copies the Node, so an Object may be built from a temporary, as readMusic() does with the
    // result of required().
    explicit Object(const Node& node) : node_(node) {
        if (!node.value().is_object()) node.fail("must be an object");
    }
    ~Object() = default;
    // A copy would carry its own read_ set, and fields read through one object would look unknown
    // to the other.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Node& node() const { return node_; }
    // Only looks; the field does not count as read. A reader that branches on has() must still
    // fetch the field with required() or optional(), or finish() will reject it.
    bool has(const char* key) const { return node_.value().contains(key); }
    // Marks the key as read even when it is absent, then returns its Node or nothing. The other
    // accessors go through here, so whatever they fetch is known to finish().
    std::optional<Node> optional(const char* key) {
        read_.insert(key);
        if (!node_.value().contains(key)) return std::nullopt;
        return node_.child(key);
    }
    Node required(const char* key) {
        auto field = optional(key);
        if (!field) {
            // There is no Node for a missing field to call fail() on, so the path is assembled
            // here in the same form that child() would give it.
            const std::string where = node_.path().empty() ? key : node_.path() + "." + key;
            throw RecipeError(node_.file() + ": " + where + ": required field is missing");
        }
        return *field;
    }
    double number(const char* key, double fallback, Range range) {
        auto field = optional(key);
        return field ? field->number(range) : fallback;
    }
    int integer(const char* key, int fallback, int min, int max) {
        auto field = optional(key);
        return field ? field->integer(min, max) : fallback;
    }
    bool boolean(const char* key, bool fallback) {
        auto field = optional(key);
        return field ? field->boolean() : fallback;
    }
    // Call this after the last field has been read, since a field fetched later would be reported
    // as unknown. The destructor does not do it, so each reader has to. It catches misspelt names:
    // with "atack" in an envelope, the attack would otherwise silently keep its default.
    void finish() const {
        for (const auto& [key, value] : node_.value().items()) {
            if (!read_.count(key)) node_.child(key).fail("unknown field");
        }
    }

private:
    Node node_;
    std::set<std::string> read_;
};

// Matches the text exactly, including case. The names gathered on the way are used only when
// nothing matches, as in "\"sin\" is not one of sine, triangle, saw, square, noise".
template <typename T>
T choose(const Node& node, const std::vector<std::pair<const char*, T>>& choices) {
    const std::string text = node.string();
    std::string names;
    for (const auto& [name, value] : choices) {
        if (text == name) return value;
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    node.fail("\"" + text + "\" is not one of " + names);
}

Curve::Shape readShape(Object& object) {
    auto field = object.optional("curve");
    if (!field) return Curve::Shape::Linear;
    return choose<Curve::Shape>(
        *field, {{"linear", Curve::Shape::Linear}, {"exp", Curve::Shape::Exponential}, {"step", Curve::Shape::Step}});
}

// An exponential glide works on ratios between values, so zero or a negative value has no place on
// it. This applies on top of the range: a gain may normally be 0, but not as an end point of an
// "exp" curve.
double curveValue(const Node& node, Range range, Curve::Shape shape) {
    const double value = node.number(range);
    if (shape == Curve::Shape::Exponential && value <= 0) node.fail("must be > 0 for an exponential curve");
    return value;
}

// A number, {"from", "to", "time", "delay", "curve"} or {"points": [[t, v], ...], "curve"}.
Curve readCurve(const Node& node, Range range) {
    if (node.value().is_number()) return Curve::constant(node.number(range));
    if (!node.value().is_object()) node.fail("must be a number or a curve object");
    Object object(node);
    Curve curve;
    // Read before any value, because curveValue() needs the shape to decide whether zero is
    // allowed.
    curve.shape = readShape(object);
    if (object.has("points")) {
        const Node points = object.required("points");
        points.requireArray(true);
        // A new Curve already holds the point (0, 0), which would otherwise stay in front of the
        // points from the file.
        curve.points.clear();
        for (std::size_t i = 0; i < points.value().size(); ++i) {
            const Node point = points.item(i);
            if (!point.value().is_array() || point.value().size() != 2) point.fail("must be a [time, value] pair");
            const double t = point.item(0).number(SECONDS);
            // Keeps the points ordered by time. Equal times pass, so two points at the same moment
            // can describe a jump.
            if (!curve.points.empty() && t < curve.points.back().first)
                point.item(0).fail("must not be earlier than the point before");
            curve.points.emplace_back(t, curveValue(point.item(1), range, curve.shape));
        }
    } else {
        const double from = curveValue(object.required("from"), range, curve.shape);
        const double to = curveValue(object.required("to"), range, curve.shape);
        const double delay = object.number("delay", 0.0, SECONDS);
        const auto time = object.optional("time");
        // From 880 to 440 with delay 0.1 and time 0.2 gives the points (0.1, 880) and (0.3, 440).
        // Without a time both points sit at the delay, and endsAtNoteOff tells the curve to take
        // its end from the note length, which is not known here. A written time must be above 0,
        // so it cannot be mistaken for an absent one.
        curve.points = {{delay, from}, {delay + (time ? time->number(POSITIVE) : 0.0), to}};
        curve.endsAtNoteOff = !time.has_value();
    }
    object.finish();
    return curve;
}

// A string is taken as a note name and gives a constant frequency; anything else goes to
// readCurve(), so a glide has to be written in Hz.
Curve readFrequency(const Node& node) {
    if (node.value().is_string()) {
        const auto note = parseNoteName(node.string());
        if (!note) node.fail("\"" + node.string() + "\" is not a note name (like \"A4\" or \"C#5\")");
        return Curve::constant(midiToFrequency(*note));
    }
    return readCurve(node, FREQUENCY);
}

Envelope readEnvelope(const Node& node) {
    Object object(node);
    Envelope envelope;
    envelope.attack = object.number("attack", envelope.attack, {0.0, 60.0});
    envelope.hold = object.number("hold", envelope.hold, {0.0, 60.0});
    envelope.decay = object.number("decay", envelope.decay, {0.0, 60.0});
    envelope.sustain = object.number("sustain", envelope.sustain, UNIT);
    envelope.release = object.number("release", envelope.release, {0.0, 60.0});
    object.finish();
    return envelope;
}

Filter readFilter(const Node& node) {
    Object object(node);
    Filter filter;
    filter.type = choose<FilterType>(object.required("type"), {{"lowpass", FilterType::Lowpass},
                                                               {"highpass", FilterType::Highpass},
                                                               {"bandpass", FilterType::Bandpass},
                                                               {"notch", FilterType::Notch},
                                                               {"formant", FilterType::Formant}});
    // Only the field that fits the type is read, so a "cutoff" on a formant filter or a "vowel" on
    // any other type ends up as an unknown field in finish().
    if (filter.type == FilterType::Formant) {
        const Node vowel = object.required("vowel");
        const std::string text = vowel.string();
        if (text.size() != 1 || std::string("aeiou").find(text[0]) == std::string::npos)
            vowel.fail("\"" + text + "\" is not one of a, e, i, o, u");
        filter.vowel = text[0];
    } else {
        filter.cutoff = readCurve(object.required("cutoff"), FREQUENCY);
    }
    filter.q = object.number("q", filter.q, {0.0, 40.0, true});
    object.finish();
    return filter;
}

// secondsPerBeat is 0 for effects, which have no tempo. "beats" is then never read, and finish()
// rejects it.
Echo readEcho(const Node& node, double secondsPerBeat) {
    Object object(node);
    Echo echo;
    // In a track "beats" takes the place of "delay": 0.75 beats at tempo 120 is 0.75 * 0.5 = 0.375
    // s. Giving both is an error, because "delay" then stays unread.
    if (secondsPerBeat > 0 && object.has("beats")) {
        echo.delay = object.required("beats").number({0.0, 16.0, true}) * secondsPerBeat;
    } else {
        echo.delay = object.number("delay", echo.delay, {0.0, 5.0, true});
    }
    // The limit stays below 1 so that each repeat is weaker than the one before; at 1 the echo
    // would never die away.
    echo.feedback = object.number("feedback", echo.feedback, {0.0, 0.95});
    echo.mix = object.number("mix", echo.mix, UNIT);
    echo.damp = object.number("damp", echo.damp, UNIT);
    echo.pingPong = object.boolean("pingPong", echo.pingPong);
    object.finish();
    return echo;
}

Reverb readReverb(const Node& node) {
    Object object(node);
    Reverb reverb;
    reverb.size = object.number("size", reverb.size, UNIT);
    reverb.damp = object.number("damp", reverb.damp, UNIT);
    reverb.mix = object.number("mix", reverb.mix, UNIT);
    object.finish();
    return reverb;
}

// durationRequired is true for the layers of an effect and false for those of an instrument, whose
// notes bring their own length and frequency.
Layer readLayer(const Node& node, bool durationRequired) {
    Object object(node);
    Layer layer;
    layer.wave = choose<Wave>(object.required("wave"), {{"sine", Wave::Sine},
                                                        {"triangle", Wave::Triangle},
                                                        {"saw", Wave::Saw},
                                                        {"square", Wave::Square},
                                                        {"noise", Wave::Noise}});
    layer.duty = object.number("duty", layer.duty, {0.01, 0.99});
    if (auto freq = object.optional("freq")) {
        layer.freq = readFrequency(*freq);
    } else if (durationRequired && layer.wave != Wave::Noise) {
        // Reached only when "freq" is absent, so this call always throws; it is here for its
        // message. Noise is exempt and may leave the frequency out.
        object.required("freq");  // an effect's tone has no note to take its pitch from
    }
    if (auto pitch = object.optional("pitch")) layer.pitch = readCurve(*pitch, {-96.0, 96.0});
    if (auto vibrato = object.optional("vibrato")) {
        // Each nested object gets its own Object and its own finish(), so a stray field is
        // reported with its full path, such as "layers[0].vibrato.speed".
        Object v(*vibrato);
        layer.vibrato.rate = v.number("rate", layer.vibrato.rate, {0.0, 50.0});
        layer.vibrato.depth = v.number("depth", layer.vibrato.depth, {0.0, 24.0});
        layer.vibrato.delay = v.number("delay", layer.vibrato.delay, SECONDS);
        v.finish();
    }
    if (auto tremolo = object.optional("tremolo")) {
        Object t(*tremolo);
        layer.tremolo.rate = t.number("rate", layer.tremolo.rate, {0.0, 100.0});
        layer.tremolo.depth = t.number("depth", layer.tremolo.depth, UNIT);
        t.finish();
    }
    if (auto fm = object.optional("fm")) {
        Object f(*fm);
        Fm value;
        value.ratio = f.number("ratio", value.ratio, {0.0, 32.0, true});
        if (auto index = f.optional("index")) value.index = readCurve(*index, {0.0, 50.0});
        f.finish();
        layer.fm = value;
    }
    if (auto unison = object.optional("unison")) {
        Object u(*unison);
        layer.unison.voices = u.integer("voices", layer.unison.voices, 1, 16);
        layer.unison.detune = u.number("detune", layer.unison.detune, {0.0, 100.0});
        layer.unison.spread = u.number("spread", layer.unison.spread, UNIT);
        u.finish();
    }
    if (auto envelope = object.optional("envelope")) layer.envelope = readEnvelope(*envelope);
    if (auto filter = object.optional("filter")) {
        // A single filter may be written without a list; both forms end up in the same vector. An
        // empty list is accepted and means no filter.
        if (filter->value().is_array()) {
            for (std::size_t i = 0; i < filter->value().size(); ++i)
                layer.filters.push_back(readFilter(filter->item(i)));
        } else {
            layer.filters.push_back(readFilter(*filter));
        }
    }
    layer.drive = object.number("drive", layer.drive, {0.0, 50.0});
    if (auto gain = object.optional("gain")) layer.gain = readCurve(*gain, {0.0, 16.0});
    layer.pan = object.number("pan", layer.pan, {-1.0, 1.0});
    layer.start = object.number("start", layer.start, SECONDS);
    if (durationRequired) {
        // renderEffect() reads this duration without testing for it, so an effect layer must not
        // get past here without one.
        layer.duration = object.required("duration").number({0.0, 600.0, true});
    } else if (auto duration = object.optional("duration")) {
        layer.duration = duration->number({0.0, 600.0, true});
    }
    if (auto repeat = object.optional("repeat")) {
        Object r(*repeat);
        layer.repeat.count = r.integer("count", layer.repeat.count, 1, 64);
        layer.repeat.interval = r.number("interval", layer.repeat.interval, {0.0, 60.0, true});
        layer.repeat.transpose = r.number("transpose", layer.repeat.transpose, {-24.0, 24.0});
        layer.repeat.gain = r.number("gain", layer.repeat.gain, {0.0, 4.0});
        r.finish();
    }
    object.finish();
    return layer;
}

// Refuses an empty list, so a sound or instrument has at least one layer.
std::vector<Layer> readLayers(const Node& node, bool durationRequired) {
    node.requireArray(true);
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < node.value().size(); ++i) {
        layers.push_back(readLayer(node.item(i), durationRequired));
        const Layer& layer = layers.back();
        // The single fields are limited one by one, but together they could still add up to a very
        // long sound. With start 1, 4 repeats every 0.5 s, duration 0.3 and release 0.05, the last
        // repeat ends at 1 + 3 * 0.5 + 0.3 + 0.05 = 2.85 s. An instrument layer without a duration
        // counts as 0 here, as its length depends on the pattern.
        const double end = layer.start + (layer.repeat.count - 1) * layer.repeat.interval +
                           layer.duration.value_or(0.0) + layer.envelope.release;
        if (end > MAX_SOUND_SECONDS)
            node.item(i).fail("ends " + formatNumber(end) + " s in, later than " + formatNumber(MAX_SOUND_SECONDS) +
                              " s");
    }
    return layers;
}

std::vector<Chord> readChords(const Node& node) {
    node.requireArray(true);
    std::vector<Chord> chords;
    for (std::size_t i = 0; i < node.value().size(); ++i) {
        const Node item = node.item(i);
        const auto chord = parseChord(item.string());
        if (!chord) item.fail("\"" + item.string() + "\" is not a chord symbol (like \"Am\", \"F\" or \"Cmaj7\")");
        chords.push_back(*chord);
    }
    return chords;
}

// secondsPerBeat is passed on to the instrument's echo, whose delay may be given in beats.
Instrument readInstrument(const Node& node, double secondsPerBeat) {
    Object object(node);
    Instrument instrument;
    instrument.layers = readLayers(object.required("layers"), false);
    if (auto note = object.optional("note")) {
        const auto midi = parseNoteName(note->string());
        if (!midi) note->fail("\"" + note->string() + "\" is not a note name (like \"A4\" or \"C#5\")");
        instrument.note = *midi;
    }
    instrument.gain = object.number("gain", instrument.gain, {0.0, 16.0});
    instrument.pan = object.number("pan", instrument.pan, {-1.0, 1.0});
    instrument.reverb = object.number("reverb", instrument.reverb, UNIT);
    if (auto echo = object.optional("echo")) instrument.echo = readEcho(*echo, secondsPerBeat);
    instrument.duck = object.number("duck", instrument.duck, UNIT);
    instrument.ducker = object.boolean("ducker", instrument.ducker);
    object.finish();
    return instrument;
}

// music.instruments must already be filled, because the instrument name is checked against it.
// This is what lets later code look the name up without handling a miss.
Pattern readPattern(const Node& node, const Music& music) {
    Object object(node);
    Pattern pattern;
    const Node instrument = object.required("instrument");
    pattern.instrument = instrument.string();
    if (!music.instruments.count(pattern.instrument))
        instrument.fail("\"" + pattern.instrument + "\" is not an instrument of this track");
    const Node steps = object.required("steps");
    // The step parser hands back the token it could not read instead of throwing, so the error is
    // raised here, where the field path is known. The bad token is tested first, so that it is
    // reported rather than an empty list.
    StepParse parsed = parseSteps(steps.string());
    if (!parsed.badToken.empty())
        steps.fail("\"" + parsed.badToken + "\" is not a step (., -, x, X, a note like A4, c0..c9 or ch)");
    if (parsed.steps.empty()) steps.fail("must not be empty");
    pattern.steps = std::move(parsed.steps);
    pattern.stepsPerBeat = object.integer("stepsPerBeat", pattern.stepsPerBeat, 1, 16);
    pattern.octave = object.integer("octave", pattern.octave, 0, 8);
    pattern.velocity = object.number("velocity", pattern.velocity, UNIT);
    pattern.accent = object.number("accent", pattern.accent, UNIT);
    pattern.gate = object.number("gate", pattern.gate, {0.0, 4.0, true});
    pattern.transpose = object.integer("transpose", pattern.transpose, -48, 48);
    object.finish();
    return pattern;
}

// music.patterns must already be filled, for the same kind of name check as in readPattern().
Section readSection(const Node& node, const Music& music) {
    Object object(node);
    Section section;
    section.bars = object.required("bars").integer(1, 1024);
    const Node play = object.required("play");
    // The list may be empty: such a section plays no pattern but still takes up its bars.
    play.requireArray(false);
    for (std::size_t i = 0; i < play.value().size(); ++i) {
        const Node name = play.item(i);
        if (!music.patterns.count(name.string())) name.fail("\"" + name.string() + "\" is not a pattern of this track");
        section.play.push_back(name.string());
    }
    // When given, the list must hold at least one chord, since readChords() refuses an empty one.
    // Leaving the field out is the way to ask for the track's progression.
    if (auto chords = object.optional("chords")) section.chords = readChords(*chords);
    object.finish();
    return section;
}

// Works on the caller's root object and does not finish it, because parseRecipe() shares the same
// record of read fields and closes it at the end.
void readMusic(Object& root, Recipe& recipe) {
    Music& music = recipe.music;
    music.tempo = root.required("tempo").number({20.0, 400.0});
    const double secondsPerBeat = 60.0 / music.tempo;
    music.beatsPerBar = root.integer("beatsPerBar", music.beatsPerBar, 1, 16);
    music.swing = root.number("swing", music.swing, {0.0, 0.5});
    music.chords = readChords(root.required("chords"));
    music.barsPerChord = root.integer("barsPerChord", music.barsPerChord, 1, 64);
    {
        Object instruments(root.required("instruments"));
        if (instruments.node().value().empty()) instruments.node().fail("must not be empty");
        // The names are free, so there is no list of known fields to check; the loop visits every
        // key there is. Going through optional() gives each Node its path, such as
        // "instruments.bass".
        for (const auto& [name, value] : instruments.node().value().items())
            music.instruments[name] = readInstrument(*instruments.optional(name.c_str()), secondsPerBeat);
    }
    {
        Object patterns(root.required("patterns"));
        for (const auto& [name, value] : patterns.node().value().items())
            music.patterns[name] = readPattern(*patterns.optional(name.c_str()), music);
    }
    const Node arrangement = root.required("arrangement");
    arrangement.requireArray(true);
    for (std::size_t i = 0; i < arrangement.value().size(); ++i)
        music.arrangement.push_back(readSection(arrangement.item(i), music));
    // Can be computed only once the arrangement, tempo and beats per bar are stored. At tempo 120
    // with 4 beats a bar lasts 2 s, so 300 bars just fit into the 600 s limit.
    const double seconds = music.totalBars() * music.barSeconds();
    if (seconds > MAX_SOUND_SECONDS)
        arrangement.fail("the track lasts " + formatNumber(seconds) + " s, longer than " +
                         formatNumber(MAX_SOUND_SECONDS) + " s");
    if (auto echo = root.optional("echo")) recipe.echo = readEcho(*echo, secondsPerBeat);
}

}  // namespace

// Fields common to both kinds are read first, then those of the chosen kind. A field of the other
// kind is never asked for and is reported as unknown, for example "tempo" in an effect or "layers"
// at the top of a music recipe.
Recipe parseRecipe(const std::string& text, const std::string& fileName) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library starts its messages with a bracketed exception id; the text after "] " is
        // the part of use to someone editing a recipe. If the bracket is not found, the whole
        // message is kept.
        std::string what = e.what();
        const auto bracket = what.find("] ");
        throw RecipeError(fileName +
                          ": invalid JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
    }
    Object root(Node(document, "", fileName));
    Recipe recipe;
    if (auto kind = root.optional("kind"))
        recipe.kind = choose<Recipe::Kind>(*kind, {{"sfx", Recipe::Kind::Sfx}, {"music", Recipe::Kind::Music}});
    const bool music = recipe.kind == Recipe::Kind::Music;
    // The default depends on the kind, so "kind" has to be read before this: music is stereo and
    // effects are mono unless the recipe says otherwise.
    recipe.channels = root.integer("channels", music ? 2 : 1, 1, 2);
    recipe.peak = root.number("peak", recipe.peak, {0.0, 1.0, true});
    recipe.limit = root.number("limit", recipe.limit, {0.0, 24.0});
    // Read as a non-negative int, so the conversion to unsigned cannot change the value.
    recipe.seed = static_cast<std::uint32_t>(root.integer("seed", 1, 0, std::numeric_limits<int>::max()));
    if (auto reverb = root.optional("reverb")) recipe.reverb = readReverb(*reverb);
    if (music) {
        // Set without reading "loop", so a music recipe that contains that field is rejected, even
        // with the value true.
        recipe.loop = true;
        readMusic(root, recipe);
    } else {
        recipe.loop = root.boolean("loop", false);
        // A looping effect needs its length because the renderer folds the sound at that point.
        // Otherwise length is optional, and without it the end is found from the sound itself.
        if (recipe.loop) {
            recipe.length = root.required("length").number({0.0, 600.0, true});
        } else if (auto length = root.optional("length")) {
            recipe.length = length->number({0.0, 600.0, true});
        }
        recipe.layers = readLayers(root.required("layers"), true);
        if (auto echo = root.optional("echo")) recipe.echo = readEcho(*echo, 0.0);
    }
    // Has to stay behind both branches, since each of them marks further root fields as read.
    root.finish();
    return recipe;
}

// Opened in binary so the bytes reach the parser unchanged. An empty file gives an empty text,
// which parseRecipe() reports as invalid JSON.
Recipe loadRecipe(const std::filesystem::path& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(displayName + ": cannot open the recipe file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw RecipeError(displayName + ": cannot read the recipe file");
    return parseRecipe(text.str(), displayName);
}

}  // namespace gr::synth
