/*
 * Runs the rocket shop screen, which shows either the card strip or the vehicle display, with
 * displayOpen_ telling which. Start connects the buttons, the strip and the click events; after
 * that a settled card goes to OnRocketSelected, which stores selectedRocket and fills in the
 * texts, the buttons and the pop-up. The fit button hands selectedRocket to the vehicle display,
 * and the buy button raises a slot selection there, so the purchase itself happens in
 * VehicleDisplay. Update sends the confirm key to the button that belongs to the current state and
 * holds input back while a pop-up is up.
 */
#include "progress/RocketsShop.h"

#include <cctype>

#include "level/Database.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/RocketSelection.h"
#include "progress/VehicleDisplay.h"
#include "ui/MenuNavigation.h"
#include "ui/PopUp.h"
#include "ui/RatePopUp.h"
#include "ui/SceneFader.h"
#include "ui/Tutorial.h"
#include "vehicle/RocketProperties.h"

namespace gr {

namespace {

// A button that is not assigned is skipped, so callers need no check of their own.
void show(const Ref<Button>& button, bool visible) {
    if (Button* b = button.get()) b->gameObject().SetActive(visible);
}

// A price of 0 reads FREE, and 250 reads 250.
std::string priceText(std::int32_t price) { return price == 0 ? "FREE" : std::to_string(price); }

}  // namespace

// Turns "red_rocket-2" into "RED ROCKET 2". The cast to unsigned char is needed because
// std::toupper is undefined for negative char values.
std::string RocketsShop::DisplayName(const RocketProperties& rocket) {
    std::string name = rocket.name;
    for (char& c : name)
        c = c == '-' || c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void RocketsShop::Start() {
    Physics2D::setGravity({0.0f, 0.0f});  // the displayed vehicle floats
    if (RocketSelection* strip = rocketsInterface.get()) {
        // Subscribed before the cards are set, so a selection raised while the strip fills up is
        // heard.
        listeners_.add(strip->OnCardSelected.subscribe([this](int card) { OnRocketSelected(card); }));
        const Database* db = DataAndReferencesManager::database;
        if (db != nullptr) strip->SetNewCards(db->rockets);
    }
    // The event is static and shared by the whole program; showDescription ignores a rocket that
    // is not the selected one.
    listeners_.add(OnRocketClicked.subscribe([this](const RocketProperties& rocket) { showDescription(rocket); }));
    // A locked card tells what it can of itself too (out of stock, or unavailable).
    listeners_.add(OnLockedRocketClick.subscribe([this](const RocketProperties& rocket) { showDescription(rocket); }));
    if (Button* back = backBtn.get()) listeners_.add(back->onClick.subscribe([this] { CloseVehicleDisplay(); }));
    show(backBtn, false);
    if (Button* next = nextItemBtn.get()) listeners_.add(next->onClick.subscribe([this] { NextRocket(); }));
    if (Button* previous = previousItemBtn.get()) {
        listeners_.add(previous->onClick.subscribe([this] { PreviousRocket(); }));
    }
    if (Button* home = homeBtn.get()) listeners_.add(home->onClick.subscribe([this] { LoadPreviousScene(); }));
    if (Button* fit = fitBtn.get()) listeners_.add(fit->onClick.subscribe([this] { OpenVehicleDisplay(); }));
    if (Button* buy = buyBtn.get()) {
        listeners_.add(buy->onClick.subscribe([this] {
            VehicleDisplay* display = vehicleDisplay.get();
            // Makes the same call as a tap on the focused mount, so button and tap share one way
            // of buying.
            if (RocketSlot* slot = display != nullptr ? display->FocusedSlot() : nullptr) {
                VehicleDisplay::InvokeOnSlotSelected(*slot);
            }
        }));
    }
    show(buyBtn, false);
    if (GameObject* hint = displayHint.get()) hint->SetActive(false);
    if (VehicleDisplay* display = vehicleDisplay.get()) display->gameObject().SetActive(false);
    OnEntered.invoke();
}

void RocketsShop::OnDestroy() {
    // The listeners capture this screen, and the static click events outlive it, so they have to
    // be dropped before it goes.
    listeners_.clear();
    OnDestroyed.invoke();
}

void RocketsShop::NextRocket() {
    if (RocketSelection* strip = rocketsInterface.get()) strip->Step(1);
}

void RocketsShop::PreviousRocket() {
    if (RocketSelection* strip = rocketsInterface.get()) strip->Step(-1);
}

// Shows the card's rocket in one of three ways: hidden (name, price and text replaced), out of
// stock (its own texts plus a notice) or on sale. The stock text doubles as the lock flag further
// down, because it stays empty only for an unlocked rocket. An index out of range or a card
// without a rocket leaves the previous selection in place.
void RocketsShop::OnRocketSelected(int cardIndex) {
    RocketSelection* strip = rocketsInterface.get();
    if (strip == nullptr || cardIndex < 0 || cardIndex >= strip->Count()) return;
    RocketItem* card = strip->cardDisplays[static_cast<std::size_t>(cardIndex)].get();
    if (card == nullptr || card->properties == nullptr) return;
    const RocketProperties& rocket = *card->properties;
    // Points at the card's own record without owning it; showDescription and selectedUnlocked
    // compare by this address.
    selectedRocket = &rocket;
    Text* price = rocketCostDisplay.get();
    if (price != nullptr && price->transform().parent() != nullptr)
        price->transform().parent()->gameObject().SetActive(true);

    std::string title = DisplayName(rocket);
    std::string cost = priceText(rocket.price);
    std::string stock;
    if (card->isLocked && card->isMetadataLocked) {
        title = UNAVAILABLE_HEADER;
        cost = UNAVAILABLE_PRICE;
        description_ = UNAVAILABLE_TEXT;
        stock = "UNAVAILABLE YET";
    } else if (card->isLocked) {
        description_ = rocket.description + OUT_OF_STOCK_TEXT;
        std::int32_t unlock = 0;
        const Database* db = DataAndReferencesManager::database;
        // The level is named only if the unlock table lists the rocket; otherwise the line stays
        // general.
        if (db != nullptr && db->ItemUnlockLevels.TryGetValue(rocket.name, unlock)) {
            stock = "OUT OF STOCK - REACH LEVEL " + std::to_string(unlock);
        } else {
            stock = "OUT OF STOCK";
        }
    } else {
        description_ = rocket.description;
    }
    // The arrows fade at the ends of the strip.
    const int position = strip->GetCurrentIndex();
    // With five records, position 0 disables the previous arrow and position 4 the next one.
    if (Button* previous = previousItemBtn.get()) previous->setInteractable(position > 0);
    if (Button* next = nextItemBtn.get()) next->setInteractable(position < strip->Size() - 1);
    if (Text* h = header.get()) h->text = title;
    if (price != nullptr) price->text = cost;
    if (Text* line = stockLine.get()) {
        line->text = stock;
        line->gameObject().SetActive(!stock.empty() && !displayOpen_);
    }
    // The fit button and the stock line exclude each other, and both stay hidden while the vehicle
    // display is open.
    show(fitBtn, stock.empty() && !displayOpen_);
    if (PopUp* popUp = descriptionPopUp.get()) {
        const SpriteRegistry* sprites = SpriteRegistry::current();
        const Sprite* picture = sprites != nullptr ? sprites->find(rocket.sprite.name) : nullptr;
        // The pop-up is filled at selection time, so showDescription only has to show it.
        popUp->SetData(std::string(), description_, picture, nullptr);
    }
}

// The address check guards against a strip whose current card is no longer the rocket the screen
// describes; that counts as not unlocked.
bool RocketsShop::selectedUnlocked() const {
    RocketSelection* strip = rocketsInterface.get();
    RocketItem* card = strip != nullptr ? strip->GetCurrentDisplay() : nullptr;
    return card != nullptr && card->properties == selectedRocket && !card->isLocked;
}

void RocketsShop::showDescription(const RocketProperties& rocket) {
    PopUp* popUp = descriptionPopUp.get();
    // An open pop-up is left alone, and a click on a side card does nothing until the strip has
    // settled on it.
    if (popUp == nullptr || popUpShowing() || &rocket != selectedRocket) return;
    popUp->Show();
}

// The panel has to be active in the hierarchy, so a pop-up under an inactive parent does not
// count. The rate prompt and tutorial cards block the screen in the same way.
bool RocketsShop::popUpShowing() const {
    const PopUp* popUp = descriptionPopUp.get();
    const GameObject* panel = popUp != nullptr ? popUp->panel.get() : nullptr;
    return (panel != nullptr && panel->activeInHierarchy()) || RatePopUp::AnyShowing() || Tutorial::CardShowing();
}

void RocketsShop::OpenVehicleDisplay() {
    // A second call while open would build the vehicle again, and without a selection there is
    // nothing to fit.
    if (displayOpen_ || selectedRocket == nullptr) return;
    displayOpen_ = true;
    VehicleDisplay* display = vehicleDisplay.get();
    if (display != nullptr) {
        // The vehicle is built first; activating the display then runs its OnEnable, which starts
        // listening for slot taps.
        display->Show(selectedRocket);
        display->gameObject().SetActive(true);
    }
    if (RocketSelection* strip = rocketsInterface.get()) strip->gameObject().SetActive(false);
    show(backBtn, true);
    show(homeBtn, false);
    show(nextItemBtn, false);
    show(previousItemBtn, false);
    show(fitBtn, false);
    show(buyBtn, true);
    if (GameObject* hint = displayHint.get()) hint->SetActive(true);
    // Sets the caption at once instead of leaving the old one until the next Update.
    refreshBuyButton();
}

void RocketsShop::CloseVehicleDisplay() {
    if (!displayOpen_) return;
    displayOpen_ = false;
    if (VehicleDisplay* display = vehicleDisplay.get()) {
        display->Hide();
        display->gameObject().SetActive(false);
    }
    if (RocketSelection* strip = rocketsInterface.get()) strip->gameObject().SetActive(true);
    show(backBtn, false);
    show(homeBtn, true);
    show(nextItemBtn, true);
    show(previousItemBtn, true);
    show(buyBtn, false);
    if (GameObject* hint = displayHint.get()) hint->SetActive(false);
    // The selection is kept while the display is open, so the strip's controls are restored from
    // it rather than from a new selection event.
    show(fitBtn, selectedUnlocked());
    if (Text* line = stockLine.get()) line->gameObject().SetActive(!selectedUnlocked() && selectedRocket != nullptr);
}

void RocketsShop::LoadPreviousScene() { SceneFader::FadeToScene(previousScene); }

// Runs on every uncovered frame while the display is open, so the caption follows the focus and
// the coins. At price 500, a player with 300 coins reads NOT ENOUGH COINS; with 600 it is BUY FOR
// 500, or FITTED if the focused mount already carries the rocket.
void RocketsShop::refreshBuyButton() {
    Button* buy = buyBtn.get();
    VehicleDisplay* display = vehicleDisplay.get();
    if (buy == nullptr || display == nullptr || selectedRocket == nullptr) return;
    const RocketSlot* slot = display->FocusedSlot();
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    std::string caption;
    if (slot == nullptr) {
        caption = "NO MOUNT";
    } else if (display->CanBuyInto(*slot)) {
        caption = selectedRocket->price == 0 ? "FIT FOR FREE" : "BUY FOR " + std::to_string(selectedRocket->price);
    } else if (player != nullptr && player->Coins() < selectedRocket->price) {
        caption = "NOT ENOUGH COINS";
    } else {
        caption = "FITTED";
    }
    buy->setInteractable(slot != nullptr && display->CanBuyInto(*slot));
    if (Text* text = buyCaption.get()) text->text = caption;
}

void RocketsShop::Update() {
    const bool covered = popUpShowing();
    // Set before the early return, so scrolling stops while covered and resumes on the first frame
    // after.
    if (RocketSelection* strip = rocketsInterface.get()) strip->ManageScrolling(!covered);
    if (covered) return;
    if (displayOpen_) {
        refreshBuyButton();
        if (NavigationInput::confirmPressed()) {
            // Invoking onClick runs the same listeners as a tap, and the check keeps the key from
            // bypassing a disabled button.
            if (Button* buy = buyBtn.get(); buy != nullptr && buy->IsInteractable()) buy->onClick.invoke();
        }
        // The description key below works only with the strip.
        return;
    }
    if (NavigationInput::confirmPressed()) {
        if (Button* fit = fitBtn.get(); fit != nullptr && fit->IsInteractable()) fit->onClick.invoke();
    }
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::North)) {
        if (selectedRocket != nullptr) showDescription(*selectedRocket);
    }
}

}  // namespace gr
