/*
 * Checks the easing curves as plain functions of a time from 0 to 1, together with the names and
 * numbers that stand for them in data. The first test walks the enum by number up to EASE_COUNT,
 * so it holds rules for the whole family, while the second compares chosen curves with fixed
 * values. The last one pins enum numbers and reads eases back through the JSON codec by number and
 * by name.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/ObjectTemplate.h"

namespace gr {
namespace {

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << to_string(e);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6) << to_string(e);
        // Just inside the ends the curves are continuous.
        EXPECT_NEAR(EaseValue(e, 1e-6f), 0.0f, 0.01f) << to_string(e);
        EXPECT_NEAR(EaseValue(e, 1.0f - 1e-6f), 1.0f, 0.01f) << to_string(e);
        // In-out curves pass through the middle.
        if (std::string(to_string(e)).rfind("InOut", 0) == 0) {
            // An in-out curve is two mirrored halves, so they have to meet at 0.5.
            EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-5) << to_string(e);
        }
        // The name must lead back to the same ease, so two eases can't share one.
        EXPECT_EQ(easeFromName(to_string(e)), e);
    }
}

TEST(EaseTest, MidpointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625. The Back curves leave the 0 to 1 range on
    // purpose, and InBounce is 1 - OutBounce: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},      {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << to_string(c.ease);
}

TEST(EaseTest, TheNumbersAreFixedForRecords) {
    EXPECT_EQ(static_cast<int>(Ease::Linear), 0);
    EXPECT_EQ(static_cast<int>(Ease::InSine), 1);
    EXPECT_EQ(static_cast<int>(Ease::OutCubic), 8);
    EXPECT_EQ(static_cast<int>(Ease::OutBack), 23);
    EXPECT_EQ(static_cast<int>(Ease::InOutBounce), 30);

    ObjectTemplate tpl("t");
    TemplateReadContext ctx("templates/t.json", tpl.root(), nullptr);
    Ease e = Ease::Linear;
    FieldCodec<Ease>::read(nlohmann::json(23), e, ctx);
    EXPECT_EQ(e, Ease::OutBack);
    FieldCodec<Ease>::read(nlohmann::json("InOutSine"), e, ctx);
    EXPECT_EQ(e, Ease::InOutSine);
    // 31 is one past InOutBounce, and a number out of range must throw just as an unknown name
    // does.
    EXPECT_THROW(FieldCodec<Ease>::read(nlohmann::json(31), e, ctx), TemplateError);
    EXPECT_THROW(FieldCodec<Ease>::read(nlohmann::json("Wobbly"), e, ctx), TemplateError);
}

}  // namespace
}  // namespace gr
