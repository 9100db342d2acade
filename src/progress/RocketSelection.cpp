/*
 * Turns touches, keys and the mouse wheel into movement of the card strip, and paints the cards by
 * lock state and distance from the selection. While enabled it listens for new cards, which
 * SetUpCard marks as locked or hidden, and for selections, after which Shade repaints the strip. A
 * finger changes offsett and index directly and the selection is raised when it lifts, while keys
 * and the wheel go through Step. Shade reads the flags that SetUpCard stores, so a card has to be
 * marked before it is painted.
 */
#include "progress/RocketSelection.h"

#include <cmath>

#include "foundation/Errors.h"
#include "level/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/input/Input.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/ShopItemState.h"
#include "vehicle/RocketProperties.h"

namespace gr {

namespace {

// Squared world distance a finger must move before it scrolls the strip.
constexpr float SWIPE_START = 0.01f;

}  // namespace

void RocketSelection::Awake() { CurvedSelectionBase::Awake(); }

void RocketSelection::OnEnable() {
    CurvedSelectionBase::OnEnable();
    cardGenerated_ = OnCardGenerated.subscribe([this](RocketItem& card) { SetUpCard(card); });
    shadeOnSelect_ = OnCardSelected.subscribe([this](int selected) { Shade(selected); });
}

// The callbacks hold this strip by raw pointer, so both subscriptions end here and OnEnable makes
// them anew.
void RocketSelection::OnDisable() {
    CurvedSelectionBase::OnDisable();
    cardGenerated_.reset();
    shadeOnSelect_.reset();
}

void RocketSelection::SetUpCard(RocketItem& card) {
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const Database* db = DataAndReferencesManager::database;
    if (card.properties != nullptr && db != nullptr) {
        try {
            // Without a player record the level counts as 1. With a reveal window of 3, level 5
            // leaves a rocket that unlocks at 8 locked but recognisable (5 + 3 >= 8), and one that
            // unlocks at 9 hidden as well.
            const ItemAvailability stock =
                availabilityOf(card.properties->name, player != nullptr ? player->LevelReached() : 1, *db);
            card.isLocked = stock.locked;
            card.isMetadataLocked = stock.locked && !stock.outOfStock;
        } catch (const KeyNotFoundError& e) {
            // Content the check should have refused: the rocket shows as unavailable.
            Log::Error(std::string("the rockets shop: ") + e.what());
            card.isLocked = true;
            card.isMetadataLocked = true;
        }
    }
    if (GameObject* lock = card.lockImage.get()) lock->SetActive(card.isLocked);
    // Repaints the whole strip for each new card; empty places are skipped in Shade.
    Shade(index);
}

Color RocketSelection::ShadeFor(int distance) const {
    // With the default curve, distance 0 gives brightness 1, and distance 1 gives 0.15 + 0.85 *
    // 0.5 = 0.575 with alpha 0.975. The sign of the distance is dropped, so both sides darken
    // alike.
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
        // A hidden rocket's picture keeps one flat colour at any distance; only its frame darkens.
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
    // The wheel moves one record per frame however far it turned, and scrolling up goes back.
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
                // Kept in world units, like the finger's movement, so the two can be added below.
                startingOffsett = offsett * cardSpacing;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                const Vector3 p = worldPoint(touch.position);
                // Both sides are squared, so 0.01 means a movement of 0.1 world units.
                if ((p - touchBeginPoint).sqrMagnitude() <= SWIPE_START) break;
                isSwiping = true;
                // Worked out from the start of the touch, so no error builds up over frames. At
                // scrollSpeed 2 and cardSpacing 3, a finger 1.5 units to the right adds one
                // record.
                offsett = (startingOffsett + (p.x - touchBeginPoint.x) * scrollSpeed) / cardSpacing;
                if (!loop) offsett = std::clamp(offsett, 0.0f, static_cast<float>(n - 1));
                index = static_cast<int>(std::nearbyint(offsett));  // halves to even
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // This also runs for a tap that never became a swipe.
                IndexUpdate();
                raiseSelection();
                isSwiping = false;
                break;
        }
    }
    if (n > 0) {
        // Wraps one step past either end: with five records, -1 becomes 4 and 5 becomes 0.
        if (index < 0) index += n;
        if (index > n - 1) index -= n;
        index %= n;
    }
}

}  // namespace gr
