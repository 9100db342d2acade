#pragma once
// An advertising network played out on the spot, for tests and scripted
// runs of the reward flow. A rewarded advertisement is loaded while
// `loaded` says so; showing one takes it (`loaded` goes false until set
// again, as a real network has none until the next has loaded), and then
// either plays out at once - the reward when `rewardOnShow`, then the close
// - or, with `holdShowing`, waits for the test to earnReward() and closeAd().
// Banner loads succeed unless `failBannerLoads` says how many of the next
// ones fail; a failure is reported at the next DeliverReports(), as a
// network reports some time after the request.
#include <algorithm>
#include <vector>

#include "platform/ads/IAdvertising.h"

namespace gr {

class SimulatedAdvertising final : public IAdvertising {
public:
    bool loaded = true;
    bool rewardOnShow = true;
    bool holdShowing = false;
    int failBannerLoads = 0;

    // What the game did so far.
    int initialised = 0;
    RequestConfiguration configuration;
    int rewardedAdsMade = 0;
    int rewardedRequests = 0;
    int shown = 0;
    int bannerRequests = 0;
    int bannersMade = 0;

    SimulatedAdvertising() = default;
    SimulatedAdvertising(const SimulatedAdvertising&) = delete;
    SimulatedAdvertising& operator=(const SimulatedAdvertising&) = delete;
    ~SimulatedAdvertising() override {
        for (Rewarded* ad : rewarded_) ad->network = nullptr;
        for (Banner* banner : banners_) banner->network = nullptr;
    }

    void Initialize(std::function<void()> onInitialised) override {
        ++initialised;
        if (onInitialised) onInitialised();
    }
    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration = c; }
    std::unique_ptr<IRewardedAd> CreateRewardedAd(const std::string& /*adUnitId*/) override {
        ++rewardedAdsMade;
        return std::make_unique<Rewarded>(*this);
    }
    std::unique_ptr<IBannerView> CreateBannerView(const std::string& /*adUnitId*/, AdSize /*size*/,
                                                  AdPosition /*position*/) override {
        ++bannersMade;
        return std::make_unique<Banner>(*this);
    }
    void DeliverReports() override {
        for (Banner* banner : std::vector<Banner*>(banners_)) {
            for (; banner->failuresDue > 0; --banner->failuresDue) banner->OnAdFailedToLoad.invoke();
        }
    }

    // The held showing pays its reward, or goes from the screen.
    void earnReward() {
        if (Rewarded* ad = showing()) ad->OnUserEarnedReward.invoke();
    }
    void closeAd() {
        if (Rewarded* ad = showing()) {
            ad->playing = false;
            ad->OnAdClosed.invoke();
        }
    }
    bool adShowing() const { return const_cast<SimulatedAdvertising*>(this)->showing() != nullptr; }
    // Whether the banner made last is shown.
    bool bannerShown() const { return !banners_.empty() && banners_.back()->IsShown(); }

private:
    struct Rewarded final : IRewardedAd {
        explicit Rewarded(SimulatedAdvertising& n) : network(&n) { n.rewarded_.push_back(this); }
        ~Rewarded() override {
            if (network != nullptr) std::erase(network->rewarded_, this);
        }
        void LoadAd(const AdRequest& /*request*/) override {
            if (network != nullptr) ++network->rewardedRequests;
        }
        bool IsLoaded() const override { return network != nullptr && network->loaded && !used; }
        void Show() override {
            if (!IsLoaded()) return;
            network->loaded = false;
            used = true;
            ++network->shown;
            playing = true;
            if (network->holdShowing) return;
            if (network->rewardOnShow) OnUserEarnedReward.invoke();
            playing = false;
            OnAdClosed.invoke();
        }
        SimulatedAdvertising* network;
        bool used = false;
        bool playing = false;
    };
    struct Banner final : IBannerView {
        explicit Banner(SimulatedAdvertising& n) : network(&n) { n.banners_.push_back(this); }
        ~Banner() override {
            if (network != nullptr) std::erase(network->banners_, this);
        }
        void LoadAd(const AdRequest& /*request*/) override {
            if (network == nullptr) return;
            ++network->bannerRequests;
            if (network->failBannerLoads > 0) {
                --network->failBannerLoads;
                ++failuresDue;
            }
        }
        void Show() override { shown = true; }
        void Hide() override { shown = false; }
        bool IsShown() const override { return shown; }
        SimulatedAdvertising* network;
        bool shown = false;
        int failuresDue = 0;
    };

    Rewarded* showing() {
        for (Rewarded* ad : rewarded_) {
            if (ad->playing) return ad;
        }
        return nullptr;
    }

    std::vector<Rewarded*> rewarded_;
    std::vector<Banner*> banners_;
};

}  // namespace gr
