#pragma once
// Component types by name, for templates built from JSON. Register a type
// once, right after its declaration in its header:
//
//     GR_COMPONENT(Planet, "Planet");
//
// The registration takes the type's static `fields()` (if it has one) as
// its serialisable fields; Instantiate then copies exactly those fields. The
// type must be named without qualification, in the namespace it is declared in.
#include <string>
#include <vector>

#include "platform/engine/ComponentType.h"
#include "platform/engine/FieldCodec.h"

namespace gr {

class ComponentRegistry {
public:
    template <typename T>
    static bool registerType(const char* name) {
        ComponentType& type = componentTypeOf<T>();
        if (type.registered) return true;
        type.name = name;
        type.registered = true;
        if constexpr (requires { T::fields(); }) type.fields = T::fields();
        add(type);
        return true;
    }
    // The registered type of that name, or null.
    static const ComponentType* find(const std::string& name);
    static std::vector<std::string> names();

private:
    static void add(ComponentType& type);
};

}  // namespace gr

#define GR_COMPONENT(Type, Name) \
    [[maybe_unused]] inline const bool grComponentRegistered_##Type = ::gr::ComponentRegistry::registerType<Type>(Name)
