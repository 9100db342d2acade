#pragma once
// A texture that cameras and image effects draw into (the minimap, the
// passes of the post-effects). It has no pixels of its own in memory; the
// device that draws into it keeps them.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Texture.h"

namespace gr {

enum class RenderTextureFormat {
    ARGB32,    // 8 bits per channel
    ARGBHalf,  // 16-bit float per channel, for light that may exceed 1 (glow)
};

class RenderTexture : public Texture {
public:
    // `depthBits` 0, 16 or 24: a depth buffer beside the colour.
    RenderTexture(int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  std::string name = "RenderTexture");

    bool isRenderTexture() const override { return true; }
    int depth() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }
    // A new size drops the old contents.
    void setSize(int width, int height) { resize(width, height); }

    // Targets for image effects that need passes of their own. A released
    // texture is handed out again to a later request of the same size and
    // format; all of them go with ReleaseAllTemporaries (at graphics shutdown).
    static RenderTexture* GetTemporary(int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void ReleaseTemporary(RenderTexture* texture);
    static void ReleaseAllTemporaries();

private:
    int depthBits_;
    RenderTextureFormat format_;
};

}  // namespace gr
