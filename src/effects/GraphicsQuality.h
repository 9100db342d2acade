#pragma once
// The settings screen's one graphics option: the quality of the glow
// post-effect. The component fills its drop-down with the glow's quality
// levels, best first, and stores the player's choice as the chosen list
// index under the "gq" settings key; GetQuality answers which level the
// glow should run at. The glow manager asks when its scene starts and
// listens to OnQualityChanged, so a choice made while it lives reaches the
// camera's glow at once.
#include <map>
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Glow.h"
#include "platform/ui/Dropdown.h"

namespace gr {

class GraphicsQuality : public Behaviour {
public:
    static constexpr GlowQuality DEFAULT_QUALITY = GlowQuality::Medium;

    // The drop-down the choice is made on.
    Ref<Dropdown> dropDown;

    // Level -> list index and list index -> level, built on first need.
    static const std::map<GlowQuality, int>& QualityIndex();
    static const std::map<int, GlowQuality>& IndexQuality();

    // The level at the saved index; Medium when nothing (or an index outside
    // the list) is saved.
    static GlowQuality GetQuality();
    // The saved index, 2 (Medium) when nothing is saved.
    static int GetValue();
    // Saves the index, then raises OnQualityChanged with the level it now gives.
    static void SetValue(int index);
    // Raised by every SetValue, with GetQuality() after the save.
    static inline Event<GlowQuality> OnQualityChanged;
    // The option labels in list order: "Ultra", "High", "Medium", "Low", "Very Low".
    static std::vector<std::string> Labels();

    GraphicsQuality() = default;
    GraphicsQuality(const GraphicsQuality& other) : Behaviour(other), dropDown(other.dropDown) {}

    void Start() override;
    void OnDestroy() override;

    static std::vector<Field> fields() { return {field("dropDown", &GraphicsQuality::dropDown)}; }

private:
    Subscription valueChanged_;
};

GR_COMPONENT(GraphicsQuality, "GraphicsQuality");

}  // namespace gr
