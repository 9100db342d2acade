#pragma once
// One star of a rating, on the end-of-level screen and on the level select
// buttons: its picture, drawn in its own look for a star earned and in the
// greyscale material for one missed, and an optional burst of sparks played
// when it is earned.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Material;
class ParticleSystem;
class UIImage;

class Star : public Behaviour {
public:
    // The star's interface picture.
    Ref<UIImage> spriteRenderer;
    // The sparks of an earned star; may be absent.
    Ref<ParticleSystem> particles;

    Star() = default;
    Star(const Star& other) : Behaviour(other), spriteRenderer(other.spriteRenderer), particles(other.particles) {}
    static std::vector<Field> fields();

    // Draws the picture with `material`; null gives it back its own look.
    void SetMaterial(std::shared_ptr<Material> material);
    // Plays the sparks, when the star has them.
    void PlayParticles();
};
GR_COMPONENT(Star, "Star");

// The marker of a star rating's row; it holds nothing.
class StarRating : public Behaviour {
public:
    StarRating() = default;
    StarRating(const StarRating&) = default;
};
GR_COMPONENT(StarRating, "StarRating");

}  // namespace gr
