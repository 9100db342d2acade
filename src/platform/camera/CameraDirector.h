#pragma once
// The director ("brain") on the output camera's object: every late frame it
// shows the live virtual camera, and when the live camera changes it blends
// from what was on screen to the new camera with `defaultBlend` (a cut is
// immediate). The result goes to its own object's transform (x and y; z is
// kept) and to `orthographicSizeSink`, which the output camera binds to its
// orthographic size.
//
// The live camera is the most recently enabled virtual camera; among
// cameras enabled in the same frame the higher priority wins, then the later
// one. When the live camera is disabled the director falls back to the next
// by the same rule; with no candidate at all it holds the last picture.
//
// Blends and camera damping run in game time, so a time scale of 0 holds
// them; `ignoreTimeScale` runs them in unscaled time instead.
#include <functional>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Event.h"
#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraState.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

// A blend under way: its own copy of the definition, the outgoing side (a
// camera that keeps updating, or a still picture when the switch came during
// another blend or the outgoing camera is gone) and the incoming camera.
struct ActiveCameraBlend {
    CameraBlend definition;
    float elapsed = 0.0f;
    Ref<VirtualCamera> from;
    CameraState fromState;
    Ref<VirtualCamera> to;

    float duration() const { return definition.duration(); }
    // Share of the duration gone by, 0..1.
    float progress() const;
    // Share of the way from the outgoing to the incoming state, 0..1.
    float amount() const { return definition.amountAt(progress()); }
};

class CameraDirector : public Behaviour {
public:
    // The blend of the next switch; a running blend keeps the definition it
    // started with.
    CameraBlend defaultBlend{BlendStyle::EaseInOut, 2.0f};
    bool ignoreTimeScale = false;
    // Width / height of the output view, for the framing of the cameras.
    float aspect = 16.0f / 9.0f;
    std::function<void(float)> orthographicSizeSink;

    // Keeps one object clear of what the interface covers: once the live
    // camera is framed, the picture moves just enough that `keepClear`, with
    // `keepClearRadius` world units round it, stays on the screen and out of
    // every rectangle `coveredAreas` returns (fractions of the screen, 0..1
    // from the lower-left). Nothing moves while `keepClear` is absent.
    Ref<Transform> keepClear;
    float keepClearRadius = 0.0f;
    std::function<std::vector<Rect>()> coveredAreas;

    // Raised when a camera goes live: the incoming camera and the outgoing
    // one (null when there was none).
    Event<VirtualCamera*, VirtualCamera*> OnCameraActivated;

    // The camera on screen (or being blended to); null when there is none.
    VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    bool IsBlending() const { return blending_; }
    // The blend under way, or null.
    const ActiveCameraBlend* ActiveBlend() const { return blending_ ? &blend_ : nullptr; }
    // What the output shows, as of the last late frame.
    const CameraState& CurrentState() const { return output_; }

    void OnEnable() override;
    void LateUpdate() override;

    // In templates: defaultBlend, ignoreTimeScale, aspect.
    static std::vector<Field> fields();

private:
    VirtualCamera* pickLive() const;
    void switchTo(VirtualCamera* incoming, VirtualCamera* outgoing);
    void write();
    void keepTargetClear();

    Ref<VirtualCamera> active_;
    ActiveCameraBlend blend_;
    bool blending_ = false;
    CameraState output_;
    bool hasOutput_ = false;
};
GR_COMPONENT(CameraDirector, "CameraDirector");

// In templates a blend is {"style": "EaseInOut" (or its number), "time":
// seconds, "customCurve": [[time, amount], ...]}; the curve runs straight
// between its keys. Keys left out keep the field's value.
template <>
struct FieldCodec<CameraBlend> : CopyByValue {
    static void read(const nlohmann::json& j, CameraBlend& out, TemplateReadContext& ctx);
};

}  // namespace gr
