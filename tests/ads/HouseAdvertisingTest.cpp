// The game's own house ads: rewarded cards that load for a while and can
// fail, count down on unscaled time (frozen game or not), pay once at the
// end of the count and pay nothing when closed early; the banner strip that
// shows a house message once loaded; and what they promote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/HouseAdCard.h"
#include "ads/HouseAdvertising.h"
#include "ads/HousePromotions.h"
#include "app/ScriptActions.h"
#include "content/Content.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/ads/Advertising.h"
#include "platform/engine/Time.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/PlayerData.h"
#include "ui/HudFixture.h"
#include "ui/ScreenFixture.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

using Log = std::vector<std::string>;

// Drives the house network directly, without the ads manager. A test may adjust tuning, then calls
// makeNetwork, and reads what its advertisements reported from log, in order of arrival. A change
// to tuning has to be followed by another makeNetwork.
class HouseAdvertisingTest : public test::ScreenFixture {
protected:
    HouseAdvertisingTest() {
        tuning.rewardedLoadTime = 1.0f;
        tuning.rewardedCountdown = 3.0f;
        tuning.rewardedCloseDelay = 0.5f;
        tuning.bannerLoadTime = 0.5f;
        tuning.bannerFailureChance = 0.0f;
    }
    // The time scale is global, so a test that freezes the game must not leave the next one
    // frozen.
    ~HouseAdvertisingTest() override { Time::setTimeScale(1.0f); }

    // Frames of 1/60 s, delivering the network's reports as the ads manager does.
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the product
        // falls just under a whole number. 1.05 s gives 63 frames.
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) {
            frame();
            network->DeliverReports();
        }
    }
    // Subscribes before loading so that no report is missed, then waits 0.05 s, or three frames,
    // past the load time. With a failure chance of 1 the advertisement it returns has failed, not
    // loaded.
    std::unique_ptr<IRewardedAd> loadedAd() {
        auto ad = network->CreateRewardedAd("unit");
        listen(*ad);
        ad->LoadAd(AdRequest{});
        seconds(tuning.rewardedLoadTime + 0.05f);
        return ad;
    }
    // The subscriptions live in subs until the test ends, so reports keep adding to log; tests
    // clear it to drop the entry from loading.
    void listen(IRewardedAd& ad) {
        subs += ad.OnAdLoaded.subscribe([this] { log.push_back("loaded"); });
        subs += ad.OnAdFailedToLoad.subscribe([this] { log.push_back("failed"); });
        subs += ad.OnUserEarnedReward.subscribe([this] { log.push_back("reward"); });
        subs += ad.OnAdClosed.subscribe([this] { log.push_back("closed"); });
    }
    void makeNetwork() {
        network = std::make_unique<HouseAdvertising>(tuning, 7);
        // A fixed promotion keeps the expected texts independent of the player's progress. The
        // third string is the one the banner strip shows.
        network->promotions = [] { return HousePromotion{"NEW RIDE: BUGGY", "Fast.", "VEHICLES: the BUGGY", ""}; };
    }

    HouseAdTuning tuning;
    std::unique_ptr<HouseAdvertising> network;
    // Declared after network, so the subscriptions are released before the network is destroyed.
    Subscriptions subs;
    Log log;
};

TEST_F(HouseAdvertisingTest, ARewardedCardLoadsForItsTimeOrFails) {
    makeNetwork();
    network->SetRequestConfiguration({true, MaxAdContentRating::G});
    EXPECT_EQ(network->requestConfiguration(), (RequestConfiguration{true, MaxAdContentRating::G}));
    auto ad = network->CreateRewardedAd("unit");
    listen(*ad);
    ad->LoadAd(AdRequest{});
    // 0.9 s is 54 frames, short of the 1 s load; the 0.15 s that follow add nine, which makes 1.05
    // s.
    seconds(0.9f);
    EXPECT_FALSE(ad->IsLoaded());
    seconds(0.15f);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(log, Log{"loaded"});

    tuning.rewardedFailureChance = 1.0f;
    makeNetwork();
    log.clear();
    auto failing = loadedAd();
    EXPECT_FALSE(failing->IsLoaded());
    EXPECT_EQ(log, Log{"failed"});
    failing->Show();
    EXPECT_EQ(network->card(), nullptr) << "an advertisement that failed to load never shows";
}

TEST_F(HouseAdvertisingTest, TheCardCountsDownOnUnscaledTimePaysOnceAndClosesItself) {
    makeNetwork();
    auto ad = loadedAd();
    log.clear();
    Time::setTimeScale(0.0f);  // the game is frozen while the card shows
    ad->Show();
    HouseAdCard* card = network->card();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(ad->IsLoaded()) << "one showing per advertisement";
    // One of the three seconds has gone, although the time scale is 0: a count on scaled time
    // would still stand at 3.
    seconds(1.0f);
    EXPECT_NEAR(card->Remaining(), 2.0f, 0.05f);
    EXPECT_EQ(card->countdownText->text, "REWARD IN 2");
    // Now 3.05 s have passed: the count has run out, but only 0.05 s of the 0.5 s close delay, so
    // the reward is logged without a close.
    seconds(2.05f);
    EXPECT_EQ(log, Log{"reward"}) << "paid when the count runs out, the card still up";
    EXPECT_EQ(card->countdownText->text, HouseAdCard::REWARD_EARNED);
    // At 3.65 s the close is due as well, since 3 s of count and 0.5 s of delay end at 3.5 s.
    seconds(0.6f);
    EXPECT_EQ(log, (Log{"reward", "closed"}));
    EXPECT_EQ(network->card(), nullptr);
    EXPECT_TRUE(FindObjectsOfType<HouseAdCard>().empty());
}

TEST_F(HouseAdvertisingTest, ClosingTheCardBeforeTheEndPaysNothing) {
    makeNetwork();
    auto ad = loadedAd();
    log.clear();
    ad->Show();
    // Two of the three seconds, so the reward is not yet earned.
    seconds(2.0f);
    network->card()->closeButton->onClick.invoke();
    // No frame runs between the click and this check, so the close has to be reported from within
    // the click itself.
    EXPECT_EQ(log, Log{"closed"});
    // This takes the total to 4 s, past the moments at which the count and the close delay would
    // have ended.
    seconds(2.0f);
    EXPECT_EQ(log, Log{"closed"}) << "nothing comes later";
    EXPECT_EQ(network->card(), nullptr);
}

TEST_F(HouseAdvertisingTest, AnAdvertisementThatGoesTakesItsCardWithItAndReportsNothing) {
    makeNetwork();
    auto ad = loadedAd();
    log.clear();
    ad->Show();
    // Destroys the advertisement while its card is up. The 4 s that follow exceed the 3.5 s of a
    // full showing, so a card left behind would have logged both a reward and a close.
    ad.reset();
    seconds(4.0f);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(FindObjectsOfType<HouseAdCard>().empty());
}

TEST_F(HouseAdvertisingTest, TheBannerStripShowsItsHouseMessageOnceLoadedAndReportsFailures) {
    makeNetwork();
    auto banner = network->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    int failures = 0;
    subs += banner->OnAdFailedToLoad.subscribe([&failures] { ++failures; });
    // Looks the strip up afresh on each call and returns null when there is none, so the checks
    // never hold a pointer to a text that has gone.
    const auto strip = [] {
        const Text* line = nullptr;
        for (Text* t : FindObjectsOfType<Text>()) {
            if (t->name() == "Message" && t->transform().parent()->name() == "House Banner") line = t;
        }
        return line;
    };
    // Show comes before the first load on purpose: the banner has to remember it, as the strip
    // must appear after loading without a second call.
    banner->Show();
    EXPECT_EQ(strip(), nullptr) << "nothing to show before the first load";
    banner->LoadAd(AdRequest{});
    seconds(0.6f);
    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(strip()->text, "VEHICLES: the BUGGY");
    banner->Hide();
    EXPECT_EQ(strip(), nullptr);
    EXPECT_FALSE(banner->IsShown());

    tuning.bannerFailureChance = 1.0f;
    makeNetwork();
    auto failing = network->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    // Both banners add to the same counter, so a total of 1 also proves that the first one
    // reported no failure.
    subs += failing->OnAdFailedToLoad.subscribe([&failures] { ++failures; });
    failing->Show();
    failing->LoadAd(AdRequest{});
    seconds(0.6f);
    EXPECT_EQ(failures, 1);
    // The first banner still exists but is hidden, so a strip found here would come from the
    // failed one.
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(HouseAdvertisingTest, PromotionsAreWhatThePlayerHasNotGotYet) {
    const Database& db = database();
    const auto* buggy = content->find<VehicleProperties>("buggy");
    const auto* bigRocket = content->find<RocketProperties>("rocket-big");
    ASSERT_NE(buggy, nullptr);
    ASSERT_NE(bigRocket, nullptr);
    // Captures by reference and asks anew on each call, so the same helper shows the list before
    // and after the player's progress changes.
    const auto headlines = [&](int playing) {
        std::vector<std::string> out;
        for (const HousePromotion& p : HousePromotions::available(db, player(), playing)) out.push_back(p.headline);
        return out;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(headlines(0), (Lines{"NEW RIDE: BUGGY", "NEXT UP: LEVEL 2", "MORE THRUST: ROCKET BIG"}));
    EXPECT_NE(HousePromotions::available(db, player(), 0).front().message.find("Clear level 2"), std::string::npos)
        << "a locked vehicle says what unlocks it";
    EXPECT_EQ(headlines(2), (Lines{"NEW RIDE: BUGGY", "MORE THRUST: ROCKET BIG"})) << "level 2 is the last";

    // Reaching level 3 meets the condition of clearing level 2, so the vehicle's message changes
    // from what unlocks it to its price.
    player().setLevelReached(3);
    EXPECT_NE(HousePromotions::available(db, player(), 0).front().message.find("300 coins"), std::string::npos);
    player().EquipRocket(bigRocket, 0);
    player().EquipRocket(bigRocket, 1);
    player().AddVehicle(*buggy);
    EXPECT_EQ(headlines(0), Lines{}) << "everything owned, the last level reached, no mount for a rocket";
    HousePromotions turns;
    // With nothing left to promote, next falls back to the thanks promotion, so a card or banner
    // still has something to show.
    EXPECT_EQ(turns.next().headline, HousePromotions::thanks().headline);
}

// The end screen's revive taken with the house ads: the card comes up over
// the frozen level, and Escape closes it (not the pause button under it),
// paying nothing; watched to the end, it revives once.
class HouseAdOverTheHudTest : public test::HudFixture {
protected:
    // The network is made current before the manager joins the scene, so that the manager's first
    // card comes from it.
    HouseAdOverTheHudTest() : house(tuning(), 3) {
        Advertising::setCurrent(&house);
        AdsManager::AddToScene();
        frames(1.1f);  // the first card loads
    }
    // The house member is destroyed before the base fixture, so the global pointer to it is
    // cleared here first.
    ~HouseAdOverTheHudTest() override { Advertising::setCurrent(nullptr); }
    // Static, because it is called in the initialiser list, before the house member exists.
    static HouseAdTuning tuning() {
        HouseAdTuning t;
        t.rewardedLoadTime = 1.0f;
        t.rewardedCountdown = 2.0f;
        t.rewardedCloseDelay = 0.5f;
        return t;
    }
    void frames(float s) { frame(static_cast<int>(s * 60.0f + 0.5f)); }

    HouseAdvertising house;
};

TEST_F(HouseAdOverTheHudTest, EscapeClosesTheCardWithoutPausingAndAWatchedCardRevivesOnce) {
    endLevel(LevelEndedReason::OutOfGas);
    runSequence();
    ASSERT_TRUE(ScriptActions::run("revive"));
    ASSERT_NE(house.card(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // A quarter of the 2 s count, so Escape closes the card before the reward is due.
    frames(0.5f);
    key(KeyCode::Escape, true);
    // A frame runs between press and release, so that the key is seen as down.
    frame();
    key(KeyCode::Escape, false);
    frame(2);
    EXPECT_EQ(house.card(), nullptr) << "Escape closed the card";
    EXPECT_NE(LevelManager::status, GameStatus::Paused) << "and did not reach the pause button";
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    frames(1.1f);  // the next card loads
    ASSERT_TRUE(ScriptActions::run("revive"));
    // Longer than the 2 s count and 0.5 s close delay together, so the card has paid and closed
    // without a key press.
    frames(3.0f);
    EXPECT_EQ(house.card(), nullptr) << "it closed itself after paying";
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace gr
