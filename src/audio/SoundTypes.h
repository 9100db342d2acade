#pragma once
// The game's sound effects by what they are played on: the key of the sound
// table (SoundSettings). The numbers are stored in content and must not change.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gr {

enum class SoundTypes : std::int32_t {
    PowerUp = 0,          // a power-up is picked up
    Coin = 1,             // a coin is picked up
    Whoosh = 2,           // an end-screen element lands
    HeavyStomp = 3,       // the end-screen sequence finishes
    AlienScanning = 4,    // a UFO scans (played by the UFO itself)
    EvilLaugh = 5,        // any jumper is triggered
    PortalAbsorbing = 6,  // the player enters the end portal
    ElectronicWin = 7,    // an earned star plays its particles
    DiamondPickedUp = 8,  // a diamond is picked up
    PortalUnlocked = 9,   // all diamonds are collected
    PlayerHit = 10,       // the driver is hit
    Rocket = 11,          // the rocket engine loop (its own source)
    RocketLaunch = 12,    // the rockets start firing while a wheel touches the ground
    ButtonClick = 13,     // any interface button is clicked
};

inline constexpr std::size_t SOUND_TYPES_COUNT = 14;

// The names in number order, as content and the run report spell them.
inline constexpr std::array<std::string_view, SOUND_TYPES_COUNT> SOUND_TYPE_NAMES = {
    "PowerUp",         "Coin",          "Whoosh",          "HeavyStomp",     "AlienScanning", "EvilLaugh",
    "PortalAbsorbing", "ElectronicWin", "DiamondPickedUp", "PortalUnlocked", "PlayerHit",     "Rocket",
    "RocketLaunch",    "ButtonClick"};

constexpr std::string_view soundTypeName(SoundTypes type) {
    const auto index = static_cast<std::size_t>(type);
    return index < SOUND_TYPES_COUNT ? SOUND_TYPE_NAMES[index] : std::string_view("?");
}

constexpr std::optional<SoundTypes> soundTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < SOUND_TYPES_COUNT; ++i) {
        if (SOUND_TYPE_NAMES[i] == name) return static_cast<SoundTypes>(i);
    }
    return std::nullopt;
}

}  // namespace gr
