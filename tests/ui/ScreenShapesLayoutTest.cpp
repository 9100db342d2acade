// The HUD, the end screen and the home screen at every window shape from 4:3 to 21:9: the
// parts a player reads or taps never cover one another and never leave the
// screen. A square or 4:3 window used to squeeze the phone layout until the
// counters ran under the pause button and the title under the coin label.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ButtonEx.h"
#include "ui/HomeScene.h"
#include "ui/HudFixture.h"
#include "ui/SceneFader.h"
#include "ui/ShippedScreenTest.h"
#include "vehicle/Timer.h"

namespace gr::test {
namespace {

struct Shape {
    int width, height;
};
const Shape SHAPES[] = {{800, 600}, {1024, 768}, {1024, 1024}, {1920, 1080}, {2400, 1080}};

using Part = std::pair<std::string, const RectTransform*>;

// Every pair of parts apart, and each part whole on the screen.
void expectApartAndOnScreen(const std::vector<Part>& parts, const Shape& shape) {
    const Rect screen(0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height));
    std::vector<std::pair<std::string, Rect>> placed;
    for (const auto& [name, rect] : parts) {
        ASSERT_NE(rect, nullptr) << name;
        const UIFrame frame = rect->frame();
        ASSERT_TRUE(frame.valid) << name;
        placed.emplace_back(name, frame.screenBounds());
    }
    constexpr float EDGE = 0.5f;  // a rounding's worth
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Rect& a = placed[i].second;
        EXPECT_TRUE(a.xMin() >= -EDGE && a.yMin() >= -EDGE && a.xMax() <= screen.xMax() + EDGE &&
                    a.yMax() <= screen.yMax() + EDGE)
            << placed[i].first << " leaves the screen";
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            EXPECT_FALSE(a.overlaps(placed[j].second)) << placed[i].first << " covers " << placed[j].first;
        }
    }
}

const RectTransform* rectOf(const Component* part) {
    return part != nullptr ? part->GetComponent<RectTransform>() : nullptr;
}

const RectTransform* parentRectOf(const Component* part) {
    return part != nullptr && part->transform().parent() != nullptr
               ? part->transform().parent()->GetComponent<RectTransform>()
               : nullptr;
}

using HudShapesTest = HudFixture;

TEST_F(HudShapesTest, MetersCountersPauseAndDriveButtonsStayApartAtEveryShape) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Screen::setSize(shape.width, shape.height);
        frame();
        expectApartAndOnScreen({{"gas bar", rectOf(hud->gas.get())},
                                {"coin counter", parentRectOf(hud->coinsCountTxt.get())},
                                {"diamond counter", parentRectOf(hud->diamondsCountText.get())},
                                {"pause button", rectOf(hud->pauseBtn.get())},
                                {"left drive button", rectOf(hud->leftGasBtn.get())},
                                {"right drive button", rectOf(hud->rightGasBtn.get())}},
                               shape);
    }
}

TEST_F(HudShapesTest, TheEndScreensCardOfferAndButtonRowStayTogetherAndApartAtEveryShape) {
    hud->SetEndScreenActive(LevelEndedReason::LevelCompleted);
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Screen::setSize(shape.width, shape.height);
        frame();
        const RectTransform* card = hud->endPanel.get();
        const RectTransform* row = hud->buttons ? hud->buttons->GetComponent<RectTransform>() : nullptr;
        ASSERT_NE(card, nullptr);
        ASSERT_NE(row, nullptr);
        // One offer at a time: double the bonus after a win, revive after a loss.
        for (const Part& offer : {Part{"double-bonus offer", rectOf(hud->doubleBonusForAd.get())},
                                  Part{"revive offer", rectOf(hud->reviveForAd.get())}}) {
            expectApartAndOnScreen({{"card", card}, {"button row", row}, offer}, shape);
        }
        // The buttons belong to the card: on a tall 4:3 screen they used to
        // drop to the bottom edge and leave a wide gap under it.
        const float gap = card->frame().screenBounds().yMin() - row->frame().screenBounds().yMax();
        EXPECT_GE(gap, 0.0f);
        EXPECT_LT(gap, 0.05f * static_cast<float>(shape.height)) << "the button row right under the card";
    }
}

class HomeShapesTest : public ShippedScreenTest {};

TEST_F(HomeShapesTest, TitleMenuCoinsAndCornerButtonsStayApartAtEveryShape) {
    Engine engine;
    HomeScene::Register(engine);
    engine.loadScene(HomeScene::NAME, LoadSceneMode::Single);
    engine.processPendingLoads();
    engine.tick();
    const auto named = [&engine](const char* name) {
        for (const GameObject* go : engine.allObjects()) {
            if (go->name() == name && !go->destroyPending()) return Part{name, go->GetComponent<RectTransform>()};
        }
        return Part{name, nullptr};
    };
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Screen::setSize(shape.width, shape.height);
        engine.tick();
        expectApartAndOnScreen({named("Title"), named("Levels"), named("Vehicles"), named("Rockets"),
                                named("Coins Display"), named("Settings Button"), named("Exit Button")},
                               shape);
    }
    Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
}

}  // namespace
}  // namespace gr::test
