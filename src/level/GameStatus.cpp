/*
 * Converts run states and end reasons to text through tables indexed by the enum value, and turns
 * a reason's name back into its value by searching the same table.
 */
#include "level/GameStatus.h"

#include <array>

namespace gr {

namespace {
// Entries must stay in the order of the enum's numbers, as must those of the next table.
constexpr std::array<std::string_view, 4> kStatusNames = {"BeforeGameStart", "GameInProgress", "Paused",
                                                          "GameOver"};
constexpr std::array<std::string_view, 7> kReasonNames = {"LevelCompleted", "PlayerDied",  "PlayerEaten",
                                                          "VehicleBroken",  "OutOfGas",    "Overturned",
                                                          "MissionAborted"};
}  // namespace

std::string to_string(GameStatus status) {
    // A negative value becomes a huge index, so it too fails the bounds check and is written as
    // its number.
    const auto i = static_cast<std::size_t>(status);
    return i < kStatusNames.size() ? std::string(kStatusNames[i]) : std::to_string(static_cast<int>(status));
}

std::string to_string(LevelEndedReason reason) {
    const auto i = static_cast<std::size_t>(reason);
    return i < kReasonNames.size() ? std::string(kReasonNames[i]) : std::to_string(static_cast<int>(reason));
}

std::optional<LevelEndedReason> parseLevelEndedReason(std::string_view name) {
    for (std::size_t i = 0; i < kReasonNames.size(); ++i) {
        // The match is exact and case-sensitive.
        if (kReasonNames[i] == name) return static_cast<LevelEndedReason>(i);
    }
    return std::nullopt;
}

}  // namespace gr
