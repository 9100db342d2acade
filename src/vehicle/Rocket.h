#pragma once
// One fitted rocket, a child of the vehicle body: it knows its record and
// slot, shows and animates its flame while it fires, and can be flipped
// (turned by 179 degrees) and turned back.
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/CircularBuffer.h"
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class RocketProperties;
class Sprite;
class SpriteRenderer;

class Rocket : public Behaviour {
public:
    // The slot the rocket sits in (0-based); set by the level.
    std::int32_t index = 0;
    // True when the rocket starts firing, false when it stops.
    Event<bool> OnFire;
    // The rocket's record; set by the level.
    const RocketProperties* properties = nullptr;
    // The flame, on its own child object, active only while firing.
    Ref<SpriteRenderer> fireSpriteRenderer;
    // The flame frames (the database's rocketFire); built before the first
    // frame, absent when there are none.
    std::optional<CircularBuffer<const Sprite*>> fireSprites;

    // The flip angle about the rocket's local z axis, degrees.
    static constexpr float FLIPPED_ANGLE = 179.0f;

    Rocket() = default;
    Rocket(const Rocket&) = delete;
    Rocket& operator=(const Rocket&) = delete;

    // Raises OnFire, shows or hides the flame and switches the behaviour
    // (and so the flame animation) on or off.
    void Fire(bool fire);
    // Tweens the local rotation to 179 degrees (Flip) or back to 0 (Unflip)
    // over the record's flipInSeconds.
    void Flip();
    void Unflip();

    void Start() override;
    // While firing: the next flame frame, one per rendered frame.
    void Update() override;

    // Template fields: index, properties, fireSpriteRenderer.
    static std::vector<Field> fields();

private:
    void rotateTo(float degrees);
};
GR_COMPONENT(Rocket, "Rocket");

}  // namespace gr
