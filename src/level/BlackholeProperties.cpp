/*
 * Turns a record's waypoint index into a start position, checking it at the time of use so that a
 * bad record fails with a named error.
 */
#include "level/BlackholeProperties.h"

#include <string>

#include "foundation/Errors.h"

namespace gr {

Vector3 BlackholeProperties::InitialPoint() const {
    if (curve == nullptr) throw ArgumentOutOfRangeError("black hole \"" + name + "\" has no curve", "curve");
    // With 4 waypoints, 0 to 3 pass and 4 fails; a curve without waypoints rejects every index.
    if (initialPoint < 0 || static_cast<std::size_t>(initialPoint) >= curve->waypoints.size()) {
        throw ArgumentOutOfRangeError("initialPoint " + std::to_string(initialPoint) + " is outside the " +
                                          std::to_string(curve->waypoints.size()) + " waypoints of \"" +
                                          curve->name + "\"",
                                      "initialPoint");
    }
    const Vector2 p = curve->waypoints[static_cast<std::size_t>(initialPoint)];
    return {p.x, p.y, 0.0f};
}

}  // namespace gr
