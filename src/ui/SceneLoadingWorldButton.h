#pragma once
// A clickable world object that fades to `sceneToLoad`: the picture swells
// to 1.1 times its size and settles back while the screen goes dark. A
// button that is not interactable is drawn in `disabledColor` and a click
// on it only raises OnClickedDisabled (the screen can say why it is shut).
#include <string>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/SpriteRenderer.h"
#include "ui/WorldButton.h"

namespace gr {

class SceneLoadingWorldButton : public WorldButton {
public:
    static constexpr float PUNCH_SCALE = 1.1f;
    static constexpr float PUNCH_TIME = 0.3f;
    static constexpr float SETTLE_TIME = 0.2f;

    Event<> OnClickedDisabled;
    std::string sceneToLoad = "Home";
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.8f};
    // The picture; the one on its own object when not set.
    Ref<SpriteRenderer> spriteRenderer;

    SceneLoadingWorldButton() = default;
    SceneLoadingWorldButton(const SceneLoadingWorldButton& other)
        : WorldButton(other),
          sceneToLoad(other.sceneToLoad),
          disabledColor(other.disabledColor),
          spriteRenderer(other.spriteRenderer),
          interactable_(other.interactable_) {}
    static std::vector<Field> fields();

    bool Interactable() const { return interactable_; }
    // Stores the value and recolours the picture: white, or `disabledColor`.
    void setInteractable(bool value);

    void Start() override;
    // Fades to the scene, or only raises OnClickedDisabled when not interactable.
    void TryLoadScene();

private:
    void recolour();

    bool interactable_ = true;
    Subscription ownClick_;
};
GR_COMPONENT(SceneLoadingWorldButton, "SceneLoadingWorldButton");

}  // namespace gr
