#pragma once
// The engine's clocks, read anywhere through static accessors:
// - game time (`time`, `deltaTime`): scaled by `timeScale`; stopped at 0;
// - unscaled time (`unscaledTime`, `unscaledDeltaTime`): frame time that
//   ignores the time scale;
// - real time since start-up (`realtimeSinceStartup`): the clock's own time
//   (the virtual clock's in headless runs and tests).
// Inside a fixed step `deltaTime` is `fixedDeltaTime` and `time` is the
// fixed-step time. All values are in seconds.
#include <cstdint>

namespace gr {

class Time {
public:
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;
    // The longest game-time step one frame may take, so a stalled frame does
    // not run hundreds of fixed steps.
    static constexpr float DEFAULT_MAXIMUM_DELTA_TIME = 1.0f / 3.0f;

    static float deltaTime() {
        return static_cast<float>(state_.inFixedStep ? state_.fixedDeltaTime : state_.deltaTime);
    }
    static float unscaledDeltaTime() { return static_cast<float>(state_.unscaledDeltaTime); }
    static float fixedDeltaTime() { return static_cast<float>(state_.fixedDeltaTime); }
    // Must be positive; others are an ArgumentOutOfRangeError.
    static void setFixedDeltaTime(float seconds);
    static float maximumDeltaTime() { return static_cast<float>(state_.maximumDeltaTime); }
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble() { return state_.inFixedStep ? state_.fixedTime : state_.time; }
    static float fixedTime() { return static_cast<float>(state_.fixedTime); }
    static float unscaledTime() { return static_cast<float>(state_.unscaledTime); }
    static double unscaledTimeAsDouble() { return state_.unscaledTime; }
    static float realtimeSinceStartup() { return static_cast<float>(realtimeAsDouble()); }
    static double realtimeAsDouble();
    // Game time since the last scene load that replaced the open scenes.
    static float timeSinceLevelLoad() { return static_cast<float>(timeAsDouble() - state_.levelLoadTime); }
    static float timeScale() { return static_cast<float>(state_.timeScale); }
    // 0 stops game time and fixed steps; a negative or non-finite scale is an
    // ArgumentOutOfRangeError.
    static void setTimeScale(float scale);
    // Frames begun since the engine started; 1 during the first frame.
    static std::int64_t frameCount() { return state_.frameCount; }
    static bool inFixedTimeStep() { return state_.inFixedStep; }

private:
    friend class Engine;
    struct State {
        double deltaTime = 0;
        double unscaledDeltaTime = 0;
        double fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
        double maximumDeltaTime = DEFAULT_MAXIMUM_DELTA_TIME;
        double time = 0;
        double fixedTime = 0;
        double unscaledTime = 0;
        double levelLoadTime = 0;
        double timeScale = 1;
        std::int64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State state_;
};

}  // namespace gr
