/*
 * Turns elapsed seconds into whole mixer frames.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <cmath>

namespace gr {

HeadlessAudioDevice::HeadlessAudioDevice(int sampleRate) : mixer_(sampleRate) {}

void HeadlessAudioDevice::advance(double seconds) {
    // Written this way round, the test also turns away NaN.
    if (!(seconds > 0)) return;
    pendingFrames_ += seconds * mixer_.sampleRate();
    const auto frames = static_cast<std::size_t>(std::floor(pendingFrames_));
    // At 44100 Hz, 0.0125 s is 551.25 frames: 551 run now and 0.25 waits.
    pendingFrames_ -= static_cast<double>(frames);
    if (frames > 0) mixer_.advance(frames);
}

}  // namespace gr
