#pragma once
// The quads a sprite is drawn with, in the renderer's local space: one quad
// for a simple sprite, up to nine for a 9-patch drawn to a size (corners keep
// their size, edges stretch along their length, the middle both ways; when
// the size is smaller than the two borders together, both shrink in
// proportion).
#include <array>
#include <vector>

#include "foundation/Vector.h"
#include "platform/graphics/Sprite.h"

namespace gr {

struct SpriteQuad {
    // Counter-clockwise from the bottom-left (before any flip).
    Vector2 corners[4];
    Vector2 uvs[4];
};

class SpriteMesh {
public:
    // Column edges (x) and row edges (y) of a sliced sprite in local units,
    // with their texture coordinates.
    struct Grid {
        std::array<float, 4> xs{};
        std::array<float, 4> ys{};
        std::array<float, 4> us{};
        std::array<float, 4> vs{};
    };

    static SpriteQuad simple(const Sprite& sprite, bool flipX, bool flipY);
    static Grid slicedGrid(const Sprite& sprite, Vector2 size);
    // The quads of the grid that have an area, flipped about the pivot.
    static std::vector<SpriteQuad> sliced(const Sprite& sprite, Vector2 size, bool flipX, bool flipY);
};

}  // namespace gr
