#pragma once
// The running program: content loading, the window or headless graphics,
// the engine and its frame loop, and the end of the run (screenshot, exit
// code). main() parses the command line and hands the options here.
//
// Frame loop: windowed runs take real time and let the display's refresh
// (vsync) pace them, or sleep to the target frame rate without it; headless
// runs and runs with no display to show on (the offscreen driver) advance a
// fixed 1/60 s per frame as fast as they can, so they repeat exactly.
#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

namespace gr {

class GameApp {
public:
    // Seed of the game's random generator in runs that repeat exactly.
    static constexpr std::uint64_t FIXED_SEED = 1;
    static constexpr int TARGET_FRAME_RATE = 60;

    // `argv0` finds the built content when /proc/self/exe cannot.
    GameApp(Options options, std::string argv0, std::ostream& out, std::ostream& err);

    // Runs to the end and returns the exit code: 0, or 1 with a message on
    // the error stream.
    int run();

private:
    Options options_;
    std::string argv0_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace gr
