#pragma once
// What an interface graphic draws into: quads and triangles in the
// element's own units, mapped to screen pixels and appended to the frame's
// interface draw list with the graphic's material and tint.
#include <cstdint>
#include <span>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/graphics/Affine2.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"

namespace gr {

class UIMesh {
public:
    UIMesh(DrawList& list, const Affine2& toScreen, const Material& material, Color tint, float canvasScale)
        : list_(list), toScreen_(toScreen), material_(material), tint_(tint), canvasScale_(canvasScale) {}

    // Corners and texture coordinates counter-clockwise from the bottom-left.
    void quad(const Texture& texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
              Color color = Color::white());
    // An axis-aligned rectangle with the texture's sub-rectangle `uv`.
    void rect(const Texture& texture, const Rect& area, const Rect& uv, Color color = Color::white());
    // A fan of triangles around points[0] (points in order round the edge).
    void fan(const Texture& texture, std::span<const Vector2> points, std::span<const Vector2> uvs,
             Color color = Color::white());

    // Screen pixels per canvas unit (text picks its glyph size from it).
    float canvasScale() const { return canvasScale_; }
    const Affine2& toScreen() const { return toScreen_; }

private:
    DrawList& list_;
    Affine2 toScreen_;
    const Material& material_;
    Color tint_;
    float canvasScale_;
};

}  // namespace gr
