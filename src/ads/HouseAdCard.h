#pragma once
// The full-screen card of a house rewarded advertisement: the promotion's
// picture, headline and message, and a countdown bar. It counts down on
// unscaled time (the game is frozen meanwhile); when the count runs out the
// reward is earned (`onRewardEarned`, once) and the card closes itself
// `closeDelay` seconds later. Its close button (Escape, Backspace, the
// pad's B) closes it at any time: before the reward, the player gets
// nothing. `onClosed` runs once, when the card goes.
#include <functional>

#include "ads/HouseAdvertising.h"
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Button;
class Text;
class UIImage;

class HouseAdCard : public Behaviour {
public:
    static constexpr const char* REWARD_EARNED = "REWARD EARNED!";

    // Seconds of the countdown and of the stay after the reward.
    float countdown = 5.0f;
    float closeDelay = 1.0f;
    std::function<void()> onRewardEarned;
    std::function<void()> onClosed;

    Ref<Text> countdownText;
    Ref<UIImage> countdownFill;
    Ref<Button> closeButton;

    HouseAdCard() = default;
    HouseAdCard(const HouseAdCard&) = delete;
    HouseAdCard& operator=(const HouseAdCard&) = delete;

    // Seconds still to count down (0 once the reward is earned).
    float Remaining() const { return remaining_; }
    bool RewardEarned() const { return earned_; }
    // Takes the card from the screen now; before the reward it pays nothing.
    void Close();
    // Lets go of the card's reports (its advertisement is going): closing
    // it then reports nothing.
    void Detach();

    void Start() override;
    void Update() override;

    // Builds the card for `promotion` on a canvas of its own that survives
    // scene loads, counting down from `countdown`.
    static HouseAdCard& Show(const HousePromotion& promotion, float countdown, float closeDelay);

private:
    void refresh();

    float remaining_ = 5.0f;
    float closingIn_ = 0.0f;
    bool earned_ = false;
    bool closed_ = false;
    bool started_ = false;
    Subscription closeClick_;
};
GR_COMPONENT(HouseAdCard, "HouseAdCard");

}  // namespace gr
