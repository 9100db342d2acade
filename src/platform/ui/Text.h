#pragma once
// An interface text: UTF-8 `text` in a font of the current font library,
// `fontSize` canvas units tall (the font's em size), coloured by `color`
// (its alpha fades it), broken into lines at "\n" and, with `wrap`, at the
// rectangle's width, and aligned in the rectangle by `alignment`. Glyphs are
// drawn at the screen's real pixel size, so text stays sharp at any window
// size; the transform's scale (a pop-up growing) stretches them.
//
// Texts do not catch the pointer unless `raycastTarget` is set, so labels
// over buttons or over the game surface never swallow a touch.
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace gr {

enum class FontStyle { Normal = 0, Bold = 1 };

class Font;

// The font a text on object `owner` draws with, from the current library;
// null when there is none, with an error logged once per missing name
// (`reported` remembers the name last reported).
Font* findTextFont(const std::string& font, FontStyle style, const std::string& owner, std::string& reported);

class Text : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    FontStyle fontStyle = FontStyle::Normal;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    // A line wider than the rectangle is drawn smaller until it fits, so a
    // counter that grows a digit stays inside its panel.
    bool shrinkToFit = false;
    // An outline `outlineWidth` canvas units wide round every glyph, in
    // `outlineColor`, so the text reads over busy pictures; 0 draws none.
    // As an outlined text fades (its colour's alpha) the outline fades faster
    // and the letters lighten, so a fading text never turns dark and muddy
    // over what is behind it.
    float outlineWidth = 0.0f;
    Color outlineColor{0.11f, 0.09f, 0.2f, 1.0f};

    Text() { raycastTarget = false; }
    Text(const Text&) = default;
    static std::vector<Field> fields();

    // The size the text needs at the rectangle's width (without wrapping:
    // its widest line), at the current canvas scale.
    Vector2 preferredSize();

    void prepare(const Rect& rect, float canvasScale) override;
    void populate(UIMesh& mesh, const Rect& rect) const override;

    // The font the text draws with, or null (with an error logged once)
    // when there is no such font.
    Font* resolveFont();

private:
    struct Key {
        std::string text;
        const void* face = nullptr;
        float width = 0, height = 0, fontSize = 0, lineSpacing = 0;
        TextAnchor alignment{};
        bool wrap = false;
        bool shrinkToFit = false;
        bool operator==(const Key&) const = default;
    };
    const TextLayoutResult* layout(const Rect& rect, float canvasScale);

    Key key_;
    TextLayoutResult layout_;
    FontFace* face_ = nullptr;
    bool laidOut_ = false;
    std::string reportedMissing_;
};
GR_COMPONENT(Text, "Text");

}  // namespace gr
