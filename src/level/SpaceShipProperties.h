#pragma once
// Tuning of the enemy spaceship and of its bullets; the spaceship and bullet
// templates refer to these records by name.
#include <vector>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "content/RecordValues.h"
#include "enemies/Stats.h"
#include "foundation/Color.h"
#include "foundation/Vector.h"

namespace gr {

class SpaceShipProperties : public ContentRecord {
public:
    static constexpr std::string_view KIND = "SpaceShipProperties";
    std::string_view kind() const override { return KIND; }

    // Muzzle points in the ship's local space.
    std::vector<Vector2> shootingPoints;
    // Object template of the bullet to fire.
    AssetRef bulletTemplate;
    float bulletSpeed = 0.0f;
    EaseKind moveCurve;
    EaseKind absorbtionCurve;
    EaseKind jumperScalingCurve;
};

// The driving values of the enemy spaceships, which the spaceship template
// takes as its ships' base stats: how fast they fly, push and turn.
class SpaceShipStats : public ContentRecord {
public:
    static constexpr std::string_view KIND = "SpaceShipStats";
    std::string_view kind() const override { return KIND; }

    Stats stats;
};

class BulletProperties : public ContentRecord {
public:
    static constexpr std::string_view KIND = "BulletProperties";
    std::string_view kind() const override { return KIND; }

    Color glowColor = Color::white();
};

}  // namespace gr
