/*
 * Maps an environment's name to a constructed environment and to the levels an evaluation flies.
 * The names stand both in environmentNames and in the comparisons of makeEnvironment, so a new
 * environment has to be added to both.
 */
#include "trainer/Environments.h"

#include <stdexcept>

#include "content/ContentLoader.h"
#include "level/Database.h"
#include "trainer/ArenaEnvironment.h"
#include "trainer/ToyEnvironment.h"

namespace gr::train {

const std::vector<std::string>& environmentNames() {
    static const std::vector<std::string> NAMES = {"arena", "toy"};
    return NAMES;
}

std::unique_ptr<TrainingEnvironment> makeEnvironment(const EnvironmentOptions& options) {
    if (options.name == "toy") return std::make_unique<ToyEnvironment>(4, options.seed);
    if (options.name == "arena") return std::make_unique<ArenaEnvironment>(options);
    std::string known;
    for (const auto& name : environmentNames()) known += (known.empty() ? "" : ", ") + name;
    throw std::runtime_error("unknown environment \"" + options.name + "\" (" + known + ")");
}

std::vector<int> evaluationLevels(const EnvironmentOptions& options) {
    // Every name but "toy" goes on to load content here; an unknown name is rejected in
    // makeEnvironment, not by this function.
    if (options.name == "toy") return {1};
    const ContentLoadResult loaded = loadContentDirectory(options.content);
    if (!loaded.content) throw std::runtime_error(options.content.string() + ": " + loaded.problems.text());
    std::vector<int> levels;
    // Level numbers are positions counted from 1, because level 0 means random switching in
    // EnvironmentOptions.
    for (std::size_t i = 0; i < loaded.content->database().levels.size(); ++i)
        levels.push_back(static_cast<int>(i) + 1);
    return levels;
}

}  // namespace gr::train
