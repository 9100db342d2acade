/*
 * Assembles the rockets shop screen from code and wires its parts into one RocketsShop component.
 * Build creates the backdrop and its camera first, because the strip needs that camera, then the
 * strip, the vehicle display and the canvas widgets, storing a pointer to each in the shop's
 * fields. The shop object stays inactive during this work and is switched on once the fields are
 * filled. Cards and rocket slots are supplied as inactive templates, and the opening card is
 * chosen from the loaded player record and database.
 */
#include "progress/RocketSelectScene.h"

#include <algorithm>
#include <vector>

#include "content/Content.h"
#include "level/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/KeyShortcut.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/RocketSelection.h"
#include "progress/RocketsShop.h"
#include "progress/VehicleDisplay.h"
#include "progress/VehicleSelectSettings.h"
#include "ui/CoinsDisplay.h"
#include "ui/HomeScene.h"
#include "ui/PopUp.h"
#include "ui/RatePopUp.h"
#include "ui/SceneFader.h"
#include "ui/ScreenWidgets.h"
#include "vehicle/RocketProperties.h"

namespace gr {

namespace {

using W = ScreenWidgets;

// ---- The strip, in world units (the screen is 10.8 tall) ----
constexpr Vector3 STRIP_PLACE{0.0f, 0.35f, 0.0f};
// Wider than a card by 0.2 units, 3.3 against 3.1.
constexpr float CARD_SPACING = 3.3f;
constexpr Vector2 CARD_SIZE{3.1f, 4.1f};
constexpr float ROCKET_ON_CARD = 1.15f;
constexpr float CURVE_STRENGTH = 3.0f;
const Color CARD_GLOW{1.0f, 0.82f, 0.3f, 0.75f};

// ---- The vehicle display ----
constexpr Vector3 DISPLAY_PLACE{0.0f, 0.1f, 0.0f};
constexpr float SLOT_SCALE = 0.5f;

// ---- The interface, in canvas units (1080 tall) ----
constexpr float EDGE = 48;
constexpr float ICON_BUTTON = 140;
constexpr float ARROW = 150;
constexpr Vector2 WIDE_BUTTON{600, 132};
const Color HINT{0.74f, 0.66f, 1.0f, 1.0f};
const Color GOLD{1.0f, 0.86f, 0.32f, 1.0f};
const Color PRICE_TINT{0.06f, 0.07f, 0.16f, 0.72f};

// Position and scale are relative to `parent`, so the sprite follows whatever moves or scales it.
// The new object is returned for the caller to tint, hide or store.
GameObject& worldSprite(Transform& parent, const std::string& name, const char* sprite, Vector3 at, float scale,
                        int order, SortingLayer layer = {}) {
    GameObject& go = parent.gameObject().CreateChild(name);
    go.transform().setLocalPosition(at);
    go.transform().setLocalScale({scale, scale, 1});
    auto* r = go.AddComponent<SpriteRenderer>();
    r->sprite = W::sprite(sprite);
    r->sortingOrder = order;
    r->sortingLayer = layer;
    return go;
}

// The vehicle shop's settings, which give the cards their out-of-stock look.
const VehicleSelectSettings* shopSettings() {
    // The result is null when no content is loaded or it holds no settings record. When it holds
    // several, the first one is used.
    const Content* content = DataAndReferencesManager::content.get();
    if (content == nullptr) return nullptr;
    const std::vector<const VehicleSelectSettings*> all = content->all<VehicleSelectSettings>();
    return all.empty() ? nullptr : all.front();
}

// Missing settings are allowed: the strip then keeps its own out-of-stock colour and gets the
// "greyscale-ui" material. Settings that name no material also leave that default in place.
void shareStockLook(RocketSelection& strip) {
    const VehicleSelectSettings* settings = shopSettings();
    strip.settings = settings;
    std::string material = "greyscale-ui";
    if (settings != nullptr) {
        strip.outOfStockColor = settings->outOfStockColor;
        if (!settings->greyscaleMaterial.empty()) material = settings->greyscaleMaterial.name;
    }
    strip.greyscaleMaterial = ShaderLibrary::current().findMaterial(material);
}

// The card the strip clones: the card, its glow, the rocket and the lock.
RocketItem& cardTemplate() {
    GameObject* go = GameObject::Create("Rocket Card Template");
    // Switched off before its components are added and left off, since this object serves only as
    // the pattern for the cards.
    go->SetActive(false);
    auto* item = go->AddComponent<RocketItem>();
    GameObject& face = go->CreateChild("Face");
    // The glow lies behind every card, whatever their depth.
    GameObject& glow =
        worldSprite(face.transform(), "Highlight", "particle-glow", {0, 0, 0}, 12.0f, 0, SortingLayer("Background"));
    glow.GetComponent<SpriteRenderer>()->color = CARD_GLOW;
    glow.SetActive(false);
    GameObject& cardObject = face.CreateChild("Card");
    auto* card = cardObject.AddComponent<SpriteRenderer>();
    card->sprite = W::sprite("panel");
    card->drawMode = SpriteDrawMode::Sliced;
    card->size = CARD_SIZE;
    // Inside the face the card has order 1, the rocket 2 and the lock 3.
    // RocketItem::SetSortingBase adds a base to these, so base 10 makes them 11, 12 and 13 and the
    // lock stays on top.
    card->sortingOrder = 1;
    GameObject& picture = worldSprite(face.transform(), "Rocket", "rocket-basic", {0, 0.15f, 0}, ROCKET_ON_CARD, 2);
    GameObject& lock = worldSprite(face.transform(), "Lock", "icon-lock", {0.95f, -1.45f, 0}, 1.2f, 3);
    lock.SetActive(false);
    // The glow, card, rocket and lock are all children of the face, so scaling or sliding the face
    // carries them along without touching the card's own place on the curve.
    item->face = &face.transform();
    item->highlight = &glow;
    item->card = card;
    item->spriteRenderer = picture.GetComponent<SpriteRenderer>();
    item->lockImage = &lock;
    return *item;
}

// Builds the inactive pattern for a rocket mount. Its frame is put in the "Foreground" layer, the
// same one buildDisplay gives the display for its rockets.
RocketSlot& slotTemplate() {
    GameObject* go = GameObject::Create("Rocket Slot Template");
    go->SetActive(false);
    go->transform().setLocalScale({SLOT_SCALE, SLOT_SCALE, 1});
    auto* frame = go->AddComponent<SpriteRenderer>();
    frame->sprite = W::sprite("button-round");
    frame->sortingLayer = SortingLayer("Foreground");
    frame->color = VehicleDisplay::SLOT;
    auto* slot = go->AddComponent<RocketSlot>();
    slot->containerImg = frame;
    return *slot;
}

// The starting card: the dearest rocket the player has fitted, so the shop
// opens on what the player has.
int startingCard(const std::vector<const RocketProperties*>& rockets) {
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    int best = 0;
    // Starting below zero lets a rocket priced 0 win when it is the only one fitted. The
    // comparison is strict, so of two equally dear rockets the first one met is kept.
    std::int32_t dearest = -1;
    if (player == nullptr) return best;
    for (const RocketProperties* fitted : player->GetCurrentVehicleRockets()) {
        const auto it = std::find(rockets.begin(), rockets.end(), fitted);
        // Membership is tested before the price is read, so an entry not found in the list, such
        // as the null of an empty slot, is passed over without being dereferenced. If nothing
        // matches, the result stays 0, the first record.
        if (it != rockets.end() && fitted->price > dearest) {
            dearest = fitted->price;
            best = static_cast<int>(it - rockets.begin());
        }
    }
    return best;
}

RocketSelection& buildStrip(Camera& camera) {
    GameObject* go = GameObject::Create("Rocket Selection");
    go->transform().setPosition(STRIP_PLACE);
    GameObject* discard = GameObject::Create("Discarded Cards");
    // With the view centred on the origin, the 10.8-unit screen ends at y = -5.4, so a target at
    // -12 lies well below its bottom edge.
    discard->transform().setPosition({0, -12, 0});
    auto* strip = go->AddComponent<RocketSelection>();
    strip->cardDisplayTemplate = &cardTemplate();
    strip->discardedItemTarget = &discard->transform();
    strip->camera = &camera;
    strip->cardSpacing = CARD_SPACING;
    strip->curveStrength = CURVE_STRENGTH;
    // Cheapest on the left: cards are dealt last record first.
    strip->sortingMode = CurvedSelectionBase::SORTING_MODE::ASCENDING;
    shareStockLook(*strip);
    if (const Database* db = DataAndReferencesManager::database) {
        const int n = static_cast<int>(db->rockets.size());
        // Turns a record index into a card index, because dealing starts from the last record.
        // With 6 rockets and record 1 chosen, the card is 6 - 1 - 1 = 4. This has to change
        // together with the sorting mode set above.
        strip->startingCardIndex = n - 1 - startingCard(db->rockets);
    }
    return *strip;
}

VehicleDisplay& buildDisplay(const TemplateLibrary& templates) {
    GameObject* go = GameObject::Create("Vehicle Display");
    go->transform().setPosition(DISPLAY_PLACE);
    // Order -5 puts the glow behind sprites of the same layer that use order 0 or higher.
    worldSprite(go->transform(), "Glow", "particle-glow", {0, 0, 0}, 16.0f, -5).GetComponent<SpriteRenderer>()->color =
        {0.45f, 0.4f, 1.0f, 0.45f};
    auto* display = go->AddComponent<VehicleDisplay>();
    display->slotTemplate = &slotTemplate();
    display->rocketLayer = SortingLayer("Foreground");
    display->templates = &templates;
    return *display;
}

// Puts the shortcut on the given object itself, which here is always a button's object, so the
// keys belong to that one button.
KeyShortcut& keys(GameObject& go, std::vector<std::string> keyNames, std::vector<std::string> pad) {
    auto* shortcut = go.AddComponent<KeyShortcut>();
    shortcut->keys = std::move(keyNames);
    shortcut->gamepadButtons = std::move(pad);
    return *shortcut;
}

// Keeps the words on one line and shrinks them when they are too wide for `box`, so a long number
// or name doesn't wrap.
Text& bold(Transform& parent, const std::string& name, const std::string& words, float size, Vector2 anchor,
           Vector2 box, Vector2 offset) {
    Text& text = W::label(parent, name, words, size, anchor, box, offset);
    text.fontStyle = FontStyle::Bold;
    text.wrap = false;
    text.shrinkToFit = true;
    return text;
}

// A wide button with its caption, returned with the caption.
std::pair<Button*, Text*> wideButton(Transform& root, const char* name, const char* plate, const std::string& caption,
                                     Vector2 offset) {
    Button& button = W::textButton(root, name, plate, {0.5f, 0}, WIDE_BUTTON, offset, caption, 50);
    // The caption is found by its child name, and the result is used unchecked, so "Caption" must
    // match the name W::textButton gives that child.
    Text* text = button.transform().Find("Caption")->gameObject().GetComponent<Text>();
    text->wrap = false;
    text->shrinkToFit = true;
    return {&button, text};
}

void buildInterface(RocketsShop& shop) {
    Canvas& canvas = W::canvas("Canvas");
    Transform& root = canvas.transform();

    Button& back = W::iconButton(root, "BackButton", "button-back", {0, 1}, {ICON_BUTTON, ICON_BUTTON}, {EDGE, -EDGE});
    keys(back.gameObject(), {"Escape", "Backspace"}, {"East"});
    shop.homeBtn = &back;
    // Shares its corner, size and keys with the button above. The two differ in the shop field
    // that holds them: `homeBtn` for the first, `backBtn` for this one. Both are left active here,
    // so choosing which one shows is up to the shop.
    Button& close =
        W::iconButton(root, "DisplayBackButton", "button-back", {0, 1}, {ICON_BUTTON, ICON_BUTTON}, {EDGE, -EDGE});
    keys(close.gameObject(), {"Escape", "Backspace"}, {"East"});
    shop.backBtn = &close;

    shop.header = &bold(root, "Header", "ROCKETS", 84, {0.5f, 1}, {1100, 120}, {0, -52});
    Text& hint =
        W::label(root, "Display Hint", "TAP A MOUNT TO FIT THE ROCKET THERE", 38, {0.5f, 1}, {1100, 60}, {0, -172});
    hint.color = HINT;
    shop.displayHint = &hint.gameObject();
    CoinsDisplay::Create(root, {1, 1}, {-EDGE, -EDGE - 12});

    Button& previous = W::iconButton(root, "PreviousRocketButton", "button-left", {0, 0.5f}, {ARROW, ARROW}, {90, 40});
    shop.previousItemBtn = &previous;
    Button& next = W::iconButton(root, "NextRocketButton", "button-right", {1, 0.5f}, {ARROW, ARROW}, {-90, 40});
    shop.nextItemBtn = &next;

    // The price of the card shown: the coin beside the number.
    GameObject& price = W::rect(root, "Price Display", {0.5f, 0}, {330, 96}, {0, 196});
    UIImage& plate = W::image(price, "panel", UIImage::Type::Sliced);
    plate.color = PRICE_TINT;
    // The plate and the coin are decoration, so they are taken out of pointer hit-testing and
    // don't catch taps meant for what lies under them.
    plate.raycastTarget = false;
    GameObject& coin = W::rect(price.transform(), "Coin", {0, 0.5f}, {72, 72}, {18, 0});
    W::image(coin, "coin").raycastTarget = false;
    Text& cost = bold(price.transform(), "Price", "", 56, {1, 0.5f}, {210, 90}, {-26, 0});
    cost.color = GOLD;
    shop.rocketCostDisplay = &cost;
    // The whole panel starts hidden, while the shop is given only the number's text. Showing the
    // price therefore means activating the text's parent.
    price.SetActive(false);

    // The fit and buy buttons take the same place at the bottom, and the stock line overlaps it.
    // Only the buy button starts visible; showing one of the three means hiding the other two.
    auto [fit, fitCaption] = wideButton(root, "FitButton", "button-rect-green", "FIT TO VEHICLE", {0, 48});
    fit->gameObject().SetActive(false);
    (void)fitCaption;
    shop.fitBtn = fit;
    auto [buy, buyCaption] = wideButton(root, "BuyButton", "button-rect-green", "BUY", {0, 48});
    shop.buyBtn = buy;
    shop.buyCaption = buyCaption;
    Text& stock = bold(root, "Stock Line", "", 46, {0.5f, 0}, {1000, 100}, {0, 64});
    stock.color = HINT;
    stock.gameObject().SetActive(false);
    shop.stockLine = &stock;

    PopUp& description = PopUp::Create(root);
    // Enter or Escape (pad A or B) closes the description before anything behind it.
    if (Button* ok = description.button.get())
        keys(ok->gameObject(), {"Return", "Escape", "Backspace"}, {"South", "East"});
    shop.descriptionPopUp = &description;
}

}  // namespace

// Nothing is built at this point. The engine keeps the callback and runs Build when the scene is
// made, using `templates` through the captured reference.
void RocketSelectScene::Register(Engine& engine, const TemplateLibrary& templates) {
    engine.registerScene(NAME, [&templates](Scene&) { Build(templates); });
}

void RocketSelectScene::Build(const TemplateLibrary& templates) {
    Camera& camera = HomeScene::BuildMenuBackdrop();
    GameObject* shopObject = GameObject::Create("Rockets Shop");
    // Kept inactive while its fields are set, so the component doesn't go to work with a strip,
    // display or button still missing.
    shopObject->SetActive(false);
    auto* shop = shopObject->AddComponent<RocketsShop>();
    shop->previousScene = HomeScene::HomeSceneName();
    shop->rocketsInterface = &buildStrip(camera);
    shop->vehicleDisplay = &buildDisplay(templates);
    buildInterface(*shop);
    // The rate pop-up is connected to the purchase event before the shop is switched on, so it is
    // already listening when the first rocket is bought.
    RatePopUp::AddToScene().FollowPurchases(VehicleDisplay::OnRocketBought);
    shopObject->SetActive(true);
    SceneFader::AddToScene();
}

}  // namespace gr
