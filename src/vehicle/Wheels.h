#pragma once
// The wheel set of a vehicle: a plain record inside the Vehicle that groups
// its wheels, counts how many are on the ground, raises the vehicle-level
// landing and take-off events (any wheel, all wheels) and sets all motors at
// once.
#include <cstdint>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "vehicle/Wheel.h"

namespace gr {

class Collision2D;

class Wheels {
public:
    // The wheels in template order.
    std::vector<Ref<Wheel>> wheels;
    // Number of wheels; set by Initialise.
    std::int32_t count = 0;
    // Landings minus take-offs, repaired by a stay when it went negative.
    std::int32_t landedWheelsCount = 0;

    Event<const Collision2D&> OnLandedWithAnyWheel;
    Event<const Collision2D&> OnStayWithAnyWheel;
    Event<const Collision2D&> OnTookOffWithAnyWheel;
    // A landing made every wheel count as on the ground.
    Event<const Collision2D&> OnLandedWithAllWheels;
    // A take-off left no wheel on the ground.
    Event<const Collision2D&> OnTookOffWithAllWheels;

    Wheels() = default;
    // A copy holds the same wheels and none of the counts or listeners.
    Wheels(const Wheels& other) : wheels(other.wheels), count(other.count) {}
    Wheels& operator=(const Wheels& other);
    virtual ~Wheels() = default;

    bool AnyWheelOnGround() const { return landedWheelsCount > 0; }
    bool AllWheelOnGround() const { return landedWheelsCount == count; }
    bool NoneWheelsOnGround() const { return landedWheelsCount == 0; }
    // The wheel at `index` of `wheels`; outside the list (or a destroyed
    // wheel) is an ArgumentOutOfRangeError.
    Wheel& operator[](int index) const;
    Wheel& Item(int index) const { return (*this)[index]; }

    // Subscribes the counting handlers to every wheel and sets `count`.
    // Called by the vehicle at creation; calling it again starts over.
    void Initialise();
    // One motor with this speed (degrees per second) and maximum torque for
    // every wheel, in list order.
    virtual void SetSpeed(float Speed, float maxMotorTorque);

private:
    void onLand(const Collision2D& contact);
    void onTakeoff(const Collision2D& contact);
    void onStay(const Collision2D& contact);

    Subscriptions subscriptions_;
};

// In templates: {"wheels": ["FrontWheel", "RearWheel"]}, references to
// Wheel objects of the same template.
template <>
struct FieldCodec<Wheels> {
    static void read(const nlohmann::json& j, Wheels& out, TemplateReadContext& ctx);
    static void copy(const Wheels& from, Wheels& to, CloneContext& ctx);
};

}  // namespace gr
