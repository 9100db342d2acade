// Mixing cost of the audio callback: one SDL buffer (1024 frames of stereo)
// with N sources playing at once, at pitch 1 (the music) and at a bent pitch
// (glides and effects, which take the interpolating path). The callback has
// 1024 / 44100 s = 23 ms for each buffer; the figures show how little of it
// the mixer uses.
//
// BM_GameAudioSecond is one second of the game's own sound as a level plays
// it: the music (the streamed Ogg track, decoded as it plays, with a pitch
// glide), the rocket engine loop, and the effects source with ten one-shots
// sounding at every moment, mixed in the sound card's 1024-frame buffers.
// Its time per iteration is what the mixer costs per second of game audio
// (7 ms would be 0.7 % of one core). Arg 1 plays the same music decoded
// into memory beforehand, to show what streaming adds.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

const std::filesystem::path AUDIO = std::filesystem::path(GR_BUILD_DIR) / "content" / "audio";

std::shared_ptr<const gr::AudioClip> toneClip() {
    std::vector<float> samples(44100 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    return std::make_shared<const gr::AudioClip>("tone", 44100, 2, std::move(samples));
}

void mixSources(benchmark::State& state, float pitch) {
    gr::Mixer mixer(44100);
    const auto clip = toneClip();
    for (int i = 0; i < state.range(0); ++i) {
        const auto source = mixer.createSource();
        mixer.setClip(source, clip);
        mixer.setLoop(source, true);
        mixer.setPitch(source, pitch);
        mixer.setVolume(source, 0.2f);
        mixer.play(source);
    }
    constexpr std::size_t FRAMES = 1024;
    std::vector<float> out(FRAMES * gr::Mixer::CHANNELS);
    for (auto _ : state) {
        mixer.mix(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(FRAMES));
}

void BM_MixAtPitchOne(benchmark::State& state) { mixSources(state, 1.0f); }
void BM_MixAtBentPitch(benchmark::State& state) { mixSources(state, 1.13f); }

void BM_GameAudioSecond(benchmark::State& state) {
    using gr::AudioClip;
    const bool decodedMusic = state.range(0) == 1;
    std::shared_ptr<const AudioClip> music = AudioClip::loadNamed(AUDIO, "music-1");
    if (decodedMusic) music = std::make_shared<const AudioClip>(music->decoded());
    const auto rocket = AudioClip::loadNamed(AUDIO, "rocket-engine");
    std::vector<std::shared_ptr<const AudioClip>> effects;
    for (const char* name : {"coin", "diamond", "power-up", "whoosh", "heavy-stomp", "electronic-win",
                             "portal-unlocked", "portal-absorbing", "player-hit", "rocket-launch", "evil-laugh"})
        effects.push_back(AudioClip::loadNamed(AUDIO, name));

    gr::Mixer mixer(44100);
    const auto sfx = mixer.createSource();
    mixer.setPitch(sfx, 1.07f);
    const auto background = mixer.createSource();
    mixer.setClip(background, music);
    mixer.setLoop(background, true);
    mixer.setVolume(background, 0.8f);
    mixer.play(background);
    const auto engine = mixer.createSource();
    mixer.setClip(engine, rocket);
    mixer.setLoop(engine, true);
    mixer.setVolume(engine, 0.6f);
    mixer.play(engine);

    constexpr std::size_t BLOCK = 1024;
    constexpr std::size_t SECOND = 44100;
    constexpr std::size_t ONE_SHOTS = 10;
    std::vector<float> out(BLOCK * gr::Mixer::CHANNELS);
    std::size_t nextEffect = 0;
    double glide = 0;
    for (auto _ : state) {
        for (std::size_t done = 0; done < SECOND; done += BLOCK) {
            // Ten one-shots sound at every moment: each that ends is replaced.
            while (mixer.voiceCount(sfx) < ONE_SHOTS) {
                mixer.playOneShot(sfx, effects[nextEffect], 0.5f);
                nextEffect = (nextEffect + 1) % effects.size();
            }
            // The music's slow pitch glide between 0.9 and 1.1.
            glide += 0.002;
            mixer.setPitch(background, 1.0f + 0.1f * static_cast<float>(std::sin(glide)));
            mixer.mix(out.data(), std::min(BLOCK, SECOND - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(SECOND));
    state.SetLabel(decodedMusic ? "per second of audio, music decoded in memory"
                                : "per second of audio, music streamed from Ogg");
}

// Starting the streamed track: play, then the first buffer, which opens the
// decoder (under the device's lock, on the mixing thread).
void BM_StartStreamedTrack(benchmark::State& state) {
    const auto music = gr::AudioClip::loadNamed(AUDIO, "music-1");
    gr::Mixer mixer(44100);
    const auto source = mixer.createSource();
    mixer.setClip(source, music);
    std::vector<float> out(1024 * gr::Mixer::CHANNELS);
    for (auto _ : state) {
        mixer.play(source);
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_MixAtPitchOne)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_MixAtBentPitch)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_GameAudioSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartStreamedTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
