#pragma once
// The level select screen ("LevelSelect"): one button per level of the game
// database, numbered from 1, in pages of `columns` x `rows`. Levels beyond
// the player's reached level are shown locked and cannot be pressed; a
// reached level shows its best stars, those not earned in the greyscale
// material, or no stars while it was never completed. Pressing a reached
// level's button stores its record as the level to play and fades to the
// game scene.
//
// Pages turn with the arrow buttons, a swipe, the mouse wheel, or by
// walking the focus off a page with the arrow keys, pad or stick; Enter
// (pad A) presses the focused level. The focus starts on the newest level
// the player has reached.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Star.h"

namespace gr {

class Level;
class MenuFocus;
class UISettings;

// One level's button: its number, the press target and its stars.
class LevelButton : public Behaviour {
public:
    Ref<Text> text;
    Ref<Button> button;
    std::vector<Ref<Star>> stars;
    // Shown over a level the player has not reached.
    Ref<GameObject> lockIcon;

    LevelButton() = default;
    LevelButton(const LevelButton& other)
        : Behaviour(other), text(other.text), button(other.button), stars(other.stars), lockIcon(other.lockIcon) {}
    static std::vector<Field> fields();
};
GR_COMPONENT(LevelButton, "LevelButton");

class LevelSelectManager : public Behaviour {
public:
    // Pixels a finger must travel sideways for a swipe to turn the page.
    static constexpr float SWIPE_PIXELS = 120.0f;

    // Only `greyscaleUI` is read: the material of stars not earned.
    const UISettings* settings = nullptr;
    Ref<Transform> buttonsContainer;
    // The button cloned for every level (kept inactive).
    Ref<LevelButton> levelButtonTemplate;

    // The page layout, in canvas units.
    int columns = 6;
    int rows = 2;
    Vector2 cellSize{210, 250};
    // The page arrows and the row of page dots; optional.
    Ref<Button> previousPageBtn;
    Ref<Button> nextPageBtn;
    Ref<Transform> pageDots;
    // Keyboard and pad focus over the buttons; optional.
    Ref<MenuFocus> focus;

    LevelSelectManager() = default;
    LevelSelectManager(const LevelSelectManager& other)
        : Behaviour(other),
          settings(other.settings),
          buttonsContainer(other.buttonsContainer),
          levelButtonTemplate(other.levelButtonTemplate),
          columns(other.columns),
          rows(other.rows),
          cellSize(other.cellSize),
          previousPageBtn(other.previousPageBtn),
          nextPageBtn(other.nextPageBtn),
          pageDots(other.pageDots),
          focus(other.focus) {}

    // The buttons made, in level order.
    const std::vector<Ref<LevelButton>>& Buttons() const { return buttons_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int CurrentPage() const { return page_; }
    void ShowPage(int page);
    // What a level's button does: the level becomes the one to play and
    // the screen fades to the game scene.
    static void SelectLevel(Level& level);

    // How many columns and rows a page holds for `levels` levels when
    // `fitColumns` fit across the screen and at most `maxRows` rows.
    static std::pair<int, int> PageShape(int levels, int fitColumns, int maxRows);

    void Start() override;
    void Update() override;

private:
    void createButtons();
    void readSwipe();

    std::vector<Ref<LevelButton>> buttons_;
    std::vector<Ref<GameObject>> pages_;
    int page_ = 0;
    float swipeStartX_ = 0.0f;
    bool swiping_ = false;
    Subscription focusMoved_;
    Subscriptions pageButtons_;
};
GR_COMPONENT(LevelSelectManager, "LevelSelectManager");

}  // namespace gr
