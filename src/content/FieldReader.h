#pragma once
// Reading record fields from JSON. A FieldReader walks one JSON object: each
// read names a field, decodes and range-checks it, and reports what is wrong
// under the file and the field's path; `finish` then reports every field of
// the object that no read asked for. References to other records are kept
// pending and bound by the LoadContext once every file has been read.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "content/AssetCatalog.h"
#include "content/AssetRef.h"
#include "content/ContentProblem.h"
#include "content/ContentRecord.h"
#include "content/JsonDocument.h"
#include "content/RecordValues.h"
#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "level/PowerUpType.h"

namespace gr {

enum class Presence { Optional, Required };

// Bounds of a number field (both ends of a range field).
struct NumberRule {
    std::optional<double> min;
    std::optional<double> max;
    bool minExclusive = false;
    bool maxExclusive = false;
    // The problem with `value`, if any ("must be at least 0, got -1").
    std::optional<std::string> check(double value) const;
};
NumberRule atLeast(double min);
NumberRule above(double min);
NumberRule between(double min, double max);

// The name in double quotes, as messages show names.
std::string quoteName(std::string_view name);
// A name among `candidates` close enough to `wanted` to be a likely typo.
std::optional<std::string> closestName(std::string_view wanted, std::span<const std::string> candidates);
// " (did you mean "x"?)" or empty.
std::string didYouMean(std::string_view wanted, std::span<const std::string> candidates);

// Value decoders: each returns the problem, or none when `out` was set.
std::optional<std::string> decodeJson(const Json& j, float& out);
std::optional<std::string> decodeJson(const Json& j, std::int32_t& out);
std::optional<std::string> decodeJson(const Json& j, bool& out);
std::optional<std::string> decodeJson(const Json& j, std::string& out);
std::optional<std::string> decodeJson(const Json& j, Vector2& out);
std::optional<std::string> decodeJson(const Json& j, Vector3& out);
std::optional<std::string> decodeJson(const Json& j, Color& out);
std::optional<std::string> decodeJson(const Json& j, FloatRange& out);
std::optional<std::string> decodeJson(const Json& j, CurveKey& out);
std::optional<std::string> decodeJson(const Json& j, EaseKind& out);
std::optional<std::string> decodeJson(const Json& j, BlendStyle& out);
std::optional<std::string> decodeJson(const Json& j, PowerUpType& out);
// An enumerator by name, or by number in 0..names.size()-1.
std::optional<std::string> decodeEnum(const Json& j, std::span<const std::string_view> names, std::int32_t& out);
// A short form of a JSON value for messages.
std::string describeJson(const Json& j);

// A reference to a record by name, bound once all records exist. `bind`
// returns the problem when the named record does not fit.
struct PendingReference {
    std::string file;
    std::string path;
    std::string name;
    std::function<std::optional<std::string>(ContentRecord&)> bind;
};

// State shared by every reader of one load.
class LoadContext {
public:
    LoadContext(ProblemList& problems, const AssetCatalog& assets) : problems_(problems), assets_(assets) {}

    void report(const std::string& file, std::string path, std::string message);
    const AssetCatalog& assets() const { return assets_; }
    std::size_t problemCount() const { return problems_.size(); }

    void defer(PendingReference reference) { pending_.push_back(std::move(reference)); }
    // A record that could not be made (its kind is wrong); references to it
    // are not reported again.
    void markBroken(std::string name) { brokenNames_.insert(std::move(name)); }
    // Runs after every reference is bound (cross-record checks).
    void afterResolving(std::function<void()> check) { checks_.push_back(std::move(check)); }
    // Binds every pending reference to the record of that name, then runs the checks.
    void resolve(const std::map<std::string, ContentRecord*, std::less<>>& records);

private:
    ProblemList& problems_;
    const AssetCatalog& assets_;
    std::vector<PendingReference> pending_;
    std::set<std::string, std::less<>> brokenNames_;
    std::vector<std::function<void()>> checks_;
};

// The bind step for a reference that must be a T.
template <typename T>
std::function<std::optional<std::string>(ContentRecord&)> bindAs(T*& out) {
    return [&out](ContentRecord& record) -> std::optional<std::string> {
        auto* typed = dynamic_cast<std::remove_const_t<T>*>(&record);
        if (typed == nullptr) return quoteName(record.name) + " is not a " + std::string(std::remove_const_t<T>::KIND);
        out = typed;
        return std::nullopt;
    };
}

class FieldReader {
public:
    // `value` must be a JSON object; anything else is reported at `path`.
    FieldReader(LoadContext& context, std::string file, std::string path, const Json& value);

    bool valid() const { return object_ != nullptr; }
    LoadContext& context() const { return *context_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    std::string pathOf(std::string_view key) const { return joinPath(path_, key); }
    void report(std::string_view key, std::string message) const;

    // The field's JSON, marking the key as known; null when absent
    // (reported when required).
    const Json* field(std::string_view key, Presence presence = Presence::Optional);
    // A nested object field; an invalid reader when absent or not an object.
    FieldReader child(std::string_view key, Presence presence = Presence::Optional);

    template <typename T>
    bool read(std::string_view key, T& out, Presence presence = Presence::Optional, const NumberRule& rule = {}) {
        const Json* j = field(key, presence);
        return j != nullptr && decodeInto(*j, pathOf(key), out, rule);
    }

    template <typename T>
    bool readList(std::string_view key, std::vector<T>& out, Presence presence = Presence::Optional,
                  bool nonEmpty = false, const NumberRule& rule = {}) {
        const Json* j = arrayField(key, presence, nonEmpty);
        if (j == nullptr) return false;
        std::vector<T> values(j->size());
        bool ok = true;
        for (std::size_t i = 0; i < j->size(); ++i) ok = decodeInto((*j)[i], indexPath(pathOf(key), i), values[i], rule) && ok;
        if (ok) out = std::move(values);
        return ok;
    }

    // A record reference: the name of a record of kind T (or a subclass).
    template <typename T>
    void readRef(std::string_view key, T*& out, Presence presence = Presence::Optional) {
        std::string name;
        if (!readName(key, presence, name)) return;
        context_->defer({file_, pathOf(key), std::move(name), bindAs(out)});
    }

    template <typename T>
    void readRefList(std::string_view key, std::vector<T*>& out, Presence presence, bool nonEmpty) {
        const Json* j = arrayField(key, presence, nonEmpty);
        if (j == nullptr) return;
        out.assign(j->size(), nullptr);
        for (std::size_t i = 0; i < j->size(); ++i) {
            const std::string at = indexPath(pathOf(key), i);
            std::string name;
            if (auto problem = decodeName((*j)[i], name)) {
                context_->report(file_, at, *problem);
                continue;
            }
            context_->defer({file_, at, std::move(name), bindAs(out[i])});
        }
    }

    // A named asset of one kind, checked against the asset catalog.
    void readAsset(std::string_view key, AssetRef& out, AssetKind kind, Presence presence = Presence::Optional);
    void readAssetList(std::string_view key, std::vector<AssetRef>& out, AssetKind kind, Presence presence,
                       bool nonEmpty);
    // A space body's component: {"sprite": name} or {"template": name}.
    void readComponent(std::string_view key, AssetRef& out);
    // A layer by name ("Planet") or number 0..31.
    void readLayer(std::string_view key, std::int32_t& out, Presence presence = Presence::Optional);
    // One layer value found anywhere (a list entry), reported at `at`.
    bool decodeLayer(const Json& j, const std::string& at, std::int32_t& out);
    // A list of layers, as a mask.
    void readLayerMask(std::string_view key, std::uint32_t& out, Presence presence = Presence::Optional);

    // Reports every field of the object that was not asked for.
    void finish();

private:
    // A reader over nothing: every read finds no field, nothing is reported.
    FieldReader(LoadContext& context, std::string file, std::string path);

    const Json* arrayField(std::string_view key, Presence presence, bool nonEmpty);
    bool readName(std::string_view key, Presence presence, std::string& out);
    static std::optional<std::string> decodeName(const Json& j, std::string& out);
    std::optional<std::string> checkAsset(AssetKind kind, const std::string& name) const;

    template <typename T>
    bool decodeInto(const Json& j, const std::string& at, T& out, const NumberRule& rule) {
        T value{};
        if (auto problem = decodeJson(j, value)) {
            context_->report(file_, at, *problem);
            return false;
        }
        if (auto problem = checkRule(value, rule)) {
            context_->report(file_, at, *problem);
            return false;
        }
        out = std::move(value);
        return true;
    }

    template <typename T>
    static std::optional<std::string> checkRule(const T& value, const NumberRule& rule) {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            return rule.check(static_cast<double>(value));
        } else if constexpr (std::is_same_v<T, FloatRange>) {
            if (auto problem = rule.check(value.min)) return "min " + *problem;
            if (auto problem = rule.check(value.max)) return "max " + *problem;
        }
        return std::nullopt;
    }

    LoadContext* context_;
    std::string file_;
    std::string path_;
    const Json* object_ = nullptr;
    std::vector<std::string> known_;
};

}  // namespace gr
