#pragma once
// How the camera director moves from one virtual camera to the next: a style
// (the shape of the move over time), a duration in seconds and, for the
// Custom style, a curve. Content records hold these (the database's preview,
// interrupt and default blends); the director copies one whenever a switch
// happens, so changing a blend afterwards affects only the next switch.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "foundation/AnimationCurve.h"

namespace gr {

// The style names read from the point of view of the two cameras: "in" is
// the arrival at the incoming camera, "out" the departure from the outgoing
// one.
enum class BlendStyle : std::int32_t {
    Cut = 0,        // no blend: the incoming camera shows at once
    EaseInOut = 1,  // slow departure, slow arrival
    EaseIn = 2,     // even departure, slow arrival
    EaseOut = 3,    // slow departure, even arrival
    HardIn = 4,     // slow departure, steep arrival
    HardOut = 5,    // steep departure, slow arrival
    Linear = 6,     // even all the way
    Custom = 7,     // the shape of `customCurve`
};
// The styles' names in number order ("Cut", "EaseInOut", ...).
std::span<const std::string_view> blendStyleNames();
// The style of that name, if any.
std::optional<BlendStyle> blendStyleFromName(std::string_view name);

struct CameraBlend {
    BlendStyle style = BlendStyle::EaseInOut;
    // Duration in seconds; ignored by Cut.
    float time = 2.0f;
    // Blend amount (0 = outgoing, 1 = incoming) over normalised time 0..1,
    // used only by the Custom style; empty when there is none. A Custom
    // blend without a curve moves linearly.
    AnimationCurve customCurve;

    CameraBlend() = default;
    CameraBlend(BlendStyle style_, float time_, AnimationCurve curve = {})
        : style(style_), time(time_), customCurve(std::move(curve)) {}

    // The seconds a switch with this blend takes: 0 for a cut, and for a time
    // that is not a positive number.
    float duration() const;
    bool isCut() const { return duration() <= 0.0f; }
    // How far the blend has moved towards the incoming camera, 0..1, at the
    // normalised time t (clamped to 0..1).
    float amountAt(float t) const;

    bool operator==(const CameraBlend&) const = default;
};

}  // namespace gr
