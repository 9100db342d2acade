#pragma once
// The training arena for the enemy agents ("training" scene): the level
// manager builds only the planets, diamonds and bounds of the current level,
// and three enemy ships in training mode place themselves at random free
// points and learn from their rewards, the level's diamonds ten times wider
// so they are found. Every 10 training resets the arena moves to a random
// level of the database, so the agents meet every layout.
//
// Who decides for the ships is the trainer's choice: it sets OnEnemyCreated
// before the scene loads and gives each agent its decision maker there.
// Without a trainer the ships fly on what they fly on in play (the shipped
// policy or the steering controller), so the arena can be watched.
#include <functional>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Singleton.h"

namespace gr {

class Camera;
class EnemyAgent;
class Engine;
class LevelManager;
class TemplateLibrary;

class TrainingManager : public SceneSingleton<TrainingManager> {
public:
    static constexpr const char* SCENE = "training";
    static constexpr int ENEMY_COUNT = 3;
    static constexpr float DIAMOND_EXPANSION = 10.0f;
    // How many times wider the arena makes every diamond: DIAMOND_EXPANSION
    // unless a trainer narrows them (a later stage of training, or an
    // evaluation at the size the game plays them, 1).
    static inline float diamondExpansion = DIAMOND_EXPANSION;
    // The reward for passing through a diamond that the arena's agents get:
    // the template's own when 0. A trainer raises it when it narrows the
    // diamonds, so that flying right through one still outweighs the ray
    // penalties of the planet it sits on.
    static inline float passCheckpointReward = 0.0f;
    static constexpr int RESETS_PER_LEVEL = 10;

    Ref<LevelManager> levelManager;
    // The camera over the arena, moved to each new level.
    Ref<Camera> view;
    // Training resets since the last change of level.
    int episodesCount = 0;

    // Called for every enemy the arena makes, before its first step.
    static inline std::function<void(EnemyAgent&)> OnEnemyCreated;
    // Off: the arena stays on the level it started with (evaluation).
    static inline bool changeLevels = true;
    // Raised after the arena moved to another level.
    static inline Event<> OnLevelChanged;

    const std::vector<Ref<EnemyAgent>>& agents() const { return agents_; }

    void Start() override;
    void OnDestroy() override;
    // One training reset: after RESETS_PER_LEVEL of them, a random level.
    void OnAgentReset();

    // Registers the "training" scene (a camera over the arena, the level
    // manager in training mode, this manager).
    static void Register(Engine& engine, const TemplateLibrary& templates);

private:
    void CreateEnemy();
    // Points the camera at the whole arena.
    void frame();
    void ExpandDiamonds();

    std::vector<Ref<EnemyAgent>> agents_;
    Subscription resets_;
};

}  // namespace gr
