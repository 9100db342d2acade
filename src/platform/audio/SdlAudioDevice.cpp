#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <string>

#include "foundation/Errors.h"

namespace gr {

SdlAudioDevice::SdlAudioDevice(int sampleRate, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw GameError(std::string("audio device: cannot start SDL audio: ") + SDL_GetError());
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::CHANNELS;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &SdlAudioDevice::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the rate may differ; SDL converts anything else to what the card wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw GameError("audio device: cannot open: " + reason);
    }
    // The device starts paused, so the callback cannot run before the mixer exists.
    mixer_ = std::make_unique<Mixer>(obtained.freq);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::lock() { SDL_LockAudioDevice(device_); }
void SdlAudioDevice::unlock() { SDL_UnlockAudioDevice(device_); }

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const auto frames = static_cast<std::size_t>(length) / (sizeof(float) * Mixer::CHANNELS);
    // SDL holds the device lock while it calls us.
    device->mixer_->mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace gr
