#pragma once
// The black hole's look: a full-screen pass on the game camera that bends
// the picture around one black hole. Each black hole adds its own Lens to
// the game camera and animates its radius; several lenses stack, one pass
// each, in the order they were added.
//
// Each rendered frame it sets on its material "_Position" (the black hole's
// screen position over the camera's pixel size: 0..1 on screen, outside
// that when off screen), "_Ratio", "_Rad" and "_Distance" (15), then draws
// the picture through it. The material is ImageEffect::material, made from
// blackholeShader on first use and dropped whenever the lens is disabled.
//
// The shader's reach is |radius| / DISTANCE of the view's width from the
// centre. It bends fully out to the reach and fades to no bending at EDGE
// reaches; everything beyond that is drawn exactly as it was.
#include <memory>
#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/PostEffect.h"
#include "platform/graphics/Shader.h"

namespace gr {

class Lens : public ImageEffect {
public:
    static constexpr float DISTANCE = 15.0f;
    // The lens's outer edge in reaches (EDGE in lens-distortion.frag).
    static constexpr float EDGE = 3.0f;

    // Passed to the shader as "_Ratio".
    float ratio = 0.5f;
    // Passed to the shader as "_Rad"; the black hole animates it.
    float radius = 0.5f;
    // The black hole whose screen position centres the effect.
    Ref<Transform> blackhole;
    // The distortion shader (the database's blackholeShader).
    std::shared_ptr<const Shader> blackholeShader;

    // The pass material, created from blackholeShader on first use; null
    // while there is no shader (the pass then copies the picture unchanged).
    Material* material();

    // Euclidean distance between two points.
    static float DistanceVector2(Vector2 a, Vector2 b);

    // The uniforms as they would be set for `camera` now (tests, tools).
    Vector4 screenPosition(const Camera& camera) const;

    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;
    void OnDisable() override;

    static std::vector<Field> fields();

protected:
    void OnBeforeRenderImage(Material& material, const RenderTexture& source) override;

private:
    // The camera the black hole's position is measured on: the game camera,
    // else the camera this lens sits on.
    const Camera* measuringCamera() const;
};

GR_COMPONENT(Lens, "Lens");

}  // namespace gr
