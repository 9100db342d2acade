#pragma once
// Where the engine's frame times come from. The virtual clock advances a
// fixed amount per frame, so tests and headless runs are reproducible; the
// real clock reads the steady system clock.
#include <chrono>

namespace gr {

class Clock {
public:
    virtual ~Clock() = default;
    // Unscaled seconds the next frame covers.
    virtual double nextFrameDelta() = 0;
    // Seconds since the clock started.
    virtual double realtimeSinceStartup() const = 0;
    // Told by the engine how long each frame it ran was.
    virtual void frameAdvanced(double /*seconds*/) {}
};

class VirtualClock final : public Clock {
public:
    static constexpr double DEFAULT_STEP = 1.0 / 60.0;
    explicit VirtualClock(double step = DEFAULT_STEP) : step_(step) {}
    double nextFrameDelta() override { return step_; }
    double realtimeSinceStartup() const override { return now_; }
    void frameAdvanced(double seconds) override { now_ += seconds; }
    double step() const { return step_; }

private:
    double step_;
    double now_ = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()), last_(start_) {}
    double nextFrameDelta() override {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return dt;
    }
    double realtimeSinceStartup() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace gr
