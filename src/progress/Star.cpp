/*
 * Changes a star's material and plays its sparks through references that may be empty, in which
 * case the call does nothing.
 */
#include "progress/Star.h"

#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/ui/UIImage.h"

namespace gr {

std::vector<Field> Star::fields() {
    return {field("spriteRenderer", &Star::spriteRenderer), field("particles", &Star::particles)};
}

void Star::SetMaterial(std::shared_ptr<Material> material) {
    // Without a picture the passed material is not kept.
    if (UIImage* image = spriteRenderer.get()) image->material = std::move(material);
}

void Star::PlayParticles() {
    if (ParticleSystem* sparks = particles.get()) sparks->Play();
}

}  // namespace gr
