/*
 * Keeps one flat list of visible graphics, walked depth-first from each canvas, and uses it both
 * to route pointers and to draw. At the start of a frame the hook to the graphics system is
 * renewed, then the event system gets a source that makes the layout if it needs one. Drawing
 * comes later through the drawOverCameras event and lays the canvases out afresh, so a widget
 * moved after routing is drawn where it now stands.
 */
#include "platform/ui/UISystem.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/RenderDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystemTypeCache.h"

namespace gr {

namespace {
// Adds a parent before its children, so children draw over it. An inactive object hides its whole
// subtree, while a disabled graphic drops only itself. The entries hold bare pointers, so a list
// is good only while its widgets and canvas live.
void collect(const UIFrame& frame, GameObject& go, Canvas& canvas, std::vector<LayoutEntry>& out) {
    if (!go.activeInHierarchy()) return;
    // One graphic per object, as widgets are built.
    if (Graphic* g = firstComponentOf<Graphic>(go); g != nullptr && g->isActiveAndEnabled())
        out.push_back({g, &canvas, frame});
    for (Transform* child : go.transform().children()) {
        // A canvas further down draws on its own, in its own order.
        if (firstComponentOf<Canvas>(child->gameObject()) != nullptr) continue;
        collect(RectTransform::frameOfChild(frame, *child), child->gameObject(), canvas, out);
    }
}
}  // namespace

UISystem& UISystem::current() {
    Engine& engine = Engine::current();
    if (UISystem* found = engine.findSystem<UISystem>()) return *found;
    // Input first: the interface reads what the input system has just read.
    InputSystem::current();
    return engine.addSystem<UISystem>();
}

UISystem* UISystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->findSystem<UISystem>() : nullptr;
}

std::vector<LayoutEntry> UISystem::layOut() {
    std::vector<LayoutEntry> out;
    layOut(out);
    return out;
}

void UISystem::layOut(std::vector<LayoutEntry>& out) {
    out.clear();
    for (Canvas* canvas : Canvas::all()) collect(canvas->rootFrame(), canvas->gameObject(), *canvas, out);
}

// layout_ and layoutFresh_ are mutable so that this const getter can fill the cache; frameStart
// makes it stale again.
const std::vector<LayoutEntry>& UISystem::lastLayout() const {
    if (!layoutFresh_) {
        layOut(layout_);
        layoutFresh_ = true;
    }
    return layout_;
}

// Runs each frame because the graphics system may appear, change or go. The old subscription is
// dropped before the new one is made.
void UISystem::connect() {
    GraphicsSystem* graphics = GraphicsSystem::current();
    if (graphics == graphics_) return;
    graphics_ = graphics;
    drawing_.reset();
    if (graphics != nullptr) drawing_ = graphics->drawOverCameras.subscribe([this](RenderDevice& d) { draw(d); });
}

void UISystem::frameStart() {
    connect();
    layoutFresh_ = false;
    if (InputSystem* input = InputSystem::find()) {
        LayoutSource source([](std::vector<LayoutEntry>& out) { layOut(out); }, layout_);
        events_.process(*input, source);
        // When the routing asked for no layout, layout_ still holds an older frame's entries and
        // must stay marked stale.
        layoutFresh_ = source.made();
    }
}

void UISystem::buildDrawList(DrawList& list) {
    list.clear();
    list.setEmissionLayerMask(0);  // the interface gives off no glow
    list.beginItem(0);
    const std::vector<LayoutEntry> entries = layOut();
    // Texts put their glyphs in the atlases first, so no atlas grows while the list is filled.
    for (const LayoutEntry& e : entries) e.graphic->prepare(e.frame.rect, e.canvas->scaleFactor());
    for (const LayoutEntry& e : entries) {
        UIMesh mesh(list, e.frame.toScreen, e.graphic->drawMaterial(), e.graphic->stateTint(), e.canvas->scaleFactor());
        e.graphic->populate(mesh, e.frame.rect);
    }
}

void UISystem::draw(RenderDevice& device) {
    if (device.isHeadless()) return;
    try {
        buildDrawList(drawList_);
        if (drawList_.batches().empty()) return;
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        CameraPass pass;
        pass.clear = false;
        pass.viewport = Rect(0, 0, w, h);
        // Maps pixels to clip space: on a screen 1920 wide, x = 0 gives -1, 960 gives 0 and 1920
        // gives 1.
        pass.worldToClip = {2.0f / w, 0, 0, 0, 2.0f / h, 0, -1, -1, 1};
        pass.drawList = &drawList_;
        device.drawCamera(pass);
    } catch (const std::exception& e) {
        // A widget that throws costs the interface this frame's picture, but the exception does
        // not reach the graphics system.
        Log::Error(std::string("the interface failed to draw: ") + e.what());
    }
}

}  // namespace gr
