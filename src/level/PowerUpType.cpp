/*
 * Names power-up kinds by using the enum's number as an index into one table.
 */
#include "level/PowerUpType.h"

#include <array>

namespace gr {

namespace {
constexpr std::array<std::string_view, 6> NAMES = {"Speed", "Gas", "Jump", "Rockets", "Shield", "Time"};
}

std::span<const std::string_view> powerUpTypeNames() { return NAMES; }

std::string to_string(PowerUpType type) {
    const auto i = static_cast<std::size_t>(type);
    // Numbers outside the table become digits: 6 gives "6".
    return i < NAMES.size() ? std::string(NAMES[i]) : std::to_string(static_cast<int>(type));
}

}  // namespace gr
