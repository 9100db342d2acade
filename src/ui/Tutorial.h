#pragma once
// The one-time hint cards. Each hint (a TutorialStep record: a picture, a
// heading and a short text) belongs to a first-time situation: the first
// game start, the first diamond, all diamonds collected, the first hit of
// the vehicle, entering the rockets shop, trying to play without rockets,
// and the first pick-up of each kind of power-up and of a coin. When the
// situation comes and the hint has not been shown before, the game freezes
// (time scale 0), the sounds pause (the music plays on), the card opens at
// full size and the hint is recorded in the player data, which saves
// itself, so it never shows again, not even after a restart. The card's
// "GOT IT" button (Enter, Escape, the pad's A or B) closes it in 0.2 s of
// unscaled time and thaws the game at once.
//
// Hints that come while a card is open wait their turn and show one after
// another, so none is recorded without having been seen. A scene change
// takes an open card away; the hints still waiting stay armed for their
// next occasion.
//
// The tutorial lives for the whole run of the app (a persistent singleton):
// every scene builder calls AddToScene(), which makes it the first time and
// does nothing after. `skipTutorial` (--skip-tutorial) treats every hint as
// shown for this run only, without touching the player data.
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace gr {

class CollectableProperties;
class Content;
class TutorialStep;

class Tutorial : public PersistentSingleton<Tutorial> {
public:
    // Seconds of the card's closing animation (unscaled time).
    static constexpr float POP_UP_TIME = 0.2f;
    // Seconds of unscaled time a new card ignores its button, so the tap
    // that closed the card before it does not close it unread.
    static constexpr float BUTTON_GUARD_TIME = 0.25f;
    // The card's button: its object name and caption (scripts click either).
    static constexpr const char* BUTTON_NAME = "TutorialButton";
    static constexpr const char* BUTTON_CAPTION = "GOT IT";

    // The hints' record names in the content, in the order of the fields below.
    static constexpr std::string_view GAME_START = "hint-game-start";
    static constexpr std::string_view DIAMOND = "hint-diamond";
    static constexpr std::string_view COLLECTED_ALL_DIAMONDS = "hint-all-diamonds";
    static constexpr std::string_view SPEED = "hint-speed";
    static constexpr std::string_view ROCKETS = "hint-rockets";
    static constexpr std::string_view GAS = "hint-gas";
    static constexpr std::string_view SHIELD = "hint-shield";
    static constexpr std::string_view JUMP = "hint-jump";
    static constexpr std::string_view COINS = "hint-coins";
    static constexpr std::string_view HIT = "hint-hit";
    static constexpr std::string_view SHOP_ROCKET = "hint-rockets-shop";
    static constexpr std::string_view PLAY_WITHOUT_ROCKETS = "hint-play-without-rockets";

    // Every hint counts as shown, for this run only; nothing is shown or saved.
    static inline bool skipTutorial = false;
    // A card opened with this hint (the run report lists them).
    static inline Event<const TutorialStep&> OnStepShown;

    // Relays of the pick-ups, raised by BubbleCollectableEvent; each holds
    // the handler that shows its hint while that hint is not completed.
    Event<> OnRocketsPowerUpCollected;
    Event<> OnSpeedPowerUpCollected;
    Event<> OnJumpPowerUpCollected;
    Event<> OnGasCollected;
    Event<> OnShieldCollected;
    Event<> OnCoinCollected;

    // The card's picture (set as its override picture), heading and text.
    Ref<UIImage> image;
    Ref<Text> header;
    Ref<Text> description;
    // The dimmed cover that holds the card and catches every touch while it
    // shows, and the card itself, which scales.
    Ref<GameObject> cover;
    Ref<RectTransform> content;
    // Closes the card.
    Ref<Button> button;

    // The hints; a hint the content lacks stays null and never shows.
    const TutorialStep* gameStart = nullptr;
    const TutorialStep* diamond = nullptr;
    const TutorialStep* collectedAllDiamonds = nullptr;
    const TutorialStep* speed = nullptr;
    const TutorialStep* rockets = nullptr;
    const TutorialStep* gas = nullptr;
    const TutorialStep* shield = nullptr;
    const TutorialStep* jump = nullptr;
    const TutorialStep* coins = nullptr;
    const TutorialStep* hit = nullptr;
    const TutorialStep* shopRocket = nullptr;
    const TutorialStep* playWithoutRockets = nullptr;

    Tutorial() = default;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // Whether the hint has been shown (in the player data), or counts as
    // shown for this run (skipTutorial). A null hint counts as shown.
    static bool IsCompleted(const TutorialStep* step);

    // Subscribes each hint that is not completed to its situation, exactly
    // once, and clears and refills the pick-up relays. Runs before the first
    // frame and after every reset of the progress.
    void RefreshEvents();
    // Raises the relay of a pick-up's kind: a power-up's type (a Time
    // power-up raises nothing) or a coin; any other record raises nothing.
    void BubbleCollectableEvent(const CollectableProperties* properties);
    // Shows the hint unless it is completed: freezes the game, pauses the
    // sounds and records the hint. While another card is open it waits its
    // turn instead.
    void TryDisplayTutorial(const TutorialStep* step);
    // The card's button: closes an open card.
    void OnPointerClick();
    // Closes the card (the next waiting hint replaces it at once); the game
    // thaws and the sounds resume when none is left.
    void Close();

    // Whether a card is open (closing cards not counted), and its hint.
    bool Showing() const;
    const TutorialStep* ShownStep() const { return Showing() ? shown_ : nullptr; }
    // Unscaled seconds since the open card was shown, or nothing.
    std::optional<double> ShowingFor() const;
    // Hints waiting for the open card to close, oldest first.
    const std::deque<const TutorialStep*>& Waiting() const { return waiting_; }

    // Makes the tutorial with its card (hidden) on a canvas of its own over
    // the game's interface and under the scene fader, with the hints of
    // `hints` (the game's content when null), unless one lives already.
    static Tutorial& AddToScene(const Content* hints = nullptr);
    // The live tutorial, or null; never makes one.
    static Tutorial* Live() { return _instance.get(); }
    // Whether a hint card is open now: screens that read keys themselves
    // leave them to the card meanwhile.
    static bool CardShowing() {
        const Tutorial* tutorial = Live();
        return tutorial != nullptr && tutorial->Showing();
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void subscribeAlways();
    void display(const TutorialStep& step);
    void hideAtOnce();
    bool waitingFor(const TutorialStep* step) const;

    const TutorialStep* shown_ = nullptr;
    double shownAt_ = 0.0;
    bool closing_ = false;
    // The game is frozen and the sounds paused by a card.
    bool holding_ = false;
    std::deque<const TutorialStep*> waiting_;
    bool started_ = false;
    // The button, the pick-ups, a reset and a change of scene.
    Subscriptions always_;
    // The situations of the hints not yet completed.
    Subscriptions triggers_;
    // The handlers on the relays.
    Subscriptions relays_;
};
GR_COMPONENT(Tutorial, "Tutorial");

}  // namespace gr
