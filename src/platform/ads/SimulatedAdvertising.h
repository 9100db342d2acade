#pragma once
// An advertising network played out on the spot, for tests and scripted
// runs of the reward flow: a rewarded advertisement is loaded while
// `loaded` says so, and showing it pays the reward (unless `rewardOnShow`
// is off, as when the player closes it early), closes it and, like a real
// network, leaves no advertisement loaded until `loaded` is set again.
#include "platform/ads/NoAdvertising.h"

namespace gr {

class SimulatedAdvertising final : public RememberedBanner {
public:
    bool loaded = true;
    bool rewardOnShow = true;
    // Rewarded advertisements shown so far.
    int shown = 0;

    bool IsRewardedAdLoaded() const override { return loaded; }
    bool ShowRewardedAd(Callback onRewardEarned, Callback onClosed) override {
        if (!loaded) return false;
        loaded = false;
        ++shown;
        if (rewardOnShow && onRewardEarned) onRewardEarned();
        if (onClosed) onClosed();
        return true;
    }
};

}  // namespace gr
