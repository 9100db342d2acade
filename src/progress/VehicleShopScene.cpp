/*
 * Builds the vehicle shop in one pass and wires its parts together. Build makes the shared
 * managers first, then the camera, floor, lock and interface, and last the carousel and the shop,
 * which get pointers to what the helpers made. Both are put together while switched off and woken
 * only once their fields are set, the shop before the carousel. From then on the carousel drives
 * vehicles over the floor built here, and the shop answers its selections through the labels, lock
 * and buttons it was given.
 */
#include "progress/VehicleShopScene.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "content/Content.h"
#include "effects/FullScreenSprite.h"
#include "effects/GlowManager.h"
#include "level/Database.h"
#include "level/LayerCollisions.h"
#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/VehicleSelect.h"
#include "progress/VehicleSelectSettings.h"
#include "progress/VehicleShop.h"
#include "ui/CoinsDisplay.h"
#include "ui/MenuBackdrop.h"
#include "ui/PopUp.h"
#include "ui/RatePopUp.h"
#include "ui/SceneFader.h"
#include "ui/ScreenInterface.h"
#include "ui/ScreenWidgets.h"
#include "ui/Tutorial.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

using W = ScreenWidgets;

constexpr Color SOFT{0.74f, 0.66f, 1.0f, 1.0f};
constexpr Color GOLD{1.0f, 0.85f, 0.3f, 1.0f};
// The track runs this far either side of the centre, past both screen edges.
constexpr float TRACK_HALF_LENGTH = 40.0f;
// Step between track sprites: from -40 to 40 by 2 makes 41 of them. Both ends are reached exactly,
// since these whole numbers lose nothing in a float.
constexpr float TRACK_TILE = 2.0f;
// Vehicles are dropped this far above the floor and fall onto it.
constexpr float DROP_HEIGHT = 1.0f;
// The entry point is this far past the right edge, the exit point this far past the left one.
constexpr float ENTRY_MARGIN = 4.0f;
constexpr float EXIT_MARGIN = 8.0f;
// The lock hangs over the middle of the vehicle on the platform.
constexpr Vector3 LOCK_POSITION{0.0f, 0.15f, 0.0f};
constexpr float LOCK_SCALE = 1.5f;

// World units from the centre to a side edge, from the camera's half height and the screen's
// shape: at 1920 by 1080 it is 4.5 * 1920 / 1080 = 8. The screen must have a height above zero.
float halfScreenWidth() {
    return VehicleShopScene::CAMERA_SIZE * static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

// Takes the first settings record of the content. The result is null when there is no content or
// no such record, and callers must allow for that.
const VehicleSelectSettings* findSettings() {
    const Content* content = DataAndReferencesManager::content.get();
    if (content == nullptr) return nullptr;
    const auto all = content->all<VehicleSelectSettings>();
    return all.empty() ? nullptr : all.front();
}

// Speed factor by the share of the way still to go: full speed for most of
// the way, easing off over the last third, and back the other way past the point.
AnimationCurve speedEase() {
    // A negative share means the point was passed, and the negative factor there turns the vehicle
    // round. Between two points the factor runs in a straight line: a share of 0.2 lies halfway
    // from 0.05 to 0.35 and gives 0.475.
    return AnimationCurve::Straight(
        {{-1.0f, -1.0f}, {-0.05f, -0.2f}, {0.0f, 0.0f}, {0.05f, 0.15f}, {0.35f, 0.8f}, {1.0f, 1.0f}});
}

// A higher order draws in front: the track (-2) lies behind the platform (-1), and the lock (500)
// covers both.
SpriteRenderer& worldSprite(const std::string& name, const char* spriteName, Vector3 position, float scale, int order) {
    return MenuBackdrop::AddSprite(name, spriteName, position, scale, order);
}

// The floor the vehicles drive on: the track across the whole screen, the
// platform in the middle (its own material, so it can glow), and one solid
// box under both, on the planet layer, so the wheels count it as ground and
// one-wheeled vehicles keep their balance on it.
SpriteRenderer& addPlatform(const Database& db) {
    for (float x = -TRACK_HALF_LENGTH; x <= TRACK_HALF_LENGTH; x += TRACK_TILE) {
        worldSprite("Track", "shop-track", {x, VehicleShopScene::FLOOR_Y, 0}, 1.0f, -2);
    }
    SpriteRenderer& platform = worldSprite("Platform", "shop-platform", {0, VehicleShopScene::FLOOR_Y, 0}, 1.0f, -1);
    // The platform gets its own copy, because a glow set on the shared material would show on
    // everything else that uses it. When the material is not found, the platform keeps the one it
    // came with.
    if (auto glowable = ShaderLibrary::current().findMaterial(db.glowableMaterial.name)) {
        platform.setMaterial(std::make_shared<Material>(*glowable));
    }

    GameObject* floor = GameObject::Create("Floor");
    floor->setLayer(db.planetLayer);
    // The box is 1 high and placed by its middle, so half a unit down, at -1.5, its top lies level
    // with FLOOR_Y at -1.
    floor->transform().setPosition({0, VehicleShopScene::FLOOR_Y - 0.5f, 0});
    // A static body stays put under gravity and the weight of the vehicles.
    floor->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    auto* box = floor->AddComponent<BoxCollider2D>();
    box->setSize({2 * TRACK_HALF_LENGTH, 1.0f});
    return platform;
}

// The surface behind the interface: taps show the description, swipes browse.
void addScreenSurface() {
    GameObject* backdrop = GameObject::Create("Screen Surface Canvas");
    backdrop->setLayer(Layers::UI);
    backdrop->AddComponent<RectTransform>();
    backdrop->AddComponent<Canvas>()->plane = CanvasPlane::Backdrop;
    GameObject& surface = backdrop->CreateChild("Screen Surface");
    surface.setLayer(Layers::UI);
    surface.AddComponent<RectTransform>()->stretchToParent();
    // Clear rather than left out: the image gives the surface an area that taps can hit, without
    // hiding the scene.
    surface.AddComponent<UIImage>()->color = Color::clear();
    surface.AddComponent<ScreenInterface>();
}

// Puts the shortcut on the button's own object, beside the button it presses. An axis name ends in
// the direction that counts: "Horizontal-" for left, "Horizontal+" for right.
KeyShortcut& keys(Component& on, std::vector<std::string> keyNames, std::vector<std::string> pad,
                  std::vector<std::string> axes = {}) {
    auto* shortcut = on.gameObject().AddComponent<KeyShortcut>();
    shortcut->keys = std::move(keyNames);
    shortcut->gamepadButtons = std::move(pad);
    shortcut->axes = std::move(axes);
    return *shortcut;
}

// Carries the parts from addInterface to Build, which hands them on to the carousel and the shop.
// The scene's objects own them; this struct only points at them.
struct Interface {
    Text* name = nullptr;
    Text* price = nullptr;
    Text* index = nullptr;
    Button* back = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    Button* buy = nullptr;
    Button* equip = nullptr;
    Text* equipLabel = nullptr;
    UIImage* preview = nullptr;
    PopUp* popUp = nullptr;
};

Interface addInterface() {
    Interface ui;
    Canvas& canvas = W::canvas("Canvas");
    Transform& root = canvas.transform();

    ui.back = &W::iconButton(root, "Back Button", "button-back", {0, 1}, {140, 140}, {48, -48});
    keys(*ui.back, {"Escape", "Backspace"}, {"East", "Back"});
    CoinsDisplay::Create(root, {1, 1}, {-60, -70});

    // The name, price and index start empty because no vehicle is selected yet. The carousel fills
    // in the name, the shop the other two.
    ui.name = &W::label(root, "Vehicle Name", "", 84, {0.5f, 1}, {1000, 110}, {0, -48});
    ui.name->fontStyle = FontStyle::Bold;
    ui.name->shrinkToFit = true;
    // The coin sits under the price's text, so the two scale away together.
    ui.price = &W::label(root, "Price", "", 62, {0.5f, 1}, {260, 84}, {80, -160}, TextAnchor::MiddleLeft);
    GameObject& coin = W::rect(ui.price->transform(), "Coin", {0, 0.5f}, {72, 72}, {-90, 0});
    // Pictures that do nothing themselves are no raycast targets, so they do not catch taps meant
    // for what lies behind them.
    W::image(coin, "coin").raycastTarget = false;
    ui.price->fontStyle = FontStyle::Bold;
    ui.price->color = GOLD;
    ui.index = &W::label(root, "Vehicle Index", "", 40, {0.5f, 1}, {300, 56}, {0, -244});
    ui.index->color = SOFT;

    ui.left = &W::iconButton(root, "Previous Vehicle Button", "button-left", {0, 0.5f}, {170, 170}, {90, 40});
    keys(*ui.left, {"LeftArrow", "A"}, {"DPadLeft", "LeftShoulder"}, {"Horizontal-"});
    ui.right = &W::iconButton(root, "Next Vehicle Button", "button-right", {1, 0.5f}, {170, 170}, {-90, 40});
    keys(*ui.right, {"RightArrow", "D"}, {"DPadRight", "RightShoulder"}, {"Horizontal+"});

    ui.buy = &W::textButton(root, "Buy Button", "button-rect-green", {0.5f, 0}, {420, 140}, {0, 48}, "Buy", 60);
    // Buy and Equip share one place and the same keys, which works because the shop shows at most
    // one of them at a time.
    keys(*ui.buy, {"Return"}, {"South"});
    ui.equip = &W::textButton(root, "Equip Button", "button-rect-blue", {0.5f, 0}, {420, 140}, {0, 48},
                              VehicleShop::EQUIP_TEXT, 60);
    // The shop needs the caption by itself, to switch it between "Equip" and "Equipped".
    ui.equipLabel = ui.equip->GetComponentInChildren<Text>(true);
    keys(*ui.equip, {"Return"}, {"South"});

    // The equipped vehicle, in the bottom-left corner.
    GameObject& card = W::rect(root, "Equipped Vehicle", {0, 0}, {300, 230}, {40, 40});
    W::image(card, "panel", UIImage::Type::Sliced).raycastTarget = false;
    Text& caption = W::label(card.transform(), "Caption", "EQUIPPED", 34, {0.5f, 1}, {260, 50}, {0, -22});
    caption.fontStyle = FontStyle::Bold;
    caption.color = SOFT;
    GameObject& photo = W::rect(card.transform(), "Preview", {0.5f, 0}, {240, 150}, {0, 22});
    // This picture stays when there is no player data, no equipped vehicle or no sprite for its
    // photo; the checks below replace it only when all three are found.
    ui.preview = &W::image(photo, "vehicle-rover-photo");
    ui.preview->preserveAspect = true;
    ui.preview->raycastTarget = false;
    if (const PlayerData* player = DataAndReferencesManager::playerData.get()) {
        if (const VehicleProperties* equipped = player->EquippedVehicle()) {
            if (const Sprite* picture = W::sprite(equipped->photo.name.c_str())) ui.preview->sprite = picture;
        }
    }

    Text& hint = W::label(root, "Hint", "Tap the screen to read about it", 32, {1, 0}, {620, 60}, {-48, 48},
                          TextAnchor::MiddleRight);
    hint.color = SOFT;

    Canvas& top = W::canvas("Pop Up Canvas", 1);
    ui.popUp = &PopUp::Create(top.transform());
    if (ui.popUp->button) keys(*ui.popUp->button, {"Escape", "Return"}, {"South", "East"});
    return ui;
}

}  // namespace

void VehicleShopScene::Register(Engine& engine, const TemplateLibrary& templates) {
    const TemplateLibrary* library = &templates;
    // Nothing is built yet: the engine runs the lambda when it builds the scene. The lambda copies
    // the library's address, not the library.
    engine.registerScene(NAME, [library](Scene&) { Build(*library); });
}

VehicleShop& VehicleShopScene::Build(const TemplateLibrary& templates) {
    // Must come first: the database read below, and the content and player data the helpers read,
    // are reached through this manager.
    GameObject::Create("Data And References Manager")->AddComponent<DataAndReferencesManager>();
    SoundManager::AddToScene();  // the music plays on and the buttons click here too
    AdsManager::AddToScene();
    Tutorial::AddToScene();
    const Database& db = *DataAndReferencesManager::database;
    // The vehicles pass through each other and stand on the floor.
    ApplyLayerCollisions(db);
    Camera& camera = MenuBackdrop::AddCamera(CAMERA_SIZE);
    // The glow covers the same layers the camera draws, so a change to the camera's culling mask
    // must come before this line.
    camera.gameObject().AddComponent<Glow>()->layerMask = camera.cullingMask;
    auto* glow = GameObject::Create("Glow Manager")->AddComponent<GlowManager>();
    glow->glow = camera.GetComponent<Glow>();
    SpriteRenderer& platform = addPlatform(db);
    SpriteRenderer& lock = worldSprite("Lock Icon", "icon-lock", LOCK_POSITION, LOCK_SCALE, 500);
    addScreenSurface();
    const Interface ui = addInterface();
    // The event belongs to the class, not to one shop, so the prompt can follow it before the shop
    // object exists.
    RatePopUp::AddToScene().FollowPurchases(VehicleShop::OnVehiclePurchased);

    const VehicleSelectSettings* settings = findSettings();
    // Missing settings are not fatal: the rest of the scene is still built, so the player can go
    // back.
    if (settings == nullptr) Log::Error("the vehicle shop has no VehicleSelectSettings record; it shows no vehicles");
    GameObject* carouselObject = GameObject::Create("Vehicle Select");
    // Switched off before the component is added, so that it does not wake until the fields below
    // are set.
    carouselObject->SetActive(false);
    auto* carousel = carouselObject->AddComponent<VehicleSelect>();
    carousel->settings = settings;
    carousel->templates = &templates;
    const float edge = halfScreenWidth();
    const float standY = FLOOR_Y + DROP_HEIGHT;
    // On a 16:9 screen the edge is 8, so vehicles enter at x = 12, stop at 0 and leave towards
    // -16, all at height -1 + 1 = 0. The edge is measured once, while the scene is built.
    carousel->vehicleInitialPosition = {edge + ENTRY_MARGIN, standY, 0};
    carousel->targetPosition = {0, standY, 0};
    carousel->offscreenPosition = {-edge - EXIT_MARGIN, standY, 0};
    carousel->speedEase = speedEase();
    carousel->vehicleName = ui.name;

    GameObject* shopObject = GameObject::Create("Vehicle Shop");
    shopObject->SetActive(false);
    auto* shop = shopObject->AddComponent<VehicleShop>();
    shop->previousScene = db.homeScene.empty() ? "Home" : db.homeScene;
    shop->lockIcon = &lock;
    shop->selectedVehiclePrice = ui.price;
    shop->selectedVehicleIndex = ui.index;
    shop->descriptionPopUp = ui.popUp;
    shop->buyBtn = ui.buy;
    shop->equipBtn = ui.equip;
    shop->equipLabel = ui.equipLabel;
    shop->vehicleSelect = carousel;
    shop->vehiclePreview = ui.preview;
    shop->platformSpriteRenderer = &platform;
    shop->backBtn = ui.back;
    shop->leftArrowBtn = ui.left;
    shop->rightArrowBtn = ui.right;
    // Both start hidden; the shop shows the right one when a vehicle is selected.
    ui.buy->gameObject().SetActive(false);
    ui.equip->gameObject().SetActive(false);

    // The shop listens before the carousel selects its first vehicle.
    shopObject->SetActive(true);
    carouselObject->SetActive(true);
    SceneFader::AddToScene();
    return *shop;
}

}  // namespace gr
