#pragma once
// The world behind the menu screens (home, the shops): the main camera over
// deep space and stars that fill its view, and plain sprites placed in it.
#include <string>

#include "foundation/Vector.h"

namespace gr {

class Camera;
class SpriteRenderer;

class MenuBackdrop {
public:
    static constexpr float CAMERA_Z = -10.0f;

    // The main camera at the origin, `orthographicSize` world units from the
    // centre to the top, drawing every layer but the interface's, with the
    // space background carried along and fitted to its view.
    static Camera& AddCamera(float orthographicSize);
    // A sprite of the art set on an object of its own.
    static SpriteRenderer& AddSprite(const std::string& name, const char* spriteName, Vector3 position, float scale,
                                     int sortingOrder = 0);
};

}  // namespace gr
