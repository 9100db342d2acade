/*
 * Converts points between world, viewport and screen space for an orthographic camera, and
 * supplies the view box and matrix for culling and drawing. The conversions chain through viewport
 * space, and all of them rest on pixelRect(), whose shape gives the aspect and so the width of the
 * view. Enabled cameras sit in one shared registry, joined in OnEnable() and left in OnDisable()
 * or on destruction, which main() and allCameras() search.
 */
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/Screen.h"

namespace gr {

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other source files.
LiveRegistry<Camera>& registry() {
    static LiveRegistry<Camera> cameras;
    return cameras;
}
}  // namespace

std::vector<Field> Camera::fields() {
    return {field("orthographicSize", &Camera::orthographicSize),
            field("backgroundColor", &Camera::backgroundColor),
            field("clearFlags", &Camera::clearFlags),
            field("rect", &Camera::rect),
            field("cullingMask", &Camera::cullingMask),
            field("depth", &Camera::depth),
            field("targetTexture", &Camera::targetTexture)};
}

Camera::~Camera() { registry().leave(slot_); }

void Camera::OnEnable() { registry().join(this, slot_); }
void Camera::OnDisable() { registry().leave(slot_); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : registry().items()) {
        if (!c->gameObject().CompareTag(MAIN_CAMERA_TAG)) continue;
        // Lowest depth, then first created, so the answer does not depend on the list order.
        if (best == nullptr || c->depth < best->depth ||
            (c->depth == best->depth && c->instanceId() < best->instanceId())) {
            best = c;
        }
    }
    return best;
}

// Sorts a separate vector, with the same tie rule as main(): equal depths fall back to the
// instance id.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = registry().items();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->instanceId() < b->instanceId();
    });
    return out;
}

Vector2 Camera::targetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Clamps the edges rather than the size, so a rect reaching from -0.25 to 0.75 across an 800 pixel
// target covers pixels 0 to 600. One lying wholly outside shrinks to zero size.
Rect Camera::pixelRect() const {
    const Vector2 size = targetSize();
    const float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
    const float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty rectangle has no shape; 1 avoids dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// Moves the point relative to the camera, turns it back by the camera's angle, then scales the
// view to 0..1. With size 5 and aspect 2 the view is 20 by 10, so a local offset of (5, 2.5) gives
// (0.75, 0.75). A view without extent puts that coordinate at the centre, 0.5.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 eye = transform().position();
    const Vector2 local = Vector2(world - eye).rotated(-transform().eulerZ());
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {halfWidth != 0 ? local.x / (2 * halfWidth) + 0.5f : 0.5f,
            halfHeight != 0 ? local.y / (2 * halfHeight) + 0.5f : 0.5f, world.z - eye.z};
}

// Runs the steps of WorldToViewportPoint() backwards, so scaling comes before the turn: (0.75,
// 0.75) returns to the local offset (5, 2.5). Keep the two in step.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 eye = transform().position();
    const Vector2 local{(viewport.x - 0.5f) * 2 * orthographicSize * aspect(),
                        (viewport.y - 0.5f) * 2 * orthographicSize};
    const Vector2 world = Vector2(eye) + local.rotated(transform().eulerZ());
    return {world.x, world.y, eye.z + viewport.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

// Without width or height there is nothing to divide by, and that coordinate becomes 0.
Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    return {r.width != 0 ? (screen.x - r.x) / r.width : 0.0f, r.height != 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Absolute values keep the extents positive for a negative size and for any angle. Half sizes of
// 10 by 5 turned by 90 degrees give extents of 5 by 10. The box is flat in z, which sees() does
// not compare.
Bounds Camera::viewBounds() const {
    const Vector3 eye = transform().position();
    const float halfHeight = std::abs(orthographicSize), halfWidth = std::abs(orthographicSize * aspect());
    const float turn = transform().eulerZ() * RAD_PER_DEG;
    const float c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
    const float ex = halfWidth * c + halfHeight * s, ey = halfWidth * s + halfHeight * c;
    Bounds b;
    b.center = {eye.x, eye.y, 0};
    b.extents = {ex, ey, 0};
    return b;
}

bool Camera::sees(int layer, const Bounds& bounds) const { return sees(layer, bounds, viewBounds()); }

// Masking with 31 keeps the shift within the 32-bit mask, so layer 33 tests bit 1. Boxes that
// merely touch at an edge count as seen. For a turned camera the view is its bounding box, so
// something just outside a corner can pass.
bool Camera::sees(int layer, const Bounds& bounds, const Bounds& view) const {
    if (((cullingMask >> (layer & 31)) & 1u) == 0) return false;
    const Vector3 lo = bounds.min(), hi = bounds.max(), vlo = view.min(), vhi = view.max();
    return lo.x <= vhi.x && hi.x >= vlo.x && lo.y <= vhi.y && hi.y >= vlo.y;
}

void Camera::worldToClip(float m[9]) const {
    // clip = S * R(-turn) * (world - eye)
    const Vector3 eye = transform().position();
    const float turn = -transform().eulerZ() * RAD_PER_DEG;
    const float c = std::cos(turn), s = std::sin(turn);
    // Clip space runs from -1 to 1, hence division by half sizes: with size 5, aspect 2 and no
    // turn, the point (10, 5) from the eye maps to (1, 1). A zero size collapses everything to the
    // clip origin.
    const float sx = orthographicSize != 0 ? 1.0f / (orthographicSize * aspect()) : 0.0f;
    const float sy = orthographicSize != 0 ? 1.0f / orthographicSize : 0.0f;
    // Rows of the linear part.
    const float a = sx * c, b = -sx * s, d = sy * s, e = sy * c;
    m[0] = a;
    m[1] = d;
    m[2] = 0;
    m[3] = b;
    m[4] = e;
    m[5] = 0;
    // The translation is the negated linear part applied to the eye, which puts the eye at clip
    // (0, 0).
    m[6] = -(a * eye.x + b * eye.y);
    m[7] = -(d * eye.x + e * eye.y);
    m[8] = 1;
}

}  // namespace gr
