#pragma once
// The rockets shop's view of the player's vehicle: a copy of the equipped
// vehicle, floating and without physics, scaled to `vehicleDisplayScale`,
// with one slot per rocket mount and the fitted rocket's picture in each
// (at RocketProperties::rocketScale). A tap on a slot, or Enter on the slot
// the arrows have focused, buys the selected rocket and fits it there.
//
// A purchase needs the rocket's price in coins and a mount that does not
// hold that rocket already; it fits the rocket (saved), takes the price
// through AddCoins (saved), pops the slot and raises the static
// OnRocketBought once the pop has played: the event a rate prompt can
// follow. Fitting replaces whatever was on the mount; nothing is refunded.
#include <vector>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/PointerHandlers.h"
#include "ui/MenuNavigation.h"

namespace gr {

class RocketProperties;
class TemplateLibrary;

// One rocket mount on the displayed vehicle.
class RocketSlot : public Behaviour, public PointerClickHandler {
public:
    // The slot's frame (what a tap hits).
    Ref<SpriteRenderer> containerImg;
    // The rocket picture on this mount.
    Ref<SpriteRenderer> rocketImg;
    // The mount's index on the vehicle.
    int index = 0;

    RocketSlot() = default;
    RocketSlot(const RocketSlot& other)
        : Behaviour(other),
          PointerClickHandler(),
          containerImg(other.containerImg),
          rocketImg(other.rocketImg),
          index(other.index) {}
    static std::vector<Field> fields();

    void handlePointerClick(PointerEventData& eventData) override;
};
GR_COMPONENT(RocketSlot, "RocketSlot");

class VehicleDisplay : public Behaviour {
public:
    // Seconds of the slot's shrink and of the new rocket's bounce in.
    static constexpr float POP_TIME = 0.3f;
    // Colour of the focused slot's frame and of the others.
    static constexpr Color FOCUSED_SLOT{1.0f, 0.86f, 0.32f, 0.95f};
    static constexpr Color SLOT{0.55f, 0.75f, 1.0f, 0.55f};

    static inline Event<> OnEntered;
    // A purchase has played out; a rate prompt may ask for a review.
    static inline Event<> OnRocketBought;
    static inline Event<RocketSlot&> OnSlotSelected;

    // The slot cloned for every mount (kept inactive).
    Ref<RocketSlot> slotTemplate;
    Vector3 vehicleDisplayScale{2.2f, 2.2f, 1.0f};
    SortingLayer rocketLayer;
    // The vehicle copy on show.
    Ref<GameObject> lastVehicle;
    // The rocket a slot tap buys.
    const RocketProperties* selectedRocket = nullptr;
    // The vehicles' object templates.
    const TemplateLibrary* templates = nullptr;

    VehicleDisplay() = default;
    VehicleDisplay(const VehicleDisplay& other)
        : Behaviour(other),
          slotTemplate(other.slotTemplate),
          vehicleDisplayScale(other.vehicleDisplayScale),
          rocketLayer(other.rocketLayer),
          selectedRocket(other.selectedRocket),
          templates(other.templates) {}

    // Shows the equipped vehicle, ready to fit `rocket`.
    void Show(const RocketProperties* rocket);
    void Hide();
    // The slots of the vehicle on show, by mount.
    const std::vector<Ref<RocketSlot>>& Slots() const { return slots_; }
    // The slot the arrows have focused, or null.
    RocketSlot* FocusedSlot() const;
    void FocusSlot(int mount);
    // Buys the selected rocket into the slot's mount; false when it did nothing.
    bool TryBuySelectedRocket(RocketSlot& slot);
    // Whether a purchase into the slot would go through now.
    bool CanBuyInto(const RocketSlot& slot) const;

    static void InvokeOnRocketBought() { OnRocketBought.invoke(); }
    static void InvokeOnSlotSelected(RocketSlot& slot) { OnSlotSelected.invoke(slot); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void build();
    void refreshFocus();

    std::vector<Ref<RocketSlot>> slots_;
    int focused_ = 0;
    NavigationInput keys_;
    Subscription slotSelected_;
};
GR_COMPONENT(VehicleDisplay, "VehicleDisplay");

}  // namespace gr
