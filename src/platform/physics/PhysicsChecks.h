#pragma once
// Argument checks shared by the physics components. A failure is an
// ArgumentOutOfRangeError whose message names the property and the object:
// `WheelJoint2D.motor.motorSpeed of "Chassis" must be finite, not nan`. The
// message is only built when a check fails, so the checks cost nothing in
// the per-step calls. Internal to src/platform/physics/.
#include <cmath>
#include <string>

#include "foundation/Vector.h"

namespace gr {
class Component;
}

namespace gr::detail {

[[noreturn]] void failNotFinite(const Component& component, const std::string& property, float value);
[[noreturn]] void failNotFinite(const Component& component, const std::string& property, Vector2 value);
[[noreturn]] void failNegative(const Component& component, const std::string& property, float value);

inline void requireFinite(const Component& component, const char* property, float value) {
    if (!std::isfinite(value)) failNotFinite(component, property, value);
}
inline void requireFinite(const Component& component, const char* property, Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) failNotFinite(component, property, value);
}
inline void requireNotNegative(const Component& component, const char* property, float value) {
    requireFinite(component, property, value);
    if (value < 0.0f) failNegative(component, property, value);
}

}  // namespace gr::detail
