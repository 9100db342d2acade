#pragma once
// The stand-in for an advertising network on machines that have none
// (`--ads none`, and wherever no network is installed): no rewarded
// advertisement ever loads, so the game never offers one; a banner only
// remembers whether it was asked to show, and never fills.
#include "platform/ads/IAdvertising.h"

namespace gr {

// A banner that is nowhere but remembers whether it is shown.
class RememberedBanner : public IBannerView {
public:
    void LoadAd(const AdRequest& /*request*/) override {}
    void Show() override { shown_ = true; }
    void Hide() override { shown_ = false; }
    bool IsShown() const override { return shown_; }

private:
    bool shown_ = false;
};

class NoAdvertising final : public IAdvertising {
public:
    void Initialize(std::function<void()> onInitialised) override {
        if (onInitialised) onInitialised();
    }
    void SetRequestConfiguration(const RequestConfiguration& /*configuration*/) override {}
    std::unique_ptr<IRewardedAd> CreateRewardedAd(const std::string& /*adUnitId*/) override {
        return std::make_unique<NeverLoaded>();
    }
    std::unique_ptr<IBannerView> CreateBannerView(const std::string& /*adUnitId*/, AdSize /*size*/,
                                                  AdPosition /*position*/) override {
        return std::make_unique<RememberedBanner>();
    }

private:
    class NeverLoaded final : public IRewardedAd {
    public:
        void LoadAd(const AdRequest& /*request*/) override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
    };
};

}  // namespace gr
