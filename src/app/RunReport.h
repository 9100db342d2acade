#pragma once
// The report of a run (`--report FILE|-`): what the level did, in one JSON
// object, so runs can be checked and compared.
//
//   { "version": 1, "level": 1, "seed": 7, "frames": 3600, "unscaledTime": 60.0,
//     "gameTime": 58.2, "status": "GameOver", "ended": true, "reason": "OutOfGas",
//     "stars": 0, "counters": { "coins", "flips", "hits", "planetsVisited", "revives",
//     "diamondsCollected", "diamondsTotal", "coinsBudget", "ufosDestroyed" },
//     "player": { "coins", "levelReached", "ownedVehicles", "equippedVehicle", "rockets" },
//     "events": [ { "t", "name", "args" } ], "skipped": [ { "index", "t", "do", "button" } ],
//     "audio": { "started", "tracks" }, "enemies": [ { "name", "pathLength",
//     "diamondsPassed", "collisions", "shots", "hitsOnPlayer" } ],
//     "tutorial": [ { "t", "hint" } ], "scene": "Level",
//     "stateHash": "..." }
//
// `events` lists every raise of the level manager's ten level events, in
// order, timed by the script clock (unscaled seconds since the first scene
// loaded), enum arguments by name. `skipped` lists script entries nothing
// could take (scripted runs only); each is also in `events` as "skipped",
// with the action and the button's name as its arguments. `tutorial` lists
// the hint cards shown, by record name (left out when none showed). `scene` is the
// scene open at the stop. The player's vehicles and the rockets fitted to
// the equipped one are named by their records. `enemies` has one entry per
// enemy ship of the level, in the level's order (left out for a level without
// ships). `stateHash` digests the vehicle's pose
// and velocity and the counters, so two runs with the same content, script
// and seed give the same hash. What is not known is left out: no level
// scene, no level fields; no end yet, no reason; no rating, no stars.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptClock.h"
#include "app/ScriptPlayer.h"
#include "audio/SoundLog.h"
#include "content/JsonDocument.h"
#include "enemies/EnemyRunLog.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "level/GameStatus.h"

namespace gr {

class Vehicle;

// The vehicle's main body at the stop: world position, rotation in degrees,
// velocity in units per second, angular velocity in degrees per second.
struct VehicleState {
    Vector2 position;
    float rotation = 0;
    Vector2 velocity;
    float angularVelocity = 0;
};

struct RunCounters {
    std::int32_t coins = 0;  // worth of the coins collected in this run
    std::int32_t flips = 0;
    std::int32_t hits = 0;
    std::int32_t planetsVisited = 0;
    std::int32_t revives = 0;
    std::optional<std::int32_t> diamondsCollected;
    std::int32_t diamondsTotal = 0;
    std::int32_t coinsBudget = 0;
    // UFOs crashed by ramming (not part of the state hash).
    std::int32_t ufosDestroyed = 0;
};

struct LevelEventRecord {
    double t = 0;
    std::string name;
    Json args = Json::array();
};

// Everything a report says.
struct RunFacts {
    std::optional<std::int32_t> level;  // 1-based
    std::uint64_t seed = 0;
    std::int64_t frames = 0;
    double unscaledTime = 0;
    double gameTime = 0;
    std::optional<GameStatus> status;
    std::optional<bool> ended;
    std::optional<LevelEndedReason> reason;
    std::optional<std::int32_t> stars;
    std::optional<RunCounters> counters;
    std::optional<std::int32_t> playerCoins;
    std::optional<std::int32_t> levelReached;
    std::vector<std::string> ownedVehicles;  // in order of purchase
    std::optional<std::string> equippedVehicle;
    std::vector<std::string> rockets;  // fitted to the equipped vehicle, in mount order
    std::optional<std::string> scene;
    std::vector<LevelEventRecord> events;
    std::optional<VehicleState> vehicle;
    std::optional<std::vector<ScriptPlayer::Skipped>> skipped;
    // The sounds started and the tracks played (SoundLog.h); null leaves it out.
    Json audio;
    // What each enemy ship of the level did (EnemyRunLog.h).
    std::vector<EnemyShipRecord> enemies;
    // The tutorial hints shown, in order.
    std::vector<LevelEventRecord> tutorial;
};

class RunReport {
public:
    static constexpr int VERSION = 1;
    // A level that ended and got no rating counts as settled this long
    // after its end, for runs where nothing rates levels.
    static constexpr double UNRATED_END_WAIT = 2.0;
    // The longest wait for the end screen to finish paying after the rating
    // (counted afresh whenever a rewarded advertisement freezes or thaws the
    // game), so a run whose end screen never finishes still stops.
    static constexpr double END_SCREEN_WAIT_LIMIT = 30.0;

    // Listens to the level events from now on.
    explicit RunReport(const ScriptClock& clock);
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    const std::vector<LevelEventRecord>& events() const { return events_; }
    // The level has ended and no vehicle has been put back in play since;
    // it was rated (or UNRATED_END_WAIT has passed without a rating); and
    // the end screen, where the level has one, has finished its sequence
    // (the bonus and the stars paid) with no rewarded advertisement showing
    // (or END_SCREEN_WAIT_LIMIT has passed, with a warning).
    bool levelSettled() const;

    // The game's state now, with the run's seed and frame count.
    RunFacts capture(std::uint64_t seed, std::int64_t frames) const;
    // The vehicle's body (its rigid body, else its transform at rest).
    static VehicleState stateOf(const Vehicle& vehicle);

    static Json toJson(const RunFacts& facts);
    // 16 hex digits over the vehicle state and the counters.
    static std::string stateHash(const RunFacts& facts);
    // What stands in the way of a report at `path`, in words ("there is no
    // folder out"); empty when nothing does. Checked before the run, so a
    // long run is not lost to a mistyped path; it opens nothing (a pipe
    // would wait for its reader).
    static std::string checkPlace(const std::string& path);
    // "-" writes to `out`. The report goes into what `path` names, symbolic
    // links followed: a file (or a new one) is written beside it and renamed
    // over it, so a reader never sees half a report; a device or a pipe is
    // written in place. A GameError naming the path when it cannot be written.
    static void write(const Json& report, const std::string& path, std::ostream& out);

private:
    void record(std::string name, Json args = Json::array());

    const ScriptClock& clock_;
    std::vector<LevelEventRecord> events_;
    std::vector<LevelEventRecord> hints_;
    std::optional<double> endedAt_;
    bool ratedSinceEnd_ = false;
    std::optional<LevelEndedReason> reason_;
    std::optional<std::int32_t> stars_;
    bool endScreenFinished_ = false;
    bool frozen_ = false;
    // Since when the end screen has been waited for.
    double endScreenWaitFrom_ = 0;
    mutable bool endScreenWarned_ = false;
    Subscriptions subscriptions_;
    SoundLog sounds_;
};

}  // namespace gr
