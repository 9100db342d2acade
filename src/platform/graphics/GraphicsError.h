#pragma once
// Problems of the graphics layer: unreadable pictures and shader files, a
// shader the driver rejects, no window or GL context. Each message names the
// file or the thing that failed.
#include "foundation/Errors.h"

namespace gr {

class GraphicsError : public GameError {
public:
    using GameError::GameError;
};

// There is no display to open a window on (and no offscreen driver was asked for).
class NoDisplayError : public GraphicsError {
public:
    using GraphicsError::GraphicsError;
};

}  // namespace gr
