/*
 * Reads template JSON into field values and holds the lookups that resolve references between
 * templates and objects. Plain values are checked and written during the read itself. A name of
 * another template or object may not be resolvable yet, so the read only checks its form and
 * queues the lookup with ctx.defer. The readers count on ctx.fail not returning, while lookups
 * that run later report errors by throwing through failReference.
 */
#include "platform/engine/FieldCodec.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateLibrary.h"

namespace gr {

namespace json {
double number(const nlohmann::json& j, TemplateReadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v)) ctx.fail("expected a finite number");
    return v;
}
std::int64_t integer(const nlohmann::json& j, TemplateReadContext& ctx) {
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // A float that holds a whole number is accepted, so 3.0 reads as 3 while 2.5 fails. The
        // bound of 9e15 lies just below 2^53, up to which a double holds every integer exactly,
        // and it keeps the cast well inside the 64-bit range.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<std::int64_t>(v);
    }
    ctx.fail("expected an integer");
}
bool boolean(const nlohmann::json& j, TemplateReadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false");
    return j.get<bool>();
}
std::string string(const nlohmann::json& j, TemplateReadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    return j.get<std::string>();
}
bool isString(const nlohmann::json& j) { return j.is_string(); }
bool isNumber(const nlohmann::json& j) { return j.is_number(); }
bool isObject(const nlohmann::json& j) { return j.is_object(); }
std::size_t arraySize(const nlohmann::json& j, TemplateReadContext& ctx, const char* what) {
    if (!j.is_array()) ctx.fail(std::string("expected ") + what);
    return j.size();
}
const nlohmann::json& at(const nlohmann::json& j, std::size_t index) { return j.at(index); }
// A value that is not an object gives null too, the same as a missing key. A key whose value is
// JSON null still gives a pointer. The result points into `j`, so it must not outlive it.
const nlohmann::json* member(const nlohmann::json& j, const std::string& key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
std::vector<std::string> keys(const nlohmann::json& j) {
    std::vector<std::string> out;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    }
    return out;
}
}  // namespace json

namespace {
// Two or three numbers; z defaults to 0.
Vector3 readVector(const nlohmann::json& j, TemplateReadContext& ctx, bool allowZ) {
    const char* what = allowZ ? "expected an array of 2 or 3 numbers" : "expected an array of 2 numbers";
    // Extra numbers are an error rather than dropped: [1, 2, 3] fails when allowZ is false.
    if (!j.is_array() || j.size() < 2 || j.size() > (allowZ ? 3u : 2u)) ctx.fail(what);
    Vector3 v;
    float* parts[3] = {&v.x, &v.y, &v.z};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail(what);
        *parts[i] = static_cast<float>(j[i].get<double>());
    }
    return v;
}

// The digit's value, or -1 for any other character, which the caller has to test: 'b' and 'B' both
// give 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Vector2>::read(const nlohmann::json& j, Vector2& out, TemplateReadContext& ctx) {
    out = Vector2(readVector(j, ctx, false));
}

void FieldCodec<Vector3>::read(const nlohmann::json& j, Vector3& out, TemplateReadContext& ctx) {
    out = readVector(j, ctx, true);
}

void FieldCodec<Color>::read(const nlohmann::json& j, Color& out, TemplateReadContext& ctx) {
    const char* what = "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"";
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The length is tested first, so s[0] exists when it is read. Seven characters are '#' and
        // three pairs, nine are '#' and four.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.fail(what);
        float channels[4] = {0, 0, 0, 1};
        // Seven characters give c = 0, 1, 2 and leave alpha at its preset 1; nine add c = 3 for
        // alpha.
        for (std::size_t c = 0; c * 2 + 1 < s.size(); ++c) {
            const int hi = hexDigit(s[1 + c * 2]), lo = hexDigit(s[2 + c * 2]);
            if (hi < 0 || lo < 0) ctx.fail(what);
            // In "#FF8000" the pair "80" is 8 * 16 + 0 = 128, which becomes about 0.502, and "FF"
            // becomes exactly 1.
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) ctx.fail(what);
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail(what);
        // Array channels are taken as they stand, neither divided by 255 nor clamped.
        channels[i] = static_cast<float>(j[i].get<double>());
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
}

void FieldCodec<const ObjectTemplate*>::read(const nlohmann::json& j, const ObjectTemplate*& out,
                                             TemplateReadContext& ctx) {
    // An explicit null clears the field at once, with no lookup queued.
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    const std::string name = json::string(j, ctx);
    const TemplateLibrary* library = ctx.library();
    const ObjectTemplate** target = &out;
    // The lambda writes through the address of `out`, so the field must not move before the
    // deferred lookups run. The name is captured by value because the local is gone by then.
    ctx.defer([library, name, target] {
        *target = detail::findTemplate(library, name);
        if (*target == nullptr) detail::failReference("no template named \"" + name + "\"");
    });
}

namespace detail {
ReferenceSpec readReferenceSpec(const nlohmann::json& j, TemplateReadContext& ctx) {
    // The short form leaves `component` empty, which makes resolveReference take the first
    // component of the field's own type.
    if (j.is_string()) return {j.get<std::string>(), {}};
    if (j.is_object()) {
        ReferenceSpec spec;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto scope = ctx.key(it.key());
            if (it.key() == "path") {
                spec.path = json::string(it.value(), ctx);
            } else if (it.key() == "component") {
                spec.component = json::string(it.value(), ctx);
            } else {
                ctx.fail("unknown key (a reference has \"path\" and \"component\")");
            }
        }
        // Both keys are optional: {} leaves both strings empty and so means the root object.
        return spec;
    }
    ctx.fail("expected a path like \"Body/FrontWheel\" or {\"path\": ..., \"component\": ...}");
}

GameObject* findByPath(GameObject& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    Transform* t = root.transform().Find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
}

// Compares the exact type name, so a base type's name does not find a derived component. With
// several of the same type, the one added first wins.
Component* findComponentByTypeName(GameObject& object, const std::string& typeName) {
    for (Component* c : object.components()) {
        if (c->type().name == typeName) return c;
    }
    return nullptr;
}

void failReference(const std::string& message) { throw TemplateValueError(message); }

// Having no library counts as not finding the name, so the caller reports both cases alike.
const ObjectTemplate* findTemplate(const TemplateLibrary* library, const std::string& name) {
    return library != nullptr ? library->find(name) : nullptr;
}
}  // namespace detail

}  // namespace gr
