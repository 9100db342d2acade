/*
 * Scales the portal and its target with tweens and reports when a target has come out or gone in.
 * The subscriptions made in Initialise answer those reports with Disappear, so the caller does not
 * have to hide the portal. Initialise therefore has to run first; it also records the scale that
 * Appear grows back to.
 */
#include "bodies/Portal.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"

namespace gr {

const PortalSettings& Portal::timing() const {
    // Static, so the returned reference stays valid after the call.
    static const PortalSettings DEFAULTS{};
    return settings != nullptr ? *settings : DEFAULTS;
}

void Portal::Initialise() {
    // Dropping the old subscriptions keeps a second call from making Disappear run twice for one
    // event.
    own_.clear();
    own_ += OnEmitted.subscribe([this](GameObject*) { Disappear(); });
    own_ += OnAbsorbed.subscribe([this](GameObject*) { Disappear(); });
    // Has to be read before Appear or Disappear changes the scale; a portal already shrunk would
    // record zero.
    initialScale = transform().localScale();
    ignoreAbsorb = true;
}

void Portal::Appear() {
    transform().setLocalScale(Vector3::zero());
    gameObject().SetActive(true);
    Tweens::Scale(transform(), initialScale, timing().portalDisappearTime)->SetEase(timing().portalDisappearCurve);
}

void Portal::Disappear() {
    Ref<GameObject> self(gameObject());
    Tweens::Scale(transform(), Vector3::zero(), timing().portalDisappearTime)
        ->SetEase(timing().portalDisappearCurve)
        ->OnComplete([self] {
            if (self) self->SetActive(false);
        });
}

void Portal::Emit(GameObject& target) {
    target.transform().setPosition(transform().position());
    // The target ends at scale 1, whatever scale it had before.
    target.transform().setLocalScale(Vector3::zero());
    Ref<Portal> self(this);
    Ref<GameObject> emitted(target);
    Tweens::Scale(target.transform(), Vector3::one(), timing().emissionTime)
        ->SetEase(timing().emissionCurve)
        ->OnComplete([self, emitted] {
            if (self && emitted) self->OnEmitted.invoke(emitted.get());
        });
}

void Portal::Absorb(GameObject& target) {
    Transform& t = target.transform();
    Tweens::Scale(t, Vector3::zero(), timing().absorbtionTime)->SetEase(timing().absorbtionCurve);
    Ref<Portal> self(this);
    Ref<GameObject> absorbed(target);
    // Both tweens take absorbtionTime, but only the move carries the completion, so the target is
    // reported once.
    Tweens::Move(t, transform(), timing().absorbtionTime)->SetEase(timing().moveCurve)->OnComplete([self, absorbed] {
        if (self && absorbed) self->InvokeOnAbsorbed(*absorbed);
    });
}

}  // namespace gr
