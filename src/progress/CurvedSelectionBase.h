#pragma once
// A horizontally scrolling strip of cards laid out on a curve in depth: the
// rockets shop's card selection. It deals one card per record, eases the
// strip towards the selected card every frame and reports the card it
// settles on (OnCardSelected, once per arrival).
//
// Positions are in card units: `offsett` is where the strip stands, `index`
// where it is heading. Card k sits at x = (offsett - k) x cardSpacing and
// depth -curveStrength x cos(2 pi x / sizeX), so the selected card is the
// nearest and the cards half a strip away stand farthest back. Main thread
// only; the per-frame work runs in Update while scrolling is enabled.
#include <vector>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progress/RocketItem.h"

namespace gr {

class Camera;
class RocketProperties;
class Transform;

class CurvedSelectionBase : public Behaviour {
public:
    enum class SORTING_MODE { ASCENDING = 0, DESCENDING = 1 };

    // Depth used to turn touch positions into world points.
    static constexpr float CAMERA_TO_CARD_DISTANCE = 2.0f;
    // Card units from the target at which the strip counts as snapped.
    static constexpr float SNAP_DISTANCE = 0.02f;
    // Card units from the target at which the easing lands on it.
    static constexpr float ARRIVAL_DISTANCE = 0.1f;
    // Sorting orders a card's own pictures may span, and steps of order per
    // world unit of depth: nearer cards draw over farther ones.
    static constexpr int CARD_ORDER_SPAN = 10;
    static constexpr float DEPTH_ORDER_STEPS = 4.0f;
    // Where a card waits until it is first laid out.
    static constexpr Vector3 PARKED{999999.0f, 999999.0f, 999999.0f};

    // The strip has settled on a card index.
    Event<int> OnCardSelected;
    // A card was created.
    Event<RocketItem&> OnCardGenerated;
    // Asks for a card's removal; the strip answers with Remove.
    Event<RocketItem*, bool> OnRemoveCard;
    Event<> OnNewCardsSet;

    // The card cloned for each record (kept inactive).
    Ref<RocketItem> cardDisplayTemplate;
    SORTING_MODE sortingMode = SORTING_MODE::DESCENDING;
    // Seconds to deal all the cards.
    float introDuration = 1.0f;
    // Easing speed of the strip.
    float cardMoveSpeed = 1.0f;
    // Index selected once the cards are dealt.
    int startingCardIndex = 0;
    // World units between neighbouring cards.
    float cardSpacing = 1.0f;
    // Where removed cards fly.
    Ref<Transform> discardedItemTarget;
    std::vector<const RocketProperties*> cardsData;
    // The cards in strip order; an entry is empty for a missing record.
    std::vector<Ref<RocketItem>> cardDisplays;
    bool loop = false;
    bool isScrollingEnabled = false;
    float sizeX = 0.0f;
    float offsett = 0.0f;
    int index = 0;
    bool isSwiping = false;
    bool isAnimating = false;
    bool hasSnapped = false;
    Vector3 touchBeginPoint;
    float startingOffsett = 0.0f;
    // The camera that shows the strip; the main camera when not set.
    Ref<Camera> camera;
    // Depth amplitude of the curve.
    float curveStrength = 3.0f;
    // Distance of the eye in front of the nearest card, in world units: the
    // faces scale by perspective from it (0 leaves them flat).
    float perspectiveDistance = 6.0f;

    ~CurvedSelectionBase() override;

    // Shows these records, dealing the cards anew.
    void SetNewCards(std::vector<const RocketProperties*> cardList);
    // Starts a new strip from cardsData.
    void Arrange();
    int Count() const { return static_cast<int>(cardDisplays.size()); }
    int Size() const { return static_cast<int>(cardsData.size()); }
    // The selected record's position in cardsData terms of the sorting mode.
    int GetCurrentIndex() const;
    void SetCurrentIndex(int value);
    // The selected record, or null while the cards are being dealt.
    const RocketProperties* GetCurrent() const;
    RocketItem* GetCurrentDisplay() const;
    // Lays the cards out on the curve for the current offsett.
    void ReArrangeRockets();
    // Moves the strip one frame towards `index`.
    virtual void IndexUpdate();
    // Lets only the card at `cardIndex` take taps.
    void Enable(int cardIndex);
    // Flies every card away and starts an empty list.
    void Destroy();
    void InvokeRemove(RocketItem* card, bool selectedAnother);
    bool Remove(RocketItem* card, bool selectedAnother);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    CurvedSelectionBase() = default;
    CurvedSelectionBase(const CurvedSelectionBase& other);

    // Raises OnCardSelected for `index`, unless the cards are being dealt.
    void raiseSelection();
    Camera* stripCamera() const;
    // The per-frame input of a deriving strip, after the layout.
    virtual void ReadInput() {}

private:
    Routine deal();
    void addCard(const RocketProperties* record);
    void AllowInput(RocketItem* selected);

    Subscription removeCard_;
    Subscription enableOnSelect_;
};

}  // namespace gr
