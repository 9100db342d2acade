#pragma once
// Draws a sprite at its object's transform: tinted by `color`, mirrored by
// flipX / flipY about the pivot, and either at the sprite's own size
// (Simple) or as a 9-patch stretched to `size` world units (Sliced).
#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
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

    // Bounds in the object's local space (at scale 1), and in the world.
    Bounds localBounds() const;
    Bounds bounds() const override;
    const Texture* mainTexture() const override { return sprite != nullptr ? sprite->texture.get() : nullptr; }
    void draw(DrawList& list, const Camera& camera) const override;
};
GR_COMPONENT(SpriteRenderer, "SpriteRenderer");

}  // namespace gr
