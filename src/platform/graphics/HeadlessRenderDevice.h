#pragma once
// The device of headless runs and tests: no window, no GPU. It draws
// nothing; cameras, renderers, bounds, culling, visibility and post-effect
// callbacks all run as they do on screen.
#include "platform/graphics/RenderDevice.h"

namespace gr {

class HeadlessRenderDevice final : public RenderDevice {
public:
    // Also sets the Screen to that size.
    explicit HeadlessRenderDevice(int width = 1280, int height = 720);

    bool isHeadless() const override { return true; }
    std::array<int, 2> screenSize() const override;
    RenderTexture& screenTarget() override;

    void beginFrame() override {}
    void drawCamera(const CameraPass& pass) override;
    void blit(const RenderTexture*, RenderTexture&, const Material*) override { ++blits_; }
    void copyRegion(const RenderTexture*, Rect, RenderTexture&) override {}
    void glow(const RenderTexture&, RenderTexture&, Rect, const GlowPass&) override { ++glows_; }
    void composite(const RenderTexture&, RenderTexture*, Rect) override {}
    void drawOverlay(Color) override {}
    void endFrame() override {}
    Image readScreen() override;

    // What was asked of it, for tests.
    int cameraPasses() const { return cameraPasses_; }
    int blits() const { return blits_; }
    int glows() const { return glows_; }

private:
    RenderTexture screen_{1, 1, 0, RenderTextureFormat::ARGB32, "Screen"};
    int cameraPasses_ = 0;
    int blits_ = 0;
    int glows_ = 0;
};

}  // namespace gr
