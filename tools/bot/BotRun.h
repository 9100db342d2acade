#pragma once
// One level played by the bot, in this process, through the game's own
// headless run (GameApp): the same content, the same frame clock and seed,
// the same stop rule and the same report as `gravity-rover --headless`.
// The level manager's state is class-wide, so one process plays one level at
// a time; `gr-bot --all` runs each level in a child process.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Script.h"

namespace gr::bot {

struct BotRunOptions {
    int level = 1;
    std::uint64_t seed = 1;
    std::string contentDir;  // empty: the built content next to the program
    std::string argv0;
    std::FILE* trace = nullptr;
    // Set: the script plays and the bot only watches (with --trace, to study a run).
    std::optional<Script> watch;
};

struct BotRunResult {
    int level = 0;
    std::uint64_t seed = 0;
    bool won = false;
    std::string reason;  // how the level ended; empty if it did not
    int stars = 0;
    double time = 0;  // seconds from the start of play to the end
    int diamonds = 0;
    int diamondsTotal = 0;
    int hits = 0;
    int coins = 0;        // worth of the coins collected
    int coinsBudget = 0;  // worth of all the coins of the level
    double loadTime = 0;  // seconds from the first scene's load to the end (what the time star measures)
    float gas = 0;        // gas meter fill at the end, 0 to 1
    float health = 0;     // health meter fill at the end
    std::string stateHash;
    std::string lastMode;  // what the bot was doing when the level ended
    Script script;         // what the bot pressed, as a script file plays it
    std::string error;     // set when the run itself failed
};

// Plays the level on a fresh save in a temporary data folder (the default
// vehicle and rockets), removed afterwards.
BotRunResult playLevel(const BotRunOptions& options);

// Plays `script` on the level as `gravity-rover --headless --level N --seed S
// --script F --report -` does, on a fresh save; returns the report's
// stateHash, or an empty string with `error` set.
std::string replayStateHash(const BotRunOptions& options, const Script& script, std::string& error);

// The script as a file: { "events": [ { "t": ..., "do": ..., "control": ... } ] }.
std::string scriptJson(const Script& script);
// One result as a JSON object, and back (how child processes report).
std::string resultJson(const BotRunResult& result);
BotRunResult resultFromJson(const std::string& text);

}  // namespace gr::bot
