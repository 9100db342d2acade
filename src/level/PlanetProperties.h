#pragma once
#include "level/PhysicsMaterialRecord.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

class PlanetProperties : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "PlanetProperties";
    std::string_view kind() const override { return KIND; }

    // Gravity strength is G x (mass x scale)^2.
    float mass = 30.0f;
    // Friction and bounce of the planet's surface collider; none uses the engine's default.
    const PhysicsMaterialRecord* surfaceMaterial = nullptr;
};

}  // namespace gr
