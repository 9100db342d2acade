/*
 * Builds a copy of the player's equipped vehicle with a tappable slot and a rocket picture on each
 * mount, and sells the selected rocket into a slot. Show stores the rocket and rebuilds
 * everything; keys then move the focus, and a tap or the shop's buy button raises a slot selection
 * that reaches TryBuySelectedRocket while this component is enabled. A purchase changes the player
 * record first and only then plays its animation. The slots and pictures are children of the
 * displayed vehicle, so slots_ has to be emptied whenever that vehicle is replaced.
 */
#include "progress/VehicleDisplay.h"

#include <algorithm>

#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/RatePopUp.h"
#include "ui/Tutorial.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

const Sprite* pictureOf(const RocketProperties* rocket) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    // A null rocket is an empty mount and gets no picture.
    if (rocket == nullptr || sprites == nullptr) return nullptr;
    return sprites->find(rocket->sprite.name);
}

}  // namespace

std::vector<Field> RocketSlot::fields() {
    return {field("containerImg", &RocketSlot::containerImg), field("rocketImg", &RocketSlot::rocketImg),
            field("index", &RocketSlot::index)};
}

void RocketSlot::handlePointerClick(PointerEventData& /*eventData*/) { VehicleDisplay::InvokeOnSlotSelected(*this); }

void VehicleDisplay::OnEnable() {
    // Held only while enabled, so a slot selection buys nothing once the display is closed.
    slotSelected_ = OnSlotSelected.subscribe([this](RocketSlot& slot) { TryBuySelectedRocket(slot); });
    if (GameObject* vehicle = lastVehicle.get()) vehicle->SetActive(true);
}

void VehicleDisplay::OnDisable() {
    slotSelected_.reset();
    if (GameObject* vehicle = lastVehicle.get()) vehicle->SetActive(false);
}

void VehicleDisplay::Show(const RocketProperties* rocket) {
    selectedRocket = rocket;
    build();
    OnEntered.invoke();
}

void VehicleDisplay::Hide() {
    if (GameObject* vehicle = lastVehicle.get()) vehicle->SetActive(false);
}

void VehicleDisplay::build() {
    // The old vehicle takes its slots with it, so the reference and the list are cleared before
    // anything can return early. With no equipped vehicle or template the display stays empty and
    // FocusedSlot returns null.
    if (GameObject* previous = lastVehicle.get()) Object::Destroy(previous);
    lastVehicle = nullptr;
    slots_.clear();
    PlayerData* player = DataAndReferencesManager::playerData.get();
    const VehicleProperties* record = player != nullptr ? player->EquippedVehicle() : nullptr;
    if (record == nullptr) return;
    const ObjectTemplate* tpl = templates != nullptr ? templates->find(record->template_.name) : nullptr;
    if (tpl == nullptr) {
        Log::Error("the rockets shop: no object template named \"" + record->template_.name + "\" for vehicle \"" +
                   record->name + "\"");
        return;
    }
    const Vector3 origin = transform().position();
    GameObject* vehicle = Instantiate(*tpl, origin, 0.0f);
    vehicle->setName("Displayed Vehicle");
    // Only a picture: it floats where it is put and nothing touches it.
    for (Rigidbody2D* body : vehicle->GetComponentsInChildren<Rigidbody2D>(true)) body->setSimulated(false);
    lastVehicle = vehicle;

    const PlayerData::RocketSlots& fitted = player->GetCurrentVehicleRocketsRaw();
    // A record whose mounts changed since the slots were saved shows the mounts both know.
    const std::size_t mounts = std::min(fitted.size(), record->rocketLocations.size());
    RocketSlot* original = slotTemplate.get();
    for (std::size_t j = 0; j < mounts && original != nullptr; ++j) {
        const Vector2 at = record->rocketLocations[j];
        // Mount positions are taken at the vehicle's unscaled size; the scale set after the loop
        // carries the slots and pictures along.
        const Vector3 place = origin + Vector3{at.x, at.y, 0.0f};
        RocketSlot* slot = Instantiate(*original, place, 0.0f, &vehicle->transform());
        slot->gameObject().setName("RocketSlot-" + std::to_string(j + 1));
        // Makes the copy visible even if its template is inactive.
        slot->gameObject().SetActive(true);

        GameObject& picture = vehicle->CreateChild("Rocket Picture " + std::to_string(j + 1));
        picture.transform().setPosition(place);
        picture.transform().setLocalScale(RocketProperties::rocketScale);
        auto* image = picture.AddComponent<SpriteRenderer>();
        image->sortingLayer = rocketLayer;
        image->sortingOrder = 1;
        image->sprite = pictureOf(fitted[j]);
        slot->rocketImg = image;
        // Zero-based, as in the player's list of fitted rockets, while the object names count from
        // 1.
        slot->index = static_cast<int>(j);
        slots_.emplace_back(slot);
    }
    // Comes after the children are placed: at a scale of 2, a mount 1 unit from the origin ends up
    // 2 units away.
    vehicle->transform().setLocalScale(vehicleDisplayScale);

    // Focus the first mount the selected rocket would be new on.
    focused_ = 0;
    // With A and B fitted and A selected, the second mount gets the focus. An empty mount counts
    // as different, and if all mounts carry the rocket the first keeps the focus.
    for (std::size_t j = 0; j < mounts; ++j) {
        if (fitted[j] != selectedRocket) {
            focused_ = static_cast<int>(j);
            break;
        }
    }
    refreshFocus();
}

RocketSlot* VehicleDisplay::FocusedSlot() const {
    // The range check also covers a focus left over from an earlier vehicle with more mounts.
    if (focused_ < 0 || focused_ >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[static_cast<std::size_t>(focused_)].get();
}

void VehicleDisplay::FocusSlot(int mount) {
    if (slots_.empty()) return;
    // The focus stops at the ends instead of wrapping: with three mounts, a step on from 2 stays
    // at 2.
    focused_ = std::clamp(mount, 0, static_cast<int>(slots_.size()) - 1);
    refreshFocus();
}

void VehicleDisplay::refreshFocus() {
    for (std::size_t j = 0; j < slots_.size(); ++j) {
        RocketSlot* slot = slots_[j].get();
        SpriteRenderer* frame = slot != nullptr ? slot->containerImg.get() : nullptr;
        if (frame != nullptr) frame->color = static_cast<int>(j) == focused_ ? FOCUSED_SLOT : SLOT;
    }
}

// Answers for the buy button without changing anything; TryBuySelectedRocket makes its own checks
// when the purchase comes.
bool VehicleDisplay::CanBuyInto(const RocketSlot& slot) const {
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    if (player == nullptr || selectedRocket == nullptr || player->EquippedVehicle() == nullptr) return false;
    if (player->Coins() < selectedRocket->price) return false;
    const auto it = player->EquippedRockets.find(player->EquippedVehicle());
    // No entry means nothing has been fitted to this vehicle yet, so the rocket is new on any
    // mount.
    if (it == player->EquippedRockets.end()) return true;
    // A negative index turns into a huge unsigned value and fails the size check below.
    const std::size_t mount = static_cast<std::size_t>(slot.index);
    return mount < it->second.size() && it->second[mount] != selectedRocket;
}

// Returns false with no coins taken if a check fails or the rocket is on that mount already. True
// means the rocket is fitted and paid for, although the animation is still running.
bool VehicleDisplay::TryBuySelectedRocket(RocketSlot& slot) {
    PlayerData* player = DataAndReferencesManager::playerData.get();
    const RocketProperties* rocket = selectedRocket;
    if (player == nullptr || rocket == nullptr || player->EquippedVehicle() == nullptr) return false;
    if (player->Coins() < rocket->price) return false;
    const PlayerData::RocketSlots& fitted = player->GetCurrentVehicleRocketsRaw();
    if (slot.index < 0 || static_cast<std::size_t>(slot.index) >= fitted.size()) return false;
    if (!player->EquipRocket(rocket, slot.index)) return false;  // that rocket is on that mount already
    // Charged only after EquipRocket succeeded, so a refused fitting costs nothing.
    DataAndReferencesManager::AddCoins(-rocket->price);
    FocusSlot(slot.index);

    // The mount pops: the slot and its old rocket shrink away, the new
    // rocket bounces in and the slot comes back round it.
    Transform& frame = slot.transform();
    // Read before the shrinking starts, because the slot has to grow back to this size.
    const Vector3 frameScale = frame.localScale();
    Ref<SpriteRenderer> picture = slot.rocketImg;
    if (SpriteRenderer* image = picture.get()) Tweens::Scale(image->transform(), Vector3::zero(), POP_TIME);
    Tweens::Scale(frame, Vector3::zero(), POP_TIME)
        ->SetEase(Ease::InCubic)
        ->OnComplete([&frame, frameScale, picture, rocket] {
            Tweens::Scale(frame, frameScale, POP_TIME)->SetEase(Ease::OutBack);
            SpriteRenderer* image = picture.get();
            if (image == nullptr) {
                // Without a picture there is no bounce to wait for, so the purchase is announced
                // right away.
                InvokeOnRocketBought();
                return;
            }
            // Swapped while the picture is at zero size, so the change itself is not seen.
            image->sprite = pictureOf(rocket);
            Tweens::Scale(image->transform(), RocketProperties::rocketScale, POP_TIME)
                ->SetEase(Ease::OutBounce)
                ->OnComplete([] { InvokeOnRocketBought(); });
        });
    return true;
}

void VehicleDisplay::Update() {
    if (RatePopUp::AnyShowing() || Tutorial::CardShowing()) return;  // the prompt or the hint has the keys
    const NavigationInput::Step step = keys_.poll(Time::unscaledDeltaTime());
    // FocusSlot clamps the result, so stepping past the last mount is harmless.
    if (step.x != 0) FocusSlot(focused_ + step.x);
}

}  // namespace gr
