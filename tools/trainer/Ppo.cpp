/*
 * Computes the PPO loss with its gradients, the advantages it trains on, and running statistics of
 * samples. An action consists of one choice per branch: a column of logits holds all branches of
 * one sample stacked, and the flat action list holds branches.size() entries per sample. The loss
 * runs both networks forward, derives the gradient at their outputs by hand and lets Mlp::backward
 * carry it to the parameters. It changes no parameters; that is left to the caller.
 */
#include "trainer/Ppo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gr::train {

namespace {

// Softmax of each branch's rows of one column of logits.
void branchSoftmax(const Matrix& logits, Eigen::Index column, int offset, int size, double* out) {
    // Subtracting the largest logit keeps exp() from overflowing and leaves the result unchanged:
    // logits 1000 and 1001 become exp(-1) and exp(0), or 0.27 and 0.73.
    double top = logits(offset, column);
    for (int k = 1; k < size; ++k) top = std::max(top, logits(offset + k, column));
    double total = 0;
    for (int k = 0; k < size; ++k) total += (out[k] = std::exp(logits(offset + k, column) - top));
    for (int k = 0; k < size; ++k) out[k] /= total;
}

// Sizes the scratch buffer shared by all branches. There must be at least one branch, as the end
// iterator is not checked for.
int largestBranch(std::span<const int> branches) { return *std::max_element(branches.begin(), branches.end()); }

}  // namespace

Vector logProbabilities(const Matrix& logits, std::span<const int> branches, std::span<const int> actions) {
    const Eigen::Index n = logits.cols();
    Vector out = Vector::Zero(n);
    std::vector<double> p(static_cast<std::size_t>(largestBranch(branches)));
    for (Eigen::Index i = 0; i < n; ++i) {
        int offset = 0;
        for (std::size_t b = 0; b < branches.size(); ++b) {
            branchSoftmax(logits, i, offset, branches[b], p.data());
            // Branches are chosen independently, so their log-probabilities add up. With two
            // branches, sample 3 has its choices at indices 6 and 7. The floor of 1e-300 keeps the
            // logarithm finite, at about -691.
            out[i] += std::log(std::max(p[actions[i * branches.size() + b]], 1e-300));
            offset += branches[b];
        }
    }
    return out;
}

PpoLoss ppoLoss(Mlp& policy, Mlp& value, std::span<const int> branches, const PpoBatch& batch,
                const PpoSettings& settings, Vector* policyGradient, Vector* valueGradient) {
    const Eigen::Index n = batch.size();
    if (n == 0) throw std::invalid_argument("an empty batch has no loss");
    // This reference and the stored layer values must last until policy.backward below, which runs
    // after value.forward; the two networks must therefore be separate objects.
    const Matrix& logits = policy.forward(batch.observations);
    Matrix dLogits = Matrix::Zero(logits.rows(), n);
    std::vector<double> p(static_cast<std::size_t>(largestBranch(branches)));
    PpoLoss loss;
    for (Eigen::Index i = 0; i < n; ++i) {
        // Log-probability of the taken actions and entropy, branch by branch.
        double logProbability = 0;
        int offset = 0;
        for (std::size_t b = 0; b < branches.size(); ++b) {
            branchSoftmax(logits, i, offset, branches[b], p.data());
            logProbability += std::log(std::max(p[batch.actions[i * branches.size() + b]], 1e-300));
            double entropy = 0;
            // p log p tends to 0 as p does, but computing it at 0 would give NaN.
            for (int k = 0; k < branches[b]; ++k) entropy -= p[k] > 0 ? p[k] * std::log(p[k]) : 0;
            loss.entropy += entropy;
            // d(-c * entropy)/dz_k = c * p_k (log p_k + H)
            for (int k = 0; k < branches[b]; ++k) {
                const double logP = p[k] > 0 ? std::log(p[k]) : 0;
                // Added, not assigned, because the policy term joins it below. For two equally
                // likely choices log p is -0.693 and the entropy 0.693, so the gradient is 0:
                // entropy is already at its largest.
                dLogits(offset + k, i) += settings.entropyCoefficient * p[k] * (logP + entropy) / n;
            }
            offset += branches[b];
        }
        const double logRatio = logProbability - batch.oldLogProbability[i];
        const double ratio = std::exp(logRatio);
        const double advantage = batch.advantages[i];
        // With clip 0.2, ratio 1.5 and advantage 2 the terms are 3 and 2.4; the clipped one is
        // smaller, so no gradient flows. With advantage -2 they are -3 and -2.4, and the unclipped
        // one still pulls the ratio back.
        const double clipped = std::clamp(ratio, 1 - settings.clip, 1 + settings.clip);
        const double unclippedTerm = ratio * advantage;
        const double clippedTerm = clipped * advantage;
        loss.policy -= std::min(unclippedTerm, clippedTerm);
        // This form of the estimate is never negative for a sample, apart from rounding: ratio 1.5
        // gives 0.5 - 0.405 = 0.095.
        loss.approximateKl += (ratio - 1) - logRatio;
        if (std::abs(ratio - 1) > settings.clip) loss.clipFraction += 1;
        // The surrogate's slope along log-probability: ratio * advantage where
        // the unclipped term is the smaller one; the clipped term is flat.
        const bool flowing = unclippedTerm <= clippedTerm;
        const double dLogProbability = flowing ? -unclippedTerm / n : 0;
        if (dLogProbability != 0) {
            offset = 0;
            for (std::size_t b = 0; b < branches.size(); ++b) {
                // Computed again because p holds only the last branch after the loop above.
                branchSoftmax(logits, i, offset, branches[b], p.data());
                const int taken = batch.actions[i * branches.size() + b];
                for (int k = 0; k < branches[b]; ++k) {
                    // The slope of the taken choice's log-probability along logit k is 1 - p for
                    // the choice itself and -p for the others.
                    dLogits(offset + k, i) += dLogProbability * ((k == taken ? 1.0 : 0.0) - p[k]);
                }
                offset += branches[b];
            }
        }
    }
    // These sums become means here; dLogits was already divided by n sample by sample.
    loss.policy /= n;
    loss.entropy /= n;
    loss.approximateKl /= n;
    loss.clipFraction /= n;

    const Matrix& estimates = value.forward(batch.observations);
    const Vector error = estimates.row(0).transpose() - batch.returns;
    loss.value = error.squaredNorm() / n;
    loss.total = loss.policy - settings.entropyCoefficient * loss.entropy + settings.valueCoefficient * loss.value;

    if (policyGradient != nullptr) policy.backward(dLogits, *policyGradient);
    if (valueGradient != nullptr) {
        // The derivative of valueCoefficient * mean(error^2), turned into the one-row shape of the
        // value network's output.
        const Matrix dValue = (2.0 * settings.valueCoefficient / n) * error.transpose();
        value.backward(dValue, *valueGradient);
    }
    return loss;
}

void generalisedAdvantages(std::span<const float> rewards, std::span<const std::uint8_t> ends,
                           std::span<const double> values, double gamma, double lambda, std::span<double> advantages,
                           std::span<double> returns) {
    double running = 0;
    for (std::size_t t = rewards.size(); t-- > 0;) {
        // An end cuts off both the next value and the running sum, so nothing leaks in from the
        // following episode.
        const double keep = ends[t] != 0 ? 0.0 : 1.0;
        const double delta = rewards[t] + gamma * values[t + 1] * keep - values[t];
        running = delta + gamma * lambda * keep * running;
        advantages[t] = running;
        returns[t] = running + values[t];
    }
}

void RunningStats::reset(int width) {
    mean = Vector::Zero(width);
    variance = Vector::Ones(width);
    count = 0;
}

void RunningStats::add(const Matrix& samples) {
    const double n = static_cast<double>(samples.cols());
    if (n == 0) return;
    const Vector batchMean = samples.rowwise().mean();
    const Vector batchVariance = (samples.colwise() - batchMean).array().square().rowwise().sum() / n;
    // The first batch replaces the starting variance of 1, which would otherwise be mixed in as if
    // it had been measured.
    if (count == 0) {
        mean = batchMean;
        variance = batchVariance;
        count = n;
        return;
    }
    const double total = count + n;
    // Taken before the mean moves, because the variance needs the distance between the two old
    // means.
    const Vector delta = batchMean - mean;
    mean += delta * (n / total);
    // Merges without the old samples: {-1, 1} and {1, 3} have means 0 and 2 and variance 1 each,
    // so the result is (2 + 2 + 4 * 1) / 4 = 2.
    variance = (variance * count + batchVariance * n + delta.array().square().matrix() * (count * n / total)) / total;
    count = total;
}

// Stays at or above 1e-4, so dividing by it is defined even for an input that never varies.
Vector RunningStats::deviation() const { return (variance.array() + 1e-8).sqrt().max(1e-4); }

}  // namespace gr::train
