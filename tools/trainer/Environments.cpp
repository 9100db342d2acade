#include "trainer/Environments.h"

#include <stdexcept>

#include "trainer/ToyEnvironment.h"

namespace gr::train {

const std::vector<std::string>& environmentNames() {
    static const std::vector<std::string> NAMES = {"toy"};
    return NAMES;
}

std::unique_ptr<TrainingEnvironment> makeEnvironment(const EnvironmentOptions& options) {
    if (options.name == "toy") return std::make_unique<ToyEnvironment>(4, options.seed);
    std::string known;
    for (const auto& name : environmentNames()) known += (known.empty() ? "" : ", ") + name;
    throw std::runtime_error("unknown environment \"" + options.name + "\" (" + known + ")");
}

std::vector<int> evaluationLevels(const EnvironmentOptions& options) {
    if (options.name == "toy") return {1};
    return {1};
}

}  // namespace gr::train
