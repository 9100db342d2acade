/*
 * Runs the game on its own thread and hands control back and forth with the learner through one
 * mutex, one condition variable and a phase. The constructor hooks enemy creation, starts the game
 * and waits until all seats exist. Each collect() call then posts a request, the driver lets
 * frames run while the seats record their decisions, and the driver hands over the result once the
 * slowest agent has enough. The destructor asks the game to quit and joins its thread.
 */
#include "trainer/ArenaEnvironment.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "app/GameApp.h"
#include "enemies/EnemyAgent.h"
#include "enemies/EnemyBrains.h"
#include "enemies/SpaceShip.h"
#include "enemies/SteeringController.h"
#include "enemies/TrainingManager.h"
#include "level/LevelManager.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Time.h"

namespace gr::train {

namespace {

// What a seat has seen of its ship's record, to count what each decision brought.
struct ShipCounts {
    // Running totals as last read from the ship's record; the next decision counts the difference.
    std::int32_t diamonds = 0;
    std::int32_t collisions = 0;
};

}  // namespace

// Everything the game thread and the learner's thread share, under `mutex`.
struct ArenaEnvironment::Shared {
    // Normal order is Starting, Ready, Collecting, Collected and back to Ready. The game thread
    // sets Ready the first time, Collected and Failed; the learner's thread sets Collecting, the
    // later Ready and Quitting.
    enum class Phase { Starting, Ready, Collecting, Collected, Quitting, Failed };

    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Starting;
    std::string failure;
    // The request in hand.
    IDecisionMaker* maker = nullptr;
    // Complete decisions that each agent must reach, compared with the agent that has the fewest.
    std::size_t target = 0;
    TransitionRecorder recorder;
    Collected result;
    EnvironmentSpec spec;

    // One agent's seat: its decisions go through here.
    class Seat final : public IDecisionMaker {
    public:
        // The index is the agent's place in the recorder and so in the resulting trajectories. The
        // branches are copied, so the span handed out by actionBranches() refers to the seat's own
        // storage.
        Seat(Shared& shared, EnemyAgent& agent, int index)
            : shared_(shared), agent_(&agent), index_(index), branches_(agent.actionBranches) {
            fallback_ = std::make_shared<SteeringController>(EnemyBrains::SensorDegrees(agent));
        }
        int observationCount() const override { return agent_->observationSize; }
        std::span<const int> actionBranches() const override { return branches_; }

        // Runs on the game thread during a frame, without taking the mutex. That works because the
        // learner's thread is blocked inside collect() while frames run, so it touches neither the
        // maker nor the recorder.
        void decide(std::span<const float> observations, std::span<int> actions) override {
            // A changed episode count means the previous decision was the last of its episode. Its
            // reward is then read from lastDecisionReward() instead of the agent's current reward.
            const bool ended = agent_->CompletedEpisodes() != episodes_;
            episodes_ = agent_->CompletedEpisodes();
            const float reward = ended ? agent_->lastDecisionReward() : agent_->GetReward();
            if (shared_.maker != nullptr) {
                shared_.maker->decide(observations, actions);
            } else {
                fallback_->decide(observations, actions);
            }
            TransitionRecorder& recorder = shared_.recorder;
            // The reward belongs to the previous decision, which this call completes. The very
            // first call completes nothing, so it adds no reward or length to the episode.
            if (recorder.record(index_, observations, actions, reward, ended)) {
                episodeReward_ += reward;
                ++episodeDecisions_;
            }
            ShipCounts now;
            if (agent_->kart && agent_->kart->record() != nullptr) {
                now.diamonds = agent_->kart->record()->diamondsPassed;
                now.collisions = agent_->kart->record()->collisions;
            }
            // Reports one event per new diamond or collision: going from 3 to 5 diamonds calls
            // countDiamond() twice.
            for (std::int32_t i = counts_.diamonds; i < now.diamonds; ++i) recorder.countDiamond();
            for (std::int32_t i = counts_.collisions; i < now.collisions; ++i) recorder.countCollision();
            episodeDiamonds_ += now.diamonds - counts_.diamonds;
            episodeCollisions_ += now.collisions - counts_.collisions;
            counts_ = now;
            // Comes after the additions above, so the summary includes the final decision's reward
            // and events before the totals restart.
            if (ended) {
                recorder.episodeEnded({episodeReward_, episodeDecisions_, episodeDiamonds_, episodeCollisions_});
                episodeReward_ = 0;
                episodeDecisions_ = 0;
                episodeDiamonds_ = 0;
                episodeCollisions_ = 0;
            }
        }

        EnemyAgent* agent() const { return agent_; }
        int episodeDecisions() const { return episodeDecisions_; }

    private:
        Shared& shared_;
        EnemyAgent* agent_;
        int index_;
        std::vector<int> branches_;
        std::shared_ptr<IDecisionMaker> fallback_;
        int episodes_ = 0;
        float episodeReward_ = 0;
        std::int32_t episodeDecisions_ = 0;
        std::int32_t episodeDiamonds_ = 0;
        std::int32_t episodeCollisions_ = 0;
        ShipCounts counts_;
    };
    std::vector<std::shared_ptr<Seat>> seats;
};

namespace {

// The game side of the hand-over, at the start of every frame.
class ArenaDriver final : public EngineSystem {
public:
    explicit ArenaDriver(ArenaEnvironment::Shared& shared) : shared_(shared) {}

    // Holds the mutex except while waiting. Returning lets one frame run; staying in the loop
    // keeps the game frozen.
    void frameStart() override {
        using Phase = ArenaEnvironment::Shared::Phase;
        std::unique_lock lock(shared_.mutex);
        if (shared_.phase == Phase::Starting) {
            // The arena counts as ready only when all enemies have their seats, because the
            // recorder is sized from that number.
            if (shared_.seats.size() < static_cast<std::size_t>(TrainingManager::ENEMY_COUNT)) return;
            Time::setTimeScale(ArenaEnvironment::TIME_SCALE);
            const EnemyAgent& first = *shared_.seats.front()->agent();
            // Sizes are taken from the first agent and stand for all of them. The time per
            // decision is the physics step times the decision period: a step of 0.02 s and a
            // period of 5 give 0.1 s. A period below 1 counts as 1.
            shared_.spec = {static_cast<int>(shared_.seats.size()), first.observationSize, first.actionBranches,
                            Time::fixedDeltaTime() * static_cast<double>(std::max(1, first.decisionPeriod))};
            shared_.recorder.start(shared_.spec.agents, shared_.spec.observations,
                                   static_cast<int>(shared_.spec.branches.size()));
            shared_.phase = Phase::Ready;
            shared_.changed.notify_all();
        }
        for (;;) {
            if (shared_.phase == Phase::Quitting) {
                Application::Quit();
                return;
            }
            if (shared_.phase == Phase::Collecting) {
                // Checked once per frame, so agents can end up with more decisions than asked for,
                // and not all with the same number. A target of 0 is met at once, without running
                // a frame.
                if (shared_.recorder.fewestCompleted() < shared_.target) break;
                shared_.result = shared_.recorder.take();
                shared_.phase = Phase::Collected;
                shared_.changed.notify_all();
            }
            // Reached in Ready and Collected. The loop tests the phase again after each wake-up,
            // so a spurious one does no harm.
            shared_.changed.wait(lock);
        }
        // An episode that runs too long ends here, as a time-out.
        for (const auto& seat : shared_.seats) {
            if (seat->episodeDecisions() >= ArenaEnvironment::MAX_EPISODE_DECISIONS) seat->agent()->EndEpisode();
        }
    }

private:
    ArenaEnvironment::Shared& shared_;
};

}  // namespace

ArenaEnvironment::ArenaEnvironment(const EnvironmentOptions& options) : shared_(std::make_unique<Shared>()) {
    Shared& shared = *shared_;
    TrainingManager::changeLevels = options.level == 0;
    TrainingManager::diamondExpansion = options.diamondScale;
    TrainingManager::passCheckpointReward = options.passReward;
    // The level a game of this process played before belongs to content that is gone.
    LevelManager::level = nullptr;
    // Must be installed before the game thread starts, since the enemies are created there. Seats
    // are numbered in order of creation.
    TrainingManager::OnEnemyCreated = [&shared](EnemyAgent& agent) {
        std::lock_guard lock(shared.mutex);
        auto seat = std::make_shared<Shared::Seat>(shared, agent, static_cast<int>(shared.seats.size()));
        shared.seats.push_back(seat);
        agent.setDecisionMaker(seat);
    };
    std::string pattern = (std::filesystem::temp_directory_path() / "gr-train-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so `pattern` holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary data folder");
    const std::string dataDir = pattern;
    Options game;
    game.headless = true;
    game.scene = TrainingManager::SCENE;
    game.seed = options.seed;
    game.dataDir = dataDir;
    game.contentDir = options.content.string();
    if (options.level > 0) game.level = options.level;
    // The options and the folder name are captured by value because the thread outlives this
    // constructor. Shared is captured by reference: it lives on the heap, and the thread is joined
    // before it is destroyed.
    game_ = std::thread([&shared, game, dataDir] {
        std::ostringstream out;
        std::ostringstream err;
        int code = 1;
        try {
            GameApp app(game, "gr-train", out, err);
            app.addPlayerSystems = [&shared](Engine& engine) { engine.addSystem<ArenaDriver>(shared); };
            code = app.run();
        } catch (const std::exception& e) {
            err << e.what();
        }
        // The app has gone out of scope by now, so its data folder can be removed. The error code
        // keeps a failed removal from throwing out of the thread.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::lock_guard lock(shared.mutex);
        // Any end that was not asked for is a failure, even with exit code 0. Without this the
        // learner's thread would wait forever for a phase that never comes.
        if (shared.phase != Shared::Phase::Quitting) {
            shared.failure = "the training arena stopped (exit " + std::to_string(code) + "): " + err.str();
            shared.phase = Shared::Phase::Failed;
        }
        shared.changed.notify_all();
    });
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return shared.phase != Shared::Phase::Starting; });
    if (shared.phase == Shared::Phase::Failed) {
        const std::string why = shared.failure;
        lock.unlock();
        // The destructor does not run when a constructor throws, and destroying a joinable
        // std::thread terminates the process, so the join has to happen here.
        game_.join();
        throw std::runtime_error(why);
    }
    // Kept as a copy, so spec() needs no lock.
    spec_ = shared.spec;
}

ArenaEnvironment::~ArenaEnvironment() {
    {
        std::lock_guard lock(shared_->mutex);
        // A failed game has already left its loop, so that phase is kept.
        if (shared_->phase != Shared::Phase::Failed) shared_->phase = Shared::Phase::Quitting;
        shared_->changed.notify_all();
    }
    // Joined outside the lock, because the game thread needs the mutex to see the request to quit.
    // The callback is cleared only afterwards, as it refers to Shared.
    if (game_.joinable()) game_.join();
    TrainingManager::OnEnemyCreated = nullptr;
}

// The maker is used on the game thread and must stay alive until this returns. `decisions` must
// not be negative, as it is converted to an unsigned count.
Collected ArenaEnvironment::collect(IDecisionMaker* maker, int decisions) {
    Shared& shared = *shared_;
    std::unique_lock lock(shared.mutex);
    if (shared.phase == Shared::Phase::Failed) throw std::runtime_error(shared.failure);
    shared.maker = maker;
    shared.target = static_cast<std::size_t>(decisions);
    shared.phase = Shared::Phase::Collecting;
    shared.changed.notify_all();
    shared.changed.wait(
        lock, [&] { return shared.phase == Shared::Phase::Collected || shared.phase == Shared::Phase::Failed; });
    // The game can also stop in the middle of a request; its message is then thrown here.
    if (shared.phase == Shared::Phase::Failed) throw std::runtime_error(shared.failure);
    shared.phase = Shared::Phase::Ready;
    shared.maker = nullptr;
    return std::move(shared.result);
}

}  // namespace gr::train
