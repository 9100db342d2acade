#pragma once
// The meter behind every bar of the in-game HUD: gas, health and the timed
// power-ups (speed, rockets, jump, shield). A meter holds an amount of time
// measured against its record's `duration`; while it plays the amount runs
// down on unscaled frame time at the record's `scale`, the bar shows the
// remaining fraction, and when it is used up the meter hides its object and
// raises OnTimerEnd and the class-wide OnPowerUpExpired.
//
// The bar is optional: without one (headless runs, tests) the meter keeps
// `fill` and behaves the same.
//
// A meter whose `automatic` flag is set stops while the game is paused or
// frozen and runs again when it resumes.
#include <vector>

#include "foundation/Event.h"
#include "level/CollectableProperties.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UIImage.h"

namespace gr {

class Timer : public Behaviour {
public:
    // Raised with the meter's record whenever any meter ends.
    static inline Event<const PowerUpProperties*> OnPowerUpExpired;

    // The bar whose fill amount (0 to 1) shows the meter; may be absent.
    Ref<UIImage> progressBar;
    // `duration` (seconds of a full meter) and `scale` (drain rate) are read.
    const PowerUpProperties* properties = nullptr;
    // True while the meter runs down.
    bool isPlaying = false;
    // Carried by the HUD's meters; no step of the meter reads it.
    float speed = 1.0f;
    // Remaining amount, in seconds.
    float time = 0.0f;
    // Raised when the meter is used up.
    Event<> OnTimerEnd;
    // Raised once per fill when the bar falls below 0.1.
    Event<> OnAlmostEnded;
    // Shown fraction, 0 to 1 (negative after Reduce past empty).
    float fill = 0.0f;
    // When true the meter follows the game's pause and freeze.
    bool automatic = true;
    // True once OnAlmostEnded was raised for the current fill.
    bool almostEnded = false;

    // The bar shows less than this: the meter is almost used up.
    static constexpr float ALMOST_ENDED_FILL = 0.1f;
    // Seconds the bar takes to show a Reduce.
    static constexpr float REDUCE_ANIMATION_TIME = 1.0f;

    Timer() = default;
    Timer(const Timer&) = delete;

    static std::vector<Field> fields();

    // Shows the meter's object, fills it and starts it.
    void Play();
    // Full meter and bar; `isPlaying` is left alone.
    void Refill();
    // Adds `fill` of a full meter (negative takes away), capped at full. The
    // bar follows on the next frame of a playing meter.
    void Add(float fill);
    // Takes `by` off the shown fill at once and animates the bar down over
    // one second, then checks for the end. The remaining time is not
    // touched: meant for meters that do not play (the jump meter).
    void Reduce(float by);
    // Ends the meter when its time or its fill is used up.
    void CheckEnd();
    // Plays the meter if `record` is its own record (the same object).
    void TryPlay(const PowerUpProperties* record);
    void Pause(bool pause);
    // Pause, only while this behaviour is enabled.
    void PauseIfEnabled(bool pause);

    // The fraction the bar shows: the bar's fill amount, or `fill` when
    // there is no bar.
    float shownFill() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    // Pause, only while `automatic` is set; follows the game's pause and freeze.
    void PauseIfAutomatic(bool pause);
    // Set while a game pause or freeze holds the meter, with whether it was
    // running when the hold began.
    bool heldByGame_ = false;
    bool runningBeforeGamePause_ = false;
    void setBarFill(float value);
    float duration() const;
    // False (with one error naming the object) when the meter has no record.
    bool hasRecord();

    Subscriptions own_;
    Subscriptions level_;
    bool reportedMissingRecord_ = false;
};
GR_COMPONENT(Timer, "Timer");

}  // namespace gr
