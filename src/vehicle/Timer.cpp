/*
 * Runs a meter down and announces its end. Two paths lead there: Update drains time while
 * isPlaying is set and derives fill from it, whereas Reduce lowers fill alone and lets CheckEnd
 * decide when the animation is over. Both clear isPlaying and raise OnTimerEnd, whose first
 * listeners, bound in Awake, hide the object and pass the record to OnPowerUpExpired. Game pauses
 * stop the drain through a hold that remembers whether the meter was running.
 */
#include "vehicle/Timer.h"

#include <algorithm>

#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"

namespace gr {

std::vector<Field> Timer::fields() {
    return {field("progressBar", &Timer::progressBar), field("properties", &Timer::properties),
            field("isPlaying", &Timer::isPlaying),     field("speed", &Timer::speed),
            field("time", &Timer::time),               field("automatic", &Timer::automatic)};
}

void Timer::Awake() {
    // Bound first, so hiding the meter and announcing the expiry run before
    // any listener added later.
    own_ += OnTimerEnd.subscribe([this] { gameObject().SetActive(false); });
    own_ += OnTimerEnd.subscribe([this] { OnPowerUpExpired.invoke(properties); });
    level_ += LevelManager::OnGamePaused.subscribe([this](bool pause) { PauseIfAutomatic(pause); });
    level_ += LevelManager::OnGameFreezed.subscribe([this](bool freeze) { PauseIfAutomatic(freeze); });
}

void Timer::OnDisable() { isPlaying = false; }

void Timer::OnDestroy() {
    level_.clear();
    own_.clear();
}

void Timer::Play() {
    gameObject().SetActive(true);
    Refill();
    isPlaying = true;
    // Drops any hold, so a later resume cannot overwrite this start with the state from before it.
    heldByGame_ = false;
}

void Timer::Refill() {
    time = duration();
    fill = 1.0f;
    setBarFill(1.0f);
    almostEnded = false;
}

// With a duration of 20 and 18 left, 0.25 gives min(20, 23) = 20. There is no lower limit: a
// result below 0 makes Update end the meter on its next playing frame.
void Timer::Add(float amount) { time = std::min(duration(), time + duration() * amount); }

void Timer::Reduce(float by) {
    // Copied, because fill changes below while the animation still has to start from the old
    // value.
    const float from = fill;
    Tweens::To([from] { return from; }, [this](float value) { setBarFill(value); }, from - by, REDUCE_ANIMATION_TIME)
        ->SetTarget(gameObject())
        ->OnComplete([this] { CheckEnd(); });
    fill = from - by;
}

void Timer::CheckEnd() {
    if (time <= 0.0f || fill <= 0.0f) {
        isPlaying = false;
        OnTimerEnd.invoke();
    }
}

void Timer::TryPlay(const PowerUpProperties* record) {
    if (record != nullptr && record == properties) Play();
}

void Timer::Pause(bool pause) {
    isPlaying = !pause;
    heldByGame_ = false;
}

void Timer::PauseIfEnabled(bool pause) {
    if (enabled()) Pause(pause);
}

void Timer::PauseIfAutomatic(bool pause) {
    if (!automatic) return;
    // A resume gives back what the pause took: a meter that was not running
    // (the rockets meter while nothing fires, the speed meter in the air)
    // stays still instead of starting to drain.
    if (pause) {
        // Pause and freeze can overlap; only the first may record the state, as the second would
        // find isPlaying already false.
        if (!heldByGame_) runningBeforeGamePause_ = isPlaying;
        heldByGame_ = true;
        isPlaying = false;
    } else if (heldByGame_) {
        heldByGame_ = false;
        isPlaying = runningBeforeGamePause_;
    }
}

float Timer::shownFill() const { return progressBar ? progressBar->fillAmount : fill; }

void Timer::Update() {
    if (!isPlaying || !hasRecord()) return;
    if (time > 0.0f) {
        fill = time / properties->duration;  // before this frame's drain
        time -= Time::unscaledDeltaTime() * properties->scale;
        setBarFill(fill);
        if (!almostEnded && shownFill() < ALMOST_ENDED_FILL) {
            almostEnded = true;
            OnAlmostEnded.invoke();
        }
    } else {
        fill = 0.0f;
        setBarFill(0.0f);
        // Cleared before the event, so a listener that calls Play leaves the meter running.
        isPlaying = false;
        OnTimerEnd.invoke();
    }
    // A negative scale fills the meter instead; it stops at full.
    if (time > properties->duration) time = properties->duration;
}

void Timer::setBarFill(float value) {
    if (progressBar) progressBar->fillAmount = value;
}

float Timer::duration() const { return properties != nullptr ? properties->duration : 0.0f; }

bool Timer::hasRecord() {
    if (properties != nullptr) return true;
    // Update asks on every playing frame, so the flag keeps the error from filling the log.
    if (!reportedMissingRecord_) {
        reportedMissingRecord_ = true;
        Log::Error("meter \"" + name() + "\": no PowerUpProperties record; it cannot run");
    }
    return false;
}

}  // namespace gr
