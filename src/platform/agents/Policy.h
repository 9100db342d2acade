#pragma once
// A trained agent policy as the game stores it: a small multilayer perceptron
// that maps one observation vector to the logits of each discrete action
// branch, the normalisation applied to the observations first, and (when the
// trainer kept it) the value network it was trained with. The file format is
// JSON, described in content/policies/README.md; this header reads and
// writes it. PolicyRunner (PolicyRunner.h) runs a loaded policy.
#include <Eigen/Core>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

// The non-linearity between hidden layers. The output layer is always linear.
enum class PolicyActivation { Tanh, Relu, Linear };

std::string_view policyActivationName(PolicyActivation activation);
std::optional<PolicyActivation> policyActivationFromName(std::string_view name);

// One dense layer: out = weights * in + bias.
struct PolicyLayer {
    // outputs x inputs, one row per output, as the file lists them.
    Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> weights;
    Eigen::VectorXf bias;
};

// A stack of dense layers with `activation` after every layer but the last.
struct PolicyNetwork {
    PolicyActivation activation = PolicyActivation::Tanh;
    std::vector<PolicyLayer> layers;

    // Width of every layer boundary, inputs first: {9, 32, 32, 5}.
    std::vector<int> sizes() const;
    int inputCount() const { return layers.empty() ? 0 : static_cast<int>(layers.front().weights.cols()); }
    int outputCount() const { return layers.empty() ? 0 : static_cast<int>(layers.back().weights.rows()); }
};

// What is done to the raw observations before the network sees them:
// (x - mean) / std, or x * scale; then clamped to [-clip, clip] when clip > 0.
struct ObservationNormalisation {
    enum class Kind { None, MeanStd, Scale };
    Kind kind = Kind::None;
    std::vector<float> mean;
    std::vector<float> std;
    std::vector<float> scale;
    float clip = 0;
};

struct Policy {
    int observationCount = 0;
    // Number of values of each discrete action branch ({3, 2} for the enemy ship).
    std::vector<int> actionBranches;
    ObservationNormalisation normalisation;
    // observations -> one logit per value of every branch, branch after branch.
    PolicyNetwork policy;
    // observations -> one value estimate; kept by the trainer, unused in play.
    std::optional<PolicyNetwork> value;
    // Free-form notes of the run that made the policy (command, steps, seed).
    nlohmann::ordered_json training = nlohmann::ordered_json::object();

    int logitCount() const;
};

// A problem with a policy file: the JSON path of the field ("policy.layers[1].bias")
// and what is wrong with it.
struct PolicyProblem {
    std::string field;
    std::string message;
};

struct PolicyReadResult {
    // Present only when `problems` is empty.
    std::optional<Policy> policy;
    std::vector<PolicyProblem> problems;
};

// Reads a policy from an already parsed document; every problem is listed.
PolicyReadResult readPolicy(const nlohmann::ordered_json& document);
// Parses and reads a policy file's text; a syntax error is one problem with an empty field.
PolicyReadResult parsePolicy(std::string_view text);

// The file's text: one member a line at the top, one weight row a line, numbers
// in their shortest form that reads back to the same float.
std::string writePolicyJson(const Policy& policy);

// Loads a policy file; throws GameError naming the file and the first field at fault.
Policy loadPolicyFile(const std::filesystem::path& path);
// Writes the file whole beside its place and renames it over, so a reader never
// sees half a policy; throws GameError naming the path when it cannot.
void savePolicyFile(const Policy& policy, const std::filesystem::path& path);

}  // namespace gr
