#pragma once
// Makes sure the vehicle's component types (Vehicle, Wheel, Rocket, the
// balancing vehicles, Character, BodyPart) are registered for templates in
// every program that uses vehicle or rocket records: the records name the
// templates, and the templates name these types. Including this header
// calls into VehicleComponentTypes.cpp at start-up, so the linker keeps that
// file and its registrations run.
namespace gr {

// True once the vehicle's component types are registered.
bool vehicleComponentTypesRegistered();

namespace detail {
[[maybe_unused]] inline const bool vehicleComponentTypesLinked = vehicleComponentTypesRegistered();
}  // namespace detail

}  // namespace gr
