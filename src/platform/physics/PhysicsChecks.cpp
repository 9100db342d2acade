/*
 * Builds and throws the errors for the inline checks in the header, which call in here only once a
 * value has already failed.
 */
#include "platform/physics/PhysicsChecks.h"

#include "foundation/Errors.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace gr::detail {

namespace {
std::string where(const Component& component, const std::string& property) {
    return component.type().name + "." + property + " of \"" + component.name() + "\"";
}
}  // namespace

void failNotFinite(const Component& component, const std::string& property, float value) {
    throw ArgumentOutOfRangeError(where(component, property) + " must be finite, not " + std::to_string(value),
                                  property);
}

// Both components are printed even when just one of them is bad.
void failNotFinite(const Component& component, const std::string& property, Vector2 value) {
    throw ArgumentOutOfRangeError(where(component, property) + " must be finite, not (" + std::to_string(value.x) +
                                      ", " + std::to_string(value.y) + ")",
                                  property);
}

// requireNotNegative tests for finiteness first, so negative infinity is reported as not finite
// and only finite values get here: -0.5 reads "must not be negative, not -0.500000".
void failNegative(const Component& component, const std::string& property, float value) {
    throw ArgumentOutOfRangeError(where(component, property) + " must not be negative, not " + std::to_string(value),
                                  property);
}

}  // namespace gr::detail
