/*
 * Tracks a widget's pointer state and paints the matching look on its target graphic. The pointer
 * handlers and setInteractable() update flags and then call refreshLook(), which derives the look
 * from them through currentSelectionState(). The field codecs read the colours and sprites of
 * those looks from JSON. Assigning colors, spriteState or transition directly does not repaint;
 * the change shows at the next refresh.
 */
#include "platform/ui/Selectable.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/ui/UIImage.h"

namespace gr {

std::vector<Field> Selectable::fields() {
    return {field("interactable", &Selectable::interactable_), field("targetGraphic", &Selectable::targetGraphic),
            field("transition", &Selectable::transition), field("colors", &Selectable::colors),
            field("spriteState", &Selectable::spriteState)};
}

// A key that is absent leaves its value in out untouched, so one colour can be changed alone. An
// unknown key fails, so a misspelt name is reported.
void FieldCodec<ColorBlock>::read(const nlohmann::json& j, ColorBlock& out, TemplateReadContext& ctx) {
    if (!json::isObject(j)) ctx.fail("expected the colours of a widget's looks, {\"normalColor\": [r, g, b, a], ...}");
    for (const std::string& key : json::keys(j)) {
        // Held in a named variable so that it lives through the nested read and any fail() for
        // this key.
        auto scope = ctx.key(key);
        const nlohmann::json& value = *json::member(j, key);
        if (key == "normalColor") {
            FieldCodec<Color>::read(value, out.normalColor, ctx);
        } else if (key == "highlightedColor") {
            FieldCodec<Color>::read(value, out.highlightedColor, ctx);
        } else if (key == "pressedColor") {
            FieldCodec<Color>::read(value, out.pressedColor, ctx);
        } else if (key == "disabledColor") {
            FieldCodec<Color>::read(value, out.disabledColor, ctx);
        } else if (key == "colorMultiplier") {
            FieldCodec<float>::read(value, out.colorMultiplier, ctx);
        } else {
            ctx.fail(
                "unknown key; the looks are normalColor, highlightedColor, pressedColor, disabledColor and "
                "colorMultiplier");
        }
    }
}

// Follows the same pattern as the colour reader: an absent key leaves its pointer as it was, which
// is null in a fresh SpriteState.
void FieldCodec<SpriteState>::read(const nlohmann::json& j, SpriteState& out, TemplateReadContext& ctx) {
    if (!json::isObject(j)) ctx.fail("expected the pictures of a widget's looks, {\"pressedSprite\": name, ...}");
    for (const std::string& key : json::keys(j)) {
        auto scope = ctx.key(key);
        const nlohmann::json& value = *json::member(j, key);
        if (key == "highlightedSprite") {
            FieldCodec<const Sprite*>::read(value, out.highlightedSprite, ctx);
        } else if (key == "pressedSprite") {
            FieldCodec<const Sprite*>::read(value, out.pressedSprite, ctx);
        } else if (key == "disabledSprite") {
            FieldCodec<const Sprite*>::read(value, out.disabledSprite, ctx);
        } else {
            ctx.fail("unknown key; the pictures are highlightedSprite, pressedSprite and disabledSprite");
        }
    }
}

void Selectable::setInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // Forgetting the press keeps the widget from coming back pressed when it is made interactable
    // again. pointerInside_ stays, because the pointer may still be over it.
    if (!value) pointerDown_ = false;
    refreshLook();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the precedence: disabled beats pressed, and pressed beats highlighted. A
    // pressed widget whose pointer slides off therefore stays Pressed until the release.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { refreshLook(); }

void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    // Left as it was, a disabled widget would come back pressed.
    if (Graphic* g = targetGraphic.get()) {
        // Set by hand because refreshLook() would tint with one of the widget's colours, while
        // white leaves the graphic's own colour as it is.
        g->setStateTint(Color::white());
        if (transition == SelectableTransition::SpriteSwap) {
            if (auto* image = dynamic_cast<UIImage*>(g)) image->overrideSprite = nullptr;
        }
    }
}

void Selectable::refreshLook() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // a graphic added after the widget
    Graphic* g = targetGraphic.get();
    if (g == nullptr) return;
    const SelectionState state = currentSelectionState();
    if (transition == SelectableTransition::ColorTint) {
        Color tint = colors.normalColor;
        if (state == SelectionState::Highlighted) tint = colors.highlightedColor;
        if (state == SelectionState::Pressed) tint = colors.pressedColor;
        if (state == SelectionState::Disabled) tint = colors.disabledColor;
        const float m = colors.colorMultiplier;
        // The multiplier scales alpha as well: a disabled alpha of 0.5 with a multiplier of 0.5
        // draws at 0.25.
        g->setStateTint(Color(tint.r * m, tint.g * m, tint.b * m, tint.a * m));
    } else if (transition == SelectableTransition::SpriteSwap) {
        g->setStateTint(Color::white());
        if (auto* image = dynamic_cast<UIImage*>(g)) {
            // Null stands for no override. The normal state always uses it, and so does a state
            // whose picture is not set.
            const Sprite* s = nullptr;
            if (state == SelectionState::Highlighted) s = spriteState.highlightedSprite;
            if (state == SelectionState::Pressed) s = spriteState.pressedSprite;
            if (state == SelectionState::Disabled) s = spriteState.disabledSprite;
            image->overrideSprite = s;
        }
    } else {
        g->setStateTint(Color::white());
    }
}

void Selectable::handlePointerDown(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    // The latest press owns the widget. If pointer 0 presses and then pointer 1, the release of 0
    // is ignored and the release of 1 ends the press.
    pressingPointer_ = eventData.pointerId;
    refreshLook();
}

void Selectable::handlePointerUp(PointerEventData& eventData) {
    // There is no IsInteractable() check here, so a release still clears the press on a widget
    // that has stopped being interactable. With no press outstanding, any pointer gets through and
    // only repaints.
    if (eventData.pointerId != pressingPointer_ && pointerDown_) return;
    pointerDown_ = false;
    refreshLook();
}

void Selectable::handlePointerEnter(PointerEventData& /*eventData*/) {
    // Recorded even while the widget is not interactable, so one made interactable under a resting
    // pointer shows its highlighted look at once.
    pointerInside_ = true;
    refreshLook();
}

void Selectable::handlePointerExit(PointerEventData& /*eventData*/) {
    pointerInside_ = false;
    refreshLook();
}

}  // namespace gr
