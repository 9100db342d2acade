#pragma once
// The vehicle shop screen. For the vehicle the carousel (VehicleSelect)
// shows, it works out whether the player owns it, may buy it, or must play
// on first ("out of stock" within the reveal window, "unavailable yet"
// further off; ShopItemState.h), and shows its price, its place in the
// carousel ("2/5"), a lock over vehicles not owned (white when for sale,
// grey when locked), its description in a pop-up on a tap of the screen,
// and a Buy or an Equip button.
//
// A purchase spends the price through DataAndReferencesManager::AddCoins
// and gives the vehicle, owned and equipped, saving each change at once.
// It never takes the player below zero coins and never buys an owned
// vehicle again, so a second quick click does nothing. The vehicle is
// given before the coins are taken, so however a run ends between the two
// saves, the player is never left without both the coins and the vehicle.
// After a purchase the lock drops away and the platform glows.
//
// Only the state events change the buttons: OnSelectedBoughtVehicle shows
// Equip ("Equipped", not clickable, for the equipped vehicle), and
// OnSelectedUnlockedVehicle shows Buy; OnSelectedLockedVehicle hides both.
// OnVehicleBought (and the class-wide OnVehiclePurchased, for the rate
// prompt) follow each purchase.
#include <string>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "progress/ShopItemState.h"

namespace gr {

class PopUp;
class SpriteRenderer;
class Vehicle;
class VehicleProperties;
class VehicleSelect;

class VehicleShop : public Behaviour {
public:
    // Before the shop's first frame, and at its destruction.
    static inline Event<> OnEntered;
    static inline Event<> OnDestroyed;
    // After every purchase, with the vehicle bought: what a rate prompt waits for.
    static inline Event<const VehicleProperties&> OnVehiclePurchased;

    static constexpr const char* OUT_OF_STOCK_TEXT = " This vehicle is currently out of stock.";
    static constexpr const char* UNAVAILABLE_TEXT = " This vehicle is unavailable yet.";
    static constexpr const char* EQUIP_TEXT = "Equip";
    static constexpr const char* EQUIPPED_TEXT = "Equipped";
    // Tint of the lock over a vehicle that cannot be bought yet (drawn in greyscale too).
    static constexpr Color LOCKED_ICON_COLOR{0.8f, 0.8f, 0.85f, 1.0f};

    std::string previousScene;
    Ref<SpriteRenderer> lockIcon;
    Vector3 lockIconInitialPosition;
    Ref<Text> selectedVehiclePrice;
    Ref<Text> selectedVehicleIndex;
    Ref<PopUp> descriptionPopUp;
    Ref<Button> buyBtn;
    Ref<Button> equipBtn;
    // The way back (to previousScene) and the carousel's two arrows.
    Ref<Button> backBtn;
    Ref<Button> leftArrowBtn;
    Ref<Button> rightArrowBtn;
    // The Equip button's caption ("Equip" or "Equipped").
    Ref<Text> equipLabel;
    Ref<VehicleSelect> vehicleSelect;
    Ref<Vehicle> selectedVehicle;
    Ref<UIImage> vehiclePreview;
    Ref<SpriteRenderer> platformSpriteRenderer;

    Event<> OnSelectedBoughtVehicle;
    Event<> OnSelectedLockedVehicle;
    Event<> OnSelectedUnlockedVehicle;
    Event<> OnVehicleBought;

    VehicleShop() = default;
    VehicleShop(const VehicleShop&) = delete;

    // Fades to previousScene.
    void FadeToPreviousScene();
    // Buys the vehicle shown when it is for sale, not owned and affordable.
    void TryBuySelectedVehicle();
    // Equips the vehicle shown when the player owns it.
    void EquipSelectedVehicle();
    // The carousel's selection: price, state, lock, pop-up text, buttons, index label.
    void ProcessSelection(Vehicle& vehicle, int index);

    // The state of the vehicle shown (Unavailable when none is).
    ShopItemState selectedState() const { return selectedState_; }
    // The pop-up text for a vehicle in a state.
    static std::string descriptionFor(const VehicleProperties& record, ShopItemState state);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const VehicleProperties* selectedRecord() const;
    void showEquipButton();
    void showBuyButton();
    void hideButtons();
    void dropLock();
    void popPreview(const VehicleProperties& record);

    ShopItemState selectedState_ = ShopItemState::Unavailable;
    Vector3 previewScale_{1, 1, 1};
    Subscriptions wiring_;
    Subscription screenClick_;
};
GR_COMPONENT(VehicleShop, "VehicleShop");

}  // namespace gr
