#pragma once
// The game's message box: a header, a description, a picture and one
// button on a panel that opens and closes with a 0.2 s scale animation,
// played on unscaled time so it runs while the game is paused. Used for the
// shops' item descriptions, the reset-data notice and the rate prompt.
//
// The pop-up's object covers the screen behind the panel; a tap anywhere on
// it outside the button closes the pop-up while `screenTapToClose` is set.
// Closing always resumes the game, even when the pop-up did not pause it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace gr {

class PopUp : public Behaviour, public PointerClickHandler {
public:
    // Seconds of the open and of the close animation.
    static constexpr float POP_UP_TIME = 0.2f;

    // What the picture-and-texts form of Show does with the button.
    enum class ButtonType : int {
        Frozen = 0,  // shown but not clickable
        Hidden = 1,  // hidden
        None = 2,    // left as it is
    };

    // The visible box that scales.
    Ref<GameObject> panel;
    Ref<Text> header;
    Ref<Text> description;
    // The picture, set as its override picture.
    Ref<UIImage> image;
    // A tap on the pop-up outside its button closes it.
    bool screenTapToClose = true;
    Ref<Button> button;

    PopUp() = default;
    PopUp(const PopUp& other)
        : Behaviour(other),
          PointerClickHandler(),
          panel(other.panel),
          header(other.header),
          description(other.description),
          image(other.image),
          screenTapToClose(other.screenTapToClose),
          button(other.button) {}
    static std::vector<Field> fields();

    // Opens the pop-up with what it holds, the button live and closing it
    // (every other listener of the button is dropped). Does not pause.
    void Show();
    // Pauses the game, fills in what is given (as SetData), and opens it as
    // Show() does; `onClick`, when given, then runs on the button after the
    // close.
    void Show(const std::optional<std::string>& headerText, const std::optional<std::string>& descriptionText,
              const Sprite* sprite, std::function<void()> onClick);
    // Opens the pop-up, pauses the game and sets both texts and the picture
    // (empty values too), then hides, freezes or leaves the button.
    void Show(const std::optional<std::string>& headerText, const std::optional<std::string>& descriptionText,
              const Sprite* sprite, ButtonType buttonType);
    // Sets the texts that are given and the picture if there is one, and
    // adds `onClick`, if given, to the button's listeners. The shops fill
    // the pop-up this way before Show().
    void SetData(const std::optional<std::string>& headerText, const std::optional<std::string>& descriptionText,
                 const Sprite* sprite, std::function<void()> onClick);
    // Scales the panel from nothing to full size.
    void AnimatePopUp();
    // Scales the panel to nothing and then hides the pop-up; resumes the game at once.
    void Close();
    void Close(const PointerEventData& eventData);

    // Shows or hides the panel and the pop-up's object.
    void Enable();
    void Disable();

    void handlePointerClick(PointerEventData& eventData) override;

    // Builds the game's pop-up under `parent` (a canvas): a dimmed cover,
    // a panel with the header, the picture beside the description, and an
    // "OK" button. It starts hidden.
    static PopUp& Create(Transform& parent);

private:
    Subscriptions buttonListeners_;
};
GR_COMPONENT(PopUp, "PopUp");

}  // namespace gr
