// The trainer's learning maths: the network's gradients and PPO's against
// finite differences, PPO's loss on a fixed batch against hand-worked numbers,
// advantages over an episode end, and the observation statistics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/agents/PolicyRunner.h"
#include "trainer/Mlp.h"
#include "trainer/Ppo.h"

namespace gr::train {
namespace {

Matrix randomMatrix(Eigen::Index rows, Eigen::Index cols, std::uint64_t seed) {
    PolicyRng rng(seed);
    Matrix m(rows, cols);
    for (Eigen::Index i = 0; i < m.size(); ++i) m.data()[i] = rng.uniform() * 2 - 1;
    return m;
}

// The largest difference between the analytic gradient and central
// differences of `loss`, relative to the gradient's size.
template <typename Loss>
double gradientError(Vector& parameters, const Vector& analytic, Loss loss) {
    double worst = 0;
    const double h = 1e-6;
    for (Eigen::Index i = 0; i < parameters.size(); ++i) {
        const double keep = parameters[i];
        parameters[i] = keep + h;
        const double up = loss();
        parameters[i] = keep - h;
        const double down = loss();
        parameters[i] = keep;
        const double numeric = (up - down) / (2 * h);
        worst = std::max(worst, std::abs(numeric - analytic[i]) / std::max(1.0, std::abs(analytic[i])));
    }
    return worst;
}

TEST(TrainerGradients, NetworkBackwardMatchesFiniteDifferences) {
    for (PolicyActivation activation : {PolicyActivation::Tanh, PolicyActivation::Linear, PolicyActivation::Relu}) {
        Mlp mlp({4, 6, 5, 3}, activation, 3);
        mlp.parameters() += randomMatrix(mlp.parameterCount(), 1, 8).col(0) * 0.3;  // biases away from 0
        const Matrix inputs = randomMatrix(4, 7, 4);
        const Matrix weights = randomMatrix(3, 7, 5);  // loss = sum(outputs .* weights)
        auto loss = [&] { return mlp.forward(inputs).cwiseProduct(weights).sum(); };
        loss();
        Vector gradient;
        mlp.backward(weights, gradient);
        ASSERT_EQ(gradient.size(), mlp.parameterCount());
        EXPECT_LT(gradientError(mlp.parameters(), gradient, loss), 1e-6) << static_cast<int>(activation);
    }
}

TEST(TrainerGradients, PpoLossGradientMatchesFiniteDifferencesWithClippingActive) {
    const std::vector<int> branches{3, 2};
    Mlp policy({3, 8, 5}, PolicyActivation::Tanh, 11);
    Mlp value({3, 8, 1}, PolicyActivation::Tanh, 12);
    PpoBatch batch;
    batch.observations = randomMatrix(3, 12, 13);
    PolicyRng rng(14);
    for (int i = 0; i < 12; ++i) {
        batch.actions.push_back(static_cast<int>(rng.next() % 3));
        batch.actions.push_back(static_cast<int>(rng.next() % 2));
    }
    // Old log-probabilities shifted both ways, so some ratios leave the clip range.
    batch.oldLogProbability = logProbabilities(policy.forward(batch.observations), branches, batch.actions) +
                              randomMatrix(12, 1, 15).col(0) * 0.6;
    batch.advantages = randomMatrix(12, 1, 16).col(0);
    batch.returns = randomMatrix(12, 1, 17).col(0);
    PpoSettings settings;
    settings.entropyCoefficient = 0.05;

    Vector policyGradient;
    Vector valueGradient;
    const PpoLoss loss = ppoLoss(policy, value, branches, batch, settings, &policyGradient, &valueGradient);
    ASSERT_GT(loss.clipFraction, 0.1);
    ASSERT_LT(loss.clipFraction, 0.9);
    auto total = [&] { return ppoLoss(policy, value, branches, batch, settings).total; };
    EXPECT_LT(gradientError(policy.parameters(), policyGradient, total), 1e-6);
    EXPECT_LT(gradientError(value.parameters(), valueGradient, total), 1e-6);
}

TEST(TrainerPpo, LossOfAFixedBatchEqualsTheHandWorkedValue) {
    // One branch of two actions. Zero weights, so the logits are the biases
    // [0, ln 3] whatever the observation: p = [1/4, 3/4]; the value network
    // answers its bias 0.5 everywhere.
    Mlp policy({2, 2}, PolicyActivation::Linear, 1);
    policy.parameters().setZero();
    policy.parameters()[5] = std::log(3.0);  // bias of the second output (after 4 weights)
    Mlp value({2, 1}, PolicyActivation::Linear, 2);
    value.parameters().setZero();
    value.parameters()[2] = 0.5;

    PpoBatch batch;
    batch.observations = Matrix::Ones(2, 3);
    batch.actions = {1, 0, 0};
    // ratios: 0.75/0.5 = 1.5, 0.25/0.25 = 1, 0.25/0.5 = 0.5
    batch.oldLogProbability = Vector{{std::log(0.5), std::log(0.25), std::log(0.5)}};
    batch.advantages = Vector{{1.0, -2.0, -1.0}};
    batch.returns = Vector{{1.0, 0.0, 2.0}};
    PpoSettings settings;  // clip 0.2, entropy 0.01, value 0.5
    const PpoLoss loss = ppoLoss(policy, value, std::vector<int>{2}, batch, settings);

    // Surrogates: min(1.5, 1.2) = 1.2; min(-2, -2) = -2; min(-0.5, 0.8 * -1) = -0.8.
    EXPECT_NEAR(loss.policy, -(1.2 - 2.0 - 0.8) / 3, 1e-12);
    // Entropy of [1/4, 3/4].
    EXPECT_NEAR(loss.entropy, 0.5623351446188083, 1e-12);
    // Errors -0.5, 0.5, -1.5.
    EXPECT_NEAR(loss.value, (0.25 + 0.25 + 2.25) / 3, 1e-12);
    EXPECT_NEAR(loss.total, 0.5333333333333333 - 0.01 * 0.5623351446188083 + 0.5 * 0.9166666666666666, 1e-12);
    EXPECT_NEAR(loss.clipFraction, 2.0 / 3, 1e-12);
}

TEST(TrainerPpo, AdvantagesStopAtEpisodeEnds) {
    // Two decisions of one episode, the end, then one of the next, bootstrapped.
    const std::vector<float> rewards{1, 2, 3};
    const std::vector<std::uint8_t> ends{0, 1, 0};
    const std::vector<double> values{0.5, 1.0, 4.0, 2.0};
    std::vector<double> advantages(3);
    std::vector<double> returns(3);
    generalisedAdvantages(rewards, ends, values, 0.9, 0.5, advantages, returns);
    const double d2 = 3 + 0.9 * 2.0 - 4.0;  // after the end: bootstrapped by the last value
    const double d1 = 2 - 1.0;              // the episode ends: no value after it
    const double d0 = 1 + 0.9 * 1.0 - 0.5;
    EXPECT_NEAR(advantages[2], d2, 1e-12);
    EXPECT_NEAR(advantages[1], d1, 1e-12);
    EXPECT_NEAR(advantages[0], d0 + 0.9 * 0.5 * d1, 1e-12);
    for (int t = 0; t < 3; ++t) EXPECT_NEAR(returns[t], advantages[t] + values[t], 1e-12);
}

TEST(TrainerPpo, RunningStatsMatchTheWholeSampleInAnyBatching) {
    const Matrix all = randomMatrix(3, 50, 21) * 4;
    RunningStats stats;
    stats.reset(3);
    stats.add(all.leftCols(7));
    stats.add(all.middleCols(7, 30));
    stats.add(all.rightCols(13));
    const Vector mean = all.rowwise().mean();
    const Vector variance = (all.colwise() - mean).array().square().rowwise().mean();
    EXPECT_LT((stats.mean - mean).norm(), 1e-12);
    EXPECT_LT((stats.variance - variance).norm(), 1e-12);
    EXPECT_EQ(stats.count, 50);
}

TEST(TrainerNetwork, ConvertsToTheGameNetworkAndBack) {
    Mlp mlp({3, 5, 4}, PolicyActivation::Tanh, 9);
    const Matrix inputs = randomMatrix(3, 4, 10);
    const Matrix expected = mlp.forward(inputs);
    Mlp back = Mlp::fromNetwork(mlp.toNetwork());
    EXPECT_EQ(back.sizes(), mlp.sizes());
    EXPECT_LT((back.forward(inputs) - expected).cwiseAbs().maxCoeff(), 1e-5);  // float weights
}

}  // namespace
}  // namespace gr::train
