/*
 * Turns property names into small integer ids and stores a shader's sources and properties. The
 * name table is shared by the whole process and only grows, so an id stays valid once given; the
 * constructor and findProperty compare ids instead of strings.
 */
#include "platform/graphics/Shader.h"

#include <deque>
#include <unordered_map>

#include "platform/graphics/ShaderLibrary.h"

namespace gr {

namespace {
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    // Indexed by id. Appending to a deque leaves references to its elements valid, which callers
    // holding a PropertyName result depend on.
    std::deque<std::string> names;
};
PropertyNames& propertyNames() {
    static PropertyNames table;
    return table;
}
}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource, std::vector<Property> properties,
               BlendMode blend)
    : name_(std::move(name)),
      vertexSource_(std::move(vertexSource)),
      fragmentSource_(std::move(fragmentSource)),
      properties_(std::move(properties)),
      blend_(blend) {
    const int color = PropertyToID("_Color");
    const int emission = PropertyToID("_EmissionColor");
    // A shader without properties stays true; a single property other than these two, such as
    // "_Rad", makes it false.
    bakesColors_ = true;
    for (const Property& p : properties_) bakesColors_ = bakesColors_ && (p.id == color || p.id == emission);
}

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& table = propertyNames();
    const std::string key(name);
    const auto it = table.ids.find(key);
    if (it != table.ids.end()) return it->second;
    // Taken before the push, so the id equals the name's index: the first name gets 0, the next 1.
    const int id = static_cast<int>(table.names.size());
    table.names.push_back(key);
    table.ids.emplace(key, id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string unknown;
    const PropertyNames& table = propertyNames();
    return id >= 0 && static_cast<std::size_t>(id) < table.names.size() ? table.names[static_cast<std::size_t>(id)]
                                                                        : unknown;
}

std::shared_ptr<const Shader> Shader::Find(const std::string& name) {
    return ShaderLibrary::current().findShader(name);
}

const Shader::Property* Shader::findProperty(int id) const {
    for (const Property& p : properties_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

}  // namespace gr
