#pragma once
// Serialisable fields of component types. A type lists its fields once,
// beside its declaration, in a static `fields()`:
//
//     class Planet : public Behaviour {
//     public:
//         float radius = 1;
//         Ref<Transform> core;
//         static std::vector<Field> fields() {
//             return {field("radius", &Planet::radius), field("core", &Planet::core)};
//         }
//     };
//     GR_COMPONENT(Planet, "Planet");
//
// A deriving type that adds fields starts from its base's list:
//     static std::vector<Field> fields() { return Field::extend(AbsorberBase::fields(), {field(...)}); }
//
// Each field's value type needs a FieldCodec<T> (FieldCodec.h): numbers,
// bools, strings, enums, vectors, colours, lists, weak references inside the
// same template and templates by name come with the engine; other modules
// add codecs for their own value types by specialising FieldCodec.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gr {

class Component;
class TemplateReadContext;
class CloneContext;

template <typename T>
struct FieldCodec;  // specialised per value type, see FieldCodec.h

namespace detail {
struct FieldAccess {
    virtual ~FieldAccess() = default;
    virtual void read(Component& target, const nlohmann::json& value, TemplateReadContext& ctx) const = 0;
    virtual void copy(const Component& source, Component& target, CloneContext& ctx) const = 0;
};

template <typename C, typename M>
struct MemberFieldAccess final : FieldAccess {
    explicit MemberFieldAccess(M C::*m) : member(m) {}
    void read(Component& target, const nlohmann::json& value, TemplateReadContext& ctx) const override {
        FieldCodec<M>::read(value, static_cast<C&>(target).*member, ctx);
    }
    void copy(const Component& source, Component& target, CloneContext& ctx) const override {
        FieldCodec<M>::copy(static_cast<const C&>(source).*member, static_cast<C&>(target).*member, ctx);
    }
    M C::*member;
};
}  // namespace detail

class Field {
public:
    Field(std::string name, std::shared_ptr<const detail::FieldAccess> access)
        : name_(std::move(name)), access_(std::move(access)) {}

    const std::string& name() const { return name_; }
    void read(Component& target, const nlohmann::json& value, TemplateReadContext& ctx) const {
        access_->read(target, value, ctx);
    }
    void copy(const Component& source, Component& target, CloneContext& ctx) const {
        access_->copy(source, target, ctx);
    }

    // The base's fields followed by the new ones.
    static std::vector<Field> extend(std::vector<Field> base, std::vector<Field> added) {
        for (auto& f : added) base.push_back(std::move(f));
        return base;
    }

private:
    std::string name_;
    std::shared_ptr<const detail::FieldAccess> access_;
};

// A serialisable field named `name` stored in `member` (of the type or of
// one of its bases).
template <typename C, typename M>
Field field(std::string name, M C::*member) {
    return Field(std::move(name), std::make_shared<detail::MemberFieldAccess<C, M>>(member));
}

}  // namespace gr
