#include "platform/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {
constexpr std::size_t CHUNK_FRAMES = 1024;
}

HeadlessAudioDevice::HeadlessAudioDevice(int sampleRate)
    : mixer_(sampleRate), scratch_(CHUNK_FRAMES * Mixer::CHANNELS) {}

void HeadlessAudioDevice::advance(double seconds) {
    if (!(seconds > 0)) return;
    pendingFrames_ += seconds * mixer_.sampleRate();
    auto frames = static_cast<std::size_t>(std::floor(pendingFrames_));
    pendingFrames_ -= static_cast<double>(frames);
    while (frames > 0) {
        const std::size_t chunk = std::min(frames, CHUNK_FRAMES);
        mixer_.mix(scratch_.data(), chunk);
        frames -= chunk;
    }
}

}  // namespace gr
