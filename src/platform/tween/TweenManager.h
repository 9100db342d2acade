#pragma once
// Runs the current engine's tweens once a frame, after Update and the
// frame's routines, before LateUpdate. Each tween advances by the frame's
// game time, or by its unscaled time when it ignores the time scale.
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/tween/Tween.h"

namespace gr {

class TweenManager final : public EngineSystem {
public:
    // The current engine's manager, added on first use.
    static TweenManager& current();

    void add(TweenPtr tween) { tweens_.push_back(std::move(tween)); }
    void animate() override;

    // Kills every tween of the target (see Tween::SetTarget); returns how many.
    int kill(const void* target, bool complete);
    void killAll(bool complete);
    bool isTweening(const void* target) const;
    // Tweens still running.
    int count() const;

private:
    std::vector<TweenPtr> tweens_;
};

}  // namespace gr
