#pragma once
#include "level/GameStatus.h"

namespace gr {

struct MyEnumExtensions {
    // Only a completed level is a win.
    static constexpr bool IsWin(LevelEndedReason reason) { return reason == LevelEndedReason::LevelCompleted; }
};

}  // namespace gr
