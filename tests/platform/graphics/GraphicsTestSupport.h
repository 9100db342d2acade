#pragma once
// Small helpers for the graphics tests: sprites made in code and objects
// that show them.
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/SpriteRenderer.h"

namespace gr::test {

// A sprite of one flat colour, `units` world units square.
inline std::unique_ptr<Sprite> flatSprite(const std::string& name, Color color = Color::white(), float units = 1.0f,
                                          int pixels = 8) {
    auto texture = Texture::fromImage(name, Image(pixels, pixels, color));
    return Sprite::create(name, std::move(texture), static_cast<float>(pixels) / units);
}

// An object at `position` with a SpriteRenderer showing `sprite`.
inline SpriteRenderer& showSprite(const Sprite& sprite, Vector3 position, const std::string& name = "Sprite") {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition(position);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = &sprite;
    return *r;
}

}  // namespace gr::test
