/*
 * Treats the rockets in a vehicle's slots as one group. The constructor adds up their forces once,
 * and later calls fire or flip the rockets slot by slot. A slot may be empty, so each loop skips
 * null entries, and a slot's index stays the same whether or not its neighbours are filled.
 */
#include "vehicle/Rockets.h"

#include "foundation/Errors.h"
#include "vehicle/RocketProperties.h"

namespace gr {

namespace {
// Rockets without a record add nothing. Two rockets with an angularForce of 50 and one empty slot
// give 100.
template <typename Get>
float sumOver(const std::vector<Ref<Rocket>>& rockets, Get get) {
    float total = 0.0f;
    for (const Ref<Rocket>& ref : rockets) {
        const Rocket* rocket = ref.get();
        if (rocket != nullptr && rocket->properties != nullptr) total += get(*rocket->properties);
    }
    return total;
}
}  // namespace

// The count is read from the member because the parameter has already been moved from; this relies
// on rockets being declared before count. Empty slots are counted too.
Rockets::Rockets(std::vector<Ref<Rocket>> rocketsInSlots)
    : rockets(std::move(rocketsInSlots)), count(static_cast<std::int32_t>(rockets.size())) {
    // These totals are a snapshot: a rocket or record changed later does not alter them.
    totalRocketsAngularForce = GetTotalAngularForce();
    totalRocketsLinearForce = GetTotalLinearForce();
    totalBoostedRocketsAngularForce = GetTotalBoostedAngularForce();
    totalBoostedRocketsLinearForce = GetTotalBoostedLinearForce();
}

// A valid index can still return null, for an empty slot; only an index outside the slots throws.
Rocket* Rockets::operator[](int index) const {
    if (index < 0 || index >= static_cast<int>(rockets.size())) {
        throw ArgumentOutOfRangeError("Index was outside the bounds of the array.", "index");
    }
    return rockets[static_cast<std::size_t>(index)].get();
}

Rocket* Rockets::firstPresent() const {
    for (const Ref<Rocket>& ref : rockets) {
        if (Rocket* rocket = ref.get()) return rocket;
    }
    return nullptr;
}

void Rockets::FireRockets(bool fire) {
    // A negative count is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // number. With 4 slots and a count of 2, only the first two slots fire.
    const std::size_t n = std::min(rockets.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        if (Rocket* rocket = rockets[i].get()) rocket->Fire(fire);
    }
    // Raised once per call, after the rockets' own events, even if no slot held a rocket.
    OnFireAll.invoke(fire);
}

void Rockets::FlipAll() {
    const std::size_t n = std::min(rockets.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        if (Rocket* rocket = rockets[i].get()) rocket->Flip();
    }
}

void Rockets::UnflipAll() {
    // Goes through all slots regardless of count, so a rocket flipped under a higher count is
    // still turned back.
    for (const Ref<Rocket>& ref : rockets) {
        if (Rocket* rocket = ref.get()) rocket->Unflip();
    }
}

float Rockets::GetTotalAngularForce() const {
    return sumOver(rockets, [](const RocketProperties& p) { return p.angularForce; });
}
float Rockets::GetTotalLinearForce() const {
    return sumOver(rockets, [](const RocketProperties& p) { return p.linearForce; });
}
float Rockets::GetTotalBoostedAngularForce() const {
    return sumOver(rockets, [](const RocketProperties& p) { return p.boostedAngularForce; });
}
float Rockets::GetTotalBoostedLinearForce() const {
    return sumOver(rockets, [](const RocketProperties& p) { return p.boostedLinearForce; });
}

}  // namespace gr
