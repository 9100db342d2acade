#pragma once
// The rockets shop screen ("RocketSelect"): every rocket of the game on the
// curved card strip, the header, price and description of the card the
// strip settles on, and the vehicle display where a tap on a mount buys the
// selected rocket and fits it there.
//
// Two states: the strip (with the way back to `previousScene`, the arrows
// and the button that opens the display) and the vehicle display (the
// strip hidden, the back button closing the display and a Buy button for
// the focused mount). Keys: Left/Right (pad, stick) walk the strip or the
// mounts, Up (pad Y) shows the description, Enter (pad A) opens the
// display or buys, Escape (pad B) goes back.
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gr {

class PopUp;
class RocketProperties;
class RocketSelection;
class VehicleDisplay;

class RocketsShop : public Behaviour {
public:
    static constexpr const char* UNAVAILABLE_HEADER = "UNAVAILABLE ROCKET";
    static constexpr const char* UNAVAILABLE_PRICE = "?";
    static constexpr const char* UNAVAILABLE_TEXT = "This item is unavailable yet.";
    static constexpr const char* OUT_OF_STOCK_TEXT = " This item is currently out of stock.";

    static inline Event<const RocketProperties&> OnRocketClicked;
    static inline Event<const RocketProperties&> OnLockedRocketClick;
    static inline Event<> OnEntered;
    static inline Event<> OnDestroyed;

    Ref<VehicleDisplay> vehicleDisplay;
    Ref<RocketSelection> rocketsInterface;
    Ref<Text> header;
    Ref<PopUp> descriptionPopUp;
    // The price; its parent object is the whole price display.
    Ref<Text> rocketCostDisplay;
    // Closes the vehicle display; shown only while it is open.
    Ref<Button> backBtn;
    Ref<Button> nextItemBtn;
    Ref<Button> previousItemBtn;
    std::string previousScene;
    const RocketProperties* selectedRocket = nullptr;

    // The screen's own pieces beyond the shop's: the buttons and lines shown
    // with the strip or with the display.
    Ref<Button> homeBtn;
    Ref<Button> fitBtn;
    Ref<Button> buyBtn;
    Ref<Text> buyCaption;
    // What a locked rocket says where the fit button would be.
    Ref<Text> stockLine;
    // The hint over the vehicle display.
    Ref<GameObject> displayHint;

    RocketsShop() = default;
    RocketsShop(const RocketsShop& other)
        : Behaviour(other),
          vehicleDisplay(other.vehicleDisplay),
          rocketsInterface(other.rocketsInterface),
          header(other.header),
          descriptionPopUp(other.descriptionPopUp),
          rocketCostDisplay(other.rocketCostDisplay),
          backBtn(other.backBtn),
          nextItemBtn(other.nextItemBtn),
          previousItemBtn(other.previousItemBtn),
          previousScene(other.previousScene),
          homeBtn(other.homeBtn),
          fitBtn(other.fitBtn),
          buyBtn(other.buyBtn),
          buyCaption(other.buyCaption),
          stockLine(other.stockLine),
          displayHint(other.displayHint) {}

    static void InvokeOnRocketClicked(const RocketProperties& rocket) { OnRocketClicked.invoke(rocket); }
    static void InvokeOnLockedRocketClick(const RocketProperties& properties) {
        OnLockedRocketClick.invoke(properties);
    }

    void OpenVehicleDisplay();
    void CloseVehicleDisplay();
    void LoadPreviousScene();
    void NextRocket();
    void PreviousRocket();
    // The strip settled on the card at `cardIndex`.
    void OnRocketSelected(int cardIndex);
    bool IsVehicleDisplayOpen() const { return displayOpen_; }
    // The rocket's name as the header shows it.
    static std::string DisplayName(const RocketProperties& rocket);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void showDescription(const RocketProperties& rocket);
    void refreshBuyButton();
    bool popUpShowing() const;
    // The selected rocket is in stock for the player.
    bool selectedUnlocked() const;

    bool displayOpen_ = false;
    std::string description_;
    Subscriptions listeners_;
};
GR_COMPONENT(RocketsShop, "RocketsShop");

}  // namespace gr
