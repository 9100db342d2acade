#pragma once
// Helpers for registering the physics components' template fields: fields
// whose values are checked when a template is read, and the codecs of the
// small setting records (materials, motors, springs, limits). Internal to
// src/platform/physics/.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/engine/FieldCodec.h"

namespace gr::detail {

// A check of a value read from a template: an empty result accepts it (the
// check may also adjust it), anything else is the problem.
template <typename M>
using FieldCheck = std::string (*)(M& value);

template <typename C, typename M>
struct CheckedFieldAccess final : FieldAccess {
    CheckedFieldAccess(M C::*m, FieldCheck<M> c) : member(m), check(c) {}
    void read(Component& target, const nlohmann::json& value, TemplateReadContext& ctx) const override {
        M read{};
        FieldCodec<M>::read(value, read, ctx);
        if (const std::string problem = check(read); !problem.empty()) ctx.fail(problem);
        static_cast<C&>(target).*member = std::move(read);
    }
    void copy(const Component& source, Component& target, CloneContext& ctx) const override {
        FieldCodec<M>::copy(static_cast<const C&>(source).*member, static_cast<C&>(target).*member, ctx);
    }
    M C::*member;
    FieldCheck<M> check;
};

// A serialisable field whose template value must pass `check`.
template <typename C, typename M>
Field checkedField(std::string name, M C::*member, FieldCheck<M> check) {
    return Field(std::move(name), std::make_shared<CheckedFieldAccess<C, M>>(member, check));
}

// Common checks.
inline std::string finiteNotNegative(float& v) {
    return std::isfinite(v) && v >= 0.0f ? std::string() : "expected a finite number of 0 or more";
}
inline std::string finite(float& v) { return std::isfinite(v) ? std::string() : "expected a finite number"; }
inline std::string finiteSize(Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && v.x >= 0.0f && v.y >= 0.0f
               ? std::string()
               : "expected two finite numbers of 0 or more";
}

// One number member of a setting record read from a JSON object.
struct NumberMember {
    const char* name;
    float* target;
    bool notNegative;
};
// Reads {"name": number, ...}: members left out keep their value; an unknown
// member or a bad number is a problem at that member.
void readNumberMembers(const nlohmann::json& j, std::initializer_list<NumberMember> members, TemplateReadContext& ctx);

}  // namespace gr::detail
