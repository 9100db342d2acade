#pragma once
// The game's sounds by content name: load("coin") is audio/coin.wav of the
// content folder and load("music-1") is audio/music-1.ogg, streamed while it
// plays (AudioClip::loadNamed); each is read on first use and shared by every
// source after that.
// The running app makes its library the current one; code that plays sounds
// asks AudioClipLibrary::current(), which is null when no library is set
// (tests without sound files), so such code plays nothing.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace gr {

class AudioClipLibrary {
public:
    // `folder` holds the built sounds (build/content/audio). Where nothing is
    // ever mixed (a run without a window), WAV sounds are read timing only:
    // checked and timed the same, without decoding their samples.
    explicit AudioClipLibrary(std::filesystem::path folder, AudioClip::Samples samples = AudioClip::Samples::Decoded);

    // The clip of that name. A missing or broken file is a GameError naming
    // it; asking again tries again.
    std::shared_ptr<const AudioClip> load(const std::string& name);
    // Puts a clip under a name (tests, sounds made in code).
    void add(const std::string& name, std::shared_ptr<const AudioClip> clip);

    static AudioClipLibrary* current();
    static void setCurrent(AudioClipLibrary* library);

private:
    std::filesystem::path folder_;
    AudioClip::Samples samples_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace gr
