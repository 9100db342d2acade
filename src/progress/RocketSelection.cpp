#include "progress/RocketSelection.h"

#include <cmath>

#include "level/Database.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/input/Input.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/RocketProperties.h"

namespace gr {

namespace {

// Squared world distance a finger must move before it scrolls the strip.
constexpr float SWIPE_START = 0.01f;

// The level that unlocks the rocket; a rocket missing from the unlock table
// counts as never unlocking, so it shows hidden instead of stopping the shop.
int unlockLevelOf(const RocketProperties& rocket) {
    const Database* db = DataAndReferencesManager::database;
    std::int32_t level = 0;
    if (db != nullptr && db->ItemUnlockLevels.TryGetValue(rocket.name, level)) return level;
    return std::numeric_limits<int>::max() / 2;
}

}  // namespace

void RocketSelection::Awake() { CurvedSelectionBase::Awake(); }

void RocketSelection::OnEnable() {
    CurvedSelectionBase::OnEnable();
    cardGenerated_ = OnCardGenerated.subscribe([this](RocketItem& card) { SetUpCard(card); });
    shadeOnSelect_ = OnCardSelected.subscribe([this](int selected) { Shade(selected); });
}

void RocketSelection::OnDisable() {
    CurvedSelectionBase::OnDisable();
    cardGenerated_.reset();
    shadeOnSelect_.reset();
}

void RocketSelection::SetLockState(RocketItem& card, int levelReached, int unlockLevel, int revealWindow) {
    card.isLocked = levelReached < unlockLevel;
    card.isMetadataLocked = static_cast<long long>(levelReached) + revealWindow < unlockLevel;
}

void RocketSelection::SetUpCard(RocketItem& card) {
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const Database* db = DataAndReferencesManager::database;
    if (card.properties != nullptr) {
        SetLockState(card, player != nullptr ? player->LevelReached() : 1, unlockLevelOf(*card.properties),
                     db != nullptr ? db->levelsBeforeItemMetadataReveal : 0);
    }
    if (GameObject* lock = card.lockImage.get()) lock->SetActive(card.isLocked);
    Shade(index);
}

Color RocketSelection::ShadeFor(int distance) const {
    const float b = blacknessEase.Evaluate(1.0f / (static_cast<float>(std::abs(distance)) + 1.0f));
    return {b, b, b, std::min(1.0f, b + 0.4f)};
}

void RocketSelection::Shade(int selected) {
    for (int k = 0; k < Count(); ++k) {
        RocketItem* card = cardDisplays[static_cast<std::size_t>(k)].get();
        if (card == nullptr) continue;
        const Color shade = ShadeFor(selected - k);
        if (SpriteRenderer* frame = card->card.get()) frame->color = shade;
        if (GameObject* glow = card->highlight.get()) glow->SetActive(k == selected && !isAnimating);
        SpriteRenderer* picture = card->spriteRenderer.get();
        if (picture == nullptr) continue;
        if (card->isLocked && card->isMetadataLocked) {
            picture->setMaterial(nullptr);
            picture->color = outOfStockColor;
            continue;
        }
        picture->setMaterial(card->isLocked ? greyscaleMaterial : nullptr);
        picture->color = shade;
    }
}

void RocketSelection::Step(int records) {
    SetCurrentIndex(GetCurrentIndex() + records);
    IndexUpdate();
    ReArrangeRockets();
}

void RocketSelection::ReadInput() {
    if (Count() == 0) return;
    readTouch();
    const NavigationInput::Step step = keys_.poll(Time::unscaledDeltaTime());
    if (step.x != 0) Step(step.x);
    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.y != 0.0f) Step(wheel.y > 0.0f ? -1 : 1);
}

Vector3 RocketSelection::worldPoint(Vector2 screen) const {
    Camera* c = stripCamera();
    if (c == nullptr) return {screen.x, screen.y, 0.0f};
    return c->ScreenToWorldPoint({screen.x, screen.y, CAMERA_TO_CARD_DISTANCE});
}

void RocketSelection::readTouch() {
    const int n = Size();
    if (Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        switch (touch.phase) {
            case TouchPhase::Began:
                touchBeginPoint = worldPoint(touch.position);
                startingOffsett = offsett * cardSpacing;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                const Vector3 p = worldPoint(touch.position);
                if ((p - touchBeginPoint).sqrMagnitude() <= SWIPE_START) break;
                isSwiping = true;
                offsett = (startingOffsett + (p.x - touchBeginPoint.x) * scrollSpeed) / cardSpacing;
                if (!loop) offsett = std::clamp(offsett, 0.0f, static_cast<float>(n - 1));
                index = static_cast<int>(std::nearbyint(offsett));  // halves to even
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                IndexUpdate();
                raiseSelection();
                isSwiping = false;
                break;
        }
    }
    if (n > 0) {
        if (index < 0) index += n;
        if (index > n - 1) index -= n;
        index %= n;
    }
}

}  // namespace gr
