#pragma once
// The brain of an enemy spaceship: the learning agent that steers it. For
// now it decides nothing, so its ship stands still; the level switches it
// off while the preview shows the ship and on again, one ship after another,
// once play starts.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class EnemyAgent : public Behaviour {
public:
    EnemyAgent() = default;
    EnemyAgent(const EnemyAgent&) = default;
};

GR_COMPONENT(EnemyAgent, "EnemyAgent");

}  // namespace gr
