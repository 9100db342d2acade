/*
 * Connects the carousel, the buttons and the player record into a shop where vehicles are bought
 * and equipped. A selection reaches ProcessSelection(), which stores the vehicle and its shop
 * state, refreshes the labels and raises one of three events; the handlers wired in Awake() turn
 * that event into a button layout. Buying and equipping work on the stored selection, so they do
 * nothing before the first one. A purchase goes on to equip the vehicle, and equipping raises the
 * bought event again to refresh the buttons.
 */
#include "progress/VehicleShop.h"

#include <algorithm>

#include "effects/GlowManager.h"
#include "level/Database.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/VehicleSelect.h"
#include "progress/VehicleSelectSettings.h"
#include "ui/PopUp.h"
#include "ui/SceneFader.h"
#include "ui/ScreenInterface.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

const Sprite* spriteNamed(const std::string& name) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    // Null stands for a missing registry or an empty name as well; popPreview() answers it by
    // keeping the picture already shown.
    return sprites != nullptr && !name.empty() ? sprites->find(name) : nullptr;
}

void setVisible(const Ref<Button>& button, bool visible) {
    if (button) button->gameObject().SetActive(visible);
}

}  // namespace

std::string VehicleShop::descriptionFor(const VehicleProperties& record, ShopItemState state) {
    switch (state) {
        case ShopItemState::OutOfStock:
            // Out of stock adds its notice to the record's text, while an unavailable vehicle has
            // its text replaced, so nothing of its description shows.
            return record.description + OUT_OF_STOCK_TEXT;
        case ShopItemState::Unavailable:
            return UNAVAILABLE_TEXT;
        case ShopItemState::Owned:
        case ShopItemState::Buyable:
            break;
    }
    return record.description;
}

void VehicleShop::Awake() {
    // The rest position and the preview's scale are read before any tween has moved them; later
    // resets rely on these values.
    if (lockIcon) lockIconInitialPosition = lockIcon->transform().position();
    if (vehiclePreview) previewScale_ = vehiclePreview->transform().localScale();
    if (vehicleSelect) {
        // The carousel selects its first vehicle in its Start(), so a subscription made after that
        // would miss it.
        wiring_ += vehicleSelect->OnVehicleSelected.subscribe(
            [this](Vehicle& vehicle, int index) { ProcessSelection(vehicle, index); });
    }
    if (equipBtn) wiring_ += equipBtn->onClick.subscribe([this] { EquipSelectedVehicle(); });
    if (buyBtn) wiring_ += buyBtn->onClick.subscribe([this] { TryBuySelectedVehicle(); });
    if (backBtn) wiring_ += backBtn->onClick.subscribe([this] { FadeToPreviousScene(); });
    // The carousel's method names run against the arrows: NextVehicle() without arguments steps
    // the index back, PreviousVehicle() steps it forward.
    if (leftArrowBtn) {
        wiring_ += leftArrowBtn->onClick.subscribe([this] {
            if (vehicleSelect) vehicleSelect->NextVehicle();
        });
    }
    if (rightArrowBtn) {
        wiring_ += rightArrowBtn->onClick.subscribe([this] {
            if (vehicleSelect) vehicleSelect->PreviousVehicle();
        });
    }
    wiring_ += OnSelectedBoughtVehicle.subscribe([this] { showEquipButton(); });
    wiring_ += OnSelectedUnlockedVehicle.subscribe([this] { showBuyButton(); });
    wiring_ += OnSelectedLockedVehicle.subscribe([this] { hideButtons(); });
    // OnVehicleBought carries no vehicle, so the record is taken from the selection, which must
    // still be the bought one when the event is raised.
    wiring_ += OnVehicleBought.subscribe([this] {
        if (const VehicleProperties* record = selectedRecord()) OnVehiclePurchased.invoke(*record);
    });
}

void VehicleShop::Start() { OnEntered.invoke(); }

void VehicleShop::OnEnable() {
    screenClick_ = ScreenInterface::OnPointerClick.subscribe([this](const PointerEventData& data) {
        // The release that ends a swipe is not a tap: the swipe belongs to the carousel and must
        // not open the description as well.
        if (data.dragging) return;
        PopUp* popUp = descriptionPopUp.get();
        if (popUp != nullptr && !popUp->gameObject().activeInHierarchy()) popUp->Show();
    });
}

void VehicleShop::OnDisable() { screenClick_.reset(); }

void VehicleShop::OnDestroy() { OnDestroyed.invoke(); }

void VehicleShop::FadeToPreviousScene() {
    if (SceneFader* fader = SceneFader::Instance()) {
        // The fader in the scene is preferred; without one the static call changes the scene.
        fader->FadeTo(previousScene);
    } else {
        SceneFader::FadeToScene(previousScene);
    }
}

const VehicleProperties* VehicleShop::selectedRecord() const {
    const Vehicle* vehicle = selectedVehicle.get();
    return vehicle != nullptr ? vehicle->vehicleProperties : nullptr;
}

void VehicleShop::ProcessSelection(Vehicle& vehicle, int index) {
    if (lockIcon) {
        Transform& lock = lockIcon->transform();
        // After a purchase the lock may still be falling and shrinking. Those tweens are stopped
        // before the reset, or they would go on overwriting the scale and position set here.
        Tweens::Kill(&lock);
        lock.setLocalScale(Vector3::one());
        lock.setPosition(lockIconInitialPosition);
    }
    if (selectedVehiclePrice) {
        Tweens::Kill(&selectedVehiclePrice->transform());
        selectedVehiclePrice->transform().setLocalScale(Vector3::one());
    }
    selectedVehicle = &vehicle;
    const VehicleProperties* record = vehicle.vehicleProperties;
    const Database* db = DataAndReferencesManager::database;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    if (record == nullptr || db == nullptr || player == nullptr) return;
    // Ownership comes from the player record, and availability from the level reached. The result
    // is kept because TryBuySelectedVehicle() tests it later.
    selectedState_ =
        shopItemState(player->OwnsVehicle(*record), availabilityOf(record->name, player->LevelReached(), *db));
    if (selectedVehiclePrice) {
        selectedVehiclePrice->text = std::to_string(record->price);
        // An owned vehicle has no price to show, as after its purchase.
        if (selectedState_ == ShopItemState::Owned) selectedVehiclePrice->transform().setLocalScale(Vector3::zero());
    }
    if (PopUp* popUp = descriptionPopUp.get()) {
        popUp->SetData(std::string(), descriptionFor(*record, selectedState_), spriteNamed(record->photo.name),
                       nullptr);
    }
    if (lockIcon) {
        // The lock also stays over a vehicle that is for sale; it goes away only with ownership.
        lockIcon->gameObject().SetActive(selectedState_ != ShopItemState::Owned);
        // White over a vehicle for sale, drained of colour over a locked one.
        const bool forSale = selectedState_ == ShopItemState::Buyable;
        lockIcon->color = forSale ? Color::white() : LOCKED_ICON_COLOR;
        const VehicleSelectSettings* settings = vehicleSelect ? vehicleSelect->settings : nullptr;
        if (settings != nullptr) {
            const std::string& material = forSale ? settings->defaultMaterial.name : settings->greyscaleMaterial.name;
            // None found is the library's default sprite material.
            lockIcon->sharedMaterial = material.empty() ? nullptr : ShaderLibrary::current().findMaterial(material);
        }
    }
    // The state has to be stored and the lock and price set before this point, since the handlers
    // run inside invoke(). Both locked states share one event, as neither offers a button.
    switch (selectedState_) {
        case ShopItemState::Owned:
            OnSelectedBoughtVehicle.invoke();
            break;
        case ShopItemState::OutOfStock:
        case ShopItemState::Unavailable:
            OnSelectedLockedVehicle.invoke();
            break;
        case ShopItemState::Buyable:
            OnSelectedUnlockedVehicle.invoke();
            break;
    }
    if (selectedVehicleIndex) {
        const int total = vehicleSelect ? vehicleSelect->count() : 0;
        // The index counts from 0 and the label from 1, so index 0 of 12 reads "1/12".
        selectedVehicleIndex->text = std::to_string(index + 1) + "/" + std::to_string(total);
    }
}

void VehicleShop::showEquipButton() {
    setVisible(equipBtn, true);
    setVisible(buyBtn, false);
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const bool equipped =
        player != nullptr && selectedRecord() != nullptr && player->EquippedVehicle() == selectedRecord();
    // An equipped vehicle keeps its button on show as a label, but it cannot be pressed.
    if (equipBtn) equipBtn->setInteractable(!equipped);
    if (equipLabel) equipLabel->text = equipped ? EQUIPPED_TEXT : EQUIP_TEXT;
}

void VehicleShop::showBuyButton() {
    setVisible(buyBtn, true);
    setVisible(equipBtn, false);
}

void VehicleShop::hideButtons() {
    setVisible(buyBtn, false);
    setVisible(equipBtn, false);
}

void VehicleShop::TryBuySelectedVehicle() {
    const VehicleProperties* record = selectedRecord();
    PlayerData* player = DataAndReferencesManager::playerData.get();
    // Only what the shop offers for sale: a second click on a vehicle just
    // bought, a locked one or one the player cannot afford buys nothing.
    if (record == nullptr || player == nullptr || selectedState_ != ShopItemState::Buyable ||
        player->OwnsVehicle(*record) || player->Coins() < record->price) {
        return;
    }
    // From here the order matters. The vehicle must be owned before EquipSelectedVehicle() runs,
    // which refuses one that is not. Coins equal to the price are enough: 500 coins for a price of
    // 500 pass the test above and leave 0.
    selectedState_ = ShopItemState::Owned;
    player->AddVehicle(*record);
    DataAndReferencesManager::AddCoins(-record->price);

    dropLock();
    if (selectedVehiclePrice) {
        Tweens::Scale(selectedVehiclePrice->transform(), Vector3::zero(), 0.1f)->SetEase(Ease::OutCubic);
    }
    // This also replaces the buy button with the equipped label through OnSelectedBoughtVehicle,
    // so listeners to OnVehicleBought find the vehicle already equipped.
    EquipSelectedVehicle();
    OnVehicleBought.invoke();
}

void VehicleShop::dropLock() {
    if (!lockIcon) return;
    Transform& lock = lockIcon->transform();
    const float y = lock.position().y;
    Ref<SpriteRenderer> platform = platformSpriteRenderer;
    const VehicleSelectSettings* settings = vehicleSelect ? vehicleSelect->settings : nullptr;
    // The lock hops for 0.2 seconds and then falls for 1 second, while the shrink below starts
    // together with the hop. It is therefore gone after 1.0 second, before the fall would end at
    // 1.2.
    Tweens::MoveLocalY(lock, y + 0.5f, 0.2f)->OnComplete([&lock] {
        Tweens::MoveLocalY(lock, lock.position().y - 4.0f, 1.0f)->SetEase(Ease::OutCubic);
    });
    // The glow starts when the shrink ends, a second after the purchase. The platform is held as a
    // Ref and tested then, because it may have been destroyed in the meantime.
    Tweens::Scale(lock, Vector3::zero(), 1.0f)->SetEase(Ease::InCubic)->OnComplete([platform, settings] {
        GlowManager* glow = GlowManager::Instance();
        if (!platform || glow == nullptr || settings == nullptr) return;
        glow->FadeToColorWithSpeed(GlowManager::MaterialOf(*platform), settings->boughtGlowColor,
                                   settings->boughtGlowDuration);
    });
}

void VehicleShop::EquipSelectedVehicle() {
    const VehicleProperties* record = selectedRecord();
    PlayerData* player = DataAndReferencesManager::playerData.get();
    // The equip button and a finished purchase both come through here; the ownership test keeps an
    // unowned vehicle from being equipped whatever the caller.
    if (record == nullptr || player == nullptr || !player->OwnsVehicle(*record)) return;
    player->setEquippedVehicle(record);
    popPreview(*record);
    // Raised after the player record has changed, because showEquipButton() reads the equipped
    // vehicle from it to choose its label.
    OnSelectedBoughtVehicle.invoke();
}

void VehicleShop::popPreview(const VehicleProperties& record) {
    UIImage* preview = vehiclePreview.get();
    if (preview == nullptr) return;
    Transform& t = preview->transform();
    Tweens::Kill(&t);
    // The scale from Awake() is used, not the present one. Equipping again at the peak of a pop
    // would otherwise take 1.3 as normal and grow to 1.69.
    const Vector3 normal = previewScale_;
    const Sprite* photo = spriteNamed(record.photo.name);
    Ref<UIImage> image(preview);
    // The picture changes at the largest size, after 0.5 seconds, and the preview then shrinks
    // back for another 0.5. The image may be gone by then, so it is tested first.
    Tweens::Scale(t, normal * 1.3f, 0.5f)->OnComplete([image, photo, normal] {
        if (!image) return;
        if (photo != nullptr) image->sprite = photo;
        Tweens::Scale(image->transform(), normal, 0.5f);
    });
}

}  // namespace gr
