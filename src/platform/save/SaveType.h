#pragma once
// Save types: how one C++ type is written to and read from the store.
//
// A save type turns a value into JSON and back, and names the type in the
// store's `type` column so that a value is never decoded as something it is
// not. Each store holds a registry of save types (SaveTypeRegistry); the
// built-in ones (bool, int, float, string, JSON) are registered when a store
// is made, and the game registers its own (the player record, record
// references) once at start-up:
//
//     class PlayerDataSaveType final : public SaveType<PlayerData> { ... };
//     store.types().add<PlayerData>(std::make_shared<PlayerDataSaveType>());
//
// Save types are kept as objects rather than compile-time traits so that a
// game type can carry what it needs to resolve references (the content
// database, say) and be swapped in tests.
#include <nlohmann/json.hpp>
#include <string_view>

namespace gr {

class SaveTypeBase {
public:
    virtual ~SaveTypeBase() = default;
    // The name stored beside each value of this type; unique in a registry.
    virtual std::string_view typeName() const = 0;
};

template <typename T>
class SaveType : public SaveTypeBase {
public:
    using ValueType = T;
    // The value's stored form.
    virtual nlohmann::json write(const T& value) const = 0;
    // The stored form as it is written out. nlohmann::json keeps object
    // members sorted by name; a type whose members have a fixed written order
    // (the player record) overrides this. By default, write() as it is.
    virtual nlohmann::ordered_json writeOrdered(const T& value) const { return nlohmann::ordered_json(write(value)); }
    // Decodes a stored form. Throws SaveValueError (or lets a nlohmann::json
    // exception through) when `stored` is not a valid T.
    virtual T read(const nlohmann::json& stored) const = 0;
};

}  // namespace gr
