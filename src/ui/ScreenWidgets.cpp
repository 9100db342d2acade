/*
 * Assembles interface objects from a few basic pieces. The rect and fill builders create a child
 * on its parent's layer, image and label put content on it, and the button and dialog builders
 * combine these. The panel functions animate the scale of a finished panel. The builders return
 * references into the created objects, so callers can go on adjusting them.
 */
#include "ui/ScreenWidgets.h"

#include "level/Layers.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "ui/ButtonClickEvent.h"

namespace gr {

// Without a current registry the result is null, the same as for a call with nothing to search.
const Sprite* ScreenWidgets::sprite(const char* name) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    return sprites != nullptr ? sprites->find(name) : nullptr;
}

Canvas& ScreenWidgets::canvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->setLayer(Layers::UI);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    // 1080 units to the screen's height on phone shapes (16:9 and wider);
    // on squarer screens the 1920 units across fit the width instead, so
    // nothing laid out for a phone runs into its neighbour.
    c->matchWidthOrHeight = 1.0f;
    // On a 1600 by 1200 screen the 1920 units across give 0.833 pixels per unit, so the canvas
    // becomes 1440 units tall instead of 1080.
    c->screenMatchMode = ScreenMatchMode::Expand;
    c->sortingOrder = sortingOrder;
    return *c;
}

GameObject& ScreenWidgets::rect(Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                                Vector2 offset) {
    GameObject& go = parent.gameObject().CreateChild(name);
    // The layer is copied from the parent, so a whole tree built under a canvas stays on the
    // canvas's layer.
    go.setLayer(parent.gameObject().layer());
    go.AddComponent<RectTransform>()->pin(anchor, size, offset);
    return go;
}

GameObject& ScreenWidgets::fill(Transform& parent, const std::string& name) {
    GameObject& go = parent.gameObject().CreateChild(name);
    go.setLayer(parent.gameObject().layer());
    go.AddComponent<RectTransform>()->stretchToParent();
    return go;
}

UIImage& ScreenWidgets::image(GameObject& go, const char* spriteName, UIImage::Type type) {
    auto* i = go.AddComponent<UIImage>();
    i->sprite = sprite(spriteName);
    i->type = type;
    return *i;
}

Text& ScreenWidgets::label(Transform& parent, const std::string& name, const std::string& words, float fontSize,
                           Vector2 anchor, Vector2 box, Vector2 offset, TextAnchor align) {
    GameObject& go = rect(parent, name, anchor, box, offset);
    auto* t = go.AddComponent<Text>();
    t->text = words;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = LIGHT;
    return *t;
}

Button& ScreenWidgets::textButton(Transform& parent, const std::string& name, const char* spriteName, Vector2 anchor,
                                  Vector2 size, Vector2 offset, const std::string& caption, float fontSize) {
    GameObject& go = rect(parent, name, anchor, size, offset);
    image(go, spriteName, UIImage::Type::Sliced);
    auto* b = go.AddComponent<Button>();
    // Lets the button take part in the shared click event; code that listens for clicks on widgets
    // need not add these buttons again.
    go.AddComponent<ButtonClickEvent>();
    // The caption's box is as large as the button and centred on it, so the words sit in the
    // middle of the plate.
    Text& t = label(go.transform(), "Caption", caption, fontSize, {0.5f, 0.5f}, size);
    t.fontStyle = FontStyle::Bold;
    return *b;
}

Button& ScreenWidgets::iconButton(Transform& parent, const std::string& name, const char* spriteName, Vector2 anchor,
                                  Vector2 size, Vector2 offset) {
    GameObject& go = rect(parent, name, anchor, size, offset);
    image(go, spriteName);
    auto* b = go.AddComponent<Button>();
    go.AddComponent<ButtonClickEvent>();
    return *b;
}

ScreenWidgets::Dialog ScreenWidgets::dialog(Transform& parent, const std::string& name, Color cover, Vector2 panelSize,
                                            const std::string& title, float titleSize) {
    GameObject& root = fill(parent, name);
    // The cover has no sprite, only a colour, and sits on the root so that the panel, its child,
    // is drawn over it.
    root.AddComponent<UIImage>()->color = cover;
    GameObject& box = rect(root.transform(), "Panel", {0.5f, 0.5f}, panelSize);
    image(box, "panel", UIImage::Type::Sliced);
    Text& heading =
        label(box.transform(), "Title", title, titleSize, {0.5f, 1}, {panelSize.x - 120, titleSize * 1.5f}, {0, -50});
    heading.fontStyle = FontStyle::Bold;
    return {&root, &box, &heading};
}

void ScreenWidgets::openPanel(Transform& panel, float seconds) {
    Tweens::Kill(&panel);  // a close still running would hide it again
    // Opening starts from nothing even if a close was only half done, so the panel does not
    // continue from its current size.
    panel.setLocalScale(Vector3::zero());
    Tweens::Scale(panel, Vector3::one(), seconds)->SetUpdate(true);
}

void ScreenWidgets::closePanel(Transform& panel, float seconds, std::function<void()> closed) {
    // Killing the running tween also drops its completion callback: when a second close follows
    // quickly, just the later `closed` runs.
    Tweens::Kill(&panel);
    Tweens::Scale(panel, Vector3::zero(), seconds)->SetUpdate(true)->OnComplete(std::move(closed));
}

}  // namespace gr
