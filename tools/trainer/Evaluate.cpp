// `gr-train eval`: flies the policy, the fallback steering controller and
// uniformly random actions the same way on every level and prints, per level
// and overall, diamonds passed and collisions per minute and the mean
// episode reward.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/agents/Policy.h"
#include "trainer/TrainRun.h"
#include "trainer/Workers.h"

namespace gr::train {

namespace {

// Raw totals for one decision maker; ratios are taken only when asked for. That lets add() merge
// levels correctly: 10 diamonds in 1 minute and 10 in 4 minutes give 20 / 5 = 4 per minute, not
// the 6.25 that averaging the two rates would give.
struct Score {
    double minutes = 0;
    std::int64_t diamonds = 0;
    std::int64_t collisions = 0;
    double episodeReward = 0;
    int episodes = 0;

    void add(const Score& other) {
        minutes += other.minutes;
        diamonds += other.diamonds;
        collisions += other.collisions;
        episodeReward += other.episodeReward;
        episodes += other.episodes;
    }
    double diamondsPerMinute() const { return minutes > 0 ? static_cast<double>(diamonds) / minutes : 0; }
    double collisionsPerMinute() const { return minutes > 0 ? static_cast<double>(collisions) / minutes : 0; }
    // NAN marks that no episode finished, which cell() prints as "-"; a 0 would look like a real
    // mean reward.
    double meanReward() const { return episodes > 0 ? episodeReward / episodes : NAN; }
};

// Decisions asked of a worker per request. Whether a level is done is checked only between
// requests, so a level can finish more episodes than were asked for.
constexpr int CHUNK = 200;

// Flies one decision maker on the levels at once, one worker per level,
// until each level has finished `episodes` episodes.
std::vector<Score> flyTogether(const EvalRunOptions& options, const std::vector<int>& levels, const std::string& policy,
                               bool greedy) {
    std::vector<std::unique_ptr<WorkerPool>> pools;
    for (int level : levels) {
        EnvironmentOptions environment = options.environment;
        environment.level = level;
        // One worker in each pool, started with the same arguments for every contender, so that
        // the contenders' scores can be compared.
        pools.push_back(
            std::make_unique<WorkerPool>(options.program, workerArguments(environment, 4242), 1, &stopRequested));
    }
    std::vector<Score> scores(levels.size());
    std::vector<bool> done(levels.size(), false);
    // A cap, so a maker that never ends an episode still finishes.
    const int maxChunks = std::max(10, options.episodes * 4);
    // With 20 episodes the cap is max(10, 80) = 80 rounds, or 16000 decisions per level. A level
    // that reaches the cap keeps what it has scored so far.
    for (int chunk = 0; chunk < maxChunks; ++chunk) {
        bool any = false;
        // Requests go out to all unfinished levels before any answer is awaited, so the workers
        // fly at the same time. Sending and receiving in a single loop would make the levels take
        // turns.
        for (std::size_t l = 0; l < levels.size(); ++l) {
            if (done[l]) continue;
            CollectRequest request;
            request.decisions = CHUNK;
            // The seed depends on the round alone, so each level and each contender gets the same
            // series of seeds.
            request.seed = 9000 + static_cast<std::uint64_t>(chunk);
            request.policy = policy;
            request.greedy = greedy;
            pools[l]->send({request});
            any = true;
        }
        if (!any) break;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            // done[l] is unchanged since the sending loop and is updated only after its own answer
            // is read, so every request is matched by exactly one receive().
            if (done[l]) continue;
            const Collected c = pools[l]->receive().front();
            Score& s = scores[l];
            // Time is counted from decisions, not from the clock: 200 decisions of 0.1 s each
            // would add 20 / 60 = 0.33 minutes. Decisions of an episode that is still running
            // count too, while its reward is added only once it appears among the finished
            // episodes.
            s.minutes += static_cast<double>(c.decisions) * pools[l]->spec().secondsPerDecision / 60.0;
            s.diamonds += c.diamonds;
            s.collisions += c.collisions;
            for (const EpisodeSummary& e : c.episodes) {
                s.episodeReward += e.reward;
                ++s.episodes;
            }
            done[l] = s.episodes >= options.episodes;
        }
    }
    return scores;
}

// The levels in groups of at most `workers` processes at a time.
std::vector<Score> fly(const EvalRunOptions& options, const std::vector<int>& levels, const std::string& policy,
                       bool greedy) {
    std::vector<Score> scores;
    // Fewer than one worker is treated as one, since a group size of 0 would never advance the
    // loop. Seven levels with three workers fly as groups of 3, 3 and 1.
    const std::size_t group = static_cast<std::size_t>(std::max(1, options.workers));
    for (std::size_t first = 0; first < levels.size(); first += group) {
        const std::vector<int> some(
            levels.begin() + static_cast<std::ptrdiff_t>(first),
            levels.begin() + static_cast<std::ptrdiff_t>(std::min(levels.size(), first + group)));
        const std::vector<Score> part = flyTogether(options, some, policy, greedy);
        // Appending keeps the scores in the order of `levels`; the table relies on this when it
        // pairs results[c][l] with levels[l].
        scores.insert(scores.end(), part.begin(), part.end());
    }
    return scores;
}

std::string cell(double value, int digits) {
    if (!std::isfinite(value)) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

}  // namespace

int runEvaluation(const EvalRunOptions& options, std::ostream& out, std::ostream& err) {
    try {
        const std::vector<int> levels = evaluationLevels(options.environment);
        struct Contender {
            std::string name;
            std::string policy;
            bool greedy;
        };
        std::vector<Contender> contenders;
        // Which contenders fly: an empty policy gives fallback and random, the word "fallback" or
        // "random" gives just that one, and any other value is a file path that flies against
        // both.
        if (!options.policy.empty() && options.policy != "fallback" && options.policy != "random") {
            std::ifstream in(options.policy, std::ios::binary);
            std::ostringstream text;
            // Inserting an empty buffer sets the stream's fail bit, so an empty file ends here as
            // well.
            if (!in || !(text << in.rdbuf())) throw std::runtime_error(options.policy.string() + ": cannot read it");
            const PolicyReadResult read = parsePolicy(text.str());
            if (!read.policy) {
                // Only the first problem is reported; front() needs a failed parse to list at
                // least one.
                const auto& p = read.problems.front();
                throw std::runtime_error(options.policy.string() + ": " + (p.field.empty() ? "" : p.field + ": ") +
                                         p.message);
            }
            // The workers are given the policy's text rather than its path. It is the one
            // contender flown greedily.
            contenders.push_back({"policy", text.str(), true});
        }
        if (options.policy.empty() || options.policy != "random")
            contenders.push_back({"fallback", FALLBACK_POLICY, false});
        if (options.policy.empty() || options.policy != "fallback")
            contenders.push_back({"random", RANDOM_POLICY, false});

        // All flights finish before the first line of the table is written, so a failure leaves
        // `out` untouched and shows up only on `err`.
        std::vector<std::vector<Score>> results;
        for (const auto& c : contenders) results.push_back(fly(options, levels, c.policy, c.greedy));

        out << "Diamonds passed per minute / collisions per minute / mean episode reward, " << options.episodes
            << " episodes per level\n\n";
        out << "| level |";
        for (const auto& c : contenders)
            out << " " << c.name << " diamonds/min | " << c.name << " collisions/min | " << c.name << " reward |";
        out << "\n|---|";
        for (std::size_t i = 0; i < contenders.size(); ++i) out << "---|---|---|";
        out << "\n";
        std::vector<Score> overall(contenders.size());
        for (std::size_t l = 0; l < levels.size(); ++l) {
            out << "| " << levels[l] << " |";
            for (std::size_t c = 0; c < contenders.size(); ++c) {
                const Score& s = results[c][l];
                // Totals are added up, so in the "all" row the levels weigh by minutes flown and
                // episodes finished.
                overall[c].add(s);
                out << " " << cell(s.diamondsPerMinute(), 2) << " | " << cell(s.collisionsPerMinute(), 2) << " | "
                    << cell(s.meanReward(), 2) << " |";
            }
            out << "\n";
        }
        out << "| all |";
        for (const Score& s : overall) {
            out << " " << cell(s.diamondsPerMinute(), 2) << " | " << cell(s.collisionsPerMinute(), 2) << " | "
                << cell(s.meanReward(), 2) << " |";
        }
        out << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "gr-train eval: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace gr::train
