/*
 * Lays a string out along a circle in two steps. prepare() picks a font face for the current scale
 * and stores each letter's glyph and advance; populate() then centres the run on the circle and
 * emits one turned quad per visible glyph. populate() draws from what the last prepare() stored,
 * so a changed text or font shows only after prepare() has run again.
 */
#include "platform/ui/CircularText.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/FontLibrary.h"

namespace gr {

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
}

std::vector<Field> CircularText::fields() {
    return Field::extend(Graphic::fields(),
                         {field("text", &CircularText::text), field("font", &CircularText::font),
                          field("fontStyle", &CircularText::fontStyle), field("fontSize", &CircularText::fontSize),
                          field("radius", &CircularText::radius), field("angularOffset", &CircularText::angularOffset),
                          field("letterSpacing", &CircularText::letterSpacing)});
}

float CircularText::radiusIn(const Rect& rect) const {
    return radius > 0 ? radius : std::min(rect.width, rect.height) * 0.5f;
}

void CircularText::prepare(const Rect& /*rect*/, float canvasScale) {
    face_ = nullptr;
    letters_.clear();
    Font* f = findTextFont(font, fontStyle, name(), reportedMissing_);
    if (f == nullptr) return;
    if (fontSize <= 0 || canvasScale <= 0) return;
    // The face is chosen in screen pixels and measured back in canvas units: size 36 at scale 1.5
    // asks for 54 pixels, and with such a face one pixel is 36 / 54, about 0.67 units.
    face_ = &f->face(static_cast<int>(std::lround(fontSize * canvasScale)));
    unitsPerPixel_ = fontSize / static_cast<float>(face_->pixelSize());
    const std::u32string s = decodeUtf8(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\n') continue;
        const Glyph& g = face_->glyph(s[i]);
        const float kern = i > 0 ? face_->kerning(s[i - 1], s[i]) : 0.0f;
        letters_.push_back({&g, (g.advance + kern) * unitsPerPixel_ + letterSpacing});
    }
}

void CircularText::populate(UIMesh& mesh, const Rect& rect) const {
    if (face_ == nullptr || letters_.empty()) return;
    const float r = radiusIn(rect);
    if (r <= 0) return;
    face_->flush();
    const Texture& atlas = *face_->texture();
    float total = 0;
    for (const Letter& l : letters_) total += l.advance;
    const Vector2 centre = rect.center();
    const float middle = (90.0f + angularOffset) * DEG;
    float along = -total * 0.5f;  // arc length from the middle, clockwise positive
    for (const Letter& l : letters_) {
        const float at = along + l.advance * 0.5f;
        along += l.advance;
        const Glyph& g = *l.glyph;
        // Blank glyphs such as spaces draw nothing, but their advance has already moved the
        // position along.
        if (g.size.x <= 0 || g.size.y <= 0) continue;
        // Arc length over radius is an angle in radians. It is subtracted because angles grow
        // counter-clockwise while the text reads clockwise.
        const float theta = middle - at / r;
        // Letter frame: x along the circle (clockwise), y outwards; the
        // letter's own middle on the baseline is its origin.
        const float turn = theta - 90.0f * DEG;
        const float c = std::cos(turn), s = std::sin(turn);
        // The advance includes the letter spacing, so adding half of it back leaves equal room
        // before and after the letter.
        const float x0 = (g.offset.x * unitsPerPixel_) - l.advance * 0.5f + letterSpacing * 0.5f;
        const float y0 = r + g.offset.y * unitsPerPixel_;
        const float w = g.size.x * unitsPerPixel_, h = g.size.y * unitsPerPixel_;
        const Vector2 local[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
        Vector2 corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = centre + Vector2{local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c};
        }
        const Rect& uv = g.uv;
        const Vector2 uvs[4] = {
            {uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
        mesh.quad(atlas, corners, uvs, color);
    }
}

}  // namespace gr
