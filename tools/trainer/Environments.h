#pragma once
// The environments gr-train knows by name: "arena", the game's training arena
// with its three enemy ships, and "toy", the reach-the-target task that
// checks the trainer itself in seconds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "trainer/Environment.h"

namespace gr::train {

struct EnvironmentOptions {
    std::string name = "arena";
    std::uint64_t seed = 1;
    std::filesystem::path content;
    // 0: the arena changes to a random level every 10 resets, as in training;
    // N: it stays on level N (evaluation).
    int level = 0;
    // How many times wider the arena's diamonds are than in play (arena only).
    float diamondScale = 10.0f;
    // The reward for passing a diamond in the arena; 0: the ship template's.
    float passReward = 0.0f;
};

const std::vector<std::string>& environmentNames();
// Throws std::runtime_error with a clear message (unknown name, broken content).
std::unique_ptr<TrainingEnvironment> makeEnvironment(const EnvironmentOptions& options);
// The levels an evaluation goes through: the content's level numbers, or {1} for the toy.
std::vector<int> evaluationLevels(const EnvironmentOptions& options);

}  // namespace gr::train
