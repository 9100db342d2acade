#pragma once
// The engine system that draws each frame (the engine's render phase, after
// LateUpdate): for every enabled camera, lowest depth first, it picks the
// renderers the camera sees (culling mask and bounds), sorts them (sorting
// layer, sorting order, farther first, then by texture so equal keys batch),
// has the device draw them, and runs the camera's post-effects. Then the
// screen overlays, and last the visibility hooks of renderers that came into
// or went out of every camera's view.
//
// Without a device it uses the headless one, so tests and headless runs get
// the same cameras, culling and visibility with no GPU. A run whose pictures
// nobody sees (a headless game run) turns `setPicturesShown(false)`: each
// frame then only works out which renderers every camera sees, so the
// visibility hooks come on the same frames as on screen, and skips the draw
// order, the post-effects and the overlays.
#include <map>
#include <memory>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/EngineSystem.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/RenderDevice.h"
#include "platform/graphics/Renderer.h"

namespace gr {

class Glow;

class GraphicsSystem final : public EngineSystem {
public:
    struct FrameStats {
        int cameras = 0;
        int renderersDrawn = 0;  // summed over cameras
        int batches = 0;         // draw calls of renderers
        int quads = 0;
    };

    explicit GraphicsSystem(std::unique_ptr<RenderDevice> device = nullptr);
    ~GraphicsSystem() override;
    GraphicsSystem(const GraphicsSystem&) = delete;
    GraphicsSystem& operator=(const GraphicsSystem&) = delete;

    // The system drawing now (the last one made); null when there is none.
    static GraphicsSystem* current() { return current_; }

    RenderDevice& device() { return *device_; }
    void render() override;

    // Whether anyone sees the frames. While not, render() culls for the
    // visibility hooks only: no draw order, no post-effects, no overlays, no
    // drawOverCameras. On by default.
    void setPicturesShown(bool shown) { picturesShown_ = shown; }
    bool picturesShown() const { return picturesShown_; }

    // Raised in every frame after the cameras and before the screen
    // overlays; the interface draws over the game here.
    Event<RenderDevice&> drawOverCameras;

    // The renderers the camera drew in the last frame, in draw order (for a
    // headless device, sorted when asked for).
    std::vector<const Renderer*> lastDrawOrder(const Camera& camera) const;
    const FrameStats& lastFrame() const { return stats_; }
    // The glow sources of the camera whose post-effects are running, or null,
    // and the part of its picture where something gives off light.
    const RenderTexture* currentEmission() const { return currentEmission_; }
    Rect currentLit() const { return currentLit_; }

private:
    // A renderer as this frame's cull sees it: its box's corners worked out
    // once for every camera.
    struct Item {
        Renderer* renderer;
        Vector3 lo, hi;
        int layer;
    };
    void drawCamera(Camera& camera, std::vector<Item>& items);
    void updateVisibility(std::vector<Item>& items);

    static GraphicsSystem* current_;
    std::unique_ptr<RenderDevice> device_;
    DrawList drawList_;
    std::vector<Item> items_;  // kept between frames to spare the allocation
    std::map<std::uint64_t, std::vector<const Renderer*>> drawOrder_;
    const RenderTexture* currentEmission_ = nullptr;
    Rect currentLit_;
    FrameStats stats_;
    bool picturesShown_ = true;
};

// Drawing helpers for post-effects.
class Graphics {
public:
    // Copies `source` into `destination` through the material's shader (a
    // plain copy without one). Does nothing when no graphics system runs.
    static void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material = nullptr);
    // Adds the glow of the current camera's emission to its picture, which
    // lies in `viewport` of `image`. Does nothing outside a camera's effects.
    static void AddGlow(RenderTexture& image, Rect viewport, const Glow& glow);
};

}  // namespace gr
