// What the glow costs in a real frame: the game plays level 12 in an
// offscreen window (OpenGL through Mesa's llvmpipe on a machine without a
// GPU) with a script that skips the preview and drives, and at a few
// moments of the run the same frame is drawn again and again, with the
// camera's glow on and off in turn, each draw finished on the GPU. The
// figure is the median, over all rounds, of the wall time of the frame with
// the glow over the frame without it drawn right beside it (the machine is
// shared, so neighbours in time see the same load), at the glow quality a
// fresh install plays at (Medium); the other qualities are shown beside it,
// and the CPU time of the whole process (the GL driver's threads included).
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_glow [--rounds N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/GraphicsSystem.h"
#include "support/TempDirectory.h"

namespace gr {
namespace {

constexpr int LEVEL = 12;
// Frames of the run at which the frame is measured: the drive away from the
// start portal, the rockets' flame, further along the level.
const std::vector<std::int64_t> MOMENTS = {240, 330, 600, 900};
constexpr double GOAL = 1.30;

// Skips the preview, holds the right drive button and fires the rockets now
// and then, so the frames show the vehicle, its flame and the glowing pick-ups.
constexpr const char* SCRIPT = R"({ "events": [
  {"t": 0.5, "do": "tap"},
  {"t": 0.9, "do": "press", "control": "right"},
  {"t": 1.0, "do": "tap"},
  {"t": 5.0, "do": "press", "control": "rockets"},
  {"t": 6.0, "do": "release", "control": "rockets"},
  {"t": 14.5, "do": "press", "control": "rockets"},
  {"t": 15.5, "do": "release", "control": "rockets"}
] })";

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

Glow* mainCameraGlow() {
    for (Camera* camera : Camera::allCameras()) {
        if (Glow* glow = camera->gameObject().GetComponent<Glow>()) return glow;
    }
    return nullptr;
}

// CPU time of the whole process (the GL driver's threads included), in ms.
double processMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Timing {
    std::vector<double> on, off;        // wall milliseconds per frame
    std::vector<double> cpuOn, cpuOff;  // CPU milliseconds per frame, all threads
    void add(const Timing& t) {
        on.insert(on.end(), t.on.begin(), t.on.end());
        off.insert(off.end(), t.off.begin(), t.off.end());
        cpuOn.insert(cpuOn.end(), t.cpuOn.begin(), t.cpuOn.end());
        cpuOff.insert(cpuOff.end(), t.cpuOff.begin(), t.cpuOff.end());
    }
};

// The median of the ratios of the two draws of each round: draws taken
// next to each other see the same load on the machine.
double pairedRatio(const std::vector<double>& on, const std::vector<double>& off) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(on.size(), off.size()); ++i) {
        if (off[i] > 0) ratios.push_back(on[i] / off[i]);
    }
    return median(ratios);
}

void report(const std::string& what, const Timing& t) {
    std::printf("%-16s wall: with glow %7.2f ms, without %7.2f ms, %.3f x   cpu: %7.2f ms, %7.2f ms, %.3f x\n",
                what.c_str(), median(t.on), median(t.off), pairedRatio(t.on, t.off), median(t.cpuOn), median(t.cpuOff),
                pairedRatio(t.cpuOn, t.cpuOff));
}

// Draws the frame as it stands `rounds` times each way, alternating which
// goes first so a drift in the machine's load falls on both alike.
Timing measure(GraphicsSystem& graphics, GlRenderDevice& device, Glow& glow, int rounds) {
    const bool wasEnabled = glow.enabled();
    Timing t;
    auto draw = [&](bool withGlow) {
        glow.setEnabled(withGlow);
        const double cpu = processMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        graphics.render();
        device.finish();
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (withGlow ? t.on : t.off).push_back(wall);
        (withGlow ? t.cpuOn : t.cpuOff).push_back(processMilliseconds() - cpu);
    };
    draw(true);  // the glow's targets and programs exist before timing starts
    draw(false);
    t = {};
    for (int i = 0; i < rounds; ++i) {
        const bool glowFirst = i % 2 == 0;
        draw(glowFirst);
        draw(!glowFirst);
    }
    glow.setEnabled(wasEnabled);
    return t;
}

int run(int rounds) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bench::TempDirectory work("bench-glow");
    if (work.path().empty()) {
        std::cerr << "bench_glow: cannot make a temporary folder\n";
        return 1;
    }
    const auto scriptPath = work.path() / "drive.json";
    std::ofstream(scriptPath) << SCRIPT;

    Options options;
    options.level = LEVEL;
    options.frames = MOMENTS.back() + 1;
    options.script = scriptPath.string();
    options.dataDir = (work.path() / "data").string();
    options.contentDir = std::string(GR_BUILD_DIR) + "/content";
    options.ads = "none";
    options.skipTutorial = true;

    Timing all;
    std::map<GlowQuality, Timing> byQuality;
    std::string problem;
    std::string deviceName;
    std::ostringstream out, err;
    GameApp app(options, "", out, err);
    app.setBeforeFrame([&](std::int64_t frames) {
        if (std::find(MOMENTS.begin(), MOMENTS.end(), frames) == MOMENTS.end() || !problem.empty()) return;
        GraphicsSystem* graphics = GraphicsSystem::current();
        auto* device = graphics != nullptr ? dynamic_cast<GlRenderDevice*>(&graphics->device()) : nullptr;
        Glow* glow = mainCameraGlow();
        if (device == nullptr || glow == nullptr) {
            problem = device == nullptr ? "the run draws with no OpenGL device" : "the level's camera has no glow";
            return;
        }
        deviceName = device->description();
        device->setPresent(false);
        const Timing t = measure(*graphics, *device, *glow, rounds);
        report("frame " + std::to_string(frames), t);
        all.add(t);
        if (frames == MOMENTS.front()) {
            // The other qualities of the settings list, on the same frame.
            const GlowQuality played = glow->quality;
            for (GlowQuality q : Glow::LEVELS) {
                glow->quality = q;
                byQuality[q] = measure(*graphics, *device, *glow, std::max(3, rounds / 2));
            }
            glow->quality = played;
        }
        device->setPresent(true);
    });
    const int exitCode = app.run();
    if (exitCode != 0 || !problem.empty()) {
        std::cerr << "bench_glow: " << (problem.empty() ? "the run failed: " + err.str() : problem) << "\n";
        return 1;
    }
    if (all.on.empty()) {
        std::cerr << "bench_glow: the run ended before any frame was measured\n";
        return 1;
    }
    std::printf("device: %s, %dx%d, %d rounds per moment\n", deviceName.c_str(), options.width, options.height, rounds);
    for (const auto& [q, t] : byQuality) report("quality " + std::string(Glow::name(q)), t);
    report("all frames", all);
    std::printf("FIGURE glow on / off: %.2f x (goal <= %.2f)\n", pairedRatio(all.on, all.off), GOAL);
    return 0;
}

}  // namespace
}  // namespace gr

int main(int argc, char** argv) {
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::cerr << "usage: bench_glow [--rounds N]\n";
            return 2;
        }
    }
    try {
        return gr::run(rounds);
    } catch (const std::exception& e) {
        std::cerr << "bench_glow: " << e.what() << "\n";
        return 1;
    }
}
