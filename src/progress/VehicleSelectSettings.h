#pragma once
// Tuning of the vehicle shop's carousel: the colours of locked and "out of
// stock" items (the rockets shop's cards use the same ones), the platform's
// glow after a purchase, and how the vehicles drive in.
#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "foundation/Color.h"
#include "foundation/Vector.h"

namespace gr {

class VehicleSelectSettings : public ContentRecord {
public:
    static constexpr std::string_view KIND = "VehicleSelectSettings";
    std::string_view kind() const override { return KIND; }

    // The platform's glow once a vehicle is bought.
    Color boughtGlowColor{1.0f, 0.92f, 0.016f, 1.0f};
    // Tint of items within the reveal window (drawn in greyscale too).
    Color outOfStockColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Tint of locked items further off.
    Color lockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Velocity in units per second a vehicle is given as it drives in.
    Vector2 initialRigidbodySpeed{-10.0f, 0.0f};
    // Seconds of the purchase glow fade.
    float boughtGlowDuration = 0.8f;
    // Scale of the motor set-point (the wheel motors' degrees per second).
    float initialSpeed = 1000.0f;
    // Material of out-of-stock vehicles and of revealed locked rocket cards.
    AssetRef greyscaleMaterial;
    // The normal sprite material.
    AssetRef defaultMaterial;
};

}  // namespace gr
