// The interface's cost per frame on a busy screen: 200 labelled buttons
// (400 graphics) on one canvas. Measured: laying the screen out, routing a
// finger that moves over it (layout, hit tests top to bottom, the world
// pass with no world objects, handlers), and filling the draw list with
// every image and glyph. The goal for a phone-sized screen is well under a
// millisecond for all three together.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

namespace {

constexpr int COLUMNS = 20;
constexpr int ROWS = 10;

struct BusyScreen {
    BusyScreen() {
        gr::Screen::setSize(1920, 1080);
        // build/bench/bench_ui reads build/content/fonts.
        const auto fontDir =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content" / "fonts";
        fonts = gr::FontLibrary::load(fontDir);
        gr::FontLibrary::setCurrent(fonts.get());
        input = &gr::InputSystem::current();
        gr::GameObject* root = gr::GameObject::Create("Canvas");
        root->AddComponent<gr::RectTransform>();
        root->AddComponent<gr::Canvas>();
        for (int row = 0; row < ROWS; ++row) {
            for (int column = 0; column < COLUMNS; ++column) {
                gr::GameObject& b = root->CreateChild("Button");
                b.AddComponent<gr::RectTransform>()->pin({0, 0}, {90, 100}, {5.0f + 96 * column, 5.0f + 106 * row});
                b.AddComponent<gr::UIImage>();
                b.AddComponent<gr::Button>();
                gr::GameObject& l = b.CreateChild("Label");
                l.AddComponent<gr::RectTransform>()->stretchToParent();
                auto* t = l.AddComponent<gr::Text>();
                t->text = "Level " + std::to_string(row * COLUMNS + column + 1);
                t->fontSize = 24;
                t->alignment = gr::TextAnchor::MiddleCenter;
            }
        }
        engine.tick();
    }
    ~BusyScreen() { gr::FontLibrary::setCurrent(nullptr); }

    gr::Engine engine;
    std::unique_ptr<gr::FontLibrary> fonts;
    gr::InputSystem* input = nullptr;
};

void BM_LayOut(benchmark::State& state) {
    BusyScreen screen;
    for (auto _ : state) {
        auto entries = gr::UISystem::layOut();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["graphics"] = static_cast<double>(gr::UISystem::layOut().size());
}
BENCHMARK(BM_LayOut)->Unit(benchmark::kMicrosecond);

void BM_RouteAMovingFinger(benchmark::State& state) {
    BusyScreen screen;
    gr::UISystem& ui = gr::UISystem::current();
    screen.input->push(gr::InputEvent::touch(gr::InputEvent::Kind::TouchDown, 0, {10, 10}));
    screen.input->frameStart();
    float x = 10;
    for (auto _ : state) {
        x = x > 1900 ? 10 : x + 7;
        screen.input->push(gr::InputEvent::touch(gr::InputEvent::Kind::TouchMove, 0, {x, 540}));
        screen.input->frameStart();
        ui.frameStart();
    }
}
BENCHMARK(BM_RouteAMovingFinger)->Unit(benchmark::kMicrosecond);

void BM_FillTheDrawList(benchmark::State& state) {
    BusyScreen screen;
    gr::DrawList list;
    gr::UISystem::buildDrawList(list);  // glyphs into the atlas once
    for (auto _ : state) {
        gr::UISystem::buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_FillTheDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
