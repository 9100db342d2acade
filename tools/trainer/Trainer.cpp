/*
 * Runs the learning loop and turns its state into JSON and back. iterate() freezes the policy
 * together with its observation statistics, has the source collect with that snapshot, computes
 * advantages trajectory by trajectory, runs the shuffled PPO updates and only then adds the raw
 * observations to the statistics. Workers and learner therefore share one normalisation for a
 * whole iteration, and the new statistics first count in the next one. checkpoint() and restore()
 * mirror each other member by member, so a change to one needs the same change in the other.
 */
#include "trainer/Trainer.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace gr::train {

namespace {

// Bounds recent_, which outlives an iteration: the reward and length averages slide over this many
// episodes even when an iteration finishes only a few.
constexpr std::size_t RECENT_EPISODES = 100;
constexpr const char* CHECKPOINT_FORMAT = "gravity-rover-trainer-checkpoint";

// Derives an independent-looking seed from a base seed and a stream number by taking the first
// output of a generator seeded with both. The same pair gives the same result, which is what makes
// runs repeatable; two uses of one base seed need different values of b.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    PolicyRng rng(a * 0x9E3779B97F4A7C15ull + b);
    return rng.next();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Scales the whole vector by one factor, so its direction stays the same and only its length
// shrinks. With a norm of 5 and a bound of 0.5 every component is multiplied by 0.1; a gradient
// within the bound is left alone.
void clipNorm(Vector& gradient, double maxNorm) {
    const double norm = gradient.norm();
    if (norm > maxNorm && norm > 0) gradient *= maxNorm / norm;
}

nlohmann::json vectorJson(const Vector& v) { return std::vector<double>(v.data(), v.data() + v.size()); }

// Checks the count before copying, because the vector replaces parameters whose size the network's
// layers fix. Non-finite numbers are refused too, since one of them would spread through the
// forward passes that use it. The field name leads each of these messages.
Vector jsonVector(const nlohmann::json& j, const char* field, Eigen::Index size) {
    const auto values = j.at(field).get<std::vector<double>>();
    if (static_cast<Eigen::Index>(values.size()) != size) {
        throw std::runtime_error(std::string(field) + ": has " + std::to_string(values.size()) + " numbers, expected " +
                                 std::to_string(size));
    }
    Vector out(size);
    for (Eigen::Index i = 0; i < size; ++i) {
        if (!std::isfinite(values[static_cast<std::size_t>(i)]))
            throw std::runtime_error(std::string(field) + ": not finite");
        out[i] = values[static_cast<std::size_t>(i)];
    }
    return out;
}

// Before an optimiser's first step its moments may not have the parameters' size yet; zeros of the
// full size are written instead, so that restoreAdam(), which insists on that size, can read the
// checkpoint.
nlohmann::json adamJson(const Adam& adam, Eigen::Index size) {
    return {{"m", vectorJson(adam.m.size() == size ? adam.m : Vector::Zero(size))},
            {"v", vectorJson(adam.v.size() == size ? adam.v : Vector::Zero(size))},
            {"steps", adam.steps}};
}

void restoreAdam(Adam& adam, const nlohmann::json& j, Eigen::Index size) {
    adam.m = jsonVector(j, "m", size);
    adam.v = jsonVector(j, "v", size);
    adam.steps = j.at("steps").get<std::int64_t>();
}

}  // namespace

// settings_ is declared before shuffle_, so it is already filled when the shuffle seed is taken
// from it; the parameter itself has been moved from by then. Both networks share the input and
// hidden sizes and differ in the last layer: with 10 observations, hidden layers of 64 and 64 and
// branches of 3 and 2 actions, the policy is 10-64-64-5 and the value network 10-64-64-1. Streams
// 1, 2 and 7 keep the two initialisations and the shuffling apart.
Trainer::Trainer(RolloutSource& source, TrainerSettings settings)
    : source_(source), settings_(std::move(settings)), spec_(source.spec()), shuffle_(mix(settings_.seed, 7)) {
    std::vector<int> sizes{spec_.observations};
    sizes.insert(sizes.end(), settings_.hidden.begin(), settings_.hidden.end());
    std::vector<int> valueSizes = sizes;
    // One output per action of every branch, all branches side by side in a single layer.
    sizes.push_back(std::accumulate(spec_.branches.begin(), spec_.branches.end(), 0));
    valueSizes.push_back(1);
    policy_ = Mlp(sizes, PolicyActivation::Tanh, mix(settings_.seed, 1), 0.01);
    value_ = Mlp(valueSizes, PolicyActivation::Tanh, mix(settings_.seed, 2), 1.0);
    policyOptimiser_.learningRate = settings_.ppo.learningRate;
    valueOptimiser_.learningRate = settings_.ppo.learningRate;
    stats_.reset(spec_.observations);
}

// Copies the current parameters and statistics, so later updates do not reach a policy already
// handed out. Mean and deviation are narrowed to float here, and iterate() normalises with these
// narrowed numbers, not with the doubles in stats_.
Policy Trainer::policy(const nlohmann::ordered_json& notes) const {
    Policy policy;
    policy.observationCount = spec_.observations;
    policy.actionBranches = spec_.branches;
    policy.normalisation.kind = ObservationNormalisation::Kind::MeanStd;
    const Vector deviation = stats_.deviation();
    for (int i = 0; i < spec_.observations; ++i) {
        policy.normalisation.mean.push_back(static_cast<float>(stats_.mean[i]));
        policy.normalisation.std.push_back(static_cast<float>(deviation[i]));
    }
    policy.normalisation.clip = settings_.observationClip;
    policy.policy = policy_.toNetwork();
    policy.value = value_.toNetwork();
    policy.training = notes;
    return policy;
}

std::vector<CollectRequest> Trainer::requests() const {
    // Workers normalise exactly as the float policy they get does; the learner
    // then uses the same float normalisation so both see the same inputs.
    const std::string text = writePolicyJson(policy());
    std::vector<CollectRequest> out;
    for (int w = 0; w < source_.size(); ++w) {
        CollectRequest request;
        request.decisions = settings_.horizon;
        // The seed depends on the run's seed, the iteration and the worker's index, so no two
        // workers share a stream by design, and a restored trainer asks with the seeds its
        // iteration number calls for. Adding 100 keeps the iterations clear of streams 1, 2 and 7
        // used in the constructor: the first iteration uses stream 100.
        request.seed =
            mix(mix(settings_.seed, static_cast<std::uint64_t>(iteration_) + 100), static_cast<std::uint64_t>(w));
        request.policy = text;
        out.push_back(std::move(request));
    }
    return out;
}

// Members are first written after collect() has returned, so an exception from the source leaves
// the trainer as it was after the previous iteration.
IterationStats Trainer::iterate() {
    IterationStats stats;
    const auto collectStart = std::chrono::steady_clock::now();
    // requests() builds its policy text from the same state, as nothing changes between the two
    // calls. The snapshot has to be taken before stats_.add() below moves the mean and deviation.
    const Policy snapshot = policy();
    std::vector<Collected> collected = source_.collect(requests());
    stats.collectSeconds = secondsSince(collectStart);
    const auto learnStart = std::chrono::steady_clock::now();

    const int obs = spec_.observations;
    const std::size_t branches = spec_.branches.size();
    // Works in float up to the last assignment, then widens for the networks. With a mean of 1, a
    // deviation of 1 and a bound of 5, a raw value of 7 becomes 6 and is cut to 5.
    auto normalise = [&](const float* raw, double* out) {
        for (int i = 0; i < obs; ++i) {
            float x = (raw[i] - snapshot.normalisation.mean[static_cast<std::size_t>(i)]) /
                      snapshot.normalisation.std[static_cast<std::size_t>(i)];
            x = std::fmax(-settings_.observationClip, std::fmin(settings_.observationClip, x));
            out[i] = x;
        }
    };

    // Count the decisions and lay them out as one batch, trajectory after trajectory.
    Eigen::Index total = 0;
    std::int64_t diamonds = 0;
    std::int64_t collisions = 0;
    for (const Collected& c : collected) {
        for (const Trajectory& t : c.trajectories) total += static_cast<Eigen::Index>(t.size());
        diamonds += c.diamonds;
        collisions += c.collisions;
        for (const EpisodeSummary& e : c.episodes) {
            recent_.push_back(e);
            if (recent_.size() > RECENT_EPISODES) recent_.pop_front();
            ++stats.episodes;
        }
    }
    // Nothing below has a meaning for an empty batch: the minibatch would have no advantages to
    // average, and the rates per minute would divide by zero.
    if (total == 0) throw std::runtime_error("the environments made no decisions");
    PpoBatch batch;
    batch.observations.resize(obs, total);
    batch.actions.resize(static_cast<std::size_t>(total) * branches);
    batch.advantages.resize(total);
    batch.returns.resize(total);
    // Keeps the observations before normalisation, column for column with the batch, for the
    // statistics update at the end.
    Matrix raw(obs, total);
    Eigen::Index at = 0;
    for (const Collected& c : collected) {
        for (const Trajectory& t : c.trajectories) {
            const auto n = static_cast<Eigen::Index>(t.size());
            if (n == 0) continue;
            // One column more than there are decisions: the last holds the observation that
            // follows the final decision, so that the value network also estimates what comes
            // after the trajectory's cut. That gives n + 1 values for n rewards, and only the
            // first n columns go into the batch.
            Matrix inputs(obs, n + 1);
            for (Eigen::Index k = 0; k < n; ++k) {
                normalise(t.observations.data() + k * obs, inputs.col(k).data());
                for (int i = 0; i < obs; ++i) raw(i, at + k) = t.observations[static_cast<std::size_t>(k * obs + i)];
            }
            normalise(t.next.data(), inputs.col(n).data());
            const Matrix values = value_.forward(inputs);
            std::vector<double> v(values.data(), values.data() + values.size());
            // The spans point straight into the batch at this trajectory's offset, so advantages
            // and returns land beside their observations without a copy. The batch vectors must
            // already have their full size.
            generalisedAdvantages(t.rewards, t.ends, v, settings_.ppo.gamma, settings_.ppo.lambda,
                                  std::span(batch.advantages.data() + at, static_cast<std::size_t>(n)),
                                  std::span(batch.returns.data() + at, static_cast<std::size_t>(n)));
            batch.observations.middleCols(at, n) = inputs.leftCols(n);
            for (std::size_t k = 0; k < t.actions.size(); ++k) {
                // Actions lie flat, one per branch for each decision: with two branches, a
                // trajectory starting at column 10 writes from index 20.
                batch.actions[static_cast<std::size_t>(at) * branches + k] = t.actions[k];
            }
            at += n;
        }
    }
    // Must come before the first update, while policy_ still has the parameters the decisions were
    // made with. PPO measures each later change of the policy against these probabilities.
    batch.oldLogProbability = logProbabilities(policy_.forward(batch.observations), spec_.branches, batch.actions);

    // PPO epochs over shuffled minibatches, advantages normalised per minibatch.
    std::vector<Eigen::Index> order(static_cast<std::size_t>(total));
    std::iota(order.begin(), order.end(), Eigen::Index{0});
    // Minibatches of about the asked size that together cover every decision.
    const Eigen::Index parts = std::max<Eigen::Index>(1, total / std::max(1, settings_.ppo.minibatch));
    Vector policyGradient;
    Vector valueGradient;
    int updates = 0;
    for (int epoch = 0; epoch < settings_.ppo.epochs; ++epoch) {
        // Fisher-Yates from the end: position i - 1 swaps with one of the first i positions,
        // itself included. Each epoch shuffles the previous epoch's order further, and the
        // generator's state goes into the checkpoint.
        for (std::size_t i = order.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(shuffle_.next() % i);
            std::swap(order[i - 1], order[j]);
        }
        for (Eigen::Index part = 0; part < parts; ++part) {
            // Multiplying before dividing spreads the remainder and leaves no gap or overlap. With
            // 1000 decisions and a minibatch of 256 there are 3 parts, starting at 0, 333 and 666,
            // with 333, 333 and 334 decisions.
            const Eigen::Index start = part * total / parts;
            const Eigen::Index minibatch = (part + 1) * total / parts - start;
            PpoBatch mb;
            mb.observations.resize(obs, minibatch);
            mb.actions.resize(static_cast<std::size_t>(minibatch) * branches);
            mb.oldLogProbability.resize(minibatch);
            mb.advantages.resize(minibatch);
            mb.returns.resize(minibatch);
            for (Eigen::Index k = 0; k < minibatch; ++k) {
                const Eigen::Index src = order[static_cast<std::size_t>(start + k)];
                mb.observations.col(k) = batch.observations.col(src);
                for (std::size_t b = 0; b < branches; ++b) {
                    mb.actions[static_cast<std::size_t>(k) * branches + b] =
                        batch.actions[static_cast<std::size_t>(src) * branches + b];
                }
                mb.oldLogProbability[k] = batch.oldLogProbability[src];
                mb.advantages[k] = batch.advantages[src];
                mb.returns[k] = batch.returns[src];
            }
            const double mean = mb.advantages.mean();
            // The small addend keeps the division defined when all advantages are equal, as in a
            // minibatch of a single decision; they then become 0.
            const double deviation = std::sqrt((mb.advantages.array() - mean).square().mean()) + 1e-8;
            mb.advantages = (mb.advantages.array() - mean) / deviation;
            const PpoLoss loss =
                ppoLoss(policy_, value_, spec_.branches, mb, settings_.ppo, &policyGradient, &valueGradient);
            // The two gradients are clipped separately, so a large value error does not shrink the
            // policy's step.
            clipNorm(policyGradient, settings_.ppo.maxGradientNorm);
            clipNorm(valueGradient, settings_.ppo.maxGradientNorm);
            policyOptimiser_.step(policy_.parameters(), policyGradient);
            valueOptimiser_.step(value_.parameters(), valueGradient);
            stats.policyLoss += loss.policy;
            stats.valueLoss += loss.value;
            stats.entropy += loss.entropy;
            stats.approximateKl += loss.approximateKl;
            stats.clipFraction += loss.clipFraction;
            ++updates;
        }
    }
    if (updates > 0) {
        stats.policyLoss /= updates;
        stats.valueLoss /= updates;
        stats.entropy /= updates;
        stats.approximateKl /= updates;
        stats.clipFraction /= updates;
    }
    // Only the observations decided on are counted, each once; the extra one closing a trajectory
    // is left out.
    stats_.add(raw);

    ++iteration_;
    // Counts decisions over all agents and environments, so one iteration adds far more than the
    // horizon when there are many of them.
    steps_ += total;
    stats.iteration = iteration_;
    stats.steps = steps_;
    stats.meanReward = std::numeric_limits<double>::quiet_NaN();
    stats.meanLength = std::numeric_limits<double>::quiet_NaN();
    if (!recent_.empty()) {
        double reward = 0;
        double length = 0;
        for (const EpisodeSummary& e : recent_) {
            reward += e.reward;
            length += e.decisions;
        }
        stats.meanReward = reward / static_cast<double>(recent_.size());
        stats.meanLength = length / static_cast<double>(recent_.size());
    }
    // total sums the decisions of every agent, so this is agent time and the rates come out per
    // agent. With 1200 decisions of 0.1 seconds it is 2 minutes, and 6 diamonds give 3 per minute.
    const double minutes = static_cast<double>(total) * spec_.secondsPerDecision / 60.0;
    stats.diamondsPerMinute = static_cast<double>(diamonds) / minutes;
    stats.collisionsPerMinute = static_cast<double>(collisions) / minutes;
    stats.learnSeconds = secondsSince(learnStart);
    return stats;
}

nlohmann::json Trainer::checkpoint() const {
    nlohmann::json recent = nlohmann::json::array();
    // Each episode is a bare array of four numbers; restore() reads them back by position, so
    // their order is part of the format.
    for (const EpisodeSummary& e : recent_) recent.push_back({e.reward, e.decisions, e.diamonds, e.collisions});
    return {{"format", CHECKPOINT_FORMAT},
            {"version", 1},
            {"iteration", iteration_},
            {"steps", steps_},
            {"seed", settings_.seed},
            {"observations", spec_.observations},
            {"actionBranches", spec_.branches},
            {"hidden", settings_.hidden},
            {"policy", vectorJson(policy_.parameters())},
            {"value", vectorJson(value_.parameters())},
            {"policyOptimiser", adamJson(policyOptimiser_, policy_.parameterCount())},
            {"valueOptimiser", adamJson(valueOptimiser_, value_.parameterCount())},
            {"statsMean", vectorJson(stats_.mean)},
            {"statsVariance", vectorJson(stats_.variance)},
            {"statsCount", stats_.count},
            {"shuffle", shuffle_.state()},
            {"recentEpisodes", recent}};
}

// Format, environment shape and hidden layers are compared before the first member is written, so
// a checkpoint refused by these checks changes nothing. The seed is not compared: request seeds go
// on coming from settings_, so continuing the same run takes the same seed in the settings.
void Trainer::restore(const nlohmann::json& j) {
    try {
        if (j.at("format").get<std::string>() != CHECKPOINT_FORMAT || j.at("version").get<int>() != 1) {
            throw std::runtime_error("format: not a trainer checkpoint of version 1");
        }
        if (j.at("observations").get<int>() != spec_.observations ||
            j.at("actionBranches").get<std::vector<int>>() != spec_.branches) {
            throw std::runtime_error("observations: the checkpoint was made on a different environment");
        }
        if (j.at("hidden").get<std::vector<int>>() != settings_.hidden) {
            throw std::runtime_error("hidden: the checkpoint's network has other hidden layers");
        }
        policy_.parameters() = jsonVector(j, "policy", policy_.parameterCount());
        value_.parameters() = jsonVector(j, "value", value_.parameterCount());
        restoreAdam(policyOptimiser_, j.at("policyOptimiser"), policy_.parameterCount());
        restoreAdam(valueOptimiser_, j.at("valueOptimiser"), value_.parameterCount());
        stats_.mean = jsonVector(j, "statsMean", spec_.observations);
        stats_.variance = jsonVector(j, "statsVariance", spec_.observations);
        stats_.count = j.at("statsCount").get<double>();
        shuffle_.setState(j.at("shuffle").get<std::uint64_t>());
        iteration_ = j.at("iteration").get<int>();
        steps_ = j.at("steps").get<std::int64_t>();
        recent_.clear();
        for (const auto& e : j.at("recentEpisodes")) {
            recent_.push_back({e.at(0).get<float>(), e.at(1).get<std::int32_t>(), e.at(2).get<std::int32_t>(),
                               e.at(3).get<std::int32_t>()});
        }
    } catch (const nlohmann::json::exception& e) {
        std::string message = e.what();
        // The JSON library puts a bracketed identifier before its text; cutting after "] " leaves
        // a message such as "key 'steps' not found".
        const auto close = message.find("] ");
        throw std::runtime_error(close == std::string::npos ? message : message.substr(close + 2));
    }
}

}  // namespace gr::train
