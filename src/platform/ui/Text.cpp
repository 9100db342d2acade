/*
 * Draws a string as textured glyph rectangles in two steps that share cached state. prepare picks
 * a font face for the real pixel size, lays the text out and keeps the result; populate, which is
 * const, only reads that result and adds rectangles to the mesh. So prepare must have succeeded
 * before populate, or nothing is drawn. The layout is redone only when a value in Key differs from
 * the last time. preferredSize measures on its own and leaves the cache alone.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"

namespace gr {

namespace {
// How far towards white a fading outlined text has gone once it is gone.
constexpr float FADE_LIGHTEN = 0.75f;
}  // namespace

// `reported` holds a single name, so a missing font that is looked up again and again logs once,
// and a change to another missing name logs again.
Font* findTextFont(const std::string& font, FontStyle style, const std::string& owner, std::string& reported) {
    FontLibrary* library = FontLibrary::current();
    Font* f = nullptr;
    if (library != nullptr) f = style == FontStyle::Bold ? library->findBold(font) : library->find(font);
    if (f == nullptr && reported != font) {
        reported = font;
        Log::Error("text on \"" + owner + "\": " +
                   (library == nullptr ? std::string("no fonts are loaded") : "there is no font \"" + font + "\""));
    }
    return f;
}

std::vector<Field> Text::fields() {
    return Field::extend(
        Graphic::fields(),
        {field("text", &Text::text), field("font", &Text::font), field("fontStyle", &Text::fontStyle),
         field("fontSize", &Text::fontSize), field("alignment", &Text::alignment), field("wrap", &Text::wrap),
         field("lineSpacing", &Text::lineSpacing), field("shrinkToFit", &Text::shrinkToFit),
         field("outlineWidth", &Text::outlineWidth), field("outlineColor", &Text::outlineColor)});
}

Font* Text::resolveFont() { return findTextFont(font, fontStyle, name(), reportedMissing_); }

const TextLayoutResult* Text::layout(const Rect& rect, float canvasScale) {
    Font* f = resolveFont();
    if (f == nullptr || fontSize <= 0 || canvasScale <= 0) {
        laidOut_ = false;  // nothing to draw, not the last layout
        return nullptr;
    }
    // A size of 36 units at scale 1.5 asks for a face of 54 pixels.
    const int pixels = static_cast<int>(std::lround(fontSize * canvasScale));
    FontFace* face = &f->face(pixels);
    // The key holds the face for the full size, even when a smaller one ends up drawing, so a
    // shrunk text still matches its key on the next call and is not laid out again.
    Key key{text, face, rect.width, rect.height, fontSize, lineSpacing, alignment, wrap, shrinkToFit};
    if (!laidOut_ || !(key == key_)) {
        const TextLayoutSettings options{alignment, wrap, lineSpacing};
        // Dividing by the face's own pixel size turns its pixels back into canvas units and
        // absorbs the rounding above: 36 units on a 54 pixel face is 0.667 units per pixel.
        layout_ = layoutText(*face, fontSize / static_cast<float>(face->pixelSize()), text, rect, options);
        // Too wide: once more at the size that fits, a pixel at a time
        // smaller while rounding still leaves it too wide.
        if (shrinkToFit && rect.width > 0 && layout_.size.x > rect.width) {
            // Width is taken as proportional to size: 36 units that come out 240 wide in a 200
            // wide rectangle give 30.
            float size = fontSize * rect.width / layout_.size.x;
            // After four tries the last layout is kept, even if it is still too wide.
            for (int tries = 0; tries < 4 && size > 0; ++tries) {
                // Rounded down, since rounding up could bring back the width just rejected; 1 is
                // the smallest face asked for.
                const int smaller = std::max(1, static_cast<int>(std::floor(size * canvasScale)));
                face = &f->face(smaller);
                layout_ = layoutText(*face, size / static_cast<float>(face->pixelSize()), text, rect, options);
                if (layout_.size.x <= rect.width) break;
                // One screen pixel in canvas units, 0.667 at scale 1.5.
                size -= 1.0f / canvasScale;
            }
        }
        key_ = std::move(key);
        // populate needs the face the glyphs were laid out with, which may be the smaller one, for
        // its atlas.
        face_ = face;
        laidOut_ = true;
    }
    return &layout_;
}

// Measures at the full fontSize, ignoring shrinkToFit. Wrapping is dropped when the rectangle has
// no width, as each letter would otherwise get a line of its own.
Vector2 Text::preferredSize() {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt != nullptr ? rt->canvas() : nullptr;
    const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
    const Rect area = rt != nullptr ? rt->rect() : Rect();
    Font* f = resolveFont();
    if (f == nullptr || fontSize <= 0) return {};
    FontFace& face = f->face(static_cast<int>(std::lround(fontSize * scale)));
    const float unitsPerPixel = fontSize / static_cast<float>(face.pixelSize());
    return layoutText(face, unitsPerPixel, text, area, {alignment, wrap && area.width > 0, lineSpacing}).size;
}

void Text::prepare(const Rect& rect, float canvasScale) { layout(rect, canvasScale); }

void Text::populate(UIMesh& mesh, const Rect& /*rect*/) const {
    if (!laidOut_ || face_ == nullptr || layout_.glyphs.empty()) return;
    face_->flush();
    const Texture& atlas = *face_->texture();
    Color fill = color;
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        // A fading outlined text lightens as it goes, so it never sinks into
        // a muddy mix with what is behind it; its outline goes first.
        const float gone = 1.0f - std::clamp(color.a, 0.0f, 1.0f);
        // Each channel moves towards 1: at alpha 0.5 a channel of 0.2 becomes 0.2 + 0.8 * 0.5 *
        // 0.75 = 0.5.
        fill = Color{color.r + (1.0f - color.r) * gone * FADE_LIGHTEN, color.g + (1.0f - color.g) * gone * FADE_LIGHTEN,
                     color.b + (1.0f - color.b) * gone * FADE_LIGHTEN, color.a};
        // Squared, so at alpha 0.5 only a quarter of the outline is left.
        const float fade = color.a * color.a;
        const Color ink{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * fade};
        // Eight copies round the glyph, at the outline's width, under it.
        constexpr float DIAGONAL = 0.7071f;
        const Vector2 around[] = {{1, 0},
                                  {-1, 0},
                                  {0, 1},
                                  {0, -1},
                                  {DIAGONAL, DIAGONAL},
                                  {-DIAGONAL, DIAGONAL},
                                  {DIAGONAL, -DIAGONAL},
                                  {-DIAGONAL, -DIAGONAL}};
        // The outlines of all glyphs are added before the first letter, so no outline covers a
        // neighbouring letter.
        for (const Vector2 d : around) {
            for (const PlacedGlyph& g : layout_.glyphs) {
                mesh.rect(
                    atlas,
                    Rect(g.position.x + d.x * outlineWidth, g.position.y + d.y * outlineWidth, g.size.x, g.size.y),
                    g.glyph->uv, ink);
            }
        }
    }
    for (const PlacedGlyph& g : layout_.glyphs) {
        mesh.rect(atlas, Rect(g.position.x, g.position.y, g.size.x, g.size.y), g.glyph->uv, fill);
    }
}

}  // namespace gr
