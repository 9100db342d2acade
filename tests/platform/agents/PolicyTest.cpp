// Policy files and the runner: a network written to its file and read back
// decides exactly as a plain forward pass over the same weights; broken files
// name the field at fault; sampled actions follow each branch's softmax.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "foundation/Errors.h"
#include "platform/agents/Policy.h"
#include "platform/agents/PolicyFixture.h"
#include "platform/agents/PolicyRunner.h"

namespace gr {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

// One network shape to write, read back and run. An empty hidden list connects the observations
// straight to the logits, and a clip of 0 means no clipping.
struct RoundTripCase {
    const char* name;
    int observations;
    std::vector<int> branches;
    std::vector<int> hidden;
    PolicyActivation activation;
    ObservationNormalisation::Kind normalisation;
    float clip;
    bool valueHead;
};

class PolicyRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Both seeds are fixed, so a failing case fails again with the same numbers. The normalisation
// lists get one entry per observation, and only those of the chosen kind are filled.
Policy makeCase(const RoundTripCase& c) {
    Policy policy = test::randomPolicy(c.observations, c.branches, c.hidden, c.activation, 17);
    PolicyRng rng(99);
    auto& norm = policy.normalisation;
    norm.kind = c.normalisation;
    norm.clip = c.clip;
    for (int i = 0; i < c.observations; ++i) {
        if (c.normalisation == ObservationNormalisation::Kind::MeanStd) {
            norm.mean.push_back(rng.uniform() * 4 - 2);
            // The 0.25 keeps each deviation away from zero, which the reader refuses and the
            // forward pass would divide by.
            norm.std.push_back(0.25f + rng.uniform() * 3);
        } else if (c.normalisation == ObservationNormalisation::Kind::Scale) {
            norm.scale.push_back(0.1f + rng.uniform() * 2);
        }
    }
    if (c.valueHead) {
        // The value head shares the hidden widths but ends in a single output: 9 observations with
        // hidden {16, 16} give {9, 16, 16, 1}.
        std::vector<int> sizes{c.observations};
        sizes.insert(sizes.end(), c.hidden.begin(), c.hidden.end());
        sizes.push_back(1);
        policy.value = test::randomNetwork(sizes, c.activation, rng);
    }
    policy.training["steps"] = 1234;
    return policy;
}

TEST_P(PolicyRoundTrip, TheFileReadBackDecidesLikeAPlainForwardPass) {
    const Policy written = makeCase(GetParam());
    const std::string text = writePolicyJson(written);
    PolicyReadResult read = parsePolicy(text);
    // Has to be an ASSERT: the policy is dereferenced below, and a failed read has none. The
    // message shows the first problem, if there is one.
    ASSERT_TRUE(read.policy) << (read.problems.empty() ? "" : read.problems[0].field + ": " + read.problems[0].message);
    ASSERT_TRUE(read.problems.empty());

    // Every number comes back as the very same float.
    const Policy& policy = *read.policy;
    // Equal widths are required first, because the loop uses one network's layer index on the
    // other.
    ASSERT_EQ(policy.policy.sizes(), written.policy.sizes());
    for (std::size_t l = 0; l < written.policy.layers.size(); ++l) {
        EXPECT_EQ(policy.policy.layers[l].weights, written.policy.layers[l].weights) << "layer " << l;
        EXPECT_EQ(policy.policy.layers[l].bias, written.policy.layers[l].bias) << "layer " << l;
    }
    EXPECT_EQ(policy.normalisation.mean, written.normalisation.mean);
    EXPECT_EQ(policy.normalisation.std, written.normalisation.std);
    EXPECT_EQ(policy.normalisation.scale, written.normalisation.scale);
    EXPECT_EQ(policy.normalisation.clip, written.normalisation.clip);
    EXPECT_EQ(policy.value.has_value(), written.value.has_value());
    EXPECT_EQ(policy.training, written.training);
    // Writing the policy that was read must give the same text, which also covers members not
    // compared one by one above, such as the value head's weights.
    EXPECT_EQ(writePolicyJson(policy), text);

    // The runner gets the policy read from the text, while the reference uses the one that was
    // written, so a loss in the file would show up as a different decision.
    PolicyRunner runner(std::make_shared<const Policy>(policy));
    EXPECT_EQ(runner.observationCount(), GetParam().observations);
    EXPECT_THAT(runner.actionBranches(), ::testing::ElementsAreArray(GetParam().branches));
    PolicyRng draws(5);
    std::vector<int> actions(policy.actionBranches.size());
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<float> observations;
        // The range is wide enough for clipping to matter: an observation of 10 with mean 0 and
        // deviation 0.25 normalises to 40 and is held to 5.
        for (int i = 0; i < policy.observationCount; ++i) observations.push_back(draws.uniform() * 20 - 10);
        const std::vector<float> expected = test::referenceForward(written, observations);
        runner.decide(observations, actions);
        // Actions have to match exactly, while the logits below may differ by rounding. Two nearly
        // equal logits could swap places that way, but the fixed seeds make the outcome
        // repeatable.
        ASSERT_EQ(actions, test::referenceGreedy(written, expected)) << "trial " << trial;
        const auto logits = runner.logits();
        ASSERT_EQ(logits.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_NEAR(logits[k], expected[k], 1e-4f) << k;
    }
}

// The cases vary depth, branch count, activation, normalisation, clipping and the value head.
// Without hidden layers the only layer is the output layer, so the third case tests the bare
// weights and bias. The names become part of the test names, so they may hold only letters, digits
// and underscores and must differ from one another.
INSTANTIATE_TEST_SUITE_P(
    Networks, PolicyRoundTrip,
    ::testing::Values(
        RoundTripCase{"EnemyShipTanhMeanStdClipValue",
                      9,
                      {3, 2},
                      {16, 16},
                      PolicyActivation::Tanh,
                      ObservationNormalisation::Kind::MeanStd,
                      5,
                      true},
        RoundTripCase{
            "ReluScale", 4, {3, 2}, {8}, PolicyActivation::Relu, ObservationNormalisation::Kind::Scale, 0, false},
        RoundTripCase{"LinearNoHiddenNoNormalisation",
                      3,
                      {5},
                      {},
                      PolicyActivation::Linear,
                      ObservationNormalisation::Kind::None,
                      0,
                      false},
        RoundTripCase{"ThreeBranchesDeep",
                      6,
                      {2, 4, 3},
                      {12, 10, 8},
                      PolicyActivation::Tanh,
                      ObservationNormalisation::Kind::MeanStd,
                      0,
                      true}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A valid little file to break one field at a time.
Json validDocument() {
    // The shape is small and fixed: policy widths {2, 3, 5} and value widths {2, 3, 1}. The broken
    // cases below index into these layers and quote their sizes, so changing a width here means
    // changing their paths and messages too.
    Policy policy = test::randomPolicy(2, {3, 2}, {3}, PolicyActivation::Tanh, 3);
    policy.normalisation.kind = ObservationNormalisation::Kind::MeanStd;
    policy.normalisation.mean = {0, 1};
    policy.normalisation.std = {1, 2};
    std::vector<int> sizes{2, 3, 1};
    PolicyRng rng(4);
    policy.value = test::randomNetwork(sizes, PolicyActivation::Tanh, rng);
    return Json::parse(writePolicyJson(policy));
}

// One fault and the answer expected for it. The field must match the reported path exactly, while
// the message only has to contain the given text.
struct BrokenCase {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* field;
    const char* message;
};

class BrokenPolicy : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPolicy, IsRefusedNamingTheField) {
    // Each case edits its own fresh document, so the faults do not add up from case to case.
    Json document = validDocument();
    GetParam().breakIt(document);
    const PolicyReadResult result = readPolicy(document);
    EXPECT_FALSE(result.policy);
    ASSERT_FALSE(result.problems.empty());
    std::string all;
    for (const auto& p : result.problems) all += p.field + ": " + p.message + "\n";
    // Only the first problem is compared, since one fault may lead to others. The full list is
    // printed when the check fails.
    EXPECT_EQ(result.problems[0].field, GetParam().field) << all;
    EXPECT_THAT(result.problems[0].message, HasSubstr(GetParam().message)) << all;
}

// The expected counts follow from the valid document. Branches 3 and 2 add up to 5 logits, so a
// last width of 4 is refused. The second policy layer has five rows of three weights, so pushing
// one more onto row 4 makes four. The value 1e39 is a valid double but lies above the largest
// float, about 3.4e38, so it parses and is refused only when it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPolicy,
    ::testing::Values(
        BrokenCase{"NotAnObject", [](Json& d) { d = Json::array(); }, "", "expected a policy object"},
        BrokenCase{"WrongFormat", [](Json& d) { d["format"] = "onnx"; }, "format", "\"gravity-rover-policy\""},
        BrokenCase{"LaterVersion", [](Json& d) { d["version"] = 2; }, "version", "the only version"},
        BrokenCase{"UnknownMember", [](Json& d) { d["hiddenLayers"] = 2; }, "hiddenLayers", "unknown member"},
        BrokenCase{"MissingObservations", [](Json& d) { d.erase("observations"); }, "observations", "missing"},
        BrokenCase{"NoObservations", [](Json& d) { d["observations"] = 0; }, "observations", "is 0, expected 1"},
        BrokenCase{"FractionalObservations", [](Json& d) { d["observations"] = 2.5; }, "observations",
                   "expected a whole number"},
        BrokenCase{"NoBranches", [](Json& d) { d["actionBranches"] = Json::array(); }, "actionBranches",
                   "expected a list of 1 to 16 branch sizes"},
        BrokenCase{"EmptyBranch", [](Json& d) { d["actionBranches"][1] = 0; }, "actionBranches[1]", "is 0"},
        BrokenCase{"MissingNetwork", [](Json& d) { d.erase("policy"); }, "policy", "missing"},
        BrokenCase{"FirstWidthIsNotTheObservations", [](Json& d) { d["policy"]["sizes"][0] = 3; }, "policy.sizes[0]",
                   "but observations is 2"},
        BrokenCase{"LastWidthIsNotTheBranches", [](Json& d) { d["policy"]["sizes"][2] = 4; }, "policy.sizes[2]",
                   "expected 5 (the sum of actionBranches)"},
        BrokenCase{"ValueHeadOfTwo", [](Json& d) { d["value"]["sizes"][2] = 2; }, "value.sizes[2]", "expected 1"},
        BrokenCase{"UnknownActivation", [](Json& d) { d["policy"]["activation"] = "sigmoid"; }, "policy.activation",
                   "expected \"tanh\", \"relu\" or \"linear\""},
        BrokenCase{"LayerMissing", [](Json& d) { d["policy"]["layers"].erase(1); }, "policy.layers",
                   "expected a list of 2 layers"},
        BrokenCase{"RowMissing", [](Json& d) { d["policy"]["layers"][0]["weights"].erase(2); },
                   "policy.layers[0].weights", "expected 3 rows"},
        BrokenCase{"RowTooLong", [](Json& d) { d["policy"]["layers"][1]["weights"][4].push_back(0.5); },
                   "policy.layers[1].weights[4]", "has 4 numbers, expected 3 (one per input)"},
        BrokenCase{"BiasTooShort", [](Json& d) { d["policy"]["layers"][1]["bias"].erase(0); }, "policy.layers[1].bias",
                   "has 4 numbers, expected 5"},
        BrokenCase{"TextAmongWeights", [](Json& d) { d["policy"]["layers"][0]["weights"][1][0] = "0.5"; },
                   "policy.layers[0].weights[1][0]", "expected a number, got the text \"0.5\""},
        BrokenCase{"WeightBeyondFloat", [](Json& d) { d["value"]["layers"][0]["bias"][2] = 1e39; },
                   "value.layers[0].bias[2]", "beyond the range of a single-precision number"},
        BrokenCase{"MissingBias", [](Json& d) { d["policy"]["layers"][0].erase("bias"); }, "policy.layers[0].bias",
                   "missing"},
        BrokenCase{"ZeroDeviation", [](Json& d) { d["normalisation"]["std"][1] = 0; }, "normalisation.std[1]",
                   "must be above 0"},
        BrokenCase{"ShortMean", [](Json& d) { d["normalisation"]["mean"].erase(0); }, "normalisation.mean",
                   "has 1 number, expected 2 (one per observation)"},
        BrokenCase{"MeanWithoutDeviation", [](Json& d) { d["normalisation"].erase("std"); }, "normalisation.std",
                   "missing"},
        BrokenCase{"ScaleAndMean",
                   [](Json& d) {
                       // The valid document already has a mean and a deviation, so adding a scale
                       // gives it both kinds of normalisation at once.
                       d["normalisation"]["scale"] = {1, 1};
                   },
                   "normalisation", "not both"},
        BrokenCase{"NegativeClip", [](Json& d) { d["normalisation"]["clip"] = -1; }, "normalisation.clip",
                   "expected a bound above 0"},
        BrokenCase{"TrainingNotes", [](Json& d) { d["training"] = "yesterday"; }, "training",
                   "expected an object of notes"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(PolicyFile, SyntaxErrorsAndTruncatedFilesAreOneProblemWithThePlace) {
    // Indented output spreads the text over many lines, and half of it ends inside an open object.
    const std::string text = validDocument().dump(2);
    // The three texts are a file cut short, a number too large even for a double, and a doubled
    // comma. They fail while the text is being parsed, before there is a document with fields, so
    // the problem's field is empty. The message gives a line or, for the large number, speaks of
    // overflow.
    for (const std::string& broken :
         {text.substr(0, text.size() / 2), std::string("{\"format\": [1e999]}"), std::string("{\"version\": 1,, }")}) {
        const PolicyReadResult result = parsePolicy(broken);
        EXPECT_FALSE(result.policy);
        ASSERT_EQ(result.problems.size(), 1u) << broken;
        EXPECT_EQ(result.problems[0].field, "");
        EXPECT_THAT(result.problems[0].message, ::testing::AnyOf(HasSubstr("line"), HasSubstr("overflow")));
    }
}

TEST(PolicyFile, AFileBrokenEverywhereNamesAFewFortyFieldsNotAll) {
    // The three weight rows replaced by text and the 100 unknown members make at least 103 faults.
    // The list stops at 40 and adds one closing entry saying that more follow, hence 41.
    Json document = validDocument();
    for (auto& row : document["policy"]["layers"][0]["weights"]) row = "x";
    for (int i = 0; i < 100; ++i) document["junk" + std::to_string(i)] = i;
    const PolicyReadResult result = readPolicy(document);
    ASSERT_EQ(result.problems.size(), 41u);
    EXPECT_THAT(result.problems.back().message, HasSubstr("more problems follow"));
}

TEST(PolicyFile, SavesWholeAndLoadsBackOrNamesTheFileAndField) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("gr-policy-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Policy policy = makeCase(PolicyRoundTrip::ParamType{
        "", 9, {3, 2}, {8}, PolicyActivation::Tanh, ObservationNormalisation::Kind::Scale, 0, false});
    savePolicyFile(policy, folder / "ship.json");
    // Comparing the written text checks every saved member at once, without an equality operator
    // on the policy.
    EXPECT_EQ(writePolicyJson(loadPolicyFile(folder / "ship.json")), writePolicyJson(policy));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary left

    Json broken = validDocument();
    // The first layer has three outputs, so a single bias is two short. The error has to carry the
    // file name, the field's path and both counts.
    broken["policy"]["layers"][0]["bias"] = {1};
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(folder / "broken.json") << broken.dump();
    try {
        loadPolicyFile(folder / "broken.json");
        // Reached only if loading did not throw; without it the test would pass when the broken
        // file was accepted.
        ADD_FAILURE() << "a broken file loaded";
    } catch (const GameError& e) {
        EXPECT_THAT(e.what(), HasSubstr("broken.json: policy.layers[0].bias: has 1 number, expected 3"));
    }
    EXPECT_THROW(loadPolicyFile(folder / "missing.json"), GameError);
    // Saving does not create missing folders; it fails instead.
    EXPECT_THROW(savePolicyFile(policy, folder / "no-such-folder" / "ship.json"), GameError);

    Policy notFinite = policy;
    // JSON has no way to write a NaN, so saving has to refuse it. The change is made on a copy,
    // which leaves the first policy intact for the comparison with the file below.
    notFinite.policy.layers[0].bias[0] = std::nanf("");
    EXPECT_THROW(savePolicyFile(notFinite, folder / "ship.json"), ArgumentError);
    EXPECT_EQ(writePolicyJson(loadPolicyFile(folder / "ship.json")), writePolicyJson(policy));  // old file kept
    fs::remove_all(folder);
}

// One layer of zero weights: the biases are the logits whatever the observations.
std::shared_ptr<const Policy> fixedLogits(std::vector<float> logits, std::vector<int> branches) {
    Policy policy;
    policy.observationCount = 1;
    policy.actionBranches = std::move(branches);
    PolicyLayer layer;
    // One row per logit and a single column for the one observation: every product is 0, which
    // leaves the bias alone.
    layer.weights.setZero(static_cast<Eigen::Index>(logits.size()), 1);
    // The map only views the vector's memory, but the assignment copies the numbers into the
    // layer, so the policy does not depend on the parameter after the return.
    layer.bias = Eigen::Map<Eigen::VectorXf>(logits.data(), static_cast<Eigen::Index>(logits.size()));
    policy.policy.layers.push_back(layer);
    return std::make_shared<const Policy>(std::move(policy));
}

// The softmax weights are the exponentials of the logits: 1, 2 and 3 out of 6 in the first branch,
// 1 and 99 out of 100 in the second. The test goes from greedy to sampling, then to a second
// generator with the same seed, and back to greedy.
TEST(PolicyRunner, SampledActionsFollowEachBranchSoftmaxAndRepeatWithTheSeed) {
    // Branch 0: probabilities 1/6, 2/6, 3/6. Branch 1: logits far apart, 0.01 / 0.99.
    PolicyRunner runner(fixedLogits({0, std::log(2.0f), std::log(3.0f), 0, std::log(99.0f)}, {3, 2}));
    const float observation[1] = {0.5f};
    int actions[2];
    runner.decide(observation, actions);
    EXPECT_EQ(actions[0], 2);  // greedy by default
    EXPECT_EQ(actions[1], 1);

    PolicyRng rng(42);
    // The runner is given the generator's address and draws from it on each decision, so the
    // generator has to live until another one, or null, takes its place.
    runner.sampleWith(&rng);
    EXPECT_TRUE(runner.sampling());
    // One list counts both branches: entries 0 to 2 belong to the first, 3 and 4 to the second.
    std::vector<int> counts(5, 0);
    std::vector<int> firstDraws;
    constexpr int DRAWS = 60000;
    for (int i = 0; i < DRAWS; ++i) {
        runner.decide(observation, actions);
        ++counts[actions[0]];
        ++counts[3 + actions[1]];
        // Packs both actions into one number without collisions, as the second is only 0 or 1:
        // actions 2 and 1 give 5.
        if (i < 50) firstDraws.push_back(actions[0] * 2 + actions[1]);
    }
    const double expected[5] = {1.0 / 6, 2.0 / 6, 3.0 / 6, 0.01, 0.99};
    // With 60000 draws the standard deviation of a share is at most sqrt(0.25 / 60000), about
    // 0.002, so the tolerance is roughly four of them in the worst case.
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(counts[k] / double(DRAWS), expected[k], 0.008) << k;

    // A new generator with the same seed has to give the same first 50 pairs, which also shows
    // that the 60000 decisions before left nothing behind in the runner that affects sampling.
    PolicyRng again(42);
    runner.sampleWith(&again);
    for (int i = 0; i < 50; ++i) {
        runner.decide(observation, actions);
        ASSERT_EQ(actions[0] * 2 + actions[1], firstDraws[i]) << i;
    }
    // Null switches sampling off, and the runner picks the highest logit again.
    runner.sampleWith(nullptr);
    runner.decide(observation, actions);
    EXPECT_EQ(actions[0], 2);
}

TEST(PolicyRunner, RefusesMisfittingNetworksAndSpans) {
    Policy policy = test::randomPolicy(3, {3, 2}, {4}, PolicyActivation::Tanh, 1);
    // The network still takes 3 inputs while the policy now claims 4, so the constructor has to
    // refuse it before any decision is made.
    policy.observationCount = 4;
    EXPECT_THROW(PolicyRunner{std::make_shared<const Policy>(policy)}, ArgumentError);
    EXPECT_THROW(PolicyRunner{nullptr}, ArgumentNullError);

    PolicyRunner runner(std::make_shared<const Policy>(test::randomPolicy(3, {3, 2}, {4}, PolicyActivation::Tanh, 1)));
    std::vector<float> observations(3, 0.0f);
    std::vector<int> actions(2);
    // Spans of the right sizes, 3 observations and 2 actions, are accepted first, so the refusals
    // below can only come from the one size that is changed in each call.
    EXPECT_NO_THROW(runner.decide(observations, actions));
    std::vector<float> tooFew(2, 0.0f);
    std::vector<int> tooManyActions(3);
    EXPECT_THROW(runner.decide(tooFew, actions), ArgumentError);
    EXPECT_THROW(runner.decide(observations, tooManyActions), ArgumentError);
}

}  // namespace
}  // namespace gr
