#pragma once
// What the game asks of an advertising network: one rewarded advertisement
// that is either loaded or not, shown on request, which reports when the
// player has earned the reward and when it has gone from the screen; and a
// banner at the bottom of the screen that is shown or hidden.
//
// Reports arrive on the game's main thread, from inside the frame loop:
// an implementation over a real network hands them over before calling.
#include <functional>

namespace gr {

class IAdvertising {
public:
    using Callback = std::function<void()>;

    virtual ~IAdvertising() = default;

    // A rewarded advertisement has finished loading and can be shown now.
    virtual bool IsRewardedAdLoaded() const = 0;
    // Shows the loaded rewarded advertisement. `onRewardEarned` runs at most
    // once, when the player has watched enough to earn the reward;
    // `onClosed` runs once when the advertisement has gone, rewarded or not.
    // Returns false, running neither, when no advertisement is loaded.
    virtual bool ShowRewardedAd(Callback onRewardEarned, Callback onClosed) = 0;

    // The banner at the bottom of the screen.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerVisible() const = 0;
};

}  // namespace gr
