// The coin label of the menu screens.
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "progress/PlayerData.h"
#include "ui/CoinsDisplay.h"
#include "ui/CountingText.h"
#include "ui/ScreenFixture.h"

namespace gr::test {
namespace {

using CoinsDisplayTest = ScreenFixture;

TEST_F(CoinsDisplayTest, TheLabelCountsDownWhenCoinsAreSpentAndJumpsWhenCoinsComeIn) {
    DataAndReferencesManager::AddCoins(500);
    CoinsDisplay& display = CoinsDisplay::Create(canvas->transform(), {1, 1}, {-40, -40});
    frame();
    Text& count = *display.countText;
    EXPECT_EQ(count.text, "500") << "the balance before the first frame";

    DataAndReferencesManager::AddCoins(-300);
    frame(30);
    // Half a second in, an even count from 500 to 200 would show 350; the limits leave room for
    // easing. Text that is not a number gives -1 and fails the lower limit.
    const float halfWay = CountingText::parse(count.text, -1.0f);
    EXPECT_GT(halfWay, 300.0f);
    EXPECT_LT(halfWay, 450.0f) << "counting down";
    // 65 frames in all, just over a second.
    frame(35);
    EXPECT_EQ(count.text, "200") << "in about a second";

    // No frame runs before the check, so the label must change within the call itself.
    DataAndReferencesManager::AddCoins(1000);
    EXPECT_EQ(count.text, "1200") << "straight up";

    display.setEnabled(false);
    DataAndReferencesManager::AddCoins(5);
    frame(2);
    EXPECT_EQ(count.text, "1200") << "a label switched off follows nothing";
}

}  // namespace
}  // namespace gr::test
