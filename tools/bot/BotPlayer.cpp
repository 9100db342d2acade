#include "bot/BotPlayer.h"

#include <cmath>

#include "bodies/AbsorberBase.h"
#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "bodies/PowerUp.h"
#include "enemies/Bullet.h"
#include "enemies/SpaceShip.h"
#include "hazards/Blackhole.h"
#include "hazards/Jumper.h"
#include "hazards/Orbiter.h"
#include "hazards/UFO.h"
#include "level/LevelManager.h"
#include "level/Planet.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "ui/GameUI.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace gr::bot {

namespace {
constexpr double HALF_FRAME = 1.0 / 120.0;
constexpr float FIXED_STEP = 0.02f;
// With an enemy ship this close and no shield up, a shield pick-up within
// SHIELD_DETOUR becomes the next target.
constexpr float SHIP_WARY_DISTANCE = 18.0f;
constexpr float SHIELD_DETOUR = 12.0f;
// A UFO's beam hangs 2.8 units below its centre; the circle round saucer and
// beam sits 1.3 below the centre with this radius.
constexpr float UFO_BEAM_CENTRE = 1.3f;
constexpr float UFO_BEAM_REACH = 2.0f;
// Bullets come in the view's list of ships as circles of this radius.
constexpr float BULLET_VIEW_RADIUS = 0.2f;
}  // namespace

BotPlayer::BotPlayer(ScriptPlayer& player, BotRecord& record, std::FILE* trace, std::uint64_t seed)
    : player_(player), trace_(trace), record_(record), hand_(seed) {}

std::optional<BotView> BotPlayer::look() {
    if (LevelManager::status != GameStatus::GameInProgress || LevelManager::levelHasEnded) return std::nullopt;
    LevelManager* manager = Engine::current().findObjectOfType<LevelManager>();
    if (manager == nullptr || !manager->vehicleController) return std::nullopt;
    VehicleController& controller = *manager->vehicleController;
    Vehicle* vehicle = controller.GetVehicle();
    if (vehicle == nullptr || !vehicle->rb || !vehicle->rb->simulated()) return std::nullopt;

    BotView view;
    const Rigidbody2D& body = *vehicle->rb;
    view.position = body.position();
    view.rotation = body.rotation();
    view.velocity = body.velocity();
    view.angularVelocity = body.angularVelocity();
    view.wheelsOnGround = vehicle->wheels.landedWheelsCount;
    if (trace_ != nullptr) {
        for (const Ref<Wheel>& w : vehicle->wheels.wheels) {
            if (!w) continue;
            const Vector3 wp = w->transform().position();
            float best = 1e9f;
            for (const Planet* planet : LevelManager::planets) {
                const Vector3 c = planet->transform().position();
                best = std::min(best, Vector2::distance({wp.x, wp.y}, {c.x, c.y}) - planet->worldSurfaceRadius());
            }
            std::fprintf(trace_, " wheel ground %d hook %d joint %d gap %.2f", w->wheelOnGround ? 1 : 0,
                         w->canHook ? 1 : 0, w->distanceJoint && w->distanceJoint->enabled() ? 1 : 0, best);
        }
    }
    view.wheelCount = vehicle->wheels.count;
    view.rocketsFlipped = controller.rocketsFlipped;
    view.overturned = vehicle->isOverturned;
    if (vehicle->rockets) {
        const Rockets& rockets = *vehicle->rockets;
        const bool boosted = controller.areRocketsBoosted;
        view.thrustSpeed =
            (boosted ? rockets.totalBoostedRocketsLinearForce : rockets.totalRocketsLinearForce) * FIXED_STEP;
        view.turnRate = boosted ? rockets.totalBoostedRocketsAngularForce : rockets.totalRocketsAngularForce;
    }
    for (const Planet* planet : LevelManager::planets) {
        const Vector3 centre = planet->transform().position();
        view.planets.push_back({{centre.x, centre.y}, planet->worldSurfaceRadius(), planet->multiplier});
    }
    // The next diamond: the nearest one left; then the end portal.
    float best = 1e30f;
    for (const Ref<Diamond>& diamond : LevelManager::diamonds) {
        if (!diamond || diamond->triggered) continue;
        const Vector3 p = diamond->transform().position();
        const float d = Vector2::distance({p.x, p.y}, view.position);
        if (d < best) {
            best = d;
            view.target = Vector2{p.x, p.y};
        }
    }
    // An enemy ship about and no shield up: like a player, fetch a shield
    // pick-up close by first.
    const bool shieldUp = !AbsorberBase::absorb;
    bool shipNear = false;
    for (SpaceShip* ship : Engine::current().findObjectsOfType<SpaceShip>()) {
        const Vector3 p = ship->transform().position();
        shipNear = shipNear || Vector2::distance({p.x, p.y}, view.position) < SHIP_WARY_DISTANCE;
    }
    if (shipNear && !shieldUp) {
        float nearest = SHIELD_DETOUR;
        for (PowerUp* pickUp : Engine::current().findObjectsOfType<PowerUp>()) {
            const PowerUpProperties* record = pickUp->powerUpProperties();
            if (pickUp->isCollected() || record == nullptr || record->type != PowerUpType::Shield) continue;
            const Vector3 p = pickUp->transform().position();
            const float d = Vector2::distance({p.x, p.y}, view.position);
            if (d < nearest) {
                nearest = d;
                view.target = Vector2{p.x, p.y};
                view.targetIsPortal = false;
            }
        }
    }
    if (!view.target && manager->endPortal) {
        const Vector3 p = manager->endPortal->transform().position();
        view.target = Vector2{p.x, p.y};
        view.targetIsPortal = true;
    }
    for (Blackhole* hole : Engine::current().findObjectsOfType<Blackhole>()) {
        const Vector3 p = hole->transform().position();
        const float radius = hole->collider ? hole->collider->radius() * hole->transform().lossyScale().x : 1.0f;
        view.blackHoles.push_back({{p.x, p.y}, radius});
    }
    for (Orbiter* rock : Engine::current().findObjectsOfType<Orbiter>()) {
        const Vector3 p = rock->transform().position();
        const CircleCollider2D* collider = rock->GetComponent<CircleCollider2D>();
        const float radius = collider != nullptr ? collider->radius() * rock->transform().lossyScale().x : 1.0f;
        view.asteroids.push_back({{p.x, p.y}, radius});
    }
    for (Jumper* jumper : Engine::current().findObjectsOfType<Jumper>()) {
        const Vector3 p = jumper->transform().position();
        const auto* collider = dynamic_cast<const CircleCollider2D*>(jumper->collider.get());
        const float radius = collider != nullptr ? collider->radius() * jumper->transform().lossyScale().x : 0.6f;
        view.jumpers.push_back({{p.x, p.y}, radius});
    }
    for (UFO* ufo : Engine::current().findObjectsOfType<UFO>()) {
        if (ufo->isCrashed() || ufo->triggered) continue;
        // The saucer and the reach of its beam below it, in one circle.
        const Vector3 p = ufo->transform().position() - ufo->transform().up() * UFO_BEAM_CENTRE;
        view.ufos.push_back({{p.x, p.y}, UFO_BEAM_REACH});
        view.ufoVelocities.push_back(ufo->body() != nullptr ? ufo->body()->velocity() : Vector2{});
    }
    // Enemy ships, like rocks, are flown round: a ship attacking stands
    // still and fires along the line to the vehicle. Behind the shield its
    // bullets cannot hurt, so the bot flies the straight way, past ships and
    // bullets, while the shield lasts.
    if (!shieldUp) appendShips(view);
    if (manager->gameUI) {
        if (manager->gameUI->gas) record_.gas = manager->gameUI->gas->fill;
        if (manager->gameUI->health) record_.health = manager->gameUI->health->fill;
    }
    return view;
}

void BotPlayer::appendShips(BotView& view) {
    for (SpaceShip* ship : Engine::current().findObjectsOfType<SpaceShip>()) {
        const Vector3 p = ship->transform().position();
        const CircleCollider2D* collider = ship->GetComponent<CircleCollider2D>();
        const float radius = collider != nullptr ? collider->radius() * ship->transform().lossyScale().x : 1.0f;
        view.ships.push_back({{p.x, p.y}, radius});
    }
    for (Bullet* bullet : Engine::current().findObjectsOfType<Bullet>()) {
        if (bullet->exploding()) continue;
        const Vector3 p = bullet->transform().position();
        view.ships.push_back({{p.x, p.y}, BULLET_VIEW_RADIUS});
    }
}

void BotPlayer::hold(ScriptControl control, bool down, bool& held, double t) {
    if (down == held) return;
    held = down;
    ScriptEvent event;
    event.t = t;
    event.action = down ? ScriptAction::Press : ScriptAction::Release;
    event.control = control;
    player_.append(event);
    record_.events.push_back(event);
}

void BotPlayer::frameStart() {
    const std::optional<double> now = player_.scriptTime();
    if (!now) return;
    // Everything pressed before this frame has been played by now.
    record_.played = player_.played();
    const std::optional<BotView> view = look();
    BotControls wanted;
    if (view) {
        BotView seen = *view;
        seen.time = *now;
        if (!watchOnly) wanted = brain_.decide(seen);
        record_.mode = brain_.mode();
        if (trace_ != nullptr) {
            std::fprintf(trace_, "%.3f pos %.2f %.2f rot %.1f vel %.2f %.2f av %.0f wheels %d/%d %s%s %s%s%s\n", *now,
                         seen.position.x, seen.position.y, seen.rotation, seen.velocity.x, seen.velocity.y,
                         seen.angularVelocity, seen.wheelsOnGround, seen.wheelCount, brain_.mode().c_str(),
                         seen.overturned ? " overturned" : "", wanted.left ? "L" : "-", wanted.right ? "R" : "-",
                         wanted.rockets ? "^" : "-");
            for (const Circle& jumper : seen.jumpers)
                std::fprintf(trace_, "  jumper %.2f %.2f\n", jumper.centre.x, jumper.centre.y);
            for (const Circle& ufo : seen.ufos) std::fprintf(trace_, "  ufo %.2f %.2f\n", ufo.centre.x, ufo.centre.y);
            for (const Circle& ship : seen.ships) {
                std::fprintf(trace_, "  %s %.2f %.2f\n", ship.radius > BULLET_VIEW_RADIUS ? "ship" : "bullet",
                             ship.centre.x, ship.centre.y);
            }
        }
    }
    if (watchOnly) return;
    // Rounded so the script reads well; a frame is 1/60 s, far more than the rounding.
    const double t = std::round((*now + HALF_FRAME) * 1e4) / 1e4;
    // Like a person, two taps skip the level's preview (the first tours the
    // diamonds, the second the enemies).
    if (previewTaps_ < 2 && LevelManager::status == GameStatus::BeforeGameStart && *now >= 0.5 + previewTaps_ * 0.5) {
        ScriptEvent tap;
        tap.t = t;
        tap.action = ScriptAction::Tap;
        player_.append(tap);
        record_.events.push_back(tap);
        ++previewTaps_;
    }
    // One frame in eight the hand is late and keeps what it held.
    if (view && std::uniform_int_distribution<int>(0, 7)(hand_) == 0) wanted = held_;
    // Out of play every control is let go.
    hold(ScriptControl::Left, wanted.left, held_.left, t);
    hold(ScriptControl::Right, wanted.right, held_.right, t);
    hold(ScriptControl::Rockets, wanted.rockets, held_.rockets, t);
}

}  // namespace gr::bot
