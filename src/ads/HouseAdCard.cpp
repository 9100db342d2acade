/*
 * Builds the full-screen card of a house advertisement and runs it to its end. Show lays out the
 * widgets and hands the card those it must update; Update then goes through two phases, first
 * `remaining_` down to the reward, then `closingIn_` down to closing. Both the timer and the close
 * button end in Close, which destroys the whole canvas. Each callback is moved out of its member
 * before it is called, so it runs at most once.
 */
#include "ads/HouseAdCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {
using W = ScreenWidgets;

constexpr Color COVER{0.055f, 0.039f, 0.129f, 0.985f};
constexpr Color PICTURE_BACK{0.16f, 0.12f, 0.32f, 1.0f};
constexpr Color GOLD{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Color SOFT{0.78f, 0.74f, 0.95f, 1.0f};
constexpr Vector2 BAR_SIZE{1000, 44};
}  // namespace

void HouseAdCard::Start() {
    // Show sets `started_` itself, so this branch serves a card added without it, whose
    // `countdown` must be set before its first Start or Update.
    if (!started_) {
        remaining_ = countdown;
        started_ = true;
    }
    refresh();
}

void HouseAdCard::Update() {
    if (closed_) return;
    if (!started_) Start();
    const float dt = Time::unscaledDeltaTime();
    if (!earned_) {
        remaining_ -= dt;
        // The small tolerance absorbs rounding left by repeated subtraction, which could otherwise
        // cost one more frame at the end of the count.
        if (remaining_ <= 1e-4f) {
            remaining_ = 0.0f;
            earned_ = true;
            closingIn_ = closeDelay;
            refresh();
            // The state and the text are settled before the reward runs, and nothing is touched
            // after it, so the callback may close the card. Returning here also keeps this frame's
            // time from counting towards the closing delay.
            if (auto reward = std::exchange(onRewardEarned, nullptr)) reward();
            return;
        }
    } else {
        closingIn_ -= dt;
        if (closingIn_ <= 1e-4f) {
            Close();
            return;
        }
    }
    refresh();
}

// Draws the current state; a widget that is gone is skipped.
void HouseAdCard::refresh() {
    if (Text* text = countdownText.get()) {
        text->text =
            earned_ ? REWARD_EARNED
                    : "REWARD IN " + std::to_string(static_cast<int>(std::ceil(std::max(remaining_ - 1e-3f, 0.0f))));
        text->color = earned_ ? GOLD : W::LIGHT;
    }
    if (UIImage* fill = countdownFill.get()) {
        // The bar grows as time runs out: with 2 of 5 seconds left it is 1 - 2 / 5 = 0.6 full. A
        // countdown of zero shows a full bar and avoids the division.
        fill->fillAmount = countdown > 0 ? std::clamp(1.0f - remaining_ / countdown, 0.0f, 1.0f) : 1.0f;
    }
}

// The flag is set first, so a second call, even from inside `onClosed`, does nothing. Dropping
// `onRewardEarned` means an early close never pays. `onClosed` is moved to a local and called
// last, so it does not depend on the card once that is destroyed.
void HouseAdCard::Close() {
    if (closed_) return;
    closed_ = true;
    onRewardEarned = nullptr;
    std::function<void()> closed = std::exchange(onClosed, nullptr);
    // The canvas the card stands on goes with it.
    Object::Destroy(transform().root().gameObject());
    if (closed) closed();
}

// The card stays on the screen and goes on counting; only its two callbacks are dropped.
void HouseAdCard::Detach() {
    onRewardEarned = nullptr;
    onClosed = nullptr;
}

// The two callbacks are not set here: the caller puts them on the returned card.
HouseAdCard& HouseAdCard::Show(const HousePromotion& promotion, float countdown, float closeDelay) {
    Canvas& canvas = W::canvas("House Ad Canvas", HouseAdvertising::CARD_SORTING_ORDER);
    GameObject& root = canvas.gameObject();
    DontDestroyOnLoad(root);
    Transform& screen = canvas.transform();

    // The cover catches every tap: nothing under the card is touched while it shows.
    GameObject& cover = W::fill(screen, "Cover");
    cover.AddComponent<UIImage>()->color = COVER;

    // The two escapes are the UTF-8 bytes of a middle dot. The space after them matters, as a hex
    // escape would take in a following letter such as F.
    Text& tag = W::label(screen, "Ad Tag", "AD  \xC2\xB7  FROM THE GRAVITY ROVER TEAM", 30, {0, 1}, {900, 50},
                         {48, -48}, TextAnchor::MiddleLeft);
    tag.color = SOFT;

    Button& close = W::iconButton(screen, "CloseAdButton", "button-close", {1, 1}, {120, 120}, {-40, -36});
    auto* keys = close.gameObject().AddComponent<KeyShortcut>();
    keys->keys = {"Escape", "Backspace"};
    keys->gamepadButtons = {"East", "Back"};

    GameObject& frame = W::rect(screen, "Picture Frame", {0.5f, 0.5f}, {620, 500}, {-440, 60});
    W::image(frame, "panel", UIImage::Type::Sliced).color = PICTURE_BACK;
    GameObject& picture = W::rect(frame.transform(), "Picture", {0.5f, 0.5f}, {540, 420});
    UIImage& image = W::image(picture, promotion.sprite.c_str());
    image.preserveAspect = true;
    image.raycastTarget = false;
    // Without a sprite the picture is hidden and the empty frame stays.
    if (image.sprite == nullptr) picture.SetActive(false);

    Text& headline = W::label(screen, "Headline", promotion.headline, 76, {0.5f, 0.5f}, {900, 130}, {380, 230},
                              TextAnchor::MiddleLeft);
    headline.fontStyle = FontStyle::Bold;
    headline.shrinkToFit = true;
    Text& message =
        W::label(screen, "Message", promotion.message, 42, {0.5f, 0.5f}, {900, 280}, {380, 15}, TextAnchor::UpperLeft);
    message.color = SOFT;
    message.shrinkToFit = true;

    GameObject& track = W::rect(screen, "Countdown Track", {0.5f, 0}, BAR_SIZE, {0, 130});
    UIImage& trackImage = W::image(track, "slider-track", UIImage::Type::Sliced);
    trackImage.raycastTarget = false;
    GameObject& fill = W::fill(track.transform(), "Countdown Fill");
    UIImage& fillImage = W::image(fill, "slider-fill", UIImage::Type::Filled);
    // The filled part follows `fillAmount`, which refresh sets from the time left.
    fillImage.fillMethod = UIImage::FillMethod::Horizontal;
    fillImage.fillOrigin = 0;
    fillImage.color = GOLD;
    fillImage.raycastTarget = false;
    Text& count = W::label(screen, "Countdown", "", 48, {0.5f, 0}, {BAR_SIZE.x, 70}, {0, 190});
    count.fontStyle = FontStyle::Bold;
    Text& hint =
        W::label(screen, "Close Hint", "Watch to the end for your reward", 30, {0.5f, 0}, {BAR_SIZE.x, 50}, {0, 70});
    hint.color = SOFT;

    auto* card = root.AddComponent<HouseAdCard>();
    card->countdown = countdown;
    card->closeDelay = closeDelay;
    card->remaining_ = countdown;
    // With the time already set, this keeps Start from setting it again, and the refresh below
    // shows the full count before the first Update.
    card->started_ = true;
    card->countdownText = &count;
    card->countdownFill = &fillImage;
    card->closeButton = &close;
    card->refresh();
    // The handler goes through a Ref, so a click that arrives after the card has gone finds null
    // and does nothing.
    Ref<HouseAdCard> self(card);
    card->closeClick_ = close.onClick.subscribe([self] {
        if (HouseAdCard* c = self.get()) c->Close();
    });
    return *card;
}

}  // namespace gr
