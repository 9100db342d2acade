#pragma once
// One tutorial hint card: a picture and a text, shown once at its first
// occasion. The player record keeps the steps already shown, by identity.
#include <string>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"

namespace gr {

class TutorialStep : public ContentRecord {
public:
    static constexpr std::string_view KIND = "TutorialStep";
    std::string_view kind() const override { return KIND; }

    AssetRef sprite;
    std::string text;
};

}  // namespace gr
