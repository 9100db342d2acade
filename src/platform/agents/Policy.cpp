/*
 * Turns policy JSON into a Policy and back, checking network shapes against the widths the
 * document declares. loadPolicyFile reads the text, parsePolicy handles syntax, and readPolicy
 * runs a PolicyReader, whose methods share one problem list and carry on past a fault so that a
 * single read can name many of them. Any problem means no Policy is returned. In the other
 * direction savePolicyFile has writePolicyJson refuse non-finite weights and format the text, then
 * puts it in place through a temporary file and a rename.
 */
#include "platform/agents/Policy.h"

#include <unistd.h>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>
#include <system_error>

#include "foundation/Errors.h"

namespace gr {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* FORMAT_NAME = "gravity-rover-policy";
constexpr int FORMAT_VERSION = 1;
// Far beyond any network an enemy needs, and small enough that a file cannot
// make the game reserve absurd amounts of memory before its numbers are read.
constexpr int MAX_WIDTH = 4096;
// A network of n layers lists n + 1 widths, so a sizes list may hold up to 17 entries.
constexpr int MAX_LAYERS = 16;
// 16 branches of 256 sum to 4096, which is MAX_WIDTH, so the output width that readable branches
// call for is within the limit readSizes applies.
constexpr int MAX_BRANCHES = 16;
constexpr int MAX_BRANCH_SIZE = 256;
// A file broken everywhere names this many fields, then says there are more.
constexpr std::size_t MAX_PROBLEMS = 40;
// An output width the reader cannot check.
constexpr int ANY_WIDTH = -1;

// Searched in both directions, by kind when writing and by name when reading, so a new activation
// needs its entry here to survive a save and a load.
constexpr std::array<std::pair<PolicyActivation, std::string_view>, 3> ACTIVATIONS = {{
    {PolicyActivation::Tanh, "tanh"},
    {PolicyActivation::Relu, "relu"},
    {PolicyActivation::Linear, "linear"},
}};

// Joins with a dot except at the document's root, where the parent is empty: "" and "policy" give
// "policy", then "policy" and "layers" give "policy.layers".
std::string member(std::string_view parent, std::string_view key) {
    std::string out(parent);
    if (!out.empty()) out += '.';
    out += key;
    return out;
}

std::string element(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

// Shows scalars by value but lists and objects only by kind, which keeps a whole weight matrix out
// of an error message.
std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "the text " + value.dump();
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return value.dump();
    }
}

// Without a precision, to_chars picks the shortest text that still identifies the float, and it
// ignores the locale, so the decimal separator is a point as JSON requires.
std::string formatFloat(float value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// Reads one policy document, collecting every problem with its field path.
class PolicyReader {
public:
    // Keeps a reference to the caller's list, which must outlive the reader and should be empty at
    // the start, because read() takes any entry in it as a failure.
    explicit PolicyReader(std::vector<PolicyProblem>& problems) : problems_(problems) {}

    // Reads the parts in order of dependence: observations and branches first, since they fix the
    // widths of everything after them. A part whose width is unknown is skipped, not reported a
    // second time.
    std::optional<Policy> read(const Json& document) {
        if (!document.is_object()) {
            report("", "expected a policy object {\"format\": \"" + std::string(FORMAT_NAME) + "\", ...}, got " +
                           describe(document));
            return std::nullopt;
        }
        // An unknown member is an error because a misspelt optional one, such as "normalisation"
        // or "value", would otherwise be dropped without a word.
        checkMembers(
            document, "",
            {"format", "version", "observations", "actionBranches", "normalisation", "policy", "value", "training"});
        Policy policy;
        readHeader(document);
        const auto observations = readCount(document, "", "observations", 1, MAX_WIDTH);
        if (observations) policy.observationCount = *observations;
        const bool branchesRead = readBranches(document, policy.actionBranches);
        // The contains test has to come first: operator[] on a const JSON object requires the key
        // to exist.
        if (document.contains("normalisation") && observations) {
            readNormalisation(document["normalisation"], "normalisation", *observations, policy.normalisation);
        }
        const Json* policyNet = require(document, "", "policy");
        if (policyNet != nullptr && observations) {
            // Without readable branches the output width cannot be checked.
            const int outputs = branchesRead ? policy.logitCount() : ANY_WIDTH;
            readNetwork(*policyNet, "policy", *observations, outputs, "the sum of actionBranches", policy.policy);
        }
        if (document.contains("value") && observations) {
            // Created before reading so that readNetwork has something to fill; if that fails, the
            // whole policy is discarded with it.
            policy.value.emplace();
            readNetwork(document["value"], "value", *observations, 1, "1 (one value estimate)", *policy.value);
        }
        if (document.contains("training")) {
            if (document["training"].is_object()) {
                policy.training = document["training"];
            } else {
                report("training", "expected an object of notes, got " + describe(document["training"]));
            }
        }
        // The one gate for all the readers above, which may leave half-filled or default values
        // behind after a report. Nothing partial gets past it.
        if (!problems_.empty()) return std::nullopt;
        return policy;
    }

private:
    void report(std::string field, std::string message) {
        if (problems_.size() < MAX_PROBLEMS) {
            problems_.push_back({std::move(field), std::move(message)});
        } else if (problems_.size() == MAX_PROBLEMS) {
            // Adding this note takes the list from 40 entries to 41, so neither condition holds
            // afterwards and later problems are dropped.
            problems_.push_back({"", "more problems follow; fix these first"});
        }
    }

    void checkMembers(const Json& object, const std::string& path, std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (const auto name : known) found = found || name == key;
            if (found) continue;
            std::string list;
            for (const auto name : known) list += (list.empty() ? "" : ", ") + std::string(name);
            report(member(path, key), "unknown member (known: " + list + ")");
        }
    }

    // The pointer refers into the document and is valid only as long as that is. A member present
    // with the value null counts as present and is left to the caller's type check.
    const Json* require(const Json& object, const std::string& path, const char* key) {
        if (!object.contains(key)) {
            report(member(path, key), "missing");
            return nullptr;
        }
        return &object[key];
    }

    std::optional<int> readInt(const Json& value, const std::string& field, int min, int max) {
        // Tests how the number is stored, not its value, so 3.0 is refused although it is whole.
        if (!value.is_number_integer()) {
            report(field, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                              ", got " + describe(value));
            return std::nullopt;
        }
        // Compared in 64 bits before narrowing: 4294967297 is reported as out of range, where a
        // direct conversion to int could turn it into 1.
        const auto number = value.get<std::int64_t>();
        if (number < min || number > max) {
            report(field,
                   "is " + std::to_string(number) + ", expected " + std::to_string(min) + " to " + std::to_string(max));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }

    std::optional<int> readCount(const Json& object, const std::string& path, const char* key, int min, int max) {
        const Json* value = require(object, path, key);
        return value == nullptr ? std::nullopt : readInt(*value, member(path, key), min, max);
    }

    // A wrong format or version is reported without stopping the read, so the rest of the document
    // is still checked in the same pass.
    void readHeader(const Json& document) {
        if (const Json* format = require(document, "", "format")) {
            if (!format->is_string() || format->get<std::string>() != FORMAT_NAME) {
                report("format", "expected \"" + std::string(FORMAT_NAME) + "\", got " + describe(*format));
            }
        }
        if (const Json* version = require(document, "", "version")) {
            if (!version->is_number_integer() || version->get<std::int64_t>() != FORMAT_VERSION) {
                report("version", "expected " + std::to_string(FORMAT_VERSION) +
                                      " (the only version this game reads), got " + describe(*version));
            }
        }
    }

    // Returns true only if all sizes were read. On false, out may hold just the good entries, so
    // their sum must not be used as the output width; read() passes ANY_WIDTH instead.
    bool readBranches(const Json& document, std::vector<int>& out) {
        const Json* branches = require(document, "", "actionBranches");
        if (branches == nullptr) return false;
        // The type is tested first because size() also answers for values that are not lists,
        // giving 1 for a plain number.
        if (!branches->is_array() || branches->empty() || branches->size() > MAX_BRANCHES) {
            report("actionBranches", "expected a list of 1 to " + std::to_string(MAX_BRANCHES) + " branch sizes, got " +
                                         describe(*branches));
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < branches->size(); ++i) {
            const auto size = readInt((*branches)[i], element("actionBranches", i), 1, MAX_BRANCH_SIZE);
            ok = ok && size.has_value();
            if (size) out.push_back(*size);
        }
        return ok;
    }

    // A finite float; anything else is reported and read as 0.
    bool readFloat(const Json& value, const std::string& field, float& out) {
        out = 0;
        if (!value.is_number()) {
            report(field, "expected a number, got " + describe(value));
            return false;
        }
        const double number = value.get<double>();
        // Checked as a double, before the cast, because converting a value outside the float range
        // is undefined. 1e39 is a valid double but stops here.
        if (!std::isfinite(number) || std::abs(number) > static_cast<double>(FLT_MAX)) {
            report(field, "is " + value.dump() + ", beyond the range of a single-precision number");
            return false;
        }
        out = static_cast<float>(number);
        return true;
    }

    // A list of exactly `count` finite numbers into `out` (size count). Only the
    // first bad entry of the list is named, so one broken row is one line.
    bool readFloats(const Json& value, const std::string& field, std::size_t count, const std::string& countWhy,
                    float* out) {
        if (!value.is_array()) {
            report(field, "expected a list of " + std::to_string(count) + " numbers, got " + describe(value));
            return false;
        }
        // Guards the raw pointer: out has room for exactly count floats, so a longer list must be
        // turned away before the first write.
        if (value.size() != count) {
            report(field, "has " + std::to_string(value.size()) + (value.size() == 1 ? " number" : " numbers") +
                              ", expected " + std::to_string(count) + " (" + countWhy + ")");
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!readFloat(value[i], element(field, i), out[i])) return false;
        }
        return true;
    }

    void readNormalisation(const Json& value, const std::string& path, int observations,
                           ObservationNormalisation& out) {
        if (!value.is_object()) {
            report(path, "expected an object with \"mean\" and \"std\", or \"scale\", got " + describe(value));
            return;
        }
        checkMembers(value, path, {"mean", "std", "scale", "clip"});
        const auto count = static_cast<std::size_t>(observations);
        const std::string why = "one per observation";
        // Either member alone selects this form, so a file with only "mean" is told that "std" is
        // missing.
        const bool meanStd = value.contains("mean") || value.contains("std");
        if (meanStd && value.contains("scale")) {
            report(path, "give either \"mean\" and \"std\", or \"scale\", not both");
            return;
        }
        if (meanStd) {
            out.kind = ObservationNormalisation::Kind::MeanStd;
            // Sized before reading, since readFloats writes through data() and does not grow the
            // vector.
            out.mean.assign(count, 0.0f);
            out.std.assign(count, 1.0f);
            const Json* mean = require(value, path, "mean");
            const Json* deviation = require(value, path, "std");
            if (mean != nullptr) readFloats(*mean, member(path, "mean"), count, why, out.mean.data());
            // The positive check runs only on a list that was read in full, so a bad entry is not
            // followed by a second complaint about the same list.
            if (deviation != nullptr && readFloats(*deviation, member(path, "std"), count, why, out.std.data())) {
                for (std::size_t i = 0; i < count; ++i) {
                    // Tests the stored float, so a tiny value such as 1e-50, which becomes 0 in
                    // single precision, is refused too. The negated comparison would also catch
                    // NaN.
                    if (!(out.std[i] > 0)) {
                        report(element(member(path, "std"), i),
                               "is " + formatFloat(out.std[i]) + ", a standard deviation must be above 0");
                        break;
                    }
                }
            }
        } else if (value.contains("scale")) {
            out.kind = ObservationNormalisation::Kind::Scale;
            out.scale.assign(count, 1.0f);
            readFloats(value["scale"], member(path, "scale"), count, why, out.scale.data());
        } else {
            report(path, "expected \"mean\" and \"std\", or \"scale\"");
        }
        // Read for both forms of normalisation. The bound is judged only if it was a readable
        // number, which keeps it to one report.
        if (value.contains("clip")) {
            const std::string field = member(path, "clip");
            if (readFloat(value["clip"], field, out.clip) && !(out.clip > 0)) {
                report(field, "is " + formatFloat(out.clip) + ", expected a bound above 0 (leave it out for none)");
            }
        }
    }

    void readNetwork(const Json& value, const std::string& path, int inputs, int outputs, const char* outputsWhy,
                     PolicyNetwork& out) {
        if (!value.is_object()) {
            report(path, "expected a network object {\"sizes\", \"activation\", \"layers\"}, got " + describe(value));
            return;
        }
        checkMembers(value, path, {"sizes", "activation", "layers"});
        if (const Json* activation = require(value, path, "activation")) {
            const auto kind =
                activation->is_string() ? policyActivationFromName(activation->get<std::string>()) : std::nullopt;
            if (kind) {
                out.activation = *kind;
            } else {
                report(member(path, "activation"),
                       "expected \"tanh\", \"relu\" or \"linear\", got " + describe(*activation));
            }
        }
        // An empty result means the widths were missing or wrong and have already been reported.
        const std::vector<int> sizes = readSizes(value, path, inputs, outputs, outputsWhy);
        const Json* layers = require(value, path, "layers");
        // Tested after require(), so a missing "layers" is named even when the sizes are bad.
        // Without sizes there is no shape to check the layers against.
        if (layers == nullptr || sizes.empty()) return;
        const std::string layersPath = member(path, "layers");
        // Widths 8, 64, 5 describe two layers, one from 8 to 64 and one from 64 to 5.
        const std::size_t layerCount = sizes.size() - 1;
        if (!layers->is_array() || layers->size() != layerCount) {
            report(layersPath,
                   "expected a list of " + std::to_string(layerCount) + " layers (one per step of " +
                       member(path, "sizes") + "), got " +
                       (layers->is_array() ? std::to_string(layers->size()) + " layers" : describe(*layers)));
            return;
        }
        out.layers.resize(layerCount);
        for (std::size_t i = 0; i < layerCount; ++i) {
            // Layer i takes sizes[i] inputs and gives sizes[i + 1] outputs, so each layer's output
            // width is the next one's input width.
            readLayer((*layers)[i], element(layersPath, i), sizes[i], sizes[i + 1], out.layers[i]);
        }
    }

    // Returns the widths only if the whole list holds together, otherwise an empty vector. The
    // first unreadable width ends the read, but the two ends are checked independently, so both
    // can be reported.
    std::vector<int> readSizes(const Json& network, const std::string& path, int inputs, int outputs,
                               const char* outputsWhy) {
        const Json* sizes = require(network, path, "sizes");
        if (sizes == nullptr) return {};
        const std::string field = member(path, "sizes");
        if (!sizes->is_array() || sizes->size() < 2 || sizes->size() > MAX_LAYERS + 1) {
            report(field, "expected a list of 2 to " + std::to_string(MAX_LAYERS + 1) +
                              " layer widths (inputs first, outputs last), got " + describe(*sizes));
            return {};
        }
        std::vector<int> out;
        for (std::size_t i = 0; i < sizes->size(); ++i) {
            const auto width = readInt((*sizes)[i], element(field, i), 1, MAX_WIDTH);
            if (!width) return {};
            out.push_back(*width);
        }
        bool ok = true;
        if (out.front() != inputs) {
            report(element(field, 0), "is " + std::to_string(out.front()) + ", but observations is " +
                                          std::to_string(inputs) + "; the first width is the observation count");
            ok = false;
        }
        if (outputs != ANY_WIDTH && out.back() != outputs) {
            report(element(field, out.size() - 1), "is " + std::to_string(out.back()) + ", expected " +
                                                       std::to_string(outputs) + " (" + outputsWhy + ")");
            ok = false;
        }
        return ok ? out : std::vector<int>{};
    }

    void readLayer(const Json& value, const std::string& path, int inputs, int outputs, PolicyLayer& out) {
        if (!value.is_object()) {
            report(path, "expected a layer object {\"weights\", \"bias\"}, got " + describe(value));
            return;
        }
        checkMembers(value, path, {"weights", "bias"});
        // Resizes as well as clears, giving the raw writes below their room. The width limit
        // bounds this at 4096 by 4096 floats, 64 MiB for one layer.
        out.weights.setZero(outputs, inputs);
        out.bias.setZero(outputs);
        if (const Json* weights = require(value, path, "weights")) {
            const std::string field = member(path, "weights");
            if (!weights->is_array() || weights->size() != static_cast<std::size_t>(outputs)) {
                report(field,
                       "expected " + std::to_string(outputs) + " rows (one per output), got " +
                           (weights->is_array() ? std::to_string(weights->size()) + " rows" : describe(*weights)));
            } else {
                const std::string why = "one per input";
                for (int row = 0; row < outputs; ++row) {
                    // Writes a row as consecutive floats from its first element, which relies on
                    // weights being stored row by row; column-major storage would scatter the
                    // values.
                    if (!readFloats((*weights)[row], element(field, row), inputs, why, out.weights.row(row).data())) {
                        // One bad row ends the weights, so a matrix broken throughout gives one
                        // report. The bias is still read.
                        break;
                    }
                }
            }
        }
        if (const Json* bias = require(value, path, "bias")) {
            readFloats(*bias, member(path, "bias"), outputs, "one per output", out.bias.data());
        }
    }

    std::vector<PolicyProblem>& problems_;
};

// Throws at the first bad value where the reader would collect them. JSON has no spelling for
// infinity or NaN, so these must be caught before any text is made.
void checkFinite(const std::vector<float>& values, const std::string& field) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) throw ArgumentError("policy " + element(field, i) + " is not finite");
    }
}

// Names the layer but not the entry, as allFinite only tells whether the whole matrix or vector
// passes.
void checkFinite(const PolicyNetwork& network, const std::string& path) {
    for (std::size_t i = 0; i < network.layers.size(); ++i) {
        const auto& layer = network.layers[i];
        if (!layer.weights.allFinite() || !layer.bias.allFinite()) {
            throw ArgumentError("policy " + element(member(path, "layers"), i) + " holds a weight that is not finite");
        }
    }
}

// Puts the separator before each value but the first, so a count of 0 gives a valid empty list.
void writeFloats(std::ostream& out, const float* values, std::size_t count) {
    out << '[';
    for (std::size_t i = 0; i < count; ++i) out << (i == 0 ? "" : ", ") << formatFloat(values[i]);
    out << ']';
}

void writeInts(std::ostream& out, const std::vector<int>& values) {
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "" : ", ") << values[i];
    out << ']';
}

void writeNetwork(std::ostream& out, const PolicyNetwork& network) {
    out << "{\n    \"sizes\": ";
    // The widths come from the layers themselves, not from a stored copy that could disagree with
    // them.
    writeInts(out, network.sizes());
    out << ",\n    \"activation\": \"" << policyActivationName(network.activation) << "\",\n    \"layers\": [";
    for (std::size_t i = 0; i < network.layers.size(); ++i) {
        const PolicyLayer& layer = network.layers[i];
        out << (i == 0 ? "\n" : ",\n") << "      {\"weights\": [";
        for (Eigen::Index row = 0; row < layer.weights.rows(); ++row) {
            out << (row == 0 ? "\n        " : ",\n        ");
            // Depends on the same row-by-row storage as readLayer.
            writeFloats(out, layer.weights.row(row).data(), static_cast<std::size_t>(layer.weights.cols()));
        }
        out << "],\n       \"bias\": ";
        writeFloats(out, layer.bias.data(), static_cast<std::size_t>(layer.bias.size()));
        out << "}";
    }
    out << "\n    ]\n  }";
}

}  // namespace

std::string_view policyActivationName(PolicyActivation activation) {
    for (const auto& [kind, name] : ACTIVATIONS) {
        if (kind == activation) return name;
    }
    // Reached only by a value outside the table.
    return "linear";
}

// Matches the exact spelling, case included: "tanh" is found, "Tanh" gives nullopt.
std::optional<PolicyActivation> policyActivationFromName(std::string_view name) {
    for (const auto& [kind, known] : ACTIVATIONS) {
        if (known == name) return kind;
    }
    return std::nullopt;
}

std::vector<int> PolicyNetwork::sizes() const {
    std::vector<int> out;
    // Returns before inputCount(), so an empty network gives an empty list and not a lone input
    // width.
    if (layers.empty()) return out;
    out.push_back(inputCount());
    for (const auto& layer : layers) out.push_back(static_cast<int>(layer.weights.rows()));
    return out;
}

// One logit per choice, laid end to end over the branches: sizes 3, 3 and 2 need 8 outputs. No
// branches give 0.
int Policy::logitCount() const { return std::accumulate(actionBranches.begin(), actionBranches.end(), 0); }

// The result holds either a policy or at least one problem, never both and never neither.
// loadPolicyFile depends on this.
PolicyReadResult readPolicy(const nlohmann::ordered_json& document) {
    PolicyReadResult result;
    result.policy = PolicyReader(result.problems).read(document);
    return result;
}

// Bad syntax leaves no document to walk, so it gives a single problem with an empty field path.
PolicyReadResult parsePolicy(std::string_view text) {
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        std::string message = e.what();
        // The library's messages open with a bracketed exception name and number. Cutting after
        // the first "] " leaves the readable part, and a message without it is kept whole.
        const auto close = message.find("] ");
        if (close != std::string::npos) message = message.substr(close + 2);
        PolicyReadResult result;
        result.problems.push_back({"", message});
        return result;
    }
    return readPolicy(document);
}

// Formats by hand so that each weight row gets its own line and floats stay short: 0.1f is written
// as 0.1, where widening it to a double would print 0.10000000149011612. Throws ArgumentError,
// with no text returned, if a checked value is not finite.
std::string writePolicyJson(const Policy& policy) {
    const auto& norm = policy.normalisation;
    checkFinite(norm.mean, "normalisation.mean");
    checkFinite(norm.std, "normalisation.std");
    checkFinite(norm.scale, "normalisation.scale");
    checkFinite(policy.policy, "policy");
    if (policy.value) checkFinite(*policy.value, "value");

    std::ostringstream out;
    out << "{\n  \"format\": \"" << FORMAT_NAME << "\",\n  \"version\": " << FORMAT_VERSION
        << ",\n  \"observations\": " << policy.observationCount << ",\n  \"actionBranches\": ";
    writeInts(out, policy.actionBranches);
    // Kind None leaves the member out, and with it any clip. The reader accepts the absence and
    // keeps its defaults.
    if (norm.kind != ObservationNormalisation::Kind::None) {
        out << ",\n  \"normalisation\": {";
        if (norm.kind == ObservationNormalisation::Kind::MeanStd) {
            out << "\n    \"mean\": ";
            writeFloats(out, norm.mean.data(), norm.mean.size());
            out << ",\n    \"std\": ";
            writeFloats(out, norm.std.data(), norm.std.size());
        } else {
            out << "\n    \"scale\": ";
            writeFloats(out, norm.scale.data(), norm.scale.size());
        }
        // Not above 0 means no bound. It has to be omitted, because the reader refuses a clip of 0
        // or less.
        if (norm.clip > 0) out << ",\n    \"clip\": " << formatFloat(norm.clip);
        out << "\n  }";
    }
    out << ",\n  \"policy\": ";
    writeNetwork(out, policy.policy);
    if (policy.value) {
        out << ",\n  \"value\": ";
        writeNetwork(out, *policy.value);
    }
    if (!policy.training.empty()) out << ",\n  \"training\": " << policy.training.dump();
    out << "\n}\n";
    return out.str();
}

Policy loadPolicyFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Streaming a buffer that yields no characters sets the fail bit, so an empty file ends here
    // as unreadable and never reaches the parser.
    if (!in || !(text << in.rdbuf()) || in.bad()) throw GameError(path.string() + ": cannot read the policy file");
    PolicyReadResult result = parsePolicy(text.str());
    if (!result.policy) {
        // front() is valid because a result without a policy has at least one problem.
        const PolicyProblem& first = result.problems.front();
        std::string message = path.string() + ": " + (first.field.empty() ? "" : first.field + ": ") + first.message;
        // With three problems the message spells out the first and ends in "(and 2 more
        // problems)".
        if (result.problems.size() > 1) {
            message += " (and " + std::to_string(result.problems.size() - 1) + " more problems)";
        }
        throw GameError(message);
    }
    // The policy sits inside a local's member, which a plain return would copy, weights and all.
    return std::move(*result.policy);
}

// Replaces the file in one step: the text goes to a temporary beside the target, which is then
// renamed over it. A failed write leaves the previous policy as it was.
void savePolicyFile(const Policy& policy, const std::filesystem::path& path) {
    // Done before any file is opened, so a policy with non-finite weights throws without touching
    // the disk.
    const std::string text = writePolicyJson(policy);
    std::filesystem::path temporary = path;
    // The process id keeps two processes saving to one path off each other's temporary. Within a
    // process the name is the same each time, so such saves must run one after another.
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered text out now, so that a full disk, for instance, shows in the stream
        // state tested next.
        out.flush();
        if (!out) {
            std::error_code ignored;
            // The error_code overload does not throw on a failed removal, so the GameError below
            // is what the caller sees.
            std::filesystem::remove(temporary, ignored);
            throw GameError(path.string() + ": cannot write the policy file");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw GameError(path.string() + ": cannot write the policy file (" + ec.message() + ")");
    }
}

}  // namespace gr
