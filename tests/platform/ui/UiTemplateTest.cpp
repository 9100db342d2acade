/*
 * Checks that widgets described in template text work once copied onto a canvas, and that bad
 * values are reported with their place. The text goes through TemplateLibrary::loadText, and
 * Instantiate builds live objects from the result under the fixture's canvas. Sprite names in the
 * text are looked up in the current SpriteRegistry, so the fixture installs one before a test body
 * loads anything. The live widgets are then read back and driven by key and touch events, with a
 * frame run before each effect is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "ui/ButtonEx.h"

namespace gr::test {
namespace {

// A settings panel written as content: every widget type by its registered name.
const char* const PANEL = R"({
  "name": "Settings Panel",
  "components": [ {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}} ],
  "children": [
    { "name": "Drive", "position": [300, 200],
      "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [192, 192]}},
        {"type": "UIImage", "fields": {"sprite": "knob", "type": 1, "color": "#80FF80"}},
        {"type": "ButtonEx", "fields": {"transition": 1, "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "colorMultiplier": 1}}},
        {"type": "KeyShortcut", "fields": {"keys": ["RightArrow", "D"], "axes": ["Horizontal+"]}}
      ],
      "children": [
        { "name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "GO", "fontStyle": 1, "fontSize": 48, "alignment": 4}} ] }
      ] },
    { "name": "Volume", "position": [900, 200],
      "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [400, 40]}},
        {"type": "UIImage"},
        {"type": "Slider", "fields": {"fillRect": "Volume/Fill", "maxValue": 10, "wholeNumbers": true, "value": 4}}
      ],
      "children": [ { "name": "Fill", "components": [ {"type": "RectTransform"}, {"type": "UIImage", "fields": {"raycastTarget": false}} ] } ] },
    { "name": "Quality", "position": [900, 500],
      "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [400, 60]}},
        {"type": "UIImage"},
        {"type": "Dropdown", "fields": {"captionText": "Quality/Caption", "options": ["Low", {"text": "High", "image": "knob"}], "value": 7}}
      ],
      "children": [ { "name": "Caption", "components": [ {"type": "RectTransform"}, {"type": "Text"} ] } ] },
    { "name": "Speaker", "components": [ {"type": "AudioSource", "fields": {"volume": 3, "pitch": 1.5, "loop": true}} ] }
  ]
})";

// The base constructor has already set the screen size and made the canvas when this part is
// built, so a test body starts with both the canvas and a sprite registry in place.
class UiTemplateTest : public UiFixture {
protected:
    // Registers the one sprite that PANEL names. Without it "knob" would not resolve, and loading
    // would fail as it does for "nothing" in the bad-value test.
    UiTemplateTest() {
        sprites.add(Sprite::create("knob", std::make_shared<Texture>("knob", 192, 192), 100.0f, {0.5f, 0.5f},
                                   SpriteBorder{40, 40, 40, 40}));
        SpriteRegistry::setCurrent(&sprites);
    }
    // The registry is current by address only, so it is withdrawn here, in the destructor body,
    // which runs before the member itself is destroyed.
    ~UiTemplateTest() override { SpriteRegistry::setCurrent(nullptr); }

    SpriteRegistry sprites;
    TemplateLibrary templates;
};

// Follows one panel from text to working widgets: references, numeric enum values, held ranges and
// input are checked on the instantiated copy, not on the template.
TEST_F(UiTemplateTest, WidgetsReadFromContentWorkOnceInstantiated) {
    const ObjectTemplate& tpl = templates.loadText(PANEL, "templates/settings-panel.json", "settings-panel");
    GameObject* panel = Instantiate(tpl, &canvas->transform());
    ASSERT_NE(panel, nullptr);

    auto* drive = panel->transform().Find("Drive")->gameObject().GetComponent<ButtonEx>();
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->colors.pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    // PANEL sets no targetGraphic for the button, so it must have taken the Graphic on its own
    // object.
    EXPECT_EQ(drive->targetGraphic.get(), drive->GetComponent<Graphic>());
    const auto* look = drive->GetComponent<UIImage>();
    // The text gives "type": 1, which has to arrive as the Sliced enum value; the sprite's
    // 40-pixel borders are there for this mode.
    EXPECT_EQ(look->type, UIImage::Type::Sliced);
    EXPECT_EQ(look->sprite, sprites.find("knob"));
    const auto* label = panel->transform().Find("Drive/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->text, "GO");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);

    auto* slider = panel->transform().Find("Volume")->gameObject().GetComponent<Slider>();
    // The text says "Volume/Fill", a path from the panel's root even though the slider sits on
    // Volume itself. The parent check proves that it resolved inside this copy.
    EXPECT_EQ(slider->fillRect->gameObject().transform().parent(), &slider->transform()) << "points into the copy";
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // A value of 4 with maxValue 10 puts the fill's right anchor at 4 / 10 = 0.4, with no frame
    // run yet.
    EXPECT_EQ(slider->fillRect->anchorMax, (Vector2{0.4f, 1})) << "the fill shows the value from the start";

    auto* dropdown = panel->transform().Find("Quality")->gameObject().GetComponent<Dropdown>();
    ASSERT_EQ(dropdown->options.size(), 2u);
    EXPECT_EQ(dropdown->options[1].image, sprites.find("knob"));
    // The text asks for value 7 with two options, so the index is held to 1 and the caption shows
    // the text of options[1].
    EXPECT_EQ(dropdown->value(), 1) << "a value past the options is held to the last";
    EXPECT_EQ(dropdown->captionText->text, "High");

    auto* speaker = panel->transform().Find("Speaker")->gameObject().GetComponent<AudioSource>();
    // The text gives a volume of 3.
    EXPECT_FLOAT_EQ(speaker->volume(), 1.0f) << "held to 0..1";
    EXPECT_TRUE(speaker->loop());

    // The copy's key and finger both drive it.
    key(KeyCode::D, true);
    // The event takes effect during the frame, so the state is read only after it.
    frame();
    EXPECT_TRUE(drive->isPressed());
    key(KeyCode::D, false);
    frame();
    EXPECT_FALSE(drive->isPressed());
    // The panel is stretched over the canvas, so Drive's position is also its screen position: 192
    // units square around (300, 200), or x 204 to 396 and y 104 to 296. The label covers the same
    // area, and the press must still reach the button.
    touchDown({300, 200});
    frame();
    EXPECT_TRUE(drive->isPressed());
}

// Runs each bad fields object through the loader and checks the error text. The path in the
// message leads down to the exact key or array element at fault.
TEST_F(UiTemplateTest, ABadWidgetValueNamesTheFileAndThePath) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"colors": {"pressed": [1, 1, 1]}})", "components[0].fields.colors.pressed: unknown key"},
        {R"({"spriteState": {"pressedSprite": "nothing"}})",
         "components[0].fields.spriteState.pressedSprite: no sprite named \"nothing\""},
        {R"({"options": [3]})", "components[0].fields.options[0]: expected an option"},
    };
    // The row's fields are wrapped in a single Dropdown component, which is why the expected paths
    // begin with components[0].fields.
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"components": [{"type": "Dropdown", "fields": )") + c.fields + "}]}";
        try {
            templates.loadText(text, "templates/bad.json", "bad");
            ADD_FAILURE() << "loaded " << c.fields;
        } catch (const TemplateError& e) {
            const std::string message = e.what();
            // rfind with start position 0 can match only at the beginning, so this asserts that
            // the message starts with the file name.
            EXPECT_EQ(message.rfind("templates/bad.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace gr::test
