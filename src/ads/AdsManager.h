#pragma once
// The game's side of advertising, alive for the whole run of the app once
// the first scene has made it (a persistent singleton). It keeps one
// rewarded advertisement loading or loaded at all times, shows it on request
// with the game frozen, tells the game once when the player has earned the
// reward, and shows a banner at the bottom of the menu screens only.
//
// The network is Advertising::current() (the house ads, the stand-in or a
// test's); the ad units are the database's `rewardedAdUnitID` and
// `bannerAdUnitID`. Every request is made as directed to children, with
// the maximum content rating G.
//
// The reward flow, as the end screen uses it:
//   1. offer only while AdLoaded();
//   2. on a click, subscribe the reward to OnPlayerWatchedRewardedAd, then
//      ShowRewardedAd(): the game freezes and the advertisement plays;
//   3. a reward runs the listeners once, and then they are all removed;
//   4. when the advertisement closes, rewarded or not, a new one starts
//      loading and the game thaws.
//
// The banner is requested anew, and shown, each time a banner scene loads
// after a scene without it; moving between banner scenes leaves it alone,
// any other scene hides it, and an additive load changes nothing. A banner
// that fails to load is requested again 2 s of game time later, as often as
// it fails. A rewarded advertisement that fails to load is not retried until
// the next showing closes.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "platform/ads/IAdvertising.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"

namespace gr {

class AdsManager : public PersistentSingleton<AdsManager> {
public:
    // Seconds of game time before a failed banner is requested again.
    static constexpr float BANNER_RETRY_DELAY = 2.0f;

    // The player has earned the reward of the advertisement showing. All
    // listeners are removed right after it is raised: each subscription
    // serves one reward.
    static inline Event<> OnPlayerWatchedRewardedAd;
    // The current rewarded advertisement; a new one after each showing.
    static inline std::unique_ptr<IRewardedAd> rewardedAd;
    // The one banner, made at start-up, hidden until a banner scene loads.
    static inline std::unique_ptr<IBannerView> bannerAd;
    // The network has been set up (once per run of the app).
    static inline bool initialised = false;
    // The scenes that show the banner.
    static inline const std::vector<std::string> bannerAdScenes{"RocketSelect", "VehicleSelect", "LevelSelect", "Home"};
    // What every request carries.
    static constexpr RequestConfiguration REQUEST_CONFIGURATION{true, MaxAdContentRating::G};

    // The banner is shown now.
    bool bannerVisible = false;

    // The current rewarded advertisement has loaded. Makes the manager if
    // the scene has none yet.
    static bool AdLoaded();
    // With a loaded advertisement: freezes the game and shows it; otherwise
    // does nothing (and the game is not frozen).
    static void ShowRewardedAd();
    // Loads a new advertisement into the banner, if there is one.
    static void RequestBannerAd();

    // A new rewarded advertisement for the database's unit, loading.
    void CreateAndLoadRewardedAd();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void BannerAd_OnAdFailedToLoad();
    // Shows the banner on the banner scenes (with a new request when it was
    // hidden) and hides it on every other scene.
    void OnSceneLoaded(const std::string& sceneName, LoadSceneMode mode);

    AdsManager() = default;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // Makes the manager in the scene being built, unless one lives already.
    static AdsManager& AddToScene();

private:
    void initialise();
    Routine retryBanner();

    Subscription sceneLoaded_;
    // The handlers on the current rewarded advertisement and on the banner.
    Subscriptions rewardedHandlers_;
    Subscriptions bannerHandlers_;
    // The advertisement that just closed, kept until its report has returned.
    std::unique_ptr<IRewardedAd> retired_;
};
GR_COMPONENT(AdsManager, "AdsManager");

}  // namespace gr
