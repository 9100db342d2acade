#pragma once
// The engine system of the interface. At the start of every frame, right
// after input, it lays the canvases out and routes the pointers (see
// EventSystem.h); when the frame is drawn, it draws every canvas over the
// game cameras and under the screen overlays, in one pass with the
// screen's pixels as its units. Headless runs lay out and route but draw
// nothing.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/EngineSystem.h"
#include "platform/graphics/DrawList.h"
#include "platform/ui/EventSystem.h"

namespace gr {

class GraphicsSystem;
class RenderDevice;

class UISystem final : public EngineSystem {
public:
    // The current engine's interface system, added (after the input system)
    // on first use.
    static UISystem& current();
    // The current engine's interface system, or null.
    static UISystem* find();

    EventSystem& events() { return events_; }

    void frameStart() override;

    // The graphics of every live canvas, bottom to top, as placed now.
    static std::vector<LayoutEntry> layOut();
    // The same into `out`, keeping its storage.
    static void layOut(std::vector<LayoutEntry>& out);
    // The layout this frame's routing used (laid out now when it needed none).
    const std::vector<LayoutEntry>& lastLayout() const;

    // Draws every canvas over what the cameras drew.
    void draw(RenderDevice& device);
    // The geometry of every canvas as laid out now, in screen pixels, bottom to top.
    static void buildDrawList(DrawList& list);
    // What the last draw sent to the device.
    const DrawList& lastDrawList() const { return drawList_; }

private:
    void connect();

    EventSystem events_;
    mutable std::vector<LayoutEntry> layout_;
    mutable bool layoutFresh_ = false;
    DrawList drawList_;
    GraphicsSystem* graphics_ = nullptr;
    Subscription drawing_;
};

}  // namespace gr
