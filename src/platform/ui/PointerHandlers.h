#pragma once
// What a component answers to, one interface per pointer event. The event
// system sends each event to the first object, from the one under the
// pointer up through its parents, that has a live component answering it,
// and to every such component on that object.
//
//   press        PointerDownHandler::handlePointerDown
//   release      PointerUpHandler::handlePointerUp (to the object that took the press)
//   click        PointerClickHandler::handlePointerClick (press and release on the same
//                object without a drag)
//   drag start   BeginDragHandler::handleBeginDrag (the pointer moved past the drag
//                threshold; its position is where the press began)
//   drag         DragHandler::handleDrag
//   drag end     EndDragHandler::handleEndDrag
//   scroll       ScrollHandler::handleScroll
//   enter / exit PointerEnterHandler / PointerExitHandler (the pointer came over or left)
#include "platform/ui/PointerEventData.h"

namespace gr {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void handlePointerDown(PointerEventData& eventData) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void handlePointerUp(PointerEventData& eventData) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void handlePointerClick(PointerEventData& eventData) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void handleBeginDrag(PointerEventData& eventData) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void handleDrag(PointerEventData& eventData) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void handleEndDrag(PointerEventData& eventData) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void handleScroll(PointerEventData& eventData) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void handlePointerEnter(PointerEventData& eventData) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void handlePointerExit(PointerEventData& eventData) = 0;
};

}  // namespace gr
