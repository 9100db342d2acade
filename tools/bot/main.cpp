// gr-bot: a closed-loop player for Gravity Rover. It plays a level the way a
// person does, deciding every frame from what it sees and pressing only the
// player's three controls, and writes what it pressed as a script that
// replays to the same state:
//
//   gr-bot --level 3 --seed 2 --out level-03.json
//   gravity-rover --headless --skip-tutorial --level 3 --seed 2 --script level-03.json --report -
//
// `gr-bot --all` plays every level on several seeds (one child process per
// run, several at a time) and prints a table; it exits 1 when a level is
// won on fewer seeds than --min-wins, naming it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/Script.h"
#include "bot/BotRun.h"
#include "content/ContentValidation.h"

namespace {

using gr::bot::BotRunResult;

// Gives playAll the program to start its child runs with. The /proc link names the running binary
// even when it was found through PATH; if the link cannot be read, ec is set instead of an
// exception thrown, and argv[0] is used as typed.
std::string selfPath(const char* argv0) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : exe.string();
}

// Within single quotes the shell takes every character literally except the quote itself, so each
// quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
// Spaces and dollar signs in a path then need no treatment of their own.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The number of levels the content's database lists.
int levelCount(const std::filesystem::path& content) {
    std::ifstream in(content / "database.json");
    // A missing file, text that does not parse and a database without "levels" all come out as 0,
    // which main reports as no levels listed.
    if (!in) return 0;
    try {
        const nlohmann::json db = nlohmann::json::parse(in);
        return static_cast<int>(db.at("levels").size());
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
}

// One started run. The pipe carries the child's standard output and stays open until finish closes
// it; level and seed are kept beside it so the result can be labelled whatever the child printed.
struct Child {
    int level = 0;
    std::uint64_t seed = 0;
    std::FILE* pipe = nullptr;
};

// Blocks until the child ends. The output is read to its end before pclose, which waits for the
// process; closing the pipe earlier could cut the child off in the middle of writing.
BotRunResult finish(Child& child) {
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, child.pipe) != nullptr) text += buffer;
    const int status = ::pclose(child.pipe);
    BotRunResult result = gr::bot::resultFromJson(text);
    // playAll counts wins by these fields, so they are set from what was asked for and do not
    // depend on the child's output.
    result.level = child.level;
    result.seed = child.seed;
    // An error the child reported itself says more, so it is kept. The number is the raw wait
    // status, not the exit code: on Linux a child that exits with 1 shows as 256.
    if (status != 0 && result.error.empty()) result.error = "the run failed (status " + std::to_string(status) + ")";
    return result;
}

void printRow(const BotRunResult& r) {
    // The last column holds the error if there is one, nothing for a win, and otherwise the ending
    // with the bot's last mode. The string joined for it lives until the whole printf call is
    // done, so its c_str() stays valid. The widths match the header playAll prints.
    std::printf("%5d %5llu  %-4s %5d %7.1f %5d/%-3d %4d %4d/%-4d %6.0f%%  %s\n", r.level,
                static_cast<unsigned long long>(r.seed), r.won ? "yes" : "no", r.stars, r.time, r.diamonds,
                r.diamondsTotal, r.hits, r.coins, r.coinsBudget, r.gas * 100.0f,
                !r.error.empty() ? r.error.c_str() : (r.won ? "" : (r.reason + " (" + r.lastMode + ")").c_str()));
    // Output to a file or pipe is buffered in blocks, so without this the rows would not appear
    // while later runs are still playing.
    std::fflush(stdout);
}

// Queues every level and seed, keeps up to `jobs` children running, then counts the wins per
// level. Returns 0 when each level reached minWins, and 1 when one did not or a child could not be
// started.
int playAll(const std::string& self, const std::string& contentDir, const std::vector<int>& levels, int seeds, int jobs,
            int minWins) {
    std::printf("level  seed  won  stars    time diamonds hits     coins    gas  ending\n");
    std::deque<std::pair<int, int>> queue;
    for (int level : levels) {
        for (int seed = 1; seed <= seeds; ++seed) queue.emplace_back(level, seed);
    }
    std::deque<Child> running;
    std::vector<BotRunResult> results;
    while (!queue.empty() || !running.empty()) {
        // Tops up the running children before waiting for one. With 4 jobs and 10 runs, four start
        // at once and the fifth starts when the first has been collected.
        while (!queue.empty() && static_cast<int>(running.size()) < jobs) {
            const auto [level, seed] = queue.front();
            queue.pop_front();
            // --json makes the child print the single result that finish parses, and leaving out
            // --all makes it play just this one level itself.
            std::string command =
                shellQuoted(self) + " --json --level " + std::to_string(level) + " --seed " + std::to_string(seed);
            if (!contentDir.empty()) command += " --content " + shellQuoted(contentDir);
            Child child{level, static_cast<std::uint64_t>(seed), ::popen(command.c_str(), "r")};
            if (child.pipe == nullptr) {
                std::fprintf(stderr, "gr-bot: cannot start %s\n", command.c_str());
                return 1;
            }
            running.push_back(child);
        }
        // Waits for the oldest child, not for whichever ends first, so the rows come out in queue
        // order. A quick run behind a slow one keeps its slot until its turn.
        results.push_back(finish(running.front()));
        running.pop_front();
        printRow(results.back());
    }
    int wonRuns = 0;
    std::vector<int> failing;
    for (int level : levels) {
        int wins = 0;
        for (const BotRunResult& r : results) wins += (r.level == level && r.won) ? 1 : 0;
        wonRuns += wins;
        // The comparison is with wins alone, so a run that ended in a loss counts against the
        // level, and with --min-wins 0 no level can fail.
        if (wins < minWins) {
            failing.push_back(level);
            std::printf("level %d: won on %d of %d seeds (at least %d needed)\n", level, wins, seeds, minWins);
        }
    }
    std::printf("won %d of %zu runs; %zu of %zu levels won on at least %d of %d seeds\n", wonRuns, results.size(),
                levels.size() - failing.size(), levels.size(), minWins, seeds);
    if (!failing.empty()) {
        std::fprintf(stderr, "gr-bot: the bot can no longer win level");
        for (std::size_t i = 0; i < failing.size(); ++i) std::fprintf(stderr, "%s %d", i == 0 ? "" : ",", failing[i]);
        std::fprintf(stderr, "\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"gr-bot: plays Gravity Rover levels like a person and writes what it pressed as a script"};
    // 0 means not given; the option's check refuses 0 from the user, so the two cannot be
    // confused.
    int level = 0;
    std::uint64_t seed = 1;
    std::string out;
    std::string contentDir;
    std::string tracePath;
    bool all = false;
    bool json = false;
    int seeds = 5;
    int jobs = 4;
    // Negative means not given. The default depends on --seeds, so it can only be worked out after
    // parsing.
    int minWins = -1;
    std::vector<int> levels;
    cli.add_option("--level", level, "play this level (1-based)")->check(CLI::PositiveNumber);
    cli.add_option("--seed", seed, "seed of the game's random generator")->capture_default_str();
    cli.add_option("--out", out, "write the script of what the bot pressed here (default: print it)");
    cli.add_option("--content", contentDir, "content root (default: the built content next to the program)");
    cli.add_option("--trace", tracePath, "write what the bot sees and does each frame here (- for stderr)");
    std::string watch;
    cli.add_option("--watch", watch, "play this script instead and only watch (with --trace)");
    cli.add_flag("--all", all, "play every level on several seeds and print a table");
    cli.add_option("--levels", levels, "with --all: only these levels");
    cli.add_option("--seeds", seeds, "with --all: seeds 1 to this per level")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cli.add_option("--jobs", jobs, "with --all: runs at the same time")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cli.add_option("--min-wins", minWins,
                   "with --all: fail unless every level is won on this many seeds "
                   "(default: 4 of 5, rounded up)");
    bool verifyReplay = false;
    cli.add_flag("--verify-replay", verifyReplay,
                 "replay the script the bot wrote and fail unless it reaches the same stateHash");
    cli.add_flag("--json", json, "print the result as one JSON line (used by --all)");
    CLI11_PARSE(cli, argc, argv);

    const std::string self = selfPath(argv[0]);
    if (all) {
        const std::filesystem::path content =
            contentDir.empty() ? gr::defaultContentRoot(argv[0]) : std::filesystem::path(contentDir);
        if (levels.empty()) {
            const int count = levelCount(content);
            if (count == 0) {
                std::cerr << "gr-bot: " << (content / "database.json").string() << ": no levels listed\n";
                return 1;
            }
            for (int i = 1; i <= count; ++i) levels.push_back(i);
        }
        // 5 seeds need 4 wins; 3 seeds give 2.4, rounded up to 3.
        if (minWins < 0) minWins = static_cast<int>(std::ceil(seeds * 0.8));
        return playAll(self, contentDir, levels, seeds, jobs, minWins);
    }
    if (level == 0) {
        std::cerr << "gr-bot: give --level N or --all (see --help)\n";
        return 2;
    }
    std::FILE* trace = nullptr;
    if (tracePath == "-") {
        trace = stderr;
    } else if (!tracePath.empty()) {
        // Opened before the level is played, so a path that cannot be written ends the program at
        // once and not after a whole run.
        trace = std::fopen(tracePath.c_str(), "w");
        if (trace == nullptr) {
            std::cerr << "gr-bot: --trace " << tracePath << ": cannot write there\n";
            return 2;
        }
    }
    gr::bot::BotRunOptions options;
    options.level = level;
    options.seed = seed;
    options.contentDir = contentDir;
    options.argv0 = argv[0];
    options.trace = trace;
    if (!watch.empty()) {
        try {
            options.watch = gr::Script::load(watch);
        } catch (const gr::ScriptError& e) {
            std::cerr << "gr-bot: " << e.what() << "\n";
            return 2;
        }
    }
    const BotRunResult result = gr::bot::playLevel(options);
    if (trace != nullptr && trace != stderr) std::fclose(trace);
    // The result is printed before the error is looked at, so that the parent process also
    // receives the error of a failed run. This path returns early: --verify-replay and --out have
    // no effect together with --json.
    if (json) {
        std::cout << gr::bot::resultJson(result) << "\n";
        return result.error.empty() ? 0 : 1;
    }
    if (!result.error.empty()) {
        std::cerr << "gr-bot: level " << level << ": " << result.error << "\n";
        return 1;
    }
    if (verifyReplay) {
        std::string error;
        const std::string replayed = gr::bot::replayStateHash(options, result.script, error);
        // The error is tested as well as the hash, because a replay that fails hands back an empty
        // hash.
        if (!error.empty() || replayed != result.stateHash) {
            std::cerr << "gr-bot: level " << level << " seed " << seed << ": the script replays to stateHash "
                      << replayed << ", the bot's run ended at " << result.stateHash << (error.empty() ? "" : ": ")
                      << error << "\n";
            return 1;
        }
        std::cerr << "gr-bot: level " << level << " seed " << seed << ": the script replays to the same stateHash "
                  << replayed << "\n";
    }
    // The script is the only thing this path writes to standard output; the summary and the
    // messages go to stderr, so the output can be redirected straight into a script file.
    const std::string script = gr::bot::scriptJson(result.script);
    if (out.empty()) {
        std::cout << script;
    } else {
        std::ofstream file(out);
        file << script;
        // This also catches a file that could not be opened, since writing to an unopened stream
        // sets its fail state.
        if (!file) {
            std::cerr << "gr-bot: --out " << out << ": cannot write there\n";
            return 1;
        }
    }
    // The cast cuts the gas percentage off where the table of --all rounds it: 0.999 shows as 99%
    // here and as 100% there.
    std::cerr << "level " << level << " seed " << seed << ": " << (result.won ? "won" : "lost") << " (" << result.reason
              << "), " << result.stars << " stars, " << result.time << " s, " << result.diamonds << "/"
              << result.diamondsTotal << " diamonds, " << result.hits << " hits, gas "
              << static_cast<int>(result.gas * 100) << "%, stateHash " << result.stateHash << "\n";
    return 0;
}
