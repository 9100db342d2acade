// The home screen's world beside its menu at every window shape from 4:3 to
// 21:9: the moon, the rocks, the coins and the diamond stay whole on the
// screen and clear of the title, the menu and the corner buttons; the planet
// never runs under them; and the demonstration vehicle, driving a whole lap
// round its planet, never runs off the right or top edge nor under the
// interface. A rock used to peek from behind the coin label and the title,
// the diamond sat on the moon at 4:3, and the vehicle drove off the right edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/HomeScene.h"
#include "ui/ShippedScreenTest.h"
#include "vehicle/Vehicle.h"

namespace gr::test {
namespace {

struct Shape {
    int width, height;
};
const Shape SHAPES[] = {{800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}, {2400, 1080}, {2560, 1080}};

const char* const INTERFACE[] = {"Title",   "Tagline",       "Levels",          "Vehicles",
                                 "Rockets", "Coins Display", "Settings Button", "Exit Button"};
const char* const DECORATIONS[] = {"Moon", "Asteroid", "Small Asteroid", "Coin", "Diamond"};

struct Circle {
    Vector2 centre;
    float radius;
};

bool touches(const Circle& c, const Rect& r) {
    const float x = std::clamp(c.centre.x, r.xMin(), r.xMax());
    const float y = std::clamp(c.centre.y, r.yMin(), r.yMax());
    const float dx = c.centre.x - x, dy = c.centre.y - y;
    return dx * dx + dy * dy < c.radius * c.radius;
}

bool touches(const Circle& a, const Circle& b) {
    const float dx = a.centre.x - b.centre.x, dy = a.centre.y - b.centre.y;
    const float r = a.radius + b.radius;
    return dx * dx + dy * dy < r * r;
}

class HomeWorldLayoutTest : public ShippedScreenTest {
protected:
    void SetUp() override {
        ShippedScreenTest::SetUp();
        sprites = SpriteRegistry::load(SHIPPED_CONTENT / "art");
        SpriteRegistry::setCurrent(sprites.get());
        TemplateRecords::use(DataAndReferencesManager::content.get());
        for (const std::string& problem : templates.loadDirectory(SHIPPED_CONTENT / "templates")) {
            ADD_FAILURE() << problem;
        }
    }
    void TearDown() override {
        TemplateRecords::use(nullptr);
        SpriteRegistry::setCurrent(nullptr);
        Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
        ShippedScreenTest::TearDown();
    }

    // A round picture as the circle it fills on the screen.
    static Circle onScreen(const Camera& camera, const SpriteRenderer& r) {
        const Bounds b = r.bounds();
        const Vector3 c = camera.WorldToScreenPoint(b.center);
        const Vector3 edge = camera.WorldToScreenPoint(b.center + Vector3{std::min(b.extents.x, b.extents.y), 0, 0});
        return {{c.x, c.y}, edge.x - c.x};
    }
    // Any picture as the box round it on the screen.
    static Rect boxOnScreen(const Camera& camera, const Bounds& b) {
        const Vector3 lo = camera.WorldToScreenPoint(b.min());
        const Vector3 hi = camera.WorldToScreenPoint(b.max());
        return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }

    std::unique_ptr<SpriteRegistry> sprites;
    TemplateLibrary templates;
};

TEST_F(HomeWorldLayoutTest, PlanetRocksCoinsAndTheDrivingVehicleStayOnScreenAndClearOfTheMenuAtEveryShape) {
    for (const Shape& shape : SHAPES) {
        const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(size);
        Screen::setSize(shape.width, shape.height);
        Engine engine;
        HomeScene::Register(engine, &templates);
        engine.loadScene(HomeScene::NAME, LoadSceneMode::Single);
        engine.processPendingLoads();
        engine.tick(1.0 / 60.0);

        std::vector<std::pair<std::string, Rect>> interface;
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        std::vector<std::pair<std::string, Circle>> decorations;
        const SpriteRenderer* planet = nullptr;
        Vehicle* vehicle = nullptr;
        for (GameObject* go : engine.allObjects()) {
            if (go->destroyPending()) continue;
            const std::string& name = go->name();
            for (const char* part : INTERFACE) {
                const RectTransform* rect = go->GetComponent<RectTransform>();
                if (name == part && rect != nullptr) interface.emplace_back(name, rect->frame().screenBounds());
            }
            const SpriteRenderer* picture = go->GetComponent<SpriteRenderer>();
            for (const char* part : DECORATIONS) {
                if (name == part && picture != nullptr) decorations.emplace_back(name, onScreen(*camera, *picture));
            }
            if (name == "Planet") planet = picture;
            if (Vehicle* v = go->GetComponent<Vehicle>()) vehicle = v;
        }
        ASSERT_EQ(interface.size(), std::size(INTERFACE));
        ASSERT_EQ(decorations.size(), std::size(DECORATIONS) + 2) << "three coins";
        ASSERT_NE(planet, nullptr);
        ASSERT_NE(vehicle, nullptr) << "the equipped rover drives";
        const Circle ground = onScreen(*camera, *planet);

        const auto w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        for (std::size_t i = 0; i < decorations.size(); ++i) {
            const auto& [name, c] = decorations[i];
            EXPECT_TRUE(c.centre.x - c.radius >= 0 && c.centre.x + c.radius <= w && c.centre.y - c.radius >= 0 &&
                        c.centre.y + c.radius <= h)
                << name << " leaves the screen";
            EXPECT_FALSE(touches(c, ground)) << name << " sits on the planet";
            for (std::size_t j = i + 1; j < decorations.size(); ++j) {
                EXPECT_FALSE(touches(c, decorations[j].second)) << name << " covers " << decorations[j].first;
            }
            for (const auto& [part, rect] : interface) EXPECT_FALSE(touches(c, rect)) << name << " under " << part;
        }
        for (const auto& [part, rect] : interface) EXPECT_FALSE(touches(ground, rect)) << "the planet under " << part;

        // A whole lap (one and a half in twenty seconds), looked at twice a second.
        int looks = 0;
        for (int frame = 0; frame < 60 * 16; ++frame) {
            engine.tick(1.0 / 60.0);
            if (frame % 30 != 0 || frame < 60) continue;
            ++looks;
            Bounds all;
            bool first = true;
            for (const SpriteRenderer* part : vehicle->gameObject().GetComponentsInChildren<SpriteRenderer>()) {
                if (first)
                    all = part->bounds();
                else
                    all.encapsulate(part->bounds());
                first = false;
            }
            const Rect box = boxOnScreen(*camera, all);
            if (box.yMax() < 0) continue;  // round the planet's far side, under the bottom edge
            EXPECT_TRUE(box.xMin() >= 0 && box.xMax() <= w && box.yMax() <= h)
                << "the vehicle leaves the screen at frame " << frame << " (" << box.xMin() << ".." << box.xMax()
                << ", up to " << box.yMax() << ")";
            for (const auto& [part, rect] : interface) {
                EXPECT_FALSE(box.overlaps(rect)) << "the vehicle under " << part << " at frame " << frame;
            }
        }
        EXPECT_GT(looks, 20);
    }
}

}  // namespace
}  // namespace gr::test
