/*
 * Runs the card strip as a small per-frame loop: Update places the cards for the present offsett,
 * eases offsett towards index, then lets a deriving class read input, which therefore shows in the
 * next frame's layout. Arrange must run first, since it turns scrolling on and starts the
 * coroutine that deals the cards. Arrival raises OnCardSelected, to which the strip itself listens
 * so that just the settled card takes taps. Removal also goes through an event, and the strip is
 * disabled while the removed card shrinks.
 */
#include "progress/CurvedSelectionBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tweens.h"

namespace gr {

// Copies the settings and the records but not the dealt cards, the scrolling state or the
// subscriptions, so a clone shows nothing until its own Arrange and never shares cards with the
// original.
CurvedSelectionBase::CurvedSelectionBase(const CurvedSelectionBase& other)
    : Behaviour(other),
      cardDisplayTemplate(other.cardDisplayTemplate),
      sortingMode(other.sortingMode),
      introDuration(other.introDuration),
      cardMoveSpeed(other.cardMoveSpeed),
      startingCardIndex(other.startingCardIndex),
      cardSpacing(other.cardSpacing),
      discardedItemTarget(other.discardedItemTarget),
      cardsData(other.cardsData),
      loop(other.loop),
      camera(other.camera),
      curveStrength(other.curveStrength),
      perspectiveDistance(other.perspectiveDistance) {}

CurvedSelectionBase::~CurvedSelectionBase() = default;

// Subscribed here and not in OnEnable because Remove disables the strip: Destroy sends several
// removals in a row, and those after the first must still be heard.
void CurvedSelectionBase::Awake() {
    removeCard_ =
        OnRemoveCard.subscribe([this](RocketItem* card, bool selectedAnother) { Remove(card, selectedAnother); });
}

void CurvedSelectionBase::OnEnable() {
    enableOnSelect_ = OnCardSelected.subscribe([this](int selected) { Enable(selected); });
}

void CurvedSelectionBase::OnDisable() { enableOnSelect_.reset(); }

void CurvedSelectionBase::SetNewCards(std::vector<const RocketProperties*> cardList) {
    cardsData = std::move(cardList);
    Arrange();
}

void CurvedSelectionBase::Arrange() {
    if (cardsData.empty()) return;
    for (const Ref<RocketItem>& card : cardDisplays) {
        if (RocketItem* item = card.get()) Object::Destroy(&item->gameObject());
    }
    cardDisplays.clear();
    cardDisplays.reserve(cardsData.size());
    offsett = 0.0f;
    index = 0;
    isScrollingEnabled = true;
    isSwiping = false;
    isAnimating = false;
    // The curve's full period comes from the number of records, not of cards dealt so far, so its
    // shape stays the same during the deal.
    sizeX = cardSpacing * static_cast<float>(cardsData.size());
    // A deal still running would go on adding its cards to the new list.
    StopCoroutine("deal");
    StartCoroutine("deal", deal());
}

// Needs at least one record, which Arrange has checked, as the pause divides by n: four cards in 1
// second wait 0.25 s each. ASCENDING deals the records backwards, so with three records card 0
// shows record 2, the mapping GetCurrentIndex undoes.
Routine CurvedSelectionBase::deal() {
    isAnimating = true;
    const int n = Size();
    const float pause = introDuration / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const int record = sortingMode == SORTING_MODE::DESCENDING ? i : n - 1 - i;
        addCard(cardsData[static_cast<std::size_t>(record)]);
        co_await WaitForSeconds(pause);
    }
    isAnimating = false;
    index = startingCardIndex;
}

void CurvedSelectionBase::addCard(const RocketProperties* record) {
    RocketItem* original = cardDisplayTemplate.get();
    if (record == nullptr || original == nullptr) {
        // The empty entry keeps card positions in step with the records; later loops skip it.
        cardDisplays.emplace_back();
        return;
    }
    RocketItem* card = Instantiate(*original, &transform());
    card->gameObject().setName("RocketCard-" + std::to_string(cardDisplays.size() + 1));
    card->SetUp(*record);
    card->transform().setPosition(PARKED);
    card->setEnabled(false);
    card->gameObject().SetActive(true);
    cardDisplays.emplace_back(card);
    // Makes the strip run after the newest card during the deal; deal sets the real starting index
    // at the end.
    index = Count() - 1;
    OnCardGenerated.invoke(*card);
}

int CurvedSelectionBase::GetCurrentIndex() const {
    return sortingMode == SORTING_MODE::DESCENDING ? index : Size() - 1 - index;
}

// Takes a position in cardsData, the inverse of GetCurrentIndex. With loop, any value past one end
// goes to the other end and is not counted round: with five records in DESCENDING order, both 5
// and 7 give 0. Without loop, a value out of range leaves index as it was.
void CurvedSelectionBase::SetCurrentIndex(int value) {
    const int last = Size() - 1;
    if (sortingMode == SORTING_MODE::ASCENDING) value = last - value;
    if (loop) {
        if (value < 0) value = last;
        if (value > last) value = 0;
    }
    if (value >= 0 && value <= last) index = value;
}

const RocketProperties* CurvedSelectionBase::GetCurrent() const {
    // During the deal index follows the newest card and is not a selection.
    if (isAnimating) return nullptr;
    const int i = GetCurrentIndex();
    if (i < 0 || i >= Size()) return nullptr;
    return cardsData[static_cast<std::size_t>(i)];
}

RocketItem* CurvedSelectionBase::GetCurrentDisplay() const {
    const int i = GetCurrentIndex();
    if (i < 0 || i >= Count()) return nullptr;
    return cardDisplays[static_cast<std::size_t>(i)].get();
}

void CurvedSelectionBase::ReArrangeRockets() {
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    const float halfStrip = sizeX * 0.5f;
    for (int k = 0; k < Count(); ++k) {
        RocketItem* card = cardDisplays[static_cast<std::size_t>(k)].get();
        if (card == nullptr) continue;
        const float x = (offsett - static_cast<float>(k)) * cardSpacing;
        const float depth = sizeX > 0.0f ? -curveStrength * std::cos(twoPi * x / sizeX) : -curveStrength;
        card->transform().setLocalPosition({x, 0.0f, depth});
        // Nearer cards have a smaller depth and so a higher order. With curveStrength 3, the
        // nearest card gets 3 x 4 x 10 = 120 and the farthest -120; the factor of 10 leaves each
        // depth step room for a card's own pictures.
        card->SetSortingBase(static_cast<int>(std::lround(-depth * DEPTH_ORDER_STEPS)) * CARD_ORDER_SPAN);
        Transform* face = card->face.get();
        if (face == nullptr || perspectiveDistance <= 0.0f) continue;
        // Past half a strip the curve comes round again; the faces stay at
        // the back there, so the strip reads as one arc.
        const float back = std::abs(x) >= halfStrip ? curveStrength : depth;
        // The nearest card has depth -curveStrength and keeps scale 1. With the defaults, the
        // farthest gets 6 / (6 + 3 + 3) = 0.5.
        const float scale = perspectiveDistance / (perspectiveDistance + back + curveStrength);
        // The offset is relative to the card, so the face ends up at x times scale, drawn in
        // towards the middle as perspective would do.
        face->setLocalPosition({x * (scale - 1.0f), 0.0f, 0.0f});
        face->setLocalScale({scale, scale, 1.0f});
    }
}

void CurvedSelectionBase::IndexUpdate() {
    hasSnapped = std::abs(offsett - static_cast<float>(index)) <= SNAP_DISTANCE;
    if (Count() > 0) index = std::clamp(index, 0, Count() - 1);
    const float target = static_cast<float>(index);
    // Keeps the arrival to one event: once offsett equals the target, later calls stop here.
    if (offsett == target) return;
    // Covers a fixed share of the remaining gap per call, so it would only creep up on the target.
    // At speed 1 a gap of 1 shrinks to 0.9, 0.81 and so on, and falls under ARRIVAL_DISTANCE on
    // the 22nd call, where it is closed in one step.
    offsett = std::lerp(offsett, target, cardMoveSpeed * 0.1f);
    if (std::abs(offsett - target) < ARRIVAL_DISTANCE) {
        offsett = target;
        raiseSelection();
    }
}

void CurvedSelectionBase::raiseSelection() {
    if (!isAnimating) OnCardSelected.invoke(index);
}

void CurvedSelectionBase::Enable(int cardIndex) {
    if (cardIndex < 0 || cardIndex >= Count()) return;
    AllowInput(cardDisplays[static_cast<std::size_t>(cardIndex)].get());
}

void CurvedSelectionBase::AllowInput(RocketItem* selected) {
    for (const Ref<RocketItem>& ref : cardDisplays) {
        if (RocketItem* card = ref.get()) card->setEnabled(card == selected);
    }
}

void CurvedSelectionBase::Destroy() {
    // Goes from the back because each removal erases its entry, which would shift the cards still
    // to be visited.
    for (int k = Count() - 1; k >= 0; --k) InvokeRemove(cardDisplays[static_cast<std::size_t>(k)].get(), false);
    cardDisplays.clear();
}

void CurvedSelectionBase::InvokeRemove(RocketItem* card, bool selectedAnother) {
    OnRemoveCard.invoke(card, selectedAnother);
}

bool CurvedSelectionBase::Remove(RocketItem* card, bool selectedAnother) {
    if (card == nullptr) return false;
    const auto it = std::find_if(cardDisplays.begin(), cardDisplays.end(),
                                 [card](const Ref<RocketItem>& ref) { return ref.get() == card; });
    if (it != cardDisplays.end()) cardDisplays.erase(it);
    // Pulls index back into range when the last card was the one removed.
    IndexUpdate();
    setEnabled(false);
    const Vector3 target = discardedItemTarget ? discardedItemTarget->position() : Vector3{};
    Transform& t = card->transform();
    Tweens::Move(t, {target.x, target.y, 0.0f}, 0.9f)->SetEase(Ease::OutQuint);
    Ref<RocketItem> gone(card);
    Tweens::Scale(t, Vector3{0.1f, 0.1f, 0.1f}, 0.5f)
        ->SetEase(Ease::InQuint)
        ->OnComplete([this, gone, selectedAnother] {
            // Must come before raiseSelection: enabling restores the OnCardSelected subscription
            // through which the next card becomes tappable.
            setEnabled(true);
            if (RocketItem* item = gone.get()) Object::Destroy(&item->gameObject());
            ReArrangeRockets();
            // The index equals the count here when the strip has run empty and index is 0, so
            // there is no card to report.
            if (index != Count() && selectedAnother) raiseSelection();
        });
    return true;
}

void CurvedSelectionBase::Update() {
    if (!isScrollingEnabled || cardDisplays.empty()) return;
    ReArrangeRockets();
    IndexUpdate();
    ReadInput();
}

Camera* CurvedSelectionBase::stripCamera() const {
    if (Camera* c = camera.get()) return c;
    return Camera::main();
}

}  // namespace gr
