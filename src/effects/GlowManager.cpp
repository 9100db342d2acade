/*
 * Animates the emission colour of materials and passes the chosen quality and layer mask on to the
 * camera's glow effect. All the fading methods end in fade(), which builds one tween and ties it
 * to the manager's object. That shared target is what lets FadeToColorFor find and cancel whatever
 * is still running.
 */
#include "effects/GlowManager.h"

#include <algorithm>

#include "effects/GraphicsQuality.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Renderer.h"
#include "platform/tween/Tweens.h"

namespace gr {

std::vector<Field> GlowManager::fields() {
    return {field("glow", &GlowManager::glow), field("glowEase", &GlowManager::glowEase),
            field("glowTime", &GlowManager::glowTime)};
}

GlowManager& GlowManager::AddToScene(Glow& cameraGlow) {
    // The glow is attached only after AddComponent returns, so the quality is applied in Start,
    // when the reference is there.
    auto* manager = GameObject::Create("Glow Manager")->AddComponent<GlowManager>();
    manager->glow = &cameraGlow;
    return *manager;
}

void GlowManager::Start() { applyQuality(); }

void GlowManager::OnEnable() {
    // A choice made on the settings screen while this scene runs shows at once.
    qualityChanged_ = GraphicsQuality::OnQualityChanged.subscribe([this](GlowQuality) { applyQuality(); });
}

void GlowManager::OnDisable() { qualityChanged_.reset(); }

void GlowManager::applyQuality() {
    if (glow) glow->quality = GraphicsQuality::GetQuality();
}

std::shared_ptr<Material> GlowManager::MaterialOf(Renderer& renderer) {
    // Called for its effect on the renderer: it gives the renderer its own material, which
    // sharedMaterial then hands out as a shared pointer.
    renderer.material();
    return renderer.sharedMaterial;
}

TweenPtr GlowManager::FadeToColor(const std::shared_ptr<Material>& material, Color color) {
    return fade(material, color, glowTime);
}

TweenPtr GlowManager::FadeToColorWithSpeed(const std::shared_ptr<Material>& material, Color color,
                                           float fadeInSeconds) {
    return fade(material, color, fadeInSeconds);
}

void GlowManager::SetEmissionColor(Material& material, Color color) { material.SetColor(EMISSION_COLOR_KEY, color); }

void GlowManager::FadeToColorFor(const std::shared_ptr<Material>& material, Color color, float duration) {
    const Object* owner = &gameObject();
    // All fades share this target, so a flash on one material also stops fades running on others.
    if (Tweens::IsTweening(owner)) Tweens::Kill(owner);
    // With glowTime 0.5, a duration of 2 gives 0.5 fading in and 1.5 holding, then 0.5 fading out,
    // 2.5 in all. A duration of 0.2 is split into 0.1 and 0.1, ending at 0.7.
    const float fadeIn = duration < glowTime ? duration * 0.5f : glowTime;
    const float hold = duration < glowTime ? std::clamp(duration * 0.5f, 0.0f, duration)
                                           : std::clamp(duration - glowTime, 0.0f, duration);
    // The way back is built only once the first fade completes; the hold is simply its delay.
    fade(material, color, fadeIn)->OnComplete([this, material, hold] {
        fade(material, Color::black(), glowTime, hold);
    });
}

void GlowManager::SetLayerMask(int mask) {
    if (glow) glow->layerMask = static_cast<std::uint32_t>(mask);
}

TweenPtr GlowManager::fade(const std::shared_ptr<Material>& material, Color color, float seconds, float delay) {
    // A missing material (a renderer that is gone) fades nothing but still
    // runs its time, so chained steps keep their timing.
    TweenPtr tween =
        Tweens::Color([material] { return material ? material->GetColor(EMISSION_COLOR_KEY) : Color::black(); },
                      [material](Color c) {
                          if (material) material->SetColor(EMISSION_COLOR_KEY, c);
                      },
                      color, seconds);
    tween->SetTarget(gameObject())->SetEase(glowEase);
    if (delay > 0.0f) tween->SetDelay(delay);
    return tween;
}

}  // namespace gr
