/*
 * Turns outlines into the pieces a physics shape can be built from. Two tests, the signed area and
 * the convexity check, classify an outline; weldedHull replaces a point set by its convex hull,
 * and triangulate cuts an outline into triangles. All of it rests on the sign of one cross
 * product: positive for a left turn, negative for a right turn, zero for points on a line. The
 * functions keep no state between calls.
 */
#include "platform/physics/PolygonDecomposition.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {
float cross(Vector2 o, Vector2 a, Vector2 b) { return Vector2::cross(a - o, b - o); }

// Whether p lies inside or on the counter-clockwise triangle abc.
bool inTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}
}  // namespace

// Shoelace sum over the edges, the modulo closing the ring. The unit square taken
// counter-clockwise gives 2, taken clockwise -2.
float PolygonDecomposition::signedArea2(std::span<const Vector2> points) {
    float area = 0.0f;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) area += Vector2::cross(points[i], points[(i + 1) % n]);
    return area;
}

bool PolygonDecomposition::isConvex(std::span<const Vector2> points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float c = cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        // Straight corners have no direction, so they neither set nor break the common sign. If
        // every corner is straight the sign stays 0 and the answer is false.
        if (c == 0.0f) continue;
        const int s = c > 0.0f ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

void PolygonDecomposition::weldedHull(std::span<const Vector2> points, float weldDistance, std::vector<Vector2>& out) {
    const float weld2 = weldDistance * weldDistance;
    // Unique points, as Box2D welds them.
    std::vector<Vector2> unique;
    unique.reserve(points.size());
    for (const Vector2& p : points) {
        // The first point of a cluster is the one kept. The comparison is strict, so points
        // exactly weldDistance apart both stay.
        const bool near =
            std::any_of(unique.begin(), unique.end(), [&](const Vector2& q) { return (p - q).sqrMagnitude() < weld2; });
        if (!near) unique.push_back(p);
    }
    out.clear();
    if (unique.size() < 3) return;
    // Monotone chain.
    std::vector<Vector2>& sorted = unique;
    std::sort(sorted.begin(), sorted.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> hull(2 * sorted.size());
    std::size_t k = 0;
    // Lower chain, left to right: a point that no longer makes a left turn is popped, which also
    // drops points in the middle of a straight edge.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0f) --k;
        hull[k++] = sorted[i];
    }
    // Upper chain, right to left. `lower` stops the popping from eating into the finished lower
    // chain.
    for (std::size_t i = sorted.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0f) --k;
        hull[k++] = sorted[i - 1];
    }
    // The upper chain ends on the point the lower one began with, so the last entry goes. Three
    // points on a line leave just the two ends.
    hull.resize(k > 0 ? k - 1 : 0);
    out.assign(hull.begin(), hull.end());
}

bool PolygonDecomposition::triangulate(std::span<const Vector2> outline, std::vector<Triangle>& out) {
    std::vector<Vector2> ring(outline.begin(), outline.end());
    if (ring.size() < 3) return false;
    // The ear test reads a positive turn as a convex corner, which holds for a counter-clockwise
    // ring only.
    if (signedArea2(ring) < 0.0f) std::reverse(ring.begin(), ring.end());
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Vector2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            const float turn = cross(a, b, c);
            if (turn == 0.0f) {  // a straight point adds nothing: drop it
                // Erasing shifts the indices and makes `n` stale, so the scan restarts on the
                // smaller ring.
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0.0f) continue;  // reflex corner
            bool empty = true;
            for (std::size_t j = 0; j < n && empty; ++j) {
                const Vector2 p = ring[j];
                // Compared by value, so a repeat of a corner elsewhere in the ring does not block
                // the ear.
                if (p == a || p == b || p == c) continue;
                empty = !inTriangle(p, a, b, c);
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    const float last = cross(ring[0], ring[1], ring[2]);
    // A flat remainder adds no triangle but still counts as success.
    if (last > 0.0f) out.push_back({ring[0], ring[1], ring[2]});
    return last >= 0.0f;
}

}  // namespace gr
