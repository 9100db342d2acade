#pragma once
// Easing curves of the tweens. Records store an ease as its number, so the
// order is fixed:
//    0 Linear
//    1 InSine     2 OutSine     3 InOutSine
//    4 InQuad     5 OutQuad     6 InOutQuad
//    7 InCubic    8 OutCubic    9 InOutCubic
//   10 InQuart   11 OutQuart   12 InOutQuart
//   13 InQuint   14 OutQuint   15 InOutQuint
//   16 InExpo    17 OutExpo    18 InOutExpo
//   19 InCirc    20 OutCirc    21 InOutCirc
//   22 InBack    23 OutBack    24 InOutBack
//   25 InElastic 26 OutElastic 27 InOutElastic
//   28 InBounce  29 OutBounce  30 InOutBounce
// Every curve maps 0 to 0 and 1 to 1; back and elastic overshoot in between.
#include <optional>
#include <string>

#include "platform/engine/FieldCodec.h"

namespace gr {

enum class Ease : int {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr int EASE_COUNT = 31;

// The eased progress for progress t (0 to 1).
float EaseValue(Ease ease, float t);
const char* to_string(Ease ease);
// The ease of that name ("OutBack"), if any.
std::optional<Ease> easeFromName(const std::string& name);

// In templates an ease is its number (0-30) or its name.
template <>
struct FieldCodec<Ease> : CopyByValue {
    static void read(const nlohmann::json& j, Ease& out, TemplateReadContext& ctx);
};

}  // namespace gr
