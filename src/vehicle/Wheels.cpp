/*
 * Turns the landing, stay and take-off events of single wheels into events of the whole set and
 * keeps the running count behind them. Initialise subscribes three handlers to each live wheel;
 * from then on the wheels' events drive the count, and each handler passes its contact on. The
 * template codec only fills or copies the wheel list and subscribes nothing, so Initialise has to
 * run on the finished object afterwards.
 */
#include "vehicle/Wheels.h"

#include <nlohmann/json.hpp>

#include "foundation/Errors.h"
#include "platform/physics/Collision2D.h"

namespace gr {

// The target keeps its own landed count, events and subscriptions; the latter still belong to its
// former wheels until Initialise runs again.
Wheels& Wheels::operator=(const Wheels& other) {
    if (this != &other) {
        wheels = other.wheels;
        count = other.count;
    }
    return *this;
}

Wheel& Wheels::operator[](int index) const {
    if (index < 0 || index >= static_cast<int>(wheels.size())) {
        throw ArgumentOutOfRangeError("Index was out of range. Must be non-negative and less than the size of the "
                                      "collection.",
                                      "index");
    }
    Wheel* wheel = wheels[static_cast<std::size_t>(index)].get();
    if (wheel == nullptr) throw ArgumentOutOfRangeError("The wheel at this index has been destroyed.", "index");
    return *wheel;
}

void Wheels::Initialise() {
    // Old subscriptions go first; otherwise a second call would count each landing twice.
    subscriptions_.clear();
    landedWheelsCount = 0;
    for (const Ref<Wheel>& ref : wheels) {
        Wheel* wheel = ref.get();
        if (wheel == nullptr) continue;
        // The handlers capture this, so the set must stay at its address while they are
        // subscribed.
        subscriptions_ += wheel->OnWheelLand.subscribe([this](const Collision2D& c) { onLand(c); });
        subscriptions_ += wheel->OnWheelTakeoff.subscribe([this](const Collision2D& c) { onTakeoff(c); });
        subscriptions_ += wheel->OnWheelStay.subscribe([this](const Collision2D& c) { onStay(c); });
    }
    count = static_cast<std::int32_t>(wheels.size());
}

void Wheels::onLand(const Collision2D& contact) {
    // The count changes before the events, so a listener asking AnyWheelOnGround sees the new
    // state. With two wheels, the landing that takes the count from 1 to 2 raises both events.
    ++landedWheelsCount;
    OnLandedWithAnyWheel.invoke(contact);
    if (landedWheelsCount == count) OnLandedWithAllWheels.invoke(contact);
}

void Wheels::onTakeoff(const Collision2D& contact) {
    --landedWheelsCount;
    OnTookOffWithAnyWheel.invoke(contact);
    if (landedWheelsCount == 0) OnTookOffWithAllWheels.invoke(contact);
}

void Wheels::onStay(const Collision2D& contact) {
    OnStayWithAnyWheel.invoke(contact);
    // A tyre that left one planet while touching another comes back through
    // stays without a landing; its later take-off can drive the count below 0.
    if (landedWheelsCount < 0) landedWheelsCount = 1;
}

void Wheels::SetSpeed(float Speed, float maxMotorTorque) {
    const JointMotor2D motor{Speed, maxMotorTorque};
    for (const Ref<Wheel>& ref : wheels) {
        if (Wheel* wheel = ref.get()) wheel->SetWheelMotor(motor);
    }
}

void FieldCodec<Wheels>::read(const nlohmann::json& j, Wheels& out, TemplateReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object with \"wheels\"");
    for (const auto& [key, value] : j.items()) {
        if (key != "wheels") ctx.fail("unknown key \"" + key + "\" (a wheel set has only \"wheels\")");
        auto scope = ctx.key("wheels");
        FieldCodec<std::vector<Ref<Wheel>>>::read(value, out.wheels, ctx);
    }
}

void FieldCodec<Wheels>::copy(const Wheels& from, Wheels& to, CloneContext& ctx) {
    FieldCodec<std::vector<Ref<Wheel>>>::copy(from.wheels, to.wheels, ctx);
    to.count = from.count;
}

}  // namespace gr
