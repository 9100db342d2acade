// The decorations that move on their own: they keep moving while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/ui/UiFixture.h"
#include "ui/NewItemSign.h"
#include "ui/PowAnimation.h"

namespace gr::test {
namespace {

class DecorationsTest : public UiFixture {};

TEST_F(DecorationsTest, TheNewItemBadgeAndTheOfferBurstRockAndPulseWhileTheGameIsPaused) {
    Transform& badge = makeImage("Badge", {300, 300}, {64, 64}).transform();
    badge.gameObject().AddComponent<NewItemSign>();
    Transform& burst = makeImage("Pow", {900, 300}, {256, 256}).transform();
    burst.gameObject().AddComponent<PowAnimation>();
    Time::setTimeScale(0);

    // Over 4 s of paused game, the widest each one turned and the smallest it became.
    auto turned = [](const Transform& t) {
        const float z = t.localEulerZ();
        return z > 180.0f ? 360.0f - z : z;
    };
    float badgeTurn = 0, burstTurn = 0, badgeSize = 1, burstSize = 1;
    for (int i = 0; i < 240; ++i) {
        frame();
        badgeTurn = std::max(badgeTurn, turned(badge));
        burstTurn = std::max(burstTurn, turned(burst));
        badgeSize = std::min(badgeSize, badge.localScale().x);
        burstSize = std::min(burstSize, burst.localScale().x);
    }
    EXPECT_GT(badgeTurn, 170.0f);
    EXPECT_NEAR(burstTurn, 10.0f, 0.5f);
    EXPECT_NEAR(badgeSize, NewItemSign::SCALE, 0.02f);
    EXPECT_NEAR(burstSize, 0.9f, 0.01f);
}

}  // namespace
}  // namespace gr::test
