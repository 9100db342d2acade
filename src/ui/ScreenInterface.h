#pragma once
// The game surface: a full-screen, invisible pointer catcher behind the
// widgets of a scene (on a backdrop canvas), which turns the pointer's
// press, hold, release, click, drag and scroll into class-wide events. The
// vehicle controller fires the rockets on its press and release, the shops
// and the carousel listen to its clicks and drags, and the level's preview
// skips on a click. Space or Up (or the gamepad's A) hold it like a finger
// through a key shortcut on the same object.
//
// One surface per scene that needs it, reachable through Instance().
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Singleton.h"
#include "platform/ui/PointerHandlers.h"

namespace gr {

using PointerEventHandler = Event<const PointerEventData&>;

class ScreenInterface : public SceneSingleton<ScreenInterface>,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler,
                        public BeginDragHandler,
                        public DragHandler,
                        public EndDragHandler,
                        public ScrollHandler {
public:
    static inline PointerEventHandler OnPointerClick;
    static inline PointerEventHandler OnPointerDown;
    static inline PointerEventHandler OnPointerHold;
    static inline PointerEventHandler OnPointerUp;
    static inline PointerEventHandler OnBeginDrag;
    static inline PointerEventHandler OnDrag;
    static inline PointerEventHandler OnEndDrag;
    static inline PointerEventHandler OnScroll;
    // The drag's start position minus its end position, in screen pixels, at the end of each drag.
    static inline Event<Vector2> OnDistanceDragged;

    // A pointer is down on the surface.
    bool holding = false;
    PointerEventData lastPointerEventData;
    Vector2 dragStartPosition;

    ScreenInterface() = default;
    ScreenInterface(const ScreenInterface&) = default;

    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void handlePointerDown(PointerEventData& eventData) override;
    void handlePointerUp(PointerEventData& eventData) override;
    void handlePointerClick(PointerEventData& eventData) override;
    void handleBeginDrag(PointerEventData& eventData) override;
    void handleDrag(PointerEventData& eventData) override;
    void handleEndDrag(PointerEventData& eventData) override;
    void handleScroll(PointerEventData& eventData) override;
};
GR_COMPONENT(ScreenInterface, "ScreenInterface");

}  // namespace gr
