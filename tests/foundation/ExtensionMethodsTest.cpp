/*
 * Checks the small helpers for text, vectors, colours, layer masks and random picks, and the rule
 * that decides which level endings are wins.
 */
#include "foundation/ExtensionMethods.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "level/MyEnumExtensions.h"

namespace gr {
namespace {

TEST(ExtensionMethodsTest, FirstCharToUpper) {
    EXPECT_EQ(ExtensionMethods::FirstCharToUpper("a"), "A");
    EXPECT_EQ(ExtensionMethods::FirstCharToUpper("1abc"), "1abc");
    EXPECT_EQ(ExtensionMethods::FirstCharToUpper("hello world"), "Hello world");
    try {
        ExtensionMethods::FirstCharToUpper(static_cast<const char*>(nullptr));
        ADD_FAILURE();
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.paramName(), "input");
    }
}

TEST(ExtensionMethodsTest, ToSentence) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A space goes before each capital, the first letter is raised and leading spaces are dropped.
    // Capitals are not grouped, so "UFO" is split into single letters, and an underscore stays
    // where it was.
    for (const Case c : {Case{"LevelCompleted", "Level Completed"},
                         {"MissionAborted", "Mission Aborted"},
                         {"outOfGas", "Out Of Gas"},
                         {"UFO", "U F O"},
                         {"x", "X"},
                         {"  Lead", "Lead"},
                         {"Ultra_High", "Ultra_ High"}}) {
        EXPECT_EQ(ExtensionMethods::ToSentence(c.in), c.out) << c.in;
    }
    // Text of spaces alone counts as empty, so both inputs must raise the same error.
    for (const char* empty : {"", "   "}) {
        try {
            ExtensionMethods::ToSentence(empty);
            ADD_FAILURE() << "no error for '" << empty << "'";
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "input cannot be empty");
            EXPECT_EQ(e.paramName(), "input");
        }
    }
}

TEST(ExtensionMethodsTest, VectorsAndColours) {
    EXPECT_EQ(ExtensionMethods::ToVector3(2.5f), Vector3(2.5f, 2.5f, 2.5f));
    // A height goes into y and a length into x; the other parts are zero.
    EXPECT_EQ(ExtensionMethods::ToHeightVector2(3), Vector2(0, 3));
    EXPECT_EQ(ExtensionMethods::ToLengthVector3(4), Vector3(4, 0, 0));
    // The result is the difference part by part, 5-1, 5-2 and 5-3, and not a single length.
    EXPECT_EQ(ExtensionMethods::DistanceTo({5, 5, 5}, {1, 2, 3}), Vector3(4, 3, 2));
    EXPECT_EQ(ExtensionMethods::WithZ(Vector3{1, 2, 3}, 9), Vector3(1, 2, 9));
    EXPECT_EQ(ExtensionMethods::WithX(Vector2{1, 2}, 9), Vector2(9, 2));
    EXPECT_EQ(ExtensionMethods::WithZ(Vector2{1, 2}, 9), Vector3(1, 2, 9));
    EXPECT_EQ(ExtensionMethods::ToSign(true), 1.0f);
    EXPECT_EQ(ExtensionMethods::ToSign(false), -1.0f);
    EXPECT_EQ(ExtensionMethods::WithA(Color(0.1f, 0.2f, 0.3f, 1), 0.5f), Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(ExtensionMethods::ToVector3Array({{1, 2}, {3, 4}}), (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}}));
}

TEST(ExtensionMethodsTest, RotatePointAroundPivot) {
    const Vector3 r = ExtensionMethods::RotatePointAroundPivot({1, 0, 5}, {0, 0, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    EXPECT_NEAR(r.z, 5, 1e-6);
    // The offset from the pivot is (1, 0); half a turn makes it (-1, 0), and adding the pivot
    // gives (0, 1). Positive angles turn counterclockwise and z is left alone.
    const Vector3 around = ExtensionMethods::RotatePointAroundPivot({2, 1, 0}, {1, 1, 0}, 180);
    EXPECT_NEAR(around.x, 0, 1e-6);
    EXPECT_NEAR(around.y, 1, 1e-6);
}

TEST(ExtensionMethodsTest, LayerMasks) {
    EXPECT_EQ(ExtensionMethods::ToLayerMask(0), 1u);
    EXPECT_EQ(ExtensionMethods::ToLayerMask(31), 0x80000000u);
    // 33 AND 31 is 1, so the mask is 1 shifted left by one, which is 2.
    EXPECT_EQ(ExtensionMethods::ToLayerMask(33), 2u);  // layer AND 31
}

TEST(ExtensionMethodsTest, PickRandom) {
    const std::vector<int> one = {42};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ExtensionMethods::PickRandom(one), 42);
    const std::vector<int> three = {1, 2, 3};
    // Indexed by the picked value itself, so slot 0 stays unused. About 100 hits are expected for
    // each value, and the bound of 50 is loose enough that chance will hardly ever fail the test.
    std::array<int, 4> hits{};
    for (int i = 0; i < 300; ++i) ++hits[ExtensionMethods::PickRandom(three)];
    EXPECT_GT(hits[1], 50);
    EXPECT_GT(hits[2], 50);
    EXPECT_GT(hits[3], 50);
}

TEST(MyEnumExtensionsTest, OnlyACompletedLevelIsAWin) {
    // Goes through the raw values, so each reason from 0 to 6 is compared with the one that wins.
    for (int r = 0; r <= 6; ++r) {
        const auto reason = static_cast<LevelEndedReason>(r);
        EXPECT_EQ(MyEnumExtensions::IsWin(reason), reason == LevelEndedReason::LevelCompleted) << r;
    }
}

}  // namespace
}  // namespace gr
