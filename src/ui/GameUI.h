#pragma once
// The in-game screen of the level scene. While the level runs it shows the
// vehicle's meters (gas, health and the four timed power-ups), the coin and
// diamond counters, the points pop-up that celebrates coins and bonuses,
// the drive buttons, the pause button and the arrow to the end portal; the
// level drives the meters and the counters (LevelManager), the vehicle
// controller reads the drive buttons. The level's pause opens the pause
// screen. When the level ends the in-game part goes and the end-of-level
// screen comes: its title, the run's statistics counting up, the level
// bonus paid into the player's balance, the stars, the rewarded offers
// (revive after a loss, double the bonus after a win) and the buttons to
// go on.
//
// The HUD's object is the canvas; `inGameUI`, the arrow, `endLevelUI` and
// the pause screen are objects under it, so the HUD keeps running (and
// keeps its routines) while its in-game part is hidden.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptActions.h"
#include "foundation/Event.h"
#include "level/GameStatus.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Arrow;
class Button;
class ButtonEx;
class Content;
class DiamondsCount;
class GameObject;
class Material;
class PauseUI;
class RectTransform;
class Star;
class Text;
class Timer;
class Transform;
class UISettings;

class GameUI : public Behaviour {
public:
    // ---- Pop-up timings --------------------------------------------------------

    // The pop-up lands within this many canvas units of the screen's centre,
    // turned by up to this many degrees either way.
    static constexpr int POP_UP_SPREAD_X = 150;
    static constexpr int POP_UP_SPREAD_Y = 200;
    static constexpr int POP_UP_TILT = 15;
    static constexpr float POP_UP_SCALE = 1.4f;
    static constexpr float POP_UP_GROW_TIME = 0.6f;
    static constexpr float POP_UP_SHRINK_TIME = 0.2f;
    static constexpr float POP_UP_FADE_IN_TIME = 0.1f;
    static constexpr float POP_UP_HOLD_TIME = 0.5f;
    static constexpr float POP_UP_FADE_OUT_TIME = 0.4f;
    // "COINS\n+5" and the like.
    static constexpr const char* COINS_POP_UP = "COINS";

    // ---- End screen timings -------------------------------------------------------

    // The title and the statistic rows land from three times their size,
    // the stars from 1.2 times, each in 0.6 s.
    static constexpr float ROW_LANDING_SCALE = 3.0f;
    static constexpr float STAR_LANDING_SCALE = 1.2f;
    static constexpr float LANDING_TIME = 0.6f;
    // Seconds between the last star and the buttons.
    static constexpr float BUTTONS_DELAY = 1.0f;
    // The level bonus: level number × the product of the three factors × this.
    static constexpr std::int32_t BONUS_PER_LEVEL = 50;
    // Hits factor: this many minus the hits. Coins and planets factors: the
    // collected share times this, rounded up.
    static constexpr std::int32_t HITS_FACTOR_BASE = 3;
    static constexpr float SHARE_FACTOR = 5.0f;

    // ---- Events -------------------------------------------------------------------

    // An element of the end screen has finished landing.
    static inline Event<> OnScoreTextLanded;
    // The end-screen sequence has finished.
    static inline Event<> OnFinishedAnimatingUI;
    // An earned star's sparks start.
    static inline Event<> OnStarParticlesPlay;

    // ---- Records ------------------------------------------------------------------

    // Count-up time, the pause after each landing and the grey of stars missed.
    const UISettings* uiSettings = nullptr;

    // ---- Counters and the pop-up --------------------------------------------------

    // The player's coin balance.
    Ref<Text> coinsCountTxt;
    // The number of diamonds still missing.
    Ref<Text> diamondsCountText;
    // The pop-up counter that shows how many diamonds are still missing.
    Ref<DiamondsCount> diamondsCount;
    // The points pop-up: its rectangle and its text.
    Ref<RectTransform> popUpPointsRect;
    Ref<Text> popUpPointsText;

    // ---- Meters -------------------------------------------------------------------

    // The level and the vehicle drive them; health starts before the HUD's
    // first frame. A meter whose record the content lacks is absent.
    Ref<Timer> gas;
    Ref<Timer> health;
    Ref<Timer> nitro;
    Ref<Timer> rockets;
    Ref<Timer> jump;
    Ref<Timer> shield;
    // The column the meter rows stand in, packed every frame (PackMeters).
    Ref<Transform> meterColumn;
    float meterPitch = 0;

    // ---- Controls -----------------------------------------------------------------

    // The in-game part: meters, counters, pop-ups and controls.
    Ref<GameObject> inGameUI;
    // The drive buttons the vehicle controller listens to.
    Ref<ButtonEx> leftGasBtn;
    Ref<ButtonEx> rightGasBtn;
    // Pauses the game, and resumes it while paused.
    Ref<Button> pauseBtn;
    // Shows the way to the end portal once it is open.
    Ref<Arrow> arrow;
    // The minimap's own canvas (the level scene's), shown and hidden with the HUD.
    Ref<GameObject> miniMap;
    // Hidden at the end of the level and once the vehicle is repaired.
    Ref<GameObject> repairBtn;
    // The pause screen.
    Ref<PauseUI> levelPausedUI;

    // ---- End screen ---------------------------------------------------------------

    Ref<GameObject> endLevelUI;
    Ref<Text> levelEndedTitleText;
    // Parent of the statistic rows; its children are hidden on a revive.
    Ref<Transform> animatedItemsContainer;
    // The statistic values; each sits in the row object (its parent) that lands.
    Ref<Text> coinsEarned;
    Ref<Text> vehicleHits;
    Ref<Text> planetsVisited;
    Ref<Text> bonusCoins;
    Ref<Text> fullSpins;
    // The three stars, in order, under one parent.
    std::vector<Ref<Star>> stars;
    // The rewarded offers, and the burst shown with the double-bonus one.
    Ref<Button> doubleBonusForAd;
    Ref<Button> reviveForAd;
    Ref<GameObject> pow;
    // The buttons shown at the end of the sequence (may be absent).
    Ref<GameObject> buttons;
    // Shown only after a win.
    Ref<Button> nextLevelBtn;
    // The end screen's panel, its height with every row, and the pitch of a
    // row and of a button (set by CreateHud; a panel left unset keeps its size).
    Ref<RectTransform> endPanel;
    float endPanelHeight = 0;
    float endRowPitch = 0;
    float endButtonSpacing = 0;
    // Badges on the shop buttons marking something new to buy.
    std::vector<Ref<GameObject>> newVehicleAvailableIndicators;
    std::vector<Ref<GameObject>> newRocketAvailableIndicators;
    // Set when the double-bonus offer is withdrawn (used, or after a loss):
    // no later win in this level scene offers it again.
    bool bonusDoubled = false;

    GameUI() = default;
    // A copy listens to nothing until it starts.
    GameUI(const GameUI&) = default;

    bool AllowContinousPopUpPoints() const { return allowContinousPopUpPoints_; }
    void setAllowContinousPopUpPoints(bool value) { allowContinousPopUpPoints_ = value; }

    // ---- The in-game part -----------------------------------------------------------

    // Shows or hides the in-game part and the arrow.
    void ShowInGameUI(bool show);
    // Opens (true) or closes the pause screen; the arrow hides while paused.
    void SetPauseScreenActive(bool active);
    // Writes the count into the diamond counter and its pop-up counter.
    void SetDiamondsCount(std::int32_t count);
    void UpdateDiamondsCount(std::int32_t diamonds);
    void UpdateCoinsCount(std::int32_t newAmount);
    void OnVehicleRepaired();
    // Shows `msg` (which already holds the amount) as a short animated text.
    // A pop-up that arrives while one is animating only replaces the text.
    void PopUpPoints(const std::string& msg, std::int32_t count);
    // "COINS", a line break and "+amount".
    void PopUpCollectedCoins(std::int32_t amount);
    // Pops up msg, a line break and "+n" every `interval` seconds of game
    // time, n growing by addCount each time, until AllowContinousPopUpPoints
    // is cleared; then the pop-up fades out over `interval`.
    void PopUpContiniousPoints(const std::string& msg, std::int32_t addCount, float interval);

    // ---- The end screen -------------------------------------------------------------

    // Hides the in-game part and shows the end screen.
    void EnableEndLevelUI(LevelEndedReason reason);
    // Shows the end screen titled after the reason, the next-level button
    // only after a win; hides the repair button and refreshes the badges.
    void SetEndScreenActive(LevelEndedReason reason);
    // Starts the end-screen sequence: the title and the statistics land one
    // after another, the bonus is paid after a win, the offers show as the
    // ending allows, the stars land and at last the buttons show.
    void AnimateLevelEndUI(LevelEndedReason reason, std::int32_t starsCount);
    // Pays the level bonus into the player's balance and returns it.
    std::int32_t CalculateAndAddBonusCoins();
    // Counts `textMesh` up from 0 to targetValue in countInSeconds of real
    // time (a target of 0 shows at once); runs on by itself.
    void AnimateText(Ref<Text> textMesh, float targetValue);
    // Badges on exactly when the player can buy a vehicle, or a better rocket.
    void HandleOnAnyIndicatorActive();

    void EnableReviveForAdBtn();
    void DisableReviveForAdBtn();
    // Shows the double-bonus offer, only while a rewarded ad is loaded.
    void EnableDoubleBonusForAdsBtn();
    void DisableDoubleCoinsAdsBtn();
    // The reward of the revive offer: the end screen goes, the in-game part
    // comes back and the level brings the player back.
    void RevivePlayer();
    // The reward of the double-bonus offer: the bonus is paid again.
    void DoubleBonusCoins();

    // Sets the target at scaleMultiplier times its size, shows it and scales
    // it down to its size over `time`; waits intervalBetweenStamps of game
    // time (not for the scaling).
    Routine LandElement(Ref<GameObject> target, float scaleMultiplier, float time);
    // Counts the item up and lands its row.
    Routine AnimateItem(Ref<Text> item, float count);

    // The end screen's title for a reason: its name as words, upper-cased.
    static std::string EndTitle(LevelEndedReason reason);

    // Places the shown buttons of the end screen's row side by side,
    // `spacing` apart and centred on the row, whatever their number (the
    // next-level button shows only after a win).
    static void CentreButtonRow(Transform& row, float spacing);
    // Stacks the shown meter rows of the column from the top, one row pitch
    // apart, in their order: a power-up that ends leaves no hole.
    static void PackMeters(Transform& column, float pitch);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Builds the HUD canvas of the level scene: meters at the top left, the
    // counters at the top centre, the pause button at the top right (left of
    // the minimap), the drive buttons in the bottom corners with their keys,
    // the pop-up in the middle, the arrow, the end screen and the pause
    // screen. Meter records come from `content` by name (METER_RECORDS); one
    // that is missing is reported and its meter left out.
    static GameUI& CreateHud(const Content* content);

    // The records of the six meters, in the order of the fields above.
    static constexpr const char* METER_RECORDS[6] = {"powerup-gas",     "meter-health", "powerup-speed",
                                                     "powerup-rockets", "powerup-jump", "powerup-shield"};

private:
    // What a copy does not take: listeners, the pending reward, the script
    // action and the flags of a run.
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }

        Subscriptions subscriptions;
        ScriptActions::Registration nextAction;
        // The reward handlers of the offer taken last, on the ads manager's
        // OnPlayerWatchedRewardedAd (which drops them after one reward).
        Subscriptions rewardHandlers;
        bool nextLevelRequested = false;
    };

    void togglePause();
    // Subscribes the reward and the offer's withdrawal to the ads manager's
    // reward event, then shows the advertisement with the game frozen: they
    // run once if the player earns it while this HUD exists.
    void watchRewardedAd(std::function<void()> reward, std::function<void()> withdrawOffer);
    // The next level, asked for once however many times it is pressed.
    void requestNextLevel();
    Routine levelEndSequence(LevelEndedReason reason, std::int32_t starsCount);
    // Fits the end screen's panel to the rows an ending shows: a loss pays no
    // bonus, so its row and its room go.
    void fitEndPanel(bool won);
    Routine countUp(Ref<Text> textMesh, float targetValue);
    Routine continuousPopUp(std::string msg, std::int32_t addCount, float interval);
    float intervalBetweenStamps() const;
    std::shared_ptr<Material> greyscaleMaterial() const;

    bool allowContinousPopUpPoints_ = true;
    RunState run_;
};
GR_COMPONENT(GameUI, "GameUI");

}  // namespace gr
