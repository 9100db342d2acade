#include "platform/camera/CameraBlend.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gr {

namespace {
constexpr std::array<std::string_view, 8> BLEND_STYLE_NAMES = {
    "Cut", "EaseInOut", "EaseIn", "EaseOut", "HardIn", "HardOut", "Linear", "Custom",
};
}  // namespace

std::span<const std::string_view> blendStyleNames() { return BLEND_STYLE_NAMES; }

std::optional<BlendStyle> blendStyleFromName(std::string_view name) {
    for (std::size_t i = 0; i < BLEND_STYLE_NAMES.size(); ++i) {
        if (BLEND_STYLE_NAMES[i] == name) return static_cast<BlendStyle>(i);
    }
    return std::nullopt;
}

float CameraBlend::duration() const {
    if (style == BlendStyle::Cut || !std::isfinite(time) || time <= 0.0f) return 0.0f;
    return time;
}

float CameraBlend::amountAt(float t) const {
    if (!(t > 0.0f)) return duration() > 0.0f ? 0.0f : 1.0f;  // NaN reads as the start
    if (t >= 1.0f) return 1.0f;
    // Each built-in shape is a cubic from (0, 0) to (1, 1); they differ in
    // their slopes at the two ends.
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);  // slopes 0 and 0
        case BlendStyle::EaseIn:
            return t * (1.0f + t - t * t);  // slopes 1 and 0
        case BlendStyle::EaseOut:
            return t * t * (2.0f - t);  // slopes 0 and 1
        case BlendStyle::HardIn:
            return t * t * t;  // slopes 0 and 3
        case BlendStyle::HardOut:
            return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // slopes 3 and 0
        case BlendStyle::Linear:
            return t;
        case BlendStyle::Custom: {
            if (customCurve.empty()) return t;
            const float amount = customCurve.Evaluate(t);
            return std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : t;
        }
    }
    return t;  // a style number outside the list blends linearly
}

}  // namespace gr
