#pragma once
// A sprite: a picture (its texture) with the facts needed to place it in the
// world: pixels per world unit, the pivot it is placed and turned about,
// optional 9-patch borders and named anchor points. Sprites are assets,
// loaded once by the SpriteRegistry and shared by every renderer that shows
// them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/graphics/Texture.h"

namespace gr {

// 9-patch edges in pixels that keep their size when the sprite is stretched.
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    // Size of the picture in pixels.
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float pixelsPerUnit = 100.0f;
    // Fractions of width and height, (0, 0) bottom-left, (1, 1) top-right.
    Vector2 pivot{0.5f, 0.5f};
    SpriteBorder border;
    // World units from the pivot (x right, y up).
    std::map<std::string, Vector2> anchors;

    // Size in world units at scale 1.
    Vector2 size() const { return {pixelWidth / pixelsPerUnit, pixelHeight / pixelsPerUnit}; }
    // Local bounds around the pivot, in world units.
    Bounds bounds() const {
        const Vector2 s = size();
        return Bounds(Vector3{(0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y, 0.0f}, Vector3{s.x, s.y, 0.0f});
    }
    std::optional<Vector2> anchor(const std::string& anchorName) const {
        const auto it = anchors.find(anchorName);
        if (it == anchors.end()) return std::nullopt;
        return it->second;
    }

    // A sprite over a texture, for code-made pictures and tests.
    static std::unique_ptr<Sprite> create(std::string name, std::shared_ptr<Texture> texture,
                                          float pixelsPerUnit = 100.0f, Vector2 pivot = {0.5f, 0.5f},
                                          SpriteBorder border = {});
};

// Frames shown one after another (a coin's spin, a rocket's flame).
struct SpriteAnimation {
    std::string name;
    std::vector<const Sprite*> frames;
    float fps = 12.0f;
    bool loop = true;

    // The frame shown `seconds` after the start.
    const Sprite* frameAt(float seconds) const;
};

}  // namespace gr
