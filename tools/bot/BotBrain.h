#pragma once
// The bot's head: from what a player sees on the screen in one frame (the
// vehicle's pose and speed, its wheels on the ground, the planets, the next
// diamond or the open end portal, the black holes) it decides which of the
// player's three controls to hold in that frame: left, right, rockets.
//
// It plays with a person's habits, one target at a time, in the frame of the
// planet under the vehicle ("up" is away from its centre):
//   - on the ground with the target on this planet: drive the shorter way
//     round; hop with a short rocket pulse when the target floats too high;
//   - on the ground with the target elsewhere: drive to the launch point,
//     the spot from which the rockets (which push along the roof's
//     direction) point at the target, and take off;
//   - flying: turn the roof towards the next waypoint (the target, or a
//     point beside a planet or black hole in the way) and keep the rockets
//     on while it points roughly there;
//   - near a planet that will catch it: rockets off, turn the wheels to the
//     planet and land;
//   - a jumper just ahead on the ground: hop over it (take off and fly on);
//     a UFO's beam ahead: wait for it to pass, back off if it comes close;
//   - on its roof or stuck: a rocket pulse (the rockets turn over on their
//     own when the roof touches a planet), then turn upright again.
// It never plans a timeline: every frame is a fresh decision, with a little
// memory (pulse timers, how long it has been stuck).
//
// Units: world units, seconds, degrees (counter-clockwise positive).
#include <optional>
#include <string>
#include <vector>

#include "foundation/Vector.h"

namespace gr::bot {

struct Circle {
    Vector2 centre;
    float radius = 0;
};

struct PlanetView {
    Vector2 centre;
    float radius = 0;      // surface radius in the world
    float multiplier = 0;  // the planet's pull: G x (mass x scale)^2
};

// One frame of the game as the bot sees it.
struct BotView {
    double time = 0;     // seconds since play started
    Vector2 position;    // the vehicle body's centre
    float rotation = 0;  // degrees; the roof points along (-sin, cos)
    Vector2 velocity;
    float angularVelocity = 0;
    int wheelsOnGround = 0;
    int wheelCount = 0;
    bool rocketsFlipped = false;
    bool overturned = false;
    // Thrust speed while the rockets fire (units per second) and the in-air
    // turn rate of a drive button (degrees per second).
    float thrustSpeed = 10;
    float turnRate = 120;
    std::vector<PlanetView> planets;
    // The target: the next diamond, or the end portal once it is open.
    std::optional<Vector2> target;
    bool targetIsPortal = false;
    std::vector<Circle> blackHoles;
    std::vector<Circle> asteroids;
    // Jumpers (their bodies) and UFOs (the saucer with the reach of its beam
    // below it), kept away from on the ground and in the air.
    std::vector<Circle> jumpers;
    std::vector<Circle> ufos;
    // Each UFO's velocity, in the order of `ufos`.
    std::vector<Vector2> ufoVelocities;
    std::vector<Circle> ships;  // enemy spaceships
};

struct BotControls {
    bool left = false;
    bool right = false;
    bool rockets = false;
    bool operator==(const BotControls&) const = default;
};

class BotBrain {
public:
    BotControls decide(const BotView& view);
    // What the bot was doing in its last decision ("drive", "launch", "fly", ...).
    const std::string& mode() const { return mode_; }

private:
    BotControls onGround(const BotView& view, const PlanetView& planet);
    BotControls inAir(const BotView& view);
    // Holds the drive button that turns the roof towards `direction`, within `tolerance`.
    static BotControls turnTowards(const BotView& view, Vector2 direction, float tolerance);
    // The next point to fly to on the way to `goal`: the goal, or a point
    // beside the first planet or black hole in the way.
    static Vector2 waypoint(const BotView& view, Vector2 goal);
    // Fires the rockets for `seconds` from `now`, then only turns upright for `recover` more.
    BotControls startPulse(double now, double seconds, double recover);
    // Whether a jumper sits on the road ahead within `distance`: `heading` is
    // the way the vehicle drives (its right, or its left when it backs).
    static bool jumperAhead(const BotView& view, Vector2 heading, float distance);
    // Whether an asteroid or a UFO is within `distance` of the vehicle, on its `up` side.
    static bool rockAbove(const BotView& view, Vector2 up, float distance);

    std::string mode_ = "wait";
    double pulseUntil_ = -1;    // a rocket pulse runs until then
    double launchUntil_ = -1;   // a take-off burst runs until then
    double stuckSince_ = -1;    // when the vehicle stopped moving while it tried to
    double stillSince_ = -1;    // when it came to rest in the air's branch (no wheel down)
    double recoverUntil_ = -1;  // after a pulse the bot only turns upright until then
    double lastPulse_ = -100;
    double flippedSince_ = -1;  // when the bot first saw the rockets turned over
    double lastRoofPulse_ = -100;
    int roofPulses_ = 0;     // roof pulses in a row that ended on the roof again
    double waitSince_ = -1;  // when the bot began waiting at a launch point
};

// The planet pulling hardest at `point` (the game's rule: inverse square of
// the distance times the planet's multiplier); null without planets.
const PlanetView* dominantPlanet(const std::vector<PlanetView>& planets, Vector2 point);
// The planet whose surface is nearest to `point`; null without planets.
const PlanetView* nearestSurface(const std::vector<PlanetView>& planets, Vector2 point);
// Signed angle from a to b in degrees, counter-clockwise positive, in (-180, 180].
float signedAngle(Vector2 a, Vector2 b);

}  // namespace gr::bot
