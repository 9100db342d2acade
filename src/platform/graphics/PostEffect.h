#pragma once
// Full-screen effects on a camera. Every enabled PostEffect on a camera's
// object runs once per frame the camera renders, in the order the
// components were added: each gets the picture so far (`source`) and writes
// the next one (`destination`); the last result goes to the camera's
// viewport.
//
// An effect that only adds to the picture (the glow) may say so: it then
// works on the picture where the camera drew it, in the camera's viewport of
// its target, which spares a copy of the whole picture on the way through.
//
// ImageEffect is the common kind: one pass of a material's shader over the
// picture, with uniforms set each frame (the black-hole lens is one).
#include <memory>

#include "foundation/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"

namespace gr {

class Camera;

class PostEffect : public Behaviour {
public:
    // Must write `destination` (Graphics::Blit copies when there is nothing to do).
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
    // Whether the effect works in place; such effects get OnAddToImage
    // instead of OnRenderImage in the camera's frame.
    virtual bool addsToImage() const { return false; }
    // Adds to the part `viewport` (pixels from the bottom-left) of `image`.
    virtual void OnAddToImage(RenderTexture& /*image*/, Rect /*viewport*/) {}
    // The camera on the same object, or null.
    Camera* camera() const;

protected:
    PostEffect() = default;
    PostEffect(const PostEffect&) = default;
};

class ImageEffect : public PostEffect {
public:
    // The pass drawn over the picture; none copies it through unchanged.
    // The shader reads the picture as "_MainTex" (and its size as
    // "_MainTex_TexelSize": 1/width, 1/height, width, height).
    std::shared_ptr<Material> material;

    ImageEffect() = default;
    ImageEffect(const ImageEffect&) = default;

    static std::vector<Field> fields();

    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

protected:
    // Sets this frame's uniforms on the material before the pass.
    virtual void OnBeforeRenderImage(Material& /*material*/, const RenderTexture& /*source*/) {}
};
GR_COMPONENT(ImageEffect, "ImageEffect");

}  // namespace gr
