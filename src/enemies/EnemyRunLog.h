#pragma once
// What each enemy spaceship of the current level did, for the run report:
// how far it flew, the diamonds it passed, what it bumped into, the shots it
// fired and how many of them hit the player's vehicle. Each ship writes its
// own record; the records outlive the ships, so a ship destroyed mid-level
// still counts, and the level starts a fresh log when it spawns its ships.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gr {

struct EnemyShipRecord {
    std::string name;
    double pathLength = 0;  // world units flown
    std::int32_t diamondsPassed = 0;
    std::int32_t collisions = 0;
    std::int32_t shotsFired = 0;
    std::int32_t hitsOnPlayer = 0;
};

class EnemyRunLog {
public:
    // A new record at the end of the log.
    static std::shared_ptr<EnemyShipRecord> add(std::string name) {
        auto record = std::make_shared<EnemyShipRecord>();
        record->name = std::move(name);
        ships_.push_back(record);
        return record;
    }
    // Forgets every record (a new level).
    static void clear() { ships_.clear(); }
    // The records, in the order the ships were made.
    static const std::vector<std::shared_ptr<EnemyShipRecord>>& ships() { return ships_; }

private:
    static inline std::vector<std::shared_ptr<EnemyShipRecord>> ships_;
};

}  // namespace gr
