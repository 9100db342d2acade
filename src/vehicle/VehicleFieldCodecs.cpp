/*
 * Reads an animation curve from a template's JSON array, checking each key against the one before
 * it and building the curve once all are read.
 */
#include "vehicle/VehicleFieldCodecs.h"

#include <cmath>
#include <vector>

namespace gr {

void FieldCodec<AnimationCurve>::read(const nlohmann::json& j, AnimationCurve& out, TemplateReadContext& ctx) {
    const std::size_t n = json::arraySize(j, ctx, "an array of keys [time, value] or [time, value, in, out]");
    std::vector<Keyframe> keys;
    bool withTangents = false;
    for (std::size_t i = 0; i < n; ++i) {
        auto scope = ctx.index(i);
        const nlohmann::json& key = json::at(j, i);
        const std::size_t size = json::arraySize(key, ctx, "a key [time, value] or [time, value, in, out]");
        if (size != 2 && size != 4) ctx.fail("expected a key [time, value] or [time, value, in, out]");
        // The first key sets the form: [[0, 1], [1, 2, 0, 0]] is refused at its second key.
        if (i > 0 && (size == 4) != withTangents) ctx.fail("every key must have the same form");
        withTangents = size == 4;
        std::vector<float> v;
        for (std::size_t k = 0; k < size; ++k) {
            auto inner = ctx.index(k);
            const double number = json::number(json::at(key, k), ctx);
            if (!std::isfinite(number)) ctx.fail("expected a finite number");
            v.push_back(static_cast<float>(number));
        }
        // Compared after narrowing to float, so equal times are refused, and so are 1 and
        // 1.00000001, which round to the same float.
        if (!keys.empty() && v[0] <= keys.back().time) ctx.fail("key times must increase");
        keys.push_back({v[0], v[1], size == 4 ? v[2] : 0.0f, size == 4 ? v[3] : 0.0f});
    }
    // An empty array leaves withTangents false and gives a straight curve with no keys.
    out = withTangents ? AnimationCurve(std::move(keys)) : AnimationCurve::Straight(std::move(keys));
}

}  // namespace gr
