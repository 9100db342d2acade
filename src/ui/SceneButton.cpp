/*
 * Passes a click on to the scene fader, with the scene name stored as a field.
 */
#include "ui/SceneButton.h"

#include "ui/SceneFader.h"

namespace gr {

std::vector<Field> SceneButton::fields() {
    return Field::extend(ButtonBehaviour::fields(), {field("sceneToLoad", &SceneButton::sceneToLoad)});
}

void SceneButton::Clicked() { SceneFader::FadeToScene(sceneToLoad); }

}  // namespace gr
