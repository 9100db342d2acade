/*
 * Runs a level from start to finish inside this process, with no window and the bot at the
 * controls, and turns the game's JSON report into a BotRunResult. The bot's record supplies what
 * it pressed and last saw, and the played part of its presses becomes the result's script. That
 * script can be run again through a fresh game to get a state hash for comparison with the first
 * run's. Each run has its own temporary data folder. The remaining functions turn scripts and
 * results into JSON text, and results back again.
 */
#include "bot/BotRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/ScriptPlayer.h"
#include "bot/BotPlayer.h"
#include "platform/engine/Engine.h"

namespace gr::bot {

namespace {

// A folder of its own for the run's save, gone with it.
class TemporaryDataDir {
public:
    // mkdtemp replaces the X's inside `pattern` itself, so the string holds the real folder name
    // afterwards. If it fails, path_ stays empty, which callers must check before starting a game.
    TemporaryDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gr-bot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryDataDir() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other owner still uses
    // it.
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Gives the time of the first event with this name, or -1 when there is none, because 0 is a valid
// time.
double eventTime(const nlohmann::json& events, const std::string& name) {
    for (const nlohmann::json& e : events) {
        if (e.value("name", "") == name) return e.value("t", 0.0);
    }
    return -1;
}

}  // namespace

BotRunResult playLevel(const BotRunOptions& options) {
    BotRunResult result;
    result.level = options.level;
    result.seed = options.seed;
    const TemporaryDataDir dataDir;
    if (dataDir.path().empty()) {
        result.error = "cannot make a temporary data folder";
        return result;
    }
    Options game;
    game.level = options.level;
    game.headless = true;
    // The bot plays levels; the hint cards are for people.
    game.skipTutorial = true;
    game.seed = options.seed;
    // "-" sends the report to `out`, where it is parsed once the run is over.
    game.report = "-";
    game.dataDir = dataDir.path();
    game.contentDir = options.contentDir;
    std::ostringstream out;
    std::ostringstream err;
    // Declared before `app` because the BotPlayer keeps a reference to it and writes to it during
    // the run; it is read after run() returns.
    BotRecord record;
    GameApp app(game, options.argv0, out, err);
    app.addPlayerSystems = [&](Engine& engine) {
        // The ScriptPlayer goes in first: the bot needs a reference to it, and it must run earlier
        // in each frame to play what the bot appended the frame before. With options.watch set, it
        // starts with that script and the bot presses nothing, so record.events stays empty and so
        // does the result's script.
        ScriptPlayer& player = engine.addSystem<ScriptPlayer>(options.watch.value_or(Script()));
        engine.addSystem<BotPlayer>(player, record, options.trace, options.seed).watchOnly = options.watch.has_value();
    };
    const int code = app.run();
    if (code != 0) {
        result.error = "the game exited with " + std::to_string(code) + ": " + err.str();
        return result;
    }
    nlohmann::json report;
    try {
        report = nlohmann::json::parse(out.str());
    } catch (const nlohmann::json::exception& e) {
        result.error = std::string("unreadable report: ") + e.what();
        return result;
    }
    result.reason = report.value("reason", "");
    result.won = result.reason == "LevelCompleted";
    result.stars = report.value("stars", 0);
    const nlohmann::json& counters = report["counters"];
    result.diamonds = counters.value("diamondsCollected", 0);
    result.diamondsTotal = counters.value("diamondsTotal", 0);
    result.hits = counters.value("hits", 0);
    result.coins = counters.value("coins", 0);
    result.coinsBudget = counters.value("coinsBudget", 0);
    const nlohmann::json& events = report["events"];
    const double start = eventTime(events, "OnGameStart");
    const double end = eventTime(events, "OnLevelEnded");
    // With a start at 1.5 and an end at 31.5, time is 30 and loadTime 31.5. If either event is
    // missing, time is 0.
    result.time = start >= 0 && end >= 0 ? end - start : 0;
    result.loadTime = end >= 0 ? end : 0;
    result.stateHash = report.value("stateHash", "");
    // The meters as last seen in play: look() returns before updating them once the level has
    // ended.
    result.gas = record.gas;
    result.health = record.health;
    result.lastMode = record.mode;
    // Only what the game played: a decision of the very last frame never ran.
    for (std::size_t i = 0; i < record.played && i < record.events.size(); ++i) result.script.append(record.events[i]);
    return result;
}

// Level and seed must be those of the recorded run for the hashes to be comparable. On failure it
// returns an empty string and sets `error`; a report without a hash also gives an empty string but
// leaves `error` alone.
std::string replayStateHash(const BotRunOptions& options, const Script& script, std::string& error) {
    const TemporaryDataDir dataDir;
    if (dataDir.path().empty()) {
        error = "cannot make a temporary data folder";
        return "";
    }
    const std::string file = dataDir.path() + "/script.json";
    {
        // The inner block closes the stream, so the whole script is on disk before the game opens
        // it.
        std::ofstream out(file);
        out << scriptJson(script);
    }
    Options game;
    game.level = options.level;
    game.headless = true;
    // The bot plays levels; the hint cards are for people.
    game.skipTutorial = true;
    game.seed = options.seed;
    game.report = "-";
    game.script = file;
    game.dataDir = dataDir.path() + "/data";
    game.contentDir = options.contentDir;
    std::ostringstream out;
    std::ostringstream err;
    if (const int code = GameApp(game, options.argv0, out, err).run(); code != 0) {
        error = "the replay exited with " + std::to_string(code) + ": " + err.str();
        return "";
    }
    try {
        return nlohmann::json::parse(out.str()).value("stateHash", "");
    } catch (const nlohmann::json::exception& e) {
        error = std::string("unreadable replay report: ") + e.what();
        return "";
    }
}

std::string scriptJson(const Script& script) {
    std::string text = "{ \"events\": [";
    bool first = true;
    for (const ScriptEvent& e : script.events()) {
        // ordered_json keeps the keys in the order written here; entries such as taps have no
        // control and omit that key.
        nlohmann::ordered_json entry = {{"t", e.t}, {"do", to_string(e.action)}};
        if (e.control) entry["control"] = to_string(*e.control);
        text += (first ? "\n  " : ",\n  ") + entry.dump();
        first = false;
    }
    // `first` is still true when there were no events, which gives an empty array on one line.
    text += first ? "] }\n" : "\n] }\n";
    return text;
}

// The script is not part of this text; dump() without an indent keeps it all on one line.
std::string resultJson(const BotRunResult& r) {
    const nlohmann::json j = {{"level", r.level},
                              {"seed", r.seed},
                              {"won", r.won},
                              {"reason", r.reason},
                              {"stars", r.stars},
                              {"time", r.time},
                              {"diamonds", r.diamonds},
                              {"diamondsTotal", r.diamondsTotal},
                              {"hits", r.hits},
                              {"coins", r.coins},
                              {"coinsBudget", r.coinsBudget},
                              {"loadTime", r.loadTime},
                              {"gas", r.gas},
                              {"health", r.health},
                              {"stateHash", r.stateHash},
                              {"lastMode", r.lastMode},
                              {"error", r.error}};
    return j.dump();
}

// Missing keys take the defaults given here. Bad JSON or a value of the wrong type ends the
// reading and sets `error`, while fields already read keep their values.
BotRunResult resultFromJson(const std::string& text) {
    BotRunResult r;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        r.level = j.value("level", 0);
        // The default's type decides the type read, so a plain 0 would squeeze a 64-bit seed into
        // an int.
        r.seed = j.value("seed", std::uint64_t{0});
        r.won = j.value("won", false);
        r.reason = j.value("reason", "");
        r.stars = j.value("stars", 0);
        r.time = j.value("time", 0.0);
        r.diamonds = j.value("diamonds", 0);
        r.diamondsTotal = j.value("diamondsTotal", 0);
        r.hits = j.value("hits", 0);
        r.coins = j.value("coins", 0);
        r.coinsBudget = j.value("coinsBudget", 0);
        r.loadTime = j.value("loadTime", 0.0);
        r.gas = j.value("gas", 0.0f);
        r.health = j.value("health", 0.0f);
        r.stateHash = j.value("stateHash", "");
        r.lastMode = j.value("lastMode", "");
        r.error = j.value("error", "");
    } catch (const nlohmann::json::exception& e) {
        r.error = std::string("unreadable result: ") + e.what();
    }
    return r;
}

}  // namespace gr::bot
