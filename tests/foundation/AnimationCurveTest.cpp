/*
 * Checks curve values at, between and beyond the keys, and for a curve without keys.
 */
#include "foundation/AnimationCurve.h"

#include <gtest/gtest.h>

namespace gr {
namespace {

TEST(AnimationCurveTest, EvaluatesBetweenAndHoldsOutsideItsKeys) {
    // The line rises 4 over 2, so t = 0.5 gives 1; at -1 and 3 the end values 0 and 4 hold instead
    // of the slope carrying on.
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    struct Case { float t; float v; };
    for (const Case c : {Case{-1, 0}, {0, 0}, {0.5f, 1}, {1, 2}, {2, 4}, {3, 4}}) {
        EXPECT_NEAR(line.Evaluate(c.t), c.v, 1e-5f) << c.t;
    }
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    // Keys given out of order are sorted by time.
    const AnimationCurve unordered({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(unordered.Evaluate(1), 10.0f);
}

}  // namespace
}  // namespace gr
