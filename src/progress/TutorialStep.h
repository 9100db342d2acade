#pragma once
// One tutorial hint card: a picture, a heading and a short text, shown once
// at its first occasion. The player record keeps the steps already shown,
// by identity (saved by asset name).
#include <string>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"

namespace gr {

class TutorialStep : public ContentRecord {
public:
    static constexpr std::string_view KIND = "TutorialStep";
    std::string_view kind() const override { return KIND; }

    AssetRef sprite;
    // The card's heading; the card shows none when empty.
    std::string title;
    std::string text;
};

}  // namespace gr
