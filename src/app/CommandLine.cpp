/*
 * Turns argv into an Options value, or into text to print with an exit code. parseCommandLine
 * binds each option to a local variable or a field of Options, most with a validator that words
 * its own refusal, then lets CLI11 parse and maps the exceptions it throws to a result. Checks
 * that need the loaded content come later: levelCheckMessage is called once the number of levels
 * is known. The options are set only on the path where everything passed, so a caller can test
 * them to decide whether to run.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "app/RunLength.h"

namespace gr {

namespace {
constexpr int MAX_WINDOW_SIDE = 16384;

// Checks of the numbers on the command line, each saying what the option
// takes in plain words: "--seconds: nan is not a run length; give a number
// of seconds above 0 and up to ...". A check reads the whole text, so "7x",
// "1e400", "nan" and "-1" for a count are all refused.
template <typename Number>
std::optional<Number> readNumber(const std::string& text) {
    // from_chars takes no leading space or plus sign, and for an unsigned type no minus sign
    // either, so "-1" as a seed is refused instead of wrapping to a huge number.
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // Both halves are needed: "7x" parses as 7 without an error but stops at the x, while "1e400"
    // is read to its end and fails as out of range. Empty text fails with an error code.
    if (ec != std::errc() || stop != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars accepts "nan" and "inf" as doubles, so they get this far and are turned away
        // here.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// `low` itself is allowed unless `aboveLow` (a run of 0 seconds is none).
template <typename Number>
CLI::Validator numberCheck(const std::string& thing, Number low, Number high, const std::string& range,
                           bool aboveLow = false) {
    // The lambda captures by copy because CLI11 keeps it and runs it during the parse, long after
    // this function's arguments are gone. An empty string returned means the value passed;
    // anything else becomes the error text.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<Number> value = readNumber<Number>(text);
            // With low 0 and `aboveLow` set, "0" is refused and "0.5" passes; without it a low of
            // 1 lets "1" through.
            if (value && *value <= high && (aboveLow ? *value > low : *value >= low)) return {};
            return (text.empty() ? std::string("an empty value") : text) + " is not " + thing + "; " + range;
        },
        "", "");
}

// Path and name options: an empty one would silently mean the usual place.
CLI::Validator notEmpty(const std::string& usual) {
    // GameApp reads an empty path or name as an option not given, so without this check `--report
    // ""` would run and write no report.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            return text.empty() ? "an empty name is no place; leave the option out for " + usual : std::string();
        },
        "", "");
}

// One of a few names: "--ads: tv is not an ad provider; give house or none".
CLI::Validator oneOf(const std::string& thing, std::vector<std::string> names) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (std::find(names.begin(), names.end(), text) != names.end()) return {};
            std::string choices;
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The separator goes before each name but the first: two names give "house or
                // none", three would give "a, b or c".
                choices += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
            }
            return (text.empty() ? std::string("an empty value") : text) + " is not " + thing + "; give " + choices;
        },
        "", "");
}
}  // namespace

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Gravity Rover: drive and fly a rocket rover between planets.", "gravity-rover"};
    app.set_version_flag("--version", std::string("gravity-rover ") + GR_VERSION);
    app.footer(
        "Keys: Left/A and Right/D drive (and turn the rover in the air), Space or Up fires the rockets,\n"
        "Escape or P pauses, Enter confirms, arrows move through menus. Gamepad: left stick or shoulders\n"
        "drive, A fires the rockets and confirms, B goes back. The mouse and touch work as a finger.");
    // Options holds the numbers as optionals, so the parser fills these plain locals instead.
    // CLI11 keeps references to them and to the fields of `o`, so all must outlive the parse.
    Options o;
    std::int64_t frames = 0;
    double seconds = 0;
    int level = 0;
    std::uint64_t seed = 0;

    // Whether the level exists is known once the content is loaded (see
    // levelCheckMessage); here it only has to be a whole number.
    app.add_option("--level", level, "start level N (1-based) directly")
        ->check(numberCheck<int>("a level", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                 "levels are whole numbers from 1"));
    app.add_flag("--headless", o.headless, "no window, GPU or audio device; runs as fast as the CPU allows");
    // The limit in the check and the one in the message come from the same constant, so they
    // cannot drift apart. As a whole number, "1e3" is refused here, though --seconds takes it.
    auto* framesOpt =
        app.add_option("--frames", frames, "stop after N frames")
            ->check(numberCheck<std::int64_t>("a frame count", 1, MAX_RUN_FRAMES,
                                              "give a whole number of frames from 1 to " +
                                                  std::to_string(MAX_RUN_FRAMES) + " (a week at 60 frames a second)"));
    auto* secondsOpt = app.add_option("--seconds", seconds, "stop after S seconds of unscaled time")
                           ->check(numberCheck<double>(
                               "a run length", 0.0, MAX_RUN_SECONDS,
                               std::string("give a number of seconds above 0 and up to ") + MAX_RUN_WORDS, true));
    // Giving both limits is a parse error, so at most one of the two is set from here on.
    framesOpt->excludes(secondsOpt);
    app.add_option("--script", o.script, "feed input from a JSON timeline")
        ->type_name("FILE")
        ->check(notEmpty("a run without a script"));
    app.add_option("--report", o.report, "write a JSON report of the run when it stops (- for stdout)")
        ->type_name("FILE|-")
        ->check(notEmpty("a run without a report"));
    app.add_option("--screenshot", o.screenshot, "write the last rendered frame as PNG")
        ->type_name("FILE")
        ->check(notEmpty("a run without a screenshot"));
    app.add_option("--data-dir", o.dataDir,
                   "where save.db lives (default $XDG_DATA_HOME/gravity-rover, else ~/.local/share/gravity-rover)")
        ->type_name("DIR")
        ->check(notEmpty("the usual save folder"));
    app.add_option("--content", o.contentDir,
                   "content root (default: the content beside the executable, or the installed game's "
                   "share/gravity-rover/content)")
        ->type_name("DIR")
        ->check(notEmpty("the built content"));
    app.add_flag("--validate-content", o.validateContent,
                 "load and check all content, list every problem, exit 1 if any");
    app.add_option("--seed", seed,
                   "seed of the game's random generator (default: from the clock; fixed in headless runs)")
        ->check(numberCheck<std::uint64_t>(
            "a seed", 0, std::numeric_limits<std::uint64_t>::max(),
            "seeds are whole numbers from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max())));
    const std::string sides = "give 1 to " + std::to_string(MAX_WINDOW_SIDE) + " pixels";
    app.add_option("--width", o.width, "window width")
        ->check(numberCheck<int>("a window width", 1, MAX_WINDOW_SIDE, sides));
    app.add_option("--height", o.height, "window height")
        ->check(numberCheck<int>("a window height", 1, MAX_WINDOW_SIDE, sides));
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 switches)");
    // Only an empty name is refused here; whether the scene exists is checked in
    // GameApp::runEngine, once the scenes are registered.
    app.add_option("--scene", o.scene,
                   "start in the named scene: Home, LevelSelect, VehicleSelect, RocketSelect, Settings, Level "
                   "(ui-test shows every interface widget)")
        ->type_name("NAME")
        ->check(notEmpty("the usual first scene"));
    // GameApp treats every provider but "none" as the house ads, so this check is what stops a
    // mistyped name from quietly running with them.
    app.add_option("--ads", o.ads, "the ad provider: house (the game's own ads, the default) or none")
        ->type_name("house|none")
        ->check(oneOf("an ad provider", {"house", "none"}));
    app.add_flag("--skip-tutorial", o.skipTutorial,
                 "treat every tutorial hint as shown, for this run only (nothing is saved)");
    app.add_flag("--log-startup", o.logStartup,
                 "print on stderr how long the start took, up to the first frame shown (for measuring)");
    // A person plays what is recorded, in a window; a script plays itself.
    app.add_option("--record", o.record, "write the inputs of a windowed session as a script that replays headless")
        ->type_name("FILE")
        ->excludes(app.get_option("--headless"))
        ->excludes(app.get_option("--script"));

    CommandLineResult result;
    try {
        // CLI11 wants the program name first and no const.
        std::vector<std::string> args;
        // CLI11 takes the arguments of a vector from its back, so they go in last to first, with
        // the program name at argv[0] left out. For "--level 3" the vector holds "3", "--level".
        for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
        // Help and version requests also arrive as exceptions, of types derived from ParseError,
        // so their handlers must stand before the general one or they would end as usage errors.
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
    // Only an option that was given is copied, which keeps "--seed 0" (a seed of 0) apart from no
    // seed at all, where GameApp chooses one.
    if (app.count("--level") != 0) o.level = level;
    if (app.count("--frames") != 0) o.frames = frames;
    if (app.count("--seconds") != 0) o.seconds = seconds;
    if (app.count("--seed") != 0) o.seed = seed;
    // Each option is valid alone, so the pair is checked after the parse, where the message can
    // also name the way to render without a display.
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

std::string levelCheckMessage(int level, std::size_t levelCount) {
    // The test against 1 comes first, so a zero or negative level never reaches the unsigned
    // comparison. With 12 levels, 12 gives an empty message, while 0 and 13 are reported.
    if (level >= 1 && static_cast<std::size_t>(level) <= levelCount) return {};
    // Without its own wording, empty content would be described as having levels "1 to 0".
    if (levelCount == 0) return "--level: " + std::to_string(level) + " is not a level; the content has no levels";
    return "--level: " + std::to_string(level) + " is not a level; levels are 1 to " + std::to_string(levelCount);
}

}  // namespace gr
