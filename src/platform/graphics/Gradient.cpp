/*
 * Sorts the keys once when they are set, so that evaluating can walk them in order. Colour and
 * alpha are looked up separately and joined at the end, so the two lists need not share times or
 * lengths.
 */
#include "platform/graphics/Gradient.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {
// Value of the key list at `t`: Get(key) gives a key's value.
template <typename Key, typename Get>
auto sample(const std::vector<Key>& keys, float t, Get get) {
    // Needs a non-empty list in time order: Evaluate checks the first, SetKeys sees to the second.
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give k = 0.25.
            const float k = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * k;
        }
    }
    return get(keys.back());
}
}  // namespace

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Stable, so keys with equal times keep their given order: the earlier one ends the blend
    // before it and the later one starts the next, which makes a hard step.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    Color c = Color::white();
    if (!colorKeys_.empty()) {
        const Color rgb =
            sample(colorKeys_, time, [](const ColorKey& k) { return Color(k.color.r, k.color.g, k.color.b, 0); });
        // Opacity comes from the alpha keys alone; the alpha of a colour key is dropped.
        c = {rgb.r, rgb.g, rgb.b, 1};
    }
    if (!alphaKeys_.empty()) c.a = sample(alphaKeys_, time, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace gr
