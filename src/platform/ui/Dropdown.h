#pragma once
// A drop-down list: shows the chosen option in `captionText`; a click opens
// the list of options below it (above it when there is no room below), over
// everything else, with the chosen one marked. Clicking an option chooses it
// and closes the list; clicking anywhere else only closes it. Choosing a
// different option raises `onValueChanged(index)`.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gr {

class Dropdown : public Selectable, public PointerClickHandler {
public:
    struct OptionData {
        std::string text;
        const Sprite* image = nullptr;
    };

    // Canvas sorting orders above the dropdown's own canvas at which the open list draws.
    static constexpr int LIST_SORTING_OFFSET = 30000;

    Ref<Text> captionText;
    std::vector<OptionData> options;
    Event<int> onValueChanged;

    // The look of the open list.
    float itemHeight = 64.0f;
    float listPadding = 8.0f;
    const Sprite* listSprite = nullptr;
    Color listColor{0.10f, 0.12f, 0.20f, 0.96f};
    Color itemTextColor = Color::white();
    Color chosenItemColor{0.30f, 0.55f, 1.0f, 0.55f};
    // Font and size of the items; the caption's when empty or 0.
    std::string itemFont;
    float itemFontSize = 0.0f;

    Dropdown() = default;
    Dropdown(const Dropdown&) = default;
    ~Dropdown() override;
    static std::vector<Field> fields();

    int value() const { return value_; }
    // Chooses an option (clamped to the list); raises onValueChanged when it changed.
    void setValue(int index);
    void SetValueWithoutNotify(int index);

    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Writes the chosen option's text into the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list's object (with one child per option), or null.
    GameObject* listObject() const { return list_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void handlePointerClick(PointerEventData& eventData) override;

protected:
    int value_ = 0;

private:
    void set(int index, bool notify);
    Ref<GameObject> list_;
};
GR_COMPONENT(Dropdown, "Dropdown");

// An option: its text, or {"text": "High", "image": sprite name}.
template <>
struct FieldCodec<Dropdown::OptionData> : CopyByValue {
    static void read(const nlohmann::json& j, Dropdown::OptionData& out, TemplateReadContext& ctx);
};

}  // namespace gr
