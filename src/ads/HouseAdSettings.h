#pragma once
// Tuning of the game's own "house" advertisements: how long a rewarded card
// and a banner take to load and how often a load fails, how long the
// rewarded card counts down before it pays, and how long it stays once it
// has paid.
#include "content/ContentRecord.h"

namespace gr {

struct HouseAdTuning {
    // Seconds of unscaled time a rewarded card takes to load.
    float rewardedLoadTime = 1.0f;
    // Share of rewarded loads that fail (0 to 1).
    float rewardedFailureChance = 0.0f;
    // Seconds the card counts down before the reward is earned.
    float rewardedCountdown = 5.0f;
    // Seconds the card stays after paying, unless closed sooner.
    float rewardedCloseDelay = 1.0f;
    // Seconds of unscaled time a banner takes to load.
    float bannerLoadTime = 0.5f;
    // Share of banner loads that fail (0 to 1).
    float bannerFailureChance = 0.2f;
};

// The tuning as a content record.
class HouseAdSettings : public ContentRecord, public HouseAdTuning {
public:
    static constexpr std::string_view KIND = "HouseAdSettings";
    std::string_view kind() const override { return KIND; }
};

}  // namespace gr
