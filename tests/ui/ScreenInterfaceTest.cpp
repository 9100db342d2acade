/*
 * Touches a full-screen surface with simulated fingers and checks which events it raises, in what
 * order and at which positions. The fixture's listeners turn each event into a short text in
 * `log`, and the tests compare that log with whole lists, so an extra or misplaced event fails as
 * well as a missing one. The events are class-wide and not tied to one surface, which makes it
 * matter what is left of them when a surface is destroyed or switched off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/ui/UiFixture.h"
#include "ui/ScreenInterface.h"

namespace gr::test {
namespace {

using Log = std::vector<std::string>;

class ScreenInterfaceTest : public UiFixture {
protected:
    ScreenInterfaceTest() {
        // This event keeps its listeners when a surface is destroyed, so it is emptied before the
        // fixture adds its own.
        ScreenInterface::OnDistanceDragged.clear();
        Canvas* backdrop = makeCanvas("Backdrop", CanvasPlane::Backdrop);
        GameObject& go = backdrop->gameObject().CreateChild("Surface");
        go.AddComponent<RectTransform>()->stretchToParent();
        go.AddComponent<UIImage>()->color = Color::clear();
        surface = go.AddComponent<ScreenInterface>();
        listen();
    }

    void listen() {
        // Builds one handler for each event name. The inner function keeps its own copy of `what`,
        // so it still works after listen() has returned. Positions are cut to whole numbers, as in
        // "down@400,300".
        auto note = [this](const char* what) {
            return [this, what](const PointerEventData& e) {
                log.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                              std::to_string(static_cast<int>(e.position.y)));
            };
        };
        subs += ScreenInterface::OnPointerDown.subscribe(note("down"));
        subs += ScreenInterface::OnPointerUp.subscribe(note("up"));
        subs += ScreenInterface::OnPointerClick.subscribe(note("click"));
        subs += ScreenInterface::OnBeginDrag.subscribe(note("beginDrag"));
        subs += ScreenInterface::OnDrag.subscribe(note("drag"));
        subs += ScreenInterface::OnEndDrag.subscribe(note("endDrag"));
        subs += ScreenInterface::OnScroll.subscribe(note("scroll"));
        subs += ScreenInterface::OnPointerHold.subscribe([this](const PointerEventData&) {
            log.push_back("hold");
            EXPECT_TRUE(Time::inFixedTimeStep()) << "holds come with the physics steps";
        });
        subs += ScreenInterface::OnDistanceDragged.subscribe([this](Vector2 d) {
            log.push_back("dragged " + std::to_string(static_cast<int>(d.x)) + "," +
                          std::to_string(static_cast<int>(d.y)));
        });
    }

    ScreenInterface* surface = nullptr;
    Log log;
    Subscriptions subs;
};

TEST_F(ScreenInterfaceTest, APressAndReleaseRaiseDownUpAndClickWithHoldsOnEveryFixedStepBetween) {
    touchDown({400, 300});
    frame();  // frame 1: 1/60 s, no fixed step yet
    EXPECT_EQ(log, Log{"down@400,300"});
    EXPECT_TRUE(surface->holding);
    frame(5);  // to 6/60 s = 0.1 s: fixed steps at 0.02, 0.04, ... 0.10
    // The release frame ends at 7/60 s, about 0.117 s, before the next fixed step at 0.12 s, so
    // there are five holds and no sixth.
    touchUp({400, 300});
    frame();
    EXPECT_FALSE(surface->holding);
    EXPECT_EQ(log, (Log{"down@400,300", "hold", "hold", "hold", "hold", "hold", "up@400,300", "click@400,300"}));
    EXPECT_EQ(ScreenInterface::Instance(), surface);
}

// The distance is the start minus the end: 100 - 300 = -200 and 500 - 480 = 20.
TEST_F(ScreenInterfaceTest, ADragFrom100_500To300_480ReportsMinus200_20) {
    touchDown({100, 500});
    frame();
    touchMove({180, 495});
    frame();
    touchMove({300, 480});
    frame();
    touchUp({300, 480});
    frame();
    // Holds follow the fixed steps and not the finger, so they are taken out before the order is
    // compared.
    log.erase(std::remove(log.begin(), log.end(), "hold"), log.end());
    // The first move raises both beginDrag, at the place of the press, and drag, at the new place.
    // A release after a drag raises no click.
    EXPECT_EQ(log, (Log{"down@100,500", "beginDrag@100,500", "drag@180,495", "drag@300,480", "up@300,480",
                        "endDrag@300,480", "dragged -200,20"}));
    EXPECT_EQ(surface->dragStartPosition, (Vector2{100, 500}));
    EXPECT_EQ(surface->lastPointerEventData.position, (Vector2{300, 480}));

    // The same through the surface's own callbacks, as any caller would reach them.
    log.clear();
    PointerEventData e;
    e.position = {100, 500};
    // Without a press or a move, the two calls alone must give the same distance.
    surface->handleBeginDrag(e);
    e.position = {300, 480};
    surface->handleEndDrag(e);
    EXPECT_EQ(log, (Log{"beginDrag@100,500", "endDrag@300,480", "dragged -200,20"}));
}

TEST_F(ScreenInterfaceTest, ADestroyedSurfaceDropsItsListenersButDistanceDraggedKeepsThem) {
    Object::Destroy(surface->gameObject());
    frame();
    // An empty event will do: any listener still attached would add a line to the log.
    PointerEventData e;
    for (PointerEventHandler* event :
         {&ScreenInterface::OnPointerClick, &ScreenInterface::OnPointerDown, &ScreenInterface::OnPointerHold,
          &ScreenInterface::OnPointerUp, &ScreenInterface::OnBeginDrag, &ScreenInterface::OnDrag,
          &ScreenInterface::OnEndDrag, &ScreenInterface::OnScroll}) {
        event->invoke(e);
    }
    EXPECT_EQ(log, Log{}) << "no listener of the old scene is reached";
    ScreenInterface::OnDistanceDragged.invoke({1, 2});
    EXPECT_EQ(log, Log{"dragged 1,2"});
    EXPECT_EQ(ScreenInterface::Instance(), nullptr);
}

TEST_F(ScreenInterfaceTest, ASurfaceSwitchedOffUnderAFingerLetsGo) {
    touchDown({400, 300});
    frame();
    // Switching off ends the press with an "up" at the finger's last place but no click. The
    // finger is never lifted in this test, so the frames after switching on show that the old
    // touch is not taken up again.
    surface->gameObject().SetActive(false);
    EXPECT_FALSE(surface->holding);
    EXPECT_EQ(log, (Log{"down@400,300", "up@400,300"}));
    surface->gameObject().SetActive(true);
    frame(3);
    EXPECT_EQ(log.size(), 2u) << "it does not come back holding";
}

}  // namespace
}  // namespace gr::test
