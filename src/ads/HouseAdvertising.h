#pragma once
// The game's own advertising network, for machines with no ad network (the
// desktop): "house ads" that promote something real in this game.
//
// - A rewarded advertisement loads for `rewardedLoadTime` seconds of
//   unscaled time and then is ready, or fails (`rewardedFailureChance`).
//   Shown, it is a full-screen card (HouseAdCard) with the promotion and a
//   countdown of `rewardedCountdown` seconds of unscaled time; when the
//   countdown runs out the reward is earned, and the card closes by itself
//   `rewardedCloseDelay` later (or at once on its button). Closed before
//   then it pays nothing. Unscaled time keeps running while the game is
//   frozen for the card; headless it is the fixed frame clock, so scripted
//   runs watch the same card frame for frame.
// - The banner is a strip at the bottom of the screen with a one-line house
//   message, new at each load; a load takes `bannerLoadTime` and fails with
//   `bannerFailureChance`. Shown before its first load it stays empty.
// - The request configuration (child-directed treatment, the G rating) is
//   kept as given; house ads are all rated G anyway.
//
// What the ads promote comes from `promotions` (HousePromotions: a vehicle
// not yet owned, the next level, a better rocket). Failures are drawn from
// the network's own random stream, seeded at construction, so they never
// disturb the game's own stream. The card and the strip live on canvases of
// their own that survive scene loads; they are made in the running engine
// when first needed.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ads/HouseAdSettings.h"
#include "platform/ads/IAdvertising.h"
#include "platform/engine/Ref.h"

namespace gr {

class HouseAdCard;
class GameObject;
class Text;
class UIImage;

// One house advertisement: what it shows.
struct HousePromotion {
    // "NEW RIDE: BUGGY".
    std::string headline;
    // A sentence or two for the card.
    std::string message;
    // One line for the banner.
    std::string bannerLine;
    // The picture's sprite name (may be empty).
    std::string sprite;
};

class HouseAdvertising final : public IAdvertising {
public:
    // The card's canvas draws over the game's interface and under the scene fader.
    static constexpr int CARD_SORTING_ORDER = 9000;
    static constexpr int BANNER_SORTING_ORDER = 8000;
    // The strip's size in canvas units (the reference screen is 1080 tall):
    // low enough to pass under the menus' bottom buttons.
    static constexpr float BANNER_WIDTH = 1120.0f;
    static constexpr float BANNER_HEIGHT = 46.0f;

    HouseAdvertising(const HouseAdTuning& settings, std::uint64_t seed);
    ~HouseAdvertising() override;
    HouseAdvertising(const HouseAdvertising&) = delete;
    HouseAdvertising& operator=(const HouseAdvertising&) = delete;

    // The advertisement to show next; a promotion with nothing in it when unset.
    std::function<HousePromotion()> promotions;

    void Initialize(std::function<void()> onInitialised) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    std::unique_ptr<IRewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    std::unique_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                  AdPosition position) override;
    void DeliverReports() override;

    const HouseAdTuning& settings() const { return settings_; }
    const RequestConfiguration& requestConfiguration() const { return configuration_; }
    bool initialised() const { return initialised_; }
    // The card on screen now, or null.
    HouseAdCard* card() const;

private:
    class Rewarded;
    class Banner;
    friend class Rewarded;
    friend class Banner;

    bool drawFailure(float chance);
    HousePromotion nextPromotion() const;

    HouseAdTuning settings_;
    RequestConfiguration configuration_;
    bool initialised_ = false;
    std::minstd_rand random_;
    std::vector<Rewarded*> rewarded_;
    std::vector<Banner*> banners_;
};

}  // namespace gr
