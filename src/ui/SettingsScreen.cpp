/*
 * Builds the settings scene in code and then drives it from keyboard and gamepad. Register ties
 * Build to the scene name in the game database. Build lays out two cards of rows, attaches the
 * component that serves each control, and hands SettingsScreen a list pairing each focusable
 * widget with its highlight. Update moves focused_ through that list, and Activate and Adjust act
 * on the focused widget according to its dynamic type. The list's order is therefore the
 * navigation order, and a negative focused_ means that nothing is focused yet.
 */
#include "ui/SettingsScreen.h"

#include <algorithm>
#include <cmath>

#include "audio/Checkboxes.h"
#include "audio/MuteUnmuteButton.h"
#include "audio/SoundManager.h"
#include "audio/VolumeSlider.h"
#include "effects/GraphicsQuality.h"
#include "level/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/ButtonClickEvent.h"
#include "ui/HomeScene.h"
#include "ui/PopUp.h"
#include "ui/ResetDataButton.h"
#include "ui/SceneButton.h"
#include "ui/SceneFader.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {

using W = ScreenWidgets;

constexpr Color ACCENT{1.0f, 0.80f, 0.30f, 1.0f};
constexpr Color HINT{0.74f, 0.66f, 1.0f, 0.85f};
constexpr Color FOCUS{0.55f, 0.75f, 1.0f, 0.22f};
constexpr Color DROPDOWN_PLATE{0.85f, 0.9f, 1.0f, 1.0f};

// The two cards side by side in the middle of the screen.
constexpr Vector2 CARD{800, 800};
constexpr float CARD_GAP = 60;
constexpr float CARD_Y = -80;
constexpr float HEADER_Y = -62;
// Rows inside a card, from its top.
constexpr float ROW_WIDTH = 720;
constexpr float ROW_HEIGHT = 112;
// Row tops lie at 175, 295, 415 and 535 units below the card's top for indices 0 to 3. The pitch
// is 8 more than the row height, which leaves a narrow gap between neighbours.
constexpr float FIRST_ROW_Y = -175;
constexpr float ROW_PITCH = 120;
constexpr float LABEL_SIZE = 46;
constexpr float CHECKBOX = 92;
constexpr Vector2 SLIDER{360, 40};
constexpr Vector2 DROPDOWN{330, 84};
constexpr Vector2 WIDE_BUTTON{500, 110};

// An empty name stands for "no database"; Register relies on that to skip the registration.
std::string settingsSceneName() {
    const Database* db = DataAndReferencesManager::database;
    return db != nullptr ? db->settingsScene : std::string();
}

// `x` places the card's centre relative to the middle of the screen. The plate is no raycast
// target, so it takes no touches itself.
GameObject& card(Transform& root, const char* name, float x, const char* title) {
    GameObject& box = W::rect(root, name, {0.5f, 0.5f}, CARD, {x, CARD_Y});
    W::image(box, "panel", UIImage::Type::Sliced).raycastTarget = false;
    Text& header = W::label(box.transform(), "Header", title, 56, {0.5f, 1}, {CARD.x - 80, 80}, {0, HEADER_Y});
    header.fontStyle = FontStyle::Bold;
    header.color = ACCENT;
    return box;
}

// The frame the keyboard's focus shows, round the whole of `holder`.
void focusFrame(GameObject& holder) {
    GameObject& frame = W::fill(holder.transform(), "Frame");
    // On a rectangle stretched to its parent, sizeDelta is added to the parent's size, so the
    // frame is 16 units wider and taller than the holder.
    frame.GetComponent<RectTransform>()->sizeDelta = {16, 16};
    W::image(frame, "focus-frame", UIImage::Type::Sliced).raycastTarget = false;
}

// A row of a card: its focus highlight, a caption on the left and, when
// given, a small hint under it.
struct Row {
    GameObject* object;
    // Ends up in SettingsScreen::items, where ShowFocus switches it on and off.
    GameObject* highlight;
    Text* caption;
};

// Builds one row at the slot `index`, counted from the top. The highlight is created before the
// texts so that it is drawn behind them.
Row row(GameObject& cardObject, const char* name, int index, const std::string& caption, const char* hint = nullptr) {
    GameObject& r = W::rect(cardObject.transform(), name, {0.5f, 1}, {ROW_WIDTH, ROW_HEIGHT},
                            {0, FIRST_ROW_Y - ROW_PITCH * static_cast<float>(index)});
    GameObject& glow = W::fill(r.transform(), "Focus");
    UIImage& glowImage = W::image(glow, "panel", UIImage::Type::Sliced);
    glowImage.color = FOCUS;
    glowImage.raycastTarget = false;
    focusFrame(glow);
    // Rows start unlit; the highlight first shows when Move gives the row the focus.
    glow.SetActive(false);
    // With a hint the caption moves up 14 units to make room for the line below; without one it
    // stays centred in the row.
    const float captionY = hint != nullptr ? 14 : 0;
    Text& text = W::label(r.transform(), "Caption", caption, LABEL_SIZE, {0, 0.5f}, {440, 64}, {28, captionY},
                          TextAnchor::MiddleLeft);
    text.GetComponent<RectTransform>()->pivot = {0, 0.5f};
    // Captions have a fixed box of 440 units, so a longer one is drawn smaller instead of running
    // into the control on the right.
    text.shrinkToFit = true;
    if (hint != nullptr) {
        Text& small =
            W::label(r.transform(), "Hint", hint, 28, {0, 0.5f}, {420, 36}, {30, -30}, TextAnchor::MiddleLeft);
        small.GetComponent<RectTransform>()->pivot = {0, 0.5f};
        small.color = HINT;
    }
    return {&r, &glow, &text};
}

// The empty box is always drawn and takes the pointer. The tick lies over it as the toggle's
// graphic, which the toggle shows while it is on.
Toggle& checkbox(Row& r) {
    GameObject& go = W::rect(r.object->transform(), "Checkbox", {1, 0.5f}, {CHECKBOX, CHECKBOX}, {-24, 0});
    go.GetComponent<RectTransform>()->pivot = {1, 0.5f};
    W::image(go, "checkbox-off");
    GameObject& tick = W::fill(go.transform(), "Tick");
    UIImage& tickImage = W::image(tick, "checkbox-on");
    tickImage.raycastTarget = false;
    auto* toggle = go.AddComponent<Toggle>();
    toggle->graphic = &tickImage;
    return *toggle;
}

Slider& slider(Row& r) {
    GameObject& go = W::rect(r.object->transform(), "Volume Slider", {1, 0.5f}, SLIDER, {-30, 0});
    go.GetComponent<RectTransform>()->pivot = {1, 0.5f};
    W::image(go, "slider-track", UIImage::Type::Sliced);
    GameObject& fillArea = W::rect(go.transform(), "Fill Area", {0.5f, 0.5f}, SLIDER);
    // The fill starts with no size of its own; it is given to the slider as fillRect, and the
    // slider stretches it to match the value.
    GameObject& fill = W::rect(fillArea.transform(), "Fill", {0, 0.5f}, {0, 0});
    fill.GetComponent<RectTransform>()->pivot = {0, 0.5f};
    W::image(fill, "slider-fill", UIImage::Type::Sliced).raycastTarget = false;
    // The area is 40 units narrower than the track, 320 against 360, so the handle's centre stays
    // 20 units inside each end.
    GameObject& handleArea = W::rect(go.transform(), "Handle Area", {0.5f, 0.5f}, {SLIDER.x - 40, SLIDER.y});
    GameObject& handle = W::rect(handleArea.transform(), "Handle", {0.5f, 0.5f}, {72, 32});
    W::image(handle, "slider-handle").raycastTarget = false;
    auto* s = go.AddComponent<Slider>();
    s->fillRect = fill.GetComponent<RectTransform>();
    s->handleRect = handle.GetComponent<RectTransform>();
    return *s;
}

Dropdown& qualityDropdown(Row& r) {
    GameObject& go = W::rect(r.object->transform(), "Quality Dropdown", {1, 0.5f}, DROPDOWN, {-24, 0});
    go.GetComponent<RectTransform>()->pivot = {1, 0.5f};
    W::image(go, "button-rect", UIImage::Type::Sliced).color = DROPDOWN_PLATE;
    // Left empty here because the dropdown writes the selected option into it through captionText.
    Text& caption = W::label(go.transform(), "Caption", "", 40, {0.5f, 0.5f}, {DROPDOWN.x - 48, DROPDOWN.y - 8}, {},
                             TextAnchor::MiddleCenter);
    caption.color = W::INK;
    caption.fontStyle = FontStyle::Bold;
    auto* dropdown = go.AddComponent<Dropdown>();
    dropdown->captionText = &caption;
    dropdown->listSprite = W::sprite("panel");
    dropdown->itemHeight = 72;
    dropdown->itemFontSize = 38;
    // GraphicsQuality is handed the list and works it; no options are added in this function.
    go.AddComponent<GraphicsQuality>()->dropDown = dropdown;
    return *dropdown;
}

// `y` is measured upwards from the card's bottom edge, to the button's own bottom edge.
Button& wideButton(GameObject& cardObject, const char* name, const char* plate, float y, const char* caption) {
    return W::textButton(cardObject.transform(), name, plate, {0.5f, 0}, WIDE_BUTTON, {0, y}, caption, 44);
}

}  // namespace

// The scene name is read once, here, so the game database has to be set before this call;
// otherwise no settings scene is registered.
void SettingsScreen::Register(Engine& engine) {
    const std::string name = settingsSceneName();
    if (name.empty()) return;
    engine.registerScene(name, [](Scene&) { Build(); });
}

// Builds from back to front: the backdrop, then the canvas with its cards, the notice, and finally
// the fader. The references SettingsScreen needs are filled in near the end, once the controls
// they point to exist.
void SettingsScreen::Build() {
    HomeScene::BuildMenuBackdrop();
    Canvas& canvas = W::canvas("Canvas");
    Transform& root = canvas.transform();
    auto* screen = canvas.gameObject().AddComponent<SettingsScreen>();

    Text& title = W::label(root, "Title", "SETTINGS", 100, {0.5f, 1}, {1200, 140}, {0, -40});
    title.fontStyle = FontStyle::Bold;
    Button& back = W::iconButton(root, "Back Button", "button-back", {0, 1}, {140, 140}, {48, -48});
    back.gameObject().AddComponent<SceneButton>()->sceneToLoad = HomeScene::HomeSceneName();
    // These keys belong to the button's shortcut, and SettingsScreen::Update reads none of them,
    // so going back does not depend on the focus.
    auto* backKeys = back.gameObject().AddComponent<KeyShortcut>();
    backKeys->keys = {"Escape", "Backspace"};
    backKeys->gamepadButtons = {"East", "Back"};

    // Half a card plus half the gap: (800 + 60) / 2 = 430. The cards are centred at -430 and 430,
    // their inner edges lie at -30 and 30, and together they span 1660 units.
    const float half = (CARD.x + CARD_GAP) / 2;
    GameObject& sound = card(root, "Sound Card", -half, "SOUND");
    GameObject& game = card(root, "Game Card", half, "GAME");

    Row music = row(sound, "Music Row", 0, "Music");
    Toggle& musicToggle = checkbox(music);
    musicToggle.gameObject().AddComponent<MusicCheckbox>()->toggle = &musicToggle;

    Row sfx = row(sound, "Sound Effects Row", 1, "Sound effects", "from the next start");
    Toggle& sfxToggle = checkbox(sfx);
    sfxToggle.gameObject().AddComponent<SfxCheckbox>()->toggle = &sfxToggle;

    Row pitch = row(sound, "Pitch Row", 2, "Pitch shifting", "slow glides of the music");
    Toggle& pitchToggle = checkbox(pitch);
    auto* pitchCheckbox = pitchToggle.gameObject().AddComponent<PitchVarianceCheckbox>();
    pitchCheckbox->toggle = &pitchToggle;
    // This checkbox also receives the row's caption, unlike the other ones.
    pitchCheckbox->caption = pitch.caption;

    Row volume = row(sound, "Volume Row", 3, "Volume");
    Slider& volumeSlider = slider(volume);
    volumeSlider.gameObject().AddComponent<VolumeSlider>()->slider = &volumeSlider;

    Button& mute = wideButton(sound, "Mute Button", "button-rect-blue", 44, MuteUnmuteButton::MUTE_TEXT);
    auto* muteBehaviour = mute.gameObject().AddComponent<MuteUnmuteButton>();
    muteBehaviour->button = &mute;
    // Finds the caption that textButton created as a child, so the behaviour can work with the
    // button's words.
    muteBehaviour->text = mute.gameObject().GetComponentInChildren<Text>();

    Row effects = row(game, "Effects Row", 0, "Visual effects", "from the next level");
    Toggle& effectsToggle = checkbox(effects);
    effectsToggle.gameObject().AddComponent<EffectsCheckbox>()->toggle = &effectsToggle;

    Row quality = row(game, "Quality Row", 1, "Glow quality", "lower on slow phones");
    Dropdown& qualityList = qualityDropdown(quality);

    Button& reset = wideButton(game, "Reset Data Button", "button-rect", 44, "RESET PROGRESS");
    // The hint sits above the reset button: 44 for the button's offset, 110 for its height and 16
    // of space put it 170 units above the card's bottom.
    Text& resetHint = W::label(game.transform(), "Reset Hint", "Coins, vehicles and levels start over", 30, {0.5f, 0},
                               {CARD.x - 80, 40}, {0, 44 + WIDE_BUTTON.y + 16});
    resetHint.color = HINT;
    PopUp& notice = PopUp::Create(root);
    notice.SetData(std::string("PROGRESS RESET"),
                   std::string("Coins, vehicles, rockets and levels are back to where they started."),
                   W::sprite("icon-lock"), nullptr);
    // The same notice is set as the screen's blocker below, so the pop-up this button shows also
    // halts the keyboard navigation.
    reset.gameObject().AddComponent<ResetDataButton>()->popUp = &notice;

    // The focus highlights of the two wide buttons fill their own plates.
    auto buttonFocus = [](Button& b) {
        GameObject& glow = W::fill(b.transform(), "Focus");
        // The holder grows by 28 units and the frame inside it by another 16, so a button of 500
        // by 110 gets a frame of 544 by 154.
        glow.GetComponent<RectTransform>()->sizeDelta = {28, 28};
        focusFrame(glow);
        glow.SetActive(false);
        return &glow;
    };
    // The order here is the order of the focus: down the sound card to its mute button, then down
    // the game card to the reset button. A new control needs an entry here to be reachable by
    // keys, and a type that Activate or Adjust handles.
    screen->items = {{&musicToggle, music.highlight},   {&sfxToggle, sfx.highlight},
                     {&pitchToggle, pitch.highlight},   {&volumeSlider, volume.highlight},
                     {&mute, buttonFocus(mute)},        {&effectsToggle, effects.highlight},
                     {&qualityList, quality.highlight}, {&reset, buttonFocus(reset)}};
    screen->blocker = &notice.gameObject();
    screen->volumeSlider = &volumeSlider;
    screen->muteButton = &mute;
    SceneFader::AddToScene();
}

// The mute subscription captures `this`, so it must not outlive the screen.
void SettingsScreen::OnDestroy() { subscriptions_.clear(); }

// Runs once, from the first Update. Toggles and the dropdown get the shared click event here; the
// buttons already carry a ButtonClickEvent from their builder, and the slider stays silent.
void SettingsScreen::Listen() {
    // After every control's first frame, so showing the stored values makes no sound.
    listening_ = true;
    for (const Item& item : items) {
        // An entry whose widget is gone gives null, which both casts pass through, so it is
        // skipped.
        Selectable* widget = item.widget.get();
        if (auto* toggle = dynamic_cast<Toggle*>(widget)) {
            subscriptions_ += toggle->onValueChanged.subscribe([](bool) { ButtonClickEvent::OnClick.invoke(); });
        } else if (auto* list = dynamic_cast<Dropdown*>(widget)) {
            subscriptions_ += list->onValueChanged.subscribe([](int) { ButtonClickEvent::OnClick.invoke(); });
        }
    }
    if (Button* mute = muteButton.get()) {
        subscriptions_ += mute->onClick.subscribe([this] {
            // Muting changes the volume behind the slider's back, so the slider is set to the
            // current value. Doing it without notifying keeps this from counting as a change made
            // by the player.
            if (Slider* s = volumeSlider.get()) s->SetValueWithoutNotify(SoundManager::GetVolume());
        });
    }
}

// Handles navigation first and actions second, so a step and an action in the same frame apply to
// the newly focused widget.
void SettingsScreen::Update() {
    if (!listening_) Listen();
    // While the notice is showing, the input below is ignored and the focus stays where it was.
    // Listen comes before this check, so it is not held up by it.
    if (GameObject* b = blocker.get(); b != nullptr && b->activeInHierarchy()) return;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Tab steps forward and Shift+Tab back, which is why Shift is read before either branch.
    if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::S) ||
        Input::GetGamepadButtonDown(GamepadButton::DPadDown) || (Input::GetKeyDown(KeyCode::Tab) && !shift)) {
        Move(1);
    } else if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W) ||
               Input::GetGamepadButtonDown(GamepadButton::DPadUp) || (Input::GetKeyDown(KeyCode::Tab) && shift)) {
        Move(-1);
    }
    // The left stick steps once each time it is pushed past half way (the
    // keys and the d-pad have stepped already).
    const InputSystem* input = InputSystem::find();
    const float stick = input != nullptr ? input->gamepadAxis(GamepadAxis::LeftY) : 0.0f;
    // The two thresholds keep a trembling stick from stepping repeatedly: a push to 0.6 steps
    // once, a drop to 0.45 changes nothing, and only below 0.4 is the stick ready for another
    // step.
    if (!stickHeld_ && std::fabs(stick) > 0.5f) {
        stickHeld_ = true;
        // A negative axis value moves forward through the list, like the down key.
        Move(stick < 0 ? 1 : -1);
    } else if (stickHeld_ && std::fabs(stick) < 0.4f) {
        stickHeld_ = false;
    }
    // Activate and Adjust use focused_ as an index without checking it, so this return is what
    // keeps a negative value away from them.
    if (focused_ < 0) return;
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
        Input::GetKeyDown(KeyCode::Space) || Input::GetGamepadButtonDown(GamepadButton::South)) {
        Activate();
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A) ||
        Input::GetGamepadButtonDown(GamepadButton::DPadLeft)) {
        Adjust(-1);
    } else if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D) ||
               Input::GetGamepadButtonDown(GamepadButton::DPadRight)) {
        Adjust(1);
    }
}

// Steps the focus by 1 or -1 and wraps at both ends. An empty list returns early, which also
// avoids a modulo by zero.
void SettingsScreen::Move(int step) {
    const int count = static_cast<int>(items.size());
    if (count == 0) return;
    // The first key only shows where the focus is.
    if (focused_ < 0) {
        // With eight items, a first step down lands on 0 and a first step up on 7.
        focused_ = step > 0 ? 0 : count - 1;
    } else {
        // Adding count keeps the left side from going negative, since % in C++ keeps the sign:
        // from 0 a step of -1 gives (0 - 1 + 8) % 8 = 7, and from 7 a step of 1 gives 16 % 8 = 0.
        focused_ = (focused_ + step + count) % count;
    }
    ShowFocus();
}

// Sets every highlight anew instead of tracking the previous one, so no more than one row stays
// lit.
void SettingsScreen::ShowFocus() {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (GameObject* glow = items[static_cast<std::size_t>(i)].highlight.get()) glow->SetActive(i == focused_);
    }
}

// Needs a focused item. A toggle flips, a dropdown advances and a button has its click event
// raised; a slider matches no branch and ignores the key. Widgets that are gone or not
// interactable are left alone.
void SettingsScreen::Activate() {
    Selectable* widget = items[static_cast<std::size_t>(focused_)].widget.get();
    if (widget == nullptr || !widget->IsInteractable()) return;
    if (auto* toggle = dynamic_cast<Toggle*>(widget)) {
        toggle->setIsOn(!toggle->isOn());
    } else if (auto* list = dynamic_cast<Dropdown*>(widget)) {
        const int options = static_cast<int>(list->options.size());
        // Wraps round, so one key reaches every option: with three options, 2 is followed by 0.
        // The size check avoids a modulo by zero.
        if (options > 0) list->setValue((list->value() + 1) % options);
        list->RefreshShownValue();
    } else if (auto* button = dynamic_cast<Button*>(widget)) {
        button->onClick.invoke();
    }
}

// The left and right counterpart of Activate, with the same need for a focused item. It acts on
// sliders and dropdowns; toggles and buttons ignore it.
void SettingsScreen::Adjust(int direction) {
    Selectable* widget = items[static_cast<std::size_t>(focused_)].widget.get();
    if (widget == nullptr || !widget->IsInteractable()) return;
    if (auto* s = dynamic_cast<Slider*>(widget)) {
        // The step is a fraction of the slider's whole range, so it feels the same whatever the
        // minimum and maximum are; a direction of -1 makes it negative.
        const float step = (s->maxValue - s->minValue) * SLIDER_STEP * static_cast<float>(direction);
        s->setValue(s->value() + step);
    } else if (auto* list = dynamic_cast<Dropdown*>(widget)) {
        const int last = static_cast<int>(list->options.size()) - 1;
        // Stops at the ends instead of wrapping as Activate does: with three options, right on 2
        // stays on 2. For an empty list `last` is -1, and max raises it to 0, because clamp needs
        // a lower bound that does not exceed the upper one.
        list->setValue(std::clamp(list->value() + direction, 0, std::max(last, 0)));
        list->RefreshShownValue();
    }
}

}  // namespace gr
