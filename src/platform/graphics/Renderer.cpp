/*
 * Tracks enabled renderers in a shared registry and decides which material each one draws with. A
 * renderer starts on the shared material; material() swaps in a private copy on first use, and
 * drawMaterial() reads whichever is current without copying.
 */
#include "platform/graphics/Renderer.h"

#include "platform/engine/GameObject.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/ShaderLibrary.h"

namespace gr {

namespace {
LiveRegistry<Renderer>& registry() {
    static LiveRegistry<Renderer> renderers;
    return renderers;
}
}  // namespace

std::vector<Field> Renderer::fields() {
    return {field("sortingLayer", &Renderer::sortingLayer), field("sortingOrder", &Renderer::sortingOrder),
            field("material", &Renderer::sharedMaterial)};
}

// ownsMaterial_, the slot and the visibility flags keep their defaults: the copy clones the
// material before changing it and does not take over the other renderer's registration.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      sortingLayer(other.sortingLayer),
      sortingOrder(other.sortingOrder),
      sharedMaterial(other.sharedMaterial) {}

Renderer::~Renderer() {
    // Normally OnDisable has taken it out already.
    unregister();
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        const Material& source = sharedMaterial ? *sharedMaterial : *Material::defaultSprite();
        sharedMaterial = std::make_shared<Material>(source);
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

const Material& Renderer::drawMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::defaultSprite(); }

void Renderer::setMaterial(std::shared_ptr<Material> value) {
    sharedMaterial = std::move(value);
    // Null gives up ownership, so the next material() call clones the default sprite material
    // instead of dereferencing null.
    ownsMaterial_ = sharedMaterial != nullptr;
}

void Renderer::OnEnable() { registry().join(this, slot_); }

void Renderer::unregister() {
    registry().leave(slot_);
    visibleThisFrame_ = false;
}

void Renderer::OnDisable() {
    unregister();
    if (visible_) {
        // Cleared before the hooks run, so a hook that asks isVisible() already gets false.
        visible_ = false;
        // Only the renderer was switched off: its object still hears about it.
        if (gameObject().activeInHierarchy())
            gameObject().forEachLiveBehaviour([](Behaviour& b) { b.OnBecameInvisible(); });
    }
}

const std::vector<Renderer*>& Renderer::all() { return registry().items(); }

}  // namespace gr
