#pragma once
// The command line of `gravity-rover`. Parsing never exits the program: it
// returns the options, or what to print and the exit code (0 for --help and
// --version, 2 with the usage for anything wrong).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gr {

struct Options {
    std::optional<int> level;  // 1-based
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::string script;
    std::string report;
    std::string screenshot;
    std::string dataDir;
    std::string contentDir;
    bool validateContent = false;
    std::optional<std::uint64_t> seed;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string scene;          // start scene by name; empty for the usual one
    std::string record;         // where a windowed session's input is written as a script
    std::string ads = "house";  // the advertising network: "house" (the game's own) or "none"
    bool skipTutorial = false;  // every tutorial hint counts as shown, for this run only
    bool logStartup = false;    // say on stderr how long the start took, up to the first frame
};

struct CommandLineResult {
    std::optional<Options> options;  // set when the program should run
    int exitCode = 0;
    std::string out;  // for stdout (help, version)
    std::string err;  // for stderr (what is wrong, then the usage)
};

// Exit code of a bad command line.
constexpr int EXIT_USAGE = 2;

CommandLineResult parseCommandLine(int argc, const char* const* argv);

// What is wrong with --level N once the content says how many levels there
// are ("--level: 0 is not a level; levels are 1 to 12"); empty when N is one.
std::string levelCheckMessage(int level, std::size_t levelCount);

}  // namespace gr
