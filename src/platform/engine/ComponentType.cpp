/*
 * Answers questions about a component descriptor: fields by name, remembered type checks and
 * readable type names.
 */
#include "platform/engine/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace gr {

const Field* ComponentType::findField(const std::string& fieldName) const {
    for (const Field& f : fields) {
        if (f.name() == fieldName) return &f;
    }
    return nullptr;
}

bool ComponentType::learn(std::size_t asked, bool is) const {
    // Asked number 3 on an empty table grows it to 4 entries; 0 to 2 stay UNKNOWN and are worked
    // out when asked.
    if (asked >= kinship_.size()) kinship_.resize(asked + 1, UNKNOWN);
    kinship_[asked] = is ? IS : IS_NOT;
    return is;
}

std::size_t detail::newAskedTypeNumber() {
    static std::size_t next = 0;
    return next++;
}

std::string demangledTypeName(const std::type_info& info) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer goes to std::free; on failure the raw
    // name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(info.name());
    // "gr::Planet" reads better as "Planet" (template types keep their full name).
    if (text.find('<') == std::string::npos) {
        const std::size_t colon = text.rfind("::");
        if (colon != std::string::npos) text.erase(0, colon + 2);
    }
    return text;
}

}  // namespace gr
