/*
 * Collects quads and triangles into shared vertex and index arrays, merging neighbours into
 * batches where one draw call can serve both. Each add appends vertices and indices, then calls
 * extendBatch(), then noteEmission(); the last two read what the earlier steps left at the end of
 * the arrays, so the order matters. The emission switch set by beginItem() holds until the next
 * call or clear().
 */
#include "platform/graphics/DrawList.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {
std::uint32_t channel(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool drawsTogether(const DrawBatch& batch, const Texture& texture, const Material& material) {
    if (batch.texture != &texture) return false;
    if (batch.material == &material) return true;
    // Different materials may share a batch when their colours already sit in the vertices; the
    // batch keeps the first one's pointer.
    return &batch.material->shader() == &material.shader() && material.shader().bakesMaterialColors();
}

const int COLOR_ID = Shader::PropertyToID(Material::COLOR);
const int EMISSION_ID = Shader::PropertyToID(Material::EMISSION_COLOR);
}  // namespace

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    // The layer mask goes back to all layers as well, so a custom mask has to be set after
    // clearing.
    emissionMask_ = 0xffffffffu;
    emissive_ = true;
    firstEmissiveBatch_ = SIZE_MAX;
}

// Needs at least one added vertex, and its batch must exist already. Once the added geometry
// counts, its dark vertices widen the box too.
void DrawList::noteEmission(const Material& material, std::size_t first) {
    const auto glows = [](const DrawVertex& v) { return v.er > 0 || v.eg > 0 || v.eb > 0; };
    const auto added = std::span(vertices_).subspan(first);
    if (material.shader().bakesMaterialColors() && std::none_of(added.begin(), added.end(), glows)) return;
    if (!emits()) {
        firstEmissiveBatch_ = batches_.size() - 1;
        emissiveMin_ = emissiveMax_ = {added.front().x, added.front().y};
    }
    for (const DrawVertex& v : added) {
        emissiveMin_ = {std::min(emissiveMin_.x, v.x), std::min(emissiveMin_.y, v.y)};
        emissiveMax_ = {std::max(emissiveMax_.x, v.x), std::max(emissiveMax_.y, v.y)};
    }
}

// Multiplies by alpha before clamping, so an over-bright red of 2 at alpha 0.5 still packs as 255.
// The colour (1, 0.5, 0, 0.5) packs to 0x80004080.
std::uint32_t DrawList::packColor(Color c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return channel(c.r * a) | (channel(c.g * a) << 8) | (channel(c.b * a) << 16) | (channel(a) << 24);
}

DrawVertex DrawList::vertex(const Material& material, Vector2 position, Vector2 uv, Color tint) const {
    DrawVertex v;
    v.x = position.x;
    v.y = position.y;
    v.u = uv.x;
    v.v = uv.y;
    if (material.shader().bakesMaterialColors()) {
        if (material.HasProperty(COLOR_ID)) tint = tint * material.GetColor(COLOR_ID);
        if (emissive_) {
            const Color e = material.GetColor(EMISSION_ID);
            v.er = e.r;
            v.eg = e.g;
            v.eb = e.b;
        }
    }
    v.color = packColor(tint);
    return v;
}

void DrawList::extendBatch(const Texture& texture, const Material& material, std::uint32_t indexCount) {
    if (batches_.empty() || !drawsTogether(batches_.back(), texture, material)) {
        // The indices are already in the array, so the start lies indexCount back: after a quad
        // grows it from 12 to 18, the batch begins at 12.
        batches_.push_back({&texture, &material, static_cast<std::uint32_t>(indices_.size()) - indexCount, 0});
    }
    batches_.back().indexCount += indexCount;
}

void DrawList::addQuad(const Texture& texture, const Material& material, const Vector2 (&corners)[4],
                       const Vector2 (&uvs)[4], Color tint) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Tint and emission are worked out once and reused for the other three corners.
    DrawVertex v = vertex(material, corners[0], uvs[0], tint);
    vertices_.push_back(v);
    for (int i = 1; i < 4; ++i) {
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.u = uvs[i].x;
        v.v = uvs[i].y;
        vertices_.push_back(v);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    extendBatch(texture, material, 6);
    noteEmission(material, base);
}

void DrawList::addTriangles(const Texture& texture, const Material& material, std::span<const DrawVertex> vertices,
                            std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // Incoming indices count from the caller's first vertex and are shifted to where those
    // vertices landed.
    for (std::uint32_t i : indices) indices_.push_back(base + i);
    extendBatch(texture, material, static_cast<std::uint32_t>(indices.size()));
    if (!vertices.empty()) noteEmission(material, base);
}

}  // namespace gr
