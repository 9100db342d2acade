/*
 * Keeps a coin label in step with the player's balance. Start writes the balance outright; later
 * changes arrive through OnCoinsCountUpdate, which is followed only while enabled, and run through
 * one named coroutine that counts from the number on the label.
 */
#include "ui/CoinsDisplay.h"

#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "ui/CountingText.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {
constexpr const char* COUNT_DOWN = "CountDown";
const Color PANEL_TINT{0.06f, 0.07f, 0.16f, 0.72f};
constexpr Vector2 PANEL_SIZE{300, 96};
constexpr float ICON = 72;
}  // namespace

void CoinsDisplay::Start() {
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    // Without player data the label shows 0.
    if (countText) countText->text = std::to_string(player != nullptr ? player->Coins() : 0);
}

void CoinsDisplay::OnEnable() {
    coinsUpdate_ =
        DataAndReferencesManager::OnCoinsCountUpdate.subscribe([this](std::int32_t count) { UpdateCoinsCount(count); });
}

void CoinsDisplay::OnDisable() { coinsUpdate_.reset(); }

float CoinsDisplay::shownValue(float otherwise) const {
    return countText ? CountingText::parse(countText->text, otherwise) : otherwise;
}

void CoinsDisplay::UpdateCoinsCount(std::int32_t count) {
    const auto target = static_cast<float>(count);
    // A label that holds no number starts at the target, so the new balance shows at once.
    AnimateText(countText, shownValue(target), target);
}

void CoinsDisplay::AnimateText(Ref<Text> textMesh, float startValue, float targetValue) {
    // A count still running from an earlier change would fight this one.
    StopCoroutine(COUNT_DOWN);
    StartCoroutine(COUNT_DOWN, countDown(std::move(textMesh), startValue, targetValue));
}

Routine CoinsDisplay::countDown(Ref<Text> textMesh, float startValue, float targetValue) {
    float value = startValue;
    // From 500 to 200 with a first frame of 0.02 s the step is -6, so the count takes about 50
    // frames. The step then stays fixed, even if later frames take longer.
    float step = (targetValue - startValue) * Time::unscaledDeltaTime();
    while (value > targetValue) {
        // A first frame that took no time would leave the step at nothing
        // and the label stuck; the next frame with time sets it.
        if (step == 0.0f) step = (targetValue - startValue) * Time::unscaledDeltaTime();
        // The label is looked up again each frame, since it may be gone by the time the coroutine
        // resumes.
        if (Text* text = textMesh.get()) text->text = CountingText::counting(value);
        value += step;
        co_await NextFrame();
    }
    // Writes the exact target, whatever the last step overshot; a target at or above the start
    // skips the loop and lands here directly.
    if (Text* text = textMesh.get()) text->text = CountingText::final(targetValue);
}

CoinsDisplay& CoinsDisplay::Create(Transform& parent, Vector2 anchor, Vector2 offset) {
    using W = ScreenWidgets;
    GameObject& box = W::rect(parent, "Coins Display", anchor, PANEL_SIZE, offset);
    UIImage& panel = W::image(box, "panel", UIImage::Type::Sliced);
    panel.color = PANEL_TINT;
    panel.raycastTarget = false;
    GameObject& icon = W::rect(box.transform(), "Icon", {0, 0.5f}, {ICON, ICON}, {14, 0});
    W::image(icon, "coin").raycastTarget = false;
    // The balance reads on from its coin, whatever its number of digits.
    Text& count = W::label(box.transform(), "Count", "0", 56, {0, 0.5f}, {PANEL_SIZE.x - ICON - 44, PANEL_SIZE.y},
                           {ICON + 26, 0}, TextAnchor::MiddleLeft);
    count.fontStyle = FontStyle::Bold;
    count.wrap = false;
    // The label is 300 - 72 - 44 = 184 wide, so a long balance shrinks on its single line.
    count.shrinkToFit = true;
    auto* display = box.AddComponent<CoinsDisplay>();
    display->countText = &count;
    return *display;
}

}  // namespace gr
