#pragma once
// The longest run the game takes on: a limit on the command line
// (--frames, --seconds) or a script entry beyond it is a mistake, not a plan.
#include <cstdint>

namespace gr {

// A week of unscaled time, in seconds and in frames of 1/60 s.
constexpr double MAX_RUN_SECONDS = 7.0 * 24 * 60 * 60;
constexpr std::int64_t MAX_RUN_FRAMES = static_cast<std::int64_t>(MAX_RUN_SECONDS) * 60;
// How the limit reads in messages.
constexpr const char* MAX_RUN_WORDS = "604800 seconds (a week)";

}  // namespace gr
