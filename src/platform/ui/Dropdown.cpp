/*
 * Keeps the chosen index within the options and builds the open list from fresh objects each time
 * it is shown. Choosing an index goes through set(), which clamps it, rewrites the caption and
 * then notifies. Show() puts a separate canvas under the outermost one, holding a full-screen
 * blocker and, over it, a panel with one item per option. Blocker and items refer back to the
 * dropdown and close the list through Hide(). list_ tells whether a list is open, so it also
 * decides what a click on the dropdown does.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"

namespace gr {

namespace dropdown_detail {

// The full-screen catch behind an open list: a click there closes it.
class Blocker : public Behaviour, public PointerClickHandler {
public:
    Ref<Dropdown> owner;
    void handlePointerClick(PointerEventData& /*eventData*/) override {
        // The Ref yields null once the dropdown is gone, and the click then does nothing.
        if (Dropdown* d = owner.get()) d->Hide();
    }
};

// One option of an open list.
class Item : public Button {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void handlePointerClick(PointerEventData& eventData) override {
        // The item's own onClick is raised before the dropdown's value changes, so its listeners
        // still see the old choice.
        Button::handlePointerClick(eventData);
        if (Dropdown* d = owner.get()) {
            d->setValue(index);
            d->Hide();
        }
    }
};

}  // namespace dropdown_detail

Dropdown::~Dropdown() = default;

std::vector<Field> Dropdown::fields() {
    return Field::extend(Selectable::fields(),
                         {field("captionText", &Dropdown::captionText), field("options", &Dropdown::options),
                          field("value", &Dropdown::value_), field("itemHeight", &Dropdown::itemHeight),
                          field("listPadding", &Dropdown::listPadding), field("listSprite", &Dropdown::listSprite),
                          field("listColor", &Dropdown::listColor), field("itemTextColor", &Dropdown::itemTextColor),
                          field("chosenItemColor", &Dropdown::chosenItemColor), field("itemFont", &Dropdown::itemFont),
                          field("itemFontSize", &Dropdown::itemFontSize)});
}

void FieldCodec<Dropdown::OptionData>::read(const nlohmann::json& j, Dropdown::OptionData& out,
                                            TemplateReadContext& ctx) {
    // A bare string is the short form of an option and leaves its image as it was.
    if (json::isString(j)) {
        out.text = json::string(j, ctx);
        return;
    }
    if (!json::isObject(j)) ctx.fail("expected an option: its text, or {\"text\": text, \"image\": sprite}");
    for (const std::string& key : json::keys(j)) {
        auto scope = ctx.key(key);
        const nlohmann::json& value = *json::member(j, key);
        if (key == "text") {
            out.text = json::string(value, ctx);
        } else if (key == "image") {
            FieldCodec<const Sprite*>::read(value, out.image, ctx);
        } else {
            ctx.fail("unknown key; an option has \"text\" and \"image\"");
        }
    }
}

void Dropdown::set(int index, bool notify) {
    const int last = static_cast<int>(options.size()) - 1;
    // With three options an index of 7 becomes 2 and -1 becomes 0. An empty list gives 0, which
    // std::clamp could not do, as its upper bound would be -1.
    index = last < 0 ? 0 : std::clamp(index, 0, last);
    const bool changed = index != value_;
    value_ = index;
    // The caption is rewritten even when the index stays the same, because the option's text may
    // have changed. It comes before the event, so listeners find both value and caption up to
    // date.
    RefreshShownValue();
    if (changed && notify) onValueChanged.invoke(value_);
}

void Dropdown::setValue(int index) { set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { set(index, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // The value goes back to 0 without raising onValueChanged, even if another option was chosen.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.get()) {
        // The range is tested here because value_ can be 0 with no options, or come unclamped from
        // content; the caption is then emptied.
        caption->text = value_ >= 0 && value_ < static_cast<int>(options.size())
                            ? options[static_cast<std::size_t>(value_)].text
                            : std::string();
    }
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    SetValueWithoutNotify(value_);  // a value from content may lie outside the options
}

void Dropdown::OnDisable() {
    // The open list hangs under the root canvas, not under the dropdown, so it would stay on
    // screen if it were not closed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::handlePointerClick(PointerEventData& /*eventData*/) {
    if (!IsInteractable()) return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Hide() {
    if (GameObject* list = list_.get()) {
        // Switching the list off first takes it out of pointer handling at once, whenever Destroy
        // removes the object.
        list->SetActive(false);
        Object::Destroy(list);
    }
    list_ = nullptr;
}

void Dropdown::Show() {
    // An open list is never built twice, and an empty or inactive dropdown opens nothing.
    if (IsExpanded() || options.empty() || !isActiveAndEnabled()) return;
    const RectTransform* own = GetComponent<RectTransform>();
    Canvas* canvas = own != nullptr ? own->canvas() : nullptr;
    if (canvas == nullptr) return;
    // The root canvas holds the list, on a canvas of its own above everything.
    Canvas* root = canvas;
    // Climbs from canvas to canvas until no parent has one, so the list is not confined to a
    // nested canvas.
    while (Transform* p = root->transform().parent()) {
        Canvas* up = p->gameObject().GetComponentInParent<Canvas>(true);
        if (up == nullptr) break;
        root = up;
    }
    GameObject& holder = root->gameObject().CreateChild("Dropdown List");
    holder.setLayer(gameObject().layer());
    auto* listCanvas = holder.AddComponent<Canvas>();
    // The scaling settings are copied from the root, so item heights and font sizes come out at
    // the root canvas's scale.
    listCanvas->referenceResolution = root->referenceResolution;
    listCanvas->matchWidthOrHeight = root->matchWidthOrHeight;
    listCanvas->screenMatchMode = root->screenMatchMode;
    // The order counts from the dropdown's nearest canvas, not from the root, so the list lies
    // above a nested canvas that is itself raised.
    listCanvas->sortingOrder = canvas->sortingOrder + LIST_SORTING_OFFSET;
    holder.AddComponent<RectTransform>()->stretchToParent();

    // The blocker is created before the panel because later siblings lie on top; the other way
    // round it would catch the clicks meant for the items.
    GameObject& blockerObject = holder.CreateChild("Blocker");
    blockerObject.AddComponent<RectTransform>()->stretchToParent();
    blockerObject.AddComponent<UIImage>()->color = Color::clear();
    blockerObject.AddComponent<dropdown_detail::Blocker>()->owner = this;

    // The list's place: under the dropdown, as wide, in the list canvas's units.
    const UIFrame frame = own->frame();
    const Rect screen = frame.screenBounds();
    // The dropdown's bounds are in screen pixels, so dividing by the list canvas's scale gives
    // units that fit the panel even if the two canvases scale differently.
    const float scale = listCanvas->scaleFactor();
    const float width = screen.width / scale;
    const float height = static_cast<float>(options.size()) * itemHeight + 2 * listPadding;
    const float bottom = screen.y / scale;
    const float topEdge = (screen.y + screen.height) / scale;
    const float left = screen.x / scale;
    // The list opens upwards only if it does not fit below and does fit above. Five options of 64
    // with padding 8 need 336 units: with the dropdown's bottom at 300 and top at 360 on a canvas
    // 1080 high, the list goes up and ends at 696. If neither side fits, it goes down.
    const bool below = bottom - height >= 0 || topEdge + height > listCanvas->size().y;

    GameObject& panel = holder.CreateChild("Options");
    auto* panelRect = panel.AddComponent<RectTransform>();
    panelRect->anchorMin = panelRect->anchorMax = {0, 0};
    // The pivot is the panel edge that touches the dropdown, so the panel grows away from it in
    // either direction.
    panelRect->pivot = {0, below ? 1.0f : 0.0f};
    panelRect->sizeDelta = {width, height};
    panelRect->setAnchoredPosition({left, below ? bottom : topEdge});
    auto* background = panel.AddComponent<UIImage>();
    background->sprite = listSprite;
    background->type =
        listSprite != nullptr && listSprite->border.any() ? UIImage::Type::Sliced : UIImage::Type::Simple;
    background->color = listColor;

    const Text* caption = captionText.get();
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject& itemObject = panel.CreateChild("Item " + std::to_string(i));
        auto* r = itemObject.AddComponent<RectTransform>();
        r->anchorMin = {0, 1};
        r->anchorMax = {1, 1};
        r->pivot = {0.5f, 1};
        r->sizeDelta = {-2 * listPadding, itemHeight};
        // Items hang from the panel's top edge: with the default sizes, item 2 starts at -8 - 2 *
        // 64 = -136.
        r->setAnchoredPosition({0, -listPadding - static_cast<float>(i) * itemHeight});
        auto* look = itemObject.AddComponent<UIImage>();
        look->color = static_cast<int>(i) == value_ ? chosenItemColor : Color(1, 1, 1, 0.1f);
        auto* item = itemObject.AddComponent<dropdown_detail::Item>();
        item->owner = this;
        item->index = static_cast<int>(i);
        // Tints multiply the item's faint colour: these make it show under the pointer.
        item->colors.highlightedColor = Color(1, 1, 1, 3);
        item->colors.pressedColor = Color(0.8f, 0.8f, 0.8f, 5);

        GameObject& label = itemObject.CreateChild("Label");
        auto* lr = label.AddComponent<RectTransform>();
        lr->stretchToParent();
        lr->sizeDelta = {-2 * listPadding, 0};
        auto* text = label.AddComponent<Text>();
        text->text = options[i].text;
        // The item font falls back to the caption's, then to the default of a new Text.
        text->font = !itemFont.empty() ? itemFont : caption != nullptr ? caption->font : text->font;
        text->fontStyle = caption != nullptr ? caption->fontStyle : FontStyle::Normal;
        text->fontSize = itemFontSize > 0 ? itemFontSize : caption != nullptr ? caption->fontSize : itemHeight * 0.5f;
        text->alignment = TextAnchor::MiddleLeft;
        text->wrap = false;
        text->color = itemTextColor;
    }
    // Recorded last, so IsExpanded() turns true once the list is complete.
    list_ = &holder;
}

}  // namespace gr
