#pragma once
// The driving values of an enemy spaceship and the temporary modifiers that
// power-ups add to them. Speeds in units per second, accelerations in force
// units, steering in degrees per second per unit of input.
#include <string>

#include "platform/engine/FieldCodec.h"

namespace gr {

struct Stats {
    float TopSpeed = 10.0f;
    float Acceleration = 5.0f;
    float ReverseSpeed = 5.0f;
    float ReverseAcceleration = 5.0f;
    float AccelerationCurve = 4.0f;
    float Braking = 10.0f;
    float Grip = 0.95f;
    float Steer = 5.0f;

    // All eight values zero: the start of a sum of modifiers.
    static constexpr Stats zero() { return {0, 0, 0, 0, 0, 0, 0, 0}; }

    friend Stats operator+(const Stats& a, const Stats& b) {
        return {a.TopSpeed + b.TopSpeed,
                a.Acceleration + b.Acceleration,
                a.ReverseSpeed + b.ReverseSpeed,
                a.ReverseAcceleration + b.ReverseAcceleration,
                a.AccelerationCurve + b.AccelerationCurve,
                a.Braking + b.Braking,
                a.Grip + b.Grip,
                a.Steer + b.Steer};
    }
    bool operator==(const Stats&) const = default;
};

// A temporary change of a ship's stats.
struct StatPowerup {
    Stats modifiers = Stats::zero();
    std::string PowerUpID;
    float ElapsedTime = 0.0f;
    float MaxTime = 0.0f;
};

// Templates write stats as an object of the eight names, each optional:
// {"TopSpeed": 8, "Steer": 120}.
template <>
struct FieldCodec<Stats> : CopyByValue {
    static void read(const nlohmann::json& j, Stats& out, TemplateReadContext& ctx);
};

}  // namespace gr
