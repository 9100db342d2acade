/*
 * Looks layers up by name or number with a linear search over one constant table, which is also
 * handed out whole as a view.
 */
#include "level/Layers.h"

#include <array>

namespace gr {

namespace {
// The size must match the number of rows: a spare slot would hold an empty name with number 0, and
// parsing an empty name would then succeed.
constexpr std::array<Layers::Named, 13> NAMED = {{
    {"Default", Layers::DEFAULT},
    {"Planet", Layers::PLANET},
    {"Vehicle", Layers::VEHICLE},
    {"Collectable", Layers::COLLECTABLE},
    {"Diamond", Layers::DIAMOND},
    {"GalaxyBounds", Layers::GALAXY_BOUNDS},
    {"MiniMap", Layers::MINI_MAP},
    {"Enemy", Layers::ENEMY},
    {"Shield", Layers::SHIELD},
    {"Hazard", Layers::HAZARD},
    {"Bullet", Layers::BULLET},
    {"Portal", Layers::PORTAL},
    {"UI", Layers::UI},
}};
}  // namespace

std::span<const Layers::Named> Layers::all() { return NAMED; }

std::optional<int> Layers::parse(std::string_view name) {
    for (const auto& layer : NAMED) {
        if (layer.name == name) return layer.number;
    }
    return std::nullopt;
}

std::string_view Layers::name(int layer) {
    for (const auto& named : NAMED) {
        if (named.number == layer) return named.name;
    }
    return {};
}

}  // namespace gr
