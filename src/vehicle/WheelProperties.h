#pragma once
// A wheel kind. Carried content only: each wheel's body, collider, joint and
// material are configured in the vehicle template.
#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "level/PhysicsMaterialRecord.h"
#include "platform/physics/JointSuspension2D.h"

namespace gr {

class WheelProperties : public ContentRecord {
public:
    static constexpr std::string_view KIND = "WheelProperties";
    std::string_view kind() const override { return KIND; }

    float mass = 10.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    const PhysicsMaterialRecord* wheelMaterial = nullptr;
    // Suspension of the wheel joint: damping ratio (0 to 1), spring
    // frequency in hertz and the travel direction in the body's frame.
    JointSuspension2D suspension{0.7f, 30.0f, 90.0f};
    AssetRef sprite;
    float price = 100.0f;
    bool isMoneyPaid = false;
    std::string description = "Default item";
};

}  // namespace gr
