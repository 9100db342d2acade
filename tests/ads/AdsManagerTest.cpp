// The ads manager over a simulated network: one rewarded advertisement kept
// loading, shown with the game frozen, its reward raised once to listeners
// that are then dropped; the banner on the menu scenes only, requested anew
// only when coming from a scene without it, and retried 2 s after a failure.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "level/LevelManager.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/SimulatedAdvertising.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() {
        Advertising::setCurrent(&ads);
        // Every scene of the game makes the manager, as the game's scenes do.
        for (const char* scene :
             {"Home", "LevelSelect", "VehicleSelect", "RocketSelect", "Settings", "Level", "Overlay"})
            SceneManager::RegisterScene(scene, [](Scene&) { AdsManager::AddToScene(); });
        subs += LevelManager::OnGameFreezed.subscribe([this](bool frozen) { frozen ? ++freezes : ++thaws; });
    }
    ~AdsManagerTest() override {
        subs.clear();
        Time::setTimeScale(1.0f);
    }
    void load(const std::string& scene, LoadSceneMode mode = LoadSceneMode::Single) {
        SceneManager::LoadScene(scene, mode);
        engine.tick();
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine.tick();
    }
    // A listener that counts the rewards it hears.
    Subscription countRewards(int& count) {
        return AdsManager::OnPlayerWatchedRewardedAd.subscribe([&count] { ++count; });
    }

    SimulatedAdvertising ads;
    Engine engine;  // after the network: its objects let go of their advertisements first
    Subscriptions subs;
    int freezes = 0;
    int thaws = 0;
};

TEST_F(AdsManagerTest, TheFirstSceneSetsTheNetworkUpOnceForChildrenWithTheGRating) {
    load("Home");
    load("Level");
    load("Home");
    EXPECT_EQ(ads.initialised, 1);
    EXPECT_TRUE(ads.configuration.tagForChildDirectedTreatment);
    EXPECT_EQ(ads.configuration.maxAdContentRating, MaxAdContentRating::G);
    EXPECT_EQ(ads.rewardedAdsMade, 1) << "one rewarded advertisement, loading";
    EXPECT_EQ(ads.rewardedRequests, 1);
    EXPECT_EQ(ads.bannersMade, 1);
    EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u) << "later scenes' copies went";
}

TEST_F(AdsManagerTest, ARewardIsRaisedOnceAndItsListenersGoWithIt) {
    load("Level");
    int first = 0;
    Subscription firstListener = countRewards(first);
    ASSERT_TRUE(AdsManager::AdLoaded());
    AdsManager::ShowRewardedAd();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(firstListener.active()) << "each subscription serves one reward";
    EXPECT_EQ(freezes, 1);
    EXPECT_EQ(thaws, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads.rewardedAdsMade, 2) << "a new advertisement loads for the next offer";

    ads.loaded = true;
    int second = 0;
    Subscription secondListener = countRewards(second);
    AdsManager::ShowRewardedAd();
    EXPECT_EQ(first, 1) << "the earlier listener is not run again";
    EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, AnAdClosedEarlyUnfreezesAndPaysNothing) {
    load("Level");
    ads.holdShowing = true;
    int rewards = 0;
    Subscription listener = countRewards(rewards);
    AdsManager::ShowRewardedAd();
    EXPECT_EQ(Time::timeScale(), 0.0f) << "frozen while it plays";
    seconds(1.0f);
    ads.closeAd();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(thaws, 1);
    EXPECT_FALSE(AdsManager::AdLoaded()) << "the next one has not loaded yet";
    engine.tick();  // the closed advertisement goes once its report has returned
}

TEST_F(AdsManagerTest, WithNoLoadedAdShowingDoesNothingAndTheGameIsNotFrozen) {
    ads.loaded = false;
    load("Level");
    int rewards = 0;
    Subscription listener = countRewards(rewards);
    EXPECT_FALSE(AdsManager::AdLoaded());
    AdsManager::ShowRewardedAd();
    EXPECT_EQ(ads.shown, 0);
    EXPECT_EQ(freezes, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsManagerTest, TheBannerShowsOnMenuScenesOnlyAndIsRequestedAnewComingFromOneWithoutIt) {
    struct Step {
        const char* scene;
        LoadSceneMode mode;
        bool shown;
        int requests;
    };
    const Step steps[] = {
        {"Home", LoadSceneMode::Single, true, 1},
        {"LevelSelect", LoadSceneMode::Single, true, 1},  // between menu scenes it is left alone
        {"VehicleSelect", LoadSceneMode::Single, true, 1},
        {"RocketSelect", LoadSceneMode::Single, true, 1},
        {"Overlay", LoadSceneMode::Additive, true, 1},  // an added scene changes nothing
        {"Level", LoadSceneMode::Single, false, 1},
        {"Overlay", LoadSceneMode::Additive, false, 1},
        {"Home", LoadSceneMode::Single, true, 2},  // back from the level: a new request
        {"Settings", LoadSceneMode::Single, false, 2},
        {"VehicleSelect", LoadSceneMode::Single, true, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scene);
        load(step.scene, step.mode);
        EXPECT_EQ(ads.bannerShown(), step.shown);
        EXPECT_EQ(AdsManager::Instance()->bannerVisible, step.shown);
        EXPECT_EQ(ads.bannerRequests, step.requests);
    }
}

TEST_F(AdsManagerTest, AFailedBannerIsRequestedAgainTwoSecondsLaterAsOftenAsItFails) {
    ads.failBannerLoads = 2;
    load("Home");
    EXPECT_EQ(ads.bannerRequests, 1);
    engine.tick();  // the failure is reported
    seconds(1.9f);
    EXPECT_EQ(ads.bannerRequests, 1) << "not before 2 s";
    seconds(0.2f);
    EXPECT_EQ(ads.bannerRequests, 2) << "the first retry";
    seconds(2.1f);
    EXPECT_EQ(ads.bannerRequests, 3) << "the retry failed too and was retried";
    seconds(4.0f);
    EXPECT_EQ(ads.bannerRequests, 3) << "a load that succeeds is not requested again";
    EXPECT_TRUE(ads.bannerShown());
}

}  // namespace
}  // namespace gr
