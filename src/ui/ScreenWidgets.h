#pragma once
// Small builders for the game's screens made in code: canvases, pinned
// rectangles, labels, pictures and buttons of the art set. Positions are in
// canvas units of the reference screen (1080 tall), measured from the
// anchor point given (fractions of the parent, (0, 0) bottom-left).
#include <functional>
#include <string>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace gr {

class ScreenWidgets {
public:
    // A box over a dimmed screen: the full-screen cover (which catches the
    // taps around the box), the panel in the middle and its title.
    struct Dialog {
        GameObject* root;
        GameObject* panel;
        Text* title;
    };

    // The ink of the art set's outlines, and the light text on it.
    static constexpr Color INK{0.110f, 0.090f, 0.200f, 1.0f};
    static constexpr Color LIGHT{0.96f, 0.95f, 1.0f, 1.0f};

    // The sprite of that name in the current registry, or null.
    static const Sprite* sprite(const char* name);

    // A canvas that keeps the reference height (1080 units) on every screen,
    // so wider screens get more room at the sides.
    static Canvas& canvas(const std::string& name, int sortingOrder = 0);
    // A child rectangle pinned to `anchor` of its parent (pivot there too).
    static GameObject& rect(Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                            Vector2 offset = {});
    // A child rectangle filling its parent.
    static GameObject& fill(Transform& parent, const std::string& name);
    static UIImage& image(GameObject& go, const char* spriteName, UIImage::Type type = UIImage::Type::Simple);
    static Text& label(Transform& parent, const std::string& name, const std::string& words, float fontSize,
                       Vector2 anchor, Vector2 box, Vector2 offset = {}, TextAnchor align = TextAnchor::MiddleCenter);
    // A 9-patch button with a bold caption.
    static Button& textButton(Transform& parent, const std::string& name, const char* spriteName, Vector2 anchor,
                              Vector2 size, Vector2 offset, const std::string& caption, float fontSize = 44);
    // A button that is just its picture.
    static Button& iconButton(Transform& parent, const std::string& name, const char* spriteName, Vector2 anchor,
                              Vector2 size, Vector2 offset = {});
    static Dialog dialog(Transform& parent, const std::string& name, Color cover, Vector2 panelSize,
                         const std::string& title, float titleSize);

    // Scales a panel from nothing to full size, or down to nothing and then
    // runs `closed`, over `seconds` of unscaled time (so it plays while the
    // game is paused). Either stops a scaling still running.
    static void openPanel(Transform& panel, float seconds);
    static void closePanel(Transform& panel, float seconds, std::function<void()> closed);
};

}  // namespace gr
