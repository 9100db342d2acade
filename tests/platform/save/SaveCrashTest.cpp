// A saver killed at random moments never leaves a torn or lost record: the
// store reopens sound and holds the last record the saver reported as
// committed, or the one it was writing when it died.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

#include "platform/save/SqliteSaveStore.h"
#include "platform/save/TempDir.h"

namespace gr {
namespace {

using nlohmann::json;

constexpr int KILLS = 50;
constexpr const char* KEY = "playerData";

// A record shaped like the player's, every member derived from `seq` so a
// mix of two saves shows. The padding makes each record span several
// database pages.
json recordFor(std::int64_t seq) {
    json stars = json::object();
    for (int level = 1; level <= 30; ++level) stars[std::to_string(level)] = (seq + level) % 4;
    json vehicles = json::array();
    for (std::int64_t i = 0; i <= seq % 5; ++i) vehicles.push_back("vehicle-" + std::to_string(i));
    return json{{"seq", seq},
                {"ratedGame", seq % 2 == 0},
                {"nickname", ""},
                {"levelReached", seq % 40 + 1},
                {"coins", seq * 3},
                {"completedTutorialSteps", json::array({"drive", "rockets"})},
                {"vehicles", vehicles},
                {"equippedVehicle", vehicles.back()},
                {"EquippedRockets", {{"vehicle-0", json::array({"rocket-" + std::to_string(seq % 3), nullptr})}}},
                {"LevelStars", stars},
                {"padding", std::string(9000, static_cast<char>('a' + seq % 26))}};
}

// The child: saves records one after another, continuing from what is
// stored, and writes each committed sequence number to `reportFd`.
[[noreturn]] void runSaver(const std::filesystem::path& dir, int reportFd) {
    try {
        SqliteSaveStore store(dir, [](const std::string&) {});
        const auto stored = store.tryLoad<json>(KEY);
        std::int64_t seq = stored ? stored->at("seq").get<std::int64_t>() : 0;
        for (;;) {
            ++seq;
            store.save(KEY, recordFor(seq));
            if (::write(reportFd, &seq, sizeof seq) != sizeof seq) ::_exit(3);
        }
    } catch (...) {
        ::_exit(2);
    }
}

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    if (verdict.empty()) verdict = sqlite3_errmsg(db);
    sqlite3_close(db);
    return verdict;
}

TEST(SaveCrashTest, KilledSaverLeavesLastOrNextRecordWhole) {
    test::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(1, 30);

    std::int64_t known = 0;  // the record the store is known to hold
    int roundsWithSaves = 0;
    for (int round = 0; round < KILLS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runSaver(dir.path(), fds[1]);
        }
        ::close(fds[1]);

        // Collect reports until the kill, then whatever is still in the pipe.
        std::int64_t reported = known;
        const auto readReports = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            std::int64_t seq = 0;
            const ssize_t n = ::read(fds[0], &seq, sizeof seq);
            if (n == sizeof seq) reported = seq;
            return n > 0;
        };
        // The random moment is counted from the child's first commit, so a
        // busy machine that is slow to start the child still kills mid-save.
        readReports(5000);
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(rng));
        while (std::chrono::steady_clock::now() < killAt) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(killAt - std::chrono::steady_clock::now());
            readReports(static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        while (readReports(1000)) {
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself, status " << status;

        ASSERT_EQ(integrityCheck(dir / "save.db"), "ok");
        std::vector<std::string> warnings;
        {
            SqliteSaveStore store(dir.path(), [&](const std::string& m) { warnings.push_back(m); });
            const auto record = store.tryLoad<json>(KEY);
            ASSERT_TRUE(warnings.empty()) << warnings.front();
            if (!record) {
                ASSERT_EQ(reported, 0) << "a committed record is missing";
                continue;
            }
            const std::int64_t seq = record->at("seq").get<std::int64_t>();
            ASSERT_TRUE(seq == reported || seq == reported + 1)
                << "holds record " << seq << " after record " << reported << " was reported";
            ASSERT_EQ(*record, recordFor(seq)) << "record " << seq << " is torn";
            roundsWithSaves += seq > known;
            known = seq;
        }
    }
    // Most kills should land among saves, not before the first one.
    EXPECT_GT(roundsWithSaves, KILLS / 2);
}

}  // namespace
}  // namespace gr
