// gr-killharness: kills saving runs of the game with SIGKILL at random
// moments and checks that the start after each one succeeds with the
// player's record whole and never older than the one known before.
//
//   gr-killharness --game build/gravity-rover --script tools/killharness/saving-run.json
//                  [--runs 1000] [--seed N] [--keep DIR]
//
// A saving run is a headless level run whose script completes the level, so
// it saves the record many times (every coin, the level bonus counting up,
// the stars, the reached level). Every fourth run is a first start into an
// empty data folder (or one that does not exist yet), half of those killed
// within 5 ms of the store's file appearing, while it is being made. After each kill
// a check start (--frames 1 --report) must exit 0 without a warning and
// without moving anything aside, and the record it reports must equal the
// one in save.db, hold all nine members, and have no fewer coins and no
// lower reached level than the record known before the killed run.
//
// Prints one line per failure and a summary; exits 0 when every run was
// intact, 1 otherwise, 2 on a bad command line.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string game;
    std::string script;
    int runs = 1000;
    std::uint64_t seed = 0;
    bool seeded = false;
    std::string keep;
};

constexpr const char* MEMBERS[] = {
    "ratedGame", "nickname",        "levelReached",    "coins",     "completedTutorialSteps",
    "vehicles",  "equippedVehicle", "EquippedRockets", "LevelStars"};

void usage() { std::cerr << "usage: gr-killharness --game PATH --script FILE [--runs N] [--seed N] [--keep DIR]\n"; }

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        try {
            if (arg == "--game") {
                o.game = value;
            } else if (arg == "--script") {
                o.script = value;
            } else if (arg == "--runs") {
                o.runs = std::stoi(value);
            } else if (arg == "--seed") {
                o.seed = std::stoull(value);
                o.seeded = true;
            } else if (arg == "--keep") {
                o.keep = value;
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (o.game.empty() || o.script.empty() || o.runs < 1) return std::nullopt;
    return o;
}

// Starts the game with `args`, its output into `log`. Returns its process id.
pid_t spawn(const std::string& game, const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::FILE* out = std::fopen(log.c_str(), "w");
    if (out != nullptr) {
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::dup2(::fileno(out), STDERR_FILENO);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(game.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(game.c_str(), argv.data());
    ::_exit(127);
}

// Waits for `pid`; its exit code, or -signal when a signal ended it.
int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The player record's text in save.db, read past the game.
std::optional<std::string> storedRecord(const fs::path& db) {
    sqlite3* c = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT value FROM kv WHERE key = 'playerData'", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            if (text != nullptr) value = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(c);
    return value;
}

// What the player has: the record's coins and reached level.
struct Progress {
    std::int64_t coins = 0;
    std::int64_t levelReached = 1;
};

class Harness {
public:
    Harness(Options options, fs::path work) : o_(std::move(options)), work_(std::move(work)), rng_(o_.seed) {}

    int run() {
        // How long a whole saving run takes, and a start that stops at once:
        // the kills are spread over these.
        const fs::path scratch = work_ / "measure";
        const auto timed = [&](const std::vector<std::string>& args) {
            const auto begin = Clock::now();
            const int code = reap(spawn(o_.game, args, work_ / "measure.log"));
            if (code != 0) {
                std::cerr << "gr-killharness: the game failed (exit " << code << "):\n"
                          << readAll(work_ / "measure.log");
                std::exit(1);
            }
            return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
        };
        const auto firstStart = timed(checkArgs(scratch, work_ / "measure.json"));
        const auto wholeRun = timed(savingArgs(scratch));
        std::cout << "gr-killharness: a first start takes " << firstStart.count() / 1000 << " ms, a saving run "
                  << wholeRun.count() / 1000 << " ms; seed " << o_.seed << "\n";

        fs::path data;
        std::optional<Progress> known;
        int intact = 0, firstStarts = 0, finished = 0, midMaking = 0;
        for (int round = 0; round < o_.runs; ++round) {
            const bool first = round % 4 == 0;
            if (first) {
                data = work_ / ("data-" + std::to_string(round));
                // An empty folder, or one the game must create.
                if (round % 8 == 0) fs::create_directories(data);
                known.reset();
                ++firstStarts;
            }
            // Half the first starts die while the store is being made: from
            // the moment its file appears, within the next 5 ms.
            const bool whileMaking = first && round % 8 == 4;
            std::uniform_int_distribution<std::int64_t> moment(0, whileMaking ? 5000 : wholeRun.count() * 9 / 10);
            auto delay = std::chrono::microseconds(moment(rng_));

            const auto begin = Clock::now();
            const pid_t pid = spawn(o_.game, savingArgs(data), work_ / "run.log");
            if (whileMaking) {
                const auto giveUp = begin + firstStart * 4;
                std::error_code ec;
                while (Clock::now() < giveUp && !fs::exists(data / "save.db.new", ec) &&
                       !fs::exists(data / "save.db", ec))
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
            std::this_thread::sleep_for(delay);
            ::kill(pid, SIGKILL);
            delay = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
            const int code = reap(pid);
            if (code != -SIGKILL) ++finished;
            if (code == -SIGKILL && whileMaking && fs::exists(data / "save.db.new")) ++midMaking;

            const std::string failure = check(data, known, code);
            if (failure.empty()) {
                ++intact;
                continue;
            }
            std::cout << "gr-killharness: run " << round << (first ? " (first start)" : "") << ", killed after "
                      << delay.count() / 1000.0 << " ms: " << failure << "\n";
            keepForLookingAt(data, round);
            known.reset();
        }
        std::cout << "gr-killharness: " << intact << "/" << o_.runs << " intact (" << firstStarts << " first starts, "
                  << midMaking << " of them killed while save.db was being made; " << o_.runs - finished << " killed, "
                  << finished << " ran to the end before the kill)\n";
        return intact == o_.runs ? 0 : 1;
    }

private:
    std::vector<std::string> savingArgs(const fs::path& data) const {
        return {"--headless", "--skip-tutorial", "--level", "1", "--script", o_.script, "--data-dir", data.string()};
    }
    static std::vector<std::string> checkArgs(const fs::path& data, const fs::path& report) {
        return {"--headless", "--frames", "1", "--report", report.string(), "--data-dir", data.string()};
    }

    // Why the start after the killed run is not intact, or nothing.
    std::string check(const fs::path& data, std::optional<Progress>& known, int killedRunCode) {
        if (killedRunCode != -SIGKILL && killedRunCode != 0)
            return "the saving run failed by itself (exit " + std::to_string(killedRunCode) + "):\n" +
                   readAll(work_ / "run.log");
        const fs::path report = work_ / "check.json";
        fs::remove(report);
        const int code = reap(spawn(o_.game, checkArgs(data, report), work_ / "check.log"));
        const std::string log = readAll(work_ / "check.log");
        if (code != 0) return "the next start failed (exit " + std::to_string(code) + "):\n" + log;
        if (log.find("gravity-rover: warning") != std::string::npos) return "the next start warned:\n" + log;
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename().string().find("corrupt") != std::string::npos)
                return "the next start moved something aside: " + entry.path().string();
        }
        json reported;
        try {
            reported = json::parse(readAll(report));
        } catch (const std::exception& e) {
            return std::string("the report does not parse: ") + e.what();
        }
        const auto stored = storedRecord(data / "save.db");
        if (!stored) return "save.db holds no player record after the next start";
        json record;
        try {
            record = json::parse(*stored);
        } catch (const std::exception& e) {
            return "the stored record does not parse: " + std::string(e.what()) + ": " + *stored;
        }
        for (const char* member : MEMBERS) {
            if (!record.contains(member)) return std::string("the stored record has no ") + member + ": " + *stored;
        }
        Progress now;
        try {
            now.coins = reported.at("player").at("coins").get<std::int64_t>();
            now.levelReached = reported.at("player").at("levelReached").get<std::int64_t>();
        } catch (const std::exception& e) {
            return std::string("the report has no player: ") + e.what();
        }
        if (record.at("coins") != now.coins || record.at("levelReached") != now.levelReached)
            return "the game reports " + reported.at("player").dump() + " but save.db holds " + *stored;
        if (known && (now.coins < known->coins || now.levelReached < known->levelReached))
            return "the record went back from " + std::to_string(known->coins) + " coins, level " +
                   std::to_string(known->levelReached) + " to " + std::to_string(now.coins) + " coins, level " +
                   std::to_string(now.levelReached);
        known = now;
        return {};
    }

    void keepForLookingAt(const fs::path& data, int round) const {
        if (o_.keep.empty()) return;
        const fs::path to = fs::path(o_.keep) / ("run-" + std::to_string(round));
        std::error_code ec;
        fs::create_directories(to, ec);
        fs::copy(data, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        fs::copy(work_ / "run.log", to / "run.log", fs::copy_options::overwrite_existing, ec);
        fs::copy(work_ / "check.log", to / "check.log", fs::copy_options::overwrite_existing, ec);
    }

    Options o_;
    fs::path work_;
    std::mt19937_64 rng_;
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parse(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    if (!options->seeded) options->seed = std::random_device{}();
    std::string pattern = (fs::temp_directory_path() / "gr-killharness-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "gr-killharness: cannot make a work folder: " << std::strerror(errno) << "\n";
        return 1;
    }
    const fs::path work = pattern;
    const int result = Harness(*options, work).run();
    std::error_code ec;
    fs::remove_all(work, ec);
    return result;
}
