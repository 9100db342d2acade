// Agent policies in content/policies/: loaded with the rest of the content
// and handed out by name; a broken one is a content problem naming the file
// and the field, so the game refuses to start and --validate-content lists it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AppScenes.h"
#include "content/ContentFixture.h"
#include "content/ContentLoader.h"
#include "content/ContentValidation.h"
#include "enemies/EnemyAgent.h"
#include "enemies/EnemyTemplates.h"
#include "platform/agents/Policy.h"
#include "platform/agents/PolicyFixture.h"
#include "platform/agents/PolicyRunner.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {
namespace {

// A policy file's text with 9 observations and action branches of 3 and 2 choices; the tests below
// read these numbers back or break them.
std::string shipPolicyText() { return writePolicyJson(test::randomPolicy(9, {3, 2}, {8}, PolicyActivation::Tanh, 11)); }

TEST(PolicyContent, PoliciesLoadByFileNameAndAbsentOnesReadAsNone) {
    ContentFiles files = test::fixtureFiles();
    // The lookup name is the file name without its folder and extension, here enemy-ship.
    files["policies/enemy-ship.json"] = shipPolicyText();
    const ContentLoadResult result = loadContent(files);
    // Content is empty when loading failed, so this must stop the test before the pointer is used.
    ASSERT_TRUE(result.content) << result.problems.text();
    const auto policy = result.content->policy("enemy-ship");
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->observationCount, 9);
    EXPECT_EQ(policy->actionBranches, (std::vector<int>{3, 2}));
    EXPECT_EQ(result.content->policy("enemy-ufo"), nullptr);
    EXPECT_EQ(result.content->policyCount(), 1u);
}

TEST(PolicyContent, ABrokenPolicyIsAContentProblemWithFileAndField) {
    Json broken = Json::parse(shipPolicyText());
    // Two unrelated faults go into one file: a text among the weights, and a scale of 2 numbers
    // where 9 observations need 9. Both must be reported, so the reader may not stop at the first.
    broken["policy"]["layers"][1]["weights"][2][4] = "oops";
    broken["normalisation"] = {{"scale", {1, 2}}};
    ContentFiles files =
        test::edited(test::fixtureFiles(), {test::replaceText("policies/enemy-ship.json", broken.dump(1))});
    // Written as raw text because a Json object cannot hold the same key twice.
    files["policies/duplicate-keys.json"] = R"({"format": "gravity-rover-policy", "format": "x"})";
    const ContentLoadResult result = loadContent(files);
    EXPECT_FALSE(result.content);
    // Other problems may be listed besides these three, in any order.
    EXPECT_THAT(test::problemTexts(result.problems),
                ::testing::IsSupersetOf(
                    {"policies/enemy-ship.json: normalisation.scale: has 2 numbers, expected 9 (one per observation)",
                     "policies/enemy-ship.json: policy.layers[1].weights[2][4]: expected a number, got the text "
                     "\"oops\"",
                     "policies/duplicate-keys.json: format: the key appears twice in the same object"}));
}

TEST(PolicyContent, ValidateContentChecksEveryPolicyFile) {
    test::TempDir dir;
    const auto root = dir.path() / "content";
    std::filesystem::copy(test::fixtureRoot("minimal"), root, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root / "policies");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before validateContent reads it.
    std::ofstream(root / "policies" / "enemy-ship.json") << shipPolicyText();
    std::ostringstream clean;
    // The return value works like an exit code, 0 for valid content and 1 for problems, while the
    // findings go to the stream.
    EXPECT_EQ(validateContent(root, clean), 0) << clean.str();
    EXPECT_THAT(clean.str(), ::testing::HasSubstr("1 policy"));

    // The first 200 characters end before the JSON is closed, which makes this a syntax error and
    // not a wrong field. The valid enemy-ship.json stays beside it.
    std::ofstream(root / "policies" / "cut.json") << shipPolicyText().substr(0, 200);
    std::ostringstream broken;
    EXPECT_EQ(validateContent(root, broken), 1);
    EXPECT_THAT(broken.str(), ::testing::HasSubstr("policies/cut.json: syntax error"));
}

TEST(PolicyContent, TheTrainedEnemyPolicyFitsTheShipAndTheGameFliesAnEnemyShipPolicy) {
    // Reads the content folder in the build directory, not the fixture, so the policy checked here
    // is the real one.
    const ContentLoadResult shipped = loadContentDirectory(std::filesystem::path(GR_BUILD_DIR) / "content");
    ASSERT_TRUE(shipped.content) << shipped.problems.text();
    const auto trained = shipped.content->policy("enemy-ship");
    ASSERT_NE(trained, nullptr) << "content/policies/enemy-ship.json";
    // The policy's input size must equal the diamond observations plus one per sensor angle.
    // Changing either constant or the angle list means the policy no longer fits the agent and
    // this fails.
    EXPECT_EQ(trained->observationCount,
              EnemyAgent::DIAMOND_OBSERVATIONS + static_cast<int>(EnemyTemplates::SENSOR_DEGREES.size()));
    // Order matters: steering is the first branch, throttle the second.
    EXPECT_EQ(trained->actionBranches,
              (std::vector<int>{EnemyAgent::STEERING_BRANCH_SIZE, EnemyAgent::THROTTLE_BRANCH_SIZE}));

    // The game flies policies/enemy-ship.json, greedily, when the content has one.
    ContentFiles files = test::fixtureFiles();
    // The trained policy is written back to text and placed in the fixture content, so it also
    // passes through the writer and the loader once more.
    files["policies/enemy-ship.json"] = writePolicyJson(*trained);
    ContentLoadResult withPolicy = loadContent(files);
    ASSERT_TRUE(withPolicy.content) << withPolicy.problems.text();
    // The content pointer is static and shared with other tests in the process, so the current one
    // is kept to be put back at the end.
    const std::shared_ptr<const Content> keep = DataAndReferencesManager::content;
    DataAndReferencesManager::content = std::move(withPolicy.content);
    // The policy is looked up in the static content, so the content must be swapped before this
    // call.
    const auto maker = AppScenes::shippedEnemyPolicy();
    // The cast gives null both when there is no policy at all and when it is of another type, so
    // one check covers both. The runner still belongs to maker.
    auto* runner = dynamic_cast<PolicyRunner*>(maker.get());
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->sampling()) << "the game plays the greedy actions";
    EXPECT_EQ(runner->observationCount(), trained->observationCount);
    // The plain fixture has no enemy-ship policy, which gives the case without a file.
    DataAndReferencesManager::content = std::move(loadContent(test::fixtureFiles()).content);
    EXPECT_EQ(AppScenes::shippedEnemyPolicy(), nullptr) << "without the file the steering controller flies";
    DataAndReferencesManager::content = keep;
}

}  // namespace
}  // namespace gr
