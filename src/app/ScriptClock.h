#pragma once
// The clock of a scripted run: seconds of unscaled time since the first
// scene loaded. Script entries are timed by it and the run report times the
// level's events by it, so the two line up.
#include <optional>
#include <string>

#include "foundation/Event.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace gr {

class ScriptClock {
public:
    // Starts at the first scene load after its creation.
    ScriptClock() {
        loaded_ = SceneManager::sceneLoaded.subscribe([this](const std::string&, LoadSceneMode) {
            if (!origin_) origin_ = Time::unscaledTimeAsDouble();
        });
    }
    ScriptClock(const ScriptClock&) = delete;
    ScriptClock& operator=(const ScriptClock&) = delete;

    // None until the first scene has loaded.
    std::optional<double> now() const {
        if (!origin_) return std::nullopt;
        return Time::unscaledTimeAsDouble() - *origin_;
    }

private:
    std::optional<double> origin_;
    Subscription loaded_;
};

}  // namespace gr
