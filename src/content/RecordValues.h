#pragma once
// Small value types that content records carry: a random range, an easing
// curve kind, animation-curve keys and a follow-camera blend.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/tween/Ease.h"

namespace gr {

// A (min, max) pair from which a uniform random value is drawn.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    bool operator==(const FloatRange&) const = default;
};

// The tweening library's easing curve, stored in records as its number
// (Linear = 0 ... InOutBounce = 30, see platform/tween/Ease.h).
using EaseKind = Ease;
// Names of the eases in number order ("Linear", "InSine", ...).
std::span<const std::string_view> easeKindNames();

// One key of an animation curve: value at a time.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    bool operator==(const CurveKey&) const = default;
};

// How the follow camera animates a switch between virtual cameras.
enum class BlendStyle : std::int32_t {
    Cut = 0,
    EaseInOut = 1,
    EaseIn = 2,
    EaseOut = 3,
    HardIn = 4,
    HardOut = 5,
    Linear = 6,
    Custom = 7,
};
std::span<const std::string_view> blendStyleNames();

struct CameraBlend {
    BlendStyle style = BlendStyle::Cut;
    float time = 1.0f;
    // Only for BlendStyle::Custom: blend amount (0 to 1) over normalised time.
    std::vector<CurveKey> customCurve;
    bool operator==(const CameraBlend&) const = default;
};

}  // namespace gr
