// The rate prompt: when it asks (the interval since the saved time of the
// last prompt, a damaged saved time, an answered prompt also after the app
// restarts), what each answer does (a high rating opens the game's page
// once, a low one opens nothing), the keys, and the prompt after a rocket
// purchase in the real shop.
#include <gtest/gtest.h>

#include <chrono>

#include "level/Database.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessApplicationServices.h"
#include "platform/engine/Log.h"
#include "platform/input/KeyCode.h"
#include "progress/RocketSelection.h"
#include "progress/RocketsShop.h"
#include "progress/ShopScreensFixture.h"
#include "progress/VehicleDisplay.h"
#include "ui/RatePopUp.h"
#include "ui/ScreenFixture.h"

namespace gr::test {
namespace {

using namespace std::chrono_literals;

// The clock every fixture test starts from. It is fixed, so saved times can be compared as exact
// text.
const RatePopUp::TimePoint NOW = std::chrono::sys_days(std::chrono::year(2026) / 12 / 25) + 19h + 40min;

// Frames of the ask delay (2 s) and the opening (0.2 s), with a margin.
constexpr int ASK_FRAMES = 2 * 60 + 20;

// Drives the prompt on two separate clocks. Frames move its delays and animations, while the date
// it compares with the saved time comes from `now`, which stands still until a test assigns it.
// That is why a time saved 120 frames after a purchase still equals NOW exactly.
class RatePopUpTest : public ScreenFixture {
protected:
    // The base class has already loaded the content, store and player when the prompt joins the
    // scene here. The clock reads `now` through `this` at each call, so a later assignment takes
    // effect without setting the clock again.
    RatePopUpTest() : prompt(RatePopUp::AddToScene()) {
        RatePopUp::clock = [this] { return now; };
        Application::setServices(&app);
    }
    // Both are shared by the whole program and point into this object. They are cleared in the
    // destructor's body, while `now` and `app` still exist, so that no later test reaches a dead
    // fixture.
    ~RatePopUpTest() override {
        RatePopUp::clock = nullptr;
        Application::setServices(nullptr);
    }

    const std::string& dateKey() const { return database().ratePopUpDateKey; }
    // Writes the store directly in the prompt's own text format, as if an earlier session had
    // asked at `t`.
    void savePromptTime(RatePopUp::TimePoint t) { store->save(dateKey(), formatPromptTime(t)); }
    // A purchase, and the frames the prompt takes to ask.
    void purchase() {
        prompt.TryAskReview();
        // 140 frames: 120 for the delay and 12 for the opening leave 8 to spare.
        frame(ASK_FRAMES);
    }
    // A press on the bar at `share` of its width.
    void tapBar(float share) {
        // Local x counts from the middle of the bar, so a share of 0.3 lands at -0.2 of the width,
        // 0 at the left end and 1 at the right end.
        const UIFrame f = prompt.rectTransform->frame();
        const Vector2 at = f.localToScreen({(share - 0.5f) * f.rect.width, 0});
        tap(at);
    }
    // The app quits and starts again: the player record comes back from the store.
    void restartApp() {
        // The record in memory is dropped first, so whatever a test reads afterwards came from the
        // store. Call player() again after this instead of keeping an earlier reference.
        DataAndReferencesManager::playerData.reset();
        DataAndReferencesManager::loadAtStartup(content, store);
    }
    // The press and the release each get a frame of their own, so one call takes two frames.
    void press(KeyCode k) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }

    RatePopUp::TimePoint now = NOW;
    HeadlessApplicationServices app;
    RatePopUp& prompt;
};

// The two cases lie a minute either side of the limit. The asking case must stay last, because the
// second half counts its interval from the NOW which that case saved.
TEST_F(RatePopUpTest, AsksOnlyOnceTheIntervalSinceTheLastPromptHasPassed) {
    const auto interval = std::chrono::hours(database().hoursBetweenRatePopUp);
    struct Case {
        const char* what;
        RatePopUp::TimePoint last;
        bool asks;
    } const cases[] = {
        {"a minute short of the interval", NOW - interval + 1min, false},
        {"a minute past the interval", NOW - interval - 1min, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        savePromptTime(c.last);
        purchase();
        EXPECT_EQ(prompt.Showing(), c.asks);
        if (c.asks) {
            EXPECT_EQ(store->tryLoad<std::string>(dateKey()), formatPromptTime(NOW)) << "asking saves its time";
            // Closed and given 20 frames to disappear, so that a later Showing() can only come
            // from a new ask.
            prompt.popUp->Close();
            frame(20);
        } else {
            // A refused ask must leave the saved time alone, or frequent purchases would keep
            // pushing the next prompt away.
            EXPECT_EQ(store->tryLoad<std::string>(dateKey()), formatPromptTime(c.last));
        }
    }
    EXPECT_FALSE(player().RatedGame()) << "closing without a rating is no answer";

    // Closed unanswered, it asks again after a second purchase only once the interval has passed again.
    now = NOW + interval - 1min;
    purchase();
    EXPECT_FALSE(prompt.Showing());
    // Exactly the interval is enough: the limit itself counts as passed.
    now = NOW + interval;
    purchase();
    EXPECT_TRUE(prompt.Showing());
}

TEST_F(RatePopUpTest, AsksAfterThePurchaseDelayNotAtOnce) {
    prompt.TryAskReview();
    // Ten frames short of the delay, then ten frames past it.
    frame(RatePopUp::ASK_DELAY * 60 - 10);
    EXPECT_FALSE(prompt.Showing());
    frame(20);
    EXPECT_TRUE(prompt.Showing()) << "no saved time: the prompt was never shown";
}

TEST_F(RatePopUpTest, ADamagedSavedTimeCountsAsNeverShownWithAWarning) {
    // Text that is no time, a time with impossible numbers, and a good time with text after it.
    // The last one begins with NOW itself: a reader that ignored the tail would find that no time
    // had passed and would not ask.
    for (const char* damaged : {"yesterday", "2026-13-40T99:00:00Z", "2026-12-25T19:40:00Z trailing"}) {
        SCOPED_TRACE(damaged);
        store->save(dateKey(), std::string(damaged));
        LogCapture log;
        purchase();
        EXPECT_TRUE(prompt.Showing());
        EXPECT_TRUE(log.contains(dateKey())) << log.text();
        EXPECT_EQ(store->tryLoad<std::string>(dateKey()), formatPromptTime(NOW)) << "replaced by a good time";
        prompt.popUp->Close();
        frame(20);
    }
}

TEST_F(RatePopUpTest, ALowRatingThanksOpensNothingAndIsNeverAskedAgainAfterARestart) {
    purchase();
    ASSERT_TRUE(prompt.Showing());
    tapBar(0.3f);  // 1.5 of 5
    EXPECT_NEAR(prompt.Fill(), 0.3f, 0.01f);
    EXPECT_EQ(prompt.text->text, RatePopUp::THANKS);
    EXPECT_TRUE(player().RatedGame());
    EXPECT_TRUE(app.opened().empty());
    // 60 frames of thank-you and 20 for the closing.
    frame(60 + 20);
    EXPECT_FALSE(prompt.Showing()) << "the thank-you closes after a second";

    restartApp();
    ASSERT_TRUE(player().RatedGame()) << "the answer was saved";
    // As long as the interval is shorter than a year, only the saved answer can hold the prompt
    // back here.
    now = NOW + std::chrono::hours(24 * 365);
    purchase();
    EXPECT_FALSE(prompt.Showing());
}

TEST_F(RatePopUpTest, AHighRatingOpensTheGamePageOnceAndThanksOnComingBack) {
    // 0.9 of the bar is 4.5 of 5. Content with a higher limit stops the test here, before the
    // missing page could look like a fault of the prompt.
    ASSERT_GE(0.9f * 5, database().ratingForOpeningStore);
    purchase();
    tapBar(0.9f);
    ASSERT_EQ(app.opened().size(), 1u);
    EXPECT_EQ(app.opened()[0], database().gamePageAddress);
    EXPECT_TRUE(prompt.storeOpend);
    EXPECT_FALSE(player().RatedGame()) << "thanked only once the player is back";
    // While the answer waits for the player's return, neither another tap nor a direct Rate call
    // may open the page again.
    tapBar(0.9f);
    prompt.Rate(1.0f);
    EXPECT_EQ(app.opened().size(), 1u) << "one answer opens the page once";

    // The pause stands for the player leaving for the store. Only the matching resume records the
    // answer and starts the thank-you.
    prompt.OnApplicationPause(true);
    frame(120);
    EXPECT_TRUE(prompt.Showing()) << "still away in the store";
    prompt.OnApplicationPause(false);
    EXPECT_TRUE(player().RatedGame());
    EXPECT_EQ(prompt.text->text, RatePopUp::THANKS);
    EXPECT_FALSE(prompt.storeOpend);
    frame(60 + 20);
    EXPECT_FALSE(prompt.Showing());
    EXPECT_EQ(app.opened().size(), 1u);
}

TEST_F(RatePopUpTest, AGameThatKeepsRunningBesideTheBrowserThanksThePlayerShortly) {
    purchase();
    tapBar(1.0f);
    ASSERT_EQ(app.opened().size(), 1u);
    // No pause ever arrives here, so the wait alone has to finish the answer; the two extra frames
    // carry it past the end.
    frame(static_cast<int>(RatePopUp::RETURN_WAIT * 60) + 2);
    EXPECT_TRUE(player().RatedGame());
    EXPECT_FALSE(prompt.storeOpend);
}

TEST_F(RatePopUpTest, KeysChooseHalfAStarAtATimeEnterRatesAndEscapeClosesUnanswered) {
    purchase();
    press(KeyCode::Return);
    EXPECT_FALSE(player().RatedGame()) << "Enter before a choice rates nothing";
    press(KeyCode::LeftArrow);
    // Each press moves the fill by 0.1, half of one star in five. Thirteen presses to the left are
    // more than the whole bar, so the fill reaches 0 from any start, and five to the right then
    // give 0.5.
    for (int i = 0; i < 12; ++i) press(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(prompt.Fill(), 0.0f) << "the pointer stops at the end";
    for (int i = 0; i < 5; ++i) press(KeyCode::RightArrow);
    EXPECT_NEAR(prompt.Fill(), 0.5f, 1e-5f);
    press(KeyCode::Return);
    EXPECT_TRUE(player().RatedGame());
    EXPECT_TRUE(app.opened().empty()) << "2.5 of 5 is below the store's rating";

    // Takes back the answer and moves the clock one interval on, since either would block a second
    // ask. The 80 frames let the thank-you finish first.
    player().setRatedGame(false);
    now = NOW + std::chrono::hours(database().hoursBetweenRatePopUp);
    frame(80);
    purchase();
    ASSERT_TRUE(prompt.Showing());
    press(KeyCode::Escape);
    frame(20);
    EXPECT_FALSE(prompt.Showing());
    EXPECT_FALSE(player().RatedGame());
}

TEST_F(RatePopUpTest, APageAddressThePolicyRefusesIsNeverOpened) {
    const_cast<Database&>(database()).gamePageAddress = "file:///etc/passwd";
    purchase();
    // Capturing starts after the purchase, so the address found in the log was reported by the
    // tap.
    LogCapture log;
    tapBar(1.0f);
    EXPECT_TRUE(app.opened().empty());
    EXPECT_TRUE(log.contains("file:///etc/passwd")) << log.text();
    EXPECT_TRUE(player().RatedGame()) << "the player answered and is thanked";
}

// The real rockets shop: a purchase brings the prompt up over the shop,
// which leaves the arrows and Enter to it.
TEST(RatePopUpShopTest, ARocketPurchaseBringsThePromptUp) {
    ShopScreens screens;
    screens.player().setCoins(100000);
    screens.player().setLevelReached(30);
    screens.open(RocketSelectScene::NAME, 150);
    auto* shop = FindObjectOfType<RocketsShop>();
    auto* display = FindObjectOfType<VehicleDisplay>(true);
    auto* prompt = FindObjectOfType<RatePopUp>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(prompt, nullptr);
    FindObjectOfType<RocketSelection>()->SetCurrentIndex(1);
    screens.tick(60);
    shop->OpenVehicleDisplay();
    screens.tick();
    ASSERT_TRUE(display->TryBuySelectedRocket(*display->Slots()[0].get()));
    // One second is still inside the two-second delay. The next 140 frames bring the total to 200,
    // past the delay and the opening.
    screens.tick(60);
    EXPECT_FALSE(prompt->Showing());
    screens.tick(ASK_FRAMES);
    EXPECT_TRUE(prompt->Showing());
    // The arrows and Enter are the prompt's now, not the display's.
    const RocketSlot* focused = display->FocusedSlot();
    const int coins = screens.player().Coins();
    // The order matters: the arrow chooses a rating first, because Enter without a choice rates
    // nothing.
    for (KeyCode k : {KeyCode::RightArrow, KeyCode::Return}) {
        InputSystem::current().push(InputEvent::keyEvent(k, true));
        screens.tick();
        InputSystem::current().push(InputEvent::keyEvent(k, false));
        screens.tick();
    }
    EXPECT_EQ(display->FocusedSlot(), focused);
    EXPECT_EQ(screens.player().Coins(), coins) << "Enter rated the game and bought nothing";
    EXPECT_TRUE(screens.player().RatedGame());
}

}  // namespace
}  // namespace gr::test
