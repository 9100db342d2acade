#include "content/RecordValues.h"

#include <array>

namespace gr {

namespace {
constexpr std::array<std::string_view, 31> EASE_NAMES = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",      "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart",   "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",       "OutCirc",
    "InOutCirc", "InBack",     "OutBack",      "InOutBack",  "InElastic", "OutElastic",   "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
constexpr std::array<std::string_view, 8> BLEND_STYLE_NAMES = {
    "Cut", "EaseInOut", "EaseIn", "EaseOut", "HardIn", "HardOut", "Linear", "Custom",
};
}  // namespace

std::span<const std::string_view> easeKindNames() { return EASE_NAMES; }
std::span<const std::string_view> blendStyleNames() { return BLEND_STYLE_NAMES; }

}  // namespace gr
