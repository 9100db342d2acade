#pragma once
// Saved references to vehicle records. A reference is stored as the
// record's asset name (null for none) and read back as the very record the
// running game loaded, so identity comparisons keep working after a
// restart. None of the record's own members is written or read: the record
// is content, not progress.
#include <memory>

#include "platform/save/SaveType.h"

namespace gr {

class Content;
class VehicleProperties;

class VehiclePropertiesSaveType final : public SaveType<const VehicleProperties*> {
public:
    // The adapter the game registered last; null before start-up.
    static inline const VehiclePropertiesSaveType* Instance = nullptr;

    explicit VehiclePropertiesSaveType(std::shared_ptr<const Content> content);
    ~VehiclePropertiesSaveType() override;
    VehiclePropertiesSaveType(const VehiclePropertiesSaveType&) = delete;
    VehiclePropertiesSaveType& operator=(const VehiclePropertiesSaveType&) = delete;

    std::string_view typeName() const override { return "VehicleProperties"; }
    // The asset name, or null for no vehicle.
    nlohmann::json write(const VehicleProperties* const& value) const override;
    // Null reads as no vehicle. Throws SaveValueError for anything but a
    // string or null, and for a name the content has no vehicle under.
    const VehicleProperties* read(const nlohmann::json& stored) const override;

    // The vehicle named `name`, or null when the content has none by that
    // name (a vehicle removed or renamed since the save).
    const VehicleProperties* find(std::string_view name) const;

private:
    std::shared_ptr<const Content> content_;
};

}  // namespace gr
