#pragma once
// The in-game screen of the level scene: the vehicle's meters (gas, health
// and the four timed power-ups), the coin and diamond counters, the points
// pop-up that celebrates coins and bonuses, the two drive buttons and the
// pause button. The level drives the meters and the counters (LevelManager);
// the vehicle controller reads the drive buttons.
//
// The end-of-level screen and the pause screen join this class later; its
// fields are grouped by the part of the screen they belong to so that they
// can grow there.
#include <cstdint>
#include <string>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Button;
class ButtonEx;
class Content;
class RectTransform;
class Text;
class Timer;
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

    // ---- Records ------------------------------------------------------------------

    const UISettings* uiSettings = nullptr;

    // ---- Counters and the pop-up --------------------------------------------------

    // The player's coin balance.
    Ref<Text> coinsCountTxt;
    // The number of diamonds still missing.
    Ref<Text> diamondsCountText;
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

    // ---- Controls -----------------------------------------------------------------

    // The drive buttons the vehicle controller listens to.
    Ref<ButtonEx> leftGasBtn;
    Ref<ButtonEx> rightGasBtn;
    // Pauses the game, and resumes it while paused.
    Ref<Button> pauseBtn;

    GameUI() = default;
    // A copy listens to nothing until it starts.
    GameUI(const GameUI& other);

    bool AllowContinousPopUpPoints() const { return allowContinousPopUpPoints_; }
    void setAllowContinousPopUpPoints(bool value) { allowContinousPopUpPoints_ = value; }

    // Writes the count into the diamond counter.
    void SetDiamondsCount(std::int32_t count);
    void UpdateDiamondsCount(std::int32_t diamonds);
    void UpdateCoinsCount(std::int32_t newAmount);
    // Shows `msg` (which already holds the amount) as a short animated text.
    // A pop-up that arrives while one is animating only replaces the text.
    void PopUpPoints(const std::string& msg, std::int32_t count);
    // "COINS", a line break and "+amount".
    void PopUpCollectedCoins(std::int32_t amount);

    void Start() override;
    void OnDestroy() override;

    // Builds the HUD canvas of the level scene: meters at the top left, the
    // counters at the top centre, the pause button at the top right (left of
    // the minimap), the drive buttons in the bottom corners with their keys,
    // and the pop-up in the middle. Meter records come from `content` by name
    // (METER_RECORDS); one that is missing is reported and its meter left out.
    static GameUI& CreateHud(const Content* content);

    // The records of the six meters, in the order of the fields above.
    static constexpr const char* METER_RECORDS[6] = {"powerup-gas",     "meter-health", "powerup-speed",
                                                     "powerup-rockets", "powerup-jump", "powerup-shield"};

private:
    void togglePause();

    bool allowContinousPopUpPoints_ = true;
    Subscriptions subscriptions_;
};
GR_COMPONENT(GameUI, "GameUI");

}  // namespace gr
