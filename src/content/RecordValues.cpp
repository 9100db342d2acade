#include "content/RecordValues.h"

#include <array>

namespace gr {

std::span<const std::string_view> easeKindNames() {
    // Built from the tween library's own names so the two can never disagree.
    static const std::array<std::string_view, EASE_COUNT> names = [] {
        std::array<std::string_view, EASE_COUNT> out{};
        for (int i = 0; i < EASE_COUNT; ++i) out[i] = to_string(static_cast<Ease>(i));
        return out;
    }();
    return names;
}

}  // namespace gr
