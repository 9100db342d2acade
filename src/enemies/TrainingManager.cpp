/*
 * Builds the training scene, fills it with ships and moves it from level to level. The scene
 * callback wires the level manager and camera into this manager before activating it, and Start
 * then makes the ships, widens the diamonds and subscribes to agent resets. Enough resets trigger
 * a level change, which loads the level before anything that depends on it is updated. The current
 * level, its diamonds and its bounds are static members of LevelManager, shared by these steps.
 */
#include "enemies/TrainingManager.h"

#include "bodies/Diamond.h"
#include "enemies/EnemyAgent.h"
#include "enemies/EnemyBrains.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/SpaceShip.h"
#include "foundation/Random.h"
#include "level/Database.h"
#include "level/LayerCollisions.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider2D.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void TrainingManager::Start() {
    for (int i = 0; i < ENEMY_COUNT; ++i) CreateEnemy();
    ExpandDiamonds();
    // Subscribing last keeps resets raised during the creation above out of the count.
    resets_ = EnemyAgent::OnAgentReset.subscribe([this] { OnAgentReset(); });
}

// The callback holds a raw pointer to this manager while the event is static, so the subscription
// must end here.
void TrainingManager::OnDestroy() { resets_ = Subscription(); }

void TrainingManager::CreateEnemy() {
    const Database* database = DataAndReferencesManager::database;
    const TemplateLibrary* templates = levelManager ? levelManager->templates : nullptr;
    const std::string name =
        database != nullptr && database->enemy.isTemplate() ? database->enemy.name : EnemyTemplates::ENEMY_SHIP;
    const ObjectTemplate* tpl = templates != nullptr ? templates->find(name) : nullptr;
    if (tpl == nullptr) {
        Log::Error("training arena: no enemy template named \"" + name + "\"");
        return;
    }
    const Vector3 centre = LevelManager::galaxyBounds.center;
    GameObject* object = Instantiate(*tpl, Vector3{centre.x, centre.y, 0.0f}, 0.0f);
    // The number is the count of ships kept so far: the first is 0, and a failed creation leaves
    // no gap.
    object->setName("Training Enemy " + std::to_string(agents_.size()));
    auto* agent = object->GetComponent<EnemyAgent>();
    if (agent == nullptr) {
        Log::Error("training arena: the template \"" + name + "\" has no EnemyAgent");
        Object::Destroy(object);
        return;
    }
    // In training mode, with no policy of its own: the trainer drives it.
    agent->Mode = AgentMode::Training;
    agent->setDecisionMaker(nullptr);
    if (passCheckpointReward > 0.0f) agent->PassCheckpointReward = passCheckpointReward;
    if (OnEnemyCreated) {
        OnEnemyCreated(*agent);
    } else {
        agent->setDecisionMaker(EnemyBrains::Create(*agent));
    }
    // Added after the hook has run, so agents() does not yet list a ship while OnEnemyCreated
    // handles it.
    agents_.emplace_back(agent);
}

// Multiplies the current radius, so it must run once per set of diamonds: at a factor of 10, a
// radius of 0.5 becomes 5, and a second pass would make it 50.
void TrainingManager::ExpandDiamonds() {
    for (const Ref<Diamond>& diamond : LevelManager::diamonds) {
        if (!diamond) continue;
        auto* circle = diamond->GetComponent<CircleCollider2D>();
        if (circle == nullptr) {
            Log::Error("training arena: diamond \"" + diamond->name() + "\" has no circle collider to widen");
            continue;
        }
        circle->setRadius(circle->radius() * diamondExpansion);
    }
}

void TrainingManager::OnAgentReset() {
    // The count is shared by all ships, and resets 1 to 9 stop here. With changeLevels off the
    // counter does not move.
    if (!changeLevels || ++episodesCount < RESETS_PER_LEVEL) return;
    episodesCount = 0;
    const Database* database = DataAndReferencesManager::database;
    if (database == nullptr || database->levels.empty() || !levelManager) return;
    // Nothing excludes the current level, so the same one can be drawn again.
    LevelManager::level =
        database->levels[static_cast<std::size_t>(Random::Range(0, static_cast<int>(database->levels.size())))];
    levelManager->LoadLevelForTraining();
    // The new level's diamonds are checkpoints as wide as the first level's,
    // and every ship aims at them from now on, not at the old level's.
    ExpandDiamonds();
    for (const Ref<EnemyAgent>& agent : agents_) {
        if (agent) agent->RefreshDiamonds();
    }
    frame();
    // Raised last, so listeners find the diamonds widened and the camera already moved.
    OnLevelChanged.invoke();
}

void TrainingManager::frame() {
    if (!view) return;
    view->transform().setPosition({LevelManager::galaxyBounds.center.x, LevelManager::galaxyBounds.center.y, -10.0f});
    // A radius of 20 gives a size of 22; a radius of 5 would give 5.5 and is raised to 8.
    view->orthographicSize = std::max(8.0f, LevelManager::galaxyBoundsRadius * 1.1f);
}

void TrainingManager::Register(Engine& engine, const TemplateLibrary& templates) {
    // The callback keeps only this pointer, so the library must outlive the registered scene.
    const TemplateLibrary* library = &templates;
    engine.registerScene(SCENE, [library](Scene&) {
        GameObject::Create("Data And References Manager")->AddComponent<DataAndReferencesManager>();
        const Database& db = *DataAndReferencesManager::database;
        ApplyLayerCollisions(db);

        GameObject* level = GameObject::Create("Level Manager");
        level->SetActive(false);
        auto* manager = level->AddComponent<LevelManager>();
        manager->templates = library;
        manager->trainingArena = true;
        level->SetActive(true);

        // A camera over the whole arena, so a window shows the ships at work.
        GameObject* view = GameObject::Create("Main Camera");
        view->setTag(Camera::MAIN_CAMERA_TAG);
        auto* camera = view->AddComponent<Camera>();
        camera->backgroundColor = Color{0.05f, 0.04f, 0.12f, 1.0f};

        GameObject* arena = GameObject::Create("Training Manager");
        // Inactive until wired, because Start creates ships through levelManager's templates.
        arena->SetActive(false);
        auto* training = arena->AddComponent<TrainingManager>();
        training->levelManager = manager;
        training->view = camera;
        // Start does not frame the arena, so the first view is set here, once view is assigned.
        training->frame();
        arena->SetActive(true);
    });
}

}  // namespace gr
