/*
 * Runs the remaining-diamonds pop-up as a series of tweens linked by completion callbacks. The
 * collected event can arrive in the middle of that series, so OnDiamondCollected first stops what
 * still runs and puts the panel back to its starting state. The callbacks hold a Ref and test it,
 * since the component or the panel may be gone by the time they run.
 */
#include "bodies/DiamondsCount.h"

#include <string>

#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace gr {

void DiamondsCount::Awake() {
    // Subscribed at creation: a diamond picked up before the HUD's first
    // frame still reaches the counter.
    collectedSubscription_ =
        LevelManager::OnCollectedDiamond.subscribe([this](std::int32_t remaining) { OnDiamondCollected(remaining); });
}

void DiamondsCount::Start() {
    if (rectTransform) initialPosition = rectTransform->transform().localPosition();
}

void DiamondsCount::OnDestroy() { collectedSubscription_.reset(); }

void DiamondsCount::UpdateCount(std::int32_t remaining) {
    if (text) text->text = std::to_string(remaining);
}

// Needs rectTransform to be set; both calls in this class come after a test for it.
void DiamondsCount::fadePanel(float alpha, float duration, const std::function<void()>& onComplete) {
    bool first = true;
    for (Graphic* graphic : rectTransform->gameObject().GetComponentsInChildren<Graphic>(true)) {
        TweenPtr tween = Tweens::Fade(*graphic, alpha, duration);
        // Only the first graphic's tween carries the callback, so with three graphics it still
        // runs once.
        if (first && onComplete) tween->OnComplete(onComplete);
        first = false;
    }
    // Still true only when the panel has no graphic at all; the callback then runs at once, so its
    // work is not lost.
    if (first && onComplete) onComplete();
}

void DiamondsCount::OnDiamondCollected(std::int32_t remaining) {
    if (text) text->gameObject().SetActive(true);
    if (remaining == 0) {
        if (text) text->gameObject().SetActive(false);
        if (diamondsCollected) diamondsCollected->gameObject().SetActive(true);
    }
    if (!rectTransform) return;
    GameObject& panel = rectTransform->gameObject();
    Transform& t = panel.transform();
    // A pop-up still running from the diamond before starts over.
    Tweens::Kill(&t);
    // The fades are bound to the graphics and not to the transform, so each has to be stopped
    // separately.
    for (Graphic* graphic : panel.GetComponentsInChildren<Graphic>(true)) Tweens::Kill(graphic);
    panel.SetActive(true);
    t.setLocalPosition(initialPosition);
    t.setLocalScale(Vector3{POP_SCALE, POP_SCALE, POP_SCALE});

    // The number changes when the fade-in ends, after 0.2 of the 0.4 seconds that the growth
    // takes.
    const Ref<DiamondsCount> self(this);
    fadePanel(1.0f, FADE_IN_TIME, [self, remaining] {
        if (self) self->UpdateCount(remaining);
    });
    Tweens::Scale(t, Vector3::one(), GROW_TIME)->OnComplete([self] {
        if (!self || !self->rectTransform) return;
        GameObject& p = self->rectTransform->gameObject();
        const Canvas* canvas = self->rectTransform->canvas();
        const float screenHeight = canvas != nullptr ? canvas->size().y : Canvas::REFERENCE_HEIGHT;
        // With a screen 1080 high and a panel 100 high, the local y to reach is -1180.
        const float drop = -screenHeight - self->rectTransform->rect().height;
        const Ref<GameObject> panelRef(p);
        Tweens::MoveLocalY(p.transform(), drop, DROP_TIME)->SetEase(Ease::OutCubic)->OnComplete([panelRef] {
            if (panelRef) panelRef->SetActive(false);
        });
        // Runs beside the drop and ends halfway through it; the end of the drop is what hides the
        // panel.
        self->fadePanel(0.0f, FADE_OUT_TIME, nullptr);
    });
}

}  // namespace gr
