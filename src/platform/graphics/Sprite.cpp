/*
 * Builds a sprite over a ready texture and picks the animation frame for a given time.
 */
#include "platform/graphics/Sprite.h"

#include <cmath>

namespace gr {

std::unique_ptr<Sprite> Sprite::create(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                       Vector2 pivot, SpriteBorder border) {
    auto sprite = std::make_unique<Sprite>();
    sprite->name = std::move(name);
    // The size must be read before the pointer is moved out of `texture` below.
    sprite->pixelWidth = static_cast<float>(texture->width());
    sprite->pixelHeight = static_cast<float>(texture->height());
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->pivot = pivot;
    sprite->border = border;
    return sprite;
}

const Sprite* SpriteAnimation::frameAt(float seconds) const {
    if (frames.empty()) return nullptr;
    const auto count = static_cast<long>(frames.size());
    // At 12 fps, 0.5 s gives index 6: of 4 frames, a loop shows frame 2 and a single run holds
    // frame 3.
    long index = fps > 0 && seconds > 0 ? static_cast<long>(std::floor(seconds * fps)) : 0;
    index = loop ? index % count : std::min(index, count - 1);
    return frames[static_cast<std::size_t>(index)];
}

}  // namespace gr
