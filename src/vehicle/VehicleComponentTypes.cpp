#include "vehicle/VehicleComponentTypes.h"

#include "platform/engine/ComponentRegistry.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/OneWheeler.h"
#include "vehicle/Rocket.h"
#include "vehicle/SingleWheeledVehicle.h"
#include "vehicle/Vehicle.h"
#include "vehicle/Wheel.h"

namespace gr {

bool vehicleComponentTypesRegistered() {
    // Registering again is harmless; this also covers a caller whose static
    // initialisation runs before this file's.
    return ComponentRegistry::registerType<Vehicle>("Vehicle") && ComponentRegistry::registerType<Wheel>("Wheel") &&
           ComponentRegistry::registerType<Rocket>("Rocket") &&
           ComponentRegistry::registerType<OneWheeler>("OneWheeler") &&
           ComponentRegistry::registerType<SingleWheeledVehicle>("SingleWheeledVehicle") &&
           ComponentRegistry::registerType<Character>("Character") &&
           ComponentRegistry::registerType<BodyPart>("BodyPart");
}

}  // namespace gr
