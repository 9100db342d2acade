#include "ui/ScreenInterface.h"

namespace gr {

void ScreenInterface::handlePointerDown(PointerEventData& eventData) {
    lastPointerEventData = eventData;
    OnPointerDown.invoke(eventData);
    holding = true;
}

void ScreenInterface::handlePointerUp(PointerEventData& eventData) {
    lastPointerEventData = eventData;
    OnPointerUp.invoke(eventData);
    holding = false;
}

void ScreenInterface::handlePointerClick(PointerEventData& eventData) {
    lastPointerEventData = eventData;
    OnPointerClick.invoke(eventData);
}

void ScreenInterface::handleBeginDrag(PointerEventData& eventData) {
    lastPointerEventData = eventData;
    dragStartPosition = eventData.position;
    OnBeginDrag.invoke(eventData);
}

void ScreenInterface::handleDrag(PointerEventData& eventData) {
    lastPointerEventData = eventData;
    OnDrag.invoke(eventData);
}

void ScreenInterface::handleEndDrag(PointerEventData& eventData) {
    lastPointerEventData = eventData;
    OnEndDrag.invoke(eventData);
    OnDistanceDragged.invoke(dragStartPosition - eventData.position);
}

void ScreenInterface::handleScroll(PointerEventData& eventData) { OnScroll.invoke(eventData); }

void ScreenInterface::FixedUpdate() {
    if (holding) OnPointerHold.invoke(lastPointerEventData);
}

void ScreenInterface::OnDisable() {
    // A surface switched off under a finger lets go, so the rockets do not
    // stay lit until some later release finds it again.
    if (!holding) return;
    holding = false;
    OnPointerUp.invoke(lastPointerEventData);
}

void ScreenInterface::OnDestroy() {
    // The listeners of a scene that is going away are dropped with it.
    OnPointerClick.clear();
    OnPointerDown.clear();
    OnPointerHold.clear();
    OnPointerUp.clear();
    OnBeginDrag.clear();
    OnDrag.clear();
    OnEndDrag.clear();
    OnScroll.clear();
}

}  // namespace gr
