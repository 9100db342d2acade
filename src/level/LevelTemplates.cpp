/*
 * Builds in code the templates a level spawns from: the two portals, the diamond, the power-ups
 * and the minimap markers. addMissing takes a Builder through a fixed list of names, and a name
 * the library already holds is left as it is. For the rest, Builder assembles an object, sets its
 * layer and sprite, ties all but the markers to a content record, and moves the finished template
 * into the library. Sprites and records are looked up during this run, so both must be loaded
 * beforehand. One that is not found is logged and left null, and the template is still added.
 */
#include "level/LevelTemplates.h"

#include <memory>

#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "bodies/PowerUp.h"
#include "content/Content.h"
#include "level/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"

namespace gr {

namespace {

// Draw order among the level's bodies: pick-ups over planets, portals over all.
constexpr int PICK_UP_ORDER = 2;
// The diamond's halo: about twice the gem across, a faint light of its own.
constexpr float DIAMOND_HALO_SCALE = 4.0f;
const Color DIAMOND_HALO_TINT{0.75f, 0.95f, 1.0f, 0.55f};
constexpr int PORTAL_ORDER = 3;
constexpr int MARKER_ORDER = 1;
// Share of the picture the trigger of a pick-up covers.
constexpr float PICK_UP_TRIGGER_SHARE = 0.4f;

class Builder {
public:
    Builder(TemplateLibrary& library, const Content& content) : library_(library), content_(content) {}

    // Names built in this run, in order; a name the library already had is not listed.
    std::vector<std::string> added;

    void portal(const std::string& name) {
        if (library_.find(name) != nullptr) return;
        auto tpl = std::make_unique<ObjectTemplate>(name);
        GameObject& root = tpl->root();
        root.setLayer(Layers::PORTAL);
        picture(root, name, PORTAL_ORDER);
        // Both portals share this one record, so they differ only in name and sprite.
        root.AddComponent<Portal>()->settings = record<PortalSettings>("portal-settings");
        add(std::move(tpl));
    }

    void diamond(const std::string& name) {
        if (library_.find(name) != nullptr) return;
        auto tpl = std::make_unique<ObjectTemplate>(name);
        GameObject& root = tpl->root();
        root.setLayer(Layers::DIAMOND);
        // The gem is a child, so it can stand upright on the screen while the
        // diamond itself stands on its planet.
        GameObject& gem = root.CreateChild("Gem");
        gem.setLayer(Layers::DIAMOND);
        SpriteRenderer& renderer = picture(gem, name, PICK_UP_ORDER);
        const auto* properties = record<ScriptableDiamond>(name);
        // The glow comes from a soft halo behind the gem, in a material of
        // the diamonds' own lit in the first glow colour; the gem on top
        // keeps the clean colours of its picture.
        GameObject& haloObject = root.CreateChild("Glow");
        haloObject.setLayer(Layers::DIAMOND);
        haloObject.transform().setLocalScale({DIAMOND_HALO_SCALE, DIAMOND_HALO_SCALE, 1.0f});
        // Order 2 - 1 = 1 puts the halo just under the gem, which draws at 2.
        SpriteRenderer& halo = picture(haloObject, "particle-glow", PICK_UP_ORDER - 1);
        halo.color = DIAMOND_HALO_TINT;
        if (const auto glowable = ShaderLibrary::current().findMaterial("glowable")) {
            // Works on a copy, because setting the emission colour on the library's material would
            // change it for every other user. Without a "glowable" material the halo keeps its
            // renderer's default one and just the tint.
            auto lit = std::make_shared<Material>(*glowable);
            lit->setName(name);
            if (properties != nullptr && !properties->glowColors.empty()) {
                lit->SetColor(Material::EMISSION_COLOR, properties->glowColors.front());
            }
            halo.sharedMaterial = std::move(lit);
        }
        auto* component = root.AddComponent<Diamond>();
        component->properties = properties;
        component->spriteRenderer = renderer;
        component->glowRenderer = halo;
        component->uprightPicture = &gem.transform();
        // The circle sits on the root but takes its size from the gem's sprite, so the gem's
        // picture has to be set first.
        component->collider = &trigger(root, renderer);
        add(std::move(tpl));
    }

    void powerUp(const std::string& name) {
        if (library_.find(name) != nullptr) return;
        auto tpl = std::make_unique<ObjectTemplate>(name);
        GameObject& root = tpl->root();
        root.setLayer(Layers::COLLECTABLE);
        SpriteRenderer& renderer = picture(root, name, PICK_UP_ORDER);
        auto* component = root.AddComponent<PowerUp>();
        component->properties = record<PowerUpProperties>(name);
        component->collider = &trigger(root, renderer);
        add(std::move(tpl));
    }

    void marker(const std::string& name) {
        if (library_.find(name) != nullptr) return;
        auto tpl = std::make_unique<ObjectTemplate>(name);
        // The main camera masks out the database's miniMapLayer and the minimap camera draws
        // nothing else, so this layer must match that setting for markers to show on the minimap
        // alone.
        tpl->root().setLayer(Layers::MINI_MAP);
        picture(tpl->root(), name, MARKER_ORDER);
        add(std::move(tpl));
    }

private:
    SpriteRenderer& picture(GameObject& object, const std::string& spriteName, int order) {
        auto* renderer = object.AddComponent<SpriteRenderer>();
        renderer->sortingOrder = order;
        const SpriteRegistry* sprites = SpriteRegistry::current();
        renderer->sprite = sprites != nullptr ? sprites->find(spriteName) : nullptr;
        if (renderer->sprite == nullptr) Log::Warning("level template \"" + spriteName + "\": no sprite of that name");
        return *renderer;
    }

    static CircleCollider2D& trigger(GameObject& object, const SpriteRenderer& renderer) {
        auto* collider = object.AddComponent<CircleCollider2D>();
        collider->setIsTrigger(true);
        if (renderer.sprite != nullptr) {
            const Vector2 size = renderer.sprite->size();
            // The share gives the radius, not the width: a sprite 1.0 by 0.5 units gets radius
            // 0.4, a circle 0.8 across. Without a sprite the collider keeps its default radius.
            collider->setRadius(std::max(size.x, size.y) * PICK_UP_TRIGGER_SHARE);
        }
        return *collider;
    }

    template <typename T>
    const T* record(const std::string& name) const {
        const T* found = content_.find<T>(name);
        if (found == nullptr) Log::Warning("level template: no " + std::string(T::KIND) + " named \"" + name + "\"");
        return found;
    }

    void add(std::unique_ptr<ObjectTemplate> tpl) {
        // The name is read before the move, since tpl is null afterwards.
        added.push_back(tpl->name());
        library_.add(std::move(tpl));
    }

    TemplateLibrary& library_;
    const Content& content_;
};

}  // namespace

std::vector<std::string> LevelTemplates::addMissing(TemplateLibrary& library, const Content& content) {
    Builder builder(library, content);
    builder.portal("portal-start");
    builder.portal("portal-end");
    builder.diamond("diamond");
    for (const char* kind : {"speed", "gas", "jump", "rockets", "shield"}) {
        // One string names the template, its sprite and its PowerUpProperties record, as in
        // "powerup-gas", so all three must be renamed together.
        builder.powerUp(std::string("powerup-") + kind);
    }
    builder.marker(MINIMAP_PLANET);
    builder.marker(MINIMAP_DIAMOND);
    builder.marker(MINIMAP_PLAYER);
    builder.marker(MINIMAP_BLACKHOLE);
    builder.marker(MINIMAP_ENEMY);
    builder.marker(MINIMAP_PORTAL);
    return builder.added;
}

}  // namespace gr
