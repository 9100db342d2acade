/*
 * Sets off a badge's endless motion once, in Start; after that the tweens run it with no per-frame
 * code here.
 */
#include "ui/NewItemSign.h"

#include "foundation/Random.h"
#include "platform/tween/Tweens.h"

namespace gr {

void startSwayAndPulse(Transform& t, float rotation, float rotationTime, float maxDelay, float scale, float scaleTime) {
    Tweens::LocalRotateZ(t, rotation, rotationTime)
        ->SetEase(Ease::InOutCubic)
        ->SetLoops(-1, LoopType::Yoyo)
        ->SetDelay(Random::Range(0.0f, maxDelay))
        ->SetUpdate(true);
    // Has no delay, so the pulse starts while the rocking may still be waiting.
    Tweens::Scale(t, Vector3::one() * scale, scaleTime)
        ->SetEase(Ease::InOutCubic)
        ->SetLoops(-1, LoopType::Yoyo)
        ->SetUpdate(true);
}

void NewItemSign::Start() { startSwayAndPulse(transform(), ROTATION, ROTATION_TIME, MAX_DELAY, SCALE, SCALE_TIME); }

}  // namespace gr
