/*
 * Supplies the material and shader values for the black hole's distortion pass and leaves the
 * drawing to ImageEffect. OnRenderImage makes sure the material exists, then hands over to the
 * base class, and OnBeforeRenderImage fills in the values.
 */
#include "effects/Lens.h"

#include "hazards/LevelHooks.h"
#include "platform/graphics/Camera.h"

namespace gr {

namespace {
const int POSITION_ID = Shader::PropertyToID("_Position");
const int RATIO_ID = Shader::PropertyToID("_Ratio");
const int RAD_ID = Shader::PropertyToID("_Rad");
const int DISTANCE_ID = Shader::PropertyToID("_Distance");
}  // namespace

std::vector<Field> Lens::fields() { return {field("ratio", &Lens::ratio), field("radius", &Lens::radius)}; }

Material* Lens::material() {
    // The method material() hides the base class's field of the same name, so the field needs its
    // qualified name here.
    if (!ImageEffect::material && blackholeShader) {
        ImageEffect::material = std::make_shared<Material>(blackholeShader, "lens");
    }
    return ImageEffect::material.get();
}

float Lens::DistanceVector2(Vector2 a, Vector2 b) { return Vector2::distance(a, b); }

const Camera* Lens::measuringCamera() const {
    if (const Camera* game = LevelHooks::gameSceneCamera()) return game;
    return camera();
}

Vector4 Lens::screenPosition(const Camera& cam) const {
    if (!blackhole) return {0.5f, 0.5f, 0.0f, 0.0f};
    const Vector3 p = cam.WorldToScreenPoint(blackhole->position());
    const int w = cam.pixelWidth();
    const int h = cam.pixelHeight();
    // Pixel 480 on a view 1920 wide gives 0.25. A view without width or height falls back to the
    // centre and avoids dividing by zero.
    return {w > 0 ? p.x / static_cast<float>(w) : 0.5f, h > 0 ? p.y / static_cast<float>(h) : 0.5f, 0.0f, 0.0f};
}

void Lens::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    // Must precede the base call, which would otherwise find no material on the first image or
    // after a disable.
    material();
    ImageEffect::OnRenderImage(source, destination);
}

void Lens::OnBeforeRenderImage(Material& pass, const RenderTexture& /*source*/) {
    if (const Camera* cam = measuringCamera()) pass.SetVector(POSITION_ID, screenPosition(*cam));
    pass.SetFloat(RATIO_ID, ratio);
    pass.SetFloat(RAD_ID, radius);
    pass.SetFloat(DISTANCE_ID, DISTANCE);
}

void Lens::OnDisable() {
    ImageEffect::material.reset();
    ImageEffect::OnDisable();
}

}  // namespace gr
