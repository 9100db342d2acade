#pragma once
// Game-wide constants.
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

namespace gr {

struct Constants {
    // The gravitational constant of the game's planets.
    static constexpr float G = 33.0f;
    // The platform's line break.
    static constexpr const char* NL = "\n";
    static constexpr Vector2 ZeroVector{0.0f, 0.0f};
    static constexpr Vector2 OneVector{1.0f, 1.0f};
    static constexpr Quaternion IdentityQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace gr
