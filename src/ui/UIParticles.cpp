/*
 * Turns each particle into one tinted, rotated quad of the interface mesh. It reads the particle
 * system afresh on every call and keeps no state of its own.
 */
#include "ui/UIParticles.h"

#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/UIMesh.h"

namespace gr {

void UIParticles::populate(UIMesh& mesh, const Rect& rect) const {
    const auto* system = GetComponent<ParticleSystem>();
    if (system == nullptr || system->particles().empty()) return;
    const Sprite* picture = system->sprite;
    const Texture& texture = picture != nullptr && picture->texture ? *picture->texture : *Texture::white();
    static const Vector2 UVS[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Same corner order as UVS, so each corner keeps its part of the texture. The square is
    // centred on zero, so scaling and turning it do not shift the particle: size 10 puts the first
    // corner at (-5, -5) before rotation.
    static const Vector2 UNIT[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const Vector2 centre = rect.center();
    for (const ParticleSystem::Particle& p : system->particles()) {
        const float t = p.age / p.lifetime;
        Color c = p.startColor * color;
        if (system->colorOverLifetime.enabled) c = c * system->colorOverLifetime.color.Evaluate(t);
        float size = p.startSize;
        if (system->sizeOverLifetime.enabled) size *= system->sizeOverLifetime.at(t);
        Vector2 corners[4];
        for (int k = 0; k < 4; ++k) corners[k] = centre + p.position + (UNIT[k] * size).rotated(p.rotation);
        mesh.quad(texture, corners, UVS, c);
    }
}

}  // namespace gr
