#pragma once
// Where an enemy spaceship takes its input from: x is the steering (-1 left,
// +1 right), y the throttle. The ship reads the first component on its own
// object that offers IInput; normally that is its EnemyAgent, and a
// KeyboardInput lets a person fly it.
#include <string>
#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class IInput {
public:
    virtual ~IInput() = default;
    virtual Vector2 GenerateInput() = 0;
};

// A scene component that offers IInput.
class BaseInput : public Behaviour, public IInput {
protected:
    BaseInput() = default;
    BaseInput(const BaseInput& other) : Behaviour(other) {}
};

// The input axes of the keyboard and the pad.
class KeyboardInput : public BaseInput {
public:
    std::string Horizontal = "Horizontal";
    std::string Vertical = "Vertical";

    Vector2 GenerateInput() override;

    static std::vector<Field> fields() {
        return {field("Horizontal", &KeyboardInput::Horizontal), field("Vertical", &KeyboardInput::Vertical)};
    }
};

GR_COMPONENT(KeyboardInput, "KeyboardInput");

}  // namespace gr
