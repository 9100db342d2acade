#pragma once
// One running tween: a property of a target driven from its value at the
// start to an end value over a duration, with an ease, an optional delay,
// loops and callbacks. Tweens are made by the Tweens factory and configured
// fluently:
//
//     Tweens::Scale(transform(), Vector3::one(), 0.4f)->SetEase(Ease::OutBack)->SetDelay(0.1f)
//         ->OnComplete([this] { ready = true; });
//
// The start value is read when the tween starts (after its delay). A tween
// stops silently (no completion) once its target is destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Ease.h"

namespace gr {

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop plays backwards (ping-pong)
};

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenPtr SetEase(Ease ease);
    TweenPtr SetDelay(float seconds);
    // `loops` cycles in all (1 plays once); -1 loops for ever.
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    // With `ignoreTimeScale` the tween (and its delay) runs on unscaled time,
    // so it plays while the game is paused.
    TweenPtr SetUpdate(bool ignoreTimeScale);
    // Names the tween's target for Tweens::Kill and Tweens::IsTweening; an
    // engine object also stops the tween when it is destroyed.
    TweenPtr SetTarget(const void* target);
    TweenPtr SetTarget(Object& target);
    // Runs after every update of the value.
    TweenPtr OnUpdate(std::function<void()> callback);
    // Runs once when the last loop ends, or on Kill(true).
    TweenPtr OnComplete(std::function<void()> callback);

    // Stops the tween. With `complete` it first jumps to its end value and
    // runs its completion callback. Killing a dead tween does nothing.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const { return !killed_; }
    float duration() const { return duration_; }
    Ease ease() const { return ease_; }
    // Seconds into the current loop.
    float elapsed() const { return static_cast<float>(elapsed_); }
    int completedLoops() const { return cycle_; }
    const void* target() const { return target_; }
    bool ignoresTimeScale() const { return ignoreTimeScale_; }

    // Moves the tween on by the given seconds; false once it has ended.
    // Called by the tween manager every frame.
    bool advance(double seconds);

protected:
    explicit Tween(float duration) : duration_(duration) {}
    // Reads the start value.
    virtual void capture() = 0;
    // Sets the property to the value at eased progress `e`.
    virtual void apply(float e) = 0;
    // Adds an object whose destruction stops the tween.
    void watch(Object& object) { lives_.emplace_back(&object); }

private:
    bool targetsAlive() const;
    void applyAt(double cycleTime, int cycle);
    void runCallback(std::function<void()>& callback, const char* what);

    float duration_;
    Ease ease_ = Ease::OutQuad;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool ignoreTimeScale_ = false;
    const void* target_ = nullptr;
    std::vector<Ref<Object>> lives_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    double delayLeft_ = 0;
    double elapsed_ = 0;
    int cycle_ = 0;
    bool delaySet_ = false;
    bool started_ = false;
    bool killed_ = false;
};

// A tween of a value read and written through functions. T is float,
// Vector2, Vector3 or Color.
template <typename T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
    // The end value is read on every update (an end point that moves).
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, std::function<T()> to, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), toGetter_(std::move(to)) {}

    void watchObject(Object& object) { watch(object); }

private:
    void capture() override { from_ = getter_(); }
    void apply(float e) override {
        const T to = toGetter_ ? toGetter_() : to_;
        setter_(from_ + (to - from_) * e);
    }

    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T from_{};
    T to_{};
    std::function<T()> toGetter_;
};

// A tween of an angle in degrees that turns the short way round.
class AngleTween final : public Tween {
public:
    AngleTween(std::function<float()> getter, std::function<void(float)> setter, float to, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
    void watchObject(Object& object) { watch(object); }

private:
    void capture() override;
    void apply(float e) override { setter_(from_ + delta_ * e); }

    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float to_;
    float from_ = 0;
    float delta_ = 0;
};

}  // namespace gr
