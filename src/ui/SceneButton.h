#pragma once
// An interface button that fades to `sceneToLoad` when clicked.
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "ui/ButtonBehaviour.h"

namespace gr {

class SceneButton : public ButtonBehaviour {
public:
    std::string sceneToLoad;

    SceneButton() = default;
    SceneButton(const SceneButton&) = default;
    static std::vector<Field> fields();

    void Clicked() override;
};
GR_COMPONENT(SceneButton, "SceneButton");

}  // namespace gr
