/*
 * Runs one training session, new or resumed, and returns its exit code: 0 when finished, 130 when
 * stopped, 1 on an error. It starts the worker pool, lets the trainer iterate up to the step
 * target and saves the CSV row, policy and checkpoint after each finished iteration, then draws
 * the plot from the rows. Ctrl-C sets a shared flag that ends the run either as an Interrupted
 * exception or at the check closing the loop. On resume the checkpoint decides which CSV rows
 * survive.
 */
#include "trainer/TrainRun.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "platform/agents/Policy.h"
#include "trainer/Plot.h"
#include "trainer/Trainer.h"
#include "trainer/Workers.h"

namespace gr::train {

// Set by the signal handler, cleared when runTraining starts, and shared with the worker pool by
// pointer.
std::atomic<bool> stopRequested{false};

namespace {

namespace fs = std::filesystem;

// Columns are read back by position: plotPointOf takes 1, 3 and 4, and resuming takes the
// iteration from the first and the elapsed time from the last. Keep those in place when adding
// columns.
constexpr const char* CSV_HEADER =
    "iteration,steps,episodes,mean_reward,mean_length,diamonds_per_minute,collisions_per_minute,policy_loss,"
    "value_loss,entropy,approx_kl,clip_fraction,steps_per_second,elapsed_seconds";

// Runs in signal context, so it must stay limited to async-signal-safe work: no allocation, locks
// or stream output.
void onInterrupt(int) {
    stopRequested.store(true);
    // A second Ctrl-C ends the run at once.
    std::signal(SIGINT, SIG_DFL);
}

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns so the stop is seen
    sigaction(SIGINT, &action, nullptr);
}

// Inserts from the right, so positions still to come do not move: 1234567 becomes 1234,567 and
// then 1,234,567. Expects 0 or more, since a minus sign would count as a digit.
std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60; 3725 gives 1:02:05.
std::string duration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "--:--";
    const auto s = static_cast<long>(seconds + 0.5);
    char buffer[32];
    if (s >= 3600) {
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
    }
    return buffer;
}

// A non-finite value becomes an empty CSV cell, which plotPointOf turns back into NAN.
std::string fixed(double value, int digits) {
    if (!std::isfinite(value)) return "";
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// Writes beside the target and renames over it, so a run killed midway leaves the old file whole.
// The inner block closes the stream before the rename, and a failed write throws before the old
// file is touched.
void writeFileWhole(const fs::path& path, const std::string& text) {
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

// The CSV rows of iterations up to `iteration`, for a resumed run.
std::vector<std::string> csvRowsUpTo(const fs::path& path, int iteration) {
    // A missing file yields no rows. Stopping at the first later iteration relies on rows being in
    // ascending order; a row that does not start with a number makes std::stoi throw, which ends
    // the run with an error.
    std::vector<std::string> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (std::stoi(line.substr(0, line.find(','))) > iteration) break;
        rows.push_back(line);
    }
    return rows;
}

PlotPoint plotPointOf(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    // The size test is needed because getline yields no cell after a trailing comma, and short
    // rows are possible too.
    auto value = [&](std::size_t i) { return i < cells.size() && !cells[i].empty() ? std::stod(cells[i]) : NAN; };
    return {value(1), value(3), value(4)};
}

}  // namespace

std::vector<std::string> workerArguments(const EnvironmentOptions& environment, std::uint64_t seed) {
    std::vector<std::string> args = {"worker", "--env", environment.name, "--seed", std::to_string(seed)};
    if (!environment.content.empty()) {
        args.push_back("--content");
        args.push_back(environment.content.string());
    }
    if (environment.level > 0) {
        args.push_back("--level");
        args.push_back(std::to_string(environment.level));
    }
    // Compared with a default-constructed options object, so the default is not repeated here and
    // the argument is left out when unchanged.
    if (environment.diamondScale != EnvironmentOptions{}.diamondScale) {
        std::ostringstream scale;
        // A stream keeps six significant digits, so 0.0000001 is passed as 1e-07, where
        // std::to_string would give 0.000000.
        scale << environment.diamondScale;
        args.push_back("--diamond-scale");
        args.push_back(scale.str());
    }
    if (environment.passReward > 0.0f) {
        std::ostringstream reward;
        reward << environment.passReward;
        args.push_back("--pass-reward");
        args.push_back(reward.str());
    }
    return args;
}

// Failures derived from std::exception end as a message on `err` and a return code. The SIGINT
// handler stays installed after the return.
int runTraining(const TrainRunOptions& options, std::ostream& out, std::ostream& err) {
    stopRequested.store(false);
    installInterruptHandler();
    const fs::path checkpointPath = options.out / "checkpoint.json";
    const fs::path csvPath = options.out / "training.csv";
    try {
        fs::create_directories(options.out);
        nlohmann::json checkpoint;
        if (options.resume) {
            std::ifstream in(checkpointPath);
            if (!in) throw std::runtime_error(checkpointPath.string() + ": no checkpoint to resume from");
            try {
                checkpoint = nlohmann::json::parse(in);
            } catch (const nlohmann::json::exception& e) {
                throw std::runtime_error(checkpointPath.string() + ": " + e.what());
            }
        }
        // On resume the workers start afresh with a seed of their own, so the
        // arenas do not replay the start of the run.
        const std::uint64_t workerSeed =
            options.seed * 1000003ull + (options.resume ? checkpoint.value("iteration", 0) + 1 : 0);
        // With seed 7 a new run passes 7000021, and a resume from iteration 40 passes 7000062. The
        // large factor keeps neighbouring seeds from meeting until about a million iterations.
        WorkerPool pool(options.program, workerArguments(options.environment, workerSeed), options.workers,
                        &stopRequested);
        TrainerSettings settings;
        settings.seed = options.seed;
        settings.horizon = options.horizon;
        Trainer trainer(pool, settings);
        std::vector<std::string> rows;
        double elapsedBefore = 0;
        if (options.resume) {
            try {
                trainer.restore(checkpoint);
            } catch (const std::exception& e) {
                throw std::runtime_error(checkpointPath.string() + ": " + e.what());
            }
            // Must be read before the file is truncated below. Rows beyond the checkpoint are
            // dropped because those iterations will be run again.
            rows = csvRowsUpTo(csvPath, trainer.iteration());
            // Elapsed time continues from the last kept row, so the column keeps growing across
            // sessions.
            if (!rows.empty()) elapsedBefore = std::stod(rows.back().substr(rows.back().rfind(',') + 1));
            out << "resuming at iteration " << trainer.iteration() << ", " << grouped(trainer.steps()) << " steps\n";
        }
        {
            std::ofstream csv(csvPath, std::ios::trunc);
            csv << CSV_HEADER << "\n";
            for (const auto& row : rows) csv << row << "\n";
        }
        std::ofstream csv(csvPath, std::ios::app);
        // Leaves earlier sessions out of the speed: resuming at 50,000 steps and reaching 80,000
        // after 10 seconds gives 3,000 steps per second.
        const std::int64_t startSteps = trainer.steps();
        const auto start = std::chrono::steady_clock::now();
        nlohmann::ordered_json notes;
        notes["command"] = options.command;
        notes["environment"] = options.environment.name;
        notes["seed"] = options.seed;
        notes["workers"] = options.workers;
        bool stopped = false;
        while (trainer.steps() < options.steps) {
            IterationStats stats;
            try {
                stats = trainer.iterate();
            } catch (const Interrupted&) {
                // Nothing is saved for the interrupted iteration; the files stay as the last
                // finished one left them.
                stopped = true;
                break;
            }
            const double session = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double rate = static_cast<double>(trainer.steps() - startSteps) / std::max(session, 1e-9);
            std::ostringstream row;
            row << stats.iteration << ',' << stats.steps << ',' << stats.episodes << ',' << fixed(stats.meanReward, 4)
                << ',' << fixed(stats.meanLength, 1) << ',' << fixed(stats.diamondsPerMinute, 3) << ','
                << fixed(stats.collisionsPerMinute, 3) << ',' << fixed(stats.policyLoss, 5) << ','
                << fixed(stats.valueLoss, 5) << ',' << fixed(stats.entropy, 4) << ',' << fixed(stats.approximateKl, 5)
                << ',' << fixed(stats.clipFraction, 4) << ',' << fixed(rate, 0) << ','
                << fixed(elapsedBefore + session, 1);
            // The row goes out before the checkpoint on purpose: a run killed in between has one
            // row too many, which resuming drops, while the reverse order could leave a gap.
            csv << row.str() << "\n";
            csv.flush();
            rows.push_back(row.str());
            notes["steps"] = trainer.steps();
            notes["iterations"] = trainer.iteration();
            savePolicyFile(trainer.policy(notes), options.out / "policy.json");
            writeFileWhole(checkpointPath, trainer.checkpoint().dump());

            // The last iteration may overshoot the target. Capping at 1 also keeps BAR - filled
            // below from going negative before its cast to size_t.
            const double share =
                std::min(1.0, static_cast<double>(trainer.steps()) / static_cast<double>(options.steps));
            const double eta =
                static_cast<double>(std::max<std::int64_t>(0, options.steps - trainer.steps())) / std::max(rate, 1e-9);
            std::ostringstream line;
            line << std::setw(3) << static_cast<int>(share * 100) << "%  " << grouped(trainer.steps()) << "/"
                 << grouped(options.steps) << " steps  " << grouped(static_cast<std::int64_t>(rate))
                 << " steps/s  reward " << (std::isfinite(stats.meanReward) ? fixed(stats.meanReward, 3) : "-")
                 << "  length " << (std::isfinite(stats.meanLength) ? fixed(stats.meanLength, 0) : "-") << "  ETA "
                 << duration(eta);
            if (options.terminal) {
                constexpr int BAR = 24;
                const int filled = static_cast<int>(share * BAR);
                // The carriage return redraws the same line, and the escape sequence clears what a
                // longer previous line left behind.
                err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                    << std::string(static_cast<std::size_t>(BAR - filled), '.') << "] " << line.str() << "\x1b[K"
                    << std::flush;
            } else {
                out << "iteration " << stats.iteration << ": " << line.str() << "\n" << std::flush;
            }
            // Catches a Ctrl-C that interrupted no read, for instance during the file writes
            // above. This iteration is already saved, and the run counts as stopped even if it
            // just reached the target.
            if (stopRequested.load()) {
                stopped = true;
                break;
            }
        }
        if (options.terminal) err << "\n";
        pool.shutdown();
        std::vector<PlotPoint> points;
        for (const auto& row : rows) points.push_back(plotPointOf(row));
        // The rows include those kept from before a resume, so the plot covers the whole run. A
        // plot that fails this way costs a warning, not the exit code.
        const std::string plotProblem =
            writeTrainingPlot(points,
                              "Policy training (" + options.environment.name + ", seed " +
                                  std::to_string(options.seed) + ", " + std::to_string(options.workers) + " workers)",
                              options.out / "training.svg", options.out / "training.png");
        if (!plotProblem.empty()) err << "gr-train: warning: no plot: " << plotProblem << "\n";
        if (stopped) {
            out << "stopped at iteration " << trainer.iteration() << " (" << grouped(trainer.steps()) << " steps); "
                << checkpointPath.string() << " keeps it, --resume continues\n";
            // 128 plus the number of SIGINT, the shell convention for a run ended by Ctrl-C.
            return 130;
        }
        out << "trained " << grouped(trainer.steps()) << " steps in " << trainer.iteration()
            << " iterations: " << (options.out / "policy.json").string() << ", " << csvPath.string() << ", "
            << (options.out / "training.png").string() << "\n";
        return 0;
    } catch (const Interrupted&) {
        // Interrupted from iterate is handled in the loop, so this one comes from a call outside
        // it. Its handler must stay ahead of the std::exception one, which would otherwise take it
        // and return 1.
        out << "stopped before the first iteration finished\n";
        return 130;
    } catch (const std::exception& e) {
        err << "gr-train: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace gr::train
