#pragma once
// The OpenGL 3.3 core device (through libepoxy), drawing into a Window's
// context. Everything is first drawn into an off-screen picture the size of
// the window's drawable area; the end of a frame copies it to the window and
// swaps, and readScreen() reads it back (screenshots, tests).
//
// Pictures use premultiplied alpha throughout. Sprites draw in batches, one
// draw call per run of equal texture and material. For the glow, the
// triangles that give off light (and what lies over them) are drawn a second
// time into a smaller light target, through the sprite shaders' second
// colour output; the halo is worked out from it around that light only and
// added over the picture where it lies.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/RenderDevice.h"
#include "platform/graphics/Shader.h"

namespace gr {

class ShaderLibrary;
class Window;

class GlRenderDevice final : public RenderDevice {
public:
    // Compiles every shader of the library now, so a broken one is a
    // GraphicsError at start (naming the shader and the compiler's words).
    GlRenderDevice(Window& window, const ShaderLibrary& shaders);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    bool isHeadless() const override { return false; }
    std::array<int, 2> screenSize() const override;
    RenderTexture& screenTarget() override;

    void beginFrame() override;
    void drawCamera(const CameraPass& pass) override;
    void blit(const RenderTexture* source, RenderTexture& destination, const Material* material) override;
    void copyRegion(const RenderTexture* source, Rect region, RenderTexture& destination) override;
    void glow(const RenderTexture& emission, RenderTexture& target, Rect viewport, const GlowPass& settings) override;
    void composite(const RenderTexture& source, RenderTexture* target, Rect viewport) override;
    void drawOverlay(Color color) override;
    void endFrame() override;
    Image readScreen() override;

    // Whether endFrame() shows the frame in the window (off for benchmarks
    // and tests that only read pictures back).
    void setPresent(bool value) { present_ = value; }
    // Waits until the GPU has finished everything asked so far.
    void finish();
    // "OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe ..."
    const std::string& description() const { return description_; }

private:
    struct State;
    std::unique_ptr<State> s_;
    Window& window_;
    bool present_ = true;
    std::string description_;
};

}  // namespace gr
