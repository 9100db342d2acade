#pragma once
// The stand-in for an advertising network on machines that have none (the
// desktop build, headless runs, tests): no rewarded advertisement ever
// loads, so the game never offers one; the banner only remembers whether it
// was asked to show.
#include "platform/ads/IAdvertising.h"

namespace gr {

// A banner that is nowhere but remembers whether it is shown.
class RememberedBanner : public IAdvertising {
public:
    void ShowBanner() override { bannerVisible_ = true; }
    void HideBanner() override { bannerVisible_ = false; }
    bool IsBannerVisible() const override { return bannerVisible_; }

private:
    bool bannerVisible_ = false;
};

class NoAdvertising final : public RememberedBanner {
public:
    bool IsRewardedAdLoaded() const override { return false; }
    bool ShowRewardedAd(Callback /*onRewardEarned*/, Callback /*onClosed*/) override { return false; }
};

}  // namespace gr
