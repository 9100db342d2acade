/*
 * Drives the game's buttons and a spinning label through simulated touches and frames, then
 * compares what they raised with an expected log. Subscribers append a word for each event, so the
 * log shows order and number as well as presence. Touches are queued by the fixture's calls, and
 * the hold events depend on frames of 1/60 s against fixed steps of 0.02 s; adding or removing a
 * frame shifts the expected entries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/CircularText.h"
#include "platform/ui/UiFixture.h"
#include "ui/ButtonClickEvent.h"
#include "ui/ButtonEx.h"
#include "ui/RotateTextPro.h"
#include "ui/WorldButton.h"

namespace gr::test {
namespace {

using Log = std::vector<std::string>;

class ButtonsTest : public UiFixture {};

TEST_F(ButtonsTest, AWorldButtonClickRaisesItsOwnEventBeforeTheClassWideOne) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->setTag(Camera::MAIN_CAMERA_TAG);
    // Half the view is 5.4 units high, so 1080 pixels show 10.8 units: 100 pixels a unit, the
    // scale behind the tap positions below.
    cameraObject->AddComponent<Camera>()->orthographicSize = 5.4f;
    auto texture = std::make_shared<Texture>("play", 200, 200);
    auto sprite = Sprite::create("play", texture, 100.0f);
    GameObject* play = GameObject::Create("Play");
    play->transform().setPosition({3, 0, 0});  // 300 px right of the middle
    play->AddComponent<SpriteRenderer>()->sprite = sprite.get();
    auto* button = play->AddComponent<WorldButton>();

    Log log;
    auto own = button->OnClick.subscribe([&] { log.push_back("OnClick"); });
    auto any = WorldButton::OnClickAny.subscribe([&] { log.push_back("OnClickAny"); });
    tap({960, 540});
    EXPECT_EQ(log, Log{}) << "a miss";
    // The sprite is 200 pixels at 100 a unit, so it reaches 100 pixels from its centre; 90 each
    // way is just inside its corner.
    tap({960 + 300 + 90, 540 - 90});
    EXPECT_EQ(log, (Log{"OnClick", "OnClickAny"}));

    // Found by its collider alone: a round button 1 unit across, 3 units left of the middle.
    GameObject* exit = GameObject::Create("Exit");
    exit->transform().setPosition({-3, 0, 0});
    exit->AddComponent<CircleCollider2D>()->setRadius(0.5f);
    auto* exitButton = exit->AddComponent<WorldButton>();
    auto exitClicks = exitButton->OnClick.subscribe([&] { log.push_back("Exit"); });
    log.clear();
    // The radius is 50 pixels. The first tap is about 44.7 from the centre (40 and 20 along the
    // axes), the second 60, so just one is a click.
    tap({960 - 300 + 40, 540 + 20});
    tap({960 - 300 + 60, 540});
    EXPECT_EQ(log, (Log{"Exit", "OnClickAny"})) << "inside, then just outside the circle";
    exit->setLayer(5);
    cameraObject->GetComponent<Camera>()->cullingMask = ~(1u << 5);
    log.clear();
    tap({960 - 300, 540});
    EXPECT_EQ(log, Log{}) << "on a layer the camera does not show";
}

TEST_F(ButtonsTest, AHoldButtonHoldsEveryFrameAndStepAndReleasesAfterItIsNoLongerPressed) {
    auto* drive = makeButton<ButtonEx>("Right", {1700, 150});
    Log log;
    Subscriptions subs;
    subs += drive->OnHold.subscribe([&] { log.push_back("hold"); });
    subs += drive->FixedOnHold.subscribe([&] { log.push_back("fixed"); });
    subs += drive->OnRelease.subscribe(
        [&] { log.push_back(std::string("release, pressed ") + (drive->isPressed() ? "yes" : "no")); });

    touchDown({1700, 150});
    frame();  // pointer events come before the frame's hooks: one frame hold, no step yet
    EXPECT_TRUE(drive->isPressed());
    frame();  // 2/60 s: one fixed step (0.02 s)
    touchUp({1700, 150});
    // At 3/60 s the fixed step at 0.04 s is due, but the release was handled first, so neither
    // hold event is raised.
    frame();
    EXPECT_EQ(log, (Log{"hold", "fixed", "hold", "release, pressed no"}));

    // Hidden while held (the end of a level), it lets go and comes back unpressed.
    log.clear();
    touchDown({1700, 150});
    frame();  // 4/60 s: a step at 0.06 s, then the frame
    // The finger is never lifted here: hiding the button alone must end the hold, and showing it
    // again must not resume it.
    drive->gameObject().SetActive(false);
    drive->gameObject().SetActive(true);
    frame();
    EXPECT_FALSE(drive->isPressed());
    EXPECT_EQ(log, (Log{"fixed", "hold", "release, pressed no"}));

    drive->setInteractable(false);
    log.clear();
    // Lifts the touch left over from the hidden button, so the next one is a new press.
    touchUp({1700, 150});
    frame();
    touchDown({1700, 150});
    frame(3);
    EXPECT_FALSE(drive->isPressed()) << "a button that is not interactable does not drive";
    EXPECT_EQ(log, Log{});
}

TEST_F(ButtonsTest, TheClickReporterRaisesOneClassWideEventForItsButton) {
    auto* button = makeButton("Shop", {400, 400});
    button->gameObject().AddComponent<ButtonClickEvent>();
    int clicks = 0;
    auto any = ButtonClickEvent::OnClick.subscribe([&] { ++clicks; });
    frame();  // its first frame wires it
    // Two taps must count as two: wiring the button more than once would raise the total.
    tap({400, 400});
    tap({400, 400});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonsTest, TheCircularTextSpinsTwentyDegreesASecondAndFollowsItsTarget) {
    GameObject& go = makeRect("Ring", {960, 540}, {300, 300});
    auto* text = go.AddComponent<CircularText>();
    text->text = "WATCH AD";
    auto* spin = go.AddComponent<RotateTextPro>();
    GameObject& target = makeRect("Offer", {400, 200}, {10, 10});
    spin->target = &target.transform();
    // 60 frames are one second, hence 20 degrees.
    frame(60);
    EXPECT_NEAR(text->angularOffset, 20.0f, 1e-3f);
    EXPECT_EQ(go.transform().position(), target.transform().position());
}

}  // namespace
}  // namespace gr::test
