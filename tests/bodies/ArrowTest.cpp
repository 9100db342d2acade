#include <gtest/gtest.h>

#include <cmath>

#include "bodies/Arrow.h"
#include "hazards/LevelHooks.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/UiFixture.h"

namespace gr::test {
namespace {

// A game camera over the origin showing 10 units of height on the
// 1920 x 1080 screen, an end portal, and the arrow on the HUD canvas.
class ArrowTest : public UiFixture {
protected:
    ArrowTest() {
        camera = GameObject::Create("Game Camera")->AddComponent<Camera>();
        LevelHooks::gameSceneCamera = [this] { return camera; };
        GameObject& portalObject = *GameObject::Create("End Portal");
        portal = portalObject.AddComponent<Portal>();
        arrow = Arrow::Create(canvas->transform(), nullptr, portal);
        frame();
    }
    ~ArrowTest() override { LevelHooks::reset(); }

    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) frame();
    }
    float alpha() const { return arrow->image->color.a; }

    Camera* camera = nullptr;
    Portal* portal = nullptr;
    Arrow* arrow = nullptr;
};

TEST_F(ArrowTest, ItSitsOnTheScreenEllipseTowardsThePortalAndTurnsToIt) {
    // The arrow is pinned at the canvas centre, so its anchored position is
    // its offset from the middle of the screen.
    // The view is 10 units tall and 10 x 16/9 wide round the origin.
    const float halfWidth = 5.0f * 16.0f / 9.0f;
    const struct {
        const char* name;
        Vector2 portalAt;
        Vector2 screen;
        float turn;
    } cases[] = {
        {"straight up", {0, 40}, {0, 0.4f * 1080}, 0},
        {"to the right", {80, 0}, {0.4f * 1920, 0}, 270},
        {"below on the left",
         {-3 * halfWidth, -15},
         {-0.4f * 1920 * std::sin(0.7853982f), -0.4f * 1080 * std::cos(0.7853982f)},
         135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal->transform().setPosition({c.portalAt.x, c.portalAt.y, 0});
        arrow->PositionArrow(portal->transform());
        const Vector3 p = arrow->transform().localPosition();
        EXPECT_NEAR(p.x, c.screen.x, 0.5f);
        EXPECT_NEAR(p.y, c.screen.y, 0.5f);
        EXPECT_NEAR(arrow->transform().localEulerZ(), c.turn, 0.01f);
    }
}

TEST_F(ArrowTest, ItFadesInAndFollowsWhileThePortalIsOutOfViewAndFadesOutWhenItComesBack) {
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(arrow->follow);
    portal->transform().setPosition({0, 40, 0});

    portal->OnInvisible.invoke();
    EXPECT_TRUE(arrow->follow);
    seconds(Arrow::FADE_TIME + 0.05f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_NEAR(arrow->transform().localPosition().y, 0.4f * 1080, 0.5f);

    portal->OnVisible.invoke();
    seconds(Arrow::FADE_TIME * 0.5f);
    EXPECT_TRUE(arrow->follow) << "it keeps following while it fades";
    seconds(Arrow::FADE_TIME * 0.5f + 0.05f);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(arrow->follow);

    // Out of view again halfway through a fade-out: the arrow stays.
    portal->OnInvisible.invoke();
    seconds(Arrow::FADE_TIME + 0.05f);
    portal->OnVisible.invoke();
    seconds(Arrow::FADE_TIME * 0.5f);
    arrow->Enable();
    seconds(Arrow::FADE_TIME + 0.05f);
    EXPECT_TRUE(arrow->follow);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

}  // namespace
}  // namespace gr::test
