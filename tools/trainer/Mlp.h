#pragma once
// The trainer's network: a multilayer perceptron in double precision with
// its backward pass, all parameters in one flat vector (so the optimiser and
// checkpoints treat them as one), and conversion to and from the float
// network the game runs (platform/agents/Policy.h).
#include <Eigen/Core>
#include <cstdint>
#include <vector>

#include "platform/agents/Policy.h"

namespace gr::train {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

class Mlp {
public:
    Mlp() = default;
    // Weights drawn uniformly in +-sqrt(6 / (in + out)) (Glorot), biases 0;
    // the last layer's weights are further scaled by `lastLayerScale` (a small
    // value makes a new policy start close to uniform).
    Mlp(std::vector<int> sizes, PolicyActivation activation, std::uint64_t seed, double lastLayerScale = 1.0);

    const std::vector<int>& sizes() const { return sizes_; }
    PolicyActivation activation() const { return activation_; }
    int inputCount() const { return sizes_.empty() ? 0 : sizes_.front(); }
    int outputCount() const { return sizes_.empty() ? 0 : sizes_.back(); }
    Eigen::Index parameterCount() const { return parameters_.size(); }

    // Every weight and bias, layer after layer (weights column-major, then the bias).
    const Vector& parameters() const { return parameters_; }
    Vector& parameters() { return parameters_; }

    // Outputs (outputs x N) for a batch of inputs (inputs x N, one column per
    // sample). Keeps the layer values for backward().
    const Matrix& forward(const Matrix& inputs);
    // The gradient of a loss with respect to every parameter, given the loss's
    // gradient with respect to the outputs of the last forward().
    void backward(const Matrix& outputGradient, Vector& gradient) const;

    PolicyNetwork toNetwork() const;
    static Mlp fromNetwork(const PolicyNetwork& network);

private:
    Eigen::Map<const Matrix> weights(std::size_t layer) const;
    Eigen::Map<const Vector> bias(std::size_t layer) const;
    std::size_t layerCount() const { return sizes_.size() - 1; }
    void layout();

    std::vector<int> sizes_;
    PolicyActivation activation_ = PolicyActivation::Tanh;
    Vector parameters_;
    // Where each layer's weights start in parameters_; its bias follows them.
    std::vector<Eigen::Index> offsets_;
    // [0] the inputs, [i + 1] the output of layer i after its activation.
    std::vector<Matrix> values_;
};

// Adam over a flat parameter vector.
struct Adam {
    double learningRate = 3e-4;
    double beta1 = 0.9;
    double beta2 = 0.999;
    double epsilon = 1e-8;
    Vector m;
    Vector v;
    std::int64_t steps = 0;

    void step(Vector& parameters, const Vector& gradient);
};

}  // namespace gr::train
