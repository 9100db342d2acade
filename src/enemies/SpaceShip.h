#pragma once
// An enemy spaceship: a free-flying body on the enemy layer, driven each
// physics step by the input source on its object (its EnemyAgent). When it
// sees the player's vehicle within RAYCAST_TARGET_DISTANCE (the ray only
// meets the vehicle layer, so planets do not hide the vehicle) it stops,
// turns towards the vehicle and fires from each muzzle in turn every half
// second, as long as it keeps seeing the vehicle and the game is in
// progress; its agent is off meanwhile.
//
// The level makes one per placement of the level's enemies, keeps it
// inactive until the preview shows it, and wakes the agents one by one. On
// its first active frame the ship fades in with its spawn shader.
//
// All ships of a level fire from one shared bullet pool. The first ship
// that starts makes it; it stays while any ship of the scene is left (a
// ship destroyed mid-level leaves it to the others) and goes with the last.
//
// Units: world units, seconds, degrees (counter-clockwise positive).
#include <memory>
#include <vector>

#include "enemies/EnemyAgent.h"
#include "enemies/EnemyRunLog.h"
#include "enemies/IInput.h"
#include "enemies/Stats.h"
#include "foundation/Event.h"
#include "level/RecordFieldCodec.h"
#include "level/SpaceShipProperties.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

class BulletsPool;
class Collider2D;
class ObjectTemplate;

class SpaceShip : public Behaviour {
public:
    // Reach of the line-of-sight test to the player's vehicle.
    static constexpr float RAYCAST_TARGET_DISTANCE = 15.0f;
    // Seconds between two shots of an attack.
    static constexpr float SHOOTING_INTERVAL = 0.5f;
    // Seconds the ship takes to come to rest when an attack starts.
    static constexpr float STOP_SECONDS = 0.2f;
    // Sideways velocity is cancelled by a force of this many times it.
    static constexpr float GRIP_FORCE = 2.0f;
    // The spawn shader's float properties, their end values and durations.
    static constexpr const char* SPRITE_FADE = "_SpriteFade";

    // Muzzle points, bullet and bullet speed.
    const SpaceShipProperties* properties = nullptr;
    // The bullet template the record names, resolved when the ship's
    // template is made.
    const ObjectTemplate* bulletTemplate = nullptr;
    // The ship's brain; switched off while the ship attacks.
    Ref<EnemyAgent> agent;
    // The ship's picture; its material carries the spawn shader.
    Ref<SpriteRenderer> spriteRenderer;
    // Marker whose position is the body's centre of mass.
    Ref<Transform> CenterOfMass;
    // Driving values.
    Stats baseStats;
    // Not read by the game; kept with the ship's tuning.
    float RaycastDist = 0.3f;
    // Whether the ship drives itself.
    bool canMove = true;
    // Temporary stat modifiers, and the stats with them added.
    std::vector<StatPowerup> activePowerupList;
    Stats finalStats;
    // Set while the ship attacks; it applies no forces of its own meanwhile.
    bool aimAtPlayer = false;

    // An attack started / ended normally.
    static inline Event<SpaceShip&> OnEnemyAttackStart;
    static inline Event<SpaceShip&> OnEnemyAttackEnd;

    // The shared pool (none until the first ship starts, and after the last
    // ship of the scene has gone).
    static std::shared_ptr<BulletsPool> bulletPool;

    SpaceShip() = default;

    // The ship's own body, found at creation; null when it has none.
    Rigidbody2D* Rigidbody() const { return rigidbody_.get(); }
    // The last input read: x steering, y throttle.
    Vector2 Input() const { return input_; }
    // This ship's line in the run report.
    const EnemyShipRecord* record() const { return record_.get(); }

    void AddPowerup(const StatPowerup& statPowerup) { activePowerupList.push_back(statPowerup); }
    void SetCanMove(bool move) { canMove = move; }
    // Forward speed over the top speed (reverse speed when backing), 0 when
    // nearly still; the throttle input when the ship does not drive itself.
    float LocalSpeed() const;
    // Points the ship straight up.
    void Reset();

    // Starts the attack on the collider the line-of-sight test hit; returns
    // at once, the attack runs on the frame loop.
    void ShootAtPlayerRoutine(Collider2D* player);
    // Fires one bullet from a muzzle offset in the ship's local space.
    void Shoot(Vector2 muzzle);
    // Drives with steering h and throttle v (baseStats only).
    void Move(float h, float v);
    // Drops the stat modifiers that ran out, ages the others and sums them
    // into finalStats.
    void TickPowerups(float deltaTime);

    // The shared pool, made now from this ship's bullet template if there is
    // none; null when the ship has no bullet template.
    BulletsPool* EnsureBulletPool();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnDestroy() override;

    static std::vector<Field> fields();

private:
    Routine AttackRoutine(Ref<Collider2D> player);
    void LeaveAttack();
    void RunSpawnAnimation();
    Vector2 position2D() const;
    Vector2 up2D() const;

    Ref<Rigidbody2D> rigidbody_;
    IInput* m_Input = nullptr;
    Vector2 input_;
    std::shared_ptr<EnemyShipRecord> record_;
    Vector2 lastPosition_;
    bool counted_ = false;
    static inline int liveShips_ = 0;
};

GR_COMPONENT(SpaceShip, "SpaceShip");

}  // namespace gr
