#include "ui/GameUI.h"

#include <array>

#include "bodies/Coin.h"
#include "content/Content.h"
#include "foundation/Constants.h"
#include "foundation/Random.h"
#include "level/CollectableProperties.h"
#include "level/LevelManager.h"
#include "level/Layers.h"
#include "level/UISettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/ButtonEx.h"
#include "vehicle/Timer.h"

namespace gr {

GameUI::GameUI(const GameUI& other)
    : Behaviour(other),
      uiSettings(other.uiSettings),
      coinsCountTxt(other.coinsCountTxt),
      diamondsCountText(other.diamondsCountText),
      popUpPointsRect(other.popUpPointsRect),
      popUpPointsText(other.popUpPointsText),
      gas(other.gas),
      health(other.health),
      nitro(other.nitro),
      rockets(other.rockets),
      jump(other.jump),
      shield(other.shield),
      leftGasBtn(other.leftGasBtn),
      rightGasBtn(other.rightGasBtn),
      pauseBtn(other.pauseBtn),
      allowContinousPopUpPoints_(other.allowContinousPopUpPoints_) {}

void GameUI::Start() {
    if (health) health->Play();
    subscriptions_ += Coin::OnCoinsEarned.subscribe([this](std::int32_t amount) { PopUpCollectedCoins(amount); });
    subscriptions_ +=
        DataAndReferencesManager::OnCoinsCountUpdate.subscribe([this](std::int32_t count) { UpdateCoinsCount(count); });
    subscriptions_ +=
        LevelManager::OnCollectedDiamond.subscribe([this](std::int32_t missing) { UpdateDiamondsCount(missing); });
    if (pauseBtn) subscriptions_ += pauseBtn->onClick.subscribe([this] { togglePause(); });
}

void GameUI::OnDestroy() { subscriptions_.clear(); }

void GameUI::togglePause() {
    LevelManager::PauseGame(LevelManager::status != GameStatus::Paused);
}

void GameUI::SetDiamondsCount(std::int32_t count) { UpdateDiamondsCount(count); }

void GameUI::UpdateDiamondsCount(std::int32_t diamonds) {
    if (diamondsCountText) diamondsCountText->text = std::to_string(diamonds);
}

void GameUI::UpdateCoinsCount(std::int32_t newAmount) {
    if (coinsCountTxt) coinsCountTxt->text = std::to_string(newAmount);
}

void GameUI::PopUpCollectedCoins(std::int32_t amount) {
    PopUpPoints(std::string(COINS_POP_UP) + Constants::NL + "+" + std::to_string(amount), amount);
}

void GameUI::PopUpPoints(const std::string& msg, std::int32_t /*count*/) {
    Text* text = popUpPointsText.get();
    RectTransform* rect = popUpPointsRect.get();
    if (text == nullptr || rect == nullptr) return;
    text->text = msg;
    Transform& t = rect->transform();
    if (Tweens::IsTweening(&t) || Tweens::IsTweening(text)) return;

    t.setLocalPosition({static_cast<float>(Random::Range(-POP_UP_SPREAD_X, POP_UP_SPREAD_X)),
                        static_cast<float>(Random::Range(-POP_UP_SPREAD_Y, POP_UP_SPREAD_Y)), 0.0f});
    t.setLocalEulerZ(static_cast<float>(Random::Range(-POP_UP_TILT, POP_UP_TILT)));
    t.setLocalScale(Vector3::one());
    Ref<Transform> popUp(t);
    Tweens::Scale(t, Vector3::one() * POP_UP_SCALE, POP_UP_GROW_TIME)
        ->SetEase(Ease::InCubic)
        ->SetUpdate(true)
        ->OnComplete([popUp] {
            if (popUp) Tweens::Scale(*popUp, Vector3::one(), POP_UP_SHRINK_TIME)->SetEase(Ease::InCubic)->SetUpdate(true);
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

// ---- The HUD canvas ------------------------------------------------------------

namespace {

// Canvas units of the reference screen (1920 × 1080).
constexpr float EDGE = 28.0f;
constexpr float METER_ROW_HEIGHT = 72.0f;
constexpr float METER_ROW_GAP = 14.0f;
constexpr float METER_ICON = 72.0f;
constexpr float METER_FRAME_WIDTH = 320.0f;
constexpr float METER_FRAME_HEIGHT = 64.0f;
constexpr float METER_FILL_WIDTH = 288.0f;
constexpr float METER_FILL_HEIGHT = 40.0f;
constexpr float COUNTER_WIDTH = 230.0f;
constexpr float COUNTER_HEIGHT = 96.0f;
constexpr float COUNTER_ICON = 72.0f;
constexpr float COUNTER_FONT = 56.0f;
constexpr float DRIVE_BUTTON = 240.0f;
constexpr float DRIVE_EDGE = 48.0f;
constexpr float PAUSE_BUTTON = 128.0f;
// The minimap sits in the top-right corner; the pause button keeps left of it.
constexpr float MINIMAP_ROOM = 24.0f + 320.0f + 24.0f;
constexpr float POP_UP_WIDTH = 700.0f;
constexpr float POP_UP_HEIGHT = 260.0f;
constexpr float POP_UP_FONT = 84.0f;

const Color PANEL_TINT{0.06f, 0.07f, 0.16f, 0.72f};
const Color POP_UP_COLOR{1.0f, 0.88f, 0.3f, 0.0f};

const Sprite* sprite(const char* name) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    return sprites != nullptr ? sprites->find(name) : nullptr;
}

GameObject& element(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 offset = {}) {
    GameObject& go = parent.CreateChild(name);
    go.setLayer(Layers::UI);
    go.AddComponent<RectTransform>()->pin(anchor, size, offset);
    return go;
}

UIImage& picture(GameObject& go, const char* spriteName, UIImage::Type type = UIImage::Type::Simple) {
    auto* image = go.AddComponent<UIImage>();
    image->sprite = sprite(spriteName);
    image->type = type;
    image->preserveAspect = type == UIImage::Type::Simple;
    return *image;
}

Text& label(GameObject& go, float size, TextAnchor alignment) {
    auto* text = go.AddComponent<Text>();
    text->fontSize = size;
    text->fontStyle = FontStyle::Bold;
    text->alignment = alignment;
    text->wrap = false;
    return *text;
}

KeyShortcut& keys(GameObject& go, std::vector<std::string> keyNames, std::vector<std::string> pad,
                  std::vector<std::string> axes) {
    auto* shortcut = go.AddComponent<KeyShortcut>();
    shortcut->keys = std::move(keyNames);
    shortcut->gamepadButtons = std::move(pad);
    shortcut->axes = std::move(axes);
    return *shortcut;
}

// The pick-up picture beside each meter, in the order of METER_RECORDS.
constexpr std::array<const char*, 6> METER_ICONS = {"powerup-gas",     "icon-health",  "powerup-speed",
                                                    "powerup-rockets", "powerup-jump", "powerup-shield"};
constexpr std::array<const char*, 6> METER_NAMES = {"Gas Meter",     "Health Meter", "Nitro Meter",
                                                    "Rockets Meter", "Jump Meter",   "Shield Meter"};

// One meter row: its icon, a frame and the bar filled from the left in the
// power-up's colour. Gas and health show from the start; the power-up meters
// appear when their pick-up starts them.
Timer* meterRow(GameObject& column, std::size_t index, const PowerUpProperties* record) {
    const float y = -static_cast<float>(index) * (METER_ROW_HEIGHT + METER_ROW_GAP);
    GameObject& row =
        element(column, METER_NAMES[index], {0, 1}, {METER_ICON + 12.0f + METER_FRAME_WIDTH, METER_ROW_HEIGHT}, {0, y});
    picture(element(row, "Icon", {0, 0.5f}, {METER_ICON, METER_ICON}), METER_ICONS[index]);
    GameObject& frame = element(row, "Frame", {1, 0.5f}, {METER_FRAME_WIDTH, METER_FRAME_HEIGHT});
    picture(frame, "hud-bar-frame", UIImage::Type::Sliced);
    GameObject& fill = element(frame, "Fill", {0.5f, 0.5f}, {METER_FILL_WIDTH, METER_FILL_HEIGHT});
    UIImage& bar = picture(fill, "hud-bar-fill", UIImage::Type::Filled);
    bar.fillMethod = UIImage::FillMethod::Horizontal;
    bar.fillOrigin = 0;
    bar.raycastTarget = false;
    Color tint = record->color;
    tint.a = 1.0f;
    bar.color = tint;

    auto* timer = row.AddComponent<Timer>();
    timer->properties = record;
    timer->progressBar = &bar;
    const bool shownFromStart = index < 2;
    row.SetActive(shownFromStart);
    return timer;
}

GameObject& counter(GameObject& root, const char* name, const char* iconSprite, Vector2 offset, Ref<Text>& text) {
    GameObject& box = element(root, name, {0.5f, 1}, {COUNTER_WIDTH, COUNTER_HEIGHT}, offset);
    UIImage& panel = picture(box, "panel", UIImage::Type::Sliced);
    panel.color = PANEL_TINT;
    panel.raycastTarget = false;
    UIImage& icon = picture(element(box, "Icon", {0, 0.5f}, {COUNTER_ICON, COUNTER_ICON}, {14, 0}), iconSprite);
    icon.raycastTarget = false;
    GameObject& value = element(box, "Count", {1, 0.5f}, {COUNTER_WIDTH - COUNTER_ICON - 40, COUNTER_HEIGHT}, {-18, 0});
    Text& t = label(value, COUNTER_FONT, TextAnchor::MiddleRight);
    t.text = "0";
    text = &t;
    return box;
}

ButtonEx& driveButton(GameObject& root, const char* name, const char* spriteName, Vector2 corner, float offsetX) {
    GameObject& go = element(root, name, corner, {DRIVE_BUTTON, DRIVE_BUTTON}, {offsetX, DRIVE_EDGE});
    picture(go, spriteName);
    return *go.AddComponent<ButtonEx>();
}

}  // namespace

GameUI& GameUI::CreateHud(const Content* content) {
    GameObject* hud = GameObject::Create("Game UI");
    hud->setLayer(Layers::UI);
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    auto* ui = hud->AddComponent<GameUI>();
    if (content != nullptr) {
        const auto settings = content->all<UISettings>();
        if (!settings.empty()) ui->uiSettings = settings.front();
    }

    // Meters, top left.
    GameObject& column = element(*hud, "Meters", {0, 1}, {METER_ICON + 12.0f + METER_FRAME_WIDTH, 0}, {EDGE, -EDGE});
    std::array<Ref<Timer>*, 6> meters = {&ui->gas, &ui->health, &ui->nitro, &ui->rockets, &ui->jump, &ui->shield};
    for (std::size_t i = 0; i < meters.size(); ++i) {
        const auto* record = content != nullptr ? content->find<PowerUpProperties>(METER_RECORDS[i]) : nullptr;
        if (record == nullptr) {
            Log::Error(std::string("the HUD has no ") + METER_NAMES[i] + ": the content has no PowerUpProperties \"" +
                       METER_RECORDS[i] + "\"");
            continue;
        }
        *meters[i] = meterRow(column, i, record);
    }

    // Coins and diamonds, top centre.
    counter(*hud, "Coins Counter", "coin", {-(COUNTER_WIDTH / 2 + 12), -EDGE}, ui->coinsCountTxt);
    counter(*hud, "Diamonds Counter", "diamond", {COUNTER_WIDTH / 2 + 12, -EDGE}, ui->diamondsCountText);

    // Pause, top right beside the minimap; Escape or P, or the pad's Start.
    GameObject& pause =
        element(*hud, "Pause Button", {1, 1}, {PAUSE_BUTTON, PAUSE_BUTTON}, {-MINIMAP_ROOM, -EDGE});
    picture(pause, "button-pause");
    ui->pauseBtn = pause.AddComponent<Button>();
    keys(pause, {"Escape", "P"}, {"Start"}, {});

    // The drive buttons in the bottom corners, under the thumbs.
    ButtonEx& left = driveButton(*hud, "Left Button", "button-left", {0, 0}, DRIVE_EDGE);
    keys(left.gameObject(), {"LeftArrow", "A"}, {"LeftShoulder"}, {"Horizontal-"});
    ButtonEx& right = driveButton(*hud, "Right Button", "button-right", {1, 0}, -DRIVE_EDGE);
    keys(right.gameObject(), {"RightArrow", "D"}, {"RightShoulder"}, {"Horizontal+"});
    ui->leftGasBtn = &left;
    ui->rightGasBtn = &right;

    // The points pop-up in the middle, invisible until it pops.
    GameObject& popUp = element(*hud, "Points Pop Up", {0.5f, 0.5f}, {POP_UP_WIDTH, POP_UP_HEIGHT}, {0, 120});
    Text& popUpText = label(popUp, POP_UP_FONT, TextAnchor::MiddleCenter);
    popUpText.color = POP_UP_COLOR;
    popUpText.lineSpacing = 0.9f;
    ui->popUpPointsRect = popUp.GetComponent<RectTransform>();
    ui->popUpPointsText = &popUpText;
    return *ui;
}

}  // namespace gr
