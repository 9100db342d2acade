#include "vehicle/BodyPart.h"

namespace gr {

std::vector<Field> BodyPart::fields() { return {field("detectCollisions", &BodyPart::detectCollisions)}; }

void BodyPart::OnCollisionEnter2D(const Collision2D& /*collision*/) {
    if (!enabled() || !detectCollisions) return;
    OnHit.invoke();
    // Each part reports at most one hit.
    setEnabled(false);
}

}  // namespace gr
