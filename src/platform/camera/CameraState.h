#pragma once
// What a 2D orthographic camera shows: the world point at the centre of the
// screen and the orthographic size (half the visible height, world units).
#include "foundation/Vector.h"

namespace gr {

struct CameraState {
    Vector2 position;
    float orthographicSize = 5.0f;

    // The state a fraction `amount` (0..1) of the way from a to b.
    static CameraState lerp(const CameraState& a, const CameraState& b, float amount) {
        return {Vector2::lerp(a.position, b.position, amount),
                a.orthographicSize + (b.orthographicSize - a.orthographicSize) * amount};
    }
    bool operator==(const CameraState&) const = default;
};

}  // namespace gr
