/*
 * Holds the running tweens in one list, steps them each frame, and kills or counts them by target.
 * Killing only marks a tween; animate removes the marked ones after its pass, so the other methods
 * must skip inactive entries.
 */
#include "platform/tween/TweenManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace gr {

TweenManager& TweenManager::current() { return Engine::current().getOrAddSystem<TweenManager>(); }

void TweenManager::animate() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    const std::size_t n = tweens_.size();  // tweens made now start next frame
    for (std::size_t i = 0; i < n; ++i) {
        // Indexing and a reference to the tween itself stay valid when a callback adds a tween and
        // the list reallocates.
        Tween& t = *tweens_[i];
        if (t.IsActive()) t.advance(t.ignoresTimeScale() ? unscaled : scaled);
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

int TweenManager::kill(const void* target, bool complete) {
    // Tweens without a target hold null too, so a null argument would otherwise match them all.
    if (target == nullptr) return 0;
    int killed = 0;
    // Completion callbacks may add or kill tweens: walk a copy.
    const std::vector<TweenPtr> snapshot = tweens_;
    for (const TweenPtr& t : snapshot) {
        if (t->IsActive() && t->target() == target) {
            t->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

void TweenManager::killAll(bool complete) {
    // Tweens that completion callbacks add are not in this copy and survive.
    const std::vector<TweenPtr> snapshot = tweens_;
    for (const TweenPtr& t : snapshot) t->Kill(complete);
}

bool TweenManager::isTweening(const void* target) const {
    if (target == nullptr) return false;
    for (const TweenPtr& t : tweens_) {
        if (t->IsActive() && t->target() == target) return true;
    }
    return false;
}

int TweenManager::count() const {
    int n = 0;
    for (const TweenPtr& t : tweens_) n += t->IsActive() ? 1 : 0;
    return n;
}

}  // namespace gr
