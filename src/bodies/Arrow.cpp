/*
 * Builds the HUD pointer and drives it from the portal's visibility events. Create assembles the
 * picture and target, Start subscribes, and from then on Enable and Disable fade the picture and
 * switch `follow`, which Update checks before placing the arrow. Placement runs from world to
 * viewport, on to screen pixels, and ends in the parent's local frame.
 */
#include "bodies/Arrow.h"

#include <cmath>

#include "foundation/Vector.h"
#include "hazards/LevelHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace gr {

Arrow* Arrow::Create(Transform& parent, const Sprite* picture, Portal* target) {
    GameObject& object = parent.gameObject().CreateChild("Arrow");
    object.setLayer(parent.gameObject().layer());
    auto* rect = object.AddComponent<RectTransform>();
    // Interface pictures show 100 / pixelsPerUnit canvas units per pixel.
    const Vector2 size = picture != nullptr
                             ? Vector2{picture->pixelWidth, picture->pixelHeight} * (100.0f / picture->pixelsPerUnit)
                             : Vector2{64.0f, 64.0f};
    // A picture 128 pixels wide at 200 pixels per unit comes out 64 canvas units wide.
    rect->pin({0.5f, 0.5f}, size);
    auto* shown = object.AddComponent<UIImage>();
    shown->sprite = picture;
    shown->raycastTarget = false;
    shown->color.a = 0.0f;
    auto* arrow = object.AddComponent<Arrow>();
    arrow->image = shown;
    arrow->portal = target;
    return arrow;
}

void Arrow::Start() {
    // A portal assigned after this point would still be followed by Update, but its visibility
    // events would not be heard.
    if (portal) {
        portalSubscriptions_ += portal->OnInvisible.subscribe([this] { Enable(); });
        portalSubscriptions_ += portal->OnVisible.subscribe([this] { Disable(); });
    }
    if (image) image->color.a = 0.0f;
}

void Arrow::OnDestroy() { portalSubscriptions_.clear(); }

void Arrow::Enable() {
    follow = true;
    if (!image) return;
    // A fade still running the other way would undo this one.
    Tweens::Kill(image.get());
    Tweens::Fade(*image, 1.0f, FADE_TIME);
}

// `follow` stays set until the fade ends, so the arrow keeps tracking the portal while it is still
// partly visible. Without a picture there is nothing to fade, and following stops at once.
void Arrow::Disable() {
    if (!image) {
        follow = false;
        return;
    }
    Tweens::Kill(image.get());
    const Ref<Arrow> self(this);
    Tweens::Fade(*image, 0.0f, FADE_TIME)->OnComplete([self] {
        if (self) self->follow = false;
    });
}

void Arrow::Update() {
    if (follow && portal) PositionArrow(portal->transform());
}

void Arrow::PositionArrow(const Transform& target) {
    const Camera* camera = LevelHooks::gameSceneCamera();
    if (camera == nullptr) return;
    const Vector3 v = camera->WorldToViewportPoint(target.position());
    // Bearing of the target from the screen centre: 0 straight up, clockwise.
    const float a = std::atan2(v.x - 0.5f, v.y - 0.5f);
    // With the target at viewport (1.5, 0.5), a is 90 degrees, the arrow turns to -90 and the edge
    // point becomes (0.9, 0.5).
    transform().setLocalEulerZ(-a * DEG_PER_RAD);
    const Vector3 edge{0.5f + std::sin(a) * EDGE_SHARE, 0.5f + std::cos(a) * EDGE_SHARE, v.z};
    const Vector3 screen = camera->ViewportToScreenPoint(edge);
    placeAtScreenPoint({screen.x, screen.y});
}

void Arrow::placeAtScreenPoint(Vector2 screen) {
    const Transform* parent = transform().parent();
    if (parent == nullptr) return;
    const UIFrame frame = RectTransform::frameOf(*parent);
    Vector2 local;
    if (!frame.valid || !frame.screenToLocal(screen, local)) return;
    // The anchored position is measured from the anchors' reference point.
    Vector2 reference = frame.rect.center();
    // With both anchors at 0.5, lo and hi meet at the parent's centre and the pivot drops out.
    // Anchors 0 and 1 on a parent 800 wide with pivot 0.25 put the reference 200 from its left
    // edge.
    if (const auto* rt = GetComponent<RectTransform>()) {
        const Rect& p = frame.rect;
        const Vector2 lo{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
        const Vector2 hi{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
        reference = {lo.x + (hi.x - lo.x) * rt->pivot.x, lo.y + (hi.y - lo.y) * rt->pivot.y};
    } else {
        reference = {0.0f, 0.0f};
    }
    const Vector3 old = transform().localPosition();
    transform().setLocalPosition({local.x - reference.x, local.y - reference.y, old.z});
}

}  // namespace gr
