/*
 * Runs and differentiates a fully connected network whose weights and biases lie in one flat
 * vector. The layer widths fix where each layer starts, and the weight and bias accessors are
 * views into that vector, so an optimiser step on it is seen by the next forward pass. A forward
 * pass stores every layer's values and the backward pass reads them, so it has to follow the
 * forward pass of the same batch, before the parameters change. Adam then turns the gradient into
 * an update.
 */
#include "trainer/Mlp.h"

#include <cmath>
#include <stdexcept>

#include "platform/agents/PolicyRunner.h"

namespace gr::train {

Mlp::Mlp(std::vector<int> sizes, PolicyActivation activation, std::uint64_t seed, double lastLayerScale)
    : sizes_(std::move(sizes)), activation_(activation) {
    if (sizes_.size() < 2) throw std::invalid_argument("a network needs at least an input and an output width");
    layout();
    PolicyRng rng(seed);
    for (std::size_t l = 0; l < layerCount(); ++l) {
        // A layer with 4 inputs and 2 outputs gets the limit sqrt(6 / 6) = 1; with a
        // lastLayerScale of 0.01 it would be 0.01 if it were the last one.
        const double limit =
            std::sqrt(6.0 / (sizes_[l] + sizes_[l + 1])) * (l + 1 == layerCount() ? lastLayerScale : 1);
        const Eigen::Index count = static_cast<Eigen::Index>(sizes_[l]) * sizes_[l + 1];
        // Only the weights are drawn; the biases behind them keep the zeros from layout().
        for (Eigen::Index i = 0; i < count; ++i) {
            parameters_[offsets_[l] + i] = (2.0 * rng.uniform() - 1.0) * limit;
        }
    }
}

// Needs sizes_ to be set and discards any earlier parameters. Widths {3, 4, 2} give layer 0 the
// offset 0 and 3 * 4 + 4 = 16 values, and layer 1 the offset 16 and 4 * 2 + 2 = 10 values, 26 in
// total.
void Mlp::layout() {
    offsets_.clear();
    Eigen::Index total = 0;
    for (std::size_t l = 0; l + 1 < sizes_.size(); ++l) {
        offsets_.push_back(total);
        total += static_cast<Eigen::Index>(sizes_[l]) * sizes_[l + 1] + sizes_[l + 1];
    }
    parameters_ = Vector::Zero(total);
}

Eigen::Map<const Matrix> Mlp::weights(std::size_t layer) const {
    return {parameters_.data() + offsets_[layer], sizes_[layer + 1], sizes_[layer]};
}

Eigen::Map<const Vector> Mlp::bias(std::size_t layer) const {
    return {parameters_.data() + offsets_[layer] + static_cast<Eigen::Index>(sizes_[layer]) * sizes_[layer + 1],
            sizes_[layer + 1]};
}

// The result refers to values_ and is overwritten by the next call, so copy it to keep it longer.
const Matrix& Mlp::forward(const Matrix& inputs) {
    if (inputs.rows() != inputCount()) throw std::invalid_argument("network input of the wrong width");
    values_.resize(sizes_.size());
    values_[0] = inputs;
    for (std::size_t l = 0; l < layerCount(); ++l) {
        Matrix& out = values_[l + 1];
        out.noalias() = weights(l) * values_[l];
        out.colwise() += bias(l);
        // The last layer stays linear: logits and value estimates must be free to take any size.
        if (l + 1 == layerCount()) break;
        if (activation_ == PolicyActivation::Tanh) {
            out = out.array().tanh();
        } else if (activation_ == PolicyActivation::Relu) {
            out = out.cwiseMax(0.0);
        }
    }
    return values_.back();
}

void Mlp::backward(const Matrix& outputGradient, Vector& gradient) const {
    gradient.setZero(parameters_.size());
    Matrix delta = outputGradient;  // dLoss / d(pre-activation) of the current layer
    // Counts down from the last layer to 0; the test comes before the decrement, so the unsigned
    // index is never used after wrapping.
    for (std::size_t l = layerCount(); l-- > 0;) {
        const Matrix& in = values_[l];
        Eigen::Map<Matrix> dW(gradient.data() + offsets_[l], sizes_[l + 1], sizes_[l]);
        Eigen::Map<Vector> db(gradient.data() + offsets_[l] + static_cast<Eigen::Index>(sizes_[l]) * sizes_[l + 1],
                              sizes_[l + 1]);
        // The product sums over the samples, so any division by the batch size must already be in
        // outputGradient.
        dW.noalias() = delta * in.transpose();
        db = delta.rowwise().sum();
        if (l == 0) break;
        Matrix upstream = weights(l).transpose() * delta;
        if (activation_ == PolicyActivation::Tanh) {
            // The slope of tanh follows from its stored output a as 1 - a * a: an output of 0.5
            // gives 0.75. The input before activation therefore need not be kept.
            upstream.array() *= 1.0 - in.array().square();
        } else if (activation_ == PolicyActivation::Relu) {
            upstream.array() *= (in.array() > 0.0).cast<double>();
        }
        delta = std::move(upstream);
    }
}

PolicyNetwork Mlp::toNetwork() const {
    PolicyNetwork network;
    network.activation = activation_;
    for (std::size_t l = 0; l < layerCount(); ++l) {
        PolicyLayer layer;
        layer.weights = weights(l).cast<float>();
        layer.bias = bias(l).cast<float>();
        network.layers.push_back(std::move(layer));
    }
    return network;
}

Mlp Mlp::fromNetwork(const PolicyNetwork& network) {
    Mlp mlp;
    // The widths have to be in place before layout(), which allocates the vector that the maps
    // below write into.
    mlp.sizes_ = network.sizes();
    mlp.activation_ = network.activation;
    mlp.layout();
    for (std::size_t l = 0; l < network.layers.size(); ++l) {
        const auto& layer = network.layers[l];
        Eigen::Map<Matrix>(mlp.parameters_.data() + mlp.offsets_[l], layer.weights.rows(), layer.weights.cols()) =
            layer.weights.cast<double>();
        Eigen::Map<Vector>(mlp.parameters_.data() + mlp.offsets_[l] + layer.weights.size(), layer.bias.size()) =
            layer.bias.cast<double>();
    }
    return mlp;
}

void Adam::step(Vector& parameters, const Vector& gradient) {
    if (m.size() != parameters.size()) {
        m = Vector::Zero(parameters.size());
        v = Vector::Zero(parameters.size());
    }
    // Counted before the corrections are computed, since at step 0 both would be 0 and divide by
    // zero. At step 1 with beta1 0.9, m is 0.1 * gradient and correction1 is 0.1, so the corrected
    // mean equals the gradient.
    ++steps;
    m = beta1 * m + (1 - beta1) * gradient;
    v = beta2 * v + (1 - beta2) * gradient.cwiseAbs2();
    const double correction1 = 1 - std::pow(beta1, static_cast<double>(steps));
    const double correction2 = 1 - std::pow(beta2, static_cast<double>(steps));
    parameters.array() -= learningRate * (m.array() / correction1) / ((v.array() / correction2).sqrt() + epsilon);
}

}  // namespace gr::train
