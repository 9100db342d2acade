#pragma once
// Portal records: the space-body kind placed as a level's start and end, and
// the tween timings the portal template refers to.
#include "content/RecordValues.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

class PortalProperties : public ScriptableSpacebody {
public:
    static constexpr std::string_view KIND = "PortalProperties";
    std::string_view kind() const override { return KIND; }

    // Radius of the end portal's entry trigger circle.
    float radius = 0.5f;
};

class PortalSettings : public ContentRecord {
public:
    static constexpr std::string_view KIND = "PortalSettings";
    std::string_view kind() const override { return KIND; }

    EaseKind moveCurve;
    EaseKind absorbtionCurve;
    float absorbtionTime = 1.0f;
    EaseKind emissionCurve;
    float emissionTime = 1.0f;
    EaseKind portalDisappearCurve;
    float portalDisappearTime = 1.0f;
};

}  // namespace gr
