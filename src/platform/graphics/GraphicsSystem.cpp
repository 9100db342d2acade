/*
 * Draws a frame: the box of each renderer is worked out once, every camera culls against these
 * boxes, draws what it sees and runs its effects, and the behaviours then hear of visibility
 * changes. Cameras only ever set visibleThisFrame_, so it is reset before the first one and
 * compared with visible_ after the last. During a camera's effects currentEmission_ and
 * currentLit_ are set, which is how Graphics::AddGlow finds them through current(). Intermediate
 * pictures are borrowed from the RenderTexture pool.
 */
#include "platform/graphics/GraphicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/PostEffect.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ScreenOverlay.h"

namespace gr {

GraphicsSystem* GraphicsSystem::current_ = nullptr;

namespace {
// The texture a renderer mostly draws with, to keep equal sort keys together.
std::uint64_t textureKey(const Renderer& r) {
    const Texture* t = r.mainTexture();
    return t != nullptr ? t->id() : 0;
}

// What the comparison needs, read once per renderer, so that sorting does not ask for positions
// and textures again at each comparison.
struct SortKey {
    int layer;
    int order;
    float z;
    std::uint64_t texture;
    std::uint64_t id;
};

// Sorting layer, sorting order, farther first, then by texture so equal keys batch.
void sortForDrawing(std::vector<const Renderer*>& renderers) {
    std::vector<SortKey> keys;
    keys.reserve(renderers.size());
    for (const Renderer* r : renderers) {
        keys.push_back(
            {r->sortingLayer.value(), r->sortingOrder, r->transform().position().z, textureKey(*r), r->instanceId()});
    }
    // Indices are sorted rather than renderers, because keys[i] belongs to renderers[i] and both
    // must stay in step until the end.
    std::vector<std::size_t> order(renderers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const SortKey& ka = keys[a];
        const SortKey& kb = keys[b];
        if (ka.layer != kb.layer) return ka.layer < kb.layer;
        if (ka.order != kb.order) return ka.order < kb.order;
        if (ka.z != kb.z) return ka.z > kb.z;  // farther from the camera first
        if (ka.texture != kb.texture) return ka.texture < kb.texture;
        // std::sort is not stable, so without this last key renderers that are otherwise equal
        // could swap places from frame to frame.
        return ka.id < kb.id;
    });
    std::vector<const Renderer*> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(renderers[i]);
    renderers = std::move(sorted);
}

// Keeps the order in which GetComponents returns the effects; drawCamera applies them in that
// order.
std::vector<PostEffect*> liveEffects(Camera& camera) {
    std::vector<PostEffect*> out;
    for (PostEffect* e : camera.gameObject().GetComponents<PostEffect>()) {
        if (e->isActiveAndEnabled()) out.push_back(e);
    }
    return out;
}

// The part of a w x h picture (pixels from its bottom-left) that the light of
// the draw list covers, whole pixels; empty when nothing gives off light.
Rect litRect(const DrawList& list, const std::array<float, 9>& worldToClip, int w, int h) {
    if (!list.emits()) return {};
    const Vector2 lo = list.emissiveMin(), hi = list.emissiveMax();
    // Starts inside out, so the first corner sets all four limits.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // With a rotated camera two opposite corners no longer span the box on screen, so all four are
    // transformed.
    for (const Vector2 p : {lo, hi, Vector2{lo.x, hi.y}, Vector2{hi.x, lo.y}}) {
        // The matrix is stored column by column, with the translation in elements 6 and 7.
        const float cx = worldToClip[0] * p.x + worldToClip[3] * p.y + worldToClip[6];
        const float cy = worldToClip[1] * p.x + worldToClip[4] * p.y + worldToClip[7];
        // Clip space runs from -1 to 1: with w = 200, cx = 0.5 becomes 0.75 * 200 = 150 pixels.
        const float px = (cx * 0.5f + 0.5f) * static_cast<float>(w), py = (cy * 0.5f + 0.5f) * static_cast<float>(h);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    // A pixel more on each side for the rounding of the rasteriser.
    x0 = std::clamp(std::floor(x0) - 1, 0.0f, static_cast<float>(w));
    y0 = std::clamp(std::floor(y0) - 1, 0.0f, static_cast<float>(h));
    x1 = std::clamp(std::ceil(x1) + 1, 0.0f, static_cast<float>(w));
    y1 = std::clamp(std::ceil(y1) + 1, 0.0f, static_cast<float>(h));
    // Light wholly beside the picture ends here: with w = 200, a span of 250 to 300 is clamped to
    // 200 on both ends and has no width.
    if (!(x1 > x0 && y1 > y0)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The emission picture is set up from this one glow, its layer mask and quality, even when the
// camera has several.
const Glow* firstGlow(const std::vector<PostEffect*>& effects) {
    for (const PostEffect* e : effects) {
        if (const auto* g = dynamic_cast<const Glow*>(e)) return g;
    }
    return nullptr;
}
}  // namespace

GraphicsSystem::GraphicsSystem(std::unique_ptr<RenderDevice> device)
    : device_(device ? std::move(device) : std::make_unique<HeadlessRenderDevice>(Screen::width(), Screen::height())) {
    current_ = this;
}

GraphicsSystem::~GraphicsSystem() {
    // Pooled targets hold device resources; let them go while the device is here.
    RenderTexture::ReleaseAllTemporaries();
    // A system made or rendered later may have taken over, and its pointer has to stay.
    if (current_ == this) current_ = nullptr;
}

void GraphicsSystem::render() {
    // The system that renders becomes the current one, so Graphics calls made by its effects reach
    // its own device.
    current_ = this;
    // The headless device takes its size from Screen itself, so there is nothing to carry over.
    if (!device_->isHeadless()) {
        const auto size = device_->screenSize();
        Screen::setSize(size[0], size[1]);
    }
    stats_ = {};
    // Emptied but not erased: the vectors keep their memory, and a camera that does not draw this
    // frame reports an empty list instead of an old one.
    for (auto& [camera, drawn] : drawOrder_) drawn.clear();
    device_->beginFrame();

    std::vector<Item>& items = items_;
    items.clear();
    for (Renderer* r : Renderer::all()) {
        r->visibleThisFrame_ = false;
        const Bounds b = r->bounds();
        items.push_back({r, b.min(), b.max(), r->gameObject().layer()});
    }
    for (Camera* camera : Camera::allCameras()) {
        // A camera that throws is logged, and the cameras after it still draw.
        try {
            drawCamera(*camera, items);
        } catch (const std::exception& e) {
            Log::Error("camera \"" + camera->name() + "\" failed to draw: " + e.what());
        }
    }
    if (picturesShown_) {
        drawOverCameras.invoke(*device_);
        for (ScreenOverlay* overlay : ScreenOverlay::all()) {
            if (overlay->color.a > 0) device_->drawOverlay(overlay->color);
        }
    }
    device_->endFrame();
    updateVisibility(items);
}

void GraphicsSystem::drawCamera(Camera& camera, std::vector<Item>& items) {
    const Rect viewport = camera.pixelRect();
    // A viewport under one pixel is not counted, and its camera makes nothing visible.
    if (viewport.width < 1 || viewport.height < 1) return;
    ++stats_.cameras;

    auto& drawn = drawOrder_[camera.instanceId()];
    // The test of Camera::sees, with the view's corners worked out once.
    const Bounds view = camera.viewBounds();
    const Vector3 vlo = view.min(), vhi = view.max();
    const std::uint32_t mask = camera.cullingMask;
    for (Item& item : items) {
        // The layer picks one bit of the mask: layer 3 passes a mask of 8, since 8 >> 3 is 1. The
        // & 31 keeps the shift below the width of the mask.
        if (((mask >> (item.layer & 31)) & 1u) == 0) continue;
        // Boxes overlap when each begins before the other ends, on x and on y; z plays no part. An
        // item from 4 to 6 passes a view from -5 to 5, as 4 <= 5 and 6 >= -5. Boxes that only
        // touch count as seen.
        if (!(item.lo.x <= vhi.x && item.hi.x >= vlo.x && item.lo.y <= vhi.y && item.hi.y >= vlo.y)) continue;
        item.renderer->visibleThisFrame_ = true;
        drawn.push_back(item.renderer);
    }
    // A renderer seen by two cameras counts twice.
    stats_.renderersDrawn += static_cast<int>(drawn.size());
    // Nobody sees the picture: what the camera sees is all that is read.
    if (!picturesShown_) return;
    // A device that draws nothing needs no order: it is worked out only when asked for.
    if (!device_->isHeadless()) sortForDrawing(drawn);

    const std::vector<PostEffect*> effects = liveEffects(camera);
    const Glow* glow = firstGlow(effects);

    drawList_.clear();
    if (!device_->isHeadless()) {
        if (glow != nullptr) drawList_.setEmissionLayerMask(glow->layerMask);
        for (const Renderer* r : drawn) {
            drawList_.beginItem(r->gameObject().layer());
            r->draw(drawList_, camera);
        }
    }
    stats_.batches += static_cast<int>(drawList_.batches().size());
    stats_.quads += static_cast<int>(drawList_.quadCount());

    CameraPass pass;
    pass.clear = camera.clearFlags == CameraClearFlags::SolidColor;
    pass.clearColor = camera.backgroundColor;
    camera.worldToClip(pass.worldToClip.data());
    pass.drawList = &drawList_;
    RenderTexture* destination = camera.targetTexture.get();
    // The viewport may have fractions, but pooled pictures need whole sides: 639.6 becomes 640.
    const int w = static_cast<int>(std::lround(viewport.width));
    const int h = static_cast<int>(std::lround(viewport.height));
    RenderTexture* emission = nullptr;
    if (glow != nullptr) {
        const auto size = Glow::emissionSize(glow->quality, w, h);
        emission = RenderTexture::GetTemporary(size[0], size[1], RenderTextureFormat::ARGB32);
        pass.emissionTarget = emission;
        // litRect reads both the recorded draw list and the matrix, so they have to be filled
        // before this point.
        pass.lit = litRect(drawList_, pass.worldToClip, w, h);
    }
    currentEmission_ = emission;
    currentLit_ = pass.lit;
    // The device calls take a null destination as it is, but effects need a real picture to write
    // to, so null is replaced by the screen here.
    RenderTexture& finalTarget = destination != nullptr ? *destination : device_->screenTarget();
    // Runs one effect and tells whether it got through. A failure is logged and goes no further,
    // so the effects after it still get their turn.
    const auto runEffect = [&](PostEffect& effect, auto&& apply) {
        try {
            apply();
            return true;
        } catch (const std::exception& e) {
            Log::Error("post-effect on \"" + camera.name() + "\" (" + effect.type().name + ") failed: " + e.what());
            return false;
        }
    };

    // This also holds for a camera without effects, since all_of is true for an empty range, so a
    // plain camera draws straight into its target.
    if (std::all_of(effects.begin(), effects.end(), [](const PostEffect* e) { return e->addsToImage(); })) {
        // Nothing but light added over the picture: draw it where it goes
        // and add the light there.
        pass.target = destination;
        pass.viewport = viewport;
        device_->drawCamera(pass);
        for (PostEffect* effect : effects) runEffect(*effect, [&] { effect->OnAddToImage(finalTarget, viewport); });
    } else {
        // Post-effects: draw into a picture of the camera's own size, pass it
        // through each effect, then lay the result into the viewport.
        RenderTexture* scene = RenderTexture::GetTemporary(w, h);
        // A camera that does not clear draws over what is already there. That part is copied in
        // first, or laying the result back would wipe it out.
        if (!pass.clear) device_->copyRegion(destination, viewport, *scene);
        pass.target = scene;
        // The scene picture holds this camera's area alone, so a viewport of 640 x 720 at (640, 0)
        // moves to (0, 0) here.
        pass.viewport = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
        device_->drawCamera(pass);

        // The last effect writes straight into the target when the camera covers all of it.
        const bool direct =
            viewport == Rect(0, 0, static_cast<float>(finalTarget.width()), static_cast<float>(finalTarget.height()));
        // Holds the result so far, and passes from picture to picture as the effects replace it.
        RenderTexture* source = scene;
        for (std::size_t i = 0; i < effects.size(); ++i) {
            PostEffect* effect = effects[i];
            if (effect->addsToImage()) {
                // Adds in place, so no second picture is taken and source stays the same.
                runEffect(*effect, [&] { effect->OnAddToImage(*source, pass.viewport); });
                continue;
            }
            // Counts the whole list, additive effects included. With a replacing effect followed
            // by an additive one, the first is not last and writes to a pooled picture; the second
            // adds to that, and the composite below brings it to the target.
            const bool last = i + 1 == effects.size();
            RenderTexture* next = direct && last ? &finalTarget : RenderTexture::GetTemporary(w, h);
            if (!runEffect(*effect, [&] { effect->OnRenderImage(*source, *next); })) {
                RenderTexture::ReleaseTemporary(next);
                continue;
            }
            // Given back only now, because the effect was still reading it.
            RenderTexture::ReleaseTemporary(source);
            source = next;
        }
        if (source != &finalTarget) {
            device_->composite(*source, destination, viewport);
            RenderTexture::ReleaseTemporary(source);
        }
    }
    currentEmission_ = nullptr;
    currentLit_ = {};
    // Both members are reset before the release, so AddGlow cannot find a picture that is back in
    // the pool.
    if (emission != nullptr) RenderTexture::ReleaseTemporary(emission);
}

// Works in two passes. The first brings every visible_ up to date and notes the changes, so a hook
// that asks about another renderer gets this frame's answer. The second calls the hooks, which may
// destroy renderers; that is why the changes are held as Ref and not as the plain pointers of the
// items.
void GraphicsSystem::updateVisibility(std::vector<Item>& items) {
    std::vector<std::pair<Ref<Renderer>, bool>> changed;
    for (Item& item : items) {
        Renderer& r = *item.renderer;
        if (r.visible_ != r.visibleThisFrame_) {
            r.visible_ = r.visibleThisFrame_;
            changed.emplace_back(Ref<Renderer>(&r), r.visible_);
        }
    }
    for (auto& [ref, nowVisible] : changed) {
        Renderer* r = ref.get();
        // An earlier hook may have destroyed or disabled this one. Its visible_ has changed all
        // the same, without a call.
        if (r == nullptr || !r->isActiveAndEnabled()) continue;
        // A lambda cannot capture a structured binding before C++20, hence the plain copy.
        const bool visible = nowVisible;
        r->gameObject().forEachLiveBehaviour([&](Behaviour& b) {
            // Caught for each behaviour, so one failing hook does not keep the others from being
            // called.
            try {
                if (visible) {
                    b.OnBecameVisible();
                } else {
                    b.OnBecameInvisible();
                }
            } catch (const std::exception& e) {
                Log::Error(std::string(visible ? "OnBecameVisible" : "OnBecameInvisible") + " of \"" + b.name() +
                           "\" (" + b.type().name + ") failed: " + e.what());
            }
        });
    }
}

// Returns a copy, empty for a camera that has not drawn. The pointers do not keep the renderers
// alive, so use them before any is destroyed. For a headless device the sort reads positions and
// layers now, so changes made since the frame show in the order.
std::vector<const Renderer*> GraphicsSystem::lastDrawOrder(const Camera& camera) const {
    const auto it = drawOrder_.find(camera.instanceId());
    if (it == drawOrder_.end()) return {};
    std::vector<const Renderer*> drawn = it->second;
    if (device_->isHeadless()) sortForDrawing(drawn);
    return drawn;
}

void Graphics::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
    if (GraphicsSystem* g = GraphicsSystem::current()) g->device().blit(&source, destination, material);
}

void Graphics::AddGlow(RenderTexture& image, Rect viewport, const Glow& glow) {
    GraphicsSystem* g = GraphicsSystem::current();
    if (g == nullptr || g->currentEmission() == nullptr) return;
    // Quality, intensity and radius come from the glow passed in, while the emission picture was
    // sized for the camera's first live glow.
    GlowPass pass;
    pass.quality = Glow::downsampleFactor(glow.quality);
    pass.intensity = glow.intensity;
    pass.taps = Glow::blurTaps(glow.quality, glow.radius, static_cast<int>(std::lround(viewport.height)));
    pass.lit = g->currentLit();
    g->device().glow(*g->currentEmission(), image, viewport, pass);
}

}  // namespace gr
