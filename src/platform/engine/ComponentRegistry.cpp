/*
 * Keeps a name-to-descriptor map that registration fills and look-ups read; the map holds plain
 * pointers to descriptors that live elsewhere.
 */
#include "platform/engine/ComponentRegistry.h"

#include <map>

#include "platform/engine/Log.h"

namespace gr {

namespace {
std::map<std::string, ComponentType*>& table() {
    // Built on the first call, so registrations made while other sources' globals initialise find
    // it ready.
    static std::map<std::string, ComponentType*> t;
    return t;
}
}  // namespace

void ComponentRegistry::add(ComponentType& type) {
    auto [it, inserted] = table().emplace(type.name, &type);
    if (!inserted && it->second->type != type.type) {
        Log::Error("two component types are registered as \"" + type.name + "\"; the first one is kept");
    }
}

const ComponentType* ComponentRegistry::find(const std::string& name) {
    const auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    // Map order, so the names come out sorted.
    for (const auto& [name, type] : table()) out.push_back(name);
    return out;
}

}  // namespace gr
