/*
 * Turns a vehicle record into its asset name for a save and looks the name up again in the loaded
 * content, so a stored vehicle resolves to the record in memory.
 */
#include "progress/VehiclePropertiesSaveType.h"

#include <string>

#include "content/Content.h"
#include "foundation/Errors.h"
#include "platform/save/SaveErrors.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

VehiclePropertiesSaveType::VehiclePropertiesSaveType(std::shared_ptr<const Content> content)
    : content_(std::move(content)) {
    // The parameter has been moved from by now, so the check has to read the member. Throwing
    // before Instance is set keeps a failed construction from being registered.
    if (!content_) throw ArgumentNullError("a vehicle save type needs the content to find vehicles in", "content");
    Instance = this;
}

VehiclePropertiesSaveType::~VehiclePropertiesSaveType() {
    // An adapter built later may have taken over Instance, and destroying an older one must not
    // clear it.
    if (Instance == this) Instance = nullptr;
}

nlohmann::json VehiclePropertiesSaveType::write(const VehicleProperties* const& value) const {
    return value != nullptr ? nlohmann::json(value->name) : nlohmann::json(nullptr);
}

const VehicleProperties* VehiclePropertiesSaveType::read(const nlohmann::json& stored) const {
    if (stored.is_null()) return nullptr;
    if (!stored.is_string())
        throw SaveValueError(std::string("expected a vehicle's asset name, found ") + stored.type_name());
    const auto& name = stored.get_ref<const std::string&>();
    const VehicleProperties* vehicle = find(name);
    if (vehicle == nullptr) throw SaveValueError("the content has no vehicle \"" + name + "\"");
    return vehicle;
}

const VehicleProperties* VehiclePropertiesSaveType::find(std::string_view name) const {
    return content_->find<VehicleProperties>(name);
}

}  // namespace gr
