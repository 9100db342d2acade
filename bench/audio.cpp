// Mixing cost of the audio callback: one SDL buffer (1024 frames of stereo)
// with N sources playing at once, at pitch 1 (the music) and at a bent pitch
// (glides and effects, which take the interpolating path). The callback has
// 1024 / 44100 s = 23 ms for each buffer; the figures show how little of it
// the mixer uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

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

}  // namespace

BENCHMARK(BM_MixAtPitchOne)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_MixAtBentPitch)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK_MAIN();
