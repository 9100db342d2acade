#pragma once
// The geometry one camera draws in one frame: vertices in world space,
// triangles, and batches of consecutive triangles that share a texture and a
// material (one draw call each). Renderers append to it in draw order.
//
// Materials whose shader reads only "_Color" and "_EmissionColor" have
// those written into the vertices, so sprites with different glow colours
// still draw together.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"

namespace gr {

struct DrawVertex {
    float x = 0, y = 0;  // world units
    float u = 0, v = 0;  // texture coordinates, (0, 0) at the picture's bottom-left
    // Premultiplied tint, 8 bits per channel, red in the lowest byte.
    std::uint32_t color = 0xffffffffu;
    // Light given off (not premultiplied; may exceed 1).
    float er = 0, eg = 0, eb = 0;
};

struct DrawBatch {
    const Texture* texture = nullptr;
    const Material* material = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
public:
    void clear();

    // Which object layers may give off light into the glow (all by default);
    // the others draw with no emission.
    void setEmissionLayerMask(std::uint32_t mask) { emissionMask_ = mask; }
    // Starts the geometry of one renderer on the given object layer.
    void beginItem(int objectLayer) { emissive_ = (emissionMask_ >> (objectLayer & 31)) & 1u; }

    // A quad: corners and texture coordinates counter-clockwise from the
    // bottom-left, tinted by `tint` (times the material's "_Color").
    void addQuad(const Texture& texture, const Material& material, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
                 Color tint);
    // Triangles over the given vertices (indices into `vertices`); the tint and
    // emission of the vertices are taken as they are.
    void addTriangles(const Texture& texture, const Material& material, std::span<const DrawVertex> vertices,
                      std::span<const std::uint32_t> indices);
    // Premultiplied colour, 8 bits per channel.
    static std::uint32_t packColor(Color c);
    // A vertex with the tint (times the material's "_Color") and the
    // material's emission, when its shader takes them from the vertices.
    DrawVertex vertex(const Material& material, Vector2 position, Vector2 uv, Color tint) const;

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    std::size_t quadCount() const { return indices_.size() / 6; }

    // Where the light is. The glow draws its sources from the first batch
    // that gives off light (what lies under it cannot change what glows) and
    // only within the box around every such triangle. A batch counts when a
    // vertex has a positive emission or its shader takes no colours from the
    // vertices (it may make light of its own).
    bool emits() const { return firstEmissiveBatch_ < batches_.size(); }
    // batches().size() when nothing gives off light.
    std::size_t firstEmissiveBatch() const { return emits() ? firstEmissiveBatch_ : batches_.size(); }
    // World-space corners of that box; meaningless unless emits().
    Vector2 emissiveMin() const { return emissiveMin_; }
    Vector2 emissiveMax() const { return emissiveMax_; }

private:
    void extendBatch(const Texture& texture, const Material& material, std::uint32_t indexCount);
    // Counts the vertices just added (from `first` on) towards the light.
    void noteEmission(const Material& material, std::size_t first);

    std::vector<DrawVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    std::uint32_t emissionMask_ = 0xffffffffu;
    bool emissive_ = true;
    std::size_t firstEmissiveBatch_ = SIZE_MAX;
    Vector2 emissiveMin_, emissiveMax_;
};

}  // namespace gr
