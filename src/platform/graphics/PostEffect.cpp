/*
 * Runs one material pass over the picture, after the OnBeforeRenderImage hook has set that frame's
 * uniforms. The hook takes a reference, so it is skipped without a material; Blit then receives
 * null.
 */
#include "platform/graphics/PostEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/GraphicsSystem.h"

namespace gr {

std::vector<Field> ImageEffect::fields() { return {field("material", &ImageEffect::material)}; }

Camera* PostEffect::camera() const { return gameObject().GetComponent<Camera>(); }

void ImageEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    if (material) OnBeforeRenderImage(*material, source);
    Graphics::Blit(source, destination, material.get());
}

}  // namespace gr
