/*
 * Drives one tween from its delay through its loops to its end. Each advance uses up the delay,
 * captures the start value once, moves the loop clock, applies the eased value and then runs the
 * callbacks. Kill shares capture and applyAt with it to jump to the end. The killed_ flag is
 * final: nothing here clears it, and it is set before completion runs, so completion cannot run
 * twice.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace gr {

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

TweenPtr Tween::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    // Before the start this restarts the wait at its full length; afterwards a new delay has no
    // effect on the run.
    if (!started_) delayLeft_ = delay_;
    return shared_from_this();
}

TweenPtr Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return shared_from_this();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(const void* target) {
    target_ = target;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(Object& target) {
    target_ = &target;
    // Watches add up: naming another target later does not drop this one, and its destruction
    // still stops the tween.
    watch(target);
    return shared_from_this();
}

TweenPtr Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return shared_from_this();
}

bool Tween::targetsAlive() const {
    for (const auto& life : lives_) {
        if (!life) return false;
    }
    return true;
}

void Tween::runCallback(std::function<void()>& callback, const char* what) {
    if (!callback) return;
    std::function<void()> keep = callback;  // the callback may replace itself
    try {
        keep();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween ") + what + " callback failed: " + e.what());
    }
}

void Tween::applyAt(double cycleTime, int cycle) {
    double u = duration_ > 0 ? cycleTime / duration_ : 1.0;
    // Progress is reversed before easing, so a yoyo of two loops ends at u = 0, back on the start
    // value.
    if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) u = 1.0 - u;
    apply(EaseValue(ease_, static_cast<float>(u)));
}

bool Tween::advance(double seconds) {
    if (killed_) return false;
    if (!targetsAlive()) {
        killed_ = true;
        return false;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0) return true;
        // Time left over from the delay goes into the tween: a 0.1 s delay and a 0.25 s step leave
        // 0.15 s to play.
        seconds = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) {
        started_ = true;
        capture();
    }
    elapsed_ += seconds;
    bool finished = false;
    // Kept apart because the loop below would never end for a zero duration that loops for ever.
    if (duration_ <= 0) {
        elapsed_ = 0;
        finished = loops_ >= 0;
        if (finished) cycle_ = loops_ - 1;
    } else {
        // One long step may cross several loops: with duration 0.4 and 3 loops, 1.0 s becomes 0.2
        // s into cycle 2, while 1.3 s is held at 0.4 and finishes.
        while (elapsed_ >= duration_) {
            if (loops_ >= 0 && cycle_ + 1 >= loops_) {
                elapsed_ = duration_;
                finished = true;
                break;
            }
            elapsed_ -= duration_;
            ++cycle_;
        }
    }
    applyAt(duration_ > 0 ? elapsed_ : duration_, cycle_);
    if (killed_) return false;  // a setter killed it
    runCallback(onUpdate_, "update");
    if (finished && !killed_) {
        killed_ = true;
        runCallback(onComplete_, "completion");
    }
    return !killed_;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    killed_ = true;
    if (!complete || !targetsAlive()) return;
    // A tween still in its delay has no start value yet, and apply needs one; an AngleTween would
    // also lack its delta_.
    if (!started_) {
        started_ = true;
        capture();
    }
    // The end of the last loop (of the current one when looping for ever).
    const int lastCycle = loops_ >= 0 ? loops_ - 1 : cycle_;
    applyAt(duration_, lastCycle);
    runCallback(onComplete_, "completion");
}

void AngleTween::capture() {
    from_ = getter_();
    // Brings the turn into the range above -180 up to 180. From 350 to 10, -340 becomes 20, so the
    // setter ends on 370 rather than 10.
    float d = std::fmod(to_ - from_, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    delta_ = d;
}

}  // namespace gr
