#pragma once
// Times the frames of game runs that play while the level is in progress
// (the vehicle driving): hook() a GameApp before its run, runEnded() after
// it. A frame counts as driving when the level was in progress as it began;
// the clocks are read only where driving starts and stops, so measuring
// costs nothing per frame. Times are the thread's CPU time (the machine is
// shared, so waiting for a core is left out) and the wall clock.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/GameApp.h"
#include "level/GameStatus.h"
#include "level/LevelManager.h"
#include "platform/engine/Time.h"

namespace gr::bench {

struct DrivingClock {
    using Wall = std::chrono::steady_clock;
    double drivingCpu = 0;
    double drivingWall = 0;
    double drivingUnscaled = 0;
    double totalUnscaled = 0;
    std::vector<double> cpuSpeeds;  // per run
    std::vector<double> wallSpeeds;

    void hook(GameApp& app) {
        runCpu_ = runWall_ = runUnscaled_ = lastUnscaled_ = 0;
        driving_ = false;
        app.setBeforeFrame([this](std::int64_t) { frameStarts(); });
    }
    void runEnded() {
        if (driving_) stop();  // the last frame ran while driving
        totalUnscaled += lastUnscaled_;
        drivingCpu += runCpu_;
        drivingWall += runWall_;
        drivingUnscaled += runUnscaled_;
        if (runCpu_ > 0) cpuSpeeds.push_back(runUnscaled_ / runCpu_);
        if (runWall_ > 0) wallSpeeds.push_back(runUnscaled_ / runWall_);
    }

private:
    static double cpuNow() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    void frameStarts() {
        lastUnscaled_ = Time::unscaledTimeAsDouble();
        const bool driving = LevelManager::status == GameStatus::GameInProgress;
        if (driving == driving_) return;
        if (driving) {
            cpuStart_ = cpuNow();
            wallStart_ = Wall::now();
            unscaledStart_ = lastUnscaled_;
        } else {
            stop();
        }
        driving_ = driving;
    }
    void stop() {
        runCpu_ += cpuNow() - cpuStart_;
        runWall_ += std::chrono::duration<double>(Wall::now() - wallStart_).count();
        runUnscaled_ += lastUnscaled_ - unscaledStart_;
    }

    bool driving_ = false;
    double cpuStart_ = 0;
    Wall::time_point wallStart_;
    double unscaledStart_ = 0;
    double lastUnscaled_ = 0;
    double runCpu_ = 0;
    double runWall_ = 0;
    double runUnscaled_ = 0;
};

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace gr::bench
