/*
 * Glows while waiting and plays a three-stage vanishing animation once picked up. `triggered`
 * separates the two phases: Update cycles the colours until PickUp, reached through the base's
 * TryPickUp, sets it. The tween callbacks hold a Ref, so the chain stops if the diamond is
 * destroyed midway.
 */
#include "bodies/Diamond.h"

#include "effects/GlowManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/tween/Tweens.h"

namespace gr {

namespace {
// The record's defaults, for a diamond whose record is of another kind.
const ScriptableDiamond& orDefaults(const ScriptableDiamond* record) {
    static const ScriptableDiamond DEFAULTS{};
    return record != nullptr ? *record : DEFAULTS;
}
}  // namespace

float Diamond::disappearTime() const { return orDefaults(diamondProperties()).disappearAnimationTime; }
Ease Diamond::scaleEase() const { return orDefaults(diamondProperties()).moveEase; }

void Diamond::Start() {
    Collectable::Start();
    if (uprightPicture) uprightPicture->setEulerZ(0.0f);
}

void Diamond::OnTriggerEnter2D(Collider2D& other) {
    if (triggered) return;
    TryPickUp(other);
}

// Replaces the base's rise and fade. Each stage lasts disappearTime, so a value of 0.5 destroys
// the object after about 1.5 seconds.
void Diamond::PickUp() {
    triggered = true;
    const Ref<Diamond> self(this);
    OnTriggered.invoke();
    // A listener may have destroyed the diamond.
    if (!self) return;
    Transform& t = transform();
    const float time = disappearTime();
    const Ease ease = scaleEase();
    // Shrink, flash the shine picture while turning half round, shrink away.
    Tweens::Scale(t, Vector3::zero(), time)->SetEase(ease)->OnComplete([self, time, ease] {
        if (!self) return;
        Transform& tr = self->transform();
        self->showShine();
        Tweens::RotateZ(tr, 180.0f, time);
        Tweens::Scale(tr, Vector3::one(), time)->SetEase(ease)->OnComplete([self, time, ease] {
            if (!self) return;
            Tweens::Scale(self->transform(), Vector3::zero(), time)->SetEase(ease)->OnComplete([self] {
                if (self) Object::Destroy(&self->gameObject());
            });
        });
    });
}

void Diamond::showShine() {
    const ScriptableDiamond* record = diamondProperties();
    const SpriteRegistry* sprites = SpriteRegistry::current();
    // Without a usable shine picture the gem keeps its own, and the animation carries on.
    if (!spriteRenderer || record == nullptr || sprites == nullptr || !record->shine.isSprite()) return;
    if (const Sprite* shine = sprites->find(record->shine.name)) spriteRenderer->sprite = shine;
}

void Diamond::Update() {
    if (triggered) return;
    const float now = Time::realtimeSinceStartup();
    if (now <= nextGlow) return;
    const std::vector<Color>& colors = orDefaults(diamondProperties()).glowColors;
    const int count = static_cast<int>(colors.size());
    // Starting from 0, three colours are shown in the order 1, 2, 0. The signed count makes an
    // empty list compare against -1, which keeps the index at 0.
    nextColor = nextColor < count - 1 ? nextColor + 1 : 0;
    // A diamond with no glow colours keeps its timer and shows nothing.
    SpriteRenderer* glowing = glowRenderer ? glowRenderer.get() : spriteRenderer.get();
    if (count > 0 && glowing != nullptr) {
        if (GlowManager* glow = GlowManager::Instance()) {
            glow->FadeToColor(GlowManager::MaterialOf(*glowing), colors[static_cast<std::size_t>(nextColor)]);
        }
    }
    // Counted from now rather than from the missed due time, so a long stall brings one change,
    // not a burst.
    nextGlow = now + glowDuration;
}

}  // namespace gr
