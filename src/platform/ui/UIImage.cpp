/*
 * Builds the mesh of a sprite or a plain coloured rectangle. populate picks the texture, lets
 * drawRect shrink the rectangle to the sprite's proportions if asked, then draws one stretched
 * rectangle, a grid of up to nine, or a partial fill. Horizontal and vertical fills are a cut
 * rectangle, a radial one is a fan of triangles round the centre. Texture coordinates are cut
 * along with the shape, so a fill uncovers the picture instead of squeezing it.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/SpriteMesh.h"

namespace gr {

namespace {
constexpr float PI = 3.14159265358979f;

// Where the ray from the rectangle's centre at `angle` (radians) leaves it.
Vector2 edgePoint(const Rect& r, float angle) {
    // The nearer of the side walls and the top or bottom stops the ray. In a 200 by 100 rectangle
    // at 45 degrees the distances are 141 and 70.7, so it leaves through the top, 50 right of and
    // 50 above the centre.
    const Vector2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const float dx = std::cos(angle), dy = std::sin(angle);
    float t = std::numeric_limits<float>::infinity();
    // Skips a division by nearly zero; sine and cosine are never both that small, so one of the
    // two tests sets t.
    if (std::abs(dx) > 1e-6f) t = std::min(t, hw / std::abs(dx));
    if (std::abs(dy) > 1e-6f) t = std::min(t, hh / std::abs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

Vector2 uvOf(const Rect& r, Vector2 p) {
    return {r.width != 0 ? (p.x - r.x) / r.width : 0.0f, r.height != 0 ? (p.y - r.y) / r.height : 0.0f};
}
}  // namespace

std::vector<Field> UIImage::fields() {
    return Field::extend(
        Graphic::fields(),
        {field("sprite", &UIImage::sprite), field("type", &UIImage::type), field("fillMethod", &UIImage::fillMethod),
         field("fillOrigin", &UIImage::fillOrigin), field("fillAmount", &UIImage::fillAmount),
         field("fillClockwise", &UIImage::fillClockwise), field("preserveAspect", &UIImage::preserveAspect)});
}

Vector2 UIImage::nativeSize() const {
    const Sprite* s = activeSprite();
    if (s == nullptr || s->pixelsPerUnit <= 0) return {0, 0};
    // A sprite 200 pixels wide at 50 pixels per unit has k = 2 and is 400 canvas units wide.
    const float k = REFERENCE_PIXELS_PER_UNIT / s->pixelsPerUnit;
    return {s->pixelWidth * k, s->pixelHeight * k};
}

void UIImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    const Vector2 size = nativeSize();
    if (rt == nullptr || size.x <= 0) return;
    // The anchors are brought together so that sizeDelta alone gives the size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = size;
}

Rect UIImage::drawRect(const Rect& rect) const {
    const Vector2 native = nativeSize();
    if (!preserveAspect || native.x <= 0 || native.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const float aspect = native.x / native.y;
    Rect r = rect;
    // The rectangle is too wide for the picture: 300 by 100 with a 2:1 sprite becomes 200 by 100,
    // moved 50 to the right to stay centred.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / aspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    }
    return r;
}

void UIImage::populate(UIMesh& mesh, const Rect& rect) const {
    const Sprite* s = activeSprite();
    // Without a picture the white texture leaves just the colour to show.
    const Texture& texture = s != nullptr && s->texture ? *s->texture : *Texture::white();
    const Rect r = drawRect(rect);
    if (r.width <= 0 || r.height <= 0) return;
    // A sliced image whose sprite has no border falls through to the plain stretched rectangle.
    if (type == Type::Sliced && s != nullptr && s->texture && s->border.any()) {
        populateSliced(mesh, texture, *s, r);
    } else if (type == Type::Filled) {
        populateFilled(mesh, texture, r);
    } else {
        mesh.rect(texture, r, Rect(0, 0, 1, 1), color);
    }
}

void UIImage::populateSliced(UIMesh& mesh, const Texture& texture, const Sprite& s, const Rect& r) const {
    // The sprite mesh works in world units at the sprite's own pixels per
    // unit; at 1/100 of the canvas size its edges come out in hundredths.
    const SpriteMesh::Grid g =
        SpriteMesh::slicedGrid(s, {r.width / REFERENCE_PIXELS_PER_UNIT, r.height / REFERENCE_PIXELS_PER_UNIT});
    float xs[4], ys[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // Measured from the grid's first line, so the result starts at the rectangle's corner
        // wherever the grid has its origin.
        xs[i] = r.x + (g.xs[i] - g.xs[0]) * REFERENCE_PIXELS_PER_UNIT;
        ys[i] = r.y + (g.ys[i] - g.ys[0]) * REFERENCE_PIXELS_PER_UNIT;
    }
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            const float w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
            // A sprite without, say, a left border has an empty column there.
            if (w <= 0 || h <= 0) continue;
            mesh.rect(texture, Rect(xs[col], ys[row], w, h),
                      Rect(g.us[col], g.vs[row], g.us[col + 1] - g.us[col], g.vs[row + 1] - g.vs[row]), color);
        }
    }
}

void UIImage::populateFilled(UIMesh& mesh, const Texture& texture, const Rect& r) const {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    // Besides having nothing to draw, a zero fill would make the sweep zero, and the radial code
    // divides by it.
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * f;
        const bool fromRight = fillOrigin == 1;
        // At 0.25 from the right this is the last quarter of the rectangle, with u from 0.75 to 1.
        const Rect area(fromRight ? r.xMax() - w : r.x, r.y, w, r.height);
        mesh.rect(texture, area, Rect(fromRight ? 1 - f : 0, 0, f, 1), color);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        const float h = r.height * f;
        const bool fromTop = fillOrigin == 1;
        const Rect area(r.x, fromTop ? r.yMax() - h : r.y, r.width, h);
        mesh.rect(texture, area, Rect(0, fromTop ? 1 - f : 0, 1, f), color);
        return;
    }
    // Radial: a fan from the centre over the part of the edge the sweep covers.
    const float startDegrees[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = startDegrees[std::clamp(fillOrigin, 0, 3)] * PI / 180.0f;
    // Angles grow counter-clockwise, so a clockwise sweep is negative: a quarter from the top runs
    // from 90 to 0 degrees.
    const float sweep = (fillClockwise ? -1.0f : 1.0f) * f * 2.0f * PI;
    std::vector<float> angles{start};
    // The fan joins its edge points with straight lines, so each corner passed must be a point
    // too, or it would be cut off.
    const float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                                   std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
    // atan2 stays within half a turn of zero, but a sweep can reach from -450 to 540 degrees, so
    // each corner is tried at several whole turns.
    std::vector<float> passed;
    for (float corner : cornerAngles) {
        // Every turn of the corner that lies strictly inside the sweep.
        for (int k = -2; k <= 2; ++k) {
            const float a = corner + static_cast<float>(k) * 2.0f * PI;
            // The fraction of the sweep at which the corner is met, positive in either direction:
            // a corner at 45 in a sweep from 90 to 0 gives -45 / -90 = 0.5.
            const float t = (a - start) / sweep;
            if (t > 0 && t < 1) passed.push_back(a);
        }
    }
    // Sorted by that fraction and not by angle, since angles fall along a clockwise sweep.
    std::sort(passed.begin(), passed.end(),
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    angles.insert(angles.end(), passed.begin(), passed.end());
    angles.push_back(start + sweep);

    std::vector<Vector2> points{r.center()};
    for (float a : angles) points.push_back(edgePoint(r, a));
    std::vector<Vector2> uvs;
    uvs.reserve(points.size());
    // Taken from each point's place in the whole rectangle, so the picture stays still while the
    // fill changes.
    for (const Vector2& p : points) uvs.push_back(uvOf(r, p));
    mesh.fan(texture, points, uvs, color);
}

}  // namespace gr
