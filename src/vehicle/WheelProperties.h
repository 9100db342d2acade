#pragma once
// A wheel kind. Carried content only: each wheel's body, collider, joint and
// material are configured in the vehicle template.
#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "level/PhysicsMaterialRecord.h"

namespace gr {

// Suspension of a wheel joint; a plain value stored inside its wheel record.
struct JointSuspension2D {
    // Damping ratio of the spring, 0 to 1.
    float dampingRatio = 0.7f;
    // Spring frequency in hertz.
    float frequency = 30.0f;
    // Direction of the suspension travel in degrees, in the body's frame.
    float angle = 90.0f;
};

class WheelProperties : public ContentRecord {
public:
    static constexpr std::string_view KIND = "WheelProperties";
    std::string_view kind() const override { return KIND; }

    float mass = 10.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    const PhysicsMaterialRecord* wheelMaterial = nullptr;
    JointSuspension2D suspension;
    AssetRef sprite;
    float price = 100.0f;
    bool isMoneyPaid = false;
    std::string description = "Default item";
};

}  // namespace gr
