#pragma once
// `gr-train` training and evaluation runs: workers started, the learner's
// iterations with a progress bar (or plain lines off a terminal), the CSV of
// every iteration, a checkpoint and the policy file after each one, the plot
// at the end; Ctrl-C stops after the iteration in hand is dropped, keeping
// the last checkpoint.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "trainer/Environments.h"

namespace gr::train {

struct TrainRunOptions {
    std::int64_t steps = 1'000'000;
    int workers = 1;
    std::uint64_t seed = 1;
    std::filesystem::path out;
    bool resume = false;
    EnvironmentOptions environment;
    int horizon = 128;
    // The gr-train executable the workers run.
    std::string program;
    // How the run was asked for, kept in the policy file's notes.
    std::string command;
    // Progress bar on a terminal; plain lines otherwise.
    bool terminal = false;
};

struct EvalRunOptions {
    // A policy file, or "fallback" / "random" alone; empty: all three with `policy`.
    std::filesystem::path policy;
    int episodes = 30;
    EnvironmentOptions environment;
    std::string program;
    int workers = 15;
};

// Set by the Ctrl-C handler that runTraining installs.
extern std::atomic<bool> stopRequested;

// The exit code: 0 done, 1 failure (said on `err`), 130 stopped by Ctrl-C.
int runTraining(const TrainRunOptions& options, std::ostream& out, std::ostream& err);
int runEvaluation(const EvalRunOptions& options, std::ostream& out, std::ostream& err);

// The arguments that make a worker run this environment.
std::vector<std::string> workerArguments(const EnvironmentOptions& environment, std::uint64_t seed);

}  // namespace gr::train
