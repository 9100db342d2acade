// The advertising network the game reaches: the stand-in that never has an
// advertisement, and the simulated one that plays the reward flow on the spot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/Advertising.h"
#include "platform/ads/SimulatedAdvertising.h"

namespace gr {
namespace {

using Log = std::vector<std::string>;

// Writes both events into one log, so a test can check their order as well as their number. The
// handlers hold the log by reference: it has to be declared before the returned subscriptions, so
// that it is destroyed after them.
std::vector<Subscription> listen(IRewardedAd& ad, Log& log) {
    std::vector<Subscription> subs;
    subs.push_back(ad.OnUserEarnedReward.subscribe([&log] { log.push_back("reward"); }));
    subs.push_back(ad.OnAdClosed.subscribe([&log] { log.push_back("closed"); }));
    return subs;
}

TEST(AdvertisingTest, WithoutANetworkNoRewardedAdIsEverLoadedOrShown) {
    ASSERT_FALSE(Advertising::installed());
    IAdvertising& ads = Advertising::current();
    const auto ad = ads.CreateRewardedAd("unit");
    Log log;
    const auto subs = listen(*ad, log);
    ad->LoadAd(AdRequest{});
    // Reports are delivered before the check, so a load result still waiting in a queue cannot be
    // mistaken for no advertisement.
    ads.DeliverReports();
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    EXPECT_EQ(log, Log{});
    const auto banner = ads.CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    banner->Show();
    EXPECT_TRUE(banner->IsShown());
    banner->Hide();
    EXPECT_FALSE(banner->IsShown());
}

TEST(AdvertisingTest, AnInstalledNetworkIsTheOneScenesReachUntilItIsRemoved) {
    SimulatedAdvertising network;
    Advertising::setCurrent(&network);
    EXPECT_TRUE(Advertising::installed());
    EXPECT_EQ(&Advertising::current(), &network);
    struct Case {
        bool rewardOnShow;
        Log expected;
    };
    for (const Case& c : {Case{true, {"reward", "closed"}}, Case{false, {"closed"}}}) {
        SCOPED_TRACE(c.rewardOnShow ? "watched" : "closed early");
        // Set again for each case, before the advertisement is created, so both cases start with
        // one ready to show.
        network.loaded = true;
        network.rewardOnShow = c.rewardOnShow;
        const auto ad = Advertising::current().CreateRewardedAd("unit");
        Log log;
        const auto subs = listen(*ad, log);
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(ad->IsLoaded()) << "a shown advertisement is used up";
        ad->Show();
        EXPECT_EQ(log, c.expected);
    }
    // Show() was called four times, twice per case, but the repeated calls on used-up
    // advertisements do not count.
    EXPECT_EQ(network.shown, 2);
    // The network is a local object, so the class-wide pointer to it has to be removed before the
    // test ends.
    Advertising::setCurrent(nullptr);
    EXPECT_NE(&Advertising::current(), &network);
}

}  // namespace
}  // namespace gr
