#pragma once
// Draws a sprite at its object's transform: tinted by `color`, mirrored by
// flipX / flipY about the pivot, and either at the sprite's own size
// (Simple) or as a 9-patch stretched to `size` world units (Sliced).
#include <cstdint>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Sprite.h"

namespace gr {

enum class SpriteDrawMode {
    Simple = 0,
    Sliced = 1,
};

class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite = nullptr;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World units; used by Sliced.
    Vector2 size{1, 1};

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    static std::vector<Field> fields();

    // Bounds in the object's local space (at scale 1), and in the world. The
    // world bounds are kept until the transform moves or the sprite, flips,
    // draw mode or size change (a sprite asset itself does not change).
    Bounds localBounds() const;
    Bounds bounds() const override;
    const Texture* mainTexture() const override { return sprite != nullptr ? sprite->texture.get() : nullptr; }
    void draw(DrawList& list, const Camera& camera) const override;

private:
    // The last world bounds and what they were worked out from. A copy
    // starts empty: it sits on another transform.
    struct CachedBounds {
        CachedBounds() = default;
        CachedBounds(const CachedBounds&) {}
        CachedBounds& operator=(const CachedBounds&) {
            valid = false;
            return *this;
        }
        bool matches(const SpriteRenderer& r, const Transform& t) const {
            return valid && transform == &t && version == t.version() && sameShape(r);
        }
        // The local bounds still hold: only the placement may have changed.
        bool sameShape(const SpriteRenderer& r) const {
            return valid && sprite == r.sprite && flipX == r.flipX && flipY == r.flipY && drawMode == r.drawMode &&
                   size == r.size;
        }

        bool valid = false;
        const Transform* transform = nullptr;
        std::uint64_t version = 0;
        const Sprite* sprite = nullptr;
        bool flipX = false;
        bool flipY = false;
        SpriteDrawMode drawMode = SpriteDrawMode::Simple;
        Vector2 size;
        Bounds local;  // of the sprite, before the placement
        Bounds bounds;
    };
    Bounds computeBounds() const;

    mutable CachedBounds cached_;
};
GR_COMPONENT(SpriteRenderer, "SpriteRenderer");

}  // namespace gr
