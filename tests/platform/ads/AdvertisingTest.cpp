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

TEST(AdvertisingTest, WithoutANetworkNoRewardedAdIsEverLoadedOrShown) {
    IAdvertising& ads = Advertising::current();
    Log log;
    EXPECT_FALSE(ads.IsRewardedAdLoaded());
    EXPECT_FALSE(ads.ShowRewardedAd([&] { log.push_back("reward"); }, [&] { log.push_back("closed"); }));
    EXPECT_EQ(log, Log{});
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerVisible());
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerVisible());
}

TEST(AdvertisingTest, AnInstalledNetworkIsTheOneScenesReachUntilItIsRemoved) {
    SimulatedAdvertising network;
    Advertising::setCurrent(&network);
    EXPECT_EQ(&Advertising::current(), &network);
    struct Case {
        bool rewardOnShow;
        Log expected;
    };
    for (const Case& c : {Case{true, {"reward", "closed"}}, Case{false, {"closed"}}}) {
        SCOPED_TRACE(c.rewardOnShow ? "watched" : "closed early");
        network.loaded = true;
        network.rewardOnShow = c.rewardOnShow;
        Log log;
        ASSERT_TRUE(Advertising::current().IsRewardedAdLoaded());
        EXPECT_TRUE(
            Advertising::current().ShowRewardedAd([&] { log.push_back("reward"); }, [&] { log.push_back("closed"); }));
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(Advertising::current().IsRewardedAdLoaded()) << "a shown advertisement is used up";
        EXPECT_FALSE(Advertising::current().ShowRewardedAd([&] { log.push_back("again"); }, nullptr));
        EXPECT_EQ(log, c.expected);
    }
    EXPECT_EQ(network.shown, 2);
    Advertising::setCurrent(nullptr);
    EXPECT_NE(&Advertising::current(), &network);
    EXPECT_FALSE(Advertising::current().IsRewardedAdLoaded());
}

}  // namespace
}  // namespace gr
