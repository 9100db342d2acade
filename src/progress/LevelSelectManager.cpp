/*
 * Builds the level buttons once at start and afterwards turns pages by switching whole sheets of
 * them on and off. Start has createButtons clone the template into the sheets, then wires the
 * arrows and the focus and opens the page of the newest reached level. Arrow clicks, swipes, the
 * wheel and focus moves all end in ShowPage, which brings sheets, arrows, dots and focus into
 * line. A level's position, its index in buttons_ and its focus index are one number, and dividing
 * it by columns times rows gives its page, so neither may change once the buttons are made.
 */
#include "progress/LevelSelectManager.h"

#include <algorithm>

#include "level/Database.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/UISettings.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/MenuNavigation.h"
#include "ui/SceneFader.h"

namespace gr {

namespace {

const Color DOT_ON{1.0f, 0.86f, 0.32f, 1.0f};
const Color DOT_OFF{0.55f, 0.5f, 0.8f, 0.6f};

// createButtons calls this once, so a material that cannot be found is logged once and not for
// each star. Missing settings or an empty name give null without a log entry.
std::shared_ptr<Material> greyscaleOf(const UISettings* settings) {
    if (settings == nullptr || settings->greyscaleUI.empty()) return nullptr;
    std::shared_ptr<Material> material = ShaderLibrary::current().findMaterial(settings->greyscaleUI.name);
    if (!material) Log::Error("level select: no material \"" + settings->greyscaleUI.name + "\" for its grey stars");
    return material;
}

}  // namespace

std::vector<Field> LevelButton::fields() {
    return {field("text", &LevelButton::text), field("button", &LevelButton::button),
            field("stars", &LevelButton::stars), field("lockIcon", &LevelButton::lockIcon)};
}

std::pair<int, int> LevelSelectManager::PageShape(int levels, int fitColumns, int maxRows) {
    // Both limits end up as divisors below, and a narrow screen can yield a fit of 0 or less.
    fitColumns = std::max(1, fitColumns);
    maxRows = std::max(1, maxRows);
    if (levels <= fitColumns) return {std::max(1, levels), 1};
    // Both divisions round up. For 14 levels, 6 columns and 3 rows this gives 3 rows, then 16 / 3
    // = 5 columns, so the rows come out even. For 40 levels both caps apply, and the 6 by 3 page
    // leaves the rest to further pages.
    const int rowsNeeded = std::min(maxRows, (levels + fitColumns - 1) / fitColumns);
    const int cols = std::min(fitColumns, (levels + rowsNeeded - 1) / rowsNeeded);
    return {cols, rowsNeeded};
}

void LevelSelectManager::SelectLevel(Level& level) {
    // Stored before the fade begins, so the choice is already in place when the game scene comes
    // up.
    LevelManager::level = &level;
    const Database* db = DataAndReferencesManager::database;
    if (db != nullptr) SceneFader::FadeToScene(db->gameScene);
}

void LevelSelectManager::Start() {
    // Must come first: the count, the focus list and ShowPage below all read what it fills.
    createButtons();
    if (Button* previous = previousPageBtn.get()) {
        pageButtons_.add(previous->onClick.subscribe([this] { ShowPage(page_ - 1); }));
    }
    if (Button* next = nextPageBtn.get()) pageButtons_.add(next->onClick.subscribe([this] { ShowPage(page_ + 1); }));

    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const int count = static_cast<int>(buttons_.size());
    // LevelReached counts from 1 and the index from 0, so reached 5 gives index 4, or 2 when there
    // are only 3 buttons. The inner max keeps the upper bound at 0 without buttons, since
    // std::clamp needs ordered bounds.
    const int newest = std::clamp((player != nullptr ? player->LevelReached() : 1) - 1, 0, std::max(0, count - 1));
    if (MenuFocus* menu = focus.get()) {
        // A missing button still adds a null entry, which keeps focus indexes equal to level
        // positions.
        for (const Ref<LevelButton>& b : buttons_) menu->buttons.emplace_back(b ? b->button.get() : nullptr);
        menu->columns = columns;
        focusMoved_ = menu->OnFocusChanged.subscribe([this](int index) {
            const int perPage = std::max(1, columns * rows);
            // Keeps focus and pages from calling each other in a circle: ShowPage sets page_
            // before it moves the focus, so an event from that move finds its page already shown.
            if (index / perPage != page_) ShowPage(index / perPage);
        });
    }
    ShowPage(newest / std::max(1, columns * rows));
    // Comes after ShowPage, which may have put the focus on the page's first level.
    if (MenuFocus* menu = focus.get()) menu->Focus(newest);
}

void LevelSelectManager::createButtons() {
    const Database* db = DataAndReferencesManager::database;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    LevelButton* original = levelButtonTemplate.get();
    Transform* container = buttonsContainer.get();
    if (db == nullptr || original == nullptr || container == nullptr) return;
    const std::shared_ptr<Material> grey = greyscaleOf(settings);
    const int reached = player != nullptr ? player->LevelReached() : 1;
    const int perPage = std::max(1, columns * rows);

    for (std::size_t i = 0; i < db->levels.size(); ++i) {
        Level* level = db->levels[i];
        const int position = static_cast<int>(i);
        const int page = position / perPage;
        while (static_cast<int>(pages_.size()) <= page) {
            GameObject& sheet = container->gameObject().CreateChild("Page " + std::to_string(pages_.size() + 1));
            sheet.setLayer(container->gameObject().layer());
            sheet.AddComponent<RectTransform>()->stretchToParent();
            pages_.emplace_back(&sheet);
        }
        LevelButton* button = Instantiate(*original, &pages_[static_cast<std::size_t>(page)]->transform());
        GameObject& go = button->gameObject();
        go.setName("LevelButton-" + std::to_string(i + 1));
        const int slot = position % perPage;
        const int col = slot % columns;
        const int row = slot / columns;
        // Centres the grid on its sheet with row 0 at the top. With 6 columns, 2 rows and cells of
        // 210 by 250, slot 2 is column 2 of row 0 and goes to x = (2 - 2.5) * 210 = -105, y = 0.5
        // * 250 = 125.
        const Vector2 place{(static_cast<float>(col) - 0.5f * static_cast<float>(columns - 1)) * cellSize.x,
                            (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * cellSize.y};
        if (auto* rect = go.GetComponent<RectTransform>()) rect->setAnchoredPosition(place);
        // The template is kept inactive, so each clone has to be switched on itself.
        go.SetActive(true);
        buttons_.emplace_back(button);

        if (Text* label = button->text.get()) label->text = std::to_string(i + 1);
        Button* press = button->button.get();
        if (press != nullptr && level != nullptr) {
            pageButtons_.add(press->onClick.subscribe([level] { SelectLevel(*level); }));
        }

        // Reached 3 opens positions 0 to 2 and locks position 3 onwards.
        const bool locked = position >= reached;
        if (press != nullptr) press->setInteractable(!locked && level != nullptr);
        if (GameObject* lock = button->lockIcon.get()) lock->SetActive(locked);
        if (Text* label = button->text.get()) label->gameObject().SetActive(!locked);
        const std::optional<std::int32_t> best =
            !locked && level != nullptr && player != nullptr ? player->GetLevelStars(*level) : std::nullopt;
        for (std::size_t s = 0; s < button->stars.size(); ++s) {
            Star* star = button->stars[s].get();
            if (star == nullptr) continue;
            star->gameObject().SetActive(best.has_value());
            // With a best of 2, stars 0 and 1 get no special material and star 2 gets the grey
            // one; a best of 0 shows them all grey.
            if (best) star->SetMaterial(static_cast<std::int32_t>(s) >= *best ? grey : nullptr);
        }
    }
}

void LevelSelectManager::ShowPage(int page) {
    if (pages_.empty()) return;
    // Callers pass page_ - 1 or page_ + 1 unchecked, so a step past either end stays on the end
    // page.
    page_ = std::clamp(page, 0, PageCount() - 1);
    for (int p = 0; p < PageCount(); ++p) {
        if (GameObject* sheet = pages_[static_cast<std::size_t>(p)].get()) sheet->SetActive(p == page_);
    }
    if (Button* previous = previousPageBtn.get()) previous->gameObject().SetActive(page_ > 0);
    if (Button* next = nextPageBtn.get()) next->gameObject().SetActive(page_ < PageCount() - 1);
    if (Transform* dots = pageDots.get()) {
        dots->gameObject().SetActive(PageCount() > 1);
        for (int d = 0; d < dots->childCount(); ++d) {
            if (auto* dot = dots->GetChild(d)->gameObject().GetComponent<UIImage>()) {
                dot->color = d == page_ ? DOT_ON : DOT_OFF;
            }
        }
    }
    // With 12 levels per page, turning to page 1 while index 3 has the focus moves it to index 12,
    // while index 15 would keep it.
    if (MenuFocus* menu = focus.get()) {
        const int perPage = std::max(1, columns * rows);
        // The focus stays on this page: on the page's first level when it was elsewhere.
        menu->Focus(menu->focused() / perPage == page_ ? menu->focused() : page_ * perPage);
    }
}

void LevelSelectManager::Update() {
    readSwipe();
    const Vector2 wheel = Input::mouseScrollDelta();
    // Turns one page per frame however far the wheel moved; scrolling up goes back.
    if (wheel.y != 0.0f) ShowPage(page_ + (wheel.y > 0.0f ? -1 : 1));
}

void LevelSelectManager::readSwipe() {
    if (Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
        swipeStartX_ = touch.position.x;
        swiping_ = true;
    } else if (swiping_ && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) {
        swiping_ = false;
        // Travel is measured once, when the finger lifts or the touch is cancelled, so a swipe
        // turns at most one page. Moving right gives a positive dx and goes back; exactly
        // SWIPE_PIXELS is not enough.
        const float dx = touch.position.x - swipeStartX_;
        if (dx > SWIPE_PIXELS) ShowPage(page_ - 1);
        if (dx < -SWIPE_PIXELS) ShowPage(page_ + 1);
    }
}

}  // namespace gr
