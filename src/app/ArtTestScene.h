#pragma once
// A scene that shows the art and the render pipeline at work until the
// game's own screens exist: a starry background, planets (one ringed by an
// orbit line), the rover on a planet with its wheels, driver, rocket and
// flame, a glowing diamond with sparkles, exhaust smoke, a spinning coin, a
// 9-patch panel, and a fade in from black.
#include "platform/engine/Scene.h"

namespace gr {

// Needs the current SpriteRegistry (every sprite it names must be in it).
void buildArtTestScene(Scene& scene);

}  // namespace gr
