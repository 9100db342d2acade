/*
 * Sends touches and mouse events through the whole event system and compares what the targets
 * heard, as one ordered list of strings. The fixture sets up overlapping targets that share one
 * log, a test pushes input and runs frames, and take() hands over the log and empties it for the
 * next check. The expected lists therefore settle both who gets an event and in which order.
 * Positions are screen pixels with the origin at the bottom left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/PointerRecorder.h"
#include "platform/ui/UiFixture.h"

namespace gr::test {
namespace {

using Log = std::vector<std::string>;

// A screen with the three kinds of targets: a game surface behind
// everything, a world object in the middle, and a widget at the top left.
class EventSystemTest : public UiFixture {
protected:
    EventSystemTest() {
        backdrop = makeCanvas("Backdrop", CanvasPlane::Backdrop);
        GameObject& surface = backdrop->gameObject().CreateChild("Surface");
        surface.AddComponent<RectTransform>()->stretchToParent();
        // A fully transparent image still catches the pointer, so the surface can lie behind the
        // game unseen.
        surface.AddComponent<UIImage>()->color = Color::clear();
        record(surface);

        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->setTag(Camera::MAIN_CAMERA_TAG);
        cameraObject->transform().setPosition({0, 0, -10});
        // Half the view is 5.4 units high, so 10.8 units fill 1080 pixels: 100 pixels per unit.
        cameraObject->AddComponent<Camera>()->orthographicSize = 5.4f;  // 100 pixels per unit

        boxTexture = std::make_shared<Texture>("box", 100, 100);
        // 100 pixels at 100 per unit make a box one unit wide. Around the world origin it covers x
        // 910 to 1010 and y 490 to 590 on screen, which is why (1005, 495) hits it and (1020, 540)
        // misses.
        boxSprite = Sprite::create("box", boxTexture, 100.0f);
        world = GameObject::Create("World");
        world->AddComponent<SpriteRenderer>()->sprite = boxSprite.get();
        record(*world);

        GameObject& widget = makeImage("Widget", {200, 900}, {200, 100});
        record(widget);
    }

    PointerRecorder& record(GameObject& go) {
        auto* r = go.AddComponent<PointerRecorder>();
        // All recorders write to the same vector, so its order is the order of events across
        // objects.
        r->log = &log;
        return *r;
    }

    // Leaves an empty log behind, so each check sees only what happened since the last one.
    Log take() { return std::exchange(log, {}); }

    Log log;
    Canvas* backdrop = nullptr;
    GameObject* world = nullptr;
    std::shared_ptr<Texture> boxTexture;
    // The renderer gets a raw pointer from get(), so the fixture has to keep the sprite itself.
    std::unique_ptr<Sprite> boxSprite;
};

TEST_F(EventSystemTest, APressGoesToTheWidgetElseTheWorldObjectElseTheSurface) {
    struct Case {
        const char* where;
        Vector2 at;
        const char* target;
    };
    const Case cases[] = {
        {"on the widget", {200, 900}, "Widget"},
        {"on the world object (screen centre = world origin)", {960, 540}, "World"},
        {"on the world object's edge", {1005, 495}, "World"},
        {"beside the world object", {1020, 540}, "Surface"},
        {"in an empty corner", {1800, 100}, "Surface"},
    };
    for (const Case& c : cases) {
        tap(c.at);
        EXPECT_EQ(take(), (Log{std::string(c.target) + ".down", std::string(c.target) + ".up",
                               std::string(c.target) + ".click"}))
            << c.where;
    }

    // A widget over the world object hides it; a world object without a handler does not catch anything.
    makeImage("Cover", {960, 540}, {50, 50});
    // The cover spans x 935 to 985. A tap at 1000 misses it but still hits the box, whose disabled
    // recorder lets the press through to the surface; a tap at 960 stops at the cover.
    world->GetComponent<PointerRecorder>()->setEnabled(false);
    tap({1000, 540});
    EXPECT_EQ(take(), (Log{"Surface.down", "Surface.up", "Surface.click"})) << "a world object with no live handler";
    tap({960, 540});
    EXPECT_EQ(take(), Log{}) << "the cover catches the pointer and has no handler";
}

TEST_F(EventSystemTest, ClickNeedsAReleaseOverThePressedObjectWithoutADrag) {
    for (PointerRecorder* r : FindObjectsOfType<PointerRecorder>()) r->withPositions = true;

    // A wobble under the drag threshold is still a click.
    touchDown({1500, 300});
    frame();
    // The finger moves by (5, 3), about 5.8 pixels.
    touchMove({1505, 303});
    frame();
    touchUp({1505, 303});
    frame();
    EXPECT_EQ(take(), (Log{"Surface.down@1500,300", "Surface.up@1505,303", "Surface.click@1505,303"}));

    // A drag: it starts where the press began, follows the finger, and there is no click.
    touchDown({100, 500});
    frame();
    touchMove({150, 495});
    frame();
    touchMove({300, 480});
    frame();
    touchUp({300, 480});
    frame();
    // beginDrag reports the point of the press, though it is sent only once the finger has moved.
    // The release comes before endDrag.
    EXPECT_EQ(take(), (Log{"Surface.down@100,500", "Surface.beginDrag@100,500", "Surface.drag@150,495",
                           "Surface.drag@300,480", "Surface.up@300,480", "Surface.endDrag@300,480"}));

    // Pressed on the widget, released on the surface: the widget gets its release, nobody a click.
    touchDown({200, 900});
    frame();
    touchUp({1500, 300});
    frame();
    EXPECT_EQ(take(), (Log{"Widget.down@200,900", "Widget.up@1500,300"}));
}

TEST_F(EventSystemTest, EventsBubbleUpToTheFirstAnsweringParentAndHoverFollowsTheMouse) {
    GameObject& panel = makeRect("Panel", {1400, 800}, {400, 300});
    PointerRecorder& panelRecorder = record(panel);
    // The panel's lower left corner is at (1400 - 200, 800 - 150) = (1200, 650), and the label
    // sits (100, 100) from it.
    makeImage("Label", {100, 100}, {80, 40}, &panel.transform());  // at (1300, 750) on screen
    tap({1300, 750});
    EXPECT_EQ(take(), (Log{"Panel.down", "Panel.up", "Panel.click"})) << "the label's image caught it for its parent";

    panelRecorder.withHover = true;
    input->push(InputEvent::mouseMove({1300, 750}));
    frame();
    // This second move stays on the label, so no further enter may be written.
    input->push(InputEvent::mouseMove({1310, 755}));
    frame();
    EXPECT_EQ(take(), Log{"Panel.enter"});
    // (1450, 700) lies inside the panel's rectangle but off the label.
    input->push(InputEvent::mouseMove({1450, 700}));
    frame();
    EXPECT_EQ(take(), Log{"Panel.exit"}) << "the panel has no graphic of its own: only its label catches the mouse";

    input->push(InputEvent::mouseMove({960, 540}));
    // The wheel event carries no position; the scroll goes to what lies under the last mouse
    // position.
    input->push(InputEvent::mouseWheel({0, -2}));
    frame();
    EXPECT_EQ(take(), Log{"World.scroll"});
}

TEST_F(EventSystemTest, TwoFingersPressTwoThingsAtOnce) {
    // The last argument numbers the finger. Each release must find the press of its own finger, so
    // lifting finger 0 leaves the surface pressed.
    touchDown({200, 900}, 0);
    touchDown({1800, 100}, 1);
    frame();
    touchUp({200, 900}, 0);
    frame();
    touchUp({1800, 100}, 1);
    frame();
    EXPECT_EQ(take(), (Log{"Widget.down", "Surface.down", "Widget.up", "Widget.click", "Surface.up", "Surface.click"}));
}

}  // namespace
}  // namespace gr::test
