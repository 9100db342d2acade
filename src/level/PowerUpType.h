#pragma once
// The kinds of power-up a pick-up can carry (the pick-up's `PowerUp.Type`).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gr {

enum class PowerUpType : std::int32_t {
    Speed = 0,
    Gas = 1,
    Jump = 2,
    Rockets = 3,
    Shield = 4,
    Time = 5,
};

// Names in number order: "Speed", "Gas", "Jump", "Rockets", "Shield", "Time".
std::span<const std::string_view> powerUpTypeNames();
std::string to_string(PowerUpType type);

}  // namespace gr
