#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/PostEffect.h"

namespace gr {
namespace {

using test::flatSprite;
using test::showSprite;

// Counts the visibility hooks its object gets.
class VisibilityProbe : public Behaviour {
public:
    int becameVisible = 0;
    int becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

class GraphicsSystemTest : public ::testing::Test {
protected:
    GraphicsSystemTest() {
        engine.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(400, 300));
        GameObject* go = GameObject::Create("Camera");
        go->transform().setPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 3;  // 8 x 6 units
    }
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> names;
        for (const Renderer* r : GraphicsSystem::current()->lastDrawOrder(*camera)) names.push_back(r->name());
        return names;
    }

    Engine engine;
    Camera* camera = nullptr;
    std::unique_ptr<Sprite> box = flatSprite("box");
};

TEST_F(GraphicsSystemTest, DrawsBySortingLayerThenOrderThenFarthestFirst) {
    struct Placed {
        const char* name;
        const char* layer;
        int order;
        float z;
    };
    const Placed placed[] = {
        {"front", "Foreground", -50, 0}, {"default 5", "Default", 5, 0}, {"default -1", "Default", -1, 0},
        {"back", "Background", 100, 0},  {"near", "Default", 0, -1},     {"far", "Default", 0, 2},
        {"interface", "UI", -100, 0},
    };
    for (const Placed& p : placed) {
        SpriteRenderer& r = showSprite(*box, {0, 0, p.z}, p.name);
        r.sortingLayer = SortingLayer(p.layer);
        r.sortingOrder = p.order;
    }
    engine.tick();
    EXPECT_EQ(drawnNames(),
              (std::vector<std::string>{"back", "default -1", "far", "near", "default 5", "front", "interface"}));

    // A new back-to-front list reorders the bands.
    SortingLayer::define({"UI", "Default", "Background", "Foreground"});
    engine.tick();
    EXPECT_EQ(drawnNames().front(), "interface");
    EXPECT_EQ(drawnNames().back(), "front");
    SortingLayer::define({"Background", "Default", "Foreground", "UI"});
}

TEST_F(GraphicsSystemTest, CullsByViewAndByLayerMask) {
    showSprite(*box, {0, 0, 0}, "centre");
    showSprite(*box, {4.4f, 0, 0}, "overlapping the edge");  // reaches x = 3.9 of a view ending at 4
    showSprite(*box, {4.6f, 0, 0}, "just outside");
    SpriteRenderer& hidden = showSprite(*box, {0, 1, 0}, "on layer 7");
    hidden.gameObject().setLayer(7);
    camera->cullingMask = ~(1u << 7);
    engine.tick();
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"centre", "overlapping the edge"}));
}

TEST_F(GraphicsSystemTest, VisibilityHooksFollowTheObjectInAndOutOfView) {
    SpriteRenderer& r = showSprite(*box, {0, 0, 0});
    auto* probe = r.gameObject().AddComponent<VisibilityProbe>();
    EXPECT_FALSE(r.isVisible());
    engine.tick();
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(probe->becameVisible, 1);

    engine.tick();  // still in view: no new hook
    EXPECT_EQ(probe->becameVisible, 1);

    r.transform().setPosition({20, 0, 0});
    engine.tick();
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(probe->becameInvisible, 1);

    r.transform().setPosition({1, 1, 0});
    engine.tick();
    EXPECT_EQ(probe->becameVisible, 2);

    // Switching the renderer off hides it at once; the object hears about it.
    r.setEnabled(false);
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(probe->becameInvisible, 2);
    engine.tick();
    EXPECT_EQ(probe->becameInvisible, 2);

    // A camera switched off sees nothing.
    r.setEnabled(true);
    engine.tick();
    EXPECT_EQ(probe->becameVisible, 3);
    camera->setEnabled(false);
    engine.tick();
    EXPECT_EQ(probe->becameInvisible, 3);
}

// Writes down every visibility hook its object gets, with the frame.
class VisibilityLog : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnBecameVisible() override { log->push_back(std::to_string(Time::frameCount()) + " " + name() + " in"); }
    void OnBecameInvisible() override { log->push_back(std::to_string(Time::frameCount()) + " " + name() + " out"); }
};

// Counts the frames it runs on.
class CountingEffect : public PostEffect {
public:
    int runs = 0;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        ++runs;
        Graphics::Blit(source, destination);
    }
};

// A run nobody watches gets the same visibility hooks on the same frames as
// one that shows its pictures, across two cameras (one on a layer mask, one
// with a post-effect), and runs no post-effect and no drawing over the cameras.
TEST(GraphicsSystemUnseenTest, VisibilityHooksMatchAShownRunAndNoPostEffectRuns) {
    const auto play = [](bool shown, int& effectRuns, int& overDraws) {
        std::vector<std::string> log;
        Engine engine;
        auto& graphics = engine.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(400, 300));
        graphics.setPicturesShown(shown);
        const Subscription over = graphics.drawOverCameras.subscribe([&](RenderDevice&) { ++overDraws; });
        GameObject* main = GameObject::Create("Main");
        main->transform().setPosition({0, 0, -10});
        main->AddComponent<Camera>()->orthographicSize = 3;  // 8 x 6 units around the origin
        auto* effect = main->AddComponent<CountingEffect>();
        GameObject* side = GameObject::Create("Side");
        side->transform().setPosition({20, 0, -10});
        auto* sideCamera = side->AddComponent<Camera>();
        sideCamera->orthographicSize = 3;
        sideCamera->rect = {0.75f, 0.75f, 0.25f, 0.25f};
        sideCamera->cullingMask = 1u << 3;  // sees only layer 3
        const auto sprite = test::flatSprite("box");
        std::vector<SpriteRenderer*> renderers;
        for (int i = 0; i < 3; ++i) {
            SpriteRenderer& r = showSprite(*sprite, {0, 0, 0}, "r" + std::to_string(i));
            r.gameObject().AddComponent<VisibilityLog>()->log = &log;
            renderers.push_back(&r);
        }
        renderers[1]->gameObject().setLayer(3);
        // Frame by frame: the first sweeps from the main view past the side
        // camera's (seen only by main), the second (layer 3) goes the same
        // way and stays seen by the side camera, the third is switched off and on.
        for (int frame = 0; frame < 40; ++frame) {
            const float x = -6.0f + static_cast<float>(frame);
            renderers[0]->transform().setPosition({x, 0, 0});
            renderers[1]->transform().setPosition({x, 0.5f, 0});
            if (frame == 10) renderers[2]->setEnabled(false);
            if (frame == 15) renderers[2]->setEnabled(true);
            engine.tick();
        }
        effectRuns = effect->runs;
        return log;
    };
    int shownRuns = 0, shownOver = 0, unseenRuns = 0, unseenOver = 0;
    const std::vector<std::string> shown = play(true, shownRuns, shownOver);
    const std::vector<std::string> unseen = play(false, unseenRuns, unseenOver);
    EXPECT_EQ(unseen, shown);
    // The first leaves for good; the second leaves the main view, comes into the side one and
    // leaves it again; the third goes out and in with its switch.
    EXPECT_EQ(shown.size(), 9u);
    EXPECT_EQ(shownRuns, 40);
    EXPECT_EQ(shownOver, 40);
    EXPECT_EQ(unseenRuns, 0);
    EXPECT_EQ(unseenOver, 0);
}

TEST_F(GraphicsSystemTest, LineBoundsCoverItsPointsInWorldOrLocalSpace) {
    GameObject* go = GameObject::Create("Line");
    go->transform().setPosition({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->positions = {{-1, 0, 0}, {1, 2, 0}};
    line->startWidth = line->endWidth = 0.5f;
    Bounds world = line->bounds();
    EXPECT_FLOAT_EQ(world.min().x, -1.25f);
    EXPECT_FLOAT_EQ(world.max().y, 2.25f);
    engine.tick();
    EXPECT_TRUE(line->isVisible());

    line->useWorldSpace = false;  // now the points sit around x = 10
    Bounds local = line->bounds();
    EXPECT_FLOAT_EQ(local.min().x, 8.75f);
    engine.tick();
    EXPECT_FALSE(line->isVisible());
}

}  // namespace
}  // namespace gr
