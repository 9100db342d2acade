#pragma once
// Base of everything drawn in the world: sprites, lines, particles. A
// renderer sits on a scene object, draws where its transform puts it, and
// is drawn by every camera whose culling mask holds the object's layer and
// whose view its bounds touch. Draw order: sorting layer, then sorting
// order, then distance (farther first).
//
// Visibility: a renderer drawn by at least one camera in a frame is
// visible; when that changes the behaviours on its object get
// OnBecameVisible / OnBecameInvisible after the frame's drawing. Disabling
// the renderer alone makes a visible one invisible (with the hook).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Field.h"
#include "platform/graphics/LiveRegistry.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/SortingLayer.h"

namespace gr {

class Camera;
class DrawList;

class Renderer : public Behaviour {
public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;
    // The material asset drawn with; none means the library's default
    // sprite material. Shared with every renderer that names it.
    std::shared_ptr<Material> sharedMaterial;

    ~Renderer() override;

    // sortingLayer, sortingOrder, material.
    static std::vector<Field> fields();

    // This renderer's own material: on first use a copy of the shared one is
    // made, so changing it (a glow colour) changes this renderer only.
    Material& material();
    // What it draws with now.
    const Material& drawMaterial() const;
    // Makes `value` this renderer's own material (not copied).
    void setMaterial(std::shared_ptr<Material> value);

    // World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;
    // Appends its geometry in world space.
    virtual void draw(DrawList& list, const Camera& camera) const = 0;
    // The texture it mostly draws with (renderers of equal sort keys are
    // drawn grouped by it, so they batch); null when it has none.
    virtual const Texture* mainTexture() const { return nullptr; }
    // Whether any camera drew it in the last rendered frame.
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled renderer on an active object, in no particular order.
    static const std::vector<Renderer*>& all();

protected:
    Renderer() = default;
    // A copy draws with the same shared material and makes its own when asked.
    Renderer(const Renderer& other);

private:
    friend class GraphicsSystem;
    void unregister();

    bool visible_ = false;
    bool visibleThisFrame_ = false;
    bool ownsMaterial_ = false;
    LiveRegistry<Renderer>::Slot slot_;
};

}  // namespace gr
