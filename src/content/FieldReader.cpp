/*
 * Turns JSON values into typed fields and gathers the problems found on the way instead of
 * stopping at the first. A FieldReader looks a key up, notes it as asked for and decodes the
 * value; the decoders return only a message, to which the reader adds file and path before handing
 * it to the LoadContext shared by the load. finish has to come after the reads, because it
 * compares the object's keys with the noted ones. References to records wait in the context until
 * resolve binds them by name and then runs the cross-record checks.
 */
#include "content/FieldReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

#include "level/Layers.h"

namespace gr {

namespace {

// The stream's default of six significant digits hides the noise of widening a float: 0.1f shows
// as 0.1, not 0.10000000149.
std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Edits (insert, delete, change, swap of neighbours) that turn a into b.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] holds the edits between the first i characters of a and the first j of b, so the
    // last cell is the answer. Row and column 0 are pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Swapped neighbours count as one edit, not two: for "palnet" and "planet", d[3][3]
            // becomes d[1][1] + 1 = 1. The i > 1 and j > 1 tests come first to keep the indexes
            // from dropping below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::vector<std::string> toStrings(std::span<const std::string_view> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

std::string joinNames(std::span<const std::string_view> names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

bool isNumber(const Json& j) { return j.is_number(); }

// Reads a JSON number as a finite float.
std::optional<std::string> toFloat(const Json& j, float& out) {
    if (!isNumber(j)) return "expected a number, got " + describeJson(j);
    const double d = j.get<double>();
    // Tested as a double, before the cast, since converting a value outside float's range is
    // undefined; 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        return "number " + describeJson(j) + " is too large";
    }
    out = static_cast<float>(d);
    return std::nullopt;
}

std::optional<std::string> toFloats(const Json& j, std::span<float> out, const char* shape) {
    // The length must match exactly, so the loop below can index both sides with the same i.
    if (!j.is_array() || j.size() != out.size()) return std::string("expected ") + shape + ", got " + describeJson(j);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The element's own message is dropped for one that shows the whole expected shape.
        // Earlier elements may already be written, which is why the callers pass a local array and
        // copy it only on success.
        if (auto problem = toFloat(j[i], out[i])) return std::string("expected ") + shape + ", got " + describeJson(j);
    }
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An absent bound is not tested, so a default rule accepts any number. The comparisons are negated
// so that a NaN, for which they are all false, counts as a violation. With a min of 0, an
// exclusive rule refuses 0 and an inclusive one takes it.
std::optional<std::string> NumberRule::check(double value) const {
    if (min) {
        if (minExclusive && !(value > *min)) return "must be above " + formatNumber(*min) + ", got " + formatNumber(value);
        if (!minExclusive && !(value >= *min)) {
            return "must be at least " + formatNumber(*min) + ", got " + formatNumber(value);
        }
    }
    if (max) {
        if (maxExclusive && !(value < *max)) return "must be below " + formatNumber(*max) + ", got " + formatNumber(value);
        if (!maxExclusive && !(value <= *max)) {
            return "must be at most " + formatNumber(*max) + ", got " + formatNumber(value);
        }
    }
    return std::nullopt;
}

NumberRule atLeast(double min) { return NumberRule{min, std::nullopt, false, false}; }
NumberRule above(double min) { return NumberRule{min, std::nullopt, true, false}; }
NumberRule between(double min, double max) { return NumberRule{min, max, false, false}; }

std::string quoteName(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::optional<std::string> closestName(std::string_view wanted, std::span<const std::string> candidates) {
    const std::string lowWanted = lowerCase(wanted);
    // Short names get a limit of one edit, because two edits would make almost any three-letter
    // name a match.
    const std::size_t limit = lowWanted.size() <= 3 ? 1 : 2;
    std::optional<std::string> best;
    // Starting one above the limit lets the strict comparison below do both jobs: it refuses
    // candidates beyond the limit and keeps the earliest of equally close ones.
    std::size_t bestDistance = limit + 1;
    for (const auto& candidate : candidates) {
        const std::size_t d = editDistance(lowWanted, lowerCase(candidate));
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

std::string didYouMean(std::string_view wanted, std::span<const std::string> candidates) {
    const auto name = closestName(wanted, candidates);
    // The leading space lets callers append the result to a message whether or not a name was
    // found.
    return name ? " (did you mean " + quoteName(*name) + "?)" : std::string();
}

std::string describeJson(const Json& j) {
    std::string text = j.dump();
    constexpr std::size_t LIMIT = 40;
    // Cut to 37 characters plus the dots, 40 in total, so a large object does not flood the
    // problem line.
    if (text.size() > LIMIT) text = text.substr(0, LIMIT - 3) + "...";
    if (j.is_object()) return "an object " + text;
    if (j.is_array()) return "a list " + text;
    return text;
}

std::optional<std::string> decodeJson(const Json& j, float& out) { return toFloat(j, out); }

std::optional<std::string> decodeJson(const Json& j, std::int32_t& out) {
    // A value written as 3.0 is refused as well, since the parser stores it as a float.
    if (j.is_number_float()) return "expected a whole number, got " + describeJson(j);
    if (!j.is_number_integer()) return "expected a whole number, got " + describeJson(j);
    // Unsigned values are compared as unsigned. Read as a signed 64-bit number,
    // 18446744073709551615 would become -1 and seem to fit.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                          : (j.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                             j.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
    if (!fits) return "number " + describeJson(j) + " is too large";
    out = static_cast<std::int32_t>(j.get<std::int64_t>());
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, bool& out) {
    if (!j.is_boolean()) return "expected true or false, got " + describeJson(j);
    out = j.get<bool>();
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, std::string& out) {
    if (!j.is_string()) return "expected a text in quotes, got " + describeJson(j);
    out = j.get<std::string>();
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, Vector2& out) {
    // Decoding into a local array leaves out untouched when a later element fails; the other
    // fixed-size decoders do the same.
    float v[2];
    if (auto problem = toFloats(j, v, "[x, y]")) return problem;
    out = {v[0], v[1]};
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, Vector3& out) {
    float v[3];
    if (auto problem = toFloats(j, v, "[x, y, z]")) return problem;
    out = {v[0], v[1], v[2]};
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, Color& out) {
    const std::string expected = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1, got ";
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // Seven characters are "#RRGGBB" and nine are "#RRGGBBAA"; the size is tested first, so
        // text[0] exists.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return expected + describeJson(j);
        // Alpha starts at 1, so a colour given without it is opaque.
        float channels[4] = {0, 0, 0, 1};
        // The condition runs three times for 7 characters and four times for 9, which keeps both
        // digit lookups inside the text.
        for (std::size_t c = 0; c * 2 + 1 < text.size(); ++c) {
            const int hi = hexDigit(text[1 + c * 2]);
            const int lo = hexDigit(text[2 + c * 2]);
            if (hi < 0 || lo < 0) return expected + describeJson(j);
            // Two digits form one byte scaled to 0..1: "80" gives 8 * 16 + 0 = 128, and 128 / 255
            // is about 0.502.
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return std::nullopt;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return expected + describeJson(j);
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t c = 0; c < j.size(); ++c) {
        // Channels outside 0 to 1 are refused, not clamped, so a colour written on a 0 to 255
        // scale is reported.
        if (toFloat(j[c], channels[c]) || channels[c] < 0.0f || channels[c] > 1.0f) return expected + describeJson(j);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, FloatRange& out) {
    float v[2];
    if (auto problem = toFloats(j, v, "[min, max]")) return problem;
    // Equal ends are allowed and make a range of a single value.
    if (v[0] > v[1]) return "min " + formatNumber(v[0]) + " is above max " + formatNumber(v[1]);
    out = {v[0], v[1]};
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, CurveKey& out) {
    float v[2];
    if (auto problem = toFloats(j, v, "[time, value]")) return problem;
    out = {v[0], v[1]};
    return std::nullopt;
}

std::optional<std::string> decodeEnum(const Json& j, std::span<const std::string_view> names, std::int32_t& out) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // Names must match exactly, including case. The suggestion below ignores case, so a name
        // with only its capitals wrong is refused but gets the right one proposed.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                out = static_cast<std::int32_t>(i);
                return std::nullopt;
            }
        }
        const auto candidates = toStrings(names);
        if (auto close = closestName(text, candidates)) return "unknown value " + quoteName(text) + " (did you mean " + quoteName(*close) + "?)";
        return "unknown value " + quoteName(text) + "; expected one of " + joinNames(names);
    }
    std::int32_t number = 0;
    // decodeJson returns a problem, so the "!" means that it succeeded. The sign is tested before
    // the cast to size_t, where a negative number would turn into a huge one.
    if (j.is_number_integer() && !decodeJson(j, number) && number >= 0 &&
        static_cast<std::size_t>(number) < names.size()) {
        out = number;
        return std::nullopt;
    }
    // The upper number shown is size - 1, so names must hold at least one entry.
    return "expected one of " + joinNames(names) + " (or its number 0 to " + std::to_string(names.size() - 1) +
           "), got " + describeJson(j);
}

std::optional<std::string> decodeJson(const Json& j, EaseKind& out) {
    std::int32_t number = 0;
    if (auto problem = decodeEnum(j, easeKindNames(), number)) return problem;
    // The position in the name list is cast straight to the enumerator, so that list has to follow
    // the enum's numbering. The same holds for the two decoders below.
    out = static_cast<EaseKind>(number);
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, BlendStyle& out) {
    std::int32_t number = 0;
    if (auto problem = decodeEnum(j, blendStyleNames(), number)) return problem;
    out = static_cast<BlendStyle>(number);
    return std::nullopt;
}

std::optional<std::string> decodeJson(const Json& j, PowerUpType& out) {
    std::int32_t number = 0;
    if (auto problem = decodeEnum(j, powerUpTypeNames(), number)) return problem;
    out = static_cast<PowerUpType>(number);
    return std::nullopt;
}

void LoadContext::report(const std::string& file, std::string path, std::string message) {
    problems_.add(file, std::move(path), std::move(message));
}

// Call this once all records exist. Binders made by bindAs write through a reference to the field
// they were given, so the objects and lists holding those fields must stay where they are between
// reading and this call.
void LoadContext::resolve(const std::map<std::string, ContentRecord*, std::less<>>& records) {
    // Gathered once for the suggestions; they come out of the map sorted, so equally close names
    // resolve to the alphabetically first.
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const auto& entry : records) names.push_back(entry.first);
    for (auto& reference : pending_) {
        // The reference stays unbound without a message, since the broken record itself is the
        // cause.
        if (brokenNames_.count(reference.name) != 0) continue;
        const auto it = records.find(reference.name);
        if (it == records.end()) {
            report(reference.file, reference.path,
                   "no record named " + quoteName(reference.name) + didYouMean(reference.name, names));
        } else if (auto problem = reference.bind(*it->second)) {
            report(reference.file, reference.path, *problem);
        }
    }
    pending_.clear();
    // The checks run even when some references failed, so a check can meet a pointer that was not
    // bound. It must not register further checks, because growing the vector would break this
    // loop.
    for (auto& check : checks_) check();
    checks_.clear();
}

// The reader keeps a pointer to value, not a copy, so the JSON document must outlive it. If value
// is not an object, object_ stays null: the one report here stands for all, and later reads find
// nothing and stay quiet.
FieldReader::FieldReader(LoadContext& context, std::string file, std::string path, const Json& value)
    : context_(&context), file_(std::move(file)), path_(std::move(path)) {
    if (value.is_object()) {
        object_ = &value;
    } else {
        context_->report(file_, path_, "expected an object {...}, got " + describeJson(value));
    }
}

FieldReader::FieldReader(LoadContext& context, std::string file, std::string path)
    : context_(&context), file_(std::move(file)), path_(std::move(path)) {}

void FieldReader::report(std::string_view key, std::string message) const {
    context_->report(file_, pathOf(key), std::move(message));
}

const Json* FieldReader::field(std::string_view key, Presence presence) {
    // Noted before the lookup, so absent fields count too. finish can then suggest an optional
    // field whose name was misspelled in the file.
    known_.emplace_back(key);
    // Required fields are not reported as missing when the enclosing object itself is absent or
    // malformed.
    if (object_ == nullptr) return nullptr;
    const auto it = object_->find(key);
    if (it == object_->end()) {
        if (presence == Presence::Required) report(key, "missing field");
        return nullptr;
    }
    // A field holding JSON null is present, so it goes on to the decoder instead of counting as
    // absent.
    return &*it;
}

FieldReader FieldReader::child(std::string_view key, Presence presence) {
    const Json* j = field(key, presence);
    // Callers can read from the result without testing it first; required fields inside an absent
    // optional object cause no report.
    if (j == nullptr) return FieldReader(*context_, file_, pathOf(key));
    return FieldReader(*context_, file_, pathOf(key), *j);
}

const Json* FieldReader::arrayField(std::string_view key, Presence presence, bool nonEmpty) {
    const Json* j = field(key, presence);
    if (j == nullptr) return nullptr;
    if (!j->is_array()) {
        report(key, "expected a list [...], got " + describeJson(*j));
        return nullptr;
    }
    // Only a list that is present but empty gets here; absence is decided by presence in field.
    if (nonEmpty && j->empty()) {
        report(key, "must not be empty");
        return nullptr;
    }
    return j;
}

std::optional<std::string> FieldReader::decodeName(const Json& j, std::string& out) {
    // The type test must come first, because get<std::string> throws on a value that is not a
    // string.
    if (!j.is_string() || j.get<std::string>().empty()) return "expected a record name, got " + describeJson(j);
    out = j.get<std::string>();
    return std::nullopt;
}

bool FieldReader::readName(std::string_view key, Presence presence, std::string& out) {
    const Json* j = field(key, presence);
    if (j == nullptr) return false;
    if (auto problem = decodeName(*j, out)) {
        report(key, *problem);
        return false;
    }
    return true;
}

std::optional<std::string> FieldReader::checkAsset(AssetKind kind, const std::string& name) const {
    const AssetCatalog& assets = context_->assets();
    // The catalog decides what passes; its known names are used only to suggest a replacement once
    // it has refused.
    if (assets.accepts(kind, name)) return std::nullopt;
    const auto& known = assets.names(kind);
    const std::vector<std::string> candidates(known.begin(), known.end());
    return "no " + std::string(assetKindName(kind)) + " named " + quoteName(name) + didYouMean(name, candidates);
}

void FieldReader::readAsset(std::string_view key, AssetRef& out, AssetKind kind, Presence presence) {
    const Json* j = field(key, presence);
    if (j == nullptr) return;
    if (!j->is_string() || j->get<std::string>().empty()) {
        report(key, "expected a " + std::string(assetKindName(kind)) + " name, got " + describeJson(*j));
        return;
    }
    // An unknown name is kept, so checks that only need "some sprite" do not repeat the problem.
    const std::string name = j->get<std::string>();
    if (auto problem = checkAsset(kind, name)) report(key, *problem);
    out = AssetRef{kind, name};
}

void FieldReader::readAssetList(std::string_view key, std::vector<AssetRef>& out, AssetKind kind,
                                Presence presence, bool nonEmpty) {
    const Json* j = arrayField(key, presence, nonEmpty);
    if (j == nullptr) return;
    // Collected apart, so the caller's list is replaced as a whole and entries it held before do
    // not mix with the new ones.
    std::vector<AssetRef> refs;
    for (std::size_t i = 0; i < j->size(); ++i) {
        const Json& item = (*j)[i];
        const std::string at = indexPath(pathOf(key), i);
        if (!item.is_string() || item.get<std::string>().empty()) {
            context_->report(file_, at, "expected a " + std::string(assetKindName(kind)) + " name, got " + describeJson(item));
            // A malformed entry is left out, so the result can be shorter than the JSON list and
            // later entries move up. Problems are still reported under the entry's index in the
            // file.
            continue;
        }
        if (auto problem = checkAsset(kind, item.get<std::string>())) context_->report(file_, at, *problem);
        refs.push_back({kind, item.get<std::string>()});
    }
    out = std::move(refs);
}

void FieldReader::readComponent(std::string_view key, AssetRef& out) {
    const Json* j = field(key);
    if (j == nullptr) return;
    const std::string expected = "expected {\"sprite\": name} or {\"template\": name}, got " + describeJson(*j);
    // Demanding exactly one member refuses an object that gives both "sprite" and "template", and
    // makes begin() below the one to read.
    if (!j->is_object() || j->size() != 1) {
        report(key, expected);
        return;
    }
    const std::string which = j->begin().key();
    const Json& value = j->begin().value();
    const AssetKind kind = which == "sprite" ? AssetKind::Sprite : which == "template" ? AssetKind::Template : AssetKind::None;
    if (kind == AssetKind::None || !value.is_string() || value.get<std::string>().empty()) {
        report(key, expected);
        return;
    }
    const std::string name = value.get<std::string>();
    // Reported at the inner member, not at the field, because the shape is right and only the name
    // is wrong. The reference is stored all the same.
    if (auto problem = checkAsset(kind, name)) context_->report(file_, joinPath(pathOf(key), which), *problem);
    out = AssetRef{kind, name};
}

// Reports its own problem and returns false, so callers need not add a message; out is written
// only on success.
bool FieldReader::decodeLayer(const Json& j, const std::string& at, std::int32_t& out) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (auto number = Layers::parse(name)) {
            out = *number;
            return true;
        }
        // The list of names is needed only for the suggestion, so it is built after the lookup has
        // failed.
        std::vector<std::string> names;
        for (const auto& layer : Layers::all()) names.emplace_back(layer.name);
        context_->report(file_, at, "unknown layer " + quoteName(name) + didYouMean(name, names));
        return false;
    }
    std::int32_t number = 0;
    // The range test matters beyond the message: readLayerMask shifts by this number.
    if (j.is_number_integer() && !decodeJson(j, number) && number >= 0 && number < Layers::COUNT) {
        out = number;
        return true;
    }
    context_->report(file_, at, "expected a layer name or a number from 0 to 31, got " + describeJson(j));
    return false;
}

void FieldReader::readLayer(std::string_view key, std::int32_t& out, Presence presence) {
    const Json* j = field(key, presence);
    // The result can be ignored, as the problem is already reported and out keeps the caller's
    // default.
    if (j != nullptr) decodeLayer(*j, pathOf(key), out);
}

void FieldReader::readLayerMask(std::string_view key, std::uint32_t& out, Presence presence) {
    const Json* j = arrayField(key, presence, false);
    if (j == nullptr) return;
    // The mask starts empty instead of from the caller's default, so an empty list means no layers
    // at all.
    std::uint32_t mask = 0;
    bool ok = true;
    for (std::size_t i = 0; i < j->size(); ++i) {
        std::int32_t layer = 0;
        if (decodeLayer((*j)[i], indexPath(pathOf(key), i), layer)) {
            // Layers 0 and 5 give 1 | 32 = 33, and naming a layer twice changes nothing. The one
            // is unsigned so that bit 31 can be set without signed overflow.
            mask |= std::uint32_t{1} << layer;
        } else {
            // The loop goes on, so the remaining bad entries are reported in the same run.
            ok = false;
        }
    }
    // A partial mask is not stored, as it would silently leave out the layers that failed to
    // decode.
    if (ok) out = mask;
}

// Call it after the last read, or fields still to be read are reported as unknown. It looks at
// this object's own keys only, so a reader returned by child needs its own call.
void FieldReader::finish() {
    if (object_ == nullptr) return;
    for (const auto& [key, value] : object_->items()) {
        if (std::find(known_.begin(), known_.end(), key) == known_.end()) {
            // The candidates are the keys that were asked for, not those found in the file, so the
            // suggestion names a field the reading code accepts.
            report(key, "unknown field" + didYouMean(key, known_));
        }
    }
}

}  // namespace gr
