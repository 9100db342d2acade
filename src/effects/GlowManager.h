#pragma once
// The scene's glow fader. Glowing things (the vehicle body while a power-up
// is active, rocket flames, diamonds, the UFO scanner) glow through the
// emission colour of their material, which the Glow post-effect on the game
// camera blooms. GlowManager owns that effect, sets its quality from the
// player's setting before the first frame (and again whenever the setting
// changes while it lives), and animates emission colours: fade to a colour,
// fade over a given time, set at once, or flash a colour for a while and fade
// back to black.
//
// Every fade is a tween owned by the manager's own object (not by the
// material), so cancelling the tweens on that object cancels every glow
// fade. A fade starts from the material's emission colour at the moment it
// starts (after its delay) and writes all four channels on each step.
//
// One per scene, reachable through Instance() (null when the scene has
// none). Materials are held by shared pointer, so a fade outliving its
// renderer writes harmlessly into a material nobody draws.
#include <memory>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Singleton.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace gr {

class Renderer;

class GlowManager : public SceneSingleton<GlowManager> {
public:
    // Property id of "_EmissionColor", the light a material gives off.
    static inline const int EMISSION_COLOR_KEY = Shader::PropertyToID(Material::EMISSION_COLOR);

    // The glow post-effect on the game camera; may be absent (headless).
    Ref<Glow> glow;
    // Ease of every fade.
    Ease glowEase = Ease::OutQuad;
    // Default fade duration, in seconds.
    float glowTime = 0.5f;

    GlowManager() = default;
    GlowManager(const GlowManager&) = delete;

    static std::vector<Field> fields();

    // A "Glow Manager" object in the scene being built, owning the camera's glow.
    static GlowManager& AddToScene(Glow& cameraGlow);

    // Fades the material's emission colour to `color` over glowTime.
    TweenPtr FadeToColor(const std::shared_ptr<Material>& material, Color color);
    // The same over `fadeInSeconds`.
    TweenPtr FadeToColorWithSpeed(const std::shared_ptr<Material>& material, Color color, float fadeInSeconds);
    static void SetEmissionColor(Material& material, Color color);
    // Flash: cancels every running glow fade, fades to `color`, holds it and
    // fades back to black, fully gone `duration` + glowTime seconds from now.
    void FadeToColorFor(const std::shared_ptr<Material>& material, Color color, float duration);
    // The glow effect's layer mask: the integer is the bit mask itself.
    void SetLayerMask(int mask);

    // The renderer's own material (made on first use), for the fades above.
    static std::shared_ptr<Material> MaterialOf(Renderer& renderer);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void applyQuality();

    Subscription qualityChanged_;
    TweenPtr fade(const std::shared_ptr<Material>& material, Color color, float seconds, float delay = 0.0f);
};
GR_COMPONENT(GlowManager, "GlowManager");

}  // namespace gr
