/*
 * Turns a sprite and its settings into world-space quads and bounds. Both start from SpriteMesh's
 * local geometry, flips included, and place it with the transform's Affine2. bounds() keeps its
 * last result together with the inputs it came from, so any new field that alters the shape must
 * also be stored there and compared in sameShape().
 */
#include "platform/graphics/SpriteRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/graphics/Affine2.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/SpriteMesh.h"

namespace gr {

std::vector<Field> SpriteRenderer::fields() {
    return Field::extend(Renderer::fields(),
                         {field("sprite", &SpriteRenderer::sprite), field("color", &SpriteRenderer::color),
                          field("flipX", &SpriteRenderer::flipX), field("flipY", &SpriteRenderer::flipY),
                          field("drawMode", &SpriteRenderer::drawMode), field("size", &SpriteRenderer::size)});
}

Bounds SpriteRenderer::localBounds() const {
    if (sprite == nullptr) return {};
    if (drawMode == SpriteDrawMode::Sliced) {
        // The outer edges of the grid suffice here, so no quads are built.
        const SpriteMesh::Grid g = SpriteMesh::slicedGrid(*sprite, size);
        Bounds b;
        // A flip negates the edges and so swaps lowest and highest: -0.5 to 1.5 becomes -1.5 to
        // 0.5.
        b.setMinMax({flipX ? -g.xs[3] : g.xs[0], flipY ? -g.ys[3] : g.ys[0], 0},
                    {flipX ? -g.xs[0] : g.xs[3], flipY ? -g.ys[0] : g.ys[3], 0});
        return b;
    }
    const SpriteQuad q = SpriteMesh::simple(*sprite, flipX, flipY);
    return Affine2::boundsOf(q.corners);
}

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    if (cached_.matches(*this, t)) return cached_.bounds;
    // Worked out first: reading the world placement settles the version. A
    // sprite that only moved keeps its local bounds.
    if (sprite != nullptr && !cached_.sameShape(*this)) cached_.local = localBounds();
    // Without a sprite the bounds are a point at the object's position. Otherwise cached_.local is
    // up to date here, either from the line above or from an earlier call with the same shape.
    const Bounds b = sprite == nullptr ? computeBounds() : Affine2::of(t).apply(cached_.local, t.position().z);
    cached_.valid = true;
    cached_.transform = &t;
    cached_.version = t.version();
    // Stored even when null, so that setting a sprite later fails sameShape() and the local bounds
    // are worked out afresh.
    cached_.sprite = sprite;
    cached_.flipX = flipX;
    cached_.flipY = flipY;
    cached_.drawMode = drawMode;
    cached_.size = size;
    cached_.bounds = b;
    return b;
}

Bounds SpriteRenderer::computeBounds() const {
    const Transform& t = transform();
    if (sprite == nullptr) return Bounds(t.position(), Vector3{});
    return Affine2::of(t).apply(localBounds(), t.position().z);
}

void SpriteRenderer::draw(DrawList& list, const Camera& /*camera*/) const {
    // A sprite without a texture still has bounds but draws nothing.
    if (sprite == nullptr || !sprite->texture) return;
    const Affine2 m = Affine2::of(transform());
    const Material& mat = drawMaterial();
    // Places the corners in the world and passes the texture coordinates on unchanged. The matrix
    // and material are fetched once and shared by up to nine quads.
    auto emit = [&](const SpriteQuad& q) {
        const Vector2 corners[4] = {m.apply(q.corners[0]), m.apply(q.corners[1]), m.apply(q.corners[2]),
                                    m.apply(q.corners[3])};
        list.addQuad(*sprite->texture, mat, corners, q.uvs, color);
    };
    if (drawMode == SpriteDrawMode::Sliced) {
        for (const SpriteQuad& q : SpriteMesh::sliced(*sprite, size, flipX, flipY)) emit(q);
    } else {
        emit(SpriteMesh::simple(*sprite, flipX, flipY));
    }
}

}  // namespace gr
