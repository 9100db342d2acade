/*
 * Holds the shared time state, checks changes to it and reads real time from the engine's clock,
 * or 0 without an engine.
 */
#include "platform/engine/Time.h"

#include <cmath>
#include <string>

#include "foundation/Errors.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"

namespace gr {

Time::State Time::state_;

double Time::realtimeAsDouble() {
    const Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->clock().realtimeSinceStartup() : 0.0;
}

void Time::setTimeScale(float scale) {
    // The finite test is needed for NaN, which compares false with 0 and would pass the range test
    // alone.
    if (!std::isfinite(scale) || scale < 0.0f) {
        throw ArgumentOutOfRangeError("time scale must be 0 or more, not " + std::to_string(scale), "scale");
    }
    state_.timeScale = scale;
}

void Time::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        throw ArgumentOutOfRangeError("fixed step must be more than 0 s, not " + std::to_string(seconds), "seconds");
    }
    state_.fixedDeltaTime = seconds;
}

}  // namespace gr
