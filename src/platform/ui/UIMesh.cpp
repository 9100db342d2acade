/*
 * Feeds a draw list with quads and triangle fans given in the element's own coordinates. Each
 * point passes through toScreen_ and each colour is multiplied by tint_ on the way, so callers
 * work without either; rect builds on quad, while fan writes its own vertices and indices.
 */
#include "platform/ui/UIMesh.h"

#include <vector>

namespace gr {

void UIMesh::quad(const Texture& texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color) {
    const Vector2 screen[4] = {toScreen_.apply(corners[0]), toScreen_.apply(corners[1]), toScreen_.apply(corners[2]),
                               toScreen_.apply(corners[3])};
    list_.addQuad(texture, material_, screen, uvs, tint_ * color);
}

void UIMesh::rect(const Texture& texture, const Rect& area, const Rect& uv, Color color) {
    const Vector2 corners[4] = {
        {area.xMin(), area.yMin()}, {area.xMax(), area.yMin()}, {area.xMax(), area.yMax()}, {area.xMin(), area.yMax()}};
    // Same order as the corners, counter-clockwise from the bottom left, so each corner gets its
    // own uv.
    const Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
    quad(texture, corners, uvs, color);
}

void UIMesh::fan(const Texture& texture, std::span<const Vector2> points, std::span<const Vector2> uvs, Color color) {
    // With fewer than two points the unsigned subtraction in the reserve below would wrap round.
    if (points.size() < 3 || uvs.size() != points.size()) return;
    std::vector<DrawVertex> vertices;
    vertices.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        vertices.push_back(list_.vertex(material_, toScreen_.apply(points[i]), uvs[i], tint_ * color));
    }
    std::vector<std::uint32_t> indices;
    indices.reserve((points.size() - 2) * 3);
    // Every triangle starts at point 0: five points give 0 1 2, 0 2 3 and 0 3 4. The last point is
    // not joined back to point 1, so a closed shape must repeat it.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    list_.addTriangles(texture, material_, vertices, indices);
}

}  // namespace gr
