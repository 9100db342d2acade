#pragma once
// One finger on the screen, as the game reads it once a frame. The mouse's
// left button counts as a finger too (see InputSystem::mouseActsAsTouch), so
// the desktop plays like the phone.
#include "foundation/Vector.h"

namespace gr {

enum class TouchPhase {
    Began,       // the finger went down this frame
    Moved,       // it moved this frame
    Stationary,  // it is down and did not move this frame
    Ended,       // it was lifted this frame
    Canceled,    // the system took it away (focus lost); treat like Ended
};

struct Touch {
    // Stays the same while the finger is down; the mouse is MOUSE_FINGER_ID.
    int fingerId = 0;
    // Screen pixels from the bottom-left corner.
    Vector2 position;
    // Movement since the last frame, in pixels.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;

    static constexpr int MOUSE_FINGER_ID = -1;
};

}  // namespace gr
