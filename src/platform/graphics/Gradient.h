#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each sorted by
// time and blended linearly between neighbours (held beyond the ends).
#include <vector>

#include "foundation/Color.h"

namespace gr {

class Gradient {
public:
    struct ColorKey {
        Color color;
        float time = 0;
        bool operator==(const ColorKey&) const = default;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
        bool operator==(const AlphaKey&) const = default;
    };

    // White and opaque throughout.
    Gradient() = default;
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
        SetKeys(std::move(colorKeys), std::move(alphaKeys));
    }

    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
    // Keys are sorted by time; an empty list means white / opaque.
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    Color Evaluate(float time) const;

    bool operator==(const Gradient&) const = default;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace gr
