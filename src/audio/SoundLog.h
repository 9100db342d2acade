#pragma once
// What the game played during a run, for the run report: how many times
// each sound effect was started and which background tracks played, in order.
// It listens to the sound manager from its construction to its end.
//
//   "audio": { "started": { "PowerUp": 0, "Coin": 5, ... every sound type },
//              "tracks": ["music-2", "music-1"] }
#include <array>
#include <string>
#include <vector>

#include "audio/SoundTypes.h"
#include "content/JsonDocument.h"
#include "foundation/Event.h"

namespace gr {

class SoundLog {
public:
    SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    int started(SoundTypes type) const { return started_[static_cast<std::size_t>(type)]; }
    const std::vector<std::string>& tracks() const { return tracks_; }
    Json toJson() const;

private:
    std::array<int, SOUND_TYPES_COUNT> started_{};
    std::vector<std::string> tracks_;
    Subscriptions subscriptions_;
};

}  // namespace gr
