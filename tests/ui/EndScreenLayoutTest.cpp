// Layout faults a player sees at once but a count of the screen's parts
// would not: a button row off centre, holes between the HUD's meters and
// gold sparks over a lost level's grey stars.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progress/Star.h"
#include "ui/HudFixture.h"
#include "vehicle/Timer.h"

namespace gr::test {
namespace {

using EndScreenLayoutTest = HudFixture;

std::vector<float> shownButtonPlaces(const GameUI& hud) {
    std::vector<float> xs;
    for (Transform* child : hud.buttons->transform().children()) {
        if (child->gameObject().activeSelf()) {
            xs.push_back(child->gameObject().GetComponent<RectTransform>()->anchoredPosition().x);
        }
    }
    return xs;
}

TEST_F(EndScreenLayoutTest, TheButtonRowIsCentredForFiveAndSixButtons) {
    struct Case {
        LevelEndedReason reason;
        std::size_t buttons;
    };
    for (const Case c : {Case{LevelEndedReason::OutOfGas, 5}, Case{LevelEndedReason::LevelCompleted, 6},
                         Case{LevelEndedReason::MissionAborted, 5}}) {
        SCOPED_TRACE(to_string(c.reason));
        hud->SetEndScreenActive(c.reason);
        const std::vector<float> xs = shownButtonPlaces(*hud);
        ASSERT_EQ(xs.size(), c.buttons);
        EXPECT_NEAR(xs.front() + xs.back(), 0.0f, 0.01f) << "the row's ends sit evenly about the centre";
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 150.0f) << "in order, apart";
    }
}

TEST_F(EndScreenLayoutTest, TheMetersPackFromTheTopWithoutHoles) {
    // Six rows as the HUD builds them; slots 1, 2 and 4 (gas, health, rockets) are on.
    GameObject& column = hud->gameObject().CreateChild("Column");
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 6; ++i) {
        GameObject& row = column.CreateChild("Row " + std::to_string(i));
        RectTransform* rect = row.AddComponent<RectTransform>();
        rect->pin({0, 1}, {300, 72}, {0, -86.0f * static_cast<float>(i)});
        row.SetActive(i == 0 || i == 1 || i == 3);
        rows.push_back(rect);
    }
    GameUI::PackMeters(column.transform(), 86.0f);
    EXPECT_FLOAT_EQ(rows[0]->anchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(rows[1]->anchoredPosition().y, -86.0f);
    EXPECT_FLOAT_EQ(rows[3]->anchoredPosition().y, -172.0f) << "rockets takes the third place, not the fourth";
    rows[1]->gameObject().SetActive(false);
    GameUI::PackMeters(column.transform(), 86.0f);
    EXPECT_FLOAT_EQ(rows[3]->anchoredPosition().y, -86.0f) << "and moves up when health goes";
}

TEST_F(EndScreenLayoutTest, ALossShowsNoSparksOverItsGreyStarsWhateverTheRating) {
    endLevel(LevelEndedReason::OutOfGas, 2);  // a rating a loss should never carry
    runSequence();
    EXPECT_EQ(sparkled, 0);
    for (const Ref<Star>& star : hud->stars) {
        EXPECT_EQ(star->particles->particleCount(), 0);
        EXPECT_FALSE(star->particles->isPlaying());
        EXPECT_TRUE(star->gameObject().activeInHierarchy()) << "grey, but shown";
    }
}

}  // namespace
}  // namespace gr::test
