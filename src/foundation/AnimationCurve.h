#pragma once
// A value over time, given by keys with tangents and evaluated with cubic
// Hermite segments. Outside its keys the curve holds the first or last value.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace gr {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) {
        const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
        return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
    }
    // A smooth S from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1) {
        return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
    }

    // A curve through the keys' times and values that runs straight from key
    // to key: each key's tangents become the slopes of its two segments.
    static AnimationCurve Straight(std::vector<Keyframe> keys) {
        AnimationCurve curve(std::move(keys));
        std::vector<Keyframe>& k = curve.keys_;
        for (std::size_t i = 0; i + 1 < k.size(); ++i) {
            const float span = k[i + 1].time - k[i].time;
            const float slope = span > 0.0f ? (k[i + 1].value - k[i].value) / span : 0.0f;
            k[i].outTangent = slope;
            k[i + 1].inTangent = slope;
        }
        if (!k.empty()) {
            k.front().inTangent = 0.0f;
            k.back().outTangent = 0.0f;
        }
        return curve;
    }

    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    float Evaluate(float time) const {
        if (keys_.empty()) return 0.0f;
        if (time <= keys_.front().time) return keys_.front().value;
        if (time >= keys_.back().time) return keys_.back().value;
        const auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                                         [](float t, const Keyframe& k) { return t < k.time; });
        const Keyframe& b = *hi;
        const Keyframe& a = *(hi - 1);
        const float span = b.time - a.time;
        if (span <= 0.0f) return b.value;
        const float s = (time - a.time) / span;
        const float s2 = s * s, s3 = s2 * s;
        const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
        const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
        return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace gr
