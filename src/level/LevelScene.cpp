#include "level/LevelScene.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "bodies/Arrow.h"
#include "content/Content.h"
#include "effects/FullScreenSprite.h"
#include "effects/GlowManager.h"
#include "effects/ParticlesManager.h"
#include "enemies/EnemyTemplates.h"
#include "foundation/Errors.h"
#include "hazards/HazardPlacer.h"
#include "hazards/HazardTemplates.h"
#include "level/CameraController.h"
#include "level/Database.h"
#include "level/HudClearance.h"
#include "level/LayerCollisions.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/LevelTemplates.h"
#include "level/MiniMapCamera.h"
#include "level/MiniMapFade.h"
#include "level/RecordFieldCodec.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/GameUI.h"
#include "ui/SceneFader.h"
#include "ui/ScreenInterface.h"
#include "ui/Tutorial.h"
#include "vehicle/Shield.h"
#include "vehicle/Timer.h"
#include "vehicle/VehicleController.h"

namespace gr {

namespace {

constexpr float CAMERA_Z = -10.0f;
constexpr float BACKGROUND_Z = 20.0f;
constexpr int MINIMAP_DEPTH = -5;
const Color MINIMAP_BACKGROUND{0.02f, 0.03f, 0.09f, 1.0f};
// Once the minimap follows the vehicle it shows this share of the galaxy
// ring around it (never less than a wide shot), so the nearby planets stay
// in view and the markers are large enough to read.
constexpr float MINIMAP_FOLLOW_SHARE = 0.6f;
constexpr float MINIMAP_FOLLOW_MINIMUM = 1.5f * LevelScene::DISTANT_SIZE;

std::uint32_t layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

float screenAspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// Each group of three levels has its own sky: the violet nebula, frost,
// ember, amber, jade, the abyss's galaxy, rose rings, storm filaments, dusk
// lanes and aurora curtains; levels past the last group go round again.
constexpr std::array<const char*, 10> LEVEL_BACKGROUNDS = {
    "background-space", "background-frost", "background-ember", "background-amber", "background-jade",
    "background-abyss", "background-rose",  "background-storm", "background-dusk",  "background-aurora"};
constexpr int LEVELS_PER_BACKGROUND = 3;

const char* backgroundFor(const Level* level) {
    if (level == nullptr || level->index < 1) return LEVEL_BACKGROUNDS[0];
    return LEVEL_BACKGROUNDS[static_cast<std::size_t>((level->index - 1) / LEVELS_PER_BACKGROUND) %
                             LEVEL_BACKGROUNDS.size()];
}

const Sprite* spriteNamed(const char* name) {
    const SpriteRegistry* sprites = SpriteRegistry::current();
    return sprites != nullptr ? sprites->find(name) : nullptr;
}

VirtualCamera* shot(const char* name, float size, Vector2 damping) {
    GameObject* object = GameObject::Create(name);
    object->transform().setPosition({0, 0, CAMERA_Z});
    auto* camera = object->AddComponent<VirtualCamera>();
    camera->orthographicSize = size;
    camera->damping = damping;
    camera->setEnabled(false);
    return camera;
}

VirtualCamera* groupShot(const char* name, CameraTargetGroup& group, float padding, float minimum) {
    VirtualCamera* camera = shot(name, LevelScene::NEAR_SIZE, {0.6f, 0.6f});
    camera->Follow = group.transform();
    camera->groupFramingPadding = padding;
    camera->minimumOrthoSize = minimum;
    return camera;
}

struct OutputCamera {
    Camera* camera = nullptr;
    CameraDirector* director = nullptr;
};

OutputCamera addOutputCamera(const Database& db) {
    GameObject* object = GameObject::Create("Main Camera");
    object->setTag(Camera::MAIN_CAMERA_TAG);
    object->transform().setPosition({0, 0, CAMERA_Z});
    auto* camera = object->AddComponent<Camera>();
    camera->orthographicSize = LevelScene::NEAR_SIZE;
    camera->backgroundColor = LevelScene::SPACE;
    camera->cullingMask = ~(layerBit(db.miniMapLayer) | layerBit(Layers::UI));
    Glow* glow = object->AddComponent<Glow>();
    glow->layerMask = camera->cullingMask;
    // Diamonds, power-ups and rocket flames glow through the glow manager, at the player's quality.
    GlowManager::AddToScene(*glow);
    auto* director = object->AddComponent<CameraDirector>();
    director->defaultBlend = db.defaultBlend;
    director->aspect = screenAspect();
    Ref<Camera> output(camera);
    director->orthographicSizeSink = [output](float size) {
        if (output) output->orthographicSize = size;
    };

    // Space behind everything, carried along by the camera and fitted to its view.
    GameObject* background = GameObject::Create("Background");
    background->transform().SetParent(&object->transform(), false);
    background->transform().setLocalPosition({0, 0, BACKGROUND_Z});
    auto* space = background->AddComponent<SpriteRenderer>();
    const Database* database = DataAndReferencesManager::database;
    const Level* level = database != nullptr
                             ? LevelManager::ChooseLevel(*database, DataAndReferencesManager::playerData.get())
                             : LevelManager::level;
    space->sprite = spriteNamed(backgroundFor(level));
    // A sky that did not load falls back to the nebula.
    if (space->sprite == nullptr) space->sprite = spriteNamed(LEVEL_BACKGROUNDS[0]);
    space->sortingLayer = SortingLayer("Background");
    GameObject* stars = GameObject::Create("Stars");
    stars->transform().SetParent(&background->transform(), false);
    auto* starRenderer = stars->AddComponent<SpriteRenderer>();
    starRenderer->sprite = spriteNamed("background-stars");
    starRenderer->sortingLayer = SortingLayer("Background");
    starRenderer->sortingOrder = 1;
    auto* fit = background->AddComponent<FullScreenSprite>();
    fit->spriteRenderer = space;
    fit->camera = camera;
    return {camera, director};
}

CameraController* addCameraController() {
    auto* group = GameObject::Create("Level Target Group")->AddComponent<CameraTargetGroup>();
    auto* pair = GameObject::Create("Vehicle Planet Pair")->AddComponent<CameraTargetGroup>();
    auto* controller = GameObject::Create("Camera Controller")->AddComponent<CameraController>();
    controller->targetGroup = group;
    controller->targetPair = pair;
    controller->oneTargetNearCamera = shot("One Target Near Camera", LevelScene::NEAR_SIZE, {0.4f, 0.4f});
    controller->oneTargetDistantCamera = shot("One Target Distant Camera", LevelScene::DISTANT_SIZE, {0.8f, 0.8f});
    controller->pairCamera = groupShot("Pair Camera", *pair, 3.0f, LevelScene::NEAR_SIZE * 0.75f);
    controller->groupCamera = groupShot("Group Camera", *group, 4.0f, LevelScene::NEAR_SIZE);
    return controller;
}

// The minimap camera over the level, and its picture in the HUD's top-right corner.
RectTransform* addMiniMap(const Database& db, Camera* levelCamera) {
    GameObject* hud = GameObject::Create("MiniMap Canvas");
    hud->setLayer(Layers::UI);
    hud->AddComponent<RectTransform>();
    // Scaled like the HUD's canvas, so the pause button keeps beside it at every size.
    auto* canvas = hud->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 1.0f;
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    GameObject& frame = hud->CreateChild("MiniMap Frame");
    frame.setLayer(Layers::UI);
    frame.AddComponent<RectTransform>()->pin({1, 1}, {LevelScene::MINIMAP_FRAME_SIZE, LevelScene::MINIMAP_FRAME_SIZE},
                                             {-LevelScene::MINIMAP_MARGIN, -LevelScene::MINIMAP_MARGIN});
    auto* frameImage = frame.AddComponent<UIImage>();
    frameImage->sprite = spriteNamed("minimap-frame");
    frameImage->type = UIImage::Type::Sliced;
    GameObject& image = frame.CreateChild("MiniMap Image");
    image.setLayer(Layers::UI);
    auto* imageRect = image.AddComponent<RectTransform>();
    imageRect->stretchToParent();
    imageRect->sizeDelta = {-2 * LevelScene::MINIMAP_FRAME_BORDER, -2 * LevelScene::MINIMAP_FRAME_BORDER};
    auto* picture = image.AddComponent<UIImage>();
    // A black hole or a ship under the corner shows through.
    auto* fade = frame.AddComponent<MiniMapFade>();
    fade->frame = frame.GetComponent<RectTransform>();
    fade->pictures = {frameImage, picture};
    fade->camera = levelCamera;

    // Over the whole ring, centred on the galaxy, until the vehicle is armed.
    GameObject* minimapObject = GameObject::Create("MiniMap Camera");
    const float ring = LevelManager::galaxyBoundsRadius +
                       (LevelManager::level != nullptr ? LevelManager::level->asteroidBeltExpand : 0.0f);
    minimapObject->transform().setPosition(
        {LevelManager::galaxyBounds.center.x, LevelManager::galaxyBounds.center.y, CAMERA_Z});
    auto* camera = minimapObject->AddComponent<Camera>();
    const float wholeRing = std::max(LevelScene::NEAR_SIZE, ring);
    camera->orthographicSize = wholeRing;
    camera->backgroundColor = MINIMAP_BACKGROUND;
    camera->cullingMask = layerBit(db.miniMapLayer);
    camera->depth = MINIMAP_DEPTH;
    camera->setEnabled(false);
    auto* minimap = minimapObject->AddComponent<MiniMapCamera>();
    minimap->mmCam = camera;
    minimap->renderImage = picture;
    minimap->followSize = std::min(wholeRing, std::max(MINIMAP_FOLLOW_MINIMUM, ring * MINIMAP_FOLLOW_SHARE));
    return frame.GetComponent<RectTransform>();
}

// The camera keeps the vehicle out from under the HUD's top row: the meters,
// the counters, the pause button and the minimap.
void keepVehicleClearOfHud(CameraDirector& director, const GameUI& hud, RectTransform* minimap) {
    auto* clearance = GameObject::Create("HUD Clearance")->AddComponent<HudClearance>();
    clearance->director = &director;
    const auto add = [clearance](const Component* part) {
        if (part == nullptr) return;
        if (auto* rect = part->GetComponent<RectTransform>()) clearance->covers.emplace_back(rect);
    };
    add(minimap);
    add(hud.pauseBtn.get());
    for (const Ref<Text>& count : {hud.coinsCountTxt, hud.diamondsCountText}) {
        if (count && count->transform().parent() != nullptr) add(count->transform().parent());
    }
    for (const Ref<Timer>& meter : {hud.gas, hud.health, hud.nitro, hud.rockets, hud.jump, hud.shield})
        add(meter.get());
}

void addGameSurface() {
    GameObject* backdrop = GameObject::Create("Game Surface Canvas");
    backdrop->setLayer(Layers::UI);
    backdrop->AddComponent<RectTransform>();
    backdrop->AddComponent<Canvas>()->plane = CanvasPlane::Backdrop;
    GameObject& surface = backdrop->CreateChild("Game Surface");
    surface.setLayer(Layers::UI);
    surface.AddComponent<RectTransform>()->stretchToParent();
    surface.AddComponent<UIImage>()->color = Color::clear();
    surface.AddComponent<ScreenInterface>();
    auto* keys = surface.AddComponent<KeyShortcut>();
    keys->keys = {"Space", "UpArrow"};
    keys->gamepadButtons = {"South"};
}

}  // namespace

void LevelScene::Register(Engine& engine, TemplateLibrary& templates) {
    const Content* content = DataAndReferencesManager::content.get();
    if (content == nullptr) throw InvalidOperationError("the game scene needs the game's content loaded first");
    TemplateRecords::use(content);
    LevelTemplates::addMissing(templates, *content);
    HazardTemplates::addMissing(templates);
    EnemyTemplates::addMissing(templates, *content);
    TemplateLibrary* library = &templates;
    engine.registerScene(content->database().gameScene, [library](Scene&) { Build(*library); });
}

bool LevelScene::SelectLevel(int number, std::ostream& err) {
    const Content* content = DataAndReferencesManager::content.get();
    Level* chosen = content != nullptr ? content->level(number) : nullptr;
    if (chosen == nullptr) {
        err << "gravity-rover: --level " << number << ": there is no such level; the game has levels 1 to "
            << (content != nullptr ? content->levels().size() : 0) << "\n";
        return false;
    }
    LevelManager::level = chosen;
    return true;
}

void LevelScene::Build(const TemplateLibrary& templates) {
    // The player's record lives in a persistent singleton; a level entered
    // straight from the command line makes it here, and it sees that the
    // player has a vehicle with rockets to play with.
    GameObject::Create("Data And References Manager")->AddComponent<DataAndReferencesManager>();
    SoundManager::AddToScene();
    AdsManager::AddToScene();
    Tutorial::AddToScene();
    const Database& db = *DataAndReferencesManager::database;
    ApplyLayerCollisions(db);
    const OutputCamera output = addOutputCamera(db);
    CameraController* controller = addCameraController();

    // The game surface behind the HUD: a finger (or Space, Up, the pad's A)
    // held anywhere else fires the rockets; a tap skips the preview.
    addGameSurface();
    GameUI& hud = GameUI::CreateHud(DataAndReferencesManager::content.get());
    auto* driving = GameObject::Create("Vehicle Controller")->AddComponent<VehicleController>();
    driving->leftGasBtn = hud.leftGasBtn;
    driving->rightGasBtn = hud.rightGasBtn;
    Shield* bubble = Shield::Create(spriteNamed(Shield::SPRITE_NAME), db.shieldLayer, hud.shield.get());
    // Dust, engine smoke and rocket puffs for every vehicle armed in the level.
    ParticlesManager::AddToScene(templates, hud.health.get());

    GameObject* object = GameObject::Create("Level Manager");
    object->SetActive(false);
    auto* manager = object->AddComponent<LevelManager>();
    manager->_camera = output.camera;
    manager->cmBrain = output.director;
    manager->camController = controller;
    manager->templates = &templates;
    manager->miniMapPlanet = templates.find(LevelTemplates::MINIMAP_PLANET);
    manager->miniMapDiamond = templates.find(LevelTemplates::MINIMAP_DIAMOND);
    manager->miniMapPlayer = templates.find(LevelTemplates::MINIMAP_PLAYER);
    manager->miniMapBlackhole = templates.find(LevelTemplates::MINIMAP_BLACKHOLE);
    manager->miniMapEnemy = templates.find(LevelTemplates::MINIMAP_ENEMY);
    manager->miniMapPortal = templates.find(LevelTemplates::MINIMAP_PORTAL);
    manager->vehicleController = driving;
    manager->shield = bubble;
    manager->gameUI = &hud;
    object->SetActive(true);
    // The level's jumpers and UFOs, on the planets it has just built.
    HazardPlacer::AddToScene(*manager, templates);
    // The HUD's arrow points at the end portal the level has just built.
    if (hud.arrow) hud.arrow->portal = manager->endPortal;

    RectTransform* minimap = addMiniMap(db, output.camera);
    if (minimap != nullptr) hud.miniMap = &minimap->transform().root().gameObject();
    keepVehicleClearOfHud(*output.director, hud, minimap);
    // Over everything: the black cover that fades in at the start and out
    // before the next scene.
    SceneFader::AddToScene();
}

}  // namespace gr
