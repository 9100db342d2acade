#pragma once
// The rate-the-game prompt of the shops. A little after a purchase (2 s of
// game time) it asks the player to rate the game on a bar, at most once
// every `hoursBetweenRatePopUp` hours and only until the player has
// answered. A rating of `ratingForOpeningStore` or more (of 5) opens the
// game's page (the database's `gamePageAddress`, only when the address
// policy allows it); a lower one is thanked at once. Either answer sets the
// player's `RatedGame` (saved), so the prompt never comes back.
//
// The time of the last prompt is saved under the database's
// `ratePopUpDateKey` as UTC text ("2026-12-25T19:40:00Z"); a missing value
// counts as the earliest date, and one that does not read as a date is
// reported and counted the same way. "Now" comes from `RatePopUp::clock`,
// which tests set.
//
// Input: a tap (mouse or finger) on the bar rates at that point; Left and
// Right (A/D, the d-pad, the stick, or the arrow buttons beside the bar)
// stop the sweep and move the pointer half a star at a time, and Enter
// (pad A, the RATE button) confirms; Escape (pad B, NOT NOW) closes it
// unanswered, as does a tap on the dimmed screen around the box.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "ui/PopUp.h"

namespace gr {

class RatePopUp : public Behaviour {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Seconds of game time between the purchase and the prompt.
    static constexpr float ASK_DELAY = 2.0f;
    // Seconds of one sweep of the bar, and of the thank-you before closing.
    static constexpr float SWEEP_TIME = 2.0f;
    static constexpr float THANKS_TIME = 1.0f;
    // Bar share of one key step: half a star.
    static constexpr float KEY_STEP = 0.1f;
    // Real seconds after opening the page before a game that kept running
    // (a desktop beside its browser) thanks the player anyway.
    static constexpr float RETURN_WAIT = 1.5f;
    static constexpr const char* THANKS = "Thanks for the feedback!";

    // Where "now" comes from; the system clock unless a test sets another.
    static inline std::function<TimePoint()> clock;
    static TimePoint Now();

    // The marker on the bar; its horizontal pivot follows the fill.
    Ref<RectTransform> pointer;
    // The bar's fill, filled horizontally.
    Ref<UIImage> image;
    // The tappable bar area.
    Ref<RectTransform> rectTransform;
    // The bar group.
    Ref<GameObject> slider;
    Ref<Text> text;
    Ref<PopUp> popUp;
    Ref<UIImage> alien;
    const Sprite* switchedSprite = nullptr;
    // Confirms a rating chosen with the keys; greyed until one is chosen.
    Ref<Button> rateButton;
    // The stars over the bar, lit as far as the fill reaches.
    std::vector<Ref<UIImage>> stars;
    const Sprite* starOn = nullptr;
    const Sprite* starOff = nullptr;
    // The page was opened; the player is thanked on coming back.
    bool storeOpend = false;

    RatePopUp() = default;
    RatePopUp(const RatePopUp& other)
        : Behaviour(other),
          pointer(other.pointer),
          image(other.image),
          rectTransform(other.rectTransform),
          slider(other.slider),
          text(other.text),
          popUp(other.popUp),
          alien(other.alien),
          switchedSprite(other.switchedSprite),
          rateButton(other.rateButton),
          stars(other.stars),
          starOn(other.starOn),
          starOff(other.starOff) {}

    // After ASK_DELAY, shows the prompt if the player has not answered and
    // the interval has passed since the last prompt. The shops call it on
    // each purchase.
    void TryAskReview();
    // Fills the bar to `value` (0 to 1) and moves the pointer there.
    void SetFill(float value);
    float Fill() const;
    // The player's answer at `fill` (0 to 1 of the bar).
    void Rate(float fill);
    // A press on the bar at `screen` (pixels from the bottom-left).
    void TapBar(Vector2 screen);
    // One key step along the bar (-1 left, +1 right); stops the sweep.
    void StepRating(int direction);
    // Rates where the keys have put the pointer; nothing before a key step.
    void ConfirmRating();
    void ThankForFeedback();
    // Whether the prompt is on screen.
    bool Showing() const;
    // Whether any rate prompt is on screen (the shops hold their own keys meanwhile).
    static bool AnyShowing();

    // Follows a shop's purchase event for as long as the prompt lives.
    template <typename... Args>
    void FollowPurchases(Event<Args...>& purchased) {
        purchases_ += purchased.subscribe([this](const Args&...) { TryAskReview(); });
    }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Builds the prompt on a canvas of its own over the scene's other
    // interface, hidden until it asks.
    static RatePopUp& AddToScene();

private:
    Routine AskAfterDelay();
    Routine Disappear();
    void stopSweep();
    void refreshStars();
    // The saved time of the last prompt, or nothing (missing or unreadable).
    std::optional<TimePoint> lastPrompt() const;

    TweenPtr sweep_;
    float fill_ = 0.0f;
    bool keyChosen_ = false;
    bool answered_ = false;
    bool appPaused_ = false;
    Subscriptions purchases_;
    // The prompt's own buttons.
    Subscriptions wiring_;
};
GR_COMPONENT(RatePopUp, "RatePopUp");

// The bar: hands presses on it to its prompt.
class RateBar : public Behaviour, public PointerDownHandler {
public:
    Ref<RatePopUp> owner;
    RateBar() = default;
    RateBar(const RateBar& other) : Behaviour(other), PointerDownHandler(), owner(other.owner) {}
    void handlePointerDown(PointerEventData& eventData) override;
};
GR_COMPONENT(RateBar, "RateBar");

// Taps on a dialog's box that hit nothing on it stop there, so only taps
// on the dimmed screen around it close it.
class DialogBox : public Behaviour, public PointerClickHandler {
public:
    DialogBox() = default;
    DialogBox(const DialogBox& other) : Behaviour(other), PointerClickHandler() {}
    void handlePointerClick(PointerEventData& /*eventData*/) override {}
};
GR_COMPONENT(DialogBox, "DialogBox");

// Writes and reads the prompt's saved time ("YYYY-MM-DDTHH:MM:SSZ", UTC).
std::string formatPromptTime(RatePopUp::TimePoint t);
std::optional<RatePopUp::TimePoint> parsePromptTime(const std::string& text);

}  // namespace gr
