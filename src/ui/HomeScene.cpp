#include "ui/HomeScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "effects/FullScreenSprite.h"
#include "effects/ParticlesManager.h"
#include "level/Database.h"
#include "level/LayerCollisions.h"
#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/KeyShortcut.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/ButtonClickEvent.h"
#include "ui/CoinsDisplay.h"
#include "ui/ExitButton.h"
#include "ui/FloatingSceneButton.h"
#include "ui/Home.h"
#include "ui/MenuBackdrop.h"
#include "ui/PlayButton.h"
#include "ui/PopUp.h"
#include "ui/ResetDataButton.h"
#include "ui/SceneFader.h"
#include "ui/ScreenWidgets.h"
#include "ui/SettingsButton.h"
#include "ui/Tutorial.h"
#include "vehicle/AutoPilot.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

using W = ScreenWidgets;

constexpr Color TAGLINE{0.74f, 0.66f, 1.0f, 1.0f};

// The world is laid out for 16:9 and keeps that width on squarer screens
// (the camera sees taller instead), so the planet, its moon and the rocks
// stay where they sit beside the menu, which keeps its 16:9 width too.
constexpr float LAYOUT_ASPECT = 16.0f / 9.0f;
// The big planet keeps its distance from the bottom-right corner, so a wider
// screen opens the space between it and the menu. Far enough from the right
// edge that the vehicle, standing out sideways as it drives round the
// planet's right side, stays on the screen.
constexpr Vector2 PLANET_FROM_CORNER{6.3f, 2.7f};
constexpr float PLANET_SCALE = 1.05f;
constexpr float PLANET_RADIUS = 4.0f * PLANET_SCALE;
constexpr float VEHICLE_SCALE = 0.8f;
// The photo's wheels stand this far below its centre (at scale 1).
constexpr float VEHICLE_WHEEL_DROP = 0.86f;
// A real vehicle starts this far above the ground and settles onto it.
constexpr float VEHICLE_DROP = 1.0f;
// The big rock floats in the corner under the menu, this far from the
// bottom-left corner.
constexpr Vector2 ASTEROID_FROM_CORNER{5.0f, 1.5f};

float screenAspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// The half-height the camera shows on this screen.
float cameraSize() { return HomeScene::CAMERA_SIZE * std::max(1.0f, LAYOUT_ASPECT / screenAspect()); }

// The big planet's centre on this screen.
Vector3 planetCentre() {
    const float size = cameraSize();
    return {size * screenAspect() - PLANET_FROM_CORNER.x, PLANET_FROM_CORNER.y - size, 0};
}

std::string homeSceneName() {
    const Database* db = DataAndReferencesManager::database;
    return db != nullptr && !db->homeScene.empty() ? db->homeScene : HomeScene::NAME;
}

// The scenes of the game hold the data manager, which makes sure the player
// has a vehicle with rockets before anything reads them.
void addDataManager() {
    if (DataAndReferencesManager::database == nullptr && DataAndReferencesManager::content == nullptr) return;
    GameObject::Create("Data And References Manager")->AddComponent<DataAndReferencesManager>();
}

SpriteRenderer& worldSprite(const std::string& name, const char* spriteName, Vector3 position, float scale,
                            int order = 0) {
    return MenuBackdrop::AddSprite(name, spriteName, position, scale, order);
}

// Without the vehicle's template: its picture standing on top of the planet.
void addVehiclePhoto(Vector3 planet, const VehicleProperties* vehicle) {
    const char* fallback = "vehicle-rover-photo";
    std::string photo = fallback;
    if (vehicle != nullptr && !vehicle->photo.name.empty() && W::sprite(vehicle->photo.name.c_str()) != nullptr) {
        photo = vehicle->photo.name;
    }
    const Vector3 top = planet + Vector3{0, PLANET_RADIUS + VEHICLE_WHEEL_DROP * VEHICLE_SCALE, 0};
    worldSprite("Demonstration Vehicle", photo.c_str(), top, VEHICLE_SCALE, 2);
}

// The rockets the player fitted, on their mounts (they never fire here).
void addRocketPictures(Vehicle& vehicle, const TemplateLibrary& templates) {
    PlayerData* player = DataAndReferencesManager::playerData.get();
    const VehicleProperties* record = vehicle.vehicleProperties;
    if (player == nullptr || record == nullptr) return;
    const PlayerData::RocketSlots& slots = player->GetCurrentVehicleRocketsRaw();
    for (std::size_t i = 0; i < slots.size() && i < record->rocketLocations.size(); ++i) {
        const ObjectTemplate* tpl = slots[i] != nullptr ? templates.find(slots[i]->template_.name) : nullptr;
        if (tpl == nullptr) continue;
        GameObject* rocket = Instantiate(*tpl, &vehicle.transform());
        const Vector2 mount = record->rocketLocations[i];
        rocket->transform().setLocalPosition({mount.x, mount.y, 0.0f});
    }
}

struct Demonstration {
    VehicleController* controller = nullptr;
    AutoPilot* autoPilot = nullptr;
};

// The player's equipped vehicle, dropped on top of the planet and driven
// round it by an autopilot. Nothing is driven when the vehicle has no
// template to build it from: then only its picture stands there.
Demonstration addDemonstrationVehicle(Vector3 planet, const TemplateLibrary* templates) {
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    const VehicleProperties* record = player != nullptr ? player->EquippedVehicle() : nullptr;
    const ObjectTemplate* tpl =
        templates != nullptr && record != nullptr ? templates->find(record->template_.name) : nullptr;
    GameObject* copy =
        tpl != nullptr ? Instantiate(*tpl, planet + Vector3{0, PLANET_RADIUS + VEHICLE_DROP, 0}, 0.0f) : nullptr;
    Vehicle* vehicle = copy != nullptr ? copy->GetComponent<Vehicle>() : nullptr;
    if (vehicle == nullptr) {
        if (copy != nullptr) Object::Destroy(copy);
        addVehiclePhoto(planet, record);
        return {};
    }
    copy->setName("Demonstration Vehicle");
    addRocketPictures(*vehicle, *templates);
    auto* controller = GameObject::Create("Demonstration Controller")->AddComponent<VehicleController>();
    controller->SetVehicle(vehicle);
    auto* autoPilot = GameObject::Create("Auto Pilot")->AddComponent<AutoPilot>();
    autoPilot->vehicleController = controller;
    return {controller, autoPilot};
}

// The big planet, solid so the demonstration vehicle can drive on it.
void addPlanet(Vector3 planet) {
    SpriteRenderer& picture = worldSprite("Planet", "planet-grass", planet, PLANET_SCALE, 1);
    GameObject& object = picture.gameObject();
    const Database* db = DataAndReferencesManager::database;
    object.setLayer(db != nullptr ? db->planetLayer : Layers::PLANET);
    object.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    const Sprite* sprite = picture.sprite;
    object.AddComponent<CircleCollider2D>()->setRadius(sprite != nullptr ? sprite->size().x * 0.5f
                                                                         : PLANET_RADIUS / PLANET_SCALE);
}

void addWorld(const TemplateLibrary* templates) {
    const Vector3 planet = planetCentre();
    addPlanet(planet);
    const float size = cameraSize();
    const Vector3 bottomLeft{-size * screenAspect(), -size, 0};
    worldSprite("Moon", "planet-ice", planet + Vector3{-5.0f, 4.0f, 0}, 0.15f);
    worldSprite("Asteroid", "asteroid-2", bottomLeft + Vector3{ASTEROID_FROM_CORNER.x, ASTEROID_FROM_CORNER.y, 0},
                0.8f);
    worldSprite("Small Asteroid", "asteroid-3", planet + Vector3{-4.9f, -1.8f, 0}, 0.6f);
    // A trail of coins over the planet, ahead of the vehicle (which drives
    // clockwise round it).
    for (int i = 0; i < 3; ++i) {
        const float degrees = 72.0f - 11.0f * static_cast<float>(i);
        const float radians = degrees * 3.14159265f / 180.0f;
        const float r = PLANET_RADIUS + 1.1f + 0.25f * static_cast<float>(i);
        worldSprite("Coin", "coin", planet + Vector3{r * std::cos(radians), r * std::sin(radians), 0}, 1.0f, 2);
    }
    worldSprite("Diamond", "diamond", planet + Vector3{-3.0f, 4.8f, 0}, 1.2f, 2);

    const Demonstration demonstration = addDemonstrationVehicle(planet, templates);
    SpriteRenderer& play = worldSprite("Play Button", "button-play", planet + Vector3{0, 1.0f, 0}, 1.6f, 3);
    auto* button = play.gameObject().AddComponent<PlayButton>();
    button->spriteRenderer = &play;
    button->vehicleController = demonstration.controller;
    button->autoPilot = demonstration.autoPilot;
    // Enter or Space on the keyboard, A or Start on the pad, as a tap on it.
    auto* keys = play.gameObject().AddComponent<KeyShortcut>();
    keys->keys = {"Return", "Space"};
    keys->gamepadButtons = {"South", "Start"};
}

// A wide menu button that floats, with a round icon and a caption.
SceneButton& menuButton(Transform& parent, const std::string& name, const char* plate, const char* icon,
                        const std::string& caption, const char* scene, float y, float delay) {
    GameObject& slot = W::rect(parent, name, {0, 1}, {560, 150}, {96, y});
    GameObject& face = W::fill(slot.transform(), "Button");
    W::image(face, plate, UIImage::Type::Sliced);
    face.AddComponent<Button>();
    face.AddComponent<ButtonClickEvent>();
    GameObject& iconObject = W::rect(face.transform(), "Icon", {0, 0.5f}, {124, 124}, {14, 4});
    W::image(iconObject, icon).raycastTarget = false;
    Text& text =
        W::label(face.transform(), "Caption", caption, 56, {0, 0.5f}, {380, 120}, {160, 4}, TextAnchor::MiddleLeft);
    text.fontStyle = FontStyle::Bold;
    auto* floating = face.AddComponent<FloatingSceneButton>();
    floating->sceneToLoad = scene;
    floating->delay = delay;
    return *floating;
}

void addInterface() {
    Canvas& canvas = W::canvas("Canvas");
    Transform& root = canvas.transform();

    Text& title = W::label(root, "Title", "GRAVITY ROVER", 118, {0, 1}, {1100, 150}, {92, -70}, TextAnchor::MiddleLeft);
    title.fontStyle = FontStyle::Bold;
    Text& tagline = W::label(root, "Tagline", "Drive, fly and collect every diamond", 42, {0, 1}, {790, 60},
                             {100, -214}, TextAnchor::MiddleLeft);
    tagline.color = TAGLINE;

    SceneButton& levels = menuButton(root, "Levels", "button-rect-blue", "button-level-select", "LEVELS",
                                     HomeScene::LEVEL_SELECT, -330, 0.0f);
    menuButton(root, "Vehicles", "button-rect-green", "button-shop", "VEHICLES", HomeScene::VEHICLE_SELECT, -510, 0.5f);
    menuButton(root, "Rockets", "button-rect", "button-rockets", "ROCKETS", HomeScene::ROCKET_SELECT, -690, 1.0f);

    Button& settings = W::iconButton(root, "Settings Button", "button-settings", {1, 1}, {140, 140}, {-216, -48});
    settings.gameObject().AddComponent<SettingsButton>();
    Button& exit = W::iconButton(root, "Exit Button", "button-exit", {1, 1}, {140, 140}, {-48, -48});
    exit.gameObject().AddComponent<ExitButton>();
    CoinsDisplay::Create(root, {1, 1}, {-384, -70});

    // Set up before it wakes: it reads the button it hides.
    GameObject* homeObject = GameObject::Create("Home");
    homeObject->SetActive(false);
    homeObject->AddComponent<Home>()->levels = &levels;
    homeObject->SetActive(true);
}

// The settings screen's reset button under the title, and the notice it
// shows once the progress is gone.
void addResetData() {
    Canvas& canvas = W::canvas("Reset Data Canvas", 1);
    Transform& root = canvas.transform();
    Button& reset = W::textButton(root, "Reset Data Button", "button-rect", {0.5f, 0.5f}, {560, 130}, {0, -170},
                                  "RESET PROGRESS", 46);
    PopUp& notice = PopUp::Create(root);
    notice.SetData(std::string("PROGRESS RESET"),
                   std::string("Coins, vehicles, rockets and levels are back to where they started."),
                   W::sprite("icon-lock"), nullptr);
    reset.gameObject().AddComponent<ResetDataButton>()->popUp = &notice;
}

// Once per run, when the save cannot be written: says so before the player
// earns anything that would be lost.
void addSaveNotice() {
    const std::optional<std::string> notice = std::exchange(DataAndReferencesManager::saveNotice, std::nullopt);
    if (!notice) return;
    Canvas& canvas = W::canvas("Save Notice Canvas", 2);
    PopUp::Create(canvas.transform())
        .Show(std::string("PROGRESS NOT SAVED"), *notice, W::sprite("icon-lock"), std::function<void()>());
}

}  // namespace

void HomeScene::Register(Engine& engine, const TemplateLibrary* templates) {
    engine.registerScene(NAME, [templates](Scene&) { Build(templates); });
    const std::string home = homeSceneName();
    if (home != NAME) engine.registerScene(home, [templates](Scene&) { Build(templates); });

    std::vector<std::pair<std::string, std::string>> standIns = {
        {LEVEL_SELECT, "LEVEL SELECT"}, {VEHICLE_SELECT, "VEHICLE SHOP"}, {ROCKET_SELECT, "ROCKETS SHOP"}};
    if (const Database* db = DataAndReferencesManager::database; db != nullptr && !db->settingsScene.empty()) {
        standIns.emplace_back(db->settingsScene, "SETTINGS");
    }
    for (const auto& standIn : standIns) {
        // Named copies, not a structured binding: the lambda below keeps the title.
        const std::string& scene = standIn.first;
        const std::string title = standIn.second;
        if (engine.hasScene(scene)) continue;
        const bool settings = title == "SETTINGS";
        engine.registerScene(scene, [title, settings](Scene&) {
            BuildStandIn(title);
            if (settings) addResetData();
        });
    }
}

std::string HomeScene::HomeSceneName() { return homeSceneName(); }

void HomeScene::Build(const TemplateLibrary* templates) {
    addDataManager();
    SoundManager::AddToScene();
    AdsManager::AddToScene();
    Tutorial::AddToScene();
    MenuBackdrop::AddCamera(cameraSize());
    // The demonstration vehicle's parts pass through each other and stand on the planet.
    if (const Database* db = DataAndReferencesManager::database) ApplyLayerCollisions(*db);
    // Its wheels kick up dust as in a level (with Effects on).
    if (templates != nullptr) ParticlesManager::AddToScene(*templates, nullptr);
    addWorld(templates);
    addInterface();
    addSaveNotice();
    SceneFader::AddToScene();
}

Camera& HomeScene::BuildMenuBackdrop() {
    addDataManager();
    SoundManager::AddToScene();
    AdsManager::AddToScene();
    Tutorial::AddToScene();
    return MenuBackdrop::AddCamera(HomeScene::CAMERA_SIZE);
}

void HomeScene::BuildStandIn(const std::string& title) {
    BuildMenuBackdrop();
    Canvas& canvas = W::canvas("Canvas");
    Transform& root = canvas.transform();
    Text& heading = W::label(root, "Title", title, 110, {0.5f, 0.5f}, {1600, 160}, {0, 40});
    heading.fontStyle = FontStyle::Bold;
    Button& back = W::iconButton(root, "Back Button", "button-back", {0, 1}, {140, 140}, {48, -48});
    back.gameObject().AddComponent<SceneButton>()->sceneToLoad = homeSceneName();
    SceneFader::AddToScene();
}

}  // namespace gr
