#pragma once
// The sound manager's world for tests: a saved-settings store, a clip
// library of short made-up clips ("blip" 0.25 s, "engine" 1 s, the tracks
// "track-a" and "track-b" 2 s each), a sound table over them, and a log of
// what the manager starts. The manager's class-wide state is put back after
// every test.
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"

namespace gr::test {

class AudioWorld {
public:
    AudioWorld() : savedStore_(DataAndReferencesManager::store), library_("/nonexistent") {
        DataAndReferencesManager::store = store;
        library_.add("blip", tone(0.25f));
        library_.add("engine", tone(1.0f));
        library_.add("track-a", tone(2.0f));
        library_.add("track-b", tone(2.0f));
        AudioClipLibrary::setCurrent(&library_);
        for (std::size_t i = 0; i < SOUND_TYPES_COUNT; ++i) {
            const auto type = static_cast<SoundTypes>(i);
            table.Sounds.Set(type, sound(type == SoundTypes::Rocket ? "engine" : "blip", {1, 1}, {0.8f, 0.8f}));
        }
        table.backgroundSounds = {sound("track-a", {0.9f, 1.1f}, {0.5f, 0.5f}),
                                  sound("track-b", {0.9f, 1.1f}, {0.5f, 0.5f})};
        resetManagerState();
        started_ += SoundManager::OnSoundStarted.subscribe([this](SoundTypes t) { sounds.push_back(t); });
        started_ += SoundManager::OnBackgroundTrackStarted.subscribe(
            [this](const std::string& name) { tracks.push_back(name); });
    }
    ~AudioWorld() {
        resetManagerState();
        AudioClipLibrary::setCurrent(nullptr);
        DataAndReferencesManager::store = savedStore_;
    }
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    static Sound sound(const char* clip, FloatRange pitch, FloatRange volume) {
        return Sound{AssetRef{AssetKind::Sound, clip}, pitch, volume};
    }
    static std::shared_ptr<const AudioClip> tone(float seconds) {
        const auto frames = static_cast<std::size_t>(seconds * 44100);
        return std::make_shared<const AudioClip>("tone", 44100, 1, std::vector<float>(frames, 0.25f));
    }
    static void resetManagerState() {
        SoundManager::soundMuted = false;
        SoundManager::audioSources.clear();
        SoundManager::soundSettings = nullptr;
    }
    int count(SoundTypes type) const {
        int n = 0;
        for (SoundTypes t : sounds) n += t == type ? 1 : 0;
        return n;
    }

    std::shared_ptr<MemorySaveStore> store = std::make_shared<MemorySaveStore>();
    SoundSettings table;
    std::vector<SoundTypes> sounds;
    std::vector<std::string> tracks;

private:
    std::shared_ptr<ISaveStore> savedStore_;
    AudioClipLibrary library_;
    Subscriptions started_;
};

}  // namespace gr::test
