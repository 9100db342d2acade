/*
 * Keeps temporary render targets in one list for the whole process, which GetTemporary searches
 * for a free match and ReleaseTemporary marks free again.
 */
#include "platform/graphics/RenderTexture.h"

#include <algorithm>

namespace gr {

namespace {
struct PooledTarget {
    std::unique_ptr<RenderTexture> texture;
    bool inUse = false;
};
std::vector<PooledTarget>& pool() {
    static std::vector<PooledTarget> targets;
    return targets;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format, std::string name)
    : Texture(std::move(name), std::max(1, width), std::max(1, height)), depthBits_(depthBits), format_(format) {}

RenderTexture* RenderTexture::GetTemporary(int width, int height, RenderTextureFormat format) {
    // Clamped as the constructor does; otherwise a 0 x 5 request would never match its own pooled
    // 1 x 5 target.
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto& target : pool()) {
        if (!target.inUse && target.texture->width() == width && target.texture->height() == height &&
            target.texture->format() == format) {
            target.inUse = true;
            return target.texture.get();
        }
    }
    // Each texture has its own heap allocation, so pointers handed out earlier survive the vector
    // growing.
    pool().push_back({std::make_unique<RenderTexture>(width, height, 0, format, "Temporary"), true});
    return pool().back().texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    for (auto& target : pool()) {
        if (target.texture.get() == texture) target.inUse = false;
    }
}

// Destroys targets still in use too, so no pointer from GetTemporary may be used afterwards.
void RenderTexture::ReleaseAllTemporaries() { pool().clear(); }

}  // namespace gr
