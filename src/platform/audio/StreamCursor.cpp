#include "platform/audio/StreamCursor.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Interpolation.h"
#include "platform/audio/VorbisDecoder.h"

namespace gr {

StreamCursor::StreamCursor(const AudioClip& clip)
    : length_(static_cast<std::int64_t>(clip.frames())), mono_(clip.channels() == 1), lastFrame_(clip.lastFrame()) {
    buffer_.resize(CAPACITY * 2);
    scratch_.resize(CHUNK * 2);
    try {
        decoder_ = clip.openStream();
    } catch (const std::exception&) {
        decoder_.reset();  // the clip opened at load, so this is rare; it then plays silence
    }
}

StreamCursor::~StreamCursor() = default;

void StreamCursor::restartAt(std::int64_t frame) {
    start_ = frame;
    count_ = 0;
    if (decoder_) decoder_->seek(static_cast<std::size_t>(frame % length_));
}

void StreamCursor::decodeChunk() {
    const std::int64_t end = start_ + count_;
    const auto inClip = end % length_;
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(CHUNK, length_ - inClip));
    std::size_t got = 0;
    // A decoder that is elsewhere (after a failed seek) must be put back in step, or it reads silence.
    const auto wanted = static_cast<std::size_t>(inClip);
    if (decoder_ && (decoder_->position() == wanted || decoder_->seek(wanted)))
        got = decoder_->read(scratch_.data(), want);
    float* out = buffer_.data() + static_cast<std::size_t>(count_) * 2;
    for (std::size_t i = 0; i < got; ++i) {
        out[2 * i] = scratch_[mono_ ? i : 2 * i];
        out[2 * i + 1] = scratch_[mono_ ? i : 2 * i + 1];
    }
    // A stream that ends early (damaged) is silence up to its stated length,
    // so the laps stay in step.
    const std::size_t frames = got > 0 ? got : want;
    std::fill(out + 2 * got, out + 2 * frames, 0.0f);
    count_ += static_cast<std::int64_t>(frames);
    if ((start_ + count_) % length_ == 0 && decoder_) decoder_->seek(0);  // the next lap
}

void StreamCursor::ensure(std::int64_t first, std::int64_t last) {
    // Behind the window, or far ahead of it (the voice moved without reading): start afresh there.
    if (first < start_ || first > start_ + count_ + static_cast<std::int64_t>(CHUNK)) restartAt(first);
    while (start_ + count_ <= last) {
        if (count_ + static_cast<std::int64_t>(CHUNK) > static_cast<std::int64_t>(CAPACITY)) {
            // Forget the frames before `first`: they have been played.
            const std::int64_t drop = std::min(first - start_, count_);
            std::memmove(buffer_.data(), buffer_.data() + drop * 2,
                         static_cast<std::size_t>(count_ - drop) * 2 * sizeof(float));
            start_ = first;
            count_ -= drop;
        }
        decodeChunk();
    }
}

void StreamCursor::frameAt(std::size_t whole, float t, bool wrap, float& left, float& right) {
    if (whole < lastWhole_) ++lap_;  // wrapped into the next lap
    lastWhole_ = whole;
    const std::int64_t at = lap_ * length_ + static_cast<std::int64_t>(whole);
    const auto clipIndex = static_cast<std::int64_t>(whole);
    if (t == 0.0f) {
        ensure(at, at);
        left = frame(at)[0];
        right = frame(at)[1];
        return;
    }
    // The neighbours at -1, +1 and +2; outside the clip a voice that does not loop reads silence.
    const bool before = clipIndex == 0;
    const std::int64_t lastInClip = lap_ * length_ + length_ - 1;
    const std::int64_t last = wrap ? at + 2 : std::min(at + 2, lastInClip);
    const std::int64_t first = before && (!wrap || at == 0) ? at : at - 1;
    ensure(first, last);
    float x[4][2];
    for (int k = 0; k < 4; ++k) {
        const std::int64_t index = at - 1 + k;
        if (index < first || index > last) {
            const bool loopStart = k == 0 && wrap;  // only a loop's first lap lands here
            x[k][0] = loopStart ? lastFrame_[0] : 0.0f;
            x[k][1] = loopStart ? lastFrame_[1] : 0.0f;
            continue;
        }
        x[k][0] = frame(index)[0];
        x[k][1] = frame(index)[1];
    }
    audio::interpolate(x, t, mono_, left, right);
}

}  // namespace gr
