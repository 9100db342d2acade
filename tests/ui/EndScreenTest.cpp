// The HUD's end-of-level screen: the title, the statistics counting up and
// landing, the level bonus, the stars, the rewarded offers and the buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptActions.h"
#include "bodies/Arrow.h"
#include "foundation/Constants.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "progress/PlayerData.h"
#include "progress/Star.h"
#include "ui/CountingText.h"
#include "ui/HudFixture.h"

namespace gr::test {
namespace {

using EndScreenTest = HudFixture;

// The expected bonus is the level's index times three factors times 50. The hits factor is 3 less
// the number of hits, but at least 1. The coins and planets factors are the share reached, times 5
// and rounded up, also at least 1.
TEST_F(EndScreenTest, TheLevelBonusMultipliesTheHitsCoinsAndPlanetsFactors) {
    struct Case {
        const char* name;
        int levelIndex, hits, coins, budget, visited, planets;
        int bonus;
    };
    // In the rounding case, 3 of 10 coins is 1.5 fifths and 1 of 3 planets is about 1.67, so both
    // factors become 2 and the bonus is 2 * 3 * 2 * 2 * 50 = 1200. The two cases with a total of
    // zero pin down that an empty total counts 1 instead of dividing by zero.
    const Case cases[] = {
        {"level 4, no hit, every coin and planet", 4, 0, 20, 20, 3, 3, 4 * 3 * 5 * 5 * 50},
        {"one hit leaves a factor of 2", 4, 1, 20, 20, 3, 3, 4 * 2 * 5 * 5 * 50},
        {"two hits count 1", 4, 2, 20, 20, 3, 3, 4 * 1 * 5 * 5 * 50},
        {"more hits than three still count 1", 4, 7, 20, 20, 3, 3, 4 * 1 * 5 * 5 * 50},
        {"shares are rounded up", 2, 0, 3, 10, 1, 3, 2 * 3 * 2 * 2 * 50},
        {"a tenth of the coins rounds up to a factor of 1", 1, 0, 1, 10, 3, 3, 1 * 3 * 1 * 5 * 50},
        {"a level with no coins counts that factor 1", 1, 0, 0, 0, 2, 2, 1 * 3 * 1 * 5 * 50},
        {"a level with no planets counts that factor 1", 3, 0, 10, 10, 0, 0, 3 * 3 * 5 * 1 * 50},
        {"nothing at all is the least bonus", 1, 3, 0, 10, 0, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.index = c.levelIndex;
        // Only the number of planets matters to the bonus here, so the entries are left empty;
        // assign also drops those of the case before.
        level.planets.assign(static_cast<std::size_t>(c.planets), {});
        LevelManager::LevelPlayerHitCount = c.hits;
        LevelManager::LevelCoinsEarnedFromCollectables = c.coins;
        LevelManager::TotalLevelCoinsBudget = c.budget;
        LevelManager::LevelPlanetsVisited = c.visited;
        // Each case starts from the same balance, otherwise the bonuses of earlier cases would add
        // up in the checks below.
        player().setCoins(100);

        EXPECT_EQ(hud->CalculateAndAddBonusCoins(), c.bonus);
        EXPECT_EQ(player().Coins(), 100 + c.bonus) << "the bonus is paid into the balance";
        EXPECT_EQ(hud->coinsCountTxt->text, std::to_string(100 + c.bonus)) << "and the HUD's counter shows it";
    }
}

// Walks one HUD through the reasons a level can end for, and checks the screen as soon as it is
// enabled, before any statistic is animated.
TEST_F(EndScreenTest, TheTitleNamesTheReasonAndOnlyAWinShowsTheNextLevelButton) {
    struct Case {
        LevelEndedReason reason;
        const char* title;
    };
    const Case cases[] = {
        {LevelEndedReason::LevelCompleted, "LEVEL COMPLETED"}, {LevelEndedReason::PlayerDied, "PLAYER DIED"},
        {LevelEndedReason::PlayerEaten, "PLAYER EATEN"},       {LevelEndedReason::VehicleBroken, "VEHICLE BROKEN"},
        {LevelEndedReason::OutOfGas, "OUT OF GAS"},            {LevelEndedReason::Overturned, "OVERTURNED"},
        {LevelEndedReason::MissionAborted, "MISSION ABORTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Puts the HUD back into its playing state, so that the checks below see a change made by
        // this case and not one left by the last.
        hud->ShowInGameUI(true);
        hud->endLevelUI->SetActive(false);

        hud->EnableEndLevelUI(c.reason);
        EXPECT_EQ(hud->levelEndedTitleText->text, c.title);
        EXPECT_TRUE(shown(hud->endLevelUI));
        EXPECT_FALSE(shown(hud->inGameUI)) << "the in-game part goes";
        EXPECT_FALSE(shown(hud->arrow));
        EXPECT_EQ(hud->nextLevelBtn->gameObject().activeSelf(), c.reason == LevelEndedReason::LevelCompleted);
    }
}

TEST_F(EndScreenTest, AWinLandsEveryRowPaysTheBonusOnceAndOffersToDoubleIt) {
    // All 12 coins and three planets, with no hit taken, give the highest factors: 3 for the hits
    // and 5 each for coins and planets.
    LevelManager::LevelCoinsEarnedFromCollectables = 12;
    LevelManager::TotalLevelCoinsBudget = 12;
    LevelManager::LevelPlanetsVisited = 3;
    LevelManager::LevelFlipsCount = 2;
    player().setCoins(0);

    endLevel(LevelEndedReason::LevelCompleted, 2);
    // Runs the whole landing sequence, so the checks below see its end state. The bonus is paid
    // along the way, and a second payment would show as 30000 instead of 15000.
    runSequence();

    const int bonus = 4 * 3 * 5 * 5 * 50;
    EXPECT_EQ(player().Coins(), bonus) << "paid once";
    EXPECT_EQ(hud->coinsEarned->text, "12");
    EXPECT_EQ(hud->vehicleHits->text, "0");
    EXPECT_EQ(hud->planetsVisited->text, "3");
    EXPECT_EQ(hud->fullSpins->text, "2");
    EXPECT_EQ(hud->bonusCoins->text, std::to_string(bonus));
    // A row that was left out would still be inactive, and one caught in mid-landing would have a
    // scale other than 1.
    for (Transform* row : hud->animatedItemsContainer->children()) {
        EXPECT_TRUE(row->gameObject().activeSelf()) << row->gameObject().name();
        EXPECT_FLOAT_EQ(row->localScale().x, 1.0f) << row->gameObject().name() << " has landed";
    }
    EXPECT_EQ(landed, 1 + 5 + 2) << "the title, five rows and two stars";
    EXPECT_EQ(finished, 1);

    EXPECT_TRUE(shown(hud->doubleBonusForAd));
    EXPECT_TRUE(shown(hud->pow));
    EXPECT_FALSE(shown(hud->reviveForAd));
    // An offer is both a visible button and a named action that can be run. The two have to appear
    // and go together, so both are checked.
    EXPECT_TRUE(ScriptActions::has("double"));
    EXPECT_FALSE(ScriptActions::has("revive"));
    EXPECT_TRUE(shown(hud->buttons));
    EXPECT_TRUE(shown(hud->nextLevelBtn));
}

TEST_F(EndScreenTest, EarnedStarsSparkleAndTheOthersTurnGreyButStayVisible) {
    hud->EnableEndLevelUI(LevelEndedReason::LevelCompleted);
    // The same three stars go through four endings, from none earned to all three, without the
    // screen being rebuilt in between.
    for (int stars = 0; stars <= 3; ++stars) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        // The counter keeps adding up across endings, so it is cleared to count this one's
        // sparkles alone.
        sparkled = 0;
        hud->AnimateLevelEndUI(LevelEndedReason::LevelCompleted, stars);
        runSequence();

        const auto grey = ShaderLibrary::current().findMaterial("greyscale-ui");
        // Without this check a missing material would mislead the comparison below: an earned
        // star's material is null as well, so it would equal a null grey.
        ASSERT_NE(grey, nullptr);
        ASSERT_EQ(hud->stars.size(), 3u);
        EXPECT_EQ(sparkled, stars);
        for (int i = 0; i < 3; ++i) {
            const Star& star = *hud->stars[static_cast<std::size_t>(i)];
            const bool earned = i < stars;
            EXPECT_TRUE(star.gameObject().activeInHierarchy()) << "star " << i;
            EXPECT_EQ(star.spriteRenderer->material == grey, !earned) << "star " << i;
            if (earned) {
                EXPECT_EQ(star.spriteRenderer->material, nullptr) << "an earned star has its own look";
            }
        }
        // Takes the grey off again before the next round. The first star, for example, is greyed
        // with 0 stars but must have no material of its own with 1.
        for (const Ref<Star>& star : hud->stars) star->SetMaterial(nullptr);
    }
}

TEST_F(EndScreenTest, AnEarnedStarsSparksBurstOverTheScreenAndDieOut) {
    hud->EnableEndLevelUI(LevelEndedReason::LevelCompleted);
    hud->AnimateLevelEndUI(LevelEndedReason::LevelCompleted, 1);
    ParticleSystem& sparks = *hud->stars.front()->particles;
    // The sparks start at some point within the sequence, so the test waits for the first particle
    // and counts its frames from there.
    frameUntil([&] { return sparks.particleCount() > 0; });
    frame(10);
    EXPECT_GT(sparks.particleCount(), 10);
    // At 60 frames a second this is another second and a half, after which a burst has died out
    // while a steady stream would still have particles.
    frame(90);
    EXPECT_EQ(sparks.particleCount(), 0) << "a burst, not a stream";
    EXPECT_EQ(hud->stars[1]->particles->particleCount(), 0) << "a star not earned has no sparks";
}

TEST_F(EndScreenTest, ALossNeverOffersTheDoubleBonusNorPaysOneAndOffersARevivalOnlyOnce) {
    // A revival is offered when the reason allows it, the level has had no revive yet and a
    // rewarded ad is loaded. The last three cases each break one of these conditions.
    struct Case {
        const char* name;
        LevelEndedReason reason;
        int revivesSoFar;
        bool adLoaded;
        bool offersRevive;
    };
    const Case cases[] = {
        {"out of gas, first time", LevelEndedReason::OutOfGas, 0, true, true},
        {"broken vehicle, first time", LevelEndedReason::VehicleBroken, 0, true, true},
        {"given up", LevelEndedReason::MissionAborted, 0, true, false},
        {"a second loss after a revive", LevelEndedReason::OutOfGas, 1, true, false},
        {"no rewarded ad loaded", LevelEndedReason::PlayerDied, 0, false, false},
    };
    // One HUD serves all the cases in turn. The third comes right after two that offered a
    // revival, so it also checks that an old offer and its action are withdrawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelManager::LevelRevives = c.revivesSoFar;
        LevelManager::LevelCoinsEarnedFromCollectables = 5;
        LevelManager::TotalLevelCoinsBudget = 10;
        ads.loaded = c.adLoaded;
        player().setCoins(40);
        // The landings are counted across cases, so the count starts again at 0 for the expected
        // five.
        landed = 0;

        hud->EnableEndLevelUI(c.reason);
        hud->AnimateLevelEndUI(c.reason, 0);
        runSequence();

        EXPECT_EQ(player().Coins(), 40) << "no bonus";
        // The bonus text sits inside its row, so the row is reached as the text's parent; after a
        // loss that whole row has to stay hidden.
        EXPECT_FALSE(hud->bonusCoins->transform().parent()->gameObject().activeSelf()) << "no bonus row";
        EXPECT_FALSE(shown(hud->doubleBonusForAd));
        EXPECT_FALSE(shown(hud->pow));
        EXPECT_TRUE(hud->bonusDoubled) << "no later win offers it either";
        EXPECT_EQ(shown(hud->reviveForAd), c.offersRevive);
        EXPECT_EQ(ScriptActions::has("revive"), c.offersRevive);
        EXPECT_FALSE(ScriptActions::has("double"));
        EXPECT_FALSE(ScriptActions::has("next"));
        EXPECT_EQ(landed, 1 + 4) << "the title and four rows, zeros included";
        EXPECT_FALSE(shown(hud->nextLevelBtn));
        EXPECT_TRUE(shown(hud->buttons));
    }
}

TEST_F(EndScreenTest, ARevivalBringsThePlayerBackAndALaterWinOffersNoDoubleBonus) {
    endLevel(LevelEndedReason::OutOfGas);
    runSequence();
    // Runs the action by its name, as a script would, without a tap on the button. The
    // advertisement, its reward and the thaw are all over when the call returns, so no frame is
    // needed before the checks.
    ASSERT_TRUE(ScriptActions::run("revive"));
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(revived, 1) << "the reward runs once";
    EXPECT_EQ(freezes, 1) << "the game was frozen for the advertisement";
    EXPECT_EQ(thaws, 1) << "and let go when it closed";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(shown(hud->endLevelUI));
    EXPECT_TRUE(shown(hud->inGameUI));
    EXPECT_TRUE(shown(hud->arrow));
    EXPECT_FALSE(shown(hud->reviveForAd));
    EXPECT_FALSE(ScriptActions::has("revive"));
    for (Transform* row : hud->animatedItemsContainer->children()) {
        EXPECT_FALSE(row->gameObject().activeSelf()) << row->gameObject().name() << " is hidden for the next ending";
    }

    ++LevelManager::LevelRevives;  // as the level counts the revive
    playOnAfterRevive();
    // An advertisement is made available again, so the missing offer below can't be put down to
    // there being none to show. It is the earlier loss that rules the double bonus out.
    ads.loaded = true;
    player().setCoins(0);
    endLevel(LevelEndedReason::LevelCompleted, 1);
    runSequence();
    EXPECT_FALSE(shown(hud->doubleBonusForAd));
    EXPECT_FALSE(ScriptActions::has("double"));
    // With no hit and both shares at their least factor of 1 the bonus is 600, and a second
    // payment would make it 1200.
    EXPECT_EQ(player().Coins(), 4 * 3 * 1 * 1 * 50) << "the bonus is paid once all the same";
    EXPECT_TRUE(shown(hud->nextLevelBtn));
}

TEST_F(EndScreenTest, TakingTheDoubleBonusPaysItAgainAndWithdrawsTheOffer) {
    player().setCoins(0);
    endLevel(LevelEndedReason::LevelCompleted, 3);
    runSequence();
    // The bonus comes to 600 here, as no coins or planets were set for this level; doubling it
    // must leave 1200 in the balance.
    const int bonus = 4 * 3 * 1 * 1 * 50;
    ASSERT_EQ(player().Coins(), bonus);

    ASSERT_TRUE(ScriptActions::run("double"));
    EXPECT_EQ(player().Coins(), 2 * bonus);
    EXPECT_EQ(freezes, 1);
    EXPECT_EQ(thaws, 1);
    EXPECT_FALSE(shown(hud->doubleBonusForAd));
    EXPECT_FALSE(shown(hud->pow));
    EXPECT_TRUE(hud->bonusDoubled);
    EXPECT_FALSE(ScriptActions::has("double"));
    // A count-up takes 1.2 seconds, and 90 frames are 1.5 seconds, so the row has reached its
    // final number by then.
    frame(90);
    EXPECT_EQ(hud->bonusCoins->text, std::to_string(2 * bonus)) << "the row counts up to the doubled bonus";

    ads.loaded = true;
    hud->EnableDoubleBonusForAdsBtn();
    hud->DisableDoubleCoinsAdsBtn();
    EXPECT_FALSE(ScriptActions::run("double")) << "gone for the rest of the level";
    EXPECT_EQ(player().Coins(), 2 * bonus);
}

TEST_F(EndScreenTest, AnOfferWhoseAdvertisementHasGoneShowsNothingAndPaysNothing) {
    endLevel(LevelEndedReason::PlayerEaten);
    runSequence();
    ASSERT_TRUE(shown(hud->reviveForAd));
    ads.loaded = false;  // the advertisement expired while the offer showed

    // The call returns true because the action is still registered; that alone does not mean an
    // advertisement was shown, which the counters below check.
    EXPECT_TRUE(ScriptActions::run("revive"));
    EXPECT_EQ(ads.shown, 0);
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(freezes, 0) << "the game is not frozen for nothing";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(shown(hud->endLevelUI));
}

// The request is made three times: while the statistics still count, again straight after, and
// through the button once the sequence is over. Only the first may move the game on, from level 1
// to level 2.
TEST_F(EndScreenTest, TheNextLevelCanBeAskedForOnceFromTheMomentAWonLevelsScreenIsUp) {
    Level* first = content->level(1);
    ASSERT_NE(first, nullptr);
    // The current level is global and the action moves it on, so the test starts it at a level
    // that has a successor in the content.
    LevelManager::level = first;
    EXPECT_FALSE(ScriptActions::has("next"));

    endLevel(LevelEndedReason::LevelCompleted, 1);
    frame();
    EXPECT_FALSE(shown(hud->buttons)) << "the statistics are still counting";
    ASSERT_TRUE(ScriptActions::run("next"));
    EXPECT_EQ(LevelManager::level, content->level(2));
    ASSERT_TRUE(ScriptActions::run("next"));
    runSequence();
    hud->nextLevelBtn->onClick.invoke();
    EXPECT_EQ(LevelManager::level, content->level(2)) << "pressed again, it does not skip a level";
}

TEST_F(EndScreenTest, AStatisticOfZeroShowsZeroAtOnceAndItsRowStillLands) {
    Ref<GameObject> row(hud->vehicleHits->transform().parent()->gameObject());
    // A mark that no statistic would show, so the zero checked below must have been written by the
    // animation.
    hud->vehicleHits->text = "?";
    // The coroutine runs up to its first wait within this call. That is why the text, the active
    // row and its starting scale can be checked before any frame has passed.
    hud->StartCoroutine(hud->AnimateItem(hud->vehicleHits, 0.0f));
    EXPECT_EQ(hud->vehicleHits->text, "0");
    EXPECT_TRUE(row->activeSelf());
    EXPECT_FLOAT_EQ(row->transform().localScale().x, GameUI::ROW_LANDING_SCALE);
    EXPECT_EQ(landed, 0);
    // Forty frames are two thirds of a second, enough for the row to shrink to its normal size and
    // report its landing.
    frame(40);
    EXPECT_EQ(landed, 1);
    EXPECT_FLOAT_EQ(row->transform().localScale().x, 1.0f);
}

TEST_F(EndScreenTest, ACountUpTakesItsTimeInRealTimeEvenWhileTheGameIsStopped) {
    // The second round stops the game's clock. The numbers must go on counting at the same pace,
    // since the end screen can show while the game is frozen.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale == 0.0f ? "stopped" : "running");
        Time::setTimeScale(timeScale);
        Text& text = *hud->bonusCoins;
        hud->AnimateText(&text, 600.0f);
        EXPECT_EQ(text.text, "0");
        frame(36);  // 0.6 s: half way
        // A text that is no number gives -1 here, which fails the lower bound. Half of 600 is 300,
        // and the 50 on either side leave room for frame timing.
        const float halfWay = CountingText::parse(text.text, -1.0f);
        EXPECT_GT(halfWay, 250.0f);
        EXPECT_LT(halfWay, 350.0f);
        EXPECT_EQ(text.text.find('.'), std::string::npos) << "whole numbers while counting";
        // This makes 66 frames, or 1.1 seconds, just short of the full time; the ten after it make
        // 76, about 1.27 seconds, just past it.
        frame(30);
        EXPECT_NE(text.text, "600") << "not before 1.2 s";
        frame(10);
        EXPECT_EQ(text.text, "600");
    }
}

TEST_F(EndScreenTest, APopUpDuringAPopUpOnlyChangesTheText) {
    hud->PopUpCollectedCoins(5);
    EXPECT_EQ(hud->popUpPointsText->text, std::string("COINS") + Constants::NL + "+5");
    // Ten frames in, the pop-up is in the middle of its movement, so a restart would show as a
    // jump in place, turn or size.
    frame(10);
    Transform& popUp = hud->popUpPointsRect->transform();
    // Position, turn and size are copied by value, so they keep the state from before the second
    // pop-up.
    const Vector3 where = popUp.localPosition();
    const float turn = popUp.localEulerZ();
    const Vector3 size = popUp.localScale();

    hud->PopUpPoints(std::string("FLIP") + Constants::NL + "+10", 10);
    EXPECT_EQ(hud->popUpPointsText->text, std::string("FLIP") + Constants::NL + "+10");
    // No frame runs between the second call and these comparisons, so any difference would come
    // from the call itself.
    EXPECT_EQ(popUp.localPosition(), where);
    EXPECT_EQ(popUp.localEulerZ(), turn);
    EXPECT_EQ(popUp.localScale(), size) << "the running pop-up's timing goes on";
    frame();
    // One frame later the pop-up is larger, so the first animation is still running and was
    // neither stopped nor begun again.
    EXPECT_GT(popUp.localScale().x, size.x);
}

}  // namespace
}  // namespace gr::test
