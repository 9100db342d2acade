// One frame of a level full of pick-ups (three times the largest shipped
// one): 150 coins and 24 glowing diamonds lying in wait, with the glow
// manager fading the diamonds' colours, drawn by the headless device;
// beside the same frame with the pictures and triggers but no pick-up
// behaviours. `allocs/frame` counts heap allocations per frame in steady
// state. A third run sweeps a vehicle through a row of coins and counts the
// frame with every pick-up in it.
#include <benchmark/benchmark.h>

#include <memory>

#include "bodies/Coin.h"
#include "bodies/Diamond.h"
#include "effects/GlowManager.h"
#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int COINS = 150;
constexpr int DIAMONDS = 24;

struct PickUpLevel {
    gr::Engine engine;
    gr::CoinProperties coin;
    gr::ScriptableDiamond diamond;

    explicit PickUpLevel(bool withPickUps) {
        engine.addSystem<gr::GraphicsSystem>(std::make_unique<gr::HeadlessRenderDevice>(1280, 720));
        gr::Physics2D::setGravity({0, 0});
        gr::GameObject* cam = gr::GameObject::Create("Game Camera");
        cam->transform().setPosition({0, 0, -10});
        cam->AddComponent<gr::Camera>()->orthographicSize = 30;
        gr::GameObject::Create("Glow")->AddComponent<gr::GlowManager>()->glowTime = 0.5f;
        diamond.glowColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int i = 0; i < COINS; ++i) {
            lay(withPickUps ? add<gr::Coin>(coinAt(i), coin) : nullptr, coinAt(i), gr::Layers::COLLECTABLE);
        }
        for (int i = 0; i < DIAMONDS; ++i) {
            const gr::Vector2 at{static_cast<float>(i % 6) * 8.0f - 20.0f, static_cast<float>(i / 6) * 8.0f - 12.0f};
            gr::Diamond* d = withPickUps ? add<gr::Diamond>(at, diamond) : nullptr;
            if (d != nullptr) d->glowDuration = 0.25f;  // a fade always running somewhere
            lay(d, at, gr::Layers::DIAMOND);
        }
        for (int i = 0; i < 30; ++i) engine.tick();
    }

    static gr::Vector2 coinAt(int i) {
        return {static_cast<float>(i % 15) * 3.0f - 21.0f, static_cast<float>(i / 15) * 3.0f - 14.0f};
    }

    template <typename T>
    T* add(gr::Vector2 at, const gr::CollectableProperties& record) {
        gr::GameObject* go = gr::GameObject::Create(record.name);
        go->transform().setPosition(at);
        T* c = go->AddComponent<T>();
        c->properties = &record;
        return c;
    }

    // The picture and the trigger; on the pick-up's object when there is one.
    static void lay(gr::Collectable* c, gr::Vector2 at, int layer) {
        gr::GameObject* go = c != nullptr ? &c->gameObject() : gr::GameObject::Create("Bare");
        go->transform().setPosition(at);
        go->setLayer(layer);
        auto* picture = go->AddComponent<gr::SpriteRenderer>();
        auto* trigger = go->AddComponent<gr::CircleCollider2D>();
        trigger->setIsTrigger(true);
        trigger->setRadius(0.5f);
        if (c == nullptr) return;
        c->collider = trigger;
        if (auto* d = dynamic_cast<gr::Diamond*>(c)) d->spriteRenderer = picture;
    }
};

void measure(benchmark::State& state, PickUpLevel& level) {
    const long before = gr::bench::allocationCount();
    for (auto _ : state) level.engine.tick();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(gr::bench::allocationCount() - before) /
                                                        static_cast<double>(state.iterations()));
}

void BM_FrameWithoutPickUpBehaviours(benchmark::State& state) {
    PickUpLevel level(false);
    measure(state, level);
}
BENCHMARK(BM_FrameWithoutPickUpBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameOfWaitingPickUps(benchmark::State& state) {
    PickUpLevel level(true);
    measure(state, level);
}
BENCHMARK(BM_FrameOfWaitingPickUps)->Unit(benchmark::kMicrosecond);

// A vehicle body placed over the first row of 15 coins at once: the three
// frames (two physics steps) in which it picks them all up (events, tweens,
// triggers off).
void BM_FramePickingUpARowOfCoins(benchmark::State& state) {
    long paid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<PickUpLevel>(true);
        auto earned = gr::Coin::OnCoinsEarned.subscribe([&paid](std::int32_t w) { paid += w; });
        gr::GameObject* car = gr::GameObject::Create("Vehicle");
        car->setLayer(gr::Layers::VEHICLE);
        car->transform().setPosition({0, -14});
        car->AddComponent<gr::Rigidbody2D>();
        car->AddComponent<gr::BoxCollider2D>()->setSize({46, 0.5f});
        state.ResumeTiming();
        for (int frame = 0; frame < 3; ++frame) level->engine.tick();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["coins/frame"] =
        benchmark::Counter(static_cast<double>(paid) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FramePickingUpARowOfCoins)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
