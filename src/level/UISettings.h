#pragma once
// Timings of the end-of-level screen and the grey-out of stars not earned.
#include "content/AssetRef.h"
#include "content/ContentRecord.h"

namespace gr {

class UISettings : public ContentRecord {
public:
    static constexpr std::string_view KIND = "UISettings";
    std::string_view kind() const override { return KIND; }

    float countingInterval = 0.0f;
    // Seconds a number takes to count up on the end screen.
    float countInSeconds = 0.0f;
    // Pause between landing successive end-screen elements.
    float intervalBetweenStamps = 0.5f;
    // Material of stars not earned, on the end screen and in level select.
    AssetRef greyscaleUI;
};

}  // namespace gr
