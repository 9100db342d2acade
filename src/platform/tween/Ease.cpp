/*
 * Turns linear progress into eased progress, and converts curve ids to and from names and JSON.
 * EaseValue pins both ends, then computes the chosen curve, with shared helpers for the power and
 * bounce families. Names and numbers are tied together by position: to_string and easeFromName
 * index one table by the enum's value, and the codec's read takes either form. Nothing is kept
 * between calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace gr {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four arcs of equal steepness that meet at 1. Each shift centres t on its arc, and the added
// constant is that arc's lowest point. At t = 2 / 2.75 the second arc gives 0.25 + 0.75 and the
// third 0.0625 + 0.9375, so there is no jump; changing one constant alone breaks a join.
float outBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// In, out and in-out forms of t^n.
float inPow(float t, float n) { return std::pow(t, n); }
float outPow(float t, float n) { return 1.0f - std::pow(1.0f - t, n); }
// The halves meet at 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 -
// 0.5^2 / 2 = 0.875.
float inOutPow(float t, float n) {
    return t < 0.5f ? std::pow(2.0f, n - 1.0f) * std::pow(t, n) : 1.0f - std::pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// Indexed by the enum's value, so the order must match Ease. Too few names would still compile and
// leave null pointers at the end, which easeFromName would then compare with.
const char* const NAMES[EASE_COUNT] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};
}  // namespace

float EaseValue(Ease ease, float t) {
    // Some formulas miss the ends: InExpo would give 2^-10, about 0.001, at t = 0. Stopping here
    // also keeps the square roots of the circ curves from negative arguments.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine:
            return std::sin(t * PI / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return inPow(t, 2);
        case Ease::OutQuad:
            return outPow(t, 2);
        case Ease::InOutQuad:
            return inOutPow(t, 2);
        case Ease::InCubic:
            return inPow(t, 3);
        case Ease::OutCubic:
            return outPow(t, 3);
        case Ease::InOutCubic:
            return inOutPow(t, 3);
        case Ease::InQuart:
            return inPow(t, 4);
        case Ease::OutQuart:
            return outPow(t, 4);
        case Ease::InOutQuart:
            return inOutPow(t, 4);
        case Ease::InQuint:
            return inPow(t, 5);
        case Ease::OutQuint:
            return outPow(t, 5);
        case Ease::InOutQuint:
            return inOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack:
            return (BACK + 1.0f) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((BACK_IN_OUT + 1.0f) * 2.0f * t - BACK_IN_OUT)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((BACK_IN_OUT + 1.0f) * (t * 2.0f - 2.0f) + BACK_IN_OUT) +
                          2.0f) /
                             2.0f;
        case Ease::InElastic:
            // The sine repeats every 0.3 of t while the power of two widens the swing towards the
            // end. The offset 10.75 makes the sine -1 at t = 1, so the curve arrives at 1.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * PI / 3.0f));
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * PI / 3.0f)) + 1.0f;
        case Ease::InOutElastic: {
            const float c5 = 2.0f * PI / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a number outside the enumerators cast to Ease; it runs as Linear, the name
    // to_string gives it.
    return t;
}

const char* to_string(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EASE_COUNT ? NAMES[i] : "Linear";
}

std::optional<Ease> easeFromName(const std::string& name) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        if (name == NAMES[i]) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

void FieldCodec<Ease>::read(const nlohmann::json& j, Ease& out, TemplateReadContext& ctx) {
    if (json::isString(j)) {
        const std::string name = json::string(j, ctx);
        const auto ease = easeFromName(name);
        if (!ease) ctx.fail("unknown ease \"" + name + "\"");
        out = *ease;
        return;
    }
    const std::int64_t n = json::integer(j, ctx);
    // Checked at 64 bits, before the cast, so that a huge number cannot be cut down to a valid
    // ease.
    if (n < 0 || n >= EASE_COUNT)
        ctx.fail("ease " + std::to_string(n) + " is not in 0.." + std::to_string(EASE_COUNT - 1));
    out = static_cast<Ease>(n);
}

}  // namespace gr
