#pragma once
// The record every pointer event carries: which pointer (a finger, the
// mouse, or a key acting as a finger), where it is in screen pixels from the
// bottom-left, where it went down, how far it moved since the last event,
// the wheel's turn for scrolls, and the objects it pressed, drags and is
// over. World objects also get the camera that saw them and the point in
// the world under the pointer.
#include "foundation/Vector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace gr {

class Camera;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    // Finger ids from 0 up; -1 is the mouse; keys acting as fingers count
    // down from KEY_POINTER_BASE.
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    // Where in the world the pointer is over a world object (z 0).
    Vector3 worldPosition;

    // The object under the pointer when the event happened.
    Ref<GameObject> pointerCurrentRaycast;
    // The object the pointer is over (the one that got its enter event).
    Ref<GameObject> pointerEnter;
    // The object that took the press, and the one the press hit.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    // The object that takes the drag.
    Ref<GameObject> pointerDrag;
    // The camera that showed the world object pressed (null over widgets).
    Ref<Camera> pressEventCamera;
    Ref<Camera> enterEventCamera;

    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;

    static constexpr int KEY_POINTER_BASE = -100;
};

}  // namespace gr
