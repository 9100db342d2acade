// Where a frame's light is: the glow draws its sources from the first batch
// that gives off light and only inside the box around that light, so a
// batch missed here would lose its halo.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/DrawList.h"
#include "platform/graphics/ShaderLibrary.h"

namespace gr {
namespace {

// The game's own shaders, the custom ones included.
const ShaderLibrary& shaders() {
    // Loaded on the first call and shared by the later ones, so the materials' shaders stay valid
    // for the whole run.
    static const auto library = ShaderLibrary::load(std::filesystem::path(GR_BUILD_DIR) / "content" / "shaders");
    return *library;
}

// Makes a new material per call, so one item's emission can't change another's.
std::shared_ptr<Material> materialOf(const char* shader, Color emission) {
    auto m = std::make_shared<Material>(shaders().findShader(shader));
    m->SetColor(Material::EMISSION_COLOR, emission);
    return m;
}

struct Item {
    const char* shader;
    Color emission;
    Vector2 at;              // bottom-left corner of a unit quad
    int layer = 0;           // object layer
    bool triangles = false;  // added as triangles with their own vertex emission
};

TEST(DrawListTest, TheLightStartsAtTheFirstBatchThatGivesItOffAndIsBoxedIn) {
    const Color none{0, 0, 0, 1};
    const Color red{2, 0, 0, 1};
    const Color below{-0.2f, -0.1f, 0, 1};  // an ease that overshoots below black gives no light
    struct Case {
        const char* name;
        std::vector<Item> items;
        // Bit n lets layer n give off light; ~0u admits all 32 layers.
        std::uint32_t emissionMask;
        bool emits;
        std::size_t firstBatch;  // counted in batches
        // Bottom-left and top-right corners of the box around the light. They are not compared
        // when the case emits nothing.
        Vector2 lo, hi;
    };
    const auto tex = Texture::fromImage("a", Image(2, 2, Color::white()));
    const Case cases[] = {
        {"nothing glows", {{"sprite", none, {0, 0}}, {"sprite-additive", below, {5, 5}}}, ~0u, false, 0, {}, {}},
        {"a glowing quad after a plain one",
         {{"sprite", none, {0, 0}}, {"sprite-additive", red, {3, 1}}, {"sprite", none, {9, 9}}},
         ~0u,
         true,
         1,
         {3, 1},
         {4, 2}},
        {"two glowing quads give one box",
         {{"sprite-additive", red, {-4, 0}}, {"sprite", none, {0, 0}}, {"sprite-additive", red, {6, -3}}},
         ~0u,
         true,
         0,
         {-4, -3},
         {7, 1}},
        {"a layer outside the mask gives none", {{"sprite", red, {0, 0}, 3}}, ~(1u << 3), false, 0, {}, {}},
        {"a shader that makes its own light counts", {{"enemy-spawn", none, {2, 2}}}, ~0u, true, 0, {2, 2}, {3, 3}},
        {"triangles with one lit vertex count whole",
         {{"sprite-additive", none, {0, 0}}, {"sprite", red, {1, 1}, 0, true}},
         ~0u,
         true,
         1,
         {1, 1},
         {2, 2}},
    };
    // Builds a list from each case's items, in order, then compares where its light starts and how
    // far it reaches. With glowing unit quads at (-4, 0) and (6, -3), the box takes its lowest x
    // and y from different quads, (-4, -3), and its highest likewise, (7, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the list so that it is destroyed after it: the list is handed plain
        // references to these materials.
        std::vector<std::shared_ptr<Material>> materials;
        DrawList list;
        list.setEmissionLayerMask(c.emissionMask);
        for (const Item& item : c.items) {
            materials.push_back(materialOf(item.shader, item.emission));
            const Material& m = *materials.back();
            // Gives the layer for the geometry added next, which is what the emission mask is
            // tested against.
            list.beginItem(item.layer);
            const Vector2 p = item.at;
            const Vector2 corners[4] = {p, {p.x + 1, p.y}, {p.x + 1, p.y + 1}, {p.x, p.y + 1}};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            if (item.triangles) {
                std::vector<DrawVertex> vertices;
                for (int i = 0; i < 4; ++i) vertices.push_back(list.vertex(m, corners[i], uvs[i], Color::white()));
                // The lit material is pure red, so clearing the red emission is enough to darken
                // these three corners. The expected box still covers the whole quad, not just the
                // lit corner.
                for (int i = 1; i < 4; ++i) vertices[static_cast<std::size_t>(i)].er = 0;  // only the first is lit
                const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
                list.addTriangles(*tex, m, vertices, indices);
            } else {
                list.addQuad(*tex, m, corners, uvs, Color::white());
            }
        }
        // The expected firstBatch is really an item's index, which matches a batch index only
        // while no two items merge.
        ASSERT_EQ(list.batches().size(), c.items.size()) << "each item its own batch";
        EXPECT_EQ(list.emits(), c.emits);
        if (!c.emits) {
            // Without light the index is one past the last batch, so a loop starting there draws
            // nothing.
            EXPECT_EQ(list.firstEmissiveBatch(), list.batches().size());
            continue;
        }
        EXPECT_EQ(list.firstEmissiveBatch(), c.firstBatch);
        EXPECT_EQ(list.emissiveMin(), c.lo);
        EXPECT_EQ(list.emissiveMax(), c.hi);
    }
}

TEST(DrawListTest, ClearingForgetsTheLight) {
    const auto tex = Texture::fromImage("a", Image(2, 2, Color::white()));
    const auto m = materialOf("sprite", Color{1, 1, 1, 1});
    DrawList list;
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The unit square's corners equal its texture coordinates, so one array serves as both.
    list.addQuad(*tex, *m, corners, corners, Color::white());
    // Stops here if the quad gave no light, since the checks after clear() would then prove
    // nothing.
    ASSERT_TRUE(list.emits());
    list.clear();
    EXPECT_FALSE(list.emits());
    EXPECT_EQ(list.firstEmissiveBatch(), 0u);
}

}  // namespace
}  // namespace gr
