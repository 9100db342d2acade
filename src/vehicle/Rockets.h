#pragma once
// The rocket set of a vehicle, built by the level: the rockets in slot order
// (an empty slot holds no rocket) and the sums of their force values, which
// the driving controller uses for thrust and for turning in the air.
#include <cstdint>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Ref.h"
#include "vehicle/Rocket.h"

namespace gr {

class Rockets {
public:
    // Raised after all rockets of a set were switched on (true) or off.
    static inline Event<bool> OnFireAll;

    // The rockets in slot order; an empty slot reads as absent.
    std::vector<Ref<Rocket>> rockets;
    // Number of entries (slots) of `rockets`.
    std::int32_t count = 0;
    // Sums over the rockets present, computed on construction.
    float totalRocketsAngularForce = 0.0f;
    float totalRocketsLinearForce = 0.0f;
    float totalBoostedRocketsAngularForce = 0.0f;
    float totalBoostedRocketsLinearForce = 0.0f;

    Rockets() = default;
    // One entry per slot, null where no rocket is fitted.
    explicit Rockets(std::vector<Ref<Rocket>> rockets);

    // The rocket in slot `index`, or null for an empty slot; outside the
    // slots is an ArgumentOutOfRangeError.
    Rocket* operator[](int index) const;
    Rocket* Item(int index) const { return (*this)[index]; }
    // The first rocket present (the one that gives the thrust direction),
    // or null when every slot is empty.
    Rocket* firstPresent() const;

    // Fire(fire) on every rocket present, in slot order, then OnFireAll.
    void FireRockets(bool fire);
    // Flip / Unflip every rocket present.
    void FlipAll();
    void UnflipAll();

private:
    float GetTotalAngularForce() const;
    float GetTotalLinearForce() const;
    float GetTotalBoostedAngularForce() const;
    float GetTotalBoostedLinearForce() const;
};

}  // namespace gr
