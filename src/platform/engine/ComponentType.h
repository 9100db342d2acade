#pragma once
// What the engine knows about a component type: its name, how to make and
// copy one, which frame hooks it overrides, and (once registered with
// GR_COMPONENT) the serialisable fields that templates set and Instantiate
// copies.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Field.h"

namespace gr {

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    // True once GR_COMPONENT has registered the type.
    bool registered = false;
    // HookFlags of the frame hooks the type overrides.
    std::uint32_t hooks = 0;
    // A default-constructed instance; empty for types without a default
    // constructor.
    std::function<std::unique_ptr<Component>()> create;
    // A copy made by the type's copy constructor, used to clone types that
    // registered no fields; empty when the type cannot be copied.
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    // Serialisable fields, base-class fields first.
    std::vector<Field> fields;

    const Field* findField(const std::string& fieldName) const;

    // Whether a component of this type is a T (T itself or derived from it):
    // what dynamic_cast says, asked once per pair of types and remembered, so
    // the look-ups of the frame loop compare a byte instead of walking the
    // class hierarchy.
    template <typename T>
    bool is(const Component& component) const;

private:
    enum Kinship : std::uint8_t { UNKNOWN = 0, IS = 1, IS_NOT = 2 };
    // By the asked type's number (detail::askedTypeNumber<T>()).
    mutable std::vector<std::uint8_t> kinship_;
    bool learn(std::size_t asked, bool is) const;
};

std::string demangledTypeName(const std::type_info& info);

namespace detail {
// A dense number for each type that components are asked to be (by
// GetComponent<T> and the like), given on first use.
std::size_t newAskedTypeNumber();
template <typename T>
std::size_t askedTypeNumber() {
    static const std::size_t number = newAskedTypeNumber();
    return number;
}

template <typename T>
constexpr bool overridesFixedUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::FixedUpdate; }) {
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    } else {
        return true;  // not visible from here: assume it does something
    }
}
template <typename T>
constexpr bool overridesUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    } else {
        return true;
    }
}
template <typename T>
constexpr bool overridesLateUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::LateUpdate; }) {
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    } else {
        return true;
    }
}

template <typename T>
constexpr bool overridesContactHooks() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires {
                             &T::OnCollisionEnter2D;
                             &T::OnCollisionStay2D;
                             &T::OnCollisionExit2D;
                             &T::OnTriggerEnter2D;
                             &T::OnTriggerExit2D;
                         }) {
        return !std::is_same_v<decltype(&T::OnCollisionEnter2D), void (Behaviour::*)(const Collision2D&)> ||
               !std::is_same_v<decltype(&T::OnCollisionStay2D), void (Behaviour::*)(const Collision2D&)> ||
               !std::is_same_v<decltype(&T::OnCollisionExit2D), void (Behaviour::*)(const Collision2D&)> ||
               !std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Behaviour::*)(Collider2D&)> ||
               !std::is_same_v<decltype(&T::OnTriggerExit2D), void (Behaviour::*)(Collider2D&)>;
    } else {
        return true;  // not visible from here: assume it listens
    }
}

template <typename T>
ComponentType makeComponentType() {
    ComponentType t;
    t.name = demangledTypeName(typeid(T));
    t.type = std::type_index(typeid(T));
    t.hooks = (overridesFixedUpdate<T>() ? HOOK_FIXED_UPDATE : 0u) | (overridesUpdate<T>() ? HOOK_UPDATE : 0u) |
              (overridesLateUpdate<T>() ? HOOK_LATE_UPDATE : 0u) | (overridesContactHooks<T>() ? HOOK_CONTACTS : 0u);
    if constexpr (std::is_default_constructible_v<T>) {
        t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (std::is_copy_constructible_v<T>) {
        t.copy = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    }
    return t;
}
}  // namespace detail

template <typename T>
bool ComponentType::is(const Component& component) const {
    const std::size_t asked = detail::askedTypeNumber<T>();
    if (asked < kinship_.size() && kinship_[asked] != UNKNOWN) return kinship_[asked] == IS;
    return learn(asked, dynamic_cast<const T*>(&component) != nullptr);
}

// `component` as a T (T itself or derived from it), or null; the answer of
// dynamic_cast, remembered per pair of types (ComponentType::is).
template <typename T>
T* componentAs(Component* component) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        return component->type().is<T>(*component) ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);  // an interface beside Component: asked each time
    }
}

// The one descriptor of T for the whole program.
template <typename T>
ComponentType& componentTypeOf() {
    static ComponentType type = detail::makeComponentType<T>();
    return type;
}

}  // namespace gr
