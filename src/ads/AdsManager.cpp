/*
 * Keeps one rewarded advertisement and one banner going on the current network and turns their
 * reports into game events. Awake sets both up once, guarded by the static `initialised`; from
 * then on Update delivers the network's reports, which reach the handlers subscribed here. A close
 * report replaces the rewarded advertisement and thaws the game, while scene loads show or hide
 * the banner. The advertisements are static but their subscriptions belong to the instance, so
 * OnDestroy releases both together.
 */
#include "ads/AdsManager.h"

#include <algorithm>

#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/ads/Advertising.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

namespace {
// The member pointer lets one helper read either ad unit. The fallback serves only when no
// database is set; an empty unit in the database is returned as it is.
std::string unitOr(const std::string Database::*unit, const char* fallback) {
    const Database* db = DataAndReferencesManager::database;
    return db != nullptr ? db->*unit : std::string(fallback);
}
}  // namespace

// Instance() is called for its side effect: a manager it makes fills `rewardedAd` in Awake, which
// is why the pointer is tested again afterwards. With no engine running the answer is simply
// false.
bool AdsManager::AdLoaded() {
    if (!rewardedAd && Engine::currentOrNull() != nullptr) Instance();
    return rewardedAd && rewardedAd->IsLoaded();
}

void AdsManager::ShowRewardedAd() {
    if (!AdLoaded()) return;
    // The matching thaw is in HandleRewardedAdClosed, so the game stays frozen until the close
    // report arrives.
    LevelManager::FreezeGame(true);
    rewardedAd->Show();
}

void AdsManager::RequestBannerAd() {
    if (bannerAd) bannerAd->LoadAd(AdRequest{});
}

void AdsManager::Awake() {
    PersistentSingleton::Awake();
    // A second manager made by a later scene goes at the end of the frame.
    if (!_enabled) return;
    if (!initialised) initialise();
}

void AdsManager::initialise() {
    IAdvertising& network = Advertising::current();
    network.Initialize([] {});
    // Set before the first advertisement is created, so that its load request is already covered.
    network.SetRequestConfiguration(REQUEST_CONFIGURATION);
    CreateAndLoadRewardedAd();
    initialised = true;
    bannerAd = network.CreateBannerView(unitOr(&Database::bannerAdUnitID, Database::TEST_BANNER_AD_UNIT),
                                        AdSize::Banner(), AdPosition::Bottom);
    bannerHandlers_.clear();
    Ref<AdsManager> self(this);
    bannerHandlers_ += bannerAd->OnAdFailedToLoad.subscribe([self] {
        if (AdsManager* manager = self.get()) manager->BannerAd_OnAdFailedToLoad();
    });
}

void AdsManager::CreateAndLoadRewardedAd() {
    // The one that just closed may be the one reporting: it goes next frame.
    retired_ = std::move(rewardedAd);
    rewardedHandlers_.clear();
    // The old handlers are gone by now, so the retired advertisement can no longer reach this
    // manager. The new ones are subscribed before LoadAd, so no report of the load or showing
    // comes too early for them.
    rewardedAd =
        Advertising::current().CreateRewardedAd(unitOr(&Database::rewardedAdUnitID, Database::TEST_REWARDED_AD_UNIT));
    Ref<AdsManager> self(this);
    rewardedHandlers_ += rewardedAd->OnUserEarnedReward.subscribe([self] {
        if (AdsManager* manager = self.get()) manager->HandleUserEarnedReward();
    });
    rewardedHandlers_ += rewardedAd->OnAdClosed.subscribe([self] {
        if (AdsManager* manager = self.get()) manager->HandleRewardedAdClosed();
    });
    rewardedAd->LoadAd(AdRequest{});
}

void AdsManager::HandleUserEarnedReward() {
    OnPlayerWatchedRewardedAd.invoke();
    OnPlayerWatchedRewardedAd.clear();
}

void AdsManager::HandleRewardedAdClosed() {
    CreateAndLoadRewardedAd();
    LevelManager::FreezeGame(false);
}

void AdsManager::BannerAd_OnAdFailedToLoad() { StartCoroutine(retryBanner()); }

Routine AdsManager::retryBanner() {
    // The banner may have been released during the wait; RequestBannerAd checks for that.
    co_await WaitForSeconds(BANNER_RETRY_DELAY);
    RequestBannerAd();
}

// Going from Home to LevelSelect finds `bannerVisible` set and does nothing. Going from Home to a
// level and back hides the banner, then requests and shows it again.
void AdsManager::OnSceneLoaded(const std::string& sceneName, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Additive) return;
    const bool bannerScene = std::find(bannerAdScenes.begin(), bannerAdScenes.end(), sceneName) != bannerAdScenes.end();
    if (bannerScene) {
        if (!bannerVisible) {
            RequestBannerAd();
            if (bannerAd) bannerAd->Show();
            bannerVisible = true;
        }
    } else {
        if (bannerAd) bannerAd->Hide();
        bannerVisible = false;
    }
}

void AdsManager::OnEnable() {
    if (!_enabled) return;
    // The handler captures a bare `this`, which holds only because OnDisable drops the
    // subscription.
    sceneLoaded_ = SceneManager::sceneLoaded.subscribe(
        [this](const std::string& name, LoadSceneMode mode) { OnSceneLoaded(name, mode); });
}

void AdsManager::OnDisable() { sceneLoaded_.reset(); }

void AdsManager::Update() {
    if (!_enabled) return;
    // Released before the reports are delivered, so an advertisement that closes during them lives
    // on until the next Update.
    retired_.reset();
    Advertising::current().DeliverReports();
}

void AdsManager::OnDestroy() {
    // A surplus manager stops here, since the static advertisements belong to the live one.
    if (!_enabled) return;
    // The app's run is over (or a test's engine goes): the next run sets up afresh.
    rewardedHandlers_.clear();
    bannerHandlers_.clear();
    if (bannerAd) bannerAd->Hide();
    bannerAd.reset();
    retired_.reset();
    rewardedAd.reset();
    OnPlayerWatchedRewardedAd.clear();
    initialised = false;
}

AdsManager& AdsManager::AddToScene() {
    if (AdsManager* live = _instance.get()) return *live;
    return *GameObject::Create("Ads Manager")->AddComponent<AdsManager>();
}

}  // namespace gr
