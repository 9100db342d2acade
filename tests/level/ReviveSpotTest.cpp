// Where a revive puts the new start portal: stepping away from the nearest
// planet until the spot is free, at most twenty steps of two units.
#include <gtest/gtest.h>

#include <vector>

#include "level/LevelManager.h"

namespace gr {
namespace {

struct SpotCase {
    const char* name;
    // How many spots are blocked before the first free one (-1: none is free).
    int blockedSpots;
    Vector2 start;
    Vector2 direction;
    Vector2 expected;
    int expectedTests;
};

TEST(ReviveSpotTest, StepsAwayUntilAFreeSpotOrTwentySteps) {
    const SpotCase cases[] = {
        {"the recorded spot is free", 0, {3, 4}, {0, 1}, {3, 4}, 1},
        {"the first free spot is taken", 3, {0, 10}, {0, 1}, {0, 16}, 4},
        {"the last spot searched is free", 19, {0, 0}, {1, 0}, {38, 0}, 20},
        {"all twenty are blocked: forty units out", -1, {5, 0}, {1, 0}, {45, 0}, 20},
        {"along a slanted line", -1, {0, 0}, {0.6f, -0.8f}, {24, -32}, 20},
    };
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2> tested;
        const Vector2 spot = LevelManager::FindReviveSpot(c.start, c.direction, [&](Vector2 p) {
            tested.push_back(p);
            return c.blockedSpots >= 0 && static_cast<int>(tested.size()) > c.blockedSpots;
        });
        EXPECT_NEAR(spot.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(spot.y, c.expected.y, 1e-4f);
        EXPECT_EQ(static_cast<int>(tested.size()), c.expectedTests);
        ASSERT_FALSE(tested.empty());
        EXPECT_EQ(tested.front(), c.start);
    }
}

}  // namespace
}  // namespace gr
