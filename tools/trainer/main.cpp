// gr-train: trains the enemy ships' policy with PPO on the game's training
// arena, one headless arena per worker process, and evaluates policies.
//
//   gr-train --steps N --workers W --seed S --out DIR [--resume]
//   gr-train eval --policy FILE [--episodes N]
//
// Options of both: --env arena|toy (the toy task checks the trainer itself),
// --diamond-scale X (how many times wider the arena's diamonds are than in play),
// --content DIR (default: the built content beside the executable).
// Training only: --pass-reward R (what passing through a diamond pays the
// arena's ships; default the ship template's).
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <climits>
#include <csignal>
#include <iostream>
#include <thread>

#include "content/ContentValidation.h"
#include "trainer/Environments.h"
#include "trainer/TrainRun.h"
#include "trainer/Workers.h"

namespace {

// Resolves the running executable through the /proc/self/exe link, so the result doesn't depend on
// the working directory or on how the shell found the program. When the link can't be read or is
// empty, argv[0] is returned unchanged.
std::string selfPath(const char* argv0) {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for the one added below.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return argv0;
    buffer[n] = '\0';
    return buffer;
}

// Rebuilds the command line under a fixed program name, whatever argv[0] was: "./gr-train --steps
// 1000" becomes "gr-train --steps 1000". Arguments are parted by single spaces and not quoted, so
// this is text to read rather than to parse back.
std::string joined(int argc, char** argv) {
    std::string out = "gr-train";
    for (int i = 1; i < argc; ++i) out += std::string(" ") + argv[i];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gr::train;
    CLI::App app{"gr-train: trains and evaluates the enemy ships' policy"};
    // At most one subcommand is accepted, and none at all means training.
    app.require_subcommand(0, 1);

    TrainRunOptions train;
    // hardware_concurrency may return 0 when the count is unknown, and the maximum turns that into
    // one worker.
    train.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string content;
    std::string environment = "arena";
    // The upper bound is shifted as a 64-bit value, because 1 << 40 doesn't fit in a 32-bit int.
    app.add_option("--steps", train.steps, "agent decisions to train on in total")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
    app.add_option("--workers", train.workers, "worker processes, one arena each (default: one per core)")
        ->check(CLI::Range(1, 256));
    app.add_option("--seed", train.seed, "seed of the whole run");
    app.add_option("--out", train.out, "folder for policy.json, training.csv, the plot and the checkpoint");
    app.add_flag("--resume", train.resume, "continue from the checkpoint in --out");
    app.add_option("--horizon", train.horizon, "decisions per agent per iteration")->check(CLI::Range(8, 100000));
    app.add_option("--env", environment, "environment: arena or toy");
    app.add_option("--content", content, "content root (default: the built content)");
    // Training and eval both bind their --diamond-scale to this one variable, as they do with
    // environment and content. It must hold its default before the options are added, since
    // capture_default_str copies the value into the help text at that moment.
    float diamondScale = EnvironmentOptions{}.diamondScale;
    const auto scaleCheck = CLI::Range(1.0f, 100.0f);
    app.add_option("--diamond-scale", diamondScale,
                   "how many times wider the arena's diamonds are than in play (a later stage of training narrows "
                   "them)")
        ->capture_default_str()
        ->check(scaleCheck);
    // Zero is also what training receives when the option is left out, so --pass-reward 0 and no
    // option give the same run.
    float passReward = 0.0f;
    app.add_option("--pass-reward", passReward,
                   "the reward for passing through a diamond while training (default: the ship's own, 0.2)")
        ->check(CLI::Range(0.0f, 100.0f));

    EvalRunOptions eval;
    CLI::App* evalCommand = app.add_subcommand("eval", "fly a policy, the fallback and random actions on every level");
    std::string evalPolicy;
    evalCommand->add_option("--policy", evalPolicy, "a policy file (or \"fallback\" or \"random\" alone)")->required();
    evalCommand->add_option("--episodes", eval.episodes, "episodes per level")->check(CLI::Range(1, 100000));
    evalCommand->add_option("--workers", eval.workers, "levels flown at once, one process each")
        ->check(CLI::Range(1, 256));
    evalCommand->add_option("--env", environment, "environment: arena or toy");
    evalCommand->add_option("--content", content, "content root (default: the built content)");
    evalCommand
        ->add_option("--diamond-scale", diamondScale,
                     "how many times wider the arena's diamonds are than in play (1: as the game plays them)")
        ->capture_default_str()
        ->check(scaleCheck);

    CLI::App* workerCommand = app.add_subcommand("worker", "(started by gr-train itself)");
    // An empty group name hides the subcommand from the help output.
    workerCommand->group("");
    int inFd = -1;
    int outFd = -1;
    int index = 0;
    // The worker fills its own options directly instead of the shared variables above, and
    // whatever isn't passed keeps the default from EnvironmentOptions.
    EnvironmentOptions workerEnvironment;
    workerCommand->add_option("--in-fd", inFd)->required();
    workerCommand->add_option("--out-fd", outFd)->required();
    workerCommand->add_option("--index", index);
    workerCommand->add_option("--env", workerEnvironment.name);
    workerCommand->add_option("--seed", workerEnvironment.seed);
    workerCommand->add_option("--content", workerEnvironment.content);
    workerCommand->add_option("--level", workerEnvironment.level);
    workerCommand->add_option("--diamond-scale", workerEnvironment.diamondScale);
    workerCommand->add_option("--pass-reward", workerEnvironment.passReward);

    // The macro returns from main on a parse error and also after printing help, so the code below
    // sees only a parsed command line.
    CLI11_PARSE(app, argc, argv);

    if (workerCommand->parsed()) {
        // Ctrl-C in a terminal reaches the whole foreground process group. Workers ignore it so
        // that they don't die in the middle of an exchange with the parent.
        std::signal(SIGINT, SIG_IGN);
        // Gives each worker its own random stream. With seed 1, index 0 gets 7919 and index 1 gets
        // 7920, while seed 2 starts at 15838, so neighbouring run seeds don't overlap for indexes
        // below 7919.
        workerEnvironment.seed = workerEnvironment.seed * 7919 + static_cast<std::uint64_t>(index);
        // An exception while building or running the environment is sent through the output
        // descriptor as well as ending in exit code 1, so its message isn't lost with the process.
        try {
            auto env = makeEnvironment(workerEnvironment);
            return runWorker(*env, inFd, outFd);
        } catch (const std::exception& e) {
            reportFailure(outFd, e.what());
            return 1;
        }
    }

    const std::filesystem::path contentRoot =
        content.empty() ? gr::defaultContentRoot(argv[0]) : std::filesystem::path(content);
    // Checked once here for both training and eval, before either starts. An unknown name lists
    // the valid ones and exits with 2.
    bool known = false;
    for (const auto& name : environmentNames()) known = known || name == environment;
    if (!known) {
        std::string names;
        for (const auto& name : environmentNames()) names += (names.empty() ? "" : ", ") + name;
        std::cerr << "gr-train: --env: unknown environment \"" << environment << "\" (" << names << ")\n";
        return 2;
    }

    if (evalCommand->parsed()) {
        eval.policy = evalPolicy;
        eval.environment.name = environment;
        eval.environment.content = contentRoot;
        // The pass reward isn't copied, because it applies to training only.
        eval.environment.diamondScale = diamondScale;
        eval.program = selfPath(argv[0]);
        return runEvaluation(eval, std::cout, std::cerr);
    }

    // Tested by hand rather than marked required on the option, which would make eval and worker
    // demand --out too.
    if (train.out.empty()) {
        std::cerr << "gr-train: --out is required: the folder for the policy, the CSV, the plot and the checkpoint\n"
                  << app.help();
        return 2;
    }
    train.environment.name = environment;
    train.environment.content = contentRoot;
    train.environment.diamondScale = diamondScale;
    train.environment.passReward = passReward;
    train.program = selfPath(argv[0]);
    train.command = joined(argc, argv);
    // Looks at stderr rather than stdout, so redirecting the standard output to a file doesn't
    // change the answer.
    train.terminal = ::isatty(STDERR_FILENO) != 0;
    return runTraining(train, std::cout, std::cerr);
}
