/*
 * Turns level events into what the player sees. Start subscribes to the coin, diamond, pause and
 * end-of-level events, and the handlers update widgets or start routines. OnLevelEnded swaps the
 * in-game part for the end screen at once; OnLevelRated starts levelEndSequence, which lands one
 * element after another and pays the bonus when its row's turn comes. A rewarded offer goes
 * through watchRewardedAd, then either revives the player or pays the bonus again. Listeners, the
 * script action and the next-level flag live in run_, which a copied HUD does not inherit.
 */
#include "ui/GameUI.h"

#include <cctype>
#include <cmath>

#include "ads/AdsManager.h"
#include "bodies/Arrow.h"
#include "bodies/Coin.h"
#include "bodies/DiamondsCount.h"
#include "foundation/Constants.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/Random.h"
#include "level/Database.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/MyEnumExtensions.h"
#include "level/UISettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "progress/Star.h"
#include "ui/CountingText.h"
#include "ui/PauseUI.h"
#include "vehicle/Timer.h"

namespace gr {

namespace {
// Starting and stopping share this name, which is how a new ending finds the sequence of an
// earlier one.
constexpr const char* LEVEL_END_SEQUENCE = "AnimateLevelEndUI";
constexpr const char* CONTINUOUS_POP_UP = "PopUpContiniousPoints";
// What the end screen waits after each landing when there is no record.
constexpr float DEFAULT_INTERVAL_BETWEEN_STAMPS = 0.5f;

// An empty reference is passed over, so callers need not check for parts the HUD was built
// without.
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* go = object.get()) go->SetActive(active);
}

// For a component its whole object is switched. A Ref<GameObject> takes the overload above, since
// a plain function wins over a template on an equal match.
template <typename T>
void setActive(const Ref<T>& component, bool active) {
    if (T* c = component.get()) c->gameObject().SetActive(active);
}

// A factor of the level bonus: below 2 it counts as 1.
std::int32_t bonusFactor(std::int32_t factor) { return factor < 2 ? 1 : factor; }

// The share collected, times SHARE_FACTOR, rounded up; nothing to collect counts as 1.
std::int32_t shareFactor(std::int32_t collected, std::int64_t total) {
    // Avoids dividing by zero, and a factor of 1 leaves the bonus product unchanged.
    if (total <= 0) return 1;
    const double share = static_cast<double>(collected) / static_cast<double>(total);
    // Rounding up rewards a partial share: 30 of 100 coins gives 0.3 × 5 = 1.5, so 2. Nothing
    // collected gives 0, which bonusFactor later lifts to 1.
    return static_cast<std::int32_t>(std::ceil(share * static_cast<double>(GameUI::SHARE_FACTOR)));
}
}  // namespace

// ---- Start and end ----------------------------------------------------------------

void GameUI::Start() {
    if (health) health->Play();
    // The handlers capture this, so their registrations must not outlive the HUD; OnDestroy clears
    // them.
    Subscriptions& subs = run_.subscriptions;
    subs += Coin::OnCoinsEarned.subscribe([this](std::int32_t amount) { PopUpCollectedCoins(amount); });
    subs +=
        DataAndReferencesManager::OnCoinsCountUpdate.subscribe([this](std::int32_t count) { UpdateCoinsCount(count); });
    subs += LevelManager::OnLevelEnded.subscribe([this](LevelEndedReason reason) { EnableEndLevelUI(reason); });
    subs += LevelManager::OnGamePaused.subscribe([this](bool paused) { SetPauseScreenActive(paused); });
    subs += LevelManager::OnLevelRated.subscribe(
        [this](LevelEndedReason reason, std::int32_t starsCount) { AnimateLevelEndUI(reason, starsCount); });
    subs += LevelManager::OnCollectedAllDiamonds.subscribe([this] {
        if (arrow) arrow->Enable();
    });
    subs += LevelManager::OnCollectedDiamond.subscribe([this](std::int32_t missing) { UpdateDiamondsCount(missing); });
    if (pauseBtn) subs += pauseBtn->onClick.subscribe([this] { togglePause(); });
    if (doubleBonusForAd) {
        // The press only starts the advertisement. Paying and withdrawing the offer are handed on
        // as callbacks for the reward event.
        subs += doubleBonusForAd->onClick.subscribe(
            [this] { watchRewardedAd([this] { DoubleBonusCoins(); }, [this] { DisableDoubleCoinsAdsBtn(); }); });
    }
    if (reviveForAd) {
        subs += reviveForAd->onClick.subscribe(
            [this] { watchRewardedAd([this] { RevivePlayer(); }, [this] { DisableReviveForAdBtn(); }); });
    }
    if (nextLevelBtn) subs += nextLevelBtn->onClick.subscribe([this] { requestNextLevel(); });
}

void GameUI::LateUpdate() {
    // Repacked every frame, so a row shown or hidden by whoever drives the meters finds its place
    // without a call to the HUD.
    if (Transform* column = meterColumn.get()) PackMeters(*column, meterPitch);
}

void GameUI::OnDestroy() {
    run_.subscriptions.clear();
    run_.nextAction.reset();
    // An advertisement still showing may pay later; its reward has no HUD to reach.
    run_.rewardHandlers.clear();
}

// Only asks the level manager for the change; the pause screen follows when OnGamePaused reaches
// SetPauseScreenActive. Every status other than Paused asks for a pause.
void GameUI::togglePause() { LevelManager::PauseGame(LevelManager::status != GameStatus::Paused); }

// ---- The in-game part ---------------------------------------------------------------

void GameUI::ShowInGameUI(bool show) {
    setActive(inGameUI, show);
    setActive(arrow, show);
    // The minimap goes with the HUD, so it never covers the end screen's corner.
    if (miniMap) miniMap->SetActive(show);
}

void GameUI::SetPauseScreenActive(bool active) {
    if (PauseUI* screen = levelPausedUI.get()) {
        // A resume with the screen already shut (giving up from a script) has nothing to close.
        if (active || screen->gameObject().activeSelf()) screen->Enable(active);
    }
    // The arrow comes back after the pause only while the level is on screen.
    const bool inGame = !inGameUI || inGameUI->activeSelf();
    setActive(arrow, !active && inGame);
    if (active) HandleOnAnyIndicatorActive();
}

// Sets both counters, whereas the OnCollectedDiamond handler calls UpdateDiamondsCount and so
// touches only the plain text.
void GameUI::SetDiamondsCount(std::int32_t count) {
    UpdateDiamondsCount(count);
    if (diamondsCount) diamondsCount->UpdateCount(count);
}

void GameUI::UpdateDiamondsCount(std::int32_t diamonds) {
    if (diamondsCountText) diamondsCountText->text = std::to_string(diamonds);
}

void GameUI::UpdateCoinsCount(std::int32_t newAmount) {
    if (coinsCountTxt) coinsCountTxt->text = std::to_string(newAmount);
}

void GameUI::OnVehicleRepaired() { setActive(repairBtn, false); }

void GameUI::PopUpCollectedCoins(std::int32_t amount) {
    PopUpPoints(std::string(COINS_POP_UP) + Constants::NL + "+" + std::to_string(amount), amount);
}

void GameUI::PopUpPoints(const std::string& msg, std::int32_t /*count*/) {
    Text* text = popUpPointsText.get();
    RectTransform* rect = popUpPointsRect.get();
    if (text == nullptr || rect == nullptr) return;
    text->text = msg;
    Transform& t = rect->transform();
    // The new text is already in place, but the animation is not restarted while either tween
    // runs. Both are tested because they differ in length: scaling takes 0.6 + 0.2 = 0.8 s, fading
    // 0.1 + 0.5 + 0.4 = 1.0 s.
    if (Tweens::IsTweening(&t) || Tweens::IsTweening(text)) return;

    t.setLocalPosition({static_cast<float>(Random::Range(-POP_UP_SPREAD_X, POP_UP_SPREAD_X)),
                        static_cast<float>(Random::Range(-POP_UP_SPREAD_Y, POP_UP_SPREAD_Y)), 0.0f});
    t.setLocalEulerZ(static_cast<float>(Random::Range(-POP_UP_TILT, POP_UP_TILT)));
    t.setLocalScale(Vector3::one());
    // The completion callbacks run later, when the pop-up may be gone, so they hold a Ref and test
    // it before use.
    Ref<Transform> popUp(t);
    Tweens::Scale(t, Vector3::one() * POP_UP_SCALE, POP_UP_GROW_TIME)
        ->SetEase(Ease::InCubic)
        ->SetUpdate(true)
        ->OnComplete([popUp] {
            if (popUp)
                Tweens::Scale(*popUp, Vector3::one(), POP_UP_SHRINK_TIME)->SetEase(Ease::InCubic)->SetUpdate(true);
        });
    Ref<Text> faded(text);
    Tweens::Fade(*text, 1.0f, POP_UP_FADE_IN_TIME)->SetEase(Ease::InCubic)->SetUpdate(true)->OnComplete([faded] {
        if (faded) {
            Tweens::Fade(*faded, 0.0f, POP_UP_FADE_OUT_TIME)
                ->SetEase(Ease::InCubic)
                ->SetDelay(POP_UP_HOLD_TIME)
                ->SetUpdate(true);
        }
    });
}

void GameUI::PopUpContiniousPoints(const std::string& msg, std::int32_t addCount, float interval) {
    StartCoroutine(CONTINUOUS_POP_UP, continuousPopUp(msg, addCount, interval));
}

// The message is taken by value because the routine runs on after the caller's string may have
// ended. With addCount 10 it shows +10, then +20, then +30.
Routine GameUI::continuousPopUp(std::string msg, std::int32_t addCount, float interval) {
    std::int32_t n = addCount;
    while (true) {
        // The flag is read once per interval, so clearing it takes effect at the next turn. It
        // stays cleared until the setter is called, and a run started meanwhile fades out without
        // showing points.
        if (!AllowContinousPopUpPoints()) {
            if (Text* text = popUpPointsText.get()) Tweens::Fade(*text, 0.0f, interval)->SetUpdate(true);
            co_return;
        }
        PopUpPoints(msg + Constants::NL + "+" + std::to_string(n), n);
        n += addCount;
        co_await WaitForSeconds(interval);
    }
}

// ---- The end screen -------------------------------------------------------------------

std::string GameUI::EndTitle(LevelEndedReason reason) {
    std::string title = ExtensionMethods::ToSentence(to_string(reason));
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return title;
}

void GameUI::EnableEndLevelUI(LevelEndedReason reason) {
    ShowInGameUI(false);
    SetEndScreenActive(reason);
}

void GameUI::SetEndScreenActive(LevelEndedReason reason) {
    setActive(endLevelUI, true);
    if (levelEndedTitleText) levelEndedTitleText->text = EndTitle(reason);
    const bool won = MyEnumExtensions::IsWin(reason);
    // Must come before the row is centred, because CentreButtonRow leaves hidden buttons out of
    // its count.
    setActive(nextLevelBtn, won);
    if (GameObject* row = buttons.get(); row != nullptr && endButtonSpacing > 0) {
        CentreButtonRow(row->transform(), endButtonSpacing);
    }
    fitEndPanel(won);
    setActive(repairBtn, false);
    HandleOnAnyIndicatorActive();
    // A script's "next" works from now on, while the statistics still count.
    if (won) run_.nextAction = ScriptActions::set("next", [this] { requestNextLevel(); });
}

void GameUI::CentreButtonRow(Transform& row, float spacing) {
    std::vector<RectTransform*> shown;
    for (Transform* child : row.children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rect = child->gameObject().GetComponent<RectTransform>()) shown.push_back(rect);
    }
    // Half the row's width to the left of its centre. With a spacing of 200, three buttons stand
    // at -200, 0 and 200, and two at -100 and 100.
    const float first = -0.5f * static_cast<float>(shown.size() - 1) * spacing;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Vector2 place = shown[i]->anchoredPosition();
        shown[i]->setAnchoredPosition({first + static_cast<float>(i) * spacing, place.y});
    }
}

void GameUI::PackMeters(Transform& column, float pitch) {
    // Only shown rows use up a pitch: with a pitch of 60 and the second of three rows hidden, the
    // first stands at 0 and the third at -60.
    float y = 0;
    for (Transform* child : column.children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rect = child->gameObject().GetComponent<RectTransform>()) {
            rect->setAnchoredPosition({rect->anchoredPosition().x, y});
            y -= pitch;
        }
    }
}

void GameUI::fitEndPanel(bool won) {
    RectTransform* panel = endPanel.get();
    if (panel == nullptr || endPanelHeight <= 0) return;
    // The top stays where it is, so the title and the stars do not move.
    const float height = won ? endPanelHeight : endPanelHeight - endRowPitch;
    const Vector2 place = panel->anchoredPosition();
    // Takes the anchored position as the panel's middle. With y 0, full height 600 and row pitch
    // 80, the top is 300; a loss gives height 520 and y 300 - 260 = 40. Working from the current
    // size and place makes repeated calls agree, so a win after a revive restores the full panel.
    const float top = place.y + panel->sizeDelta.y / 2;
    panel->sizeDelta.y = height;
    panel->setAnchoredPosition({place.x, top - height / 2});
}

void GameUI::requestNextLevel() {
    // A second press (the button and a script, or a double tap) would skip a level.
    if (run_.nextLevelRequested) return;
    // Set before loading, and never reset here, so one HUD asks for the next level at most once.
    run_.nextLevelRequested = true;
    LevelManager::LoadNextLevel();
}

// The badges are a snapshot taken when the pause or end screen opens. Without a database or player
// data they are all switched off.
void GameUI::HandleOnAnyIndicatorActive() {
    const Database* database = DataAndReferencesManager::database;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const bool vehicle = database != nullptr && player != nullptr && database->CanBuyAnyVehicle(*player);
    const bool rocket = database != nullptr && player != nullptr && database->CanBuyAnyBetterRocket(*player);
    for (const Ref<GameObject>& badge : newVehicleAvailableIndicators) setActive(badge, vehicle);
    for (const Ref<GameObject>& badge : newRocketAvailableIndicators) setActive(badge, rocket);
}

std::int32_t GameUI::CalculateAndAddBonusCoins() {
    const Level* level = LevelManager::level;
    if (level == nullptr) return 0;
    // No hits give 3 and one hit gives 2; from two hits on, bonusFactor holds the factor at 1, so
    // hits never cancel the bonus.
    const std::int32_t hits = HITS_FACTOR_BASE - LevelManager::LevelPlayerHitCount;
    const std::int32_t coins =
        shareFactor(LevelManager::LevelCoinsEarnedFromCollectables, LevelManager::TotalLevelCoinsBudget);
    const std::int32_t planets =
        shareFactor(LevelManager::LevelPlanetsVisited, static_cast<std::int64_t>(level->planets.size()));
    // Worked in 64 bits from the first operand on. One hit, 30 of 100 coins and 2 of 4 planets
    // give 2 × 2 × 3 × 50 = 600; on level 4 the bonus is 2400. The result is capped at the 32-bit
    // maximum before it is narrowed.
    const std::int64_t product =
        std::int64_t{bonusFactor(hits)} * bonusFactor(coins) * bonusFactor(planets) * BONUS_PER_LEVEL;
    const auto bonus = static_cast<std::int32_t>(std::min<std::int64_t>(product * level->index, INT32_MAX));
    // Every call pays again, so call this once per bonus owed. Without player data the amount is
    // still returned for display, but nothing is credited.
    if (DataAndReferencesManager::playerData) DataAndReferencesManager::AddCoins(bonus);
    return bonus;
}

void GameUI::AnimateText(Ref<Text> textMesh, float targetValue) {
    Text* text = textMesh.get();
    if (text == nullptr) return;
    // One count per text: a later count of the same number replaces an earlier one.
    const std::string name = "AnimateText " + std::to_string(text->instanceId());
    // Without the stop, two routines would write different values into the same text in turn.
    StopCoroutine(name);
    StartCoroutine(name, countUp(std::move(textMesh), targetValue));
}

Routine GameUI::countUp(Ref<Text> textMesh, float targetValue) {
    // Without settings the duration is 0: the first step then makes the value infinite, or not a
    // number on a frame of zero length, and either ends the loop. The text shows 0 for one frame
    // and then the target.
    const float seconds = uiSettings != nullptr ? uiSettings->countInSeconds : 0.0f;
    float value = 0;
    while (value < targetValue) {
        if (Text* text = textMesh.get()) text->text = CountingText::counting(value);
        // Real time: the count takes its time even while the game is frozen.
        value += targetValue / seconds * Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    // The last step usually overshoots, so the exact target is written here rather than the
    // running value. A target of 0 or less skips the loop and comes straight here.
    if (Text* text = textMesh.get()) text->text = CountingText::final(targetValue);
}

float GameUI::intervalBetweenStamps() const {
    return uiSettings != nullptr ? uiSettings->intervalBetweenStamps : DEFAULT_INTERVAL_BETWEEN_STAMPS;
}

Routine GameUI::LandElement(Ref<GameObject> target, float scaleMultiplier, float time) {
    if (GameObject* go = target.get()) {
        Transform& t = go->transform();
        // The enlarged scale is set before the object is shown, so it does not appear at its
        // normal size first.
        t.setLocalScale(Vector3::one() * scaleMultiplier);
        go->SetActive(true);
        // Ends a scaling still running from an earlier landing, which would otherwise pull the
        // same scale against the new one.
        Tweens::Kill(&t);
        Tweens::Scale(t, Vector3::one(), time)->SetEase(Ease::InCubic)->OnComplete([] { OnScoreTextLanded.invoke(); });
    }
    // Waits even when the target is empty, so a missing element keeps the rhythm. At the default
    // 0.5 s the next element starts before this one's 0.6 s landing is over.
    co_await WaitForSeconds(intervalBetweenStamps());
}

Routine GameUI::AnimateItem(Ref<Text> item, float count) {
    Ref<GameObject> row;
    if (Text* text = item.get()) {
        // The row must be looked up before the reference is moved into AnimateText below. A text
        // without a parent leaves it empty: the number still counts but nothing lands.
        if (Transform* parent = text->transform().parent()) row = &parent->gameObject();
    }
    // The count runs as its own routine, so the row lands while its number is still rising, and a
    // long count does not hold up the next row.
    AnimateText(std::move(item), count);
    co_await LandElement(row, ROW_LANDING_SCALE, LANDING_TIME);
}

void GameUI::AnimateLevelEndUI(LevelEndedReason reason, std::int32_t starsCount) {
    // A sequence of an earlier ending (before a revive) gives way to this one.
    StopCoroutine(LEVEL_END_SEQUENCE);
    StartCoroutine(LEVEL_END_SEQUENCE, levelEndSequence(reason, starsCount));
}

Routine GameUI::levelEndSequence(LevelEndedReason reason, std::int32_t starsCount) {
    Ref<GameObject> title;
    if (levelEndedTitleText) title = &levelEndedTitleText->gameObject();
    // Each await holds the sequence until that element's pause is over. The statistics are read as
    // their turn comes, not when the sequence starts.
    co_await LandElement(title, ROW_LANDING_SCALE, LANDING_TIME);
    co_await AnimateItem(coinsEarned, static_cast<float>(LevelManager::LevelCoinsEarnedFromCollectables));
    co_await AnimateItem(vehicleHits, static_cast<float>(LevelManager::LevelPlayerHitCount));
    co_await AnimateItem(planetsVisited, static_cast<float>(LevelManager::LevelPlanetsVisited));
    co_await AnimateItem(fullSpins, static_cast<float>(LevelManager::LevelFlipsCount));

    if (MyEnumExtensions::IsWin(reason)) {
        // Must come before the double-bonus offer is shown: this call also hides the burst that
        // EnableDoubleBonusForAdsBtn switches on.
        DisableReviveForAdBtn();
        if (!bonusDoubled) EnableDoubleBonusForAdsBtn();
        // The argument is evaluated first, so the balance is paid before the row begins to land.
        co_await AnimateItem(bonusCoins, static_cast<float>(CalculateAndAddBonusCoins()));
    } else {
        // This also sets bonusDoubled, so a loss followed by a revive and a win brings no
        // double-bonus offer.
        DisableDoubleCoinsAdsBtn();
        // One revive per level, none after the player gave the mission up, and none without an
        // advertisement ready to show.
        const bool mayRevive =
            LevelManager::LevelRevives == 0 && reason != LevelEndedReason::MissionAborted && AdsManager::AdLoaded();
        if (mayRevive) {
            EnableReviveForAdBtn();
        } else {
            DisableReviveForAdBtn();
        }
    }

    if (!stars.empty() && stars.front()) {
        // The stars' parent has to be active, or stars switched on below would stay invisible.
        if (Transform* row = stars.front()->transform().parent()) row->gameObject().SetActive(true);
    }
    if (starsCount > static_cast<std::int32_t>(stars.size())) {
        Log::Error("the end screen has " + std::to_string(stars.size()) + " stars for a rating of " +
                   std::to_string(starsCount));
    }
    // A loss earns no star, whatever the rating says: no celebration over grey stars.
    const std::int32_t earned = MyEnumExtensions::IsWin(reason) ? starsCount : 0;
    // The index carries over into the second loop: a rating of 2 with three stars lands the first
    // two and greys the third. A rating above the number of stars lands those that exist.
    std::size_t i = 0;
    for (; i < stars.size() && static_cast<std::int32_t>(i) < earned; ++i) {
        Star* star = stars[i].get();
        if (star == nullptr) continue;
        star->gameObject().SetActive(true);
        star->PlayParticles();
        // Clears the grey that an earlier ending may have left on this star.
        star->SetMaterial(nullptr);
        OnStarParticlesPlay.invoke();
        co_await LandElement(Ref<GameObject>(star->gameObject()), STAR_LANDING_SCALE, LANDING_TIME);
    }
    const std::shared_ptr<Material> grey = greyscaleMaterial();
    for (; i < stars.size(); ++i) {
        if (Star* star = stars[i].get()) {
            star->SetMaterial(grey);
            // Sparks from an earlier ending would otherwise go on over a star now missed.
            if (ParticleSystem* sparks = star->particles.get()) sparks->StopAndClear();
            star->gameObject().SetActive(true);
        }
    }
    co_await WaitForSeconds(BUTTONS_DELAY);
    setActive(buttons, true);
    OnFinishedAnimatingUI.invoke();
}

std::shared_ptr<Material> GameUI::greyscaleMaterial() const {
    // With no material named, missed stars are given null, just as earned ones are, and do not
    // turn grey. A name that is not found does the same but is logged.
    if (uiSettings == nullptr || uiSettings->greyscaleUI.empty()) return nullptr;
    std::shared_ptr<Material> material = ShaderLibrary::current().findMaterial(uiSettings->greyscaleUI.name);
    if (!material) Log::Error("the end screen's stars have no material \"" + uiSettings->greyscaleUI.name + "\"");
    return material;
}

// ---- The rewarded offers -----------------------------------------------------------------

void GameUI::EnableReviveForAdBtn() {
    setActive(pow, false);
    setActive(reviveForAd, true);
}

void GameUI::DisableReviveForAdBtn() {
    setActive(pow, false);
    setActive(reviveForAd, false);
}

void GameUI::EnableDoubleBonusForAdsBtn() {
    // When no advertisement is loaded the offer is left as it was, neither shown nor hidden.
    if (!AdsManager::AdLoaded()) return;
    setActive(pow, true);
    setActive(doubleBonusForAd, true);
}

void GameUI::DisableDoubleCoinsAdsBtn() {
    setActive(pow, false);
    setActive(doubleBonusForAd, false);
    // Remembered beyond this ending: levelEndSequence reads it before offering the double bonus
    // again.
    bonusDoubled = true;
}

void GameUI::RevivePlayer() {
    if (Transform* container = animatedItemsContainer.get()) {
        // Hides the rows again, so that the next ending can bring them in one by one as
        // LandElement reactivates them.
        for (Transform* child : container->children()) child->gameObject().SetActive(false);
    }
    setActive(endLevelUI, false);
    ShowInGameUI(true);
    LevelManager::Revive();
}

void GameUI::DoubleBonusCoins() {
    // The same statistics give the same bonus, so paying it a second time makes the total double.
    // The row then counts up to that total: after a bonus of 600 it shows 1200.
    const std::int32_t bonus = CalculateAndAddBonusCoins();
    StartCoroutine(AnimateItem(bonusCoins, 2.0f * static_cast<float>(bonus)));
}

void GameUI::watchRewardedAd(std::function<void()> reward, std::function<void()> withdrawOffer) {
    // An offer whose advertisement has gone shows nothing and pays nothing.
    if (!AdsManager::AdLoaded()) return;
    // Only the advertisement shown last pays: the handlers of one closed
    // early go, so a later reward never runs them a second time.
    run_.rewardHandlers.clear();
    // Both handlers are in place before the advertisement is shown, so a reward cannot arrive
    // unheard. An advertisement that earns nothing runs neither, and the offer stays on screen.
    run_.rewardHandlers += AdsManager::OnPlayerWatchedRewardedAd.subscribe(std::move(reward));
    run_.rewardHandlers += AdsManager::OnPlayerWatchedRewardedAd.subscribe(std::move(withdrawOffer));
    AdsManager::ShowRewardedAd();
}

}  // namespace gr
