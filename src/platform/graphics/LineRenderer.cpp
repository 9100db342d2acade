/*
 * Builds a flat ribbon of triangles along a list of points, with width and colour blended from one
 * end to the other. draw takes the points from worldPoints, drops repeats, places two vertices
 * across the line at each remaining point and joins neighbouring pairs. bounds starts from the
 * same world points, so both follow useWorldSpace.
 */
#include "platform/graphics/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Affine2.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/GraphicsFieldCodecs.h"

namespace gr {

namespace {
// How far a sharp corner's mitre may reach, in half widths.
constexpr float MITRE_LIMIT = 2.0f;

Vector2 perpendicular(Vector2 d) { return {-d.y, d.x}; }
}  // namespace

std::vector<Field> LineRenderer::fields() {
    return Field::extend(
        Renderer::fields(),
        {field("positions", &LineRenderer::positions), field("startWidth", &LineRenderer::startWidth),
         field("endWidth", &LineRenderer::endWidth), field("widthMultiplier", &LineRenderer::widthMultiplier),
         field("startColor", &LineRenderer::startColor), field("endColor", &LineRenderer::endColor),
         field("loop", &LineRenderer::loop), field("useWorldSpace", &LineRenderer::useWorldSpace)});
}

void LineRenderer::setPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        throw ArgumentOutOfRangeError(
            "line point " + std::to_string(index) + " is outside 0.." + std::to_string(positionCount() - 1), "index");
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        throw ArgumentOutOfRangeError(
            "line point " + std::to_string(index) + " is outside 0.." + std::to_string(positionCount() - 1), "index");
    }
    return positions[static_cast<std::size_t>(index)];
}

// Only x and y are kept. With useWorldSpace the points are taken as they are and the object's
// transform plays no part.
std::vector<Vector2> LineRenderer::worldPoints() const {
    std::vector<Vector2> out;
    out.reserve(positions.size());
    if (useWorldSpace) {
        for (const Vector3& p : positions) out.emplace_back(p.x, p.y);
    } else {
        const Affine2 m = Affine2::of(transform());
        for (const Vector3& p : positions) out.push_back(m.apply({p.x, p.y}));
    }
    return out;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vector2> points = worldPoints();
    Bounds b = Affine2::boundsOf(points, transform().position().z);
    // A mitre reaches at most two half widths, which is one full width, so the wider end's full
    // width is used.
    b.expand(std::max(std::abs(startWidth), std::abs(endWidth)) * std::abs(widthMultiplier));
    return b;
}

void LineRenderer::draw(DrawList& list, const Camera& /*camera*/) const {
    std::vector<Vector2> points = worldPoints();
    // Repeated points have no direction; drop them.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // On a loop, a last point equal to the first would make a closing segment with no length and
    // so no direction.
    if (loop && points.size() > 2 && points.front() == points.back()) points.pop_back();
    const std::size_t n = points.size();
    if (n < 2) return;
    // Two points enclose nothing, so a loop of two is drawn as an open line.
    const bool closed = loop && n > 2;
    const std::size_t segments = closed ? n : n - 1;
    // A loop of 4 points has 4 segments and 5 ends, so 10 vertices. The fifth end lies on the
    // first but has t = 1, and so takes the end width and colour.
    const std::size_t ends = segments + 1;  // a closed line repeats its first point at the end

    auto dir = [&](std::size_t seg) { return (points[(seg + 1) % n] - points[seg % n]).normalized(); };
    const Material& mat = drawMaterial();
    std::vector<DrawVertex> verts;
    verts.reserve(ends * 2);
    for (std::size_t i = 0; i < ends; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float half = 0.5f * std::lerp(startWidth, endWidth, t) * widthMultiplier;
        Vector2 normal;
        float reach = 1.0f;
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i < segments;
        if (hasPrev && hasNext) {
            // Adding segments - 1 steps back without going below zero: at i = 0 of a 4-segment
            // loop it gives segment 3.
            const Vector2 a = perpendicular(dir((i + segments - 1) % segments));
            const Vector2 b = perpendicular(dir(i % segments));
            normal = (a + b).normalized();
            const float cosHalf = Vector2::dot(normal, b);
            // At a right-angle corner cosHalf is about 0.707 and the reach 1.41, which keeps the
            // ribbon's edges parallel to the line. Turns sharper than 120 degrees fall below 0.5
            // and are held at the limit. Where the line doubles back, a + b cancels out, so the
            // next segment's normal is used.
            if (normal.sqrMagnitude() < 0.5f || cosHalf < 1.0f / MITRE_LIMIT) {
                normal = normal.sqrMagnitude() < 0.5f ? b : normal;
                reach = MITRE_LIMIT;
            } else {
                reach = 1.0f / cosHalf;
            }
        } else {
            normal = perpendicular(dir(hasNext ? i : i - 1));
        }
        const Vector2 p = points[i % n];
        const Vector2 offset = normal * (half * reach);
        const Color c = Color::lerp(startColor, endColor, t);
        verts.push_back(list.vertex(mat, p - offset, {t, 0}, c));
        verts.push_back(list.vertex(mat, p + offset, {t, 1}, c));
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(segments * 6);
    // Segment 0 uses vertices 0 to 3 and segment 1 uses 2 to 5; sharing a pair leaves no gap at
    // the corner.
    for (std::uint32_t s = 0; s < segments; ++s) {
        const std::uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
        for (std::uint32_t k : {a, c, d, a, d, b}) indices.push_back(k);
    }
    list.addTriangles(*Texture::white(), mat, verts, indices);
}

}  // namespace gr
