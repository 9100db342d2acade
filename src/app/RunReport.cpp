/*
 * Listens to the game's level events while a run plays, then turns them and the game's state at
 * the stop into one JSON report and delivers it to a file, a device or a stream. The event
 * handlers fill the lists and flags from which levelSettled() tells whether the level is over;
 * capture() copies these together with live game state into a plain RunFacts. toJson() and
 * stateHash() work from those facts alone and ask the game for nothing more. checkPlace() and
 * write() follow the path's links with the same helper, so both look for the same target.
 */
#include "app/RunReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

#include "foundation/Errors.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/TutorialStep.h"
#include "ui/GameUI.h"
#include "ui/Tutorial.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

// Slack for comparing clock times that are sums of 1/60 s: a wait of 2.0 s may add up to a hair
// less, and without this it would last one frame longer.
constexpr double TIME_TOLERANCE = 1e-6;

// Frame times are sums of 1/60 s; to the microsecond they read as written
// (4.5, not 4.499999999999989).
double reportedTime(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// 64-bit FNV-1a: a fixed digest, the same on every build and run.
class Digest {
public:
    // Takes the value low byte first by shifting, not by reading memory, so the machine's byte
    // order cannot change the hash: 1 goes in as the bytes 1, 0, 0, 0.
    void add(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFFu;
            hash_ *= PRIME;
        }
    }
    void add(std::int32_t value) { add(static_cast<std::uint32_t>(value)); }
    // By its bits, so any change shows; -0 and 0 are the same pose.
    void add(float value) { add(std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value)); }
    void add(Vector2 v) {
        add(v.x);
        add(v.y);
    }
    std::string hex() const {
        // Sixteen digits and the closing zero; the format pads with leading zeros, so the text has
        // the same length for any hash.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    static constexpr std::uint64_t PRIME = 0x100000001b3ull;
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The level events with the script's skipped entries among them, in time order.
std::vector<LevelEventRecord> withSkipped(const RunFacts& f) {
    std::vector<LevelEventRecord> events = f.events;
    // Unset means no skipped list was supplied, which differs from a list that is empty.
    if (!f.skipped) return events;
    for (const ScriptPlayer::Skipped& s : *f.skipped) {
        Json args = Json::array({to_string(s.action)});
        if (!s.button.empty()) args.push_back(s.button);
        events.push_back({s.t, "skipped", std::move(args)});
    }
    // The sort must be stable: skipped entries were appended last, so at equal times a level event
    // stays ahead of a skipped entry, and each kind keeps its own order.
    std::stable_sort(events.begin(), events.end(),
                     [](const LevelEventRecord& a, const LevelEventRecord& b) { return a.t < b.t; });
    return events;
}

}  // namespace

// Each handler captures `this`, so the object must stay where it is while subscribed. Handlers
// that do more than record also keep the state levelSettled() depends on.
RunReport::RunReport(const ScriptClock& clock) : clock_(clock) {
    using LM = LevelManager;
    subscriptions_ += LM::OnCollectedAllDiamonds.subscribe([this] { record("OnCollectedAllDiamonds"); });
    subscriptions_ +=
        LM::OnCollectedDiamond.subscribe([this](std::int32_t missing) { record("OnCollectedDiamond", {missing}); });
    subscriptions_ += LM::OnGameStart.subscribe([this] { record("OnGameStart"); });
    // Hints go into their own list and not among the level events; the arguments stay empty
    // because toJson() writes just the time and the name.
    subscriptions_ += Tutorial::OnStepShown.subscribe([this](const TutorialStep& step) {
        hints_.push_back({clock_.now().value_or(0.0), step.name, Json::array()});
    });
    subscriptions_ += LM::OnPlayerRevive.subscribe([this] { record("OnPlayerRevive"); });
    subscriptions_ += LM::OnPlayerRevived.subscribe([this] { record("OnPlayerRevived"); });
    subscriptions_ += LM::OnGamePaused.subscribe([this](bool paused) { record("OnGamePaused", {paused}); });
    subscriptions_ += LM::OnGameFreezed.subscribe([this](bool frozen) {
        record("OnGameFreezed", {frozen});
        // A rewarded advertisement (the revive, the doubled bonus) holds the
        // game while it shows; its reward is paid before it thaws.
        frozen_ = frozen;
        endScreenWaitFrom_ = clock_.now().value_or(0.0);
    });
    subscriptions_ += LM::OnLevelEnded.subscribe([this](LevelEndedReason reason) {
        record("OnLevelEnded", {to_string(reason)});
        endedAt_ = clock_.now().value_or(0.0);
        // A level can end again after a revive, so the rating and the finished end screen of an
        // earlier end must not count for this one.
        ratedSinceEnd_ = false;
        endScreenFinished_ = false;
        reason_ = reason;
    });
    subscriptions_ += LM::OnLevelRated.subscribe([this](LevelEndedReason reason, std::int32_t stars) {
        record("OnLevelRated", {to_string(reason), stars});
        ratedSinceEnd_ = true;
        stars_ = stars;
        // The wait for the end screen counts from the rating, not from the end of the level,
        // however long the rating took to come.
        endScreenWaitFrom_ = clock_.now().value_or(0.0);
    });
    // The end screen's sequence ends with the buttons, after the bonus and the stars.
    subscriptions_ += GameUI::OnFinishedAnimatingUI.subscribe([this] { endScreenFinished_ = true; });
    subscriptions_ += LM::OnPlayerEnteredPortal.subscribe([this] { record("OnPlayerEnteredPortal"); });
}

// An event raised before the clock has a time is stamped 0.
void RunReport::record(std::string name, Json args) {
    events_.push_back({clock_.now().value_or(0.0), std::move(name), std::move(args)});
}

// Meant to be asked repeatedly, as the answer depends on the time. Nothing here clears endedAt_,
// so it is the level manager's flag that says whether the end still stands; endedAt_ in turn is
// missing if the end came before this object was listening.
bool RunReport::levelSettled() const {
    if (!LevelManager::levelHasEnded || !endedAt_) return false;
    const double now = clock_.now().value_or(0.0);
    // With no rating, an end at 10.0 s settles at 12.0 s, and the end screen is not looked at.
    if (!ratedSinceEnd_) return now - *endedAt_ >= UNRATED_END_WAIT - TIME_TOLERANCE;
    const Engine* engine = Engine::currentOrNull();
    const bool endScreen = engine != nullptr && engine->findObjectOfType<GameUI>() != nullptr;
    // A scene without an end screen has nothing to wait for, but a freeze still holds the answer
    // back until the thaw or the time limit.
    if ((endScreenFinished_ || !endScreen) && !frozen_) return true;
    if (now - endScreenWaitFrom_ < END_SCREEN_WAIT_LIMIT - TIME_TOLERANCE) return false;
    // The limit stays passed on later calls, so this flag keeps the warning to one line in the
    // log.
    if (!endScreenWarned_) {
        endScreenWarned_ = true;
        Log::Warning("the end screen did not finish within " + std::to_string(static_cast<int>(END_SCREEN_WAIT_LIMIT)) +
                     " s of the rating; the run stops without it");
    }
    return true;
}

VehicleState RunReport::stateOf(const Vehicle& vehicle) {
    VehicleState state;
    const Rigidbody2D* body = vehicle.rb.get();
    if (body == nullptr) body = vehicle.GetComponent<Rigidbody2D>();
    if (body != nullptr) {
        state.position = body->position();
        state.rotation = body->rotation();
        state.velocity = body->velocity();
        state.angularVelocity = body->angularVelocity();
    } else {
        // Without a rigid body there is no motion to read, so both velocities keep their zero
        // defaults.
        const Vector3 p = vehicle.transform().position();
        state.position = {p.x, p.y};
        state.rotation = vehicle.transform().eulerZ();
    }
    return state;
}

// Call it while the engine still exists: with no current engine the level, status, counters, scene
// and enemies are left out. `skipped` is not set here either, so it reaches a report only if the
// caller fills it in.
RunFacts RunReport::capture(std::uint64_t seed, std::int64_t frames) const {
    RunFacts facts;
    facts.seed = seed;
    facts.frames = frames;
    facts.unscaledTime = Time::unscaledTimeAsDouble();
    facts.gameTime = Time::timeAsDouble();
    facts.events = events_;
    facts.reason = reason_;
    facts.stars = stars_;

    const Engine* engine = Engine::currentOrNull();
    const LevelManager* manager = engine != nullptr ? engine->findObjectOfType<LevelManager>(true) : nullptr;
    // Most of these values are static and can be read with no level open; requiring a manager in
    // the scene keeps them out of a report that has no level to describe.
    if (manager != nullptr) {
        if (LevelManager::level != nullptr) facts.level = LevelManager::level->index;
        facts.status = LevelManager::status;
        facts.ended = LevelManager::levelHasEnded;
        RunCounters c;
        c.coins = LevelManager::LevelCoinsEarnedFromCollectables;
        c.flips = LevelManager::LevelFlipsCount;
        c.hits = LevelManager::LevelPlayerHitCount;
        c.planetsVisited = LevelManager::LevelPlanetsVisited;
        c.revives = LevelManager::LevelRevives;
        c.ufosDestroyed = LevelManager::LevelUfosDestroyed;
        c.diamondsCollected = manager->collectedDiamondsCount;
        c.diamondsTotal = LevelManager::diamondsCount;
        c.coinsBudget = LevelManager::TotalLevelCoinsBudget;
        facts.counters = c;
    }
    if (const auto& player = DataAndReferencesManager::playerData) {
        facts.playerCoins = player->Coins();
        facts.levelReached = player->LevelReached();
        for (const VehicleProperties* owned : player->vehicles) {
            if (owned != nullptr) facts.ownedVehicles.push_back(owned->name);
        }
        if (const VehicleProperties* equipped = player->EquippedVehicle()) facts.equippedVehicle = equipped->name;
        for (const RocketProperties* rocket : player->GetCurrentVehicleRockets()) facts.rockets.push_back(rocket->name);
    }
    if (engine != nullptr && !SceneManager::activeSceneName().empty()) facts.scene = SceneManager::activeSceneName();
    if (const Vehicle* vehicle = DataAndReferencesManager::player.get()) facts.vehicle = stateOf(*vehicle);
    facts.audio = sounds_.toJson();
    if (manager != nullptr) {
        for (const auto& ship : EnemyRunLog::ships()) facts.enemies.push_back(*ship);
    }
    facts.tutorial = hints_;
    return facts;
}

// A fact that is unset gives no key at all, so a reader can tell "unknown" from zero. Times are
// rounded here and not in the facts.
Json RunReport::toJson(const RunFacts& f) {
    Json j = Json::object();
    j["version"] = VERSION;
    if (f.level) j["level"] = *f.level;
    j["seed"] = f.seed;
    j["frames"] = f.frames;
    j["unscaledTime"] = reportedTime(f.unscaledTime);
    j["gameTime"] = reportedTime(f.gameTime);
    if (f.status) j["status"] = to_string(*f.status);
    if (f.ended) j["ended"] = *f.ended;
    if (f.reason) j["reason"] = to_string(*f.reason);
    if (f.stars) j["stars"] = *f.stars;
    if (f.counters) {
        const RunCounters& c = *f.counters;
        Json counters = Json::object();
        counters["coins"] = c.coins;
        counters["flips"] = c.flips;
        counters["hits"] = c.hits;
        counters["planetsVisited"] = c.planetsVisited;
        counters["revives"] = c.revives;
        if (c.diamondsCollected) counters["diamondsCollected"] = *c.diamondsCollected;
        counters["diamondsTotal"] = c.diamondsTotal;
        counters["coinsBudget"] = c.coinsBudget;
        counters["ufosDestroyed"] = c.ufosDestroyed;
        j["counters"] = std::move(counters);
    }
    // Either value is enough to open the player object; the lists are then written even when
    // empty.
    if (f.playerCoins || f.levelReached) {
        Json player = Json::object();
        if (f.playerCoins) player["coins"] = *f.playerCoins;
        if (f.levelReached) player["levelReached"] = *f.levelReached;
        player["ownedVehicles"] = f.ownedVehicles;
        // Unlike the other unknown values, a missing equipped vehicle is written as null and keeps
        // its key.
        player["equippedVehicle"] = f.equippedVehicle ? Json(*f.equippedVehicle) : Json();
        player["rockets"] = f.rockets;
        j["player"] = std::move(player);
    }
    Json events = Json::array();
    for (const LevelEventRecord& e : withSkipped(f)) {
        Json event = Json::object();
        event["t"] = reportedTime(e.t);
        event["name"] = e.name;
        if (!e.args.empty()) event["args"] = e.args;
        events.push_back(std::move(event));
    }
    j["events"] = std::move(events);
    // A list that is set but empty is still written as [], which tells a run that skipped nothing
    // from one where no list was supplied.
    if (f.skipped) {
        Json skipped = Json::array();
        for (const ScriptPlayer::Skipped& s : *f.skipped) {
            Json entry{{"index", s.index}, {"t", reportedTime(s.t)}, {"do", to_string(s.action)}};
            if (!s.button.empty()) entry["button"] = s.button;
            skipped.push_back(std::move(entry));
        }
        j["skipped"] = std::move(skipped);
    }
    if (!f.audio.is_null()) j["audio"] = f.audio;
    if (!f.enemies.empty()) {
        Json enemies = Json::array();
        for (const EnemyShipRecord& ship : f.enemies) {
            enemies.push_back({{"name", ship.name},
                               {"pathLength", std::round(ship.pathLength * 1000.0) / 1000.0},
                               {"diamondsPassed", ship.diamondsPassed},
                               {"collisions", ship.collisions},
                               {"shots", ship.shotsFired},
                               {"hitsOnPlayer", ship.hitsOnPlayer}});
        }
        j["enemies"] = std::move(enemies);
    }
    if (!f.tutorial.empty()) {
        Json hints = Json::array();
        for (const LevelEventRecord& h : f.tutorial) hints.push_back(Json{{"t", reportedTime(h.t)}, {"hint", h.name}});
        j["tutorial"] = std::move(hints);
    }
    if (f.scene) j["scene"] = *f.scene;
    j["stateHash"] = stateHash(f);
    return j;
}

// The order and the width of what is added are part of the result: moving, adding or dropping a
// field changes the hash of every run and breaks comparison with earlier reports. Events, times
// and the seed are not in it.
std::string RunReport::stateHash(const RunFacts& f) {
    Digest d;
    // A marker goes in before each optional part, so a missing vehicle does not hash like one at
    // rest at the origin.
    d.add(static_cast<std::uint32_t>(f.vehicle ? 1 : 0));
    if (f.vehicle) {
        d.add(f.vehicle->position);
        d.add(f.vehicle->rotation);
        d.add(f.vehicle->velocity);
        d.add(f.vehicle->angularVelocity);
    }
    d.add(static_cast<std::uint32_t>(f.counters ? 1 : 0));
    if (f.counters) {
        const RunCounters& c = *f.counters;
        // An unknown diamond count goes in as -1, which keeps it apart from a known count of 0.
        for (std::int32_t v : {c.coins, c.flips, c.hits, c.planetsVisited, c.revives, c.diamondsCollected.value_or(-1),
                               c.diamondsTotal, c.coinsBudget}) {
            d.add(v);
        }
    }
    return d.hex();
}

namespace {

namespace fs = std::filesystem;

std::string reasonOf(int error) { return std::generic_category().message(error); }

// What `path` finally names once its symbolic links are followed; it may
// not exist yet. Empty after a link loop.
fs::path finalTarget(fs::path path) {
    // Bounds the walk, so links that point at each other end in an empty path and not in an
    // endless loop.
    constexpr int MAX_LINKS = 40;
    for (int i = 0; i < MAX_LINKS; ++i) {
        struct stat st {};
        // A name that does not exist also ends the walk: for a link to a file not yet made, the
        // result is the place where that file would be created.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return path;
        // A relative link counts from the folder that holds the link, not from the working folder:
        // /a/out pointing to ../b/r.json gives /a/../b/r.json.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {};
}

// A bare name such as report.json has no parent part, and an empty path could not be looked up, so
// the working folder stands in.
fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// A new file is made in `folder`: it must be a folder we may write in.
std::string folderProblem(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return "there is no folder " + folder.string();
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    // Making or renaming an entry in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "cannot write in the folder " + folder.string() + " (" + reasonOf(errno) + ")";
    }
    return {};
}

[[noreturn]] void failWith(int error) { throw std::system_error(error, std::generic_category()); }

// An open file, closed when it goes.
class FileHandle {
public:
    // Takes ownership of the result of open(), failed or not. It has to be handed over directly,
    // since another call in between could change errno before it is read here.
    explicit FileHandle(int fd) : fd_(fd) {
        if (fd_ < 0) failWith(errno);
    }
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    void writeAll(const std::string& text) const {
        std::size_t done = 0;
        while (done < text.size()) {
            // One call may take just part of the text, so the loop goes on from what was accepted.
            // An interrupted call is repeated; a result of 0 becomes an I/O error, as retrying it
            // could go on for ever.
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) failWith(n < 0 ? errno : EIO);
            done += static_cast<std::size_t>(n);
        }
    }
    // Everything is on the disk, and the file is closed.
    void finish() {
        // Comes before the rename in replaceFile(), so the final name is not given to a file whose
        // contents have yet to reach the disk.
        if (::fsync(fd_) != 0) failWith(errno);
        // The descriptor is given up before closing, so the destructor cannot close the same
        // number again even when close() reports an error.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) failWith(errno);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// A device or a pipe takes the text as it is; replacing it with a file
// would break it for everyone (as root, --report /dev/null would).
void writeInPlace(const fs::path& target, const std::string& text) {
    // Nothing is created or truncated, and a terminal opened this way does not become the
    // controlling one. finish() is not called because a pipe cannot be synced and would report an
    // error.
    FileHandle(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)).writeAll(text);
}

// A file is written whole beside its final name and renamed over it, so a
// reader sees the old report or the new one, never half of one. A file
// that was there keeps its permissions.
void replaceFile(const fs::path& target, const std::string& text, const struct stat* old) {
    static int serial = 0;
    // The temporary file sits in the target's own folder because a rename works only within one
    // file system. Process number and counter keep names apart, as in r.json.tmp-1234-1.
    const fs::path temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    bool made = false;  // only our own temporary file is removed
    try {
        // O_EXCL makes the open fail if the name is already taken, so a file belonging to someone
        // else is never written to.
        FileHandle file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        made = true;
        // Set explicitly because the process's umask can remove bits from the mode given to
        // open(); the mask keeps the permission bits and drops the file type.
        if (old != nullptr && ::fchmod(file.fd(), old->st_mode & 07777) != 0) failWith(errno);
        file.writeAll(text);
        file.finish();
        if (::rename(temp.c_str(), target.c_str()) != 0) failWith(errno);
    } catch (const std::system_error&) {
        // The handle has already gone out of scope and closed the file. If the open itself failed,
        // `made` is still false and whatever holds that name is left alone.
        if (made) ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace

std::string RunReport::checkPlace(const std::string& path) {
    if (path == "-") return {};
    const fs::path target = finalTarget(path);
    if (target.empty()) return "its symbolic links lead round in a circle";
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "that is a folder; name a file for the report";
        if (S_ISSOCK(st.st_mode)) return "that is a socket; a report goes to a file, a device or a pipe";
        // A file is replaced, which is done in its folder.
        return S_ISREG(st.st_mode) ? folderProblem(folderOf(target)) : std::string();
    }
    // These two errors mean the file is not there, and the folder check then finds the better
    // words: for notes.txt/r.json, where notes.txt is a file, it answers that notes.txt is not a
    // folder.
    if (errno != ENOENT && errno != ENOTDIR) return "cannot look at it (" + reasonOf(errno) + ")";
    return folderProblem(folderOf(target));
}

// Looks the target up afresh, because it may have changed since checkPlace() ran before the game.
void RunReport::write(const Json& report, const std::string& path, std::ostream& out) {
    const std::string text = report.dump(2) + "\n";
    if (path == "-") {
        out << text << std::flush;
        return;
    }
    try {
        const fs::path target = finalTarget(path);
        // Thrown as a system error so that it gets the same message form as a failed open, write
        // or rename in the handler below.
        if (target.empty()) throw std::system_error(ELOOP, std::generic_category());
        struct stat st {};
        // Any failure to look at the target counts as "no old file"; if the place is truly
        // unusable, creating the temporary file fails and gives the reason.
        const bool exists = ::stat(target.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) throw std::system_error(EISDIR, std::generic_category());
        if (exists && !S_ISREG(st.st_mode)) {
            writeInPlace(target, text);
        } else {
            replaceFile(target, text, exists ? &st : nullptr);
        }
    } catch (const std::system_error& e) {
        throw GameError(path + ": cannot write the report there (" + reasonOf(e.code().value()) + ")");
    }
}

}  // namespace gr
