#pragma once
// Base of everything an interface draws: images, texts, circular texts. A
// graphic sits on an object with a RectTransform under a Canvas and draws
// into its rectangle, tinted by `color` (and by the look its button gives it,
// `stateTint`), with `material` or the default sprite material. When
// `raycastTarget` is set, the graphic catches pointers over its rectangle:
// the pointer's events go to the first handler up its hierarchy, and nothing
// behind it gets them.
#include <memory>

#include <vector>
#include "foundation/Color.h"
#include "foundation/Vector.h"

#include "platform/engine/Component.h"
#include "platform/engine/Field.h"
#include "platform/graphics/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMesh.h"

namespace gr {

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // The material asset drawn with; none means the default sprite material.
    std::shared_ptr<Material> material;

    ~Graphic() override = default;
    // color, raycastTarget, material
    static std::vector<Field> fields();

    // Set by a button's colour transition; multiplies `color` when drawn.
    Color stateTint() const { return stateTint_; }
    void setStateTint(Color value) { stateTint_ = value; }

    const Material& drawMaterial() const;
    RectTransform* rectTransform() const;

    // Called for every graphic of a frame before any draws, with its
    // rectangle and the canvas scale: texts lay out and put their glyphs in
    // the atlas here, so no atlas changes while the frame is being drawn.
    virtual void prepare(const Rect& /*rect*/, float /*canvasScale*/) {}
    // Appends the graphic's geometry, in its rectangle's units.
    virtual void populate(UIMesh& mesh, const Rect& rect) const = 0;
    // Whether a point of its rectangle (in its units) catches the pointer.
    virtual bool hitTest(Vector2 local, const Rect& rect) const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color stateTint_ = Color::white();
};

}  // namespace gr
