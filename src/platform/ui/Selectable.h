#pragma once
// Base of the widgets a pointer works: buttons, checkboxes, sliders, the
// drop-down list. It follows the pointers that come over it and press it,
// and shows the matching look on its target graphic: a colour tint (normal,
// highlighted, pressed, disabled) or a sprite swap (a pressed and a disabled
// picture over the normal one). A widget that is not interactable shows its
// disabled look and ignores presses and clicks, but still catches pointers.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace gr {

enum class SelectableTransition { None = 0, ColorTint = 1, SpriteSwap = 2 };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

struct SpriteState {
    const Sprite* highlightedSprite = nullptr;
    const Sprite* pressedSprite = nullptr;
    const Sprite* disabledSprite = nullptr;
};

class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    // The graphic that shows the look; the object's own graphic when not set.
    Ref<Graphic> targetGraphic;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;

    ~Selectable() override = default;
    // interactable, targetGraphic, transition, colors, spriteState
    static std::vector<Field> fields();

    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    // Interactable and live.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }
    SelectionState currentSelectionState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void handlePointerDown(PointerEventData& eventData) override;
    void handlePointerUp(PointerEventData& eventData) override;
    void handlePointerEnter(PointerEventData& eventData) override;
    void handlePointerExit(PointerEventData& eventData) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    // Shows the look of the current state.
    void refreshLook();

    bool interactable_ = true;

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    int pressingPointer_ = 0;
};

// {"normalColor": colour, "highlightedColor": ..., "pressedColor": ..., "disabledColor": ...,
// "colorMultiplier": number}, every key optional.
template <>
struct FieldCodec<ColorBlock> : CopyByValue {
    static void read(const nlohmann::json& j, ColorBlock& out, TemplateReadContext& ctx);
};
// {"highlightedSprite": name, "pressedSprite": name, "disabledSprite": name}, every key optional.
template <>
struct FieldCodec<SpriteState> : CopyByValue {
    static void read(const nlohmann::json& j, SpriteState& out, TemplateReadContext& ctx);
};

}  // namespace gr
