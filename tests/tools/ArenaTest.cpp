// The game's training arena driven by the trainer: three enemy agents in
// training mode on the shipped content, each decision through the trainer's
// seats; the same seed flies the same way; every 10 training resets the
// arena moves to another level whose diamonds are ten times wider; a level
// without diamonds never resets its agents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "bodies/Diamond.h"
#include "content/ContentFixture.h"
#include "enemies/EnemyAgent.h"
#include "enemies/TrainingManager.h"
#include "level/LevelManager.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/physics/Collider2D.h"
#include "trainer/ArenaEnvironment.h"
#include "trainer/TrainRun.h"
#include "trainer/Workers.h"

namespace gr::train {
namespace {

const std::filesystem::path SHIPPED = std::filesystem::path(GR_BUILD_DIR) / "content";

EnvironmentOptions arena(std::uint64_t seed, int level = 0) {
    EnvironmentOptions options;
    options.name = "arena";
    options.seed = seed;
    options.content = SHIPPED;
    options.level = level;
    return options;
}

CollectRequest request(const char* policy, int decisions, std::uint64_t seed = 3) {
    CollectRequest r;
    r.decisions = decisions;
    r.seed = seed;
    r.policy = policy;
    return r;
}

TEST(TrainingArena, ThreeTrainingShipsDecideThroughTheTrainerAndRepeatWithTheSeed) {
    std::vector<std::vector<float>> firstRun;
    for (int run = 0; run < 2; ++run) {
        ArenaEnvironment environment(arena(7, 3));
        const EnvironmentSpec spec = environment.spec();
        EXPECT_EQ(spec.agents, TrainingManager::ENEMY_COUNT);
        EXPECT_EQ(spec.observations, 7);
        EXPECT_EQ(spec.branches, (std::vector<int>{3, 2}));
        EXPECT_NEAR(spec.secondsPerDecision, 0.1, 1e-6);
        const Collected c = serveRequest(environment, request(FALLBACK_POLICY, 600));
        ASSERT_EQ(c.trajectories.size(), 3u);
        for (const Trajectory& t : c.trajectories) {
            ASSERT_GE(t.size(), 600u);
            EXPECT_EQ(t.observations.size(), t.size() * 7);
            EXPECT_EQ(t.actions.size(), t.size() * 2);
            for (float o : t.observations) ASSERT_TRUE(std::isfinite(o));
            // The rays observe normalised distances, the cosine lies in [-1, 1].
            for (std::size_t k = 0; k < t.size(); ++k) {
                EXPECT_LE(std::abs(t.observations[k * 7 + 1]), 1.0001f);
                for (int s = 2; s < 7; ++s) EXPECT_LE(t.observations[k * 7 + s], 1.0f);
            }
        }
        // Every collision ends an episode with the hit penalty as its last reward.
        std::int64_t penalised = 0;
        for (const Trajectory& t : c.trajectories) {
            for (std::size_t k = 0; k < t.size(); ++k) penalised += t.ends[k] != 0 && t.rewards[k] == -1.0f ? 1 : 0;
        }
        EXPECT_GT(c.collisions, 0);
        EXPECT_NEAR(static_cast<double>(penalised), static_cast<double>(c.collisions), 3.0);
        EXPECT_GT(c.diamonds, 0) << "the fallback passes diamonds in a minute of flight";
        if (run == 0) {
            for (const Trajectory& t : c.trajectories) firstRun.push_back(t.observations);
        } else {
            for (std::size_t a = 0; a < 3; ++a) EXPECT_EQ(c.trajectories[a].observations, firstRun[a]) << a;
        }
    }
}

TEST(TrainingArena, EveryTenResetsMovesToALevelWithTenTimesWiderDiamonds) {
    int resets = 0;
    int changes = 0;
    const Subscription countResets = EnemyAgent::OnAgentReset.subscribe([&] { ++resets; });
    const Subscription countChanges = TrainingManager::OnLevelChanged.subscribe([&] { ++changes; });
    ArenaEnvironment environment(arena(11));
    // Random actions crash often, and every crash is a reset.
    for (int i = 0; i < 40 && changes == 0; ++i) serveRequest(environment, request(RANDOM_POLICY, 200, i + 1));
    ASSERT_GE(changes, 1) << resets << " resets";
    EXPECT_GE(resets, 10 * changes);
    // The game waits between requests, so its state can be read here.
    const TrainingManager* manager = TrainingManager::Instance();
    ASSERT_NE(manager, nullptr);
    const ObjectTemplate* diamond = manager->levelManager->templates->find("diamond");
    ASSERT_NE(diamond, nullptr);
    const float base = diamond->root().GetComponent<CircleCollider2D>()->radius();
    ASSERT_FALSE(LevelManager::diamonds.empty());
    for (const Ref<Diamond>& d : LevelManager::diamonds) {
        if (!d) continue;
        EXPECT_FLOAT_EQ(d->GetComponent<CircleCollider2D>()->radius(), base * TrainingManager::DIAMOND_EXPANSION);
    }
}

// A trainer may pay more for passing a diamond than the ship template does;
// left at 0 the arena keeps the template's reward.
TEST(TrainingArena, ThePassRewardOfTheArenaIsTheTrainersOrTheTemplates) {
    const float template02 = EnemyAgent{}.PassCheckpointReward;
    for (const float asked : {0.0f, 2.0f}) {
        SCOPED_TRACE(asked);
        EnvironmentOptions options = arena(3, 1);
        options.passReward = asked;
        ArenaEnvironment environment(options);
        const TrainingManager* manager = TrainingManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->agents().size(), static_cast<std::size_t>(TrainingManager::ENEMY_COUNT));
        for (const Ref<EnemyAgent>& agent : manager->agents()) {
            ASSERT_TRUE(agent);
            EXPECT_FLOAT_EQ(agent->PassCheckpointReward, asked > 0.0f ? asked : template02);
        }
    }
    // The workers hear of it only when it is asked for.
    EnvironmentOptions paid = arena(3);
    paid.passReward = 2.0f;
    EXPECT_THAT(workerArguments(paid, 3), ::testing::IsSupersetOf({std::string("--pass-reward"), std::string("2")}));
    EXPECT_THAT(workerArguments(arena(3), 3), ::testing::Not(::testing::Contains(std::string("--pass-reward"))));
}

TEST(TrainingArena, ALevelWithoutDiamondsNeverResetsItsAgents) {
    test::TempDir dir;
    const auto root = dir.path() / "content";
    std::filesystem::copy(SHIPPED, root, std::filesystem::copy_options::recursive);
    nlohmann::ordered_json level;
    {
        std::ifstream in(root / "levels" / "level-01.json");
        level = nlohmann::ordered_json::parse(in);
    }
    level["diamonds"] = nlohmann::ordered_json::array();
    std::ofstream(root / "levels" / "level-01.json") << level.dump(2);

    int resets = 0;
    const Subscription countResets = EnemyAgent::OnAgentReset.subscribe([&] { ++resets; });
    EnvironmentOptions options = arena(5, 1);
    options.content = root;
    ArenaEnvironment environment(options);
    const Collected c = serveRequest(environment, request(RANDOM_POLICY, 400));
    EXPECT_GT(c.collisions, 0) << "random flight bumps into something";
    EXPECT_EQ(resets, 0);
}

}  // namespace
}  // namespace gr::train
