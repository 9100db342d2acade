#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace gr {

namespace {
constexpr int MAX_WINDOW_SIDE = 16384;
}  // namespace

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Gravity Rover: drive and fly a rocket rover between planets.", "gravity-rover"};
    app.set_version_flag("--version", std::string("gravity-rover ") + GR_VERSION);
    Options o;
    std::int64_t frames = 0;
    double seconds = 0;
    int level = 0;
    std::uint64_t seed = 0;

    app.add_option("--level", level, "start level N (1-based) directly")->check(CLI::PositiveNumber);
    app.add_flag("--headless", o.headless, "no window, GPU or audio device; runs as fast as the CPU allows");
    auto* framesOpt = app.add_option("--frames", frames, "stop after N frames")->check(CLI::PositiveNumber);
    auto* secondsOpt =
        app.add_option("--seconds", seconds, "stop after S seconds of unscaled time")->check(CLI::PositiveNumber);
    framesOpt->excludes(secondsOpt);
    app.add_option("--script", o.script, "feed input from a JSON timeline")->type_name("FILE");
    app.add_option("--report", o.report, "write a JSON report of the run when it stops (- for stdout)")
        ->type_name("FILE|-");
    app.add_option("--screenshot", o.screenshot, "write the last rendered frame as PNG")->type_name("FILE");
    app.add_option("--data-dir", o.dataDir,
                   "where save.db lives (default $XDG_DATA_HOME/gravity-rover, else ~/.local/share/gravity-rover)")
        ->type_name("DIR");
    app.add_option("--content", o.contentDir, "content root (default: the built content next to the executable)")
        ->type_name("DIR");
    app.add_flag("--validate-content", o.validateContent,
                 "load and check all content, list every problem, exit 1 if any");
    app.add_option("--seed", seed,
                   "seed of the game's random generator (default: from the clock; fixed in headless runs)");
    app.add_option("--width", o.width, "window width")->check(CLI::Range(1, MAX_WINDOW_SIDE));
    app.add_option("--height", o.height, "window height")->check(CLI::Range(1, MAX_WINDOW_SIDE));
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 switches)");
    app.add_option("--scene", o.scene, "start in the named scene (ui-test shows every interface widget)")
        ->type_name("NAME");
    // A person plays what is recorded, in a window; a script plays itself.
    app.add_option("--record", o.record, "write the inputs of a windowed session as a script that replays headless")
        ->type_name("FILE")
        ->excludes(app.get_option("--headless"))
        ->excludes(app.get_option("--script"));

    CommandLineResult result;
    try {
        // CLI11 wants the program name first and no const.
        std::vector<std::string> args;
        for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        result.out = app.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.out = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = EXIT_USAGE;
        result.err = "gravity-rover: " + std::string(e.what()) + "\n\n" + app.help();
        return result;
    }
    if (app.count("--level") != 0) o.level = level;
    if (app.count("--frames") != 0) o.frames = frames;
    if (app.count("--seconds") != 0) o.seconds = seconds;
    if (app.count("--seed") != 0) o.seed = seed;
    if (o.headless && !o.screenshot.empty()) {
        result.exitCode = EXIT_USAGE;
        result.err =
            "gravity-rover: --screenshot needs a rendered frame and --headless draws none "
            "(SDL_VIDEODRIVER=offscreen renders without a display)\n\n" +
            app.help();
        return result;
    }
    result.options = o;
    return result;
}

}  // namespace gr
