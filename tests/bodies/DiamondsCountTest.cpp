/*
 * Raises LevelManager::OnCollectedDiamond with the number still to find and runs frames to watch
 * the counter's panel pop up, grow, drop and hide. A number above zero shows the count text, zero
 * shows the all-collected text instead. The panel is inactive when the event comes, so the counter
 * has to show it itself.
 */
#include <gtest/gtest.h>

#include "bodies/DiamondsCount.h"
#include "level/LevelManager.h"
#include "platform/ui/UiFixture.h"

namespace gr::test {
namespace {

class DiamondsCountTest : public UiFixture {
protected:
    DiamondsCountTest() {
        GameObject& panel = makeImage("Panel", {960, 900}, {300, 120});
        count = makeRect("Count", {150, 60}, {300, 120}, &panel.transform()).AddComponent<Text>();
        done = makeRect("All", {150, 60}, {300, 120}, &panel.transform()).AddComponent<Text>();
        done->text = "ALL COLLECTED";
        done->gameObject().SetActive(false);
        counter = panel.AddComponent<DiamondsCount>();
        counter->text = count;
        counter->diamondsCollected = done;
        counter->rectTransform = panel.GetComponent<RectTransform>();
        frame();
        panel.SetActive(false);
    }
    // Whole frames at 60 a second, rounded to the nearest: 0.05 s is 3 frames.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) frame();
    }

    Text* count = nullptr;
    Text* done = nullptr;
    DiamondsCount* counter = nullptr;
};

TEST_F(DiamondsCountTest, EachDiamondPopsTheRemainingCountUpAndTheLastShowsTheAllCollectedText) {
    counter->UpdateCount(3);
    EXPECT_EQ(count->text, "3");

    LevelManager::OnCollectedDiamond.invoke(2);
    GameObject& panel = counter->rectTransform->gameObject();
    EXPECT_TRUE(panel.activeSelf());
    // No frame has passed yet, so the scale is set by the event itself.
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, DiamondsCount::POP_SCALE);
    seconds(DiamondsCount::FADE_IN_TIME + 0.05f);
    EXPECT_EQ(count->text, "2");
    EXPECT_TRUE(count->gameObject().activeSelf());
    EXPECT_FALSE(done->gameObject().activeSelf());
    // Grown, then dropped off the bottom of the screen and hidden.
    seconds(DiamondsCount::GROW_TIME + DiamondsCount::DROP_TIME + 0.1f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_LT(panel.transform().localPosition().y, -1080.0f);

    LevelManager::OnCollectedDiamond.invoke(0);
    EXPECT_FALSE(count->gameObject().activeSelf());
    EXPECT_TRUE(done->gameObject().activeSelf());
    // The first pop-up left the panel below -1080, so without going back to its start the second
    // would be off screen.
    EXPECT_EQ(panel.transform().localPosition(), counter->initialPosition) << "each pop-up starts at the same place";
}

}  // namespace
}  // namespace gr::test
