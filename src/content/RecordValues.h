#pragma once
// Small value types that content records carry: a random range, an easing
// curve kind, animation-curve keys; the follow camera's blend comes from
// its own header.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/camera/CameraBlend.h"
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

}  // namespace gr
