#pragma once
// The save types a store knows, looked up by C++ type. A new registry holds
// the built-in types; the game adds its own.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/save/SaveType.h"

namespace gr {

class SaveTypeRegistry {
public:
    // A registry with the built-in types: bool, int, float, std::string and
    // nlohmann::json.
    SaveTypeRegistry();

    // Makes `type` the save type of T, replacing an earlier one for T.
    // Throws ArgumentNullError for a null type, and ArgumentError when
    // another C++ type already uses the same type name.
    template <typename T>
    void add(std::shared_ptr<const SaveType<T>> type) {
        addErased(std::type_index(typeid(T)), std::move(type), typeid(T).name());
    }

    // The save type of T. Throws InvalidOperationError when none is registered.
    template <typename T>
    const SaveType<T>& get() const {
        return static_cast<const SaveType<T>&>(getErased(std::type_index(typeid(T)), typeid(T).name()));
    }

    template <typename T>
    bool has() const {
        return types_.count(std::type_index(typeid(T))) != 0;
    }

private:
    void addErased(std::type_index id, std::shared_ptr<const SaveTypeBase> type, const char* cppName);
    const SaveTypeBase& getErased(std::type_index id, const char* cppName) const;

    std::unordered_map<std::type_index, std::shared_ptr<const SaveTypeBase>> types_;
};

}  // namespace gr
