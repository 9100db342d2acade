#include "bot/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gr::bot {

namespace {

// A target floating higher than this above its planet's surface cannot be
// driven through; the bot hops or flies to it.
constexpr float REACH_HEIGHT = 1.3f;
// Distance kept from planets (beyond their surface) and black holes when flying past.
constexpr float PLANET_CLEARANCE = 2.2f;
constexpr float BLACK_HOLE_CLEARANCE = 4.0f;
constexpr float ASTEROID_CLEARANCE = 2.0f;
constexpr float JUMPER_CLEARANCE = 1.5f;
constexpr float UFO_CLEARANCE = 2.0f;
// On the ground: a jumper closer than this ahead is hopped over; a UFO's
// beam closer than this ahead is backed away from.
constexpr float JUMPER_HOP_DISTANCE = 3.5f;
constexpr float UFO_WAIT_DISTANCE = 3.0f;
// In the air, closer than this to a jumper and closing in: away from it.
constexpr float JUMPER_EVADE_DISTANCE = 2.5f;
// An asteroid closer than this to the launch point holds the take-off.
constexpr float LAUNCH_ROCK_DISTANCE = 4.5f;
constexpr double MAX_ROCK_WAIT = 2.5;
// Wide of an enemy ship: its bullets leave from its nose.
constexpr float SHIP_CLEARANCE = 4.0f;
constexpr float BULLET_RADIUS = 0.5f;
constexpr float BULLET_CLEARANCE = 1.0f;
// A jumper within JUMPER_HOP_DISTANCE ahead on the road is hopped over with
// a rocket pulse this long.
constexpr double HOP_SECONDS = 0.3;
constexpr float HOP_TILT = 35.0f;
// Closer than this to a planet's surface with the roof not turned away, the
// rockets go off and the wheels turn to the planet.
constexpr float DANGER_DISTANCE = 2.0f;
// Within this of the target's planet the bot stops flying and lands.
constexpr float LANDING_DISTANCE = 3.0f;
// Height above a planet of the point from which the bot lands on a target on its surface.
constexpr float HOVER_HEIGHT = 2.5f;
// The rockets fire while the roof points within this of the way to go.
constexpr float THRUST_CONE = 45.0f;
// On the ground: the nose may pitch this far from the planet's up before the
// bot lets go of the drive button.
constexpr float PITCH_LIMIT = 30.0f;
// With a wheel up and tipped further than this the drive buttons turn the
// body (VehicleController::DRIVE_ON_SOME_WHEELS_TILT), so the bot turns level first.
constexpr float TIPPED = 50.0f;
constexpr float STUCK_SPEED = 0.35f;
constexpr double STUCK_SECONDS = 1.2;
// Slower than STUCK_SPEED, turning slower than this (degrees per second) and
// this close to a surface, a vehicle with no wheel down is wedged.
constexpr float STILL_SPIN = 25.0f;
constexpr float WEDGED_DISTANCE = 2.5f;
constexpr double PULSE_SECONDS = 0.2;
constexpr double RECOVER_SECONDS = 1.0;
constexpr double PULSE_PAUSE = 1.0;
constexpr double FLIP_SECONDS = 0.4;
// A roof pulse within this of the last one counts as another try at the same
// flip; every try adds this much push and time to turn, up to a limit.
constexpr double ROOF_STREAK_SECONDS = 4.0;
constexpr double HARDER_PULSE_SECONDS = 0.1;
constexpr double HARDER_RECOVER_SECONDS = 0.4;
constexpr int MAX_HARDER_PULSES = 3;
// Closer than this to a surface and slower than this, with no wheel down, the
// vehicle lies on the ground.
constexpr float RESTING_DISTANCE = 1.3f;
constexpr float RESTING_SPEED = 2.5f;
constexpr float PI = 3.14159265f;

Vector2 upOf(float rotation) {
    const float r = rotation * PI / 180.0f;
    return {-std::sin(r), std::cos(r)};
}

Vector2 rightOf(float rotation) {
    const float r = rotation * PI / 180.0f;
    return {std::cos(r), std::sin(r)};
}

float surfaceDistance(const PlanetView& planet, Vector2 point) {
    return Vector2::distance(point, planet.centre) - planet.radius;
}

}  // namespace

BotControls BotBrain::startPulse(double now, double seconds, double recover) {
    lastPulse_ = now;
    pulseUntil_ = now + seconds;
    recoverUntil_ = pulseUntil_ + recover;
    return {false, false, true};
}

bool BotBrain::jumperAhead(const BotView& view, Vector2 heading, float distance) {
    for (const Circle& jumper : view.jumpers) {
        const Vector2 off = jumper.centre - view.position;
        if (off.magnitude() < jumper.radius + distance && Vector2::dot(off, heading) > 0) return true;
    }
    return false;
}

bool BotBrain::rockAbove(const BotView& view, Vector2 up, float distance) {
    for (const std::vector<Circle>* list : {&view.asteroids, &view.ufos}) {
        for (const Circle& rock : *list) {
            const Vector2 off = rock.centre - view.position;
            if (off.magnitude() < rock.radius + distance && Vector2::dot(off, up) > 0) return true;
        }
    }
    return false;
}

float signedAngle(Vector2 a, Vector2 b) { return Vector2::signedAngle(a, b); }

const PlanetView* dominantPlanet(const std::vector<PlanetView>& planets, Vector2 point) {
    const PlanetView* best = nullptr;
    float bestPull = -1;
    for (const PlanetView& planet : planets) {
        const float s = (planet.centre - point).sqrMagnitude();
        const float pull = s > 0 ? planet.multiplier / s : std::numeric_limits<float>::max();
        if (pull > bestPull) {
            bestPull = pull;
            best = &planet;
        }
    }
    return best;
}

const PlanetView* nearestSurface(const std::vector<PlanetView>& planets, Vector2 point) {
    const PlanetView* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const PlanetView& planet : planets) {
        const float d = surfaceDistance(planet, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = &planet;
        }
    }
    return best;
}

BotControls BotBrain::decide(const BotView& view) {
    if (!view.rocketsFlipped) {
        flippedSince_ = -1;
    } else if (flippedSince_ < 0) {
        flippedSince_ = view.time;
    }
    if (!view.target) {
        mode_ = "wait";
        return {};
    }
    const PlanetView* under = nearestSurface(view.planets, view.position);
    if (under == nullptr) {
        mode_ = "fly";
        return inAir(view);
    }
    // A rocket pulse under way runs to its end.
    if (view.time < pulseUntil_) {
        mode_ = "pulse";
        return {false, false, true};
    }
    if ((view.wheelsOnGround > 0 || view.overturned) && view.time >= recoverUntil_) return onGround(view, *under);
    stuckSince_ = -1;
    return inAir(view);
}

BotControls BotBrain::turnTowards(const BotView& view, Vector2 direction, float tolerance) {
    const float error = signedAngle(upOf(view.rotation), direction);
    BotControls controls;
    // The left button turns counter-clockwise, the right one clockwise. The
    // turn goes on after a button is let go, so the bot lets go early by the
    // angle the current spin covers in a short while.
    const float lead = view.angularVelocity * 0.12f;
    if (error - lead > tolerance) {
        controls.left = true;
    } else if (error - lead < -tolerance) {
        controls.right = true;
    }
    return controls;
}

BotControls BotBrain::onGround(const BotView& view, const PlanetView& planet) {
    const Vector2 up = upOf(view.rotation);
    const Vector2 n = (view.position - planet.centre).normalized();
    const float tilt = signedAngle(n, up);

    // On the roof: once the rockets have turned over, a pulse pushes the
    // vehicle off the ground, then it turns upright in the air.
    if (view.overturned || std::fabs(tilt) > 120.0f) {
        mode_ = "overturned";
        // The rockets take a moment to turn over; a pulse before that pushes sideways.
        if (view.rocketsFlipped && view.time - flippedSince_ > FLIP_SECONDS && view.time - lastPulse_ > PULSE_PAUSE) {
            // Each time it lands on the roof again soon after, it pushes a
            // little harder, for more time in the air to turn over.
            roofPulses_ = view.time - lastRoofPulse_ < ROOF_STREAK_SECONDS ? roofPulses_ + 1 : 0;
            lastRoofPulse_ = view.time;
            const int harder = std::min(roofPulses_, MAX_HARDER_PULSES);
            return startPulse(view.time, PULSE_SECONDS + HARDER_PULSE_SECONDS * harder,
                              RECOVER_SECONDS + HARDER_RECOVER_SECONDS * harder);
        }
        return turnTowards(view, n, 10.0f);
    }
    // A wheel up and tipped far (on its side or tail): the drive buttons turn
    // the body, so first bring every wheel down.
    if (view.wheelsOnGround < view.wheelCount && std::fabs(tilt) > TIPPED) {
        mode_ = "upright";
        return turnTowards(view, n, 10.0f);
    }

    const Vector2 target = *view.target;
    const PlanetView* home = nearestSurface(view.planets, target);
    const bool samePlanet = home == &planet;
    const float targetHeight = home != nullptr ? surfaceDistance(*home, target) : 0.0f;
    const float phi = signedAngle(n, (target - planet.centre).normalized());
    const float arc = std::fabs(phi) * PI / 180.0f * planet.radius;
    const Vector2 right = rightOf(view.rotation);
    const float ahead = Vector2::dot(view.velocity, right);  // positive: moving clockwise

    // Stuck: trying to move and not moving for a while.
    if (view.velocity.magnitude() < STUCK_SPEED && arc > 1.5f) {
        if (stuckSince_ < 0) stuckSince_ = view.time;
        if (view.time - stuckSince_ > STUCK_SECONDS && view.time - lastPulse_ > PULSE_PAUSE) {
            mode_ = "unstick";
            stuckSince_ = -1;
            return startPulse(view.time, PULSE_SECONDS, RECOVER_SECONDS);
        }
    } else {
        stuckSince_ = -1;
    }

    // Moving clockwise (the right button) when the target lies clockwise.
    const bool clockwise = phi < 0;
    const Vector2 forward = clockwise ? right : right * -1.0f;
    // A jumper just ahead between the vehicle and the target: over it.
    for (const Circle& jumper : view.jumpers) {
        const Vector2 off = jumper.centre - view.position;
        const float along = Vector2::dot(off, forward);
        const bool ahead = along > 0 && along < JUMPER_HOP_DISTANCE + jumper.radius && off.magnitude() < arc + 2.0f;
        const bool close = off.magnitude() < 2.0f + jumper.radius && along > -0.5f;  // not one left behind
        if ((ahead || close) && std::fabs(Vector2::dot(off, n)) < 2.5f && std::fabs(tilt) < 25.0f) {
            mode_ = "hop";
            lastPulse_ = view.time;
            pulseUntil_ = view.time + 0.35;
            return {false, false, true};
        }
    }
    // A UFO's beam close ahead: wait while it moves off, back away while it comes on.
    for (std::size_t i = 0; i < view.ufos.size(); ++i) {
        const Circle& ufo = view.ufos[i];
        const Vector2 off = ufo.centre - view.position;
        const float along = Vector2::dot(off, forward);
        const float gap = off.magnitude() - ufo.radius;
        if (gap < UFO_WAIT_DISTANCE && along > -0.5f) {
            const Vector2 v = i < view.ufoVelocities.size() ? view.ufoVelocities[i] : Vector2{};
            const bool coming = Vector2::dot(v, off) < 0.0f;
            mode_ = coming ? "flee-ufo" : "wait-ufo";
            BotControls controls;
            const float away = clockwise ? -ahead : ahead;  // speed away from the UFO
            if (coming && away < 4.0f && std::fabs(tilt) < PITCH_LIMIT) {
                (clockwise ? controls.left : controls.right) = true;
            } else if (!coming && away < -0.5f) {
                (clockwise ? controls.left : controls.right) = true;  // brake
            }
            return controls;
        }
    }

    const bool drivable = samePlanet && targetHeight < REACH_HEIGHT;
    // Close enough under a target that must be flown to: take off.
    if (!drivable && arc < 1.0f + 0.1f * planet.radius && std::fabs(tilt) < 20.0f) {
        // An asteroid or a UFO sweeping over the launch point: wait a moment
        // for it to pass, but not for ever (a ring of rocks never leaves).
        if (waitSince_ < 0) waitSince_ = view.time;
        if (view.time - waitSince_ < MAX_ROCK_WAIT && rockAbove(view, n, LAUNCH_ROCK_DISTANCE)) {
            mode_ = "wait-rock";
            return {};
        }
        mode_ = "launch";
        lastPulse_ = view.time;
        return {false, false, true};
    }
    waitSince_ = -1;
    mode_ = drivable ? "drive" : "to-launch";
    // Clockwise (the right button) when the target lies clockwise.
    const float towards = phi < 0 ? ahead : -ahead;  // speed towards the target
    // A jumper on the road ahead: hop over it, the way a player taps the
    // rockets; tipped too far to hop, back away from it instead.
    if (jumperAhead(view, phi < 0 ? right : right * -1.0f, JUMPER_HOP_DISTANCE)) {
        if (std::fabs(tilt) < HOP_TILT && view.time - lastPulse_ > PULSE_PAUSE) {
            mode_ = "hop";
            return startPulse(view.time, HOP_SECONDS, 0.0);
        }
        mode_ = "back-off";
        BotControls controls;
        (phi < 0 ? controls.left : controls.right) = true;
        return controls;
    }
    const float wanted = std::min(6.0f, 0.5f + 1.6f * arc);
    BotControls controls;
    const bool pitchedUp = std::fabs(tilt) > PITCH_LIMIT;
    if (towards < wanted && !pitchedUp) {
        (phi < 0 ? controls.right : controls.left) = true;
    } else if (towards > wanted + 2.0f) {
        (phi < 0 ? controls.left : controls.right) = true;
    }
    return controls;
}

BotControls BotBrain::inAir(const BotView& view) {
    const Vector2 up = upOf(view.rotation);
    const Vector2 target = *view.target;
    const PlanetView* home = nearestSurface(view.planets, target);
    const PlanetView* near = nearestSurface(view.planets, view.position);

    // Coming down onto a jumper, or into a UFO's beam: away from it first.
    std::vector<Circle> closing;
    for (const Circle& jumper : view.jumpers) closing.push_back({jumper.centre, jumper.radius + JUMPER_EVADE_DISTANCE});
    for (const Circle& ufo : view.ufos) closing.push_back({ufo.centre, ufo.radius + UFO_CLEARANCE});
    for (const Circle& jumper : closing) {
        const Vector2 off = view.position - jumper.centre;
        if (off.magnitude() < jumper.radius && Vector2::dot(view.velocity, off) < 0.0f) {
            mode_ = "evade-close";
            const Vector2 away = off.normalized();
            BotControls controls = turnTowards(view, away, 15.0f);
            controls.rockets = std::fabs(signedAngle(up, away)) < 100.0f;
            return controls;
        }
    }
    // Recovering from a pulse, or falling towards the target's planet to land
    // on it: wheels to the planet, rockets off.
    if (near != nullptr) {
        const Vector2 n = (view.position - near->centre).normalized();
        const float distance = surfaceDistance(*near, view.position);
        // The faster it comes, the earlier it lets go to turn its wheels down.
        const float landingDistance = LANDING_DISTANCE + 0.25f * view.velocity.magnitude();
        const bool goalOnThisPlanet =
            home == near && surfaceDistance(*home, target) < REACH_HEIGHT && distance < landingDistance;
        const bool roofTowardsPlanet = Vector2::dot(up, n) < 0.3f;
        // Wedged on its side near the ground, neither moving nor turning
        // (and not just turning upright after a pulse): a pulse shakes it loose.
        const bool still = view.velocity.magnitude() < STUCK_SPEED && std::fabs(view.angularVelocity) < STILL_SPIN;
        if (!still || distance > WEDGED_DISTANCE || view.time < recoverUntil_) {
            stillSince_ = -1;
        } else if (stillSince_ < 0) {
            stillSince_ = view.time;
        } else if (view.time - stillSince_ > STUCK_SECONDS && view.time - lastPulse_ > PULSE_PAUSE) {
            mode_ = "unwedge";
            stillSince_ = -1;
            return startPulse(view.time, PULSE_SECONDS, RECOVER_SECONDS);
        }
        // Lying on the ground with no wheel down (on its side): turn upright first.
        if (distance < RESTING_DISTANCE && view.velocity.magnitude() < RESTING_SPEED) {
            mode_ = "settle";
            return turnTowards(view, n, 8.0f);
        }
        if (view.time < recoverUntil_ || goalOnThisPlanet || (distance < DANGER_DISTANCE && roofTowardsPlanet)) {
            mode_ = view.time < recoverUntil_ ? "recover" : (goalOnThisPlanet ? "land" : "avoid");
            return turnTowards(view, n, 8.0f);
        }
    }

    // A black hole or a UFO close by: away from it first.
    std::vector<Circle> evaded;
    for (const Circle& hole : view.blackHoles)
        evaded.push_back({hole.centre, hole.radius + BLACK_HOLE_CLEARANCE + 2.5f});
    for (const Circle& ufo : view.ufos) evaded.push_back({ufo.centre, ufo.radius + UFO_CLEARANCE});
    for (const Circle& hole : evaded) {
        const Vector2 off = view.position - hole.centre;
        if (off.magnitude() < hole.radius) {
            mode_ = "evade";
            const Vector2 away = off.normalized();
            BotControls controls = turnTowards(view, away, 10.0f);
            controls.rockets = std::fabs(signedAngle(up, away)) < 90.0f;
            return controls;
        }
    }
    mode_ = "fly";
    // A target on a planet's surface is flown to from above: the bot aims at
    // a point over it and lands from there.
    Vector2 goal = target;
    if (home != nullptr && surfaceDistance(*home, target) < REACH_HEIGHT) {
        goal = home->centre + (target - home->centre).normalized() * (home->radius + HOVER_HEIGHT);
    }
    const Vector2 way = waypoint(view, goal);
    const Vector2 direction = (way - view.position).normalized();
    BotControls controls = turnTowards(view, direction, 6.0f);
    controls.rockets = std::fabs(signedAngle(up, direction)) < THRUST_CONE;
    return controls;
}

Vector2 BotBrain::waypoint(const BotView& view, Vector2 goal) {
    const Vector2 from = view.position;
    const Vector2 line = goal - from;
    const float length = line.magnitude();
    if (length < 1e-3f) return goal;
    const Vector2 along = line / length;
    std::vector<Circle> obstacles;
    for (const PlanetView& planet : view.planets)
        obstacles.push_back({planet.centre, planet.radius + PLANET_CLEARANCE});
    for (const Circle& hole : view.blackHoles) obstacles.push_back({hole.centre, hole.radius + BLACK_HOLE_CLEARANCE});
    for (const Circle& rock : view.asteroids) obstacles.push_back({rock.centre, rock.radius + ASTEROID_CLEARANCE});
    // Bullets come in the ships' list as small circles: they are kept clear
    // of by a little, the ships themselves by a lot.
    for (const Circle& ship : view.ships)
        obstacles.push_back(
            {ship.centre, ship.radius + (ship.radius < BULLET_RADIUS ? BULLET_CLEARANCE : SHIP_CLEARANCE)});
    for (const Circle& jumper : view.jumpers) obstacles.push_back({jumper.centre, jumper.radius + JUMPER_CLEARANCE});
    for (const Circle& ufo : view.ufos) obstacles.push_back({ufo.centre, ufo.radius + UFO_CLEARANCE});
    float firstT = length;
    std::optional<Vector2> detour;
    for (const Circle& obstacle : obstacles) {
        // A goal inside an obstacle's margin (a diamond just above a planet)
        // is reached through it.
        if (Vector2::distance(goal, obstacle.centre) < obstacle.radius) continue;
        if (Vector2::distance(from, obstacle.centre) < obstacle.radius) continue;
        const float t = Vector2::dot(obstacle.centre - from, along);
        if (t <= 0 || t >= length) continue;
        const Vector2 closest = from + along * t;
        const Vector2 offset = closest - obstacle.centre;
        if (offset.magnitude() >= obstacle.radius || t >= firstT) continue;
        firstT = t;
        Vector2 side = offset.normalized();
        if (side == Vector2{}) side = Vector2{-along.y, along.x};
        detour = obstacle.centre + side * (obstacle.radius + 1.0f);
    }
    return detour.value_or(goal);
}

}  // namespace gr::bot
