#pragma once
// The state of a level run and the ways a run can end. The names of
// LevelEndedReason are shown to the player (split into words) on the end
// screen, so they are spelled exactly as the player should read them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gr {

enum class GameStatus : std::int32_t {
    BeforeGameStart = 0,
    GameInProgress = 1,
    Paused = 2,
    GameOver = 3,
};

enum class LevelEndedReason : std::int32_t {
    LevelCompleted = 0,
    PlayerDied = 1,
    PlayerEaten = 2,
    VehicleBroken = 3,
    OutOfGas = 4,
    Overturned = 5,
    MissionAborted = 6,
};

std::string to_string(GameStatus status);
std::string to_string(LevelEndedReason reason);
std::optional<LevelEndedReason> parseLevelEndedReason(std::string_view name);

}  // namespace gr
