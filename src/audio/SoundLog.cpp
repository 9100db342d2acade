/*
 * Counts started sound effects and collects track names by listening to two SoundManager events,
 * then writes both as JSON.
 */
#include "audio/SoundLog.h"

#include "audio/SoundManager.h"

namespace gr {

SoundLog::SoundLog() {
    subscriptions_ += SoundManager::OnSoundStarted.subscribe([this](SoundTypes type) {
        // The type is used as an array index, so a value outside the table is ignored instead of
        // writing past its end.
        if (const auto i = static_cast<std::size_t>(type); i < started_.size()) ++started_[i];
    });
    subscriptions_ +=
        SoundManager::OnBackgroundTrackStarted.subscribe([this](const std::string& name) { tracks_.push_back(name); });
}

Json SoundLog::toJson() const {
    Json started = Json::object();
    // Types that were not played are written too, with 0.
    for (std::size_t i = 0; i < SOUND_TYPES_COUNT; ++i) started[std::string(SOUND_TYPE_NAMES[i])] = started_[i];
    Json tracks = Json::array();
    for (const std::string& name : tracks_) tracks.push_back(name);
    return Json{{"started", std::move(started)}, {"tracks", std::move(tracks)}};
}

}  // namespace gr
