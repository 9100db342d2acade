#pragma once
// Records of the pick-ups: coins, power-ups and diamonds. Every pick-up event
// carries the picked item's record.
#include <vector>

#include "content/RecordValues.h"
#include "foundation/Color.h"
#include "level/PowerUpType.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

class CollectableProperties : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "CollectableProperties";
    std::string_view kind() const override { return KIND; }
};

class CoinProperties : public CollectableProperties {
public:
    static constexpr std::string_view KIND = "CoinProperties";
    std::string_view kind() const override { return KIND; }

    // Coins paid on pick-up; also added to the level's coin budget.
    std::int32_t worth = 1;
};

class PowerUpProperties : public CollectableProperties {
public:
    static constexpr std::string_view KIND = "PowerUpProperties";
    std::string_view kind() const override { return KIND; }

    // Length of a full meter of this power-up, in seconds.
    float duration = 5.0f;
    // Drain-rate multiplier of the meter.
    float scale = 1.0f;
    // Tint of the vehicle's power-up lighting.
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    PowerUpType type = PowerUpType::Speed;
};

class ScriptableDiamond : public CollectableProperties {
public:
    static constexpr std::string_view KIND = "ScriptableDiamond";
    std::string_view kind() const override { return KIND; }

    // Sprite swapped in during the pick-up animation.
    AssetRef shine;
    float disappearAnimationTime = 0.8f;
    EaseKind shrinkEase;
    // Ease of every scaling step of the pick-up animation.
    EaseKind moveEase;
    // Colours the idle diamond cycles through.
    std::vector<Color> glowColors;
};

}  // namespace gr
