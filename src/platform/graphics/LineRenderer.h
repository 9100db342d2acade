#pragma once
// Draws a polyline through `positions`, in world space or in the object's
// local space, with a width and colour running from start to end along the
// points and mitred corners; `loop` joins the last point back to the first.
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/Renderer.h"

namespace gr {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool loop = false;
    bool useWorldSpace = true;

    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;

    static std::vector<Field> fields();

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows or shrinks the point list (new points at the origin).
    void setPositionCount(int count);
    // An index outside the list is an ArgumentOutOfRangeError.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // Both ends the same colour.
    void setColor(Color c) { startColor = endColor = c; }

    // The points in world space.
    std::vector<Vector2> worldPoints() const;
    Bounds bounds() const override;
    void draw(DrawList& list, const Camera& camera) const override;
};
GR_COMPONENT(LineRenderer, "LineRenderer");

}  // namespace gr
