/*
 * Shows one-time hint cards over the game, one at a time, and freezes play while they are up. Game
 * events, and pick-ups passed on through the relay events, end in TryDisplayTutorial, which drops
 * a hint, queues it or hands it to display. Close works through the queue first and thaws the game
 * once nothing is left in it. Three fields carry the card's state: shown_ is the open hint,
 * closing_ marks the shrinking animation, and holding_ records that this class has frozen the
 * game. AddToScene must fill in the widgets and hints before the object wakes, because Start
 * subscribes according to what it finds there.
 */
#include "ui/Tutorial.h"

#include <algorithm>
#include <string>

#include "bodies/Collectable.h"
#include "content/Content.h"
#include "level/CollectableProperties.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/KeyShortcut.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/RocketsShop.h"
#include "progress/TutorialStep.h"
#include "ui/Home.h"
#include "ui/ResetDataButton.h"
#include "ui/SceneFader.h"
#include "ui/ScreenWidgets.h"
#include "vehicle/Vehicle.h"

namespace gr {

namespace {

using W = ScreenWidgets;

// Over the HUD (1), the shops' pop-ups and the rate prompt (5); under the
// scene fader, which covers everything.
constexpr int SORTING_ORDER = 50;
// The alpha of 0.62 leaves the frozen game visible behind the card.
const Color COVER{0.02f, 0.01f, 0.06f, 0.62f};
const Color HEADING{1.0f, 0.86f, 0.32f, 1.0f};
constexpr Vector2 CARD_SIZE{1560, 720};
constexpr Vector2 PICTURE_SIZE{600, 420};
// Canvas units kept free at each side of a narrow screen.
constexpr float CARD_MARGIN = 24;

// The card's scale: full size, or smaller on a screen too narrow for it
// (a 4:3 tablet).
Vector3 fittingScale(const GameObject* cover) {
    const RectTransform* screen = cover != nullptr ? cover->GetComponent<RectTransform>() : nullptr;
    const float width = screen != nullptr ? screen->rect().width : 0.0f;
    // The margin counts twice, once for each side. A canvas 1440 wide leaves 1440 - 48 = 1392, so
    // the scale is 1392 / 1560, about 0.89.
    const float room = width - 2 * CARD_MARGIN;
    // A missing cover or a width of zero gives full size. The floor of 1 keeps the scale above
    // zero when the screen is narrower than both margins together.
    const float scale = width > 0.0f && room < CARD_SIZE.x ? std::max(room, 1.0f) / CARD_SIZE.x : 1.0f;
    return {scale, scale, 1.0f};
}

const TutorialStep* hintNamed(const Content* content, std::string_view name, std::vector<std::string>& missing) {
    const TutorialStep* step = content != nullptr ? content->find<TutorialStep>(name) : nullptr;
    // The name is collected rather than logged here, so that AddToScene can report all gaps in one
    // warning. Missing content counts as a missing record.
    if (step == nullptr) missing.emplace_back(name);
    return step;
}

}  // namespace

bool Tutorial::IsCompleted(const TutorialStep* step) {
    // A null hint counts as completed, so callers that test this first can dereference the pointer
    // afterwards.
    if (step == nullptr || skipTutorial) return true;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    // Without a player record nothing could be recorded, so nothing shows.
    return player == nullptr || player->IsTutorialCompleted(*step);
}

void Tutorial::Awake() { PersistentSingleton::Awake(); }

void Tutorial::Start() {
    if (!_enabled) return;
    // From here on OnEnable does the subscribing whenever the component is switched on again.
    started_ = true;
    subscribeAlways();
    RefreshEvents();
}

void Tutorial::OnEnable() {
    // The first enable comes before Start, which subscribes; a later one
    // (after being switched off) subscribes again here.
    if (!_enabled || !started_) return;
    subscribeAlways();
    RefreshEvents();
}

void Tutorial::OnDisable() {
    always_.clear();
    triggers_.clear();
    relays_.clear();
    // A closing card counts as well: Showing() is already false during the animation, but the
    // cover is still active.
    if (Showing() || closing_) hideAtOnce();
}

void Tutorial::OnDestroy() {
    if (holding_) hideAtOnce();
}

void Tutorial::subscribeAlways() {
    // Emptying the set first keeps one handler per event however often the component is enabled; a
    // doubled handler would run each click and pick-up twice.
    always_.clear();
    if (Button* close = button.get()) always_ += close->onClick.subscribe([this] { OnPointerClick(); });
    always_ += Collectable::OnCollectablePickUp.subscribe(
        [this](const CollectableProperties* properties) { BubbleCollectableEvent(properties); });
    // After a reset of the progress every hint is armed again.
    always_ += ResetDataButton::OnClick.subscribe([this] {
        waiting_.clear();
        RefreshEvents();
    });
    // A new scene takes the card away; what waits stays armed.
    always_ += SceneFader::OnSceneUnload.subscribe([this] {
        waiting_.clear();
        if (Showing() || closing_) hideAtOnce();
    });
}

void Tutorial::RefreshEvents() {
    // The triggers are rebuilt from the player data. A handler stays subscribed after its hint has
    // been shown, and TryDisplayTutorial then turns the repeat away, so no refresh is needed after
    // each card.
    triggers_.clear();
    if (!IsCompleted(diamond)) {
        triggers_ += LevelManager::OnCollectedDiamond.subscribe([this](std::int32_t) { TryDisplayTutorial(diamond); });
    }
    if (!IsCompleted(collectedAllDiamonds)) {
        triggers_ +=
            LevelManager::OnCollectedAllDiamonds.subscribe([this] { TryDisplayTutorial(collectedAllDiamonds); });
    }
    if (!IsCompleted(hit)) {
        triggers_ += Vehicle::OnAnyVehicleHit.subscribe([this] {
            // Only in play: not in the preview, a pause, the level's end or the menus.
            if (LevelManager::status == GameStatus::GameInProgress && !LevelManager::levelHasEnded)
                TryDisplayTutorial(hit);
        });
    }
    if (!IsCompleted(shopRocket)) {
        triggers_ += RocketsShop::OnEntered.subscribe([this] { TryDisplayTutorial(shopRocket); });
    }
    if (!IsCompleted(playWithoutRockets)) {
        triggers_ += Home::OnTriedPlayWithoutRockets.subscribe([this] { TryDisplayTutorial(playWithoutRockets); });
    }
    if (!IsCompleted(gameStart)) {
        triggers_ += LevelManager::OnGameStart.subscribe([this] { TryDisplayTutorial(gameStart); });
    }

    relays_.clear();
    for (Event<>* relay : {&OnRocketsPowerUpCollected, &OnSpeedPowerUpCollected, &OnShieldCollected,
                           &OnJumpPowerUpCollected, &OnGasCollected, &OnCoinCollected}) {
        // This empties the whole event, so handlers added from elsewhere go too and must be added
        // again after a refresh.
        relay->clear();
    }
    const std::pair<Event<>*, const TutorialStep*> relayed[] = {
        {&OnRocketsPowerUpCollected, rockets},
        {&OnSpeedPowerUpCollected, speed},
        {&OnShieldCollected, shield},
        {&OnJumpPowerUpCollected, jump},
        {&OnGasCollected, gas},
        {&OnCoinCollected, coins},
    };
    for (const auto& [relay, step] : relayed) {
        if (IsCompleted(step)) continue;
        // The pointer is copied into the handler because the table is local and gone once this
        // method returns.
        relays_ += relay->subscribe([this, step = step] { TryDisplayTutorial(step); });
    }
}

void Tutorial::BubbleCollectableEvent(const CollectableProperties* properties) {
    // A cast from null yields null, so a null record falls through both tests and raises nothing.
    if (const auto* powerUp = dynamic_cast<const PowerUpProperties*>(properties)) {
        switch (powerUp->type) {
            case PowerUpType::Speed:
                OnSpeedPowerUpCollected.invoke();
                break;
            case PowerUpType::Gas:
                OnGasCollected.invoke();
                break;
            case PowerUpType::Jump:
                OnJumpPowerUpCollected.invoke();
                break;
            case PowerUpType::Rockets:
                OnRocketsPowerUpCollected.invoke();
                break;
            case PowerUpType::Shield:
                OnShieldCollected.invoke();
                break;
            case PowerUpType::Time:
                break;
        }
    } else if (dynamic_cast<const CoinProperties*>(properties) != nullptr) {
        OnCoinCollected.invoke();
    }
}

bool Tutorial::waitingFor(const TutorialStep* step) const {
    // Hints are compared by address, so the same record always has to be passed as the same
    // object.
    return std::find(waiting_.begin(), waiting_.end(), step) != waiting_.end();
}

void Tutorial::TryDisplayTutorial(const TutorialStep* step) {
    // The test against the open hint still holds when its record has been wiped by a reset while
    // the card is up. The last test keeps a hint from queuing twice.
    if (IsCompleted(step) || (step == shown_ && Showing()) || waitingFor(step)) return;
    if (Showing()) {
        // Queuing records nothing; that happens in display. If the game-start card is open and a
        // diamond and then a coin are picked up, the queue holds diamond, coins, and two presses
        // of the button bring them up in that order.
        waiting_.push_back(step);
        return;
    }
    display(*step);
}

void Tutorial::display(const TutorialStep& step) {
    // A card still closing is replaced at full size.
    if (RectTransform* card = content.get()) {
        // The tween has to stop before the scale is set, or it would go on shrinking the new card.
        Tweens::Kill(&card->transform());
        card->transform().setLocalScale(fittingScale(cover.get()));
    }
    // Cleared so that the end of an earlier closing animation cannot hide the cover under the new
    // card.
    closing_ = false;
    if (GameObject* holder = cover.get()) holder->SetActive(true);
    if (UIImage* picture = image.get()) picture->overrideSprite = W::sprite(step.sprite.name.c_str());
    if (Text* heading = header.get()) {
        heading->text = step.title;
        // A hint without a title hides the heading object.
        heading->gameObject().SetActive(!step.title.empty());
    }
    if (Text* words = description.get()) words->text = step.text;
    // Only the address is kept, so the record must outlive the card.
    shown_ = &step;
    // Unscaled time, because the scaled clock stands still during the freeze and the button guard
    // would never run out.
    shownAt_ = Time::unscaledTimeAsDouble();
    // One freeze for a run of cards: the next waiting card keeps it.
    if (!holding_) LevelManager::FreezeGame(true);
    holding_ = true;
    // Recorded on opening, so a hint counts as seen even if the app quits before the card is
    // closed.
    if (PlayerData* player = DataAndReferencesManager::playerData.get()) player->SetTutorialStepCompleted(step);
    AudioListener::setPause(true);
    // Raised last, when listeners can already query the open card and its hint.
    OnStepShown.invoke(step);
}

void Tutorial::OnPointerClick() {
    if (!Showing()) return;
    // A card shown at 10.00 ignores a press at 10.20 and accepts one at 10.25. The small tolerance
    // keeps rounding from rejecting a press exactly on the limit. Calling Close directly bypasses
    // this guard.
    if (Time::unscaledTimeAsDouble() - shownAt_ < BUTTON_GUARD_TIME - 1e-6) return;
    Close();
}

void Tutorial::Close() {
    // The next hint that waits (and is still armed) takes the card at once.
    while (!waiting_.empty()) {
        const TutorialStep* next = waiting_.front();
        waiting_.pop_front();
        // A hint can become completed while it waits, for example when skipTutorial is switched
        // on, so it is tested again here.
        if (!IsCompleted(next)) {
            // holding_ is still true at this point, so the freeze carries over to the next card
            // without a thaw in between.
            display(*next);
            return;
        }
    }
    RectTransform* card = content.get();
    if (card != nullptr && Showing()) {
        // Set only after the Showing() test, which it turns false. From now on a new hint opens
        // directly instead of queuing behind a card that is leaving.
        closing_ = true;
        // The callback holds a Ref because the tutorial may be destroyed before the animation
        // ends. It also checks closing_, which display and hideAtOnce clear when they take over
        // the card.
        W::closePanel(card->transform(), POP_UP_TIME, [self = Ref<Tutorial>(this)] {
            Tutorial* tutorial = self.get();
            if (tutorial == nullptr || !tutorial->closing_) return;
            tutorial->closing_ = false;
            if (GameObject* holder = tutorial->cover.get()) holder->SetActive(false);
            if (RectTransform* panel = tutorial->content.get())
                panel->transform().setLocalScale(fittingScale(tutorial->cover.get()));
        });
    } else if (GameObject* holder = cover.get()) {
        // Reached when no card is open to animate. A second Close during the animation also lands
        // here and hides the cover at once.
        holder->SetActive(false);
    }
    shown_ = nullptr;
    // The thaw does not wait for the animation, and holding_ pairs it with the single freeze in
    // display.
    if (holding_) {
        holding_ = false;
        LevelManager::FreezeGame(false);
        AudioListener::setPause(false);
    }
}

void Tutorial::hideAtOnce() {
    if (RectTransform* card = content.get()) {
        // Stopped first, so the tween cannot overwrite the scale set next; display fits the card
        // to the screen again when it opens.
        Tweens::Kill(&card->transform());
        card->transform().setLocalScale(Vector3::one());
    }
    if (GameObject* holder = cover.get()) holder->SetActive(false);
    closing_ = false;
    shown_ = nullptr;
    if (holding_) {
        holding_ = false;
        // The scene fader sets the time scale itself; the sounds go on.
        AudioListener::setPause(false);
    }
}

bool Tutorial::Showing() const {
    const GameObject* holder = cover.get();
    // The cover must be active along with its parents, so a card on a deactivated canvas does not
    // count as showing.
    return shown_ != nullptr && !closing_ && holder != nullptr && holder->activeInHierarchy();
}

std::optional<double> Tutorial::ShowingFor() const {
    if (!Showing()) return std::nullopt;
    return Time::unscaledTimeAsDouble() - shownAt_;
}

Tutorial& Tutorial::AddToScene(const Content* hints) {
    if (Tutorial* live = _instance.get()) return *live;
    const Content* records = hints != nullptr ? hints : DataAndReferencesManager::content.get();

    Canvas& canvas = W::canvas("Tutorial Canvas", SORTING_ORDER);
    GameObject& root = canvas.gameObject();
    // With the root active, the component could wake before its fields are set; every hint would
    // still be null, count as completed and get no trigger.
    root.SetActive(false);  // wakes once everything is in place
    auto* tutorial = root.AddComponent<Tutorial>();

    GameObject& dim = W::fill(canvas.transform(), "Tutorial Card");
    // The cover takes every touch while the card shows: nothing under it
    // (the rockets, the pause button) reacts to a tap meant for the card.
    dim.AddComponent<UIImage>()->color = COVER;
    GameObject& card = W::rect(dim.transform(), "Card", {0.5f, 0.5f}, CARD_SIZE);
    W::image(card, "panel", UIImage::Type::Sliced);
    Transform& inside = card.transform();

    // The frame is 624 by 444, a border of 12 units around the picture, and sits 46 units from the
    // card's left edge.
    GameObject& frame = W::rect(inside, "Picture Frame", {0, 0.5f}, PICTURE_SIZE + Vector2{24, 24}, {46, 0});
    UIImage& frameImage = W::image(frame, "level-tile", UIImage::Type::Sliced);
    // Decoration only, so it takes no touches itself.
    frameImage.raycastTarget = false;
    GameObject& picture = W::rect(frame.transform(), "Picture", {0.5f, 0.5f}, PICTURE_SIZE);
    UIImage& pictureImage = W::image(picture, "panel");
    // Pictures of other proportions are fitted into the 600 by 420 box without distortion.
    pictureImage.preserveAspect = true;
    pictureImage.raycastTarget = false;

    // The column starts at 46 + 600 + 24 + 44 = 714, past the frame and a gap, and is 1560 - 714 -
    // 56 = 790 wide. It ends 56 units from the right edge, in line with the button.
    const float textLeft = 46 + PICTURE_SIZE.x + 24 + 44;
    const float textWidth = CARD_SIZE.x - textLeft - 56;
    Text& heading =
        W::label(inside, "Heading", "", 54, {0, 1}, {textWidth, 80}, {textLeft, -52}, TextAnchor::MiddleLeft);
    heading.fontStyle = FontStyle::Bold;
    heading.color = HEADING;
    heading.wrap = false;
    // With wrapping off, a long heading gets smaller instead of running into the description.
    heading.shrinkToFit = true;
    // Room for about eight lines above the button.
    Text& words =
        W::label(inside, "Description", "", 34, {0, 1}, {textWidth, 400}, {textLeft, -150}, TextAnchor::UpperLeft);
    words.lineSpacing = 1.12f;

    Button& close =
        W::textButton(inside, BUTTON_NAME, "button-rect-green", {1, 0}, {340, 108}, {-56, 44}, BUTTON_CAPTION, 46);
    auto* keys = close.gameObject().AddComponent<KeyShortcut>();
    // Confirm and cancel keys do the same thing, as the card has only one action.
    keys->keys = {"Return", "KeypadEnter", "Escape"};
    keys->gamepadButtons = {"South", "East"};

    tutorial->image = &pictureImage;
    tutorial->header = &heading;
    tutorial->description = &words;
    tutorial->cover = &dim;
    tutorial->content = card.GetComponent<RectTransform>();
    tutorial->button = &close;

    std::vector<std::string> missing;
    tutorial->gameStart = hintNamed(records, GAME_START, missing);
    tutorial->diamond = hintNamed(records, DIAMOND, missing);
    tutorial->collectedAllDiamonds = hintNamed(records, COLLECTED_ALL_DIAMONDS, missing);
    tutorial->speed = hintNamed(records, SPEED, missing);
    tutorial->rockets = hintNamed(records, ROCKETS, missing);
    tutorial->gas = hintNamed(records, GAS, missing);
    tutorial->shield = hintNamed(records, SHIELD, missing);
    tutorial->jump = hintNamed(records, JUMP, missing);
    tutorial->coins = hintNamed(records, COINS, missing);
    tutorial->hit = hintNamed(records, HIT, missing);
    tutorial->shopRocket = hintNamed(records, SHOP_ROCKET, missing);
    tutorial->playWithoutRockets = hintNamed(records, PLAY_WITHOUT_ROCKETS, missing);
    // Content without any hint (a test's small set) plays without a
    // tutorial; content with some but not all says which are missing.
    if (!missing.empty() && missing.size() < 12) {
        std::string names;
        // Each name is quoted, with a comma before all but the first: "hint-gas", "hint-jump".
        for (const std::string& name : missing) names += (names.empty() ? "\"" : ", \"") + name + "\"";
        Log::Warning("the content has no TutorialStep " + names + "; those hints never show");
    }

    // The cover is switched off before the root is switched on, so the empty card never appears
    // and Showing() starts out false.
    dim.SetActive(false);
    root.SetActive(true);
    return *tutorial;
}

}  // namespace gr
