#pragma once
// What the game asks of an advertising network, in the shape mobile ad
// SDKs give it:
//
// - Initialise once, with a callback for when the network is ready, and set
//   the request configuration every later request carries (child-directed
//   treatment, the highest content rating allowed).
// - A rewarded advertisement is an object made for an ad unit: load it with
//   a request, ask whether it has loaded, show it. It reports when it has
//   loaded or failed to, when the player has earned the reward (at most once
//   per showing) and when it has gone from the screen, rewarded or not. One
//   object serves one showing; the game makes a new one for the next.
// - A banner view is made once for an ad unit, with a size and a place on
//   the screen. Each load fills it with a new advertisement; it is shown or
//   hidden, and reports when a load has failed.
//
// Reports arrive on the game's main thread, from inside the frame loop: the
// game calls DeliverReports() once a frame, and a network whose SDK reports
// on another thread hands them over there. A handler may destroy nothing it
// is called from: an object whose report is running stays alive until that
// report returns.
#include <functional>
#include <memory>
#include <string>

#include "foundation/Event.h"

namespace gr {

// The highest content rating an advertisement may have.
enum class MaxAdContentRating { Unspecified = 0, G = 1, PG = 2, T = 3, MA = 4 };

struct RequestConfiguration {
    // Ads are requested as directed to children (no personalisation).
    bool tagForChildDirectedTreatment = false;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    bool operator==(const RequestConfiguration&) const = default;
};

// One request for an advertisement; the default request asks for nothing special.
struct AdRequest {};

// A banner's size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    // The standard banner.
    static constexpr AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top = 0, Bottom = 1 };

class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;

    // Starts loading an advertisement; OnAdLoaded or OnAdFailedToLoad follows.
    virtual void LoadAd(const AdRequest& request) = 0;
    // It has finished loading and has not been shown yet.
    virtual bool IsLoaded() const = 0;
    // Shows it, if loaded; otherwise does nothing.
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<> OnAdFailedToLoad;
    // The player has watched enough to earn the reward.
    Event<> OnUserEarnedReward;
    // The advertisement has gone from the screen, rewarded or not.
    Event<> OnAdClosed;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;

    // Loads a new advertisement into the banner; OnAdFailedToLoad follows if it cannot.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Shown (it may still be waiting for its advertisement).
    virtual bool IsShown() const = 0;

    Event<> OnAdLoaded;
    Event<> OnAdFailedToLoad;
};

class IAdvertising {
public:
    virtual ~IAdvertising() = default;

    virtual void Initialize(std::function<void()> onInitialised) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual std::unique_ptr<IRewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) = 0;
    // Delivers the reports that are due; the game calls it once a frame.
    virtual void DeliverReports() {}
};

}  // namespace gr
