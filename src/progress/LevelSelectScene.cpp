/*
 * Lays out the level select screen and hands its parts to a LevelSelectManager, which makes the
 * actual level buttons when it starts. Build derives the page shape from the screen width and the
 * number of levels, then creates the grid area, arrows, dots and focus frame to match. The
 * buttonTemplate function supplies one hidden tile with its number, lock and stars for the manager
 * to clone. The manager's object stays inactive until its references are set, because its start-up
 * work reads them.
 */
#include "progress/LevelSelectScene.h"

#include <vector>

#include "content/Content.h"
#include "level/Database.h"
#include "level/UISettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/LevelSelectManager.h"
#include "ui/HomeScene.h"
#include "ui/MenuNavigation.h"
#include "ui/SceneButton.h"
#include "ui/SceneFader.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {

using W = ScreenWidgets;

constexpr float EDGE = 48;
constexpr float TILE = 170;
constexpr float STAR = 66;
constexpr float STAR_PITCH = 58;
// How far the stars hang below the tile's foot.
constexpr float STAR_DROP = 34;
constexpr Vector2 CELL{214, 262};
// Room kept at each side for the page arrows.
constexpr float SIDE_ROOM = 190;
constexpr float ARROW = 150;
constexpr float GRID_TOP = 250;
constexpr float GRID_BOTTOM = 110;
constexpr float DOT = 26;
const Color TAGLINE{0.74f, 0.66f, 1.0f, 1.0f};
const Color LOCKED_TINT{0.42f, 0.42f, 0.58f, 1.0f};

// The canvas width of this screen (the canvas keeps 1080 units of height).
float canvasWidth() {
    // A 1920 by 1080 screen gives 1920 units and a 1024 by 768 one gives 1440. The max guards the
    // division against a height of 0.
    return 1080.0f * static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

LevelButton& buttonTemplate() {
    GameObject* holder = GameObject::Create("Level Button Template Holder");
    // Switched off before anything is put under it, so the template never shows on the screen.
    holder->SetActive(false);
    holder->AddComponent<RectTransform>();
    // The tile is the button (scripts click it by its name, "LevelButton-N").
    GameObject& go = W::rect(holder->transform(), "Level Button Template", {0.5f, 0.5f}, {TILE, TILE});
    // The template's own flag is off as well, because clones are parented to a page sheet and no
    // longer covered by the inactive holder. The manager activates each clone once it is placed.
    go.SetActive(false);
    auto* level = go.AddComponent<LevelButton>();
    GameObject& face = go;
    UIImage& plate = W::image(face, "level-tile", UIImage::Type::Sliced);
    auto* button = face.AddComponent<Button>();
    // Locked levels are made non-interactable by the manager, and this colour then darkens the
    // plate set as the target graphic.
    button->colors.disabledColor = LOCKED_TINT;
    button->targetGraphic = &plate;
    Text& number = W::label(face.transform(), "Number", "1", 78, {0.5f, 0.5f}, {TILE, TILE}, {0, 6});
    number.fontStyle = FontStyle::Bold;
    number.wrap = false;
    number.shrinkToFit = true;
    GameObject& lock = W::rect(face.transform(), "Lock", {0.5f, 0.5f}, {84, 84}, {0, 6});
    // The lock lies over the tile, which is the press target, so it must not catch the pointer;
    // the same goes for the stars below.
    W::image(lock, "icon-lock").raycastTarget = false;
    lock.SetActive(false);
    // The three stars across the tile's foot, the middle one raised.
    for (int i = 0; i < 3; ++i) {
        // Gives x offsets of -58, 0 and 58. At 66 units wide, neighbouring stars overlap by 8. The
        // outer two sit at y = -34 and the middle one at -24.
        const float x = static_cast<float>(i - 1) * STAR_PITCH;
        GameObject& starObject = W::rect(go.transform(), "Star " + std::to_string(i + 1), {0.5f, 0}, {STAR, STAR},
                                         {x, i == 1 ? -STAR_DROP + 10.0f : -STAR_DROP});
        UIImage& image = W::image(starObject, "star-filled");
        image.preserveAspect = true;
        image.raycastTarget = false;
        auto* star = starObject.AddComponent<Star>();
        star->spriteRenderer = &image;
        // Hidden until the manager finds a stored result for the level.
        starObject.SetActive(false);
        // The order counts: the manager compares a star's index with the best result to choose
        // which ones turn grey.
        level->stars.emplace_back(star);
    }
    level->text = &number;
    level->button = button;
    level->lockIcon = &lock;
    return *level;
}

// Takes the first settings record of the content. Null is a valid result here, and the manager
// then uses no grey material.
const UISettings* uiSettings() {
    const Content* content = DataAndReferencesManager::content.get();
    if (content == nullptr) return nullptr;
    const std::vector<const UISettings*> all = content->all<UISettings>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace

void LevelSelectScene::Register(Engine& engine) {
    engine.registerScene(NAME, [](Scene&) { Build(); });
}

void LevelSelectScene::Build() {
    HomeScene::BuildMenuBackdrop();
    Canvas& canvas = W::canvas("Canvas");
    Transform& root = canvas.transform();

    Text& title = W::label(root, "Title", "SELECT LEVEL", 92, {0.5f, 1}, {1200, 130}, {0, -48});
    title.fontStyle = FontStyle::Bold;
    Text& tagline = W::label(root, "Tagline", "Collect every diamond, then fly into the portal", 38, {0.5f, 1},
                             {1400, 60}, {0, -170});
    tagline.color = TAGLINE;
    Button& back = W::iconButton(root, "BackButton", "button-back", {0, 1}, {140, 140}, {EDGE, -EDGE});
    back.gameObject().AddComponent<SceneButton>()->sceneToLoad = HomeScene::HomeSceneName();
    auto* backKeys = back.gameObject().AddComponent<KeyShortcut>();
    backKeys->keys = {"Escape", "Backspace"};
    backKeys->gamepadButtons = {"East"};

    const Database* db = DataAndReferencesManager::database;
    const int levels = db != nullptr ? static_cast<int>(db->levels.size()) : 0;
    // At 1920 units this is (1920 - 380) / 214, cut down to 7 columns; at 1440 it is 4. PageShape
    // raises a result below 1 to 1.
    const int fit = static_cast<int>((canvasWidth() - 2 * SIDE_ROOM) / CELL.x);
    const auto [columns, rows] = LevelSelectManager::PageShape(levels, fit, MAX_ROWS);
    const int perPage = columns * rows;
    // Has to match how the manager splits levels into pages, since dot d is lit for page d. With
    // 30 levels and 7 by 3 pages this is 50 / 21 = 2. An empty database still gets one dot.
    const int pages = levels > 0 ? (levels + perPage - 1) / perPage : 1;

    // The grid fills the room between the title and the dots.
    GameObject& grid = W::fill(root, "Levels");
    if (auto* rect = grid.GetComponent<RectTransform>()) {
        // On a stretched rect a negative size delta is an inset: 380 units off the width and 360
        // off the height, shared evenly by opposite sides. Moving the centre by (110 - 250) / 2 =
        // -70 then turns the even 180 above and below into 250 above and 110 below.
        rect->sizeDelta = {-2 * SIDE_ROOM, -(GRID_TOP + GRID_BOTTOM)};
        rect->setAnchoredPosition({0, (GRID_BOTTOM - GRID_TOP) * 0.5f});
    }

    Button& previous = W::iconButton(root, "PreviousPageButton", "button-left", {0, 0.5f}, {ARROW, ARROW}, {60, -40});
    Button& next = W::iconButton(root, "NextPageButton", "button-right", {1, 0.5f}, {ARROW, ARROW}, {-60, -40});
    // Each dot takes two diameters of width. Three pages give a strip of 156 units with dots at
    // 13, 65 and 117.
    GameObject& dots = W::rect(root, "Page Dots", {0.5f, 0}, {DOT * 2.0f * static_cast<float>(pages), DOT}, {0, 56});
    for (int p = 0; p < pages; ++p) {
        GameObject& dot = W::rect(dots.transform(), "Dot " + std::to_string(p + 1), {0, 0.5f}, {DOT, DOT},
                                  {DOT * (2.0f * static_cast<float>(p) + 0.5f), 0});
        W::image(dot, "button-round").raycastTarget = false;
    }

    GameObject& frame = W::rect(root, "Focus Frame", {0.5f, 0.5f}, {TILE, TILE});
    // The frame surrounds the focused tile, so it must let clicks through to it.
    W::image(frame, "focus-frame", UIImage::Type::Sliced).raycastTarget = false;

    GameObject* managerObject = GameObject::Create("Level Select");
    // Inactive while the fields are filled, so the manager cannot start with some of them still
    // empty.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<LevelSelectManager>();
    manager->settings = uiSettings();
    manager->buttonsContainer = &grid.transform();
    manager->levelButtonTemplate = &buttonTemplate();
    manager->columns = columns;
    manager->rows = rows;
    manager->cellSize = CELL;
    manager->previousPageBtn = &previous;
    manager->nextPageBtn = &next;
    manager->pageDots = &dots.transform();
    auto* focus = managerObject->AddComponent<MenuFocus>();
    focus->highlight = &frame;
    manager->focus = focus;
    managerObject->SetActive(true);
    SceneFader::AddToScene();
}

}  // namespace gr
