#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

#include "foundation/Errors.h"
#include "platform/audio/HeadlessAudioDevice.h"

namespace gr {

namespace {

// Holds back what the sound system's libraries print on stderr while a card
// is being opened: on a machine without one, ALSA alone writes eight lines
// of its own before SDL gives up. When the card opens, the text is passed on
// as it was (the "disk" driver says where it writes); when it does not, the
// game's one warning says it instead.
class StderrHold {
public:
    StderrHold() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ != nullptr ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(held_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~StderrHold() { release(false); }
    StderrHold(const StderrHold&) = delete;
    StderrHold& operator=(const StderrHold&) = delete;

    // Puts stderr back, and writes the held text to it when `pass` is true.
    void release(bool pass) {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
            if (pass) {
                std::rewind(held_);
                char buffer[512];
                std::size_t got = 0;
                while ((got = std::fread(buffer, 1, sizeof buffer, held_)) > 0) std::fwrite(buffer, 1, got, stderr);
                std::fflush(stderr);
            }
        }
        if (held_ != nullptr) std::fclose(held_);
        held_ = nullptr;
    }

private:
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

}  // namespace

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
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::string_view(driver) == "dummy") {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw GameError("audio device: SDL's \"dummy\" driver has no sound card");
    }
    // The device starts paused, so the callback cannot run before the mixer exists.
    mixer_ = std::make_unique<Mixer>(obtained.freq);
    SDL_PauseAudioDevice(device_, 0);
}

std::unique_ptr<AudioDevice> SdlAudioDevice::openForGame(bool onDisplay, std::ostream& warnings) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool driverNamed = driver != nullptr && *driver != '\0';
    if (onDisplay || driverNamed) {
        StderrHold hold;
        try {
            auto device = std::make_unique<SdlAudioDevice>();
            hold.release(true);
            return device;
        } catch (const GameError& e) {
            hold.release(false);
            warnings << "gravity-rover: warning: no sound (" << e.what() << "); the game plays silently\n";
        }
    }
    return std::make_unique<HeadlessAudioDevice>();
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
