/*
 * Builds a scene entirely in code that shows the interface widgets together and has the
 * interactive ones write what happened to them into one status line. Registering hands the engine
 * a builder, which makes the camera and a clickable planet, a backdrop canvas for the game
 * surface, and then the main canvas with its widgets. The helpers create a pinned child, add its
 * component and return it for further settings. Handlers are subscribed last and kept by the
 * status component, which drops them when it is destroyed.
 */
#include "app/UiTestScene.h"

#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CircularText.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIImage.h"
#include "ui/ButtonEx.h"
#include "ui/RotateTextPro.h"
#include "ui/ScreenInterface.h"
#include "ui/WorldButton.h"

namespace gr {

namespace {

// Null when no sprite registry is current, so callers can assign the result without checking for
// one.
const Sprite* sprite(const char* name) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    return sprites != nullptr ? sprites->find(name) : nullptr;
}

// The screen's status line and the subscriptions that write into it.
class UiTestStatus : public Behaviour {
public:
    // May be empty or refer to a text that is gone; say() then does nothing.
    Ref<Text> line;
    Subscriptions subscriptions;

    UiTestStatus() = default;
    // A copy listens to nothing.
    UiTestStatus(const UiTestStatus& other) : Behaviour(other), line(other.line) {}
    void say(const std::string& what) {
        if (Text* t = line.get()) t->text = what;
    }
    // The ScreenInterface events are static and outlast the scene, so the handlers must be taken
    // off them when this component goes.
    void OnDestroy() override { subscriptions.clear(); }
};

// Anchors are fractions of the parent from its bottom-left corner, and offsets run y up from
// there. A widget anchored at the top-left {0, 1} therefore needs a negative y to sit below the
// top edge, as in {150, -250}.
GameObject& rect(Transform& parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 offset = {}) {
    GameObject& go = parent.gameObject().CreateChild(name);
    go.AddComponent<RectTransform>()->pin(anchor, size, offset);
    return go;
}

Text& label(Transform& parent, const std::string& name, const std::string& words, float size, Vector2 anchor,
            Vector2 box, Vector2 offset = {}, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject& go = rect(parent, name, anchor, box, offset);
    auto* t = go.AddComponent<Text>();
    t->text = words;
    t->fontSize = size;
    t->alignment = align;
    return *t;
}

UIImage& image(GameObject& go, const char* spriteName, UIImage::Type type = UIImage::Type::Simple) {
    auto* i = go.AddComponent<UIImage>();
    i->sprite = sprite(spriteName);
    i->type = type;
    return *i;
}

// A labelled push button from a 9-patch picture.
Button& textButton(Transform& parent, const std::string& name, const char* spriteName, Vector2 offset,
                   const std::string& words) {
    // At 110 units high, buttons placed 140 apart, such as those at -250 and -390, keep a gap of
    // 30.
    GameObject& go = rect(parent, name, {0, 1}, {360, 110}, offset);
    image(go, spriteName, UIImage::Type::Sliced);
    auto* b = go.AddComponent<Button>();
    Text& t = label(go.transform(), "Label", words, 40, {0.5f, 0.5f}, {340, 100});
    t.fontStyle = FontStyle::Bold;
    return *b;
}

// The box is the object that takes presses; the tick is a second picture over it that the toggle
// gets as its graphic. The starting state is set after the graphic is assigned, and without
// raising onValueChanged.
Toggle& checkbox(Transform& parent, const std::string& name, Vector2 offset, const std::string& words, bool on) {
    GameObject& go = rect(parent, name, {0, 1}, {96, 96}, offset);
    image(go, "checkbox-off");
    GameObject& tick = rect(go.transform(), "Tick", {0.5f, 0.5f}, {96, 96});
    UIImage& tickImage = image(tick, "checkbox-on");
    // The tick covers the whole box, so it must let presses through to the object that holds the
    // toggle.
    tickImage.raycastTarget = false;
    auto* t = go.AddComponent<Toggle>();
    t->graphic = &tickImage;
    t->SetIsOnWithoutNotify(on);
    Text& caption = label(go.transform(), "Label", words, 36, {1, 0.5f}, {400, 96}, {24, 0}, TextAnchor::MiddleLeft);
    // With the pivot at its left middle, the caption's left edge starts 24 units to the right of
    // the box, and its width extends away from the box.
    caption.GetComponent<RectTransform>()->pivot = {0, 0.5f};
    return *t;
}

}  // namespace

void UiTestScene::registerWith(Engine& engine) {
    engine.registerScene(NAME, [](Scene&) { build(); });
}

void UiTestScene::build() {
    // The world: a camera and a planet that answers clicks.
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag(Camera::MAIN_CAMERA_TAG);
    cameraObject->transform().setPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // Half the height of the view, so 10.8 world units are visible from bottom to top. The
    // planet's centre at y -4.0 lies 1.4 above the lower edge at -5.4.
    camera->orthographicSize = 5.4f;
    camera->backgroundColor = Color(0.05f, 0.06f, 0.12f, 1);

    GameObject* planet = GameObject::Create("Planet");
    planet->transform().setPosition({2.2f, -4.0f, 0});
    planet->transform().setLocalScale({0.3f, 0.3f, 1});
    planet->AddComponent<SpriteRenderer>()->sprite = sprite("planet-grass");
    auto* planetButton = planet->AddComponent<WorldButton>();

    // The game surface behind everything, held by Space, Up or the gamepad's A.
    GameObject* backdropObject = GameObject::Create("Surface Canvas");
    backdropObject->AddComponent<RectTransform>();
    backdropObject->AddComponent<Canvas>()->plane = CanvasPlane::Backdrop;
    GameObject& surfaceObject = backdropObject->CreateChild("Surface");
    surfaceObject.AddComponent<RectTransform>()->stretchToParent();
    // Fully transparent: the image gives the surface an area to be pressed without hiding the
    // world behind the canvas.
    surfaceObject.AddComponent<UIImage>()->color = Color::clear();
    surfaceObject.AddComponent<ScreenInterface>();
    auto* surfaceKeys = surfaceObject.AddComponent<KeyShortcut>();
    surfaceKeys->keys = {"Space", "UpArrow"};
    surfaceKeys->gamepadButtons = {"South"};

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    Transform& root = canvasObject->transform();
    // Sits on the canvas object itself, so the subscriptions it holds end together with the
    // widgets below it.
    auto* status = canvasObject->AddComponent<UiTestStatus>();

    Text& title = label(root, "Title", "Interface widgets", 72, {0.5f, 1}, {1200, 100}, {0, -70});
    title.fontStyle = FontStyle::Bold;
    Text& statusLine = label(root, "Status", "Tap, drag or press a key", 34, {0.5f, 1}, {1400, 50}, {0, -180});
    statusLine.color = Color(0.7f, 0.9f, 1.0f, 0.85f);
    status->line = &statusLine;

    // Buttons in their three looks (the middle one is pressed by whoever takes the picture).
    Button& play = textButton(root, "Play Button", "button-rect-green", {150, -250}, "PLAY");
    Button& pressed = textButton(root, "Shop Button", "button-rect-blue", {150, -390}, "SHOP");
    Button& disabled = textButton(root, "Locked Button", "button-rect", {150, -530}, "LOCKED");
    disabled.setInteractable(false);
    auto* enter = play.gameObject().AddComponent<KeyShortcut>();
    enter->keys = {"Return", "KeypadEnter"};
    label(root, "Enter Hint", "Enter presses PLAY", 28, {0, 1}, {360, 40}, {150, -660});

    // Checkboxes, a slider and a drop-down list.
    Toggle& music = checkbox(root, "Music", {620, -250}, "Music", true);
    Toggle& sfx = checkbox(root, "Sound Effects", {620, -360}, "Sound effects", false);

    GameObject& sliderObject = rect(root, "Volume", {0, 1}, {420, 40}, {640, -530});
    image(sliderObject, "slider-track", UIImage::Type::Sliced);
    // The fill area matches the track, while the fill starts with no size and its pivot at the
    // left, leaving its extent to the slider.
    GameObject& fillArea = rect(sliderObject.transform(), "Fill Area", {0.5f, 0.5f}, {420, 40});
    GameObject& fill = rect(fillArea.transform(), "Fill", {0, 0.5f}, {0, 0});
    fill.GetComponent<RectTransform>()->pivot = {0, 0.5f};
    image(fill, "slider-fill", UIImage::Type::Sliced).raycastTarget = false;
    // The handle's area is 40 units narrower than the track, which keeps the handle's centre 20
    // units away from either end.
    GameObject& handleArea = rect(sliderObject.transform(), "Handle Area", {0.5f, 0.5f}, {380, 40});
    GameObject& handle = rect(handleArea.transform(), "Handle", {0.5f, 0.5f}, {72, 32});
    image(handle, "slider-handle").raycastTarget = false;
    auto* slider = sliderObject.AddComponent<Slider>();
    slider->fillRect = fill.GetComponent<RectTransform>();
    slider->handleRect = handle.GetComponent<RectTransform>();
    slider->SetValueWithoutNotify(0.7f);
    label(root, "Volume Label", "Volume", 36, {0, 1}, {300, 50}, {620, -470}, TextAnchor::MiddleLeft);

    GameObject& dropObject = rect(root, "Quality", {0, 1}, {420, 72}, {640, -660});
    image(dropObject, "button-rect", UIImage::Type::Sliced).color = Color(0.85f, 0.9f, 1.0f, 1);
    Text& caption =
        label(dropObject.transform(), "Caption", "", 34, {0.5f, 0.5f}, {380, 64}, {}, TextAnchor::MiddleLeft);
    caption.color = Color(0.1f, 0.12f, 0.2f, 1);
    // The caption is created empty because the drop-down is given it to show the chosen option.
    auto* dropdown = dropObject.AddComponent<Dropdown>();
    dropdown->captionText = &caption;
    dropdown->itemTextColor = Color::white();
    dropdown->listSprite = sprite("panel");
    dropdown->AddOptions({"Ultra", "High", "Medium", "Low", "Very Low"});
    // The value is a zero-based index into the options, so they have to be added first; 2 selects
    // "Medium".
    dropdown->SetValueWithoutNotify(2);
    label(root, "Quality Label", "Glow quality", 36, {0, 1}, {300, 50}, {620, -600}, TextAnchor::MiddleLeft);

    // Pictures: a 9-patch panel with a wrapped, centred text; bars filled along and round.
    GameObject& panel = rect(root, "Panel", {1, 1}, {560, 330}, {-80, -250});
    image(panel, "panel", UIImage::Type::Sliced);
    // The text box is smaller than the 560 by 330 panel, leaving 40 units free at the sides and 30
    // above and below.
    Text& words = label(panel.transform(), "Description",
                        "A long line of text wraps inside its panel and keeps to the middle.\nA second paragraph.", 32,
                        {0.5f, 0.5f}, {480, 270});
    words.color = Color(1, 1, 1, 0.9f);

    GameObject& frame = rect(root, "Gas Bar", {1, 1}, {320, 64}, {-200, -620});
    image(frame, "hud-bar-frame", UIImage::Type::Sliced);
    // Centred in the 320 by 64 frame, the bar leaves 16 units of it visible at the sides and 12
    // above and below. A fill of 0.65 shows about 187 of the 288 units.
    GameObject& gas = rect(frame.transform(), "Gas", {0.5f, 0.5f}, {288, 40});
    UIImage& gasImage = image(gas, "hud-bar-fill");
    gasImage.type = UIImage::Type::Filled;
    gasImage.fillAmount = 0.65f;
    gasImage.color = Color(1.0f, 0.75f, 0.2f, 1);

    GameObject& timer = rect(root, "Timer", {1, 1}, {120, 120}, {-560, -690});
    UIImage& timerImage = image(timer, "icon-health");
    timerImage.type = UIImage::Type::Filled;
    timerImage.fillMethod = UIImage::FillMethod::Radial360;
    timerImage.fillOrigin = 2;
    // 0.7 of a full turn, so 252 of the 360 degrees are drawn.
    timerImage.fillAmount = 0.7f;

    GameObject& star = rect(root, "Star", {1, 1}, {120, 120}, {-400, -690});
    image(star, "star-filled");
    GameObject& greyStar = rect(root, "Grey Star", {1, 1}, {120, 120}, {-240, -690});
    UIImage& grey = image(greyStar, "star-filled");
    // The same sprite as the star beside it; the material alone makes it grey.
    grey.material = ShaderLibrary::current().findMaterial("greyscale-ui");

    // A burst with a text running round it.
    GameObject& pow = rect(root, "Pow", {1, 1}, {220, 220}, {-70, -840});
    image(pow, "pow");
    // Uses the same anchor, size and offset as the burst so that both share one centre. The text's
    // radius of 125 puts it just outside the picture's half width of 110. Moving one means moving
    // the other.
    GameObject& ring = rect(root, "Offer Ring", {1, 1}, {220, 220}, {-70, -840});
    auto* ringText = ring.AddComponent<CircularText>();
    ringText->text = "WATCH AD * DOUBLE COINS *";
    ringText->fontStyle = FontStyle::Bold;
    ringText->fontSize = 30;
    ringText->radius = 125;
    ring.AddComponent<RotateTextPro>()->target = &pow.transform();

    // The drive buttons and the pause button, with their keys.
    GameObject& leftObject = rect(root, "Left Button", {0, 0}, {192, 192}, {150, 150});
    image(leftObject, "button-left");
    auto* left = leftObject.AddComponent<ButtonEx>();
    auto* leftKeys = leftObject.AddComponent<KeyShortcut>();
    leftKeys->keys = {"LeftArrow", "A"};
    leftKeys->gamepadButtons = {"LeftShoulder"};
    // The two drive buttons take opposite halves of one axis, minus here and plus on the right
    // button.
    leftKeys->axes = {"Horizontal-"};
    GameObject& rightObject = rect(root, "Right Button", {0, 0}, {192, 192}, {380, 150});
    image(rightObject, "button-right");
    auto* right = rightObject.AddComponent<ButtonEx>();
    auto* rightKeys = rightObject.AddComponent<KeyShortcut>();
    rightKeys->keys = {"RightArrow", "D"};
    rightKeys->gamepadButtons = {"RightShoulder"};
    rightKeys->axes = {"Horizontal+"};
    GameObject& pauseObject = rect(root, "Pause Button", {1, 1}, {140, 140}, {-100, -100});
    image(pauseObject, "button-pause");
    auto* pause = pauseObject.AddComponent<Button>();
    auto* pauseKeys = pauseObject.AddComponent<KeyShortcut>();
    // Escape matters to scripts too. This scene creates no LevelManager, so when no scene action
    // takes a scripted pause or resume, ScriptPlayer looks for a live shortcut with Escape and
    // presses that key, which reaches this button.
    pauseKeys->keys = {"Escape", "P"};
    pauseKeys->gamepadButtons = {"Start"};

    // Everything reports into the status line.
    Ref<UiTestStatus> say(status);
    // Makes a handler for events without arguments. It keeps its own copy of the text, since the
    // parameter is gone by the time the event fires, and looks the status component up through the
    // Ref on every call.
    auto report = [say](std::string what) {
        return [say, what] {
            if (UiTestStatus* s = say.get()) s->say(what);
        };
    };
    // Subscribing comes after the starting values are set, so building the scene does not replace
    // the opening hint in the status line.
    Subscriptions& subs = status->subscriptions;
    subs += play.onClick.subscribe(report("PLAY clicked"));
    subs += pressed.onClick.subscribe(report("SHOP clicked"));
    subs += pause->onClick.subscribe(report("Pause clicked"));
    subs += planetButton->OnClick.subscribe(report("The planet was clicked"));
    subs += left->FixedOnHold.subscribe(report("Driving left"));
    subs += right->FixedOnHold.subscribe(report("Driving right"));
    subs += left->OnRelease.subscribe(report("Left released"));
    subs += right->OnRelease.subscribe(report("Right released"));
    subs += music.onValueChanged.subscribe([say](bool on) {
        if (UiTestStatus* s = say.get()) s->say(std::string("Music ") + (on ? "on" : "off"));
    });
    subs += sfx.onValueChanged.subscribe([say](bool on) {
        if (UiTestStatus* s = say.get()) s->say(std::string("Sound effects ") + (on ? "on" : "off"));
    });
    subs += slider->onValueChanged.subscribe([say](float v) {
        char buffer[32];
        // Two decimals, so 0.7 reads "Volume 0.70". The size argument cuts longer text short
        // instead of writing past the buffer.
        std::snprintf(buffer, sizeof buffer, "Volume %.2f", static_cast<double>(v));
        if (UiTestStatus* s = say.get()) s->say(buffer);
    });
    // The drop-down is captured as a plain pointer, so this handler must not outlive it. The
    // subscription belongs to the status component on the canvas above the drop-down. The index
    // picks the text directly and has to lie within the options.
    subs += dropdown->onValueChanged.subscribe([say, dropdown](int i) {
        if (UiTestStatus* s = say.get()) s->say("Glow quality: " + dropdown->options[static_cast<std::size_t>(i)].text);
    });
    // These three events belong to the ScreenInterface class, not to one object, so the handlers
    // need no pointer to the surface made above.
    subs += ScreenInterface::OnPointerDown.subscribe([say](const PointerEventData&) {
        if (UiTestStatus* s = say.get()) s->say("Rockets on (the surface is held)");
    });
    subs += ScreenInterface::OnPointerUp.subscribe([say](const PointerEventData&) {
        if (UiTestStatus* s = say.get()) s->say("Rockets off");
    });
    subs += ScreenInterface::OnDistanceDragged.subscribe([say](Vector2 d) {
        char buffer[64];
        // Rounded to whole units for display: a drag of (12.4, -3.6) reads "Dragged by (12, -4)".
        std::snprintf(buffer, sizeof buffer, "Dragged by (%.0f, %.0f)", static_cast<double>(d.x),
                      static_cast<double>(d.y));
        if (UiTestStatus* s = say.get()) s->say(buffer);
    });
}

}  // namespace gr
