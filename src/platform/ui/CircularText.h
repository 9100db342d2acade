#pragma once
// A text laid out along a circle round the centre of its rectangle: the
// baseline runs on the circle of `radius` canvas units (half the smaller
// side of the rectangle when 0 or less), letters upright as seen from
// outside, reading clockwise. The middle of the text sits at the top of
// the circle turned by `angularOffset` degrees (counter-clockwise), so
// animating the offset runs the text round the circle.
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace gr {

class CircularText : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    FontStyle fontStyle = FontStyle::Normal;
    float fontSize = 36.0f;
    float radius = 0.0f;
    float angularOffset = 0.0f;
    // Extra room between letters, in canvas units.
    float letterSpacing = 0.0f;

    CircularText() { raycastTarget = false; }
    CircularText(const CircularText&) = default;
    static std::vector<Field> fields();

    // The circle's radius for a rectangle.
    float radiusIn(const Rect& rect) const;

    void prepare(const Rect& rect, float canvasScale) override;
    void populate(UIMesh& mesh, const Rect& rect) const override;

private:
    struct Letter {
        const Glyph* glyph;
        float advance;
    };
    FontFace* face_ = nullptr;
    float unitsPerPixel_ = 1.0f;
    std::vector<Letter> letters_;
    std::string laidOutText_;
    std::string reportedMissing_;
};
GR_COMPONENT(CircularText, "CircularText");

}  // namespace gr
