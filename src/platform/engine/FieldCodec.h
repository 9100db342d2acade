#pragma once
// How a field's value type is read from template JSON and copied by
// Instantiate. Specialise FieldCodec<T> for a new value type:
//
//     template <> struct FieldCodec<Sprite*> {
//         static void read(const nlohmann::json& j, Sprite*& out, TemplateReadContext& ctx);
//         static void copy(Sprite* const& from, Sprite*& to, CloneContext&) { to = from; }
//     };
//
// `read` reports a bad value with ctx.fail("expected ..."). The helpers below
// read JSON values without including the JSON library.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/CloneContext.h"
#include "platform/engine/Field.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TemplateReadContext.h"

namespace gr {

class ObjectTemplate;

namespace json {
double number(const nlohmann::json& j, TemplateReadContext& ctx);
std::int64_t integer(const nlohmann::json& j, TemplateReadContext& ctx);
bool boolean(const nlohmann::json& j, TemplateReadContext& ctx);
std::string string(const nlohmann::json& j, TemplateReadContext& ctx);
bool isString(const nlohmann::json& j);
bool isNumber(const nlohmann::json& j);
bool isObject(const nlohmann::json& j);
// The array's size; anything else fails with "expected <what>".
std::size_t arraySize(const nlohmann::json& j, TemplateReadContext& ctx, const char* what = "an array");
const nlohmann::json& at(const nlohmann::json& j, std::size_t index);
// The member, or null when the object has no such key.
const nlohmann::json* member(const nlohmann::json& j, const std::string& key);
std::vector<std::string> keys(const nlohmann::json& j);
}  // namespace json

// Plain values copy by assignment.
struct CopyByValue {
    template <typename T>
    static void copy(const T& from, T& to, CloneContext&) {
        to = from;
    }
};

template <>
struct FieldCodec<bool> : CopyByValue {
    static void read(const nlohmann::json& j, bool& out, TemplateReadContext& ctx) { out = json::boolean(j, ctx); }
};
template <>
struct FieldCodec<float> : CopyByValue {
    static void read(const nlohmann::json& j, float& out, TemplateReadContext& ctx) {
        out = static_cast<float>(json::number(j, ctx));
    }
};
template <>
struct FieldCodec<double> : CopyByValue {
    static void read(const nlohmann::json& j, double& out, TemplateReadContext& ctx) { out = json::number(j, ctx); }
};
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> : CopyByValue {
    static void read(const nlohmann::json& j, T& out, TemplateReadContext& ctx) {
        const std::int64_t v = json::integer(j, ctx);
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
            ctx.fail("integer " + std::to_string(v) + " is out of range");
        }
        out = static_cast<T>(v);
    }
};
// Enumerations are stored as their number.
template <typename T>
requires std::is_enum_v<T>
struct FieldCodec<T> : CopyByValue {
    static void read(const nlohmann::json& j, T& out, TemplateReadContext& ctx) {
        out = static_cast<T>(json::integer(j, ctx));
    }
};
template <>
struct FieldCodec<std::string> : CopyByValue {
    static void read(const nlohmann::json& j, std::string& out, TemplateReadContext& ctx) {
        out = json::string(j, ctx);
    }
};
// [x, y]
template <>
struct FieldCodec<Vector2> : CopyByValue {
    static void read(const nlohmann::json& j, Vector2& out, TemplateReadContext& ctx);
};
// [x, y] or [x, y, z]
template <>
struct FieldCodec<Vector3> : CopyByValue {
    static void read(const nlohmann::json& j, Vector3& out, TemplateReadContext& ctx);
};
// [r, g, b], [r, g, b, a] (0 to 1) or "#RRGGBB" / "#RRGGBBAA"
template <>
struct FieldCodec<Color> : CopyByValue {
    static void read(const nlohmann::json& j, Color& out, TemplateReadContext& ctx);
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& out, TemplateReadContext& ctx) {
        const std::size_t n = json::arraySize(j, ctx);
        out.clear();
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto scope = ctx.index(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool value = false;
                FieldCodec<bool>::read(json::at(j, i), value, ctx);
                out[i] = value;
            } else {
                // In place: a reference resolved after the load writes into the element itself.
                FieldCodec<T>::read(json::at(j, i), out[i], ctx);
            }
        }
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, CloneContext& ctx) {
        to.clear();
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<T>::copy(from[i], to[i], ctx);
    }
};

namespace detail {
// What a reference inside a template names: an object by path from the
// root and, optionally, a component type.
struct ReferenceSpec {
    std::string path;
    std::string component;
};
ReferenceSpec readReferenceSpec(const nlohmann::json& j, TemplateReadContext& ctx);
GameObject* findByPath(GameObject& root, const std::string& path);
// The component of the named type on the object, or null.
Component* findComponentByTypeName(GameObject& object, const std::string& typeName);
[[noreturn]] void failReference(const std::string& message);
const ObjectTemplate* findTemplate(const TemplateLibrary* library, const std::string& name);

template <typename T>
T* resolveReference(GameObject& root, const ReferenceSpec& spec) {
    GameObject* go = findByPath(root, spec.path);
    if (go == nullptr) failReference("no object at \"" + spec.path + "\" in the template");
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else {
        T* found = nullptr;
        if (!spec.component.empty()) {
            found = dynamic_cast<T*>(findComponentByTypeName(*go, spec.component));
            if (found == nullptr)
                failReference("\"" + spec.path + "\" has no " + spec.component + " of the field's type");
        } else {
            found = go->template GetComponent<T>();
            if (found == nullptr) failReference("\"" + spec.path + "\" has no component of the field's type");
        }
        return found;
    }
}
}  // namespace detail

// A reference to an object or component of the same template, by path from
// the template's root: "Body/FrontWheel", or {"path": "Body/FrontWheel",
// "component": "Wheel"}; "" is the root. Instantiate points it at the copy.
template <typename T>
struct FieldCodec<Ref<T>> {
    static void read(const nlohmann::json& j, Ref<T>& out, TemplateReadContext& ctx) {
        const detail::ReferenceSpec spec = detail::readReferenceSpec(j, ctx);
        GameObject* root = &ctx.root();
        Ref<T>* target = &out;
        ctx.defer([root, spec, target] { *target = detail::resolveReference<T>(*root, spec); });
    }
    static void copy(const Ref<T>& from, Ref<T>& to, CloneContext& ctx) { to = ctx.remap(from.get()); }
};

// Another template by its asset name (e.g. the bullet a ship fires).
template <>
struct FieldCodec<const ObjectTemplate*> : CopyByValue {
    static void read(const nlohmann::json& j, const ObjectTemplate*& out, TemplateReadContext& ctx);
};

}  // namespace gr
