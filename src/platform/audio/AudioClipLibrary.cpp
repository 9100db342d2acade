/*
 * Caches clips by name in front of AudioClip::loadNamed, and keeps one program-wide pointer to a
 * library that it does not own.
 */
#include "platform/audio/AudioClipLibrary.h"

namespace gr {

namespace {
AudioClipLibrary* currentLibrary = nullptr;
}

AudioClipLibrary::AudioClipLibrary(std::filesystem::path folder, AudioClip::Samples samples)
    : folder_(std::move(folder)), samples_(samples) {}

std::shared_ptr<const AudioClip> AudioClipLibrary::load(const std::string& name) {
    if (const auto found = clips_.find(name); found != clips_.end()) return found->second;
    auto clip = AudioClip::loadNamed(folder_, name, samples_);
    // Reached only when loadNamed returns, so a load that throws leaves no entry behind and the
    // next call reads the file again.
    clips_.emplace(name, clip);
    return clip;
}

void AudioClipLibrary::add(const std::string& name, std::shared_ptr<const AudioClip> clip) {
    clips_[name] = std::move(clip);
}

AudioClipLibrary* AudioClipLibrary::current() { return currentLibrary; }
void AudioClipLibrary::setCurrent(AudioClipLibrary* library) { currentLibrary = library; }

}  // namespace gr
