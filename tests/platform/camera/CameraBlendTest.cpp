#include "platform/camera/CameraBlend.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace gr {
namespace {

TEST(CameraBlendTest, StylesRunFromZeroToOneWithTheirOwnShape) {
    // Content stores the style as its number.
    struct Case {
        int number;
        float atQuarter;
        float atHalf;
    };
    const Case cases[] = {
        {1, 0.15625f, 0.5f},     // EaseInOut: slow at both ends
        {2, 0.296875f, 0.625f},  // EaseIn: even departure, slow arrival
        {3, 0.109375f, 0.375f},  // EaseOut: slow departure, even arrival
        {4, 0.015625f, 0.125f},  // HardIn: steep arrival
        {5, 0.578125f, 0.875f},  // HardOut: steep departure
        {6, 0.25f, 0.5f},        // Linear
    };
    for (const Case& c : cases) {
        const CameraBlend blend(static_cast<BlendStyle>(c.number), 2.0f);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(blend.duration(), 2.0f);
        EXPECT_FALSE(blend.isCut());
        EXPECT_EQ(blend.amountAt(-1.0f), 0.0f);
        EXPECT_EQ(blend.amountAt(0.0f), 0.0f);
        EXPECT_NEAR(blend.amountAt(0.25f), c.atQuarter, 1e-6f);
        EXPECT_NEAR(blend.amountAt(0.5f), c.atHalf, 1e-6f);
        EXPECT_EQ(blend.amountAt(1.0f), 1.0f);
        EXPECT_EQ(blend.amountAt(3.0f), 1.0f);
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float a = blend.amountAt(static_cast<float>(i) / 100.0f);
            EXPECT_GE(a, previous) << i;
            EXPECT_LE(a, 1.0f) << i;
            previous = a;
        }
    }
}

TEST(CameraBlendTest, CutsAndTimesThatAreNotPositiveTakeNoTime) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CameraBlend cuts[] = {{BlendStyle::Cut, 1.0f},
                                {BlendStyle::EaseInOut, 0.0f},
                                {BlendStyle::Linear, -2.0f},
                                {BlendStyle::Linear, nan},
                                {BlendStyle::Linear, inf}};
    for (const CameraBlend& blend : cuts) {
        SCOPED_TRACE(blend.time);
        EXPECT_EQ(blend.duration(), 0.0f);
        EXPECT_TRUE(blend.isCut());
        EXPECT_EQ(blend.amountAt(0.0f), 1.0f);
    }
    // The database defaults.
    EXPECT_TRUE(CameraBlend(BlendStyle::Cut, 1.0f).isCut());
    EXPECT_EQ(CameraBlend().style, BlendStyle::EaseInOut);
    EXPECT_EQ(CameraBlend().duration(), 2.0f);
    EXPECT_TRUE(CameraBlend().customCurve.empty());
}

TEST(CameraBlendTest, CustomBlendsFollowTheirCurveWithinZeroToOne) {
    // Overshoots to 1.5 at the middle, dips below 0 near the start.
    const CameraBlend overshoot(BlendStyle::Custom, 1.0f,
                                AnimationCurve({{0, 0, -4, -4}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}));
    EXPECT_EQ(overshoot.amountAt(0.5f), 1.0f);
    EXPECT_EQ(overshoot.amountAt(0.05f), 0.0f);
    const CameraBlend quarter(BlendStyle::Custom, 1.0f, AnimationCurve::Linear(0, 0, 1, 0.5f));
    EXPECT_NEAR(quarter.amountAt(0.5f), 0.25f, 1e-6f);
    EXPECT_EQ(quarter.amountAt(1.0f), 1.0f);  // a blend always ends on the incoming camera

    // Without a curve, or with a style number outside the list, the blend is even.
    EXPECT_NEAR(CameraBlend(BlendStyle::Custom, 1.0f).amountAt(0.3f), 0.3f, 1e-6f);
    EXPECT_NEAR(CameraBlend(static_cast<BlendStyle>(42), 1.0f).amountAt(0.3f), 0.3f, 1e-6f);
    EXPECT_EQ(CameraBlend(BlendStyle::Linear, 1.0f).amountAt(std::nanf("")), 0.0f);
}

}  // namespace
}  // namespace gr
