// The tutorial's hint cards: each first-time situation shows its hint once,
// frozen and recorded; the card's button thaws the game; hints that come
// together wait their turn; a reset arms them again; --skip-tutorial shows
// and saves nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bodies/Collectable.h"
#include "level/CollectableProperties.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Time.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/RectTransform.h"
#include "progress/RocketsShop.h"
#include "progress/TutorialStep.h"
#include "ui/Home.h"
#include "ui/ResetDataButton.h"
#include "ui/SceneFader.h"
#include "ui/ScreenFixture.h"
#include "ui/Tutorial.h"
#include "vehicle/Vehicle.h"

namespace gr::test {
namespace {

// Raises the same class-wide events the game raises and reads back the card, the time scale, the
// paused sounds and the player's record. The fixture points the tutorial's twelve fields at its
// own steps, counts saves through the player's OnChanged, and runs one frame so the hints are
// listening before a test starts. A test then invokes an event, looks at the shown step and closes
// the card with pressGotIt. The constructor and destructor put class-wide values back, because a
// test may end with a card still open.
class TutorialTest : public ScreenFixture {
protected:
    TutorialTest() {
        // The flag is static and the skipping test leaves it true, so it is cleared before the
        // tutorial's first frame.
        Tutorial::skipTutorial = false;
        tutorial = &Tutorial::AddToScene(content.get());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Each step gets its own words (for i = 3: hint-3, HINT 3, Words of hint 3), so a card
            // showing the wrong step fails the text comparisons.
            steps[i].name = "hint-" + std::to_string(i);
            steps[i].title = "HINT " + std::to_string(i);
            steps[i].text = "Words of hint " + std::to_string(i);
        }
        // These addresses point into steps, so the vector must not grow afterwards. The index
        // order here is the one the case table in the first test counts on.
        tutorial->gameStart = &steps[0];
        tutorial->diamond = &steps[1];
        tutorial->collectedAllDiamonds = &steps[2];
        tutorial->speed = &steps[3];
        tutorial->rockets = &steps[4];
        tutorial->gas = &steps[5];
        tutorial->shield = &steps[6];
        tutorial->jump = &steps[7];
        tutorial->coins = &steps[8];
        tutorial->hit = &steps[9];
        tutorial->shopRocket = &steps[10];
        tutorial->playWithoutRockets = &steps[11];
        saves = 0;
        // Any OnChanged counts as a save, so a test compares with a count taken just before its
        // action, or expects none at all.
        saveCount = player().OnChanged.subscribe([this] { ++saves; });
        frame();  // its first frame subscribes the hints
    }
    ~TutorialTest() override {
        // A test that ends with a card open leaves the scale at 0 and the sounds paused, which
        // would freeze whatever runs next.
        Time::setTimeScale(1);
        AudioListener::setPause(false);
    }

    // A power-up record of each type, by type number.
    const PowerUpProperties& powerUp(PowerUpType type) {
        // The type's number is the index, so it must lie between 0 and 5. Asking twice for one
        // type gives the same record, and its address stays good for the whole test.
        PowerUpProperties& p = powerUps[static_cast<std::size_t>(type)];
        p.type = type;
        return p;
    }
    // No collectable object is needed in the scene: the hint depends only on the record the event
    // carries.
    void pickUp(const CollectableProperties& record) { Collectable::OnCollectablePickUp.invoke(&record); }
    // The card's button, pressed as a finger would (after the card's guard time).
    void pressGotIt() {
        // Twenty frames outlast the guard time, during which the card ignores a press. The click
        // is invoked directly, past the pointer input; the finger's own path has its own test
        // below.
        frame(20);
        tutorial->button->onClick.invoke();
    }
    std::string shownText() const { return tutorial->description->text; }

    Tutorial* tutorial = nullptr;
    std::vector<TutorialStep> steps = std::vector<TutorialStep>(12);
    std::vector<PowerUpProperties> powerUps = std::vector<PowerUpProperties>(6);
    const CoinProperties coin;
    int saves = 0;
    Subscription saveCount;
};

// One tutorial and one player go through all the cases, so records pile up from case to case. Each
// card must be closed before the next event, or the next hint would wait instead of showing.
TEST_F(TutorialTest, EachSituationShowsItsHintOnceFrozenAndRecorded) {
    const PowerUpProperties &speed = powerUp(PowerUpType::Speed), &gas = powerUp(PowerUpType::Gas),
                            &jump = powerUp(PowerUpType::Jump), &rockets = powerUp(PowerUpType::Rockets),
                            &shield = powerUp(PowerUpType::Shield);
    struct Case {
        const char* situation;
        std::size_t step;
        std::function<void()> happen;
    };
    const std::vector<Case> cases = {
        {"the game starts", 0, [] { LevelManager::OnGameStart.invoke(); }},
        {"a diamond", 1, [] { LevelManager::OnCollectedDiamond.invoke(2); }},
        {"all diamonds", 2, [] { LevelManager::OnCollectedAllDiamonds.invoke(); }},
        {"a speed power-up", 3, [&] { pickUp(speed); }},
        {"a rockets power-up", 4, [&] { pickUp(rockets); }},
        {"a gas can", 5, [&] { pickUp(gas); }},
        {"a shield", 6, [&] { pickUp(shield); }},
        {"a jump power-up", 7, [&] { pickUp(jump); }},
        {"a coin", 8, [&] { pickUp(coin); }},
        {"a hit in play", 9,
         [] {
             // A hit teaches only while the game is in progress, so the case sets the status
             // itself; the end of the loop puts it back.
             LevelManager::status = GameStatus::GameInProgress;
             Vehicle::OnAnyVehicleHit.invoke();
         }},
        {"the rockets shop", 10, [] { RocketsShop::OnEntered.invoke(); }},
        {"play without rockets", 11, [] { Home::OnTriedPlayWithoutRockets.invoke(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Taken before the event, so that one more means this hint alone: if it was 3, it must be
        // 4 after the first showing and still 4 after the repeat.
        const int savesBefore = saves;
        c.happen();
        ASSERT_TRUE(tutorial->Showing());
        EXPECT_EQ(tutorial->ShownStep(), &steps[c.step]);
        EXPECT_EQ(shownText(), steps[c.step].text);
        EXPECT_EQ(tutorial->header->text, steps[c.step].title);
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the game is frozen";
        EXPECT_TRUE(AudioListener::pause()) << "the sounds wait";
        EXPECT_TRUE(player().IsTutorialCompleted(steps[c.step]));
        EXPECT_EQ(saves, savesBefore + 1) << "recorded and saved once";

        pressGotIt();
        EXPECT_FALSE(tutorial->Showing());
        EXPECT_EQ(Time::timeScale(), 1.0f) << "closing thaws the game at once";
        EXPECT_FALSE(AudioListener::pause());
        // The game thaws at once, but the cover stays active until the closing movement is done,
        // which these frames allow for.
        frame(15);
        EXPECT_FALSE(tutorial->cover->activeSelf()) << "the card has closed";

        c.happen();
        EXPECT_FALSE(tutorial->Showing()) << "a second time shows nothing";
        EXPECT_EQ(saves, savesBefore + 1);
        LevelManager::status = GameStatus::BeforeGameStart;
    }
    // Twelve entries for twelve steps: no hint is missing from the record and none was written
    // twice.
    EXPECT_EQ(player().CompletedTutorialSteps().size(), steps.size());
}

TEST_F(TutorialTest, SituationsThatTeachNothingShowNoHint) {
    pickUp(powerUp(PowerUpType::Time));
    EXPECT_FALSE(tutorial->Showing()) << "a time power-up has no hint";
    ScriptableDiamond diamond;
    pickUp(diamond);
    EXPECT_FALSE(tutorial->Showing()) << "a diamond's pick-up is the level's diamond event's business";
    // Every status here must stay silent; GameInProgress is left out because the table above shows
    // that it does give the hint.
    for (const GameStatus status : {GameStatus::BeforeGameStart, GameStatus::Paused, GameStatus::GameOver}) {
        LevelManager::status = status;
        Vehicle::OnAnyVehicleHit.invoke();
        EXPECT_FALSE(tutorial->Showing()) << "a hit out of play, status " << to_string(status);
    }
    EXPECT_TRUE(player().CompletedTutorialSteps().empty());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, HintsThatComeTogetherShowOneAfterAnother) {
    // The last diamond of a level: the diamond and the open portal in one frame.
    LevelManager::OnCollectedDiamond.invoke(0);
    LevelManager::OnCollectedAllDiamonds.invoke();
    EXPECT_EQ(tutorial->ShownStep(), &steps[1]);
    // The second hint is neither dropped nor shown over the first: it joins the waiting list.
    ASSERT_EQ(tutorial->Waiting().size(), 1u);
    EXPECT_FALSE(player().IsTutorialCompleted(steps[2])) << "recorded only once seen";

    // A tap that closes the first card does not also close the next one unread.
    frame(20);
    // The first card is past its guard time, so this one tap closes it and opens the waiting hint
    // in the same call.
    tutorial->OnPointerClick();
    EXPECT_EQ(tutorial->ShownStep(), &steps[2]);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stays frozen for the next card";
    // No frame has passed since the new card opened, so its own guard time is still running.
    tutorial->OnPointerClick();
    EXPECT_EQ(tutorial->ShownStep(), &steps[2]) << "the new card ignores a tap in its first moments";
    EXPECT_TRUE(player().IsTutorialCompleted(steps[2]));

    pressGotIt();
    EXPECT_FALSE(tutorial->Showing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, AHintWhileTheCardClosesTakesItBackAtFullSize) {
    LevelManager::OnGameStart.invoke();
    pressGotIt();
    frame(3);  // closing
    // Makes sure the closing is really under way; at full size the rest of the test would prove
    // nothing.
    ASSERT_LT(tutorial->content->transform().localScale().x, 1.0f);
    pickUp(coin);
    EXPECT_EQ(tutorial->ShownStep(), &steps[8]);
    EXPECT_FLOAT_EQ(tutorial->content->transform().localScale().x, 1.0f);
    // Longer than a closing takes, so a closing left running from the old card would have hidden
    // the new one by now.
    frame(20);
    EXPECT_TRUE(tutorial->Showing()) << "the old closing does not hide the new card";
}

TEST_F(TutorialTest, TheCardsButtonTakesAFingerAndEnter) {
    LevelManager::OnGameStart.invoke();
    frame(20);
    const UIFrame button = tutorial->button->GetComponent<RectTransform>()->frame();
    // The button's centre is turned into screen coordinates, so the tap has to find the button
    // through the real input path.
    tap(button.localToScreen(button.rect.center()));
    EXPECT_FALSE(tutorial->Showing()) << "a tap on GOT IT closes the card";

    pickUp(coin);
    ASSERT_TRUE(tutorial->Showing());
    frame(20);
    // Press and release each get a frame of their own, so the input sees the key go down and come
    // up.
    key(KeyCode::Return, true);
    frame();
    key(KeyCode::Return, false);
    frame();
    EXPECT_FALSE(tutorial->Showing()) << "Enter closes it too";
}

TEST_F(TutorialTest, AfterAResetEveryHintShowsAgain) {
    LevelManager::OnGameStart.invoke();
    pressGotIt();
    // The data is reset before the button's event goes out, so a listener that looks at the record
    // on the event meets the fresh one.
    DataAndReferencesManager::ResetData();
    ResetDataButton::OnClick.invoke();
    LevelManager::OnGameStart.invoke();
    EXPECT_TRUE(tutorial->Showing()) << "the fresh record has not seen the hint";
    EXPECT_TRUE(DataAndReferencesManager::playerData->IsTutorialCompleted(steps[0]));
}

TEST_F(TutorialTest, SkippingTreatsEveryHintAsShownAndSavesNothing) {
    Tutorial::skipTutorial = true;
    // The constructor's frame has already subscribed the hints with the flag off, so the new value
    // takes effect only through a refresh.
    tutorial->RefreshEvents();
    LevelManager::OnGameStart.invoke();
    pickUp(coin);
    EXPECT_FALSE(tutorial->Showing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(player().CompletedTutorialSteps().empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(TutorialTest, ANewSceneTakesTheCardAwayAndWhatWaitedStaysArmed) {
    LevelManager::OnCollectedDiamond.invoke(0);
    LevelManager::OnCollectedAllDiamonds.invoke();
    // At this point the diamond's card is open and recorded, while the portal's hint is still
    // waiting and unrecorded; the unload must treat the two differently.
    SceneFader::OnSceneUnload.invoke();
    EXPECT_FALSE(tutorial->Showing());
    EXPECT_FALSE(tutorial->cover->activeSelf());
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FALSE(player().IsTutorialCompleted(steps[2]));
    // The waiting hint was dropped with the scene but never recorded, so its event shows it again.
    LevelManager::OnCollectedAllDiamonds.invoke();
    EXPECT_EQ(tutorial->ShownStep(), &steps[2]);
}

}  // namespace
}  // namespace gr::test
