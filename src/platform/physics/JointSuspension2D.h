#pragma once
// A wheel's spring, as a plain value that content records can hold without
// the joint machinery (Joint2D.h has its template codec).

namespace gr {

// Oscillation frequency in hertz (0: no spring), damping ratio (0 none, 1
// critical) and the axis it moves along, in degrees in the joint body's
// local space (90: the body's up axis).
struct JointSuspension2D {
    float dampingRatio = 0.7f;
    float frequency = 2.0f;
    float angle = 90.0f;
    bool operator==(const JointSuspension2D&) const = default;
};

}  // namespace gr
