#pragma once
// Lets the player see what the minimap covers: while a black hole or an
// enemy ship shows on the screen under the minimap's corner, the minimap
// fades to `fadedAlpha`, and it comes back once nothing is under it. The
// fade runs in unscaled time, so a paused game keeps its picture.
#include <vector>

#include "foundation/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gr {

class Camera;
class RectTransform;
class Renderer;
class UIImage;

class MiniMapFade : public Behaviour {
public:
    // The minimap's frame on the HUD and every picture of it that fades.
    Ref<RectTransform> frame;
    std::vector<Ref<UIImage>> pictures;
    // The camera that shows the level.
    Ref<Camera> camera;
    float fadedAlpha = 0.3f;
    // Alpha per second while fading either way.
    float fadeSpeed = 4.0f;

    MiniMapFade() = default;
    MiniMapFade(const MiniMapFade&) = delete;  // a scene's own, never in a template
    MiniMapFade& operator=(const MiniMapFade&) = delete;

    // Whether one of the watched pictures is on the screen under the frame.
    bool SomethingUnder() const;
    float alpha() const { return alpha_; }

    void Start() override;
    void Update() override;

private:
    // The black holes' and the enemy ships' pictures, found once the level is built.
    std::vector<Ref<Renderer>> watched_;
    float alpha_ = 1.0f;
};

}  // namespace gr
