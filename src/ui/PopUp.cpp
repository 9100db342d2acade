/*
 * Takes one message box from filled in to shown, scaled up, and later scaled down and hidden. The
 * two longer forms of Show pause the game, and closing resumes it. The plain form rebuilds the
 * button's listeners at each opening, so a caller's own action has to be added after it. Showing
 * and hiding act on two objects together: the panel that scales and the object that holds the
 * component.
 */
#include "ui/PopUp.h"

#include "level/LevelManager.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {
const Color COVER{0.02f, 0.01f, 0.06f, 0.6f};
constexpr Vector2 PANEL_SIZE{1000, 640};
}  // namespace

std::vector<Field> PopUp::fields() {
    return {field("panel", &PopUp::panel),
            field("header", &PopUp::header),
            field("description", &PopUp::description),
            field("image", &PopUp::image),
            field("screenTapToClose", &PopUp::screenTapToClose),
            field("button", &PopUp::button)};
}

void PopUp::Show() {
    if (Button* b = button.get()) {
        b->gameObject().SetActive(true);
        b->setInteractable(true);
        // Both the event and the old subscriptions are emptied before the close is added.
        // Otherwise three openings would leave three closes on the button, along with the actions
        // of earlier callers.
        b->onClick.clear();
        buttonListeners_.clear();
        buttonListeners_ += b->onClick.subscribe([this] { Close(); });
    }
    Enable();
    AnimatePopUp();
}

void PopUp::Show(const std::optional<std::string>& headerText, const std::optional<std::string>& descriptionText,
                 const Sprite* sprite, std::function<void()> onClick) {
    LevelManager::PauseGame(true);
    // The action is held back here, because Show() empties the button's listeners and would drop
    // it.
    SetData(headerText, descriptionText, sprite, nullptr);
    Show();
    // Show() leaves only the close on the button; the caller's action runs after it.
    if (Button* b = button.get(); b != nullptr && onClick) buttonListeners_ += b->onClick.subscribe(std::move(onClick));
}

// This form never touches the button's listeners, so with None the button keeps both its state and
// whatever an earlier opening attached.
void PopUp::Show(const std::optional<std::string>& headerText, const std::optional<std::string>& descriptionText,
                 const Sprite* sprite, ButtonType buttonType) {
    Enable();
    LevelManager::PauseGame(true);
    // A text that is not given becomes empty and a null picture removes the override, so nothing
    // of an earlier message stays visible.
    if (Text* t = header.get()) t->text = headerText.value_or("");
    if (Text* t = description.get()) t->text = descriptionText.value_or("");
    if (UIImage* picture = image.get()) picture->overrideSprite = sprite;
    if (Button* b = button.get()) {
        switch (buttonType) {
            case ButtonType::Hidden:
                b->gameObject().SetActive(false);
                break;
            case ButtonType::Frozen:
                b->gameObject().SetActive(true);
                b->setInteractable(false);
                break;
            case ButtonType::None:
                break;
        }
    }
    AnimatePopUp();
}

void PopUp::SetData(const std::optional<std::string>& headerText, const std::optional<std::string>& descriptionText,
                    const Sprite* sprite, std::function<void()> onClick) {
    // An empty string still counts as given and clears the text; only a missing value keeps the
    // old one.
    if (Text* t = header.get(); t != nullptr && headerText) t->text = *headerText;
    if (Text* t = description.get(); t != nullptr && descriptionText) t->text = *descriptionText;
    if (UIImage* picture = image.get(); picture != nullptr && sprite != nullptr) picture->overrideSprite = sprite;
    if (Button* b = button.get(); b != nullptr && onClick) buttonListeners_ += b->onClick.subscribe(std::move(onClick));
}

void PopUp::AnimatePopUp() {
    if (GameObject* box = panel.get()) ScreenWidgets::openPanel(box->transform(), POP_UP_TIME);
}

void PopUp::Close() {
    LevelManager::PauseGame(false);
    GameObject* box = panel.get();
    // Without a panel there is nothing to animate, so the pop-up hides at once.
    if (box == nullptr) {
        Disable();
        return;
    }
    // The pop-up may be destroyed during the 0.2 s animation, so the callback looks it up again
    // through a Ref instead of keeping a bare pointer.
    Ref<PopUp> self(this);
    ScreenWidgets::closePanel(box->transform(), POP_UP_TIME, [self] {
        if (PopUp* p = self.get()) p->Disable();
    });
}

void PopUp::Close(const PointerEventData& /*eventData*/) { Close(); }

void PopUp::Enable() {
    if (GameObject* box = panel.get()) box->SetActive(true);
    gameObject().SetActive(true);
}

void PopUp::Disable() {
    if (GameObject* box = panel.get()) box->SetActive(false);
    gameObject().SetActive(false);
}

void PopUp::handlePointerClick(PointerEventData& /*eventData*/) {
    if (screenTapToClose) Close();
}

PopUp& PopUp::Create(Transform& parent) {
    using W = ScreenWidgets;
    const W::Dialog dialog = W::dialog(parent, "Pop Up", COVER, PANEL_SIZE, "", 64);
    GameObject& root = *dialog.root;
    GameObject& box = *dialog.panel;
    Transform& inside = box.transform();
    GameObject& pictureObject = W::rect(inside, "Image", {0, 0.5f}, {240, 240}, {80, 20});
    auto* picture = pictureObject.AddComponent<UIImage>();
    picture->preserveAspect = true;
    // Keeps the picture out of hit tests, so a press on it goes to what lies beneath.
    picture->raycastTarget = false;
    Text& words = W::label(inside, "Description", "", 38, {1, 0.5f}, {560, 280}, {-80, 20}, TextAnchor::MiddleLeft);
    Button& ok = W::textButton(inside, "Button", "button-rect-green", {0.5f, 0}, {320, 120}, {0, 50}, "OK", 48);

    auto* popUp = root.AddComponent<PopUp>();
    popUp->panel = &box;
    popUp->header = dialog.title;
    popUp->description = &words;
    popUp->image = picture;
    popUp->button = &ok;
    popUp->Disable();
    return *popUp;
}

}  // namespace gr
