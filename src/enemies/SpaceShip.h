#pragma once
// An enemy spaceship: a free-flying body on the enemy layer, steered by its
// agent. The level makes one per placement of the level's enemies, keeps it
// inactive until the preview shows it and then wakes the agents one by one.
// Until its agent has a brain the ship stands where it was placed.
#include <vector>

#include "enemies/EnemyAgent.h"
#include "level/RecordFieldCodec.h"
#include "level/SpaceShipProperties.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

class SpaceShip : public Behaviour {
public:
    // Muzzle points, bullet and bullet speed.
    const SpaceShipProperties* properties = nullptr;
    // The ship's brain.
    Ref<EnemyAgent> agent;
    // The ship's picture.
    Ref<SpriteRenderer> spriteRenderer;
    // Marker whose position is the body's centre of mass.
    Ref<Transform> CenterOfMass;

    SpaceShip() = default;
    SpaceShip(const SpaceShip& other)
        : Behaviour(other),
          properties(other.properties),
          agent(other.agent),
          spriteRenderer(other.spriteRenderer),
          CenterOfMass(other.CenterOfMass) {}

    // The ship's own body, found at creation; null when it has none.
    Rigidbody2D* Rigidbody() const { return rigidbody_.get(); }

    void Awake() override;

    static std::vector<Field> fields() {
        return {field("properties", &SpaceShip::properties), field("agent", &SpaceShip::agent),
                field("spriteRenderer", &SpaceShip::spriteRenderer), field("CenterOfMass", &SpaceShip::CenterOfMass)};
    }

private:
    Ref<Rigidbody2D> rigidbody_;
};

GR_COMPONENT(SpaceShip, "SpaceShip");

}  // namespace gr
