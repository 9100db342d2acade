#include "platform/camera/CameraDirector.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace gr {

float ActiveCameraBlend::progress() const {
    const float d = duration();
    return d > 0.0f ? std::clamp(elapsed / d, 0.0f, 1.0f) : 1.0f;
}

void CameraDirector::OnEnable() {
    // A director switched back on starts afresh: its first camera is a cut.
    active_.reset();
    blend_ = ActiveCameraBlend{};
    blending_ = false;
    hasOutput_ = false;
}

VirtualCamera* CameraDirector::pickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : VirtualCamera::Candidates()) {
        if (best == nullptr || c->enabledFrame() > best->enabledFrame() ||
            (c->enabledFrame() == best->enabledFrame() &&
             (c->priority > best->priority ||
              (c->priority == best->priority && c->enabledOrder() > best->enabledOrder())))) {
            best = c;
        }
    }
    return best;
}

void CameraDirector::switchTo(VirtualCamera* incoming, VirtualCamera* outgoing) {
    active_.reset(incoming);
    if (incoming == nullptr) {
        blending_ = false;  // hold the last picture
        return;
    }
    if (!hasOutput_ || defaultBlend.isCut()) {
        blending_ = false;
    } else {
        // Mid-blend, or with the outgoing camera gone, blend from the picture
        // on screen; otherwise from the outgoing camera as it keeps moving.
        const bool fromCamera = !blending_ && outgoing != nullptr;
        blend_.definition = defaultBlend;
        blend_.elapsed = 0.0f;
        blend_.from.reset(fromCamera ? outgoing : nullptr);
        blend_.fromState = output_;
        blend_.to.reset(incoming);
        blending_ = true;
    }
    OnCameraActivated.invoke(incoming, outgoing);
}

void CameraDirector::LateUpdate() {
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    VirtualCamera* outgoing = active_.get();
    VirtualCamera* live = pickLive();
    const bool switched = live != outgoing || (live == nullptr && blending_);
    if (switched) {
        switchTo(live, outgoing);
    } else if (blending_) {
        blend_.elapsed += dt;
    }
    // The handlers of the switch may have changed the cameras; go on with
    // what the director holds now.
    live = active_.get();
    if (live == nullptr) return;

    live->UpdateCameraState(dt, aspect);
    if (blending_) {
        if (VirtualCamera* from = blend_.from.get(); from != nullptr && from != live) {
            from->UpdateCameraState(dt, aspect);
            blend_.fromState = from->State();
        }
        if (blend_.elapsed >= blend_.duration()) {
            blending_ = false;
            blend_.from.reset();
            blend_.to.reset();
        }
    }
    output_ = blending_ ? CameraState::lerp(blend_.fromState, live->State(), blend_.amount()) : live->State();
    hasOutput_ = true;
    write();
}

void CameraDirector::write() {
    Transform& own = transform();
    const Vector3 here = own.position();
    if (here.x != output_.position.x || here.y != output_.position.y) {
        own.setPosition({output_.position.x, output_.position.y, here.z});
    }
    if (orthographicSizeSink) orthographicSizeSink(output_.orthographicSize);
}

}  // namespace gr
