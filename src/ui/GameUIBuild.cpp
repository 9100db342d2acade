// The HUD canvas of the level scene, built in code: the in-game part, the
// arrow, the end-of-level screen and the pause screen. Sizes are canvas
// units of the reference screen (1080 tall); everything is pinned to an
// edge or to the centre, so wider screens only get more room at the sides.
#include <array>

#include "bodies/Arrow.h"
#include "bodies/DiamondsCount.h"
#include "content/Content.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/UISettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/Star.h"
#include "ui/ButtonClickEvent.h"
#include "ui/ButtonEx.h"
#include "ui/GameUI.h"
#include "ui/HomeScene.h"
#include "ui/NewItemSign.h"
#include "ui/OfferButtons.h"
#include "ui/PauseUI.h"
#include "ui/PowAnimation.h"
#include "ui/SceneButton.h"
#include "ui/ScreenWidgets.h"
#include "ui/UIParticles.h"
#include "vehicle/Timer.h"

namespace gr {

namespace {

using W = ScreenWidgets;

// ---- The in-game part ----

constexpr float EDGE = 28.0f;
constexpr float METER_ROW_HEIGHT = 72.0f;
constexpr float METER_ROW_GAP = 14.0f;
constexpr float METER_ICON = 72.0f;
constexpr float METER_FRAME_WIDTH = 320.0f;
constexpr float METER_FRAME_HEIGHT = 64.0f;
constexpr float METER_FILL_WIDTH = 288.0f;
constexpr float METER_FILL_HEIGHT = 40.0f;
constexpr float COUNTER_WIDTH = 260.0f;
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
constexpr Vector2 DIAMONDS_POP_UP{300, 110};

// Opaque: the stars behind a counter would read as marks beside its number.
const Color PANEL_TINT{0.06f, 0.07f, 0.16f, 1.0f};
const Color POP_UP_COLOR{1.0f, 0.9f, 0.32f, 0.0f};
constexpr float POP_UP_OUTLINE = 5.0f;
const Color GOLD{1.0f, 0.86f, 0.32f, 1.0f};

// ---- The end screen ----

const Color COVER{0.02f, 0.01f, 0.06f, 0.62f};
const Color ROW_TINT{0.10f, 0.09f, 0.22f, 0.55f};
constexpr Vector2 END_PANEL{1040, 760};
constexpr float END_PANEL_RISE = 70;
constexpr float TITLE_FONT = 76;
constexpr float STAR = 160;
constexpr float MIDDLE_STAR = 196;
constexpr float STAR_SPACING = 210;
constexpr float ROW_WIDTH = 860;
constexpr float ROW_HEIGHT = 68;
constexpr float ROW_PITCH = 76;
constexpr float ROW_FONT = 46;
constexpr float ROW_ICON = 56;
constexpr Vector2 OFFER{260, 260};
constexpr Vector2 OFFER_PLACE{750, 90};
constexpr float END_BUTTON = 150;
constexpr float NEXT_BUTTON = 176;
constexpr float END_BUTTON_SPACING = 190;
constexpr float BADGE = 64;
// The button row stands under the card, this far above the bottom edge of a
// 1080-high screen (room for the labels under it). It keeps that place from
// the middle on taller canvases too, so on 4:3 it stays under the card
// instead of dropping to the bottom edge.
constexpr float END_BUTTONS_RISE = 48;
constexpr float END_BUTTONS_DROP = 1080.0f / 2.0f - END_BUTTONS_RISE - NEXT_BUTTON / 2.0f;
constexpr float BUTTON_LABEL_FONT = 30;

UIImage& picture(GameObject& go, const char* spriteName, UIImage::Type type = UIImage::Type::Simple) {
    UIImage& image = W::image(go, spriteName, type);
    image.preserveAspect = type == UIImage::Type::Simple;
    return image;
}

Text& boldLabel(Transform& parent, const std::string& name, const std::string& words, float size, Vector2 anchor,
                Vector2 box, Vector2 offset = {}, TextAnchor align = TextAnchor::MiddleCenter) {
    Text& text = W::label(parent, name, words, size, anchor, box, offset, align);
    text.fontStyle = FontStyle::Bold;
    text.wrap = false;
    text.shrinkToFit = true;
    return text;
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

constexpr std::array<const char*, 6> METER_LABELS = {"GAS", "HEALTH", "NITRO", "ROCKETS", "JUMP", "SHIELD"};
constexpr float METER_LABEL_FONT = 26;
// Light letters in a thin ink outline: they read on the bright fill and on
// the dark track alike, so a nearly empty bar still says what it is.
const Color METER_LABEL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float METER_LABEL_OUTLINE = 3.0f;
constexpr std::size_t ROCKETS_METER = 3;
const Color ROCKETS_BAR{0.69f, 0.42f, 1.0f, 1.0f};

// One meter row: its icon, a frame and the bar filled from the left in the
// power-up's colour. Gas and health show from the start; the power-up meters
// appear when their pick-up starts them.
Timer* meterRow(GameObject& column, std::size_t index, const PowerUpProperties* record) {
    const float y = -static_cast<float>(index) * (METER_ROW_HEIGHT + METER_ROW_GAP);
    GameObject& row = W::rect(column.transform(), METER_NAMES[index], {0, 1},
                              {METER_ICON + 12.0f + METER_FRAME_WIDTH, METER_ROW_HEIGHT}, {0, y});
    picture(W::rect(row.transform(), "Icon", {0, 0.5f}, {METER_ICON, METER_ICON}), METER_ICONS[index]);
    GameObject& frame = W::rect(row.transform(), "Frame", {1, 0.5f}, {METER_FRAME_WIDTH, METER_FRAME_HEIGHT});
    picture(frame, "hud-bar-frame", UIImage::Type::Sliced);
    GameObject& fill = W::rect(frame.transform(), "Fill", {0.5f, 0.5f}, {METER_FILL_WIDTH, METER_FILL_HEIGHT});
    UIImage& bar = picture(fill, "hud-bar-fill", UIImage::Type::Filled);
    bar.fillMethod = UIImage::FillMethod::Horizontal;
    bar.fillOrigin = 0;
    bar.raycastTarget = false;
    // The rockets meter has its own violet so it does not read as health.
    Color tint = index == ROCKETS_METER ? ROCKETS_BAR : record->color;
    tint.a = 1.0f;
    bar.color = tint;

    // The meter's name on its bar.
    Text& name = boldLabel(frame.transform(), "Name", METER_LABELS[index], METER_LABEL_FONT, {0, 0.5f},
                           {METER_FILL_WIDTH - 20, METER_FILL_HEIGHT}, {26, 0}, TextAnchor::MiddleLeft);
    name.color = METER_LABEL_COLOR;
    name.outlineWidth = METER_LABEL_OUTLINE;
    name.raycastTarget = false;

    auto* timer = row.AddComponent<Timer>();
    timer->properties = record;
    timer->progressBar = &bar;
    const bool shownFromStart = index < 2;
    row.SetActive(shownFromStart);
    return timer;
}

GameObject& counter(Transform& parent, const char* name, const char* iconSprite, Vector2 offset, Ref<Text>& text) {
    GameObject& box = W::rect(parent, name, {0.5f, 1}, {COUNTER_WIDTH, COUNTER_HEIGHT}, offset);
    UIImage& panel = picture(box, "panel", UIImage::Type::Sliced);
    panel.color = PANEL_TINT;
    panel.raycastTarget = false;
    UIImage& icon =
        picture(W::rect(box.transform(), "Icon", {0, 0.5f}, {COUNTER_ICON, COUNTER_ICON}, {14, 0}), iconSprite);
    icon.raycastTarget = false;
    Text& t = boldLabel(box.transform(), "Count", "0", COUNTER_FONT, {1, 0.5f},
                        {COUNTER_WIDTH - COUNTER_ICON - 40, COUNTER_HEIGHT}, {-18, 0}, TextAnchor::MiddleRight);
    text = &t;
    return box;
}

ButtonEx& driveButton(Transform& parent, const char* name, const char* spriteName, Vector2 corner, float offsetX) {
    GameObject& go = W::rect(parent, name, corner, {DRIVE_BUTTON, DRIVE_BUTTON}, {offsetX, DRIVE_EDGE});
    picture(go, spriteName);
    auto* button = go.AddComponent<ButtonEx>();
    go.AddComponent<ButtonClickEvent>();  // a drive button clicks when let go, like every button
    return *button;
}

// The pop-up under the diamond counter that tells how many are still missing.
DiamondsCount& diamondsPopUp(Transform& parent) {
    GameObject& holder = W::rect(parent, "Diamonds Pop Up Counter", {0.5f, 1}, DIAMONDS_POP_UP,
                                 {COUNTER_WIDTH / 2 + 12, -EDGE - COUNTER_HEIGHT - 24});
    GameObject& box = W::fill(holder.transform(), "Panel");
    UIImage& panel = picture(box, "panel", UIImage::Type::Sliced);
    panel.color = PANEL_TINT;
    panel.raycastTarget = false;
    picture(W::rect(box.transform(), "Icon", {0, 0.5f}, {72, 72}, {20, 0}), "diamond").raycastTarget = false;
    Text& missing =
        boldLabel(box.transform(), "Missing", "0", 60, {1, 0.5f}, {170, 100}, {-26, 0}, TextAnchor::MiddleRight);
    missing.color = GOLD;
    Text& all = boldLabel(box.transform(), "All Collected", "ALL IN!", 44, {1, 0.5f}, {190, 100}, {-18, 0},
                          TextAnchor::MiddleRight);
    all.color = GOLD;
    all.gameObject().SetActive(false);
    box.SetActive(false);
    auto* count = holder.AddComponent<DiamondsCount>();
    count->text = &missing;
    count->diamondsCollected = &all;
    count->rectTransform = box.GetComponent<RectTransform>();
    return *count;
}

void buildInGameUI(GameUI& ui, Transform& parent, const Content* content) {
    GameObject& inGame = W::fill(parent, "In Game UI");
    ui.inGameUI = &inGame;
    Transform& root = inGame.transform();

    // Meters, top left.
    GameObject& column = W::rect(root, "Meters", {0, 1}, {METER_ICON + 12.0f + METER_FRAME_WIDTH, 0}, {EDGE, -EDGE});
    std::array<Ref<Timer>*, 6> meters = {&ui.gas, &ui.health, &ui.nitro, &ui.rockets, &ui.jump, &ui.shield};
    for (std::size_t i = 0; i < meters.size(); ++i) {
        const auto* record = content != nullptr ? content->find<PowerUpProperties>(GameUI::METER_RECORDS[i]) : nullptr;
        if (record == nullptr) {
            Log::Error(std::string("the HUD has no ") + METER_NAMES[i] + ": the content has no PowerUpProperties \"" +
                       GameUI::METER_RECORDS[i] + "\"");
            continue;
        }
        *meters[i] = meterRow(column, i, record);
    }
    ui.meterColumn = &column.transform();
    ui.meterPitch = METER_ROW_HEIGHT + METER_ROW_GAP;

    // Coins and diamonds, top centre, and the diamonds' pop-up under them.
    counter(root, "Coins Counter", "coin", {-(COUNTER_WIDTH / 2 + 12), -EDGE}, ui.coinsCountTxt);
    counter(root, "Diamonds Counter", "diamond", {COUNTER_WIDTH / 2 + 12, -EDGE}, ui.diamondsCountText);
    ui.diamondsCount = &diamondsPopUp(root);

    // Pause, top right beside the minimap; Escape or P, or the pad's Start.
    GameObject& pause = W::rect(root, "Pause Button", {1, 1}, {PAUSE_BUTTON, PAUSE_BUTTON}, {-MINIMAP_ROOM, -EDGE});
    picture(pause, "button-pause");
    ui.pauseBtn = pause.AddComponent<Button>();
    pause.AddComponent<ButtonClickEvent>();
    keys(pause, {"Escape", "P"}, {"Start"}, {});

    // The drive buttons in the bottom corners, under the thumbs.
    ButtonEx& left = driveButton(root, "Left Button", "button-left", {0, 0}, DRIVE_EDGE);
    keys(left.gameObject(), {"LeftArrow", "A"}, {"LeftShoulder"}, {"Horizontal-"});
    ButtonEx& right = driveButton(root, "Right Button", "button-right", {1, 0}, -DRIVE_EDGE);
    keys(right.gameObject(), {"RightArrow", "D"}, {"RightShoulder"}, {"Horizontal+"});
    ui.leftGasBtn = &left;
    ui.rightGasBtn = &right;

    // The points pop-up in the middle, invisible until it pops.
    GameObject& popUp = W::rect(root, "Points Pop Up", {0.5f, 0.5f}, {POP_UP_WIDTH, POP_UP_HEIGHT}, {0, 120});
    Text& popUpText =
        boldLabel(popUp.transform(), "Text", "", POP_UP_FONT, {0.5f, 0.5f}, {POP_UP_WIDTH, POP_UP_HEIGHT});
    popUpText.color = POP_UP_COLOR;
    // A thick ink outline keeps "FLIP +10" and "COINS +1" readable over planets and stars.
    popUpText.outlineWidth = POP_UP_OUTLINE;
    popUpText.lineSpacing = 0.9f;
    ui.popUpPointsRect = popUp.GetComponent<RectTransform>();
    ui.popUpPointsText = &popUpText;
}

// A burst of golden sparks from behind a star, drawn on the interface.
ParticleSystem& starSparks(GameObject& go) {
    auto* sparks = go.AddComponent<ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->looping = false;
    sparks->duration = 0.15f;
    sparks->emission.rateOverTime = 160.0f;
    sparks->startLifetime = {0.45f, 0.9f};
    sparks->startSpeed = {240.0f, 560.0f};
    sparks->startSize = {22.0f, 46.0f};
    sparks->startRotation = {0.0f, 360.0f};
    sparks->startColor = GOLD;
    sparks->shape.angle = 180.0f;
    sparks->shape.radius = 50.0f;
    sparks->useUnscaledTime = true;
    sparks->sizeOverLifetime.enabled = true;
    sparks->sizeOverLifetime.size = {{0.0f, 1.0f}, {1.0f, 0.15f}};
    sparks->colorOverLifetime.enabled = true;
    sparks->colorOverLifetime.color.SetKeys({}, {{1.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}});
    sparks->sprite = W::sprite("particle-spark");
    go.AddComponent<UIParticles>();
    return *sparks;
}

void buildStars(GameUI& ui, Transform& panel) {
    GameObject& row = W::rect(panel, "Stars", {0.5f, 1}, {3 * STAR_SPACING + STAR, MIDDLE_STAR + 20}, {0, -138});
    row.AddComponent<StarRating>();
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        const float size = middle ? MIDDLE_STAR : STAR;
        const std::string name = "Star " + std::to_string(i + 1);
        const Vector2 place{static_cast<float>(i - 1) * STAR_SPACING, middle ? 10.0f : -14.0f};
        // The sparks sit behind the star and do not shrink with its landing.
        GameObject& sparks = W::rect(row.transform(), name + " Sparks", {0.5f, 0.5f}, {size, size}, place);
        GameObject& go = W::rect(row.transform(), name, {0.5f, 0.5f}, {size, size}, place);
        go.transform().setLocalEulerZ(static_cast<float>(1 - i) * 8.0f);
        UIImage& image = picture(go, "star-filled");
        image.raycastTarget = false;
        auto* star = go.AddComponent<Star>();
        star->spriteRenderer = &image;
        star->particles = &starSparks(sparks);
        go.SetActive(false);
        ui.stars.emplace_back(star);
    }
    row.SetActive(false);
}

// One statistic: its picture, its name and the value that counts up.
Text& statisticRow(Transform& container, int index, const char* name, const char* iconSprite,
                   const std::string& caption) {
    GameObject& row =
        W::rect(container, name, {0.5f, 1}, {ROW_WIDTH, ROW_HEIGHT}, {0, -static_cast<float>(index) * ROW_PITCH});
    UIImage& back = picture(row, "panel", UIImage::Type::Sliced);
    back.color = ROW_TINT;
    back.raycastTarget = false;
    picture(W::rect(row.transform(), "Icon", {0, 0.5f}, {ROW_ICON, ROW_ICON}, {18, 0}), iconSprite).raycastTarget =
        false;
    boldLabel(row.transform(), "Caption", caption, ROW_FONT * 0.8f, {0, 0.5f}, {520, ROW_HEIGHT}, {96, 0},
              TextAnchor::MiddleLeft);
    Text& value = boldLabel(row.transform(), "Value", "0", ROW_FONT, {1, 0.5f}, {260, ROW_HEIGHT}, {-28, 0},
                            TextAnchor::MiddleRight);
    value.color = GOLD;
    row.SetActive(false);
    return value;
}

void buildStatistics(GameUI& ui, Transform& panel) {
    GameObject& container = W::rect(panel, "Statistics", {0.5f, 1}, {ROW_WIDTH, 5 * ROW_PITCH}, {0, -348});
    Transform& rows = container.transform();
    ui.animatedItemsContainer = &rows;
    ui.coinsEarned = &statisticRow(rows, 0, "Coins Row", "coin", "COINS COLLECTED");
    ui.vehicleHits = &statisticRow(rows, 1, "Hits Row", "icon-health", "HITS TAKEN");
    ui.planetsVisited = &statisticRow(rows, 2, "Planets Row", "planet-grass", "PLANETS VISITED");
    ui.fullSpins = &statisticRow(rows, 3, "Flips Row", "button-restart", "FLIPS");
    ui.bonusCoins = &statisticRow(rows, 4, "Bonus Row", "coin", "LEVEL BONUS");
}

// A rewarded offer: the video button with its caption under it.
Button& offer(Transform& parent, const char* name, const std::string& caption) {
    GameObject& go = W::rect(parent, name, {0.5f, 0.5f}, OFFER, OFFER_PLACE);
    picture(go, "button-video");
    auto* button = go.AddComponent<Button>();
    go.AddComponent<ButtonClickEvent>();
    Text& text = boldLabel(go.transform(), "Caption", caption, 40, {0.5f, 0}, {OFFER.x + 120, 60}, {0, -64});
    text.color = GOLD;
    go.SetActive(false);
    return *button;
}

GameObject& badge(Button& button) {
    GameObject& go = W::rect(button.transform(), "New Badge", {1, 1}, {BADGE, BADGE}, {14, 14});
    picture(go, "badge-new").raycastTarget = false;
    go.AddComponent<NewItemSign>();
    go.SetActive(false);
    return go;
}

// The short word under an end-screen button, so each says where it leads;
// the labels of the bigger next button and the others stand on one line.
void buttonLabel(Button& button, const char* words, float buttonSize) {
    const float below = BUTTON_LABEL_FONT + 10 - (buttonSize - END_BUTTON) / 2;
    Text& label = boldLabel(button.transform(), "Label", words, BUTTON_LABEL_FONT, {0.5f, 0},
                            {END_BUTTON_SPACING - 10, BUTTON_LABEL_FONT + 8}, {0, -below});
    label.raycastTarget = false;
}

// The row is centred by CentreButtonRow once the ending is known.
Button& sceneButton(Transform& row, const char* name, const char* spriteName, const char* words,
                    const std::string& scene) {
    Button& button = W::iconButton(row, name, spriteName, {0.5f, 0.5f}, {END_BUTTON, END_BUTTON}, {0, 0});
    button.gameObject().AddComponent<SceneButton>()->sceneToLoad = scene;
    buttonLabel(button, words, END_BUTTON);
    return button;
}

void buildButtons(GameUI& ui, Transform& screen) {
    const Database* db = DataAndReferencesManager::database;
    GameObject& row =
        W::rect(screen, "Buttons", {0.5f, 0.5f}, {6 * END_BUTTON_SPACING, NEXT_BUTTON}, {0, -END_BUTTONS_DROP});
    Transform& t = row.transform();
    sceneButton(t, "Home Button", "button-home", "HOME", db != nullptr ? db->homeScene : HomeScene::NAME);
    sceneButton(t, "Level Select Button", "button-level-select", "LEVELS", HomeScene::LEVEL_SELECT);
    Button& shop = sceneButton(t, "Vehicle Shop Button", "button-shop", "SHOP", HomeScene::VEHICLE_SELECT);
    ui.newVehicleAvailableIndicators.emplace_back(&badge(shop));
    Button& rockets = sceneButton(t, "Rockets Shop Button", "button-rockets", "ROCKETS", HomeScene::ROCKET_SELECT);
    ui.newRocketAvailableIndicators.emplace_back(&badge(rockets));
    // Restart plays the same level again.
    sceneButton(t, "Restart Button", "button-restart", "RETRY", db != nullptr ? db->gameScene : std::string());
    Button& next =
        W::iconButton(t, "Next Level Button", "button-next", {0.5f, 0.5f}, {NEXT_BUTTON, NEXT_BUTTON}, {0, 0});
    buttonLabel(next, "NEXT", NEXT_BUTTON);
    keys(next.gameObject(), {"Return"}, {"South"}, {});
    next.gameObject().SetActive(false);
    ui.nextLevelBtn = &next;
    ui.buttons = &row;
    ui.endButtonSpacing = END_BUTTON_SPACING;
    GameUI::CentreButtonRow(t, END_BUTTON_SPACING);
    row.SetActive(false);
}

void buildEndScreen(GameUI& ui, Transform& parent) {
    GameObject& screen = W::fill(parent, "End Level UI");
    screen.AddComponent<UIImage>()->color = COVER;  // catches the taps meant for the game
    ui.endLevelUI = &screen;
    Transform& root = screen.transform();

    GameObject& panel = W::rect(root, "Panel", {0.5f, 0.5f}, END_PANEL, {0, END_PANEL_RISE});
    picture(panel, "panel", UIImage::Type::Sliced);
    ui.endPanel = panel.GetComponent<RectTransform>();
    ui.endPanelHeight = END_PANEL.y;
    ui.endRowPitch = ROW_PITCH;
    Transform& inside = panel.transform();
    Text& title = boldLabel(inside, "Title", "", TITLE_FONT, {0.5f, 1}, {END_PANEL.x - 60, 110}, {0, -30});
    title.gameObject().SetActive(false);
    ui.levelEndedTitleText = &title;
    buildStars(ui, inside);
    buildStatistics(ui, inside);

    // The offers beside the panel; the burst goes behind the double-bonus one.
    GameObject& pow = W::rect(root, "Pow", {0.5f, 0.5f}, OFFER + Vector2{90, 90}, OFFER_PLACE);
    picture(pow, "pow").raycastTarget = false;
    pow.AddComponent<PowAnimation>();
    pow.SetActive(false);
    ui.pow = &pow;
    Button& twice = offer(root, "Double Bonus Offer", "DOUBLE BONUS");
    twice.gameObject().AddComponent<DoubleBonusOfferButton>();
    ui.doubleBonusForAd = &twice;
    Button& again = offer(root, "Revive Offer", "REVIVE");
    again.gameObject().AddComponent<ReviveOfferButton>();
    ui.reviveForAd = &again;

    buildButtons(ui, root);
    screen.SetActive(false);
}

}  // namespace

GameUI& GameUI::CreateHud(const Content* content) {
    Canvas& canvas = W::canvas("Game UI", 1);  // over the minimap
    GameObject& hud = canvas.gameObject();
    auto* ui = hud.AddComponent<GameUI>();
    if (content != nullptr) {
        const auto settings = content->all<UISettings>();
        if (!settings.empty()) ui->uiSettings = settings.front();
    }
    Transform& root = hud.transform();
    buildInGameUI(*ui, root, content);
    ui->arrow = Arrow::Create(root, W::sprite(Arrow::SPRITE_NAME), nullptr);
    buildEndScreen(*ui, root);
    ui->levelPausedUI = &PauseUI::Create(root);
    return *ui;
}

}  // namespace gr
