/*
 * Hands the component's values to a helper that starts both motions.
 */
#include "ui/PowAnimation.h"

#include "ui/NewItemSign.h"

namespace gr {

void PowAnimation::Start() { startSwayAndPulse(transform(), rotation, rotationTime, MAX_DELAY, scale, scaleTime); }

}  // namespace gr
