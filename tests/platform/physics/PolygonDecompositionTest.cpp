/*
 * Checks the geometry that splits polygon outlines into triangles and builds hulls from loose
 * points. The inputs are small enough to work out by hand, and the results are judged by count,
 * area and winding rather than by exact triangles, so the order in which triangles come out does
 * not matter.
 */
#include "platform/physics/PolygonDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gr {
namespace {

// signedArea2 gives twice the area, positive for counter-clockwise, hence the half. A triangle
// wound the wrong way would lower the sum.
float area(const std::vector<PolygonDecomposition::Triangle>& triangles) {
    float total = 0.0f;
    for (const auto& t : triangles) total += 0.5f * PolygonDecomposition::signedArea2(t);
    return total;
}

TEST(PolygonDecompositionTest, ConvexityAndWinding) {
    struct Case {
        const char* what;
        std::vector<Vector2> points;
        bool convex;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"with a straight point", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, true},
        {"arrow", {{0, 0}, {2, 1}, {0, 2}, {1, 1}}, false},
        {"line", {{0, 0}, {1, 1}, {2, 2}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PolygonDecomposition::isConvex(c.points), c.convex);
    }
    const std::vector<Vector2> ccw{{0, 0}, {2, 0}, {2, 1}};
    // Base 2 and height 1 make an area of 1, doubled to 2.
    EXPECT_FLOAT_EQ(PolygonDecomposition::signedArea2(ccw), 2.0f);
}

TEST(PolygonDecompositionTest, TriangulationCoversTheOutlineExactlyInEitherWinding) {
    std::vector<Vector2> l{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<PolygonDecomposition::Triangle> triangles;
        EXPECT_TRUE(PolygonDecomposition::triangulate(l, triangles));
        EXPECT_EQ(triangles.size(), l.size() - 2);
        // The L is a 3 by 1 bar plus a 1 by 2 upright: 3 + 2 = 5.
        EXPECT_NEAR(area(triangles), 5.0f, 1e-5f);
        for (const auto& t : triangles) EXPECT_GT(PolygonDecomposition::signedArea2(t), 0.0f);
        // The second pass runs the same outline clockwise, and its triangles must still come out
        // counter-clockwise.
        std::reverse(l.begin(), l.end());
    }
    // A bow tie has no simple outline.
    std::vector<PolygonDecomposition::Triangle> triangles;
    // The edges (0, 0)-(2, 2) and (2, 0)-(0, 2) cross at (1, 1).
    const std::vector<Vector2> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    EXPECT_FALSE(PolygonDecomposition::triangulate(bowTie, triangles));
}

TEST(PolygonDecompositionTest, TheWeldedHullDropsNearPointsAndInnerPoints) {
    std::vector<Vector2> hull;
    // The point at 1.0001 is within 0.0025 of its neighbour and is welded to it, (0.5, 0.5) lies
    // inside, and (0.5, 0) lies on an edge, which leaves the four corners.
    PolygonDecomposition::weldedHull({{{0, 0}, {1, 0}, {1.0001f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 1}, {0.5f, 0}}}, 0.0025f,
                                     hull);
    EXPECT_EQ(hull.size(), 4u);
    EXPECT_GT(PolygonDecomposition::signedArea2(hull), 0.0f);
    // The three points lie closer together than the weld distance, so no hull remains. The vector
    // still holds the last hull, so this also shows that it is emptied.
    PolygonDecomposition::weldedHull({{{0, 0}, {0.001f, 0}, {0, 0.001f}}}, 0.0025f, hull);
    EXPECT_TRUE(hull.empty());
    PolygonDecomposition::weldedHull({{{0, 0}, {1, 1}, {2, 2}}}, 0.0025f, hull);
    EXPECT_LT(hull.size(), 3u);
}

}  // namespace
}  // namespace gr
