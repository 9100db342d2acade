#pragma once
// The game's physics and render layers. These numbers are fixed for the whole
// game: templates, the physics set-up and the database record all use them,
// and the content loader refuses a database whose layer fields disagree.
#include <optional>
#include <span>
#include <string_view>

namespace gr {

struct Layers {
    static constexpr int DEFAULT = 0;        // asteroids and anything without a layer of its own
    static constexpr int PLANET = 1;         // planet surfaces; contacts with it count as ground
    static constexpr int VEHICLE = 2;        // the player's vehicle: body, wheels, driver, coin sensor
    static constexpr int COLLECTABLE = 3;    // coins and power-up pick-ups
    static constexpr int DIAMOND = 4;        // diamonds
    static constexpr int GALAXY_BOUNDS = 5;  // the bounding asteroid belt
    static constexpr int MINI_MAP = 6;       // markers and lines only the minimap camera draws
    static constexpr int ENEMY = 7;          // enemy spaceships and UFOs
    static constexpr int SHIELD = 8;         // the vehicle's shield bubble
    static constexpr int HAZARD = 9;         // black holes and jumpers (trigger areas)
    static constexpr int BULLET = 10;        // enemy bullets
    static constexpr int PORTAL = 11;        // start and end portals
    static constexpr int UI = 12;            // interface sprites

    static constexpr int COUNT = 32;

    struct Named {
        std::string_view name;
        int number;
    };
    // Every named layer, in number order.
    static std::span<const Named> all();
    // The number of a layer name ("Planet" -> 1); none for an unknown name.
    static std::optional<int> parse(std::string_view name);
    // The name of a layer number; empty for an unnamed one.
    static std::string_view name(int layer);
};

}  // namespace gr
