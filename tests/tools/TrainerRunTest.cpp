// The trainer as a whole: it learns the toy reach-the-target task in a few
// seconds, repeats itself with the same seed, continues from a checkpoint;
// the recorder hands each reward to the decision before it; the pipe
// protocol refuses bad and truncated messages with a clear error; and the
// gr-train program trains over worker processes and evaluates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/ContentFixture.h"
#include "trainer/Environment.h"
#include "trainer/Protocol.h"
#include "trainer/ToyEnvironment.h"
#include "trainer/Trainer.h"
#include "trainer/Workers.h"

namespace gr::train {
namespace {

using ::testing::HasSubstr;

// Each environment gets its own seed, so toyEnvironments(2, 1) uses seeds 1 and 2 and the two do
// not play identical episodes. The first argument, 4, is the number of agents.
std::unique_ptr<LocalEnvironments> toyEnvironments(int count, std::uint64_t seed) {
    std::vector<std::unique_ptr<TrainingEnvironment>> environments;
    for (int i = 0; i < count; ++i) environments.push_back(std::make_unique<ToyEnvironment>(4, seed + i));
    return std::make_unique<LocalEnvironments>(std::move(environments));
}

// Mean episode reward of greedy (or random) decisions on a fresh toy task.
double toyScore(const Policy* policy, int decisions) {
    // Environment seed and request seed are fixed, so a learnt policy and the random one are
    // measured from the same starting conditions and the scores can be compared from run to run.
    ToyEnvironment environment(4, 777);
    CollectRequest request;
    request.decisions = decisions;
    request.greedy = true;
    request.seed = 5;
    request.policy = policy != nullptr ? writePolicyJson(*policy) : RANDOM_POLICY;
    const Collected c = serveRequest(environment, request);
    double total = 0;
    for (const auto& e : c.episodes) total += e.reward;
    // With no finished episode there is no mean to take; -1 avoids dividing by zero and falls
    // below the score the learnt policy must reach.
    return c.episodes.empty() ? -1 : total / static_cast<double>(c.episodes.size());
}

TEST(TrainerRun, LearnsTheToyTaskInAFewSeconds) {
    auto source = toyEnvironments(2, 1);
    // The trainer works on the environments it is given here, so the source is declared first and
    // is destroyed after it.
    Trainer trainer(*source, TrainerSettings{});
    while (trainer.steps() < 80000) trainer.iterate();
    const Policy learnt = trainer.policy();
    const double random = toyScore(nullptr, 400);
    const double score = toyScore(&learnt, 400);
    // The best possible is about 0.9 (ten to twenty moves of -0.01, then +1).
    EXPECT_GT(score, 0.75) << "random scores " << random;
    EXPECT_LT(random, -0.3);
}

// Each trainer has its own pair of environments, because collecting moves an environment on:
// sharing one pair would give the second trainer different episodes and the runs could not match.
TEST(TrainerRun, SameSeedGivesTheSameRunAndACheckpointContinuesIt) {
    auto sourceA = toyEnvironments(2, 1);
    auto sourceB = toyEnvironments(2, 1);
    Trainer a(*sourceA, TrainerSettings{});
    Trainer b(*sourceB, TrainerSettings{});
    for (int i = 0; i < 3; ++i) {
        a.iterate();
        b.iterate();
    }
    // The comparison is exact, not within a tolerance, so anything that varies between runs and
    // reaches the learner fails here.
    EXPECT_EQ(a.checkpoint(), b.checkpoint());
    EXPECT_EQ(writePolicyJson(a.policy()), writePolicyJson(b.policy()));

    TrainerSettings other;
    other.seed = 2;
    auto sourceC = toyEnvironments(2, 1);
    Trainer c(*sourceC, other);
    c.iterate();
    EXPECT_NE(writePolicyJson(c.policy()), writePolicyJson(a.policy()));

    // A checkpoint through its text restores the whole learner.
    auto sourceD = toyEnvironments(2, 1);
    Trainer d(*sourceD, TrainerSettings{});
    // Going through dump and parse means that each number must survive being written as text; the
    // comparison after it allows no rounding.
    d.restore(nlohmann::json::parse(a.checkpoint().dump()));
    EXPECT_EQ(d.checkpoint(), a.checkpoint());
    EXPECT_EQ(d.iteration(), 3);
    EXPECT_EQ(d.steps(), a.steps());
    // A restored trainer must also be able to go on: the count moves from the restored 3 to 4, not
    // from 0 to 1.
    d.iterate();
    EXPECT_EQ(d.iteration(), 4);

    // A copy is damaged, so the checkpoint of trainer a stays good for the next case. With one
    // parameter missing, the message has to name the field at fault.
    nlohmann::json broken = a.checkpoint();
    broken["policy"].erase(broken["policy"].begin());
    try {
        d.restore(broken);
        ADD_FAILURE() << "a short network restored";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("policy: has"));
    }
    // Starting again from a good checkpoint leaves the missing key as the only damage. The JSON
    // library's own exceptions do not derive from std::runtime_error, so letting one of them
    // escape restore would fail this check.
    broken = a.checkpoint();
    broken.erase("statsMean");
    EXPECT_THROW(d.restore(broken), std::runtime_error);
}

// A reward is known only when the next decision is due, so each record call closes the previous
// decision and opens its own. Three calls therefore give two complete decisions: the first call's
// 9 is dropped, 0.5 goes to observation 1 and -1 with the end flag to observation 2. Observation 3
// is kept only as what follows, and its action does not appear.
TEST(TrainerRecorder, EachRewardAndEndGoesToTheDecisionBeforeIt) {
    TransitionRecorder recorder;
    recorder.start(1, 1, 1);
    const float o1[1] = {1}, o2[1] = {2}, o3[1] = {3};
    const int a0[1] = {0}, a1[1] = {1};
    EXPECT_FALSE(recorder.record(0, o1, a0, 9.0f, false));  // nothing before the first decision
    EXPECT_TRUE(recorder.record(0, o2, a1, 0.5f, false));
    EXPECT_TRUE(recorder.record(0, o3, a0, -1.0f, true));
    const Collected c = recorder.take();
    ASSERT_EQ(c.trajectories.size(), 1u);
    const Trajectory& t = c.trajectories[0];
    EXPECT_EQ(t.observations, (std::vector<float>{1, 2}));
    EXPECT_EQ(t.actions, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(t.rewards, (std::vector<float>{0.5f, -1.0f}));
    EXPECT_EQ(t.ends, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(t.next, (std::vector<float>{3}));
    EXPECT_EQ(c.decisions, 2);
}

// The agent count is the same as in smallCollected, so an undamaged collection passes the
// decoder's check against this spec.
EnvironmentSpec toySpec() { return ToyEnvironment(4, 1).spec(); }

// A fresh environment with a fixed seed makes each call return the same data. The cases below rely
// on that: they work out byte offsets from one call and damage the message built by another.
Collected smallCollected() {
    ToyEnvironment environment(4, 3);
    CollectRequest request;
    request.decisions = 5;
    request.policy = RANDOM_POLICY;
    return serveRequest(environment, request);
}

// The header states the length of the payload as given, so a payload cut or extended before this
// call still arrives whole and only its contents are wrong. To break the framing, change the
// returned bytes instead.
std::vector<std::uint8_t> message(MessageType type, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> bytes = encodeHeader(type, payload.size());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Reads one message from a pipe holding exactly `bytes`.
Message throughPipe(const std::vector<std::uint8_t>& bytes) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    // Nobody reads until this write returns, so the message must fit in the pipe's buffer; a
    // larger one would block here for ever. That is why the collections used are small.
    const ssize_t written = ::write(fds[1], bytes.data(), bytes.size());
    ::close(fds[1]);
    EXPECT_EQ(written, static_cast<ssize_t>(bytes.size()));
    try {
        // The write end is closed by now, so a message that stops early meets the end of the pipe
        // instead of a read that waits for ever.
        Message m = readMessage(fds[0], "worker 2");
        ::close(fds[0]);
        return m;
    } catch (...) {
        ::close(fds[0]);
        // Rethrowing keeps the exception's own type, which the tests catch as ProtocolError, after
        // the descriptor has been closed.
        throw;
    }
}

TEST(TrainerProtocol, MessagesRoundTrip) {
    const EnvironmentSpec spec = toySpec();
    const EnvironmentSpec back = decodeSpec(encodeSpec(spec));
    EXPECT_EQ(back.agents, spec.agents);
    EXPECT_EQ(back.branches, spec.branches);
    EXPECT_EQ(back.secondsPerDecision, spec.secondsPerDecision);

    // The policy travels as plain text; its quotes and braces must come back unchanged.
    CollectRequest request{17, 99, true, "{\"policy\": 1}"};
    const CollectRequest request2 = decodeRequest(encodeRequest(request));
    EXPECT_EQ(request2.decisions, 17);
    EXPECT_EQ(request2.seed, 99u);
    EXPECT_TRUE(request2.greedy);
    EXPECT_EQ(request2.policy, request.policy);

    const Collected c = smallCollected();
    const Message m = throughPipe(message(MessageType::Collected, encodeCollected(c)));
    EXPECT_EQ(m.type, MessageType::Collected);
    // The decoder needs the spec as well as the payload, since it checks the agent count and the
    // actions against what the worker announced.
    const Collected c2 = decodeCollected(m.payload, spec);
    ASSERT_EQ(c2.trajectories.size(), 4u);
    // The later trajectories are compared because a wrong length read in an earlier one would
    // shift everything after it.
    EXPECT_EQ(c2.trajectories[2].observations, c.trajectories[2].observations);
    EXPECT_EQ(c2.trajectories[3].actions, c.trajectories[3].actions);
    EXPECT_EQ(c2.decisions, c.decisions);
    EXPECT_EQ(c2.episodes.size(), c.episodes.size());
}

// The bytes come from a function, so a message is built when its case runs and not when the cases
// are registered. The name becomes part of the test's name, so it must be unique and made of
// letters and digits; the error is a part of the expected text.
struct BadMessage {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* error;
};

class TrainerBadMessage : public ::testing::TestWithParam<BadMessage> {};

// Framing faults are thrown while reading the pipe and content faults while decoding the payload;
// one handler covers both. An exception of another type is not caught and fails the case.
TEST_P(TrainerBadMessage, IsAClearProtocolError) {
    try {
        const Message m = throughPipe(GetParam().bytes());
        decodeCollected(m.payload, toySpec());
        ADD_FAILURE() << "accepted";
    } catch (const ProtocolError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().error));
    }
}

std::vector<std::uint8_t> collectedBytes() {
    return message(MessageType::Collected, encodeCollected(smallCollected()));
}

// The first trajectory's first reward sits after its decision count and the
// observations and actions of its decisions.
std::size_t firstRewardOffset() {
    const Collected c = smallCollected();
    // The two fours are the agent count and the first trajectory's decision count. After the
    // 12-byte header the observations thus start at byte 20, and observations and actions take 4
    // bytes a value. A change to the layout must be repeated here and in the action case below.
    return HEADER_SIZE + 4 + 4 + c.trajectories[0].observations.size() * 4 + c.trajectories[0].actions.size() * 4;
}

// The cases follow the order of reading: header, payload length, then contents. A pipe that closes
// before the first byte is reported as closed, while one that closes after 3 bytes is a truncated
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrainerBadMessage,
    ::testing::Values(BadMessage{"Empty", [] { return std::vector<std::uint8_t>{}; }, "worker 2 closed its pipe"},
                      BadMessage{"TruncatedHeader",
                                 [] {
                                     return std::vector<std::uint8_t>{0x47, 0x52, 0x54};
                                 },
                                 "truncated message from worker 2: the pipe closed after 3 of the header's 12 bytes"},
                      BadMessage{"WrongMagic",
                                 [] {
                                     auto b = collectedBytes();
                                     b[0] = 'X';
                                     return b;
                                 },
                                 "the magic is not \"GRT1\""},
                      BadMessage{"UnknownType", [] { return message(static_cast<MessageType>(42), {}); },
                                 "unknown message type 42"},
                      BadMessage{"HugeLength",
                                 [] {
                                     auto b = encodeHeader(MessageType::Collected, 0);
                                     // The last four header bytes hold the payload length; all
                                     // ones give 4294967295 in either byte order. No payload
                                     // follows, so the limit has to be checked before reading it,
                                     // or the error would be a truncation.
                                     b[8] = b[9] = b[10] = b[11] = 0xff;
                                     return b;
                                 },
                                 "beyond the limit"},
                      BadMessage{"TruncatedPayload",
                                 [] {
                                     auto b = collectedBytes();
                                     // The header still promises the full length, so it is the
                                     // pipe that runs out, 10 bytes early.
                                     b.resize(b.size() - 10);
                                     return b;
                                 },
                                 "truncated message from worker 2: the pipe closed after"},
                      BadMessage{"PayloadShorterThanItsContents",
                                 [] {
                                     auto payload = encodeCollected(smallCollected());
                                     // Here the header is made for the shortened payload, so
                                     // reading succeeds and the decoder is the one to run out of
                                     // bytes.
                                     payload.resize(payload.size() - 9);
                                     return message(MessageType::Collected, payload);
                                 },
                                 "truncated at"},
                      BadMessage{"LeftOverBytes",
                                 [] {
                                     auto payload = encodeCollected(smallCollected());
                                     payload.push_back(0);
                                     return message(MessageType::Collected, payload);
                                 },
                                 "1 bytes left over"},
                      BadMessage{"WrongAgentCount",
                                 [] {
                                     auto b = collectedBytes();
                                     // This is the lowest byte of the agent count, turning 4 into
                                     // 3.
                                     b[HEADER_SIZE] = 3;
                                     return b;
                                 },
                                 "has 3 agents, the worker said 4"},
                      BadMessage{"ActionOutsideItsBranch",
                                 [] {
                                     auto b = collectedBytes();
                                     const std::size_t firstAction =
                                         HEADER_SIZE + 8 + smallCollected().trajectories[0].observations.size() * 4;
                                     // The branch allows actions 0 to 2. Only the lowest byte of
                                     // the four is replaced, and the others are zero for such
                                     // small values, so the action reads as 7.
                                     b[firstAction] = 7;
                                     return b;
                                 },
                                 "action 7 of agent 0 is outside its branch of 3"},
                      BadMessage{"RewardNotFinite",
                                 [] {
                                     auto b = collectedBytes();
                                     const float nan = std::nanf("");
                                     std::memcpy(b.data() + firstRewardOffset(), &nan, 4);
                                     return b;
                                 },
                                 "rewards[0] is not finite"}),
    [](const ::testing::TestParamInfo<BadMessage>& info) { return std::string(info.param.name); });

TEST(TrainerProtocol, ABadHelloOrRequestIsRefused) {
    EnvironmentSpec spec = toySpec();
    // A branch of size 0 offers no action to choose.
    spec.branches = {3, 0};
    EXPECT_THROW(decodeSpec(encodeSpec(spec)), ProtocolError);
    auto request = encodeRequest(CollectRequest{5, 1, false, "xyz"});
    request.resize(request.size() - 1);
    EXPECT_THROW(decodeRequest(request), ProtocolError);
}

// Runs gr-train with `arguments`; the exit code and what it printed.
std::pair<int, std::string> grTrain(const std::string& arguments) {
    // The shell splits the arguments at spaces, so paths among them must not contain any. Standard
    // error is joined to the output because the tests look for error messages there too.
    const std::string command = std::string(GR_BUILD_DIR) + "/gr-train " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = ::pclose(pipe);
    // The exit code is meaningful only after a normal exit; -1 stands for the rest and cannot be
    // mistaken for a real code, which lies between 0 and 255.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A file that cannot be opened reads as an empty text, so only a separate existence check tells
// the two apart.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TrainerProgram, TrainsOverWorkerProcessesRepeatablyAndEvaluates) {
    test::TempDir dir;
    const auto first = dir.path() / "first";
    const auto second = dir.path() / "second";
    const std::string common = " --env toy --steps 6000 --workers 3 --seed 5 --out ";
    const auto [code, output] = grTrain(common + first.string());
    ASSERT_EQ(code, 0) << output;
    EXPECT_THAT(output, HasSubstr("iteration 1: "));
    EXPECT_THAT(output, HasSubstr("steps/s"));
    ASSERT_EQ(grTrain(common + second.string()).first, 0);
    // Three worker processes finish in no fixed order, so equal files show that their timing does
    // not reach the learner.
    EXPECT_EQ(fileText(first / "checkpoint.json"), fileText(second / "checkpoint.json"));
    for (const char* file : {"policy.json", "training.csv", "training.svg", "training.png", "checkpoint.json"}) {
        EXPECT_TRUE(std::filesystem::exists(first / file)) << file;
    }
    // Read before resuming, because the resumed run writes to the same file and its old rows must
    // still be at the start.
    const std::string csv = fileText(first / "training.csv");
    EXPECT_THAT(csv, ::testing::StartsWith("iteration,steps,episodes,mean_reward"));

    // --resume continues to a larger total and keeps the rows before it.
    const auto [resumed, resumeOutput] =
        grTrain(" --env toy --steps 9000 --workers 3 --seed 5 --resume --out " + first.string());
    ASSERT_EQ(resumed, 0) << resumeOutput;
    EXPECT_THAT(resumeOutput, HasSubstr("resuming at iteration"));
    EXPECT_THAT(fileText(first / "training.csv"), ::testing::StartsWith(csv));

    const auto [evalCode, table] = grTrain("eval --env toy --episodes 20 --policy " + (first / "policy.json").string());
    ASSERT_EQ(evalCode, 0) << table;
    EXPECT_THAT(table, HasSubstr("| all |"));
    EXPECT_THAT(table, HasSubstr("policy diamonds/min"));
    EXPECT_THAT(table, HasSubstr("random diamonds/min"));

    // A file that cannot be read ends with code 1, an unknown environment name with code 2.
    const auto [badCode, badOutput] = grTrain("eval --env toy --policy " + (dir.path() / "none.json").string());
    EXPECT_EQ(badCode, 1);
    EXPECT_THAT(badOutput, HasSubstr("none.json: cannot read it"));
    EXPECT_EQ(grTrain("--env mars --out " + dir.path().string()).first, 2);
}

TEST(TrainerProgram, CtrlCStopsCleanlyAndKeepsTheLastCheckpoint) {
    test::TempDir dir;
    const std::string program = std::string(GR_BUILD_DIR) + "/gr-train";
    const std::string out = (dir.path() / "run").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child becomes the trainer, with far more steps than it can finish before the signal. If
    // the program cannot be started, _exit leaves with 127 without running the test program's own
    // exit handlers in the child.
    if (pid == 0) {
        ::freopen("/dev/null", "w", stdout);
        ::execl(program.c_str(), program.c_str(), "--env", "toy", "--steps", "100000000", "--workers", "2", "--out",
                out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto checkpoint = dir.path() / "run" / "checkpoint.json";
    // Waits up to 500 times 20 ms, 10 seconds, for the first checkpoint, so that the signal
    // arrives when there is something to keep.
    for (int i = 0; i < 500 && !std::filesystem::exists(checkpoint); ++i) ::usleep(20000);
    ASSERT_TRUE(std::filesystem::exists(checkpoint));
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number 2, the shell's convention. As the process must also have
    // exited normally, the program has to handle the signal and return this code itself.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // Parsing throws on a half-written file, so this also checks that the interrupt left the
    // checkpoint whole.
    const nlohmann::json saved = nlohmann::json::parse(fileText(checkpoint));
    EXPECT_GE(saved.at("iteration").get<int>(), 1);
    // The policy file beside it is whole, and a resumed run picks up there.
    EXPECT_TRUE(parsePolicy(fileText(dir.path() / "run" / "policy.json")).policy);
    const auto [code, output] = grTrain("--env toy --workers 2 --resume --steps " +
                                        std::to_string(saved.at("steps").get<long>() + 1000) + " --out " + out);
    EXPECT_EQ(code, 0) << output;
    EXPECT_THAT(output, HasSubstr("resuming at iteration " + std::to_string(saved.at("iteration").get<int>())));
}

}  // namespace
}  // namespace gr::train
