#pragma once
// A gravity source. Once per physics step the level has every attractor pull
// every body it registered, with an inverse-square force towards the
// attractor's centre: G x mass² x body mass / distance².
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"

namespace gr {

class Rigidbody2D;

class Attractor : public Behaviour {
public:
    // Raised when the attractor is destroyed.
    Event<> OnDestroyed;
    // Strength: G x mass².
    float multiplier = 0.0f;
    // The last pull applied (scratch values).
    float forceMagnitude = 0.0f;
    Vector2 force;

    Attractor() = default;
    Attractor(const Attractor&) = default;

    void SetMass(float mass);
    // Adds this attractor's pull to the body as a continuous force. A body
    // exactly at the centre gets nothing.
    virtual void Attract(Rigidbody2D& body);
    // The strength the pull would have now, without applying it; a body
    // exactly at the centre gets an infinite value.
    float GetForceTo(const Rigidbody2D& body) const;

    void OnDestroy() override;
};

}  // namespace gr
