#pragma once
// Lays a text out in a rectangle: lines broken at "\n" and, when wrapping,
// between words where the next word would cross the right edge (a word
// wider than the whole line breaks between letters); each line aligned left,
// centred or right; the block of lines aligned top, middle or bottom. Sizes
// are in the element's units: the face's pixels times `unitsPerPixel`.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/ui/Font.h"

namespace gr {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct PlacedGlyph {
    // Read at drawing time: an atlas that grows moves its glyphs' uv.
    const Glyph* glyph = nullptr;
    Vector2 position;  // bottom-left of its picture
    Vector2 size;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lines = 0;
    // Widest line and the height of the block of lines.
    Vector2 size;
};

struct TextLayoutSettings {
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    // Baseline distance as a multiple of the font's own.
    float lineSpacing = 1.0f;
};

// Code points of a UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

TextLayoutResult layoutText(FontFace& face, float unitsPerPixel, std::string_view text, const Rect& area,
                            const TextLayoutSettings& settings);

}  // namespace gr
