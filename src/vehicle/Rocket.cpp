/*
 * Shows one rocket's flame and turns the rocket over and back. Start builds the list of flame
 * frames and begins the glow; Fire then switches the flame object and this behaviour together, so
 * Update steps through the frames only while the rocket is firing. Flipping is separate and works
 * through tweens on the transform.
 */
#include "vehicle/Rocket.h"

#include "level/Database.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "level/RecordFieldCodec.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/RocketProperties.h"

namespace gr {

namespace {
// The flame's glow: the colour it fades to and how long the fade takes.
const Color FLAME_GLOW{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float FLAME_GLOW_FADE_SECONDS = 0.5f;
}  // namespace

std::vector<Field> Rocket::fields() {
    return {field("index", &Rocket::index), field("properties", &Rocket::properties),
            field("fireSpriteRenderer", &Rocket::fireSpriteRenderer)};
}

void Rocket::Start() {
    SpriteRenderer* flame = fireSpriteRenderer.get();
    const Database* database = DataAndReferencesManager::database;
    if (flame != nullptr && database != nullptr && !database->glowableMaterial.empty()) {
        // The swap has to come before flame->material() below, so that the glow is applied to the
        // glowable material. If none is found, the flame keeps its own.
        if (auto glowable = ShaderLibrary::current().findMaterial(database->glowableMaterial.name)) {
            flame->sharedMaterial = std::move(glowable);
        }
    }

    std::vector<const Sprite*> frames;
    if (database != nullptr && SpriteRegistry::current() != nullptr) {
        for (const AssetRef& ref : database->rocketFire) {
            // Names without a sprite are left out, so the animation closes up over the gap and
            // shows no blank frame.
            if (const Sprite* sprite = SpriteRegistry::current()->find(ref.name)) frames.push_back(sprite);
        }
    }
    // Left unset when no frame was found; Update tests for this and leaves the flame's sprite
    // alone.
    if (!frames.empty()) fireSprites.emplace(static_cast<int>(frames.size()), frames);

    if (flame != nullptr) {
        Material& material = flame->material();
        // Fades from the material's present emission colour. The two callbacks hold a reference to
        // that material, and the tween is given the flame as its target.
        Tweens::Color([&material] { return material.GetColor(Material::EMISSION_COLOR); },
                      [&material](Color c) { material.SetColor(Material::EMISSION_COLOR, c); }, FLAME_GLOW,
                      FLAME_GLOW_FADE_SECONDS)
            ->SetTarget(static_cast<Object&>(*flame));
    }
}

void Rocket::Update() {
    if (!fireSprites) return;
    const Sprite* frame = fireSprites->Next();
    if (SpriteRenderer* flame = fireSpriteRenderer.get()) flame->sprite = frame;
}

void Rocket::Fire(bool fire) {
    // Listeners run first and still see the flame and the enabled state from before the change.
    OnFire.invoke(fire);
    if (SpriteRenderer* flame = fireSpriteRenderer.get()) flame->gameObject().SetActive(fire);
    setEnabled(fire);
}

void Rocket::Flip() { rotateTo(FLIPPED_ANGLE); }

void Rocket::Unflip() { rotateTo(0.0f); }

void Rocket::rotateTo(float degrees) {
    // Without a record the turn takes 0.3 s, the same as the default in RocketProperties. The
    // angle is a target and not a step, so a second Flip does not add another 179 degrees.
    const float seconds = properties != nullptr ? properties->flipInSeconds : 0.3f;
    Tweens::LocalRotateZ(transform(), degrees, seconds);
}

}  // namespace gr
