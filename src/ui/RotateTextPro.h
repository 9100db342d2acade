#pragma once
// Runs a circular text round its circle at 20 degrees per second and keeps
// the text's object on `target`.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CircularText.h"

namespace gr {

class RotateTextPro : public Behaviour {
public:
    static constexpr float DEGREES_PER_SECOND = 20.0f;

    // The circular text it turns; the one on its own object when not set.
    Ref<CircularText> circularText;
    Ref<Transform> target;

    RotateTextPro() = default;
    RotateTextPro(const RotateTextPro&) = default;
    static std::vector<Field> fields() {
        return {field("circularText", &RotateTextPro::circularText), field("target", &RotateTextPro::target)};
    }

    void Awake() override;
    void Update() override;
};
GR_COMPONENT(RotateTextPro, "RotateTextPro");

}  // namespace gr
