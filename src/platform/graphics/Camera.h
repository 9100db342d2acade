#pragma once
// An orthographic camera looking down the z axis at the plane of the game.
// It shows a box `orthographicSize` world units tall from the centre (half
// the view height), as wide as the aspect of its pixel rectangle allows,
// turned with the object about z. It draws the renderers on the layers in
// `cullingMask` into its viewport `rect` (fractions of the target) on the
// screen, or into `targetTexture`. Cameras draw in order of `depth`, lowest
// first.
//
// Coordinates: world units; viewport from (0, 0) at the bottom-left of the
// camera's rectangle to (1, 1) at its top-right; screen pixels from the
// bottom-left of the screen (or target texture). The z of a viewport or
// screen point is its distance in front of the camera.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/LiveRegistry.h"
#include "platform/graphics/RenderTexture.h"

namespace gr {

enum class CameraClearFlags {
    SolidColor = 0,  // fill with backgroundColor first
    Nothing = 1,     // draw over what is there (a camera stacked on another)
};

class Camera : public Behaviour {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    float orthographicSize = 5;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rect rect{0, 0, 1, 1};
    std::uint32_t cullingMask = 0xffffffffu;
    float depth = 0;
    std::shared_ptr<RenderTexture> targetTexture;

    Camera() = default;
    Camera(const Camera&) = default;

    static std::vector<Field> fields();

    // The first enabled camera whose object is tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, lowest depth first.
    static std::vector<Camera*> allCameras();

    // Size of what it draws into: the target texture, else the screen.
    Vector2 targetSize() const;
    // Its rectangle in target pixels (rect clamped to the target).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // World-space box of what it shows (the bounding box when turned).
    Bounds viewBounds() const;
    // Whether a renderer on `layer` with these world bounds is in view.
    bool sees(int layer, const Bounds& bounds) const;
    // The same test against a view box worked out once (viewBounds()), for
    // testing many renderers in one frame. GraphicsSystem's cull makes this
    // test inline: keep the two alike.
    bool sees(int layer, const Bounds& bounds, const Bounds& view) const;
    // Column-major 3x3 matrix from world x, y to clip space x, y.
    void worldToClip(float out[9]) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    LiveRegistry<Camera>::Slot slot_;
};
GR_COMPONENT(Camera, "Camera");

}  // namespace gr
