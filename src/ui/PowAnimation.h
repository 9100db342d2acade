#pragma once
// The burst beside an advertisement offer: from its first frame it rocks to
// `rotation` degrees and back over `rotationTime` each way (after a random
// delay of up to 1 s) and pulses to `scale` of its size and back over
// `scaleTime`, on unscaled time, so it moves on the paused end screen.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class PowAnimation : public Behaviour {
public:
    static constexpr float MAX_DELAY = 1.0f;

    float scale = 0.9f;
    float rotation = 10.0f;
    float scaleTime = 1.0f;
    float rotationTime = 1.5f;

    PowAnimation() = default;
    PowAnimation(const PowAnimation&) = default;
    static std::vector<Field> fields() {
        return {field("scale", &PowAnimation::scale), field("rotation", &PowAnimation::rotation),
                field("scaleTime", &PowAnimation::scaleTime), field("rotationTime", &PowAnimation::rotationTime)};
    }

    void Start() override;
};
GR_COMPONENT(PowAnimation, "PowAnimation");

}  // namespace gr
