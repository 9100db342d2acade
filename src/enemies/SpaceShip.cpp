/*
 * Flies an enemy ship and lets it attack the player. A physics step reads the input component,
 * ages the powerups, logs the distance flown and casts a ray towards the player; without a target,
 * Move turns the input into motion. A hit sets aimAtPlayer and starts AttackRoutine, which
 * switches the agent off, brakes, and fires and turns until the player is lost. The ships share
 * one bullet pool, counted by Awake and OnDestroy. Awake must run before the physics callbacks
 * because it creates the run record they write to.
 */
#include "enemies/SpaceShip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "bodies/Diamond.h"
#include "enemies/BulletsPool.h"
#include "foundation/ExtensionMethods.h"
#include "level/Database.h"
#include "level/Layers.h"
#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Time.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/Vehicle.h"

namespace gr {

std::shared_ptr<BulletsPool> SpaceShip::bulletPool;

namespace {

struct SpawnTween {
    const char* property;
    float to;
    float duration;
    std::optional<Ease> ease;  // none: the tweening library's default
};

// The spawn shader's dissolve, tilt and burn settle to nothing while the
// sprite fades in.
const std::array<SpawnTween, 7> SPAWN_TWEENS = {{
    {"TiltUpUV_TiltUpUV_Value_1", 0.0f, 1.0f, Ease::InCubic},
    {"_Displacement_Plus_ValueX_1", 0.0f, 1.5f, Ease::OutCubic},
    {"_Displacement_Plus_ValueY_1", 0.0f, 1.5f, Ease::OutCubic},
    {"_Displacement_Plus_Size_1", 0.0f, 1.0f, Ease::OutCubic},
    {"_RGBA_Add_Fade_1", 0.0f, 2.0f, Ease::OutCubic},
    {"_Burn_Value_1", 0.0f, 2.0f, Ease::OutCubic},
    {SpaceShip::SPRITE_FADE, 1.0f, 2.0f, std::nullopt},
}};

int vehicleLayer() {
    const Database* db = DataAndReferencesManager::database;
    return db != nullptr ? db->vehicleLayer : Layers::VEHICLE;
}

Vector2 flat(Vector3 v) { return {v.x, v.y}; }

// Degrees of a body whose up axis points along `direction`.
float rotationFacing(Vector2 direction) { return std::atan2(direction.y, direction.x) * DEG_PER_RAD - 90.0f; }

}  // namespace

std::vector<Field> SpaceShip::fields() {
    return {field("properties", &SpaceShip::properties),
            field("bulletTemplate", &SpaceShip::bulletTemplate),
            field("agent", &SpaceShip::agent),
            field("spriteRenderer", &SpaceShip::spriteRenderer),
            field("CenterOfMass", &SpaceShip::CenterOfMass),
            field("baseStats", &SpaceShip::baseStats),
            field("RaycastDist", &SpaceShip::RaycastDist),
            field("canMove", &SpaceShip::canMove)};
}

void SpaceShip::Awake() {
    rigidbody_ = GetComponent<Rigidbody2D>();
    m_Input = GetComponent<IInput>();
    if (m_Input == nullptr) Log::Warning("enemy ship \"" + name() + "\" has no input source; it will not drive");
    record_ = EnemyRunLog::add(name());
    // Starting from the present place keeps a jump from the origin out of the first step's path
    // length.
    lastPosition_ = position2D();
    finalStats = baseStats;
    ++liveShips_;
    // Marks that this ship is in liveShips_, so OnDestroy does not subtract a ship whose Awake
    // never ran.
    counted_ = true;
}

void SpaceShip::OnDestroy() {
    if (!counted_) return;
    counted_ = false;
    // The pool belongs to the ships of the scene together: it goes with the
    // last of them, so the others never lose it mid-level.
    if (--liveShips_ <= 0) {
        liveShips_ = 0;
        bulletPool.reset();
    }
}

// Creates the shared pool on first need. The first ship with a template decides which bullet the
// ships fire while that pool lives; null means there is neither a pool nor a template.
BulletsPool* SpaceShip::EnsureBulletPool() {
    if (!bulletPool) {
        if (bulletTemplate == nullptr) return nullptr;
        bulletPool = std::make_shared<BulletsPool>(bulletTemplate);
        bulletPool->StartPreload();
    }
    return bulletPool.get();
}

void SpaceShip::Start() {
    if (EnsureBulletPool() == nullptr) {
        Log::Warning("enemy ship \"" + name() + "\" has no bullet template; it will not shoot");
    }
    RunSpawnAnimation();
}

void SpaceShip::RunSpawnAnimation() {
    if (!spriteRenderer) return;
    Material& material = spriteRenderer->material();
    Material* target = &material;
    Ref<SpriteRenderer> renderer = spriteRenderer;
    for (const SpawnTween& spec : SPAWN_TWEENS) {
        const int id = Shader::PropertyToID(spec.property);
        TweenPtr tween =
            Tweens::To<float>([target, id] { return target->GetFloat(id); },
                              [target, id](float value) { target->SetFloat(id, value); }, spec.to, spec.duration);
        tween->SetTarget(*spriteRenderer);
        if (spec.ease) tween->SetEase(*spec.ease);
        // Compares the text, as two const char pointers would compare addresses. No tween in the
        // table runs longer than this fade, so the swap to the plain material waits out their
        // durations.
        if (spec.property == std::string_view(SPRITE_FADE)) {
            tween->OnComplete([renderer] {
                // The renderer may be gone when the tween ends. Without a database or a material
                // of that name, the default sprite material is used.
                if (!renderer) return;
                const Database* db = DataAndReferencesManager::database;
                std::shared_ptr<Material> plain =
                    db != nullptr ? ShaderLibrary::current().findMaterial(db->defaultMaterial.name) : nullptr;
                renderer->setMaterial(plain ? plain : Material::defaultSprite());
            });
        }
    }
}

Vector2 SpaceShip::position2D() const {
    if (rigidbody_) return rigidbody_->position();
    return flat(transform().position());
}

Vector2 SpaceShip::up2D() const { return flat(transform().up()).normalized(); }

void SpaceShip::TickPowerups(float deltaTime) {
    // Expired powerups go before ageing, so one with MaxTime 1 still counts in the step that
    // carries it past 1 and is dropped in the next.
    std::erase_if(activePowerupList, [](const StatPowerup& p) { return p.ElapsedTime > p.MaxTime; });
    Stats sum = Stats::zero();
    for (StatPowerup& p : activePowerupList) {
        p.ElapsedTime += deltaTime;
        sum = sum + p.modifiers;
    }
    // Rebuilt from baseStats each step, so modifiers do not pile up and an expired one leaves no
    // trace. Grip is clamped because stacked modifiers can push it outside 0 to 1.
    finalStats = baseStats + sum;
    finalStats.Grip = std::clamp(finalStats.Grip, 0.0f, 1.0f);
}

void SpaceShip::FixedUpdate() {
    input_ = m_Input != nullptr ? m_Input->GenerateInput() : Vector2::zero();
    TickPowerups(Time::fixedDeltaTime());
    if (rigidbody_ && CenterOfMass) {
        rigidbody_->setCenterOfMass(flat(transform().InverseTransformPoint(CenterOfMass->position())));
    }

    const Vector2 here = position2D();
    record_->pathLength += Vector2::distance(here, lastPosition_);
    lastPosition_ = here;

    if (const Vehicle* player = DataAndReferencesManager::player.get()) {
        // The routine controls the ship during an attack, so neither a second routine nor Move may
        // start.
        if (aimAtPlayer) return;
        const bool armed = properties != nullptr && !properties->shootingPoints.empty();
        if (armed && LevelManager::status == GameStatus::GameInProgress) {
            const Vector2 direction = (flat(player->transform().position()) - here).normalized();
            // The ray tests the vehicle layer alone, so bodies on other layers do not block the
            // view.
            const RaycastHit2D hit = Physics2D::Raycast(here, direction, RAYCAST_TARGET_DISTANCE,
                                                        ExtensionMethods::ToLayerMask(vehicleLayer()));
            if (hit) {
                aimAtPlayer = true;
                OnEnemyAttackStart.invoke(*this);
                ShootAtPlayerRoutine(hit.collider);
            }
        }
    }
    if (!aimAtPlayer && canMove) Move(input_.x, input_.y);
}

void SpaceShip::Move(float h, float v) {
    Rigidbody2D* body = rigidbody_.get();
    if (body == nullptr) return;
    const Vector2 up = up2D();
    // Up turned a quarter clockwise: up (0, 1) gives right (1, 0).
    const Vector2 right{up.y, -up.x};
    body->AddForce(up * (baseStats.Acceleration * v));

    const Vector2 velocity = body->velocity();
    const float forward = Vector2::dot(velocity, up);
    // Positive angles run counter-clockwise, so steering right (h = 1) needs a negative rate.
    // Moving backwards flips the sign, as with a car in reverse.
    body->setAngularVelocity(forward >= 0.0f ? -(baseStats.Steer * h) : baseStats.Steer * h);

    // Negative when drifting right: a drift of 3 to the right gives -3, and the force along right
    // then pushes left.
    const float sideways = Vector2::dot(velocity, -right);
    body->AddForce(right * (GRIP_FORCE * sideways));

    if (velocity.magnitude() > baseStats.TopSpeed) body->setVelocity(velocity.normalized() * baseStats.TopSpeed);
}

float SpaceShip::LocalSpeed() const {
    if (!canMove) return input_.y;
    if (!rigidbody_) return 0.0f;
    const Vector2 velocity = rigidbody_->velocity();
    const float forward = Vector2::dot(velocity, up2D());
    if (std::fabs(forward) <= 0.1f) return 0.0f;
    const float speed = velocity.magnitude();
    return forward < 0.0f ? -(speed / finalStats.ReverseSpeed) : speed / finalStats.TopSpeed;
}

void SpaceShip::Reset() {
    // Only a turn about the vertical axis would survive; in the plane the
    // ship simply points straight up.
    if (rigidbody_) rigidbody_->setRotation(0.0f);
    transform().setEulerZ(0.0f);
}

void SpaceShip::ShootAtPlayerRoutine(Collider2D* player) {
    StartCoroutine("ShootAtPlayerRoutine", AttackRoutine(Ref<Collider2D>(player)));
}

// Takes the collider as a Ref by value because the coroutine outlives the call and the player may
// vanish between shots. Both early returns and the normal end go through LeaveAttack, or else the
// agent would stay disabled.
Routine SpaceShip::AttackRoutine(Ref<Collider2D> player) {
    if (agent) agent->setEnabled(false);
    if (Rigidbody2D* body = rigidbody_.get()) {
        Ref<Rigidbody2D> rb = rigidbody_;
        Tweens::To<Vector2>([rb] { return rb ? rb->velocity() : Vector2::zero(); },
                            [rb](Vector2 value) {
                                if (rb) rb->setVelocity(value);
                            },
                            Vector2::zero(), STOP_SECONDS)
            ->SetTarget(*this);
        Tweens::To<float>([rb] { return rb ? rb->angularVelocity() : 0.0f; },
                          [rb](float value) {
                              if (rb) rb->setAngularVelocity(value);
                          },
                          0.0f, STOP_SECONDS)
            ->SetTarget(*this);
        (void)body;
    }
    const float interval = SHOOTING_INTERVAL;
    const LayerMask vehicles = ExtensionMethods::ToLayerMask(vehicleLayer());
    while (aimAtPlayer && properties != nullptr && !properties->shootingPoints.empty()) {
        for (std::size_t i = 0; i < properties->shootingPoints.size(); ++i) {
            if (!player) {
                LeaveAttack();
                co_return;
            }
            const Vector2 here = position2D();
            const Vector2 direction = (flat(player->transform().position()) - here).normalized();
            const RaycastHit2D hit = Physics2D::Raycast(here, direction, RAYCAST_TARGET_DISTANCE, vehicles);
            // The sight test is repeated before each shot: the vehicle collider the ray meets must
            // be the one that started the attack.
            aimAtPlayer = hit.collider != nullptr && hit.collider == player.get();
            if (!aimAtPlayer || LevelManager::status != GameStatus::GameInProgress) {
                LeaveAttack();
                co_return;
            }
            // The shot goes out before the turn, so it flies along the nose as it points now, not
            // along `direction`.
            Shoot(properties->shootingPoints[i]);
            // The turn towards the player spreads over the half second to
            // the next shot.
            Ref<Rigidbody2D> rb = rigidbody_;
            Ref<Transform> self = &transform();
            Tweens::To<Vector2>([self] { return self ? flat(self->up()) : Vector2::up(); },
                                [rb, self](Vector2 value) {
                                    // Blending between opposite directions can pass through (0,
                                    // 0), which has no angle; atan2 would yield 0 and snap the
                                    // ship to -90 degrees.
                                    if (value.sqrMagnitude() <= 0.0f) return;
                                    const float degrees = rotationFacing(value);
                                    if (rb) rb->setRotation(degrees);
                                    if (self) self->setEulerZ(degrees);
                                },
                                direction, interval)
                ->SetTarget(*this);
            co_await WaitForSeconds(interval);
        }
    }
    LeaveAttack();
}

// Clearing the flag lets FixedUpdate steer again and look for the player, so a new attack can
// begin at the next step.
void SpaceShip::LeaveAttack() {
    if (agent) agent->setEnabled(true);
    aimAtPlayer = false;
    OnEnemyAttackEnd.invoke(*this);
}

// Fires one pooled bullet from a muzzle given in the ship's local space; when the pool or the
// bullet is null it does nothing and counts no shot.
void SpaceShip::Shoot(Vector2 muzzle) {
    BulletsPool* pool = EnsureBulletPool();
    if (pool == nullptr) return;
    Bullet* bullet = pool->Rent();
    if (bullet == nullptr) return;
    const Vector3 world = transform().TransformPoint({muzzle.x, muzzle.y, 0.0f});
    const Vector2 velocity = up2D() * (properties != nullptr ? properties->bulletSpeed : 0.0f);
    // A zero velocity has no direction, so the bullet then takes the ship's own angle.
    const float degrees = velocity.sqrMagnitude() > 0.0f ? rotationFacing(velocity) : transform().eulerZ();
    bullet->transform().SetPositionAndRotation({world.x, world.y, bullet->transform().position().z}, degrees);
    if (Rigidbody2D* body = bullet->body.get()) {
        body->setPosition({world.x, world.y});
        body->setRotation(degrees);
        body->setVelocity(velocity);
        body->setAngularVelocity(0.0f);
    }
    // The bullet gets the record, not the ship, so a hit can still be credited after the ship is
    // destroyed.
    bullet->shooter = record_;
    ++record_->shotsFired;
}

void SpaceShip::OnCollisionEnter2D(const Collision2D& /*collision*/) { ++record_->collisions; }

void SpaceShip::OnTriggerEnter2D(Collider2D& other) {
    // Triggers of other kinds are ignored; a diamond counts again each time the ship enters it.
    if (other.GetComponent<Diamond>() != nullptr) ++record_->diamondsPassed;
}

}  // namespace gr
