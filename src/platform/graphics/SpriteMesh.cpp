/*
 * Works out the corners and texture coordinates of sprite quads, in world units with the pivot at
 * the origin. simple() yields one quad, while sliced() walks the 3 by 3 cells laid out by
 * slicedGrid(). Both flip last, by negating corners and leaving the texture coordinates alone,
 * which mirrors the picture about the pivot.
 */
#include "platform/graphics/SpriteMesh.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {
// Shrinks two borders in proportion so they fit in `length`.
void fitBorders(float length, float& a, float& b) {
    // Borders of 3 and 1 in a length of 2 give k = 0.5 and become 1.5 and 0.5, with no middle
    // left.
    const float total = a + b;
    if (total > length && total > 0) {
        const float k = std::max(0.0f, length) / total;
        a *= k;
        b *= k;
    }
}

void flip(SpriteQuad& q, bool flipX, bool flipY) {
    for (Vector2& c : q.corners) {
        if (flipX) c.x = -c.x;
        if (flipY) c.y = -c.y;
    }
}
}  // namespace

SpriteQuad SpriteMesh::simple(const Sprite& sprite, bool flipX, bool flipY) {
    const Vector2 s = sprite.size();
    // A width of 2 units with pivot.x 0.25 runs from -0.5 to 1.5.
    const float x0 = -sprite.pivot.x * s.x, x1 = x0 + s.x;
    const float y0 = -sprite.pivot.y * s.y, y1 = y0 + s.y;
    SpriteQuad q{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    flip(q, flipX, flipY);
    return q;
}

SpriteMesh::Grid SpriteMesh::slicedGrid(const Sprite& sprite, Vector2 size) {
    const float ppu = sprite.pixelsPerUnit;
    float left = sprite.border.left / ppu, right = sprite.border.right / ppu;
    float bottom = sprite.border.bottom / ppu, top = sprite.border.top / ppu;
    // The sign of the size is dropped: mirroring comes from the flips alone.
    const float w = std::abs(size.x), h = std::abs(size.y);
    fitBorders(w, left, right);
    fitBorders(h, bottom, top);

    Grid g;
    const float x0 = -sprite.pivot.x * w, y0 = -sprite.pivot.y * h;
    g.xs = {x0, x0 + left, x0 + w - right, x0 + w};
    g.ys = {y0, y0 + bottom, y0 + h - top, y0 + h};
    const float pw = sprite.pixelWidth, ph = sprite.pixelHeight;
    // These use the borders as described, not the shrunken ones, so a squeezed corner still shows
    // its whole part of the picture.
    g.us = {0.0f, sprite.border.left / pw, 1.0f - sprite.border.right / pw, 1.0f};
    g.vs = {0.0f, sprite.border.bottom / ph, 1.0f - sprite.border.top / ph, 1.0f};
    return g;
}

std::vector<SpriteQuad> SpriteMesh::sliced(const Sprite& sprite, Vector2 size, bool flipX, bool flipY) {
    const Grid g = slicedGrid(sprite, size);
    std::vector<SpriteQuad> quads;
    quads.reserve(9);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            const float x0 = g.xs[col], x1 = g.xs[col + 1], y0 = g.ys[row], y1 = g.ys[row + 1];
            // A cell is empty where a border is 0 or where shrunken borders leave no middle.
            if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;
            const float u0 = g.us[col], u1 = g.us[col + 1], v0 = g.vs[row], v1 = g.vs[row + 1];
            SpriteQuad q{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
            flip(q, flipX, flipY);
            quads.push_back(q);
        }
    }
    return quads;
}

}  // namespace gr
