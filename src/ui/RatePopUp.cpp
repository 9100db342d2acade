/*
 * Decides when to ask for a rating, runs the bar, and handles the answer. A purchase starts a
 * delayed check; if it passes, the time is saved, the pop-up opens and a tween sweeps the fill
 * back and forth. A tap rates directly, while keys first choose a value and then confirm it, and
 * both ways end in Rate(). From there the player is thanked at once or after the page has been
 * opened, and the box closes. The flags for answered, key chosen and page opened keep these paths
 * from running twice, and are reset at each new prompt.
 */
#include "ui/RatePopUp.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>

#include "level/Database.h"
#include "platform/app/AddressPolicy.h"
#include "platform/app/Application.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/KeyShortcut.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {

using W = ScreenWidgets;

const Color COVER{0.02f, 0.01f, 0.06f, 0.66f};
const Color SOFT{0.74f, 0.66f, 1.0f, 1.0f};
const Color GOLD{1.0f, 0.86f, 0.32f, 1.0f};
constexpr Vector2 PANEL_SIZE{1180, 720};
constexpr Vector2 BAR_SIZE{760, 64};
// The bar's tappable area is taller than the bar, so a finger need not be exact.
constexpr float BAR_TOUCH_HEIGHT = 170;
constexpr float STAR_SIZE = 92;
constexpr const char* MESSAGE = "Enjoying the ride? Tap the bar to tell us how much!";

// Every live prompt, for AnyShowing.
std::vector<RatePopUp*>& livePrompts() {
    // Being local to the function, the list is created on first use. It holds bare pointers, so
    // Awake() and OnDestroy() must stay a matching pair.
    static std::vector<RatePopUp*> all;
    return all;
}

KeyShortcut& keys(GameObject& go, std::vector<std::string> keyNames, std::vector<std::string> pad,
                  std::vector<std::string> axes = {}) {
    auto* shortcut = go.AddComponent<KeyShortcut>();
    shortcut->keys = std::move(keyNames);
    shortcut->gamepadButtons = std::move(pad);
    shortcut->axes = std::move(axes);
    return *shortcut;
}

}  // namespace

RatePopUp::TimePoint RatePopUp::Now() { return clock ? clock() : std::chrono::system_clock::now(); }

std::string formatPromptTime(RatePopUp::TimePoint t) {
    // Fractions of a second are lost here, so a time read back can differ slightly from the one
    // that was saved.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<RatePopUp::TimePoint> parsePromptTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0;
    int used = 0;
    // The length, the seven converted values and the count of characters used must all agree, so
    // cut-off text or trailing characters are refused. The %n does not count as a conversion,
    // which is why 7 is expected and not 8.
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &year, &month, &day, &hour, &minute, &second, &zone,
                    &used) != 7 ||
        used != 20 || zone != 'Z') {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // The calendar check catches days that fit the pattern but do not exist, such as 2026-02-30.
    if (year < 1970 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

std::optional<RatePopUp::TimePoint> RatePopUp::lastPrompt() const {
    ISaveStore* store = DataAndReferencesManager::store.get();
    const Database* db = DataAndReferencesManager::database;
    // No store or no database reads as "never prompted", the same as a missing value.
    if (store == nullptr || db == nullptr) return std::nullopt;
    // A value of another type is reported by the store and reads as absent.
    const std::optional<std::string> saved = store->tryLoad<std::string>(db->ratePopUpDateKey);
    if (!saved) return std::nullopt;
    std::optional<TimePoint> when = parsePromptTime(*saved);
    if (!when) {
        // The logged value is cut to 64 characters, so a damaged save cannot flood the log.
        Log::Warning("the saved time of the last rate prompt (\"" + db->ratePopUpDateKey + "\" = \"" +
                     saved->substr(0, 64) + "\") is not a date; counting it as never shown");
    }
    return when;
}

void RatePopUp::TryAskReview() {
    if (!isActiveAndEnabled()) return;
    StartCoroutine(AskAfterDelay());
}

Routine RatePopUp::AskAfterDelay() {
    co_await WaitForSeconds(ASK_DELAY);
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const Database* db = DataAndReferencesManager::database;
    PopUp* box = popUp.get();
    // Everything is looked up after the wait, since the state may have changed during it. Two
    // purchases half a second apart start two of these routines; the second finds the prompt
    // showing and ends.
    if (player == nullptr || db == nullptr || box == nullptr || player->RatedGame() || Showing()) co_return;
    const TimePoint now = Now();
    if (const std::optional<TimePoint> last = lastPrompt()) {
        const double hoursSince = std::chrono::duration<double, std::ratio<3600>>(now - *last).count();
        // With an interval of 24, a prompt 23.5 hours ago stops here. So does a saved time that
        // lies in the future, for example after the clock was set back, because it gives a
        // negative number of hours.
        if (hoursSince < static_cast<double>(db->hoursBetweenRatePopUp)) co_return;
    }
    // The time is saved before the box opens, so a prompt closed unanswered also starts the
    // interval. A save that throws is only logged, and the prompt still appears.
    try {
        DataAndReferencesManager::store->save(db->ratePopUpDateKey, formatPromptTime(now));
    } catch (const std::exception& e) {
        Log::Warning(std::string("could not save the time of the rate prompt: ") + e.what());
    }

    // Clears what the previous prompt left behind, including the thank-you text and picture. The
    // rate button stays greyed until a key step has chosen a value.
    answered_ = false;
    keyChosen_ = false;
    storeOpend = false;
    if (Text* words = text.get()) words->text = MESSAGE;
    if (UIImage* face = alien.get()) face->overrideSprite = nullptr;
    if (RectTransform* marker = pointer.get()) marker->gameObject().SetActive(true);
    if (Button* rate = rateButton.get()) rate->setInteractable(false);
    box->gameObject().SetActive(true);
    box->Show();
    // Closing the box unanswered does not stop the sweep, so one from an earlier prompt may still
    // be running and is then kept instead of starting a second that would fight over the fill.
    if (!sweep_ || !sweep_->IsActive()) {
        sweep_ = Tweens::To([] { return 0.0f; }, [this](float value) { SetFill(value); }, 1.0f, SWEEP_TIME)
                     ->SetEase(Ease::InOutSine)
                     ->SetLoops(-1, LoopType::Yoyo)
                     ->SetTarget(static_cast<Object&>(*this));
    }
}

void RatePopUp::SetFill(float value) {
    fill_ = std::clamp(value, 0.0f, 1.0f);
    if (RectTransform* marker = pointer.get()) {
        // With both anchors at the same share, the marker sits at that share of the track's width:
        // a fill of 0.3 on the 760-wide track puts it 228 from the left. The fixed pivot centres
        // it on that point.
        marker->anchorMin.x = marker->anchorMax.x = fill_;
        marker->pivot.x = 0.5f;
    }
    if (UIImage* bar = image.get()) bar->fillAmount = fill_;
    refreshStars();
}

float RatePopUp::Fill() const { return fill_; }

void RatePopUp::refreshStars() {
    const float rating = fill_ * 5.0f;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (UIImage* star = stars[i].get()) {
            // Star i lights from i + 0.5 on, so halves round up: a fill of 0.5 is a rating of 2.5
            // and lights three stars.
            star->sprite = rating >= static_cast<float>(i) + 0.5f ? starOn : starOff;
        }
    }
}

void RatePopUp::stopSweep() {
    // The tween's setter holds a bare pointer to this prompt, so it has to be killed before the
    // prompt goes away; OnDestroy() relies on this.
    if (sweep_) sweep_->Kill();
    sweep_.reset();
}

void RatePopUp::TapBar(Vector2 screen) {
    if (answered_ || !Showing()) return;
    stopSweep();
    if (RectTransform* marker = pointer.get()) marker->gameObject().SetActive(false);
    const RectTransform* area = rectTransform.get();
    Vector2 local;
    if (area == nullptr || !area->ScreenPointToLocalPointInRectangle(screen, local)) return;
    const float width = area->rect().width;
    if (width <= 0.0f) return;
    // Local x is measured from the middle of the bar, so half is added to get a share from the
    // left end. On a width of 760, x = 190 gives 0.25 + 0.5 = 0.75, a rating of 3.75.
    Rate(local.x / width + 0.5f);
}

void RatePopUp::StepRating(int direction) {
    if (answered_ || !Showing()) return;
    stopSweep();
    // The first step starts from the nearest half star to where the sweep was.
    const float from = keyChosen_ ? fill_ : std::round(fill_ / KEY_STEP) * KEY_STEP;
    keyChosen_ = true;
    if (RectTransform* marker = pointer.get()) marker->gameObject().SetActive(true);
    SetFill(from + static_cast<float>(direction) * KEY_STEP);
    if (Button* rate = rateButton.get()) rate->setInteractable(true);
}

void RatePopUp::ConfirmRating() {
    if (keyChosen_) Rate(fill_);
}

void RatePopUp::Rate(float fill) {
    // The first answer wins: a second tap or key press, or one made while the box is hidden,
    // changes nothing.
    if (answered_ || !Showing()) return;
    stopSweep();
    answered_ = true;
    SetFill(fill);
    if (Button* rate = rateButton.get()) rate->setInteractable(false);
    const Database* db = DataAndReferencesManager::database;
    // The clamped fill is compared on the five-star scale. With a threshold of 4, a fill of 0.75
    // is 3.75 and only gets thanks, while 0.9 is 4.5 and goes on to the page.
    if (db == nullptr || fill_ * 5.0f < db->ratingForOpeningStore) {
        ThankForFeedback();
        return;
    }
    const std::string& address = db->gamePageAddress;
    if (const std::string why = AddressPolicy::problem(address); !why.empty()) {
        Log::Warning("the game's page address \"" + address.substr(0, 200) + "\" is not opened: " + why);
        ThankForFeedback();
        return;
    }
    if (Application::OpenURL(address) != OpenUrlResult::Opened) {
        ThankForFeedback();
        return;
    }
    // Set only once the page has opened, because both the return to the game and the timer below
    // take this flag as leave to thank the player.
    storeOpend = true;
    appPaused_ = false;
    // A phone leaves the game for the store and is thanked on coming back; a
    // desktop keeps running beside the browser, so it is thanked shortly.
    StartCoroutine([](RatePopUp* self) -> Routine {
        // The prompt comes in as a parameter, which the coroutine's frame keeps. A capture would
        // belong to the temporary lambda, which is gone by the time this wait ends.
        co_await WaitForSecondsRealtime(RETURN_WAIT);
        // If the game is paused by now, the thanks are left to OnApplicationPause(). If it was
        // paused and has already come back, the flag is cleared and nothing is repeated.
        if (self->storeOpend && !self->appPaused_) self->ThankForFeedback();
    }(this));
}

void RatePopUp::OnApplicationPause(bool paused) {
    appPaused_ = paused;
    if (!paused && storeOpend) ThankForFeedback();
}

// Every answer ends here, high or low, and marks the game as rated even when the page could not be
// opened. Clearing the page flag keeps the other waiting path from thanking again.
void RatePopUp::ThankForFeedback() {
    if (UIImage* face = alien.get(); face != nullptr && switchedSprite != nullptr)
        face->overrideSprite = switchedSprite;
    if (Text* words = text.get()) words->text = THANKS;
    if (PlayerData* player = DataAndReferencesManager::playerData.get()) player->setRatedGame(true);
    storeOpend = false;
    StartCoroutine(Disappear());
}

Routine RatePopUp::Disappear() {
    co_await WaitForSeconds(THANKS_TIME);
    // The player may have closed the box during the thank-you, so it is closed only if still on
    // screen.
    if (PopUp* box = popUp.get(); box != nullptr && Showing()) box->Close();
}

bool RatePopUp::Showing() const {
    const PopUp* box = popUp.get();
    // The pop-up's object stays active until its closing animation ends, so the prompt still
    // counts as showing during that time.
    return box != nullptr && box->gameObject().activeInHierarchy();
}

bool RatePopUp::AnyShowing() {
    const auto& all = livePrompts();
    return std::any_of(all.begin(), all.end(), [](const RatePopUp* p) { return p->Showing(); });
}

void RatePopUp::Awake() { livePrompts().push_back(this); }

void RatePopUp::OnDestroy() {
    stopSweep();
    std::erase(livePrompts(), this);
}

void RateBar::handlePointerDown(PointerEventData& eventData) {
    if (RatePopUp* prompt = owner.get()) prompt->TapBar(eventData.position);
}

RatePopUp& RatePopUp::AddToScene() {
    // Over the shops' own pop-ups.
    Canvas& canvas = W::canvas("Rate Pop Up Canvas", 5);
    GameObject& holder = canvas.gameObject();
    // The prompt sits on the canvas object, not on the dialog that gets hidden. It therefore stays
    // active between prompts and can run its delayed check.
    auto* prompt = holder.AddComponent<RatePopUp>();

    const W::Dialog dialog = W::dialog(canvas.transform(), "Rate Pop Up", COVER, PANEL_SIZE, "RATE GRAVITY ROVER", 70);
    Transform& inside = dialog.panel->transform();
    dialog.panel->AddComponent<DialogBox>();

    GameObject& face = W::rect(inside, "Alien", {0, 1}, {230, 230}, {70, -150});
    UIImage& alienImage = W::image(face, "jumper");
    alienImage.preserveAspect = true;
    alienImage.raycastTarget = false;
    Text& words = W::label(inside, "Message", MESSAGE, 42, {1, 1}, {760, 200}, {-80, -160}, TextAnchor::MiddleLeft);
    words.color = W::LIGHT;

    // The bar group: stars over the bar, the track, its fill, the pointer and the tappable area.
    GameObject& group = W::rect(inside, "Slider", {0.5f, 0.5f}, {BAR_SIZE.x, 240}, {0, -90});
    Transform& bar = group.transform();
    for (int i = 0; i < 5; ++i) {
        // Each star is centred over its fifth of the bar: the first at 76 of 760, a share of 0.1.
        // That is also the fill at which it lights, so a star turns on as the fill reaches its
        // centre.
        const float x = (static_cast<float>(i) + 0.5f) / 5.0f * BAR_SIZE.x;
        GameObject& star =
            W::rect(bar, "Star " + std::to_string(i + 1), {0, 1}, {STAR_SIZE, STAR_SIZE}, {x - STAR_SIZE / 2, 0});
        UIImage& starImage = W::image(star, "star-grey");
        starImage.preserveAspect = true;
        starImage.raycastTarget = false;
        prompt->stars.emplace_back(&starImage);
    }
    GameObject& track = W::rect(bar, "Track", {0.5f, 0}, BAR_SIZE, {0, 40});
    UIImage& trackImage = W::image(track, "slider-track", UIImage::Type::Sliced);
    trackImage.raycastTarget = false;
    GameObject& fill = W::fill(track.transform(), "Fill");
    UIImage& fillImage = W::image(fill, "slider-fill", UIImage::Type::Filled);
    fillImage.fillMethod = UIImage::FillMethod::Horizontal;
    fillImage.fillOrigin = 0;
    fillImage.color = GOLD;
    fillImage.raycastTarget = false;
    // A child of the track, so that the anchors set in SetFill() are shares of the bar's own
    // width.
    GameObject& marker = W::rect(track.transform(), "Pointer", {0, 0.5f}, {84, 84});
    UIImage& markerImage = W::image(marker, "slider-handle");
    markerImage.preserveAspect = true;
    markerImage.raycastTarget = false;
    auto* markerRect = marker.GetComponent<RectTransform>();
    GameObject& area = W::rect(track.transform(), "Bar Area", {0.5f, 0.5f}, {BAR_SIZE.x, BAR_TOUCH_HEIGHT});
    // Fully transparent, so it is not seen. Its raycastTarget is left alone, unlike that of the
    // other bar pictures, because this is the one meant to take presses.
    W::image(area, "panel").color = {0, 0, 0, 0};
    area.AddComponent<RateBar>()->owner = prompt;

    // Arrow buttons at the ends of the bar; they also take Left and Right.
    Button& lower = W::iconButton(track.transform(), "RateLowerButton", "button-left", {0, 0.5f}, {96, 96}, {-130, 0});
    keys(lower.gameObject(), {"LeftArrow", "A"}, {"DPadLeft", "LeftShoulder"}, {"Horizontal-"});
    prompt->wiring_ += lower.onClick.subscribe([prompt] { prompt->StepRating(-1); });
    Button& higher =
        W::iconButton(track.transform(), "RateHigherButton", "button-right", {1, 0.5f}, {96, 96}, {130, 0});
    keys(higher.gameObject(), {"RightArrow", "D"}, {"DPadRight", "RightShoulder"}, {"Horizontal+"});
    prompt->wiring_ += higher.onClick.subscribe([prompt] { prompt->StepRating(1); });
    Text& hint =
        W::label(bar, "Key Hint", "LEFT / RIGHT TO CHOOSE, ENTER TO RATE", 28, {0.5f, 0}, {BAR_SIZE.x, 40}, {0, -4});
    hint.color = SOFT;

    Button& later =
        W::textButton(inside, "NotNowButton", "button-rect-blue", {0.5f, 0}, {380, 110}, {-220, 36}, "NOT NOW", 46);
    keys(later.gameObject(), {"Escape", "Backspace"}, {"East", "Back"});
    Button& rate =
        W::textButton(inside, "RateButton", "button-rect-green", {0.5f, 0}, {380, 110}, {220, 36}, "RATE", 46);
    keys(rate.gameObject(), {"Return", "KeypadEnter"}, {"South"});
    // This button is not the pop-up's own, so its listener survives each PopUp::Show() and needs
    // wiring only once.
    prompt->wiring_ += rate.onClick.subscribe([prompt] { prompt->ConfirmRating(); });

    auto* box = dialog.root->AddComponent<PopUp>();
    box->panel = dialog.panel;
    box->header = dialog.title;
    box->description = &words;
    box->image = &alienImage;
    // The NOT NOW button gets no listener here, because PopUp::Show() replaces the listeners of
    // this button with its own close at every opening.
    box->button = &later;

    prompt->pointer = markerRect;
    prompt->image = &fillImage;
    prompt->rectTransform = area.GetComponent<RectTransform>();
    prompt->slider = &group;
    prompt->text = &words;
    prompt->popUp = box;
    prompt->alien = &alienImage;
    prompt->switchedSprite = W::sprite("jumper-open");
    prompt->rateButton = &rate;
    prompt->starOn = W::sprite("star-filled");
    prompt->starOff = W::sprite("star-grey");
    // Has to follow the star pictures and references above, since it hands each star its grey
    // picture through them.
    prompt->SetFill(0.0f);
    box->Disable();
    return *prompt;
}

}  // namespace gr
