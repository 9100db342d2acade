/*
 * Keeps one shared save type per std::type_index; the header's add<T> derives id and object from
 * the same T, which is what makes the downcast in get<T> valid.
 */
#include "platform/save/SaveTypeRegistry.h"

#include "foundation/Errors.h"
#include "platform/save/BuiltInSaveTypes.h"

namespace gr {

SaveTypeRegistry::SaveTypeRegistry() {
    add<bool>(std::make_shared<BoolSaveType>());
    add<int>(std::make_shared<IntSaveType>());
    add<float>(std::make_shared<FloatSaveType>());
    add<std::string>(std::make_shared<StringSaveType>());
    add<nlohmann::json>(std::make_shared<JsonSaveType>());
}

void SaveTypeRegistry::addErased(std::type_index id, std::shared_ptr<const SaveTypeBase> type, const char* cppName) {
    if (!type) throw ArgumentNullError(std::string("no save type given for ") + cppName, "type");
    for (const auto& [otherId, other] : types_) {
        // Skipping the same id lets a type be registered again under its own name; a clash throws
        // before the map changes.
        if (otherId != id && other->typeName() == type->typeName())
            throw ArgumentError(
                "save type name \"" + std::string(type->typeName()) + "\" is already used by another type", "type");
    }
    // Replacing an entry releases the old object, so references got earlier for this id may
    // dangle.
    types_[id] = std::move(type);
}

const SaveTypeBase& SaveTypeRegistry::getErased(std::type_index id, const char* cppName) const {
    const auto it = types_.find(id);
    if (it == types_.end()) throw InvalidOperationError(std::string("no save type is registered for ") + cppName);
    return *it->second;
}

}  // namespace gr
