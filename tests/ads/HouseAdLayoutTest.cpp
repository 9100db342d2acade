// The house ads on the game's real screens at the two phone shapes: the
// banner strip sits inside the bottom of each menu scene without covering
// any of its buttons, and the rewarded card keeps all of its parts on the
// screen, none over another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/HouseAdCard.h"
#include "ads/HouseAdvertising.h"
#include "ads/HousePromotions.h"
#include "app/AppScenes.h"
#include "platform/ads/Advertising.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/ShopScreensFixture.h"
#include "ui/SceneFader.h"

namespace gr {
namespace {

// A component without a RectTransform yields an empty rect at the origin, not an error.
Rect screenRect(const Component& c) {
    const RectTransform* r = c.gameObject().GetComponent<RectTransform>();
    return r != nullptr ? r->frame().screenBounds() : Rect{};
}

// Each edge has half a pixel of slack, so a strip whose yMin is -0.4 still counts as inside.
bool inside(const Rect& r, const Rect& screen) {
    return r.xMin() >= screen.xMin() - 0.5f && r.yMin() >= screen.yMin() - 0.5f && r.xMax() <= screen.xMax() + 0.5f &&
           r.yMax() <= screen.yMax() + 0.5f;
}

// The test parameter is the screen width in pixels; the height stays 1080. Each test builds its
// own network, templates and engine and opens the real scenes through them.
class HouseAdLayoutTest : public ::testing::TestWithParam<int> {
protected:
    HouseAdLayoutTest() : progress(std::make_unique<test::ShippedProgress>()) {
        Screen::setSize(GetParam(), 1080);
        HouseAdTuning tuning;
        // With no chance of failure and a load of 0.1 s, the banner is certain to be up by the
        // time open returns.
        tuning.bannerFailureChance = 0;
        tuning.bannerLoadTime = 0.1f;
        network = std::make_unique<HouseAdvertising>(tuning, 1);
        // The lambda owns the promotions object, so successive calls take turns from the same one.
        // A shared pointer keeps the lambda copyable, which a unique pointer would not.
        network->promotions = [turns = std::make_shared<HousePromotions>()] { return turns->next(); };
        Advertising::setCurrent(network.get());
        TemplateRecords::use(DataAndReferencesManager::content.get());
        templates.loadDirectory(test::BUILT_CONTENT / "templates");
        engine = std::make_unique<Engine>();
        InputSystem::current();
        UISystem::current();
        AppScenes::registerAll(*engine, templates);
    }
    ~HouseAdLayoutTest() override {
        // The engine goes first, while the network its scene objects use still exists. The current
        // network is then cleared before the member is destroyed, and the screen size, which is
        // global, is put back for later tests.
        engine.reset();
        Advertising::setCurrent(nullptr);
        Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
    }
    void open(const std::string& scene) {
        engine->loadScene(scene, LoadSceneMode::Single);
        engine->processPendingLoads();
        if (SceneFader* fader = SceneFader::Instance()) fader->fadeTime = 0;
        // Thirty ticks of 1/60 s make half a second, five times the banner's load time.
        for (int i = 0; i < 30; ++i) engine->tick();
    }
    const Rect screen() const { return {0, 0, static_cast<float>(GetParam()), 1080.0f}; }

    std::unique_ptr<test::ShippedProgress> progress;
    std::unique_ptr<HouseAdvertising> network;
    test::BuiltArt art{test::BUILT_CONTENT};
    TemplateLibrary templates;
    std::unique_ptr<Engine> engine;
};

TEST_P(HouseAdLayoutTest, TheBannerSitsAtTheBottomOfEveryMenuSceneWithoutCoveringAButton) {
    for (const std::string& scene : AdsManager::bannerAdScenes) {
        SCOPED_TRACE(scene);
        open(scene);
        const Text* line = nullptr;
        for (Text* t : FindObjectsOfType<Text>()) {
            // The parent's name is needed too, since the rewarded card also has a part called
            // Message. The parent is only followed for texts of that name.
            if (t->name() == "Message" && t->transform().parent()->name() == "House Banner") line = t;
        }
        ASSERT_NE(line, nullptr) << "the banner shows";
        EXPECT_FALSE(line->text.empty());
        const Rect strip = screenRect(*line->transform().parent());
        EXPECT_TRUE(inside(strip, screen()));
        // Together with the slack in inside, this holds the strip's lower edge between -0.5 and 1
        // pixel from the bottom.
        EXPECT_LT(strip.yMin(), 1.0f) << "on the bottom edge";
        for (Button* button : FindObjectsOfType<Button>()) {
            // Buttons in inactive objects are not on the screen, so an overlap with them does not
            // matter.
            if (!button->gameObject().activeInHierarchy()) continue;
            const Rect b = screenRect(*button);
            EXPECT_FALSE(b.overlaps(strip))
                << button->name() << " is under the banner: " << b.x << "," << b.y << " " << b.width << "x" << b.height;
        }
    }
}

TEST_P(HouseAdLayoutTest, TheRewardedCardKeepsEveryPartOnScreenAndApart) {
    open("Home");
    HouseAdCard& card = HouseAdCard::Show(HousePromotions().next(), 5.0f, 1.0f);
    engine->tick();
    std::vector<std::pair<std::string, Rect>> parts;
    for (const char* name : {"Ad Tag", "CloseAdButton", "Picture Frame", "Headline", "Message", "Countdown Track",
                             "Countdown", "Close Hint"}) {
        GameObject* part = nullptr;
        // Only direct children of the card are searched, so moving a part deeper into the
        // hierarchy fails the assertion below.
        for (Transform* child : card.transform().children()) {
            if (child->gameObject().name() == name) part = &child->gameObject();
        }
        ASSERT_NE(part, nullptr) << name;
        parts.emplace_back(name, part->GetComponent<RectTransform>()->frame().screenBounds());
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(inside(parts[i].second, screen())) << parts[i].first;
        // Starting at i + 1 compares each pair once and no part with itself: eight parts give 28
        // pairs.
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i].second.overlaps(parts[j].second)) << parts[i].first << " over " << parts[j].first;
        }
    }
}

// At a height of 1080 these widths are the 16:9 and 20:9 shapes.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, HouseAdLayoutTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
