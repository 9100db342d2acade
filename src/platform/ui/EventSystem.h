#pragma once
// Routes the pointers (fingers, the mouse, keys acting as fingers) to the
// objects under them, once a frame right after input is read. What a
// pointer is over, in this order:
//   1. the topmost widget of an overlay canvas that catches pointers;
//   2. else the topmost clickable world object (an object, or a child of
//      one, with a pointer handler) whose sprite or 2D collider is under it,
//      from the camera drawn last (colliders only when the scene has physics);
//   3. else the topmost widget of a backdrop canvas (the game surface).
// A widget that catches pointers but has no handler for an event still
// keeps it from what lies behind.
//
// The events, each with the pointer's screen position: press, release (to
// the object that took the press), click (release over the pressed object
// with no drag in between), drag start (once the pointer has moved
// `dragThreshold` pixels from the press; the event carries the press point,
// so a drag measures from where the finger went down), drag, drag end,
// scroll (the mouse wheel, to what is under the mouse), and enter and exit
// as the pointer comes over objects and leaves them.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/Ref.h"
#include "platform/input/Touch.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace gr {

class Camera;
class Canvas;
class Collider2D;
class Graphic;
class InputSystem;

// One graphic of the interface as laid out for a frame, bottom to top.
struct LayoutEntry {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    UIFrame frame;
};

// The interface's layout for one frame of routing, worked out the first time
// a pointer or key needs it (most frames of play need none), before any
// handler of the frame runs.
class LayoutSource {
public:
    explicit LayoutSource(std::function<void(std::vector<LayoutEntry>&)> make, std::vector<LayoutEntry>& storage)
        : make_(std::move(make)), storage_(storage) {}
    const std::vector<LayoutEntry>& get() {
        if (!made_) {
            made_ = true;
            make_(storage_);
        }
        return storage_;
    }
    bool made() const { return made_; }

private:
    std::function<void(std::vector<LayoutEntry>&)> make_;
    std::vector<LayoutEntry>& storage_;
    bool made_ = false;
};

struct PointerHit {
    enum class Kind { None, Widget, World, Backdrop };
    Kind kind = Kind::None;
    GameObject* object = nullptr;
    Camera* camera = nullptr;
    Vector3 worldPosition;
};

class EventSystem {
public:
    // Pixels a pointer moves from its press before the drag starts.
    float dragThreshold = 10.0f;

    // Radius of the circle round the pointer's world point that colliders must touch.
    static constexpr float PICK_RADIUS = 0.001f;

    // One frame of routing, over the interface as laid out now.
    void process(InputSystem& input, const std::vector<LayoutEntry>& layout);
    // The same, laying the interface out only if something needs it.
    void process(InputSystem& input, LayoutSource& layout);
    // What a pointer at the screen point is over.
    PointerHit raycast(Vector2 screen, const std::vector<LayoutEntry>& layout);

    // The record of a pointer that is down or hovering, or null.
    const PointerEventData* pointer(int pointerId) const;

private:
    struct PointerState {
        PointerEventData data;
        bool down = false;
    };

    PointerState& stateOf(int pointerId);
    void press(PointerState& p, const PointerHit& hit);
    void release(PointerState& p, const PointerHit& hit);
    void drag(PointerState& p);
    void updateEnter(PointerState& p, GameObject* over, Camera* camera);
    void processTouch(const Touch& touch, LayoutSource& layout);
    void processShortcuts(InputSystem& input, LayoutSource& layout);
    PointerHit worldHit(Vector2 screen);

    std::map<int, PointerState> pointers_;
    // Keys acting as fingers.
    std::map<InputControl, Ref<KeyShortcut>> claims_;
    // The controls held in the last frame, and this frame's as they are found
    // (few at a time, so plain lists, kept to spare allocations each frame).
    std::vector<InputControl> heldControls_;
    std::vector<InputControl> heldNow_;
    std::vector<std::uint64_t> pressedNow_;
    std::map<std::uint64_t, std::pair<Ref<KeyShortcut>, PointerState>> pressedShortcuts_;
    int nextKeyPointer_ = 0;
    std::vector<Collider2D*> pickScratch_;
};

}  // namespace gr
