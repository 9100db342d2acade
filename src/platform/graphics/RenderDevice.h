#pragma once
// What draws the frames: the OpenGL device over a window, or the headless
// device that draws nothing. The graphics system decides what each camera
// sees and in which order; the device turns that into pixels.
#include <array>

#include "foundation/Bounds.h"
#include "foundation/Color.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"

namespace gr {

class Glow;

// One camera's drawing.
struct CameraPass {
    // Where to draw: a render texture, or the screen when null.
    RenderTexture* target = nullptr;
    // Where the glow sources go, for the whole picture (it may be smaller
    // than the picture); null for none.
    RenderTexture* emissionTarget = nullptr;
    // The part of the picture where something gives off light, in pixels
    // from the viewport's bottom-left; nothing emits when it is empty.
    Rect lit;
    // The part of the target drawn on, in pixels from its bottom-left.
    Rect viewport;
    bool clear = true;
    Color clearColor = Color::black();
    // Column-major 3x3 from world x, y to clip space.
    std::array<float, 9> worldToClip{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const DrawList* drawList = nullptr;
};

struct GlowPass {
    int quality = 4;
    float intensity = 1;
    // Taps on each side, in glow-buffer pixels.
    int taps = 4;
    // Where the picture gave off light (CameraPass::lit); no halo when empty.
    Rect lit;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual bool isHeadless() const = 0;
    // Size of the screen now, in pixels.
    virtual std::array<int, 2> screenSize() const = 0;
    // The picture the frame is drawn into, as a render texture (post-effects
    // may write their result straight into it).
    virtual RenderTexture& screenTarget() = 0;

    virtual void beginFrame() = 0;
    virtual void drawCamera(const CameraPass& pass) = 0;
    // Copies `source` (the screen when null) into `destination`, through the
    // material's shader when one is given.
    virtual void blit(const RenderTexture* source, RenderTexture& destination, const Material* material) = 0;
    // Copies the region of `source` (the screen when null) into `destination`.
    virtual void copyRegion(const RenderTexture* source, Rect region, RenderTexture& destination) = 0;
    // Adds the blurred glow of `emission` (drawn by drawCamera for the
    // camera's picture) to the picture in `viewport` of `target`, only where
    // it reaches: around `settings.lit`.
    virtual void glow(const RenderTexture& emission, RenderTexture& target, Rect viewport,
                      const GlowPass& settings) = 0;
    // Copies `source` into the viewport of `target` (the screen when null).
    virtual void composite(const RenderTexture& source, RenderTexture* target, Rect viewport) = 0;
    // Covers the screen with a colour, by its alpha.
    virtual void drawOverlay(Color color) = 0;
    virtual void endFrame() = 0;
    // The last finished frame (straight alpha, rows from the top). A
    // GraphicsError when the device draws nothing.
    virtual Image readScreen() = 0;
};

}  // namespace gr
