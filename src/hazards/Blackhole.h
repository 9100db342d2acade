#pragma once
// A black hole: an absorber that drifts along a closed path of waypoints and
// swallows the vehicle that touches its trigger. It draws as a lens on the
// game camera whose radius it drives together with its trigger's radius.
// Swallowing grows it to its absorption radius while the vehicle shrinks
// into its centre, then collapses it to its destroyed-universe radius; a
// revive shrinks it back and re-arms it two seconds later.
//
// Movement, each physics step while not triggered: towards the current
// waypoint (path point + offset) by a growing fraction of the remaining
// distance (0, 0.2, 0.4 ... with a 0.02 s step); on arrival it picks the
// next waypoint (previous one when `inverse`), walking the path as a loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bodies/AbsorberBase.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class BlackholeProperties;
class CircleCollider2D;
class Lens;
class Shader;

class Blackhole : public AbsorberBase {
public:
    // The swallowing area, a trigger; its radius follows the lens radius.
    Ref<CircleCollider2D> collider;
    // Path and radii; set by SetUp.
    const BlackholeProperties* properties = nullptr;
    // The lens made for this black hole on the game camera.
    Ref<Lens> lens;
    // Index of the waypoint the black hole is moving to.
    std::int32_t currentWaypoint = 0;
    // Seconds over which the approach factor rises from 0 to 1.
    float timeResolution = 0.1f;
    // Current approach factor.
    float lerpFactor = 0.0f;
    // Increase of lerpFactor per physics step (fixed step / timeResolution).
    float lerpingInterval = 0.0f;
    // World offset added to every waypoint: the black hole's placement.
    Vector2 offset;

    // Called once by the level right after instantiating the template:
    // stores the record and offset, adds a Lens to the game camera with the
    // given shader, sets both radii and the starting waypoint. A missing
    // record leaves the black hole inert (it logs why); an empty path keeps
    // it at its placement; a start index outside the path starts at 0.
    void SetUp(const BlackholeProperties* blackholeProperties, Vector2 offset,
               std::shared_ptr<const Shader> blackholeShader);
    // The same with the shader named as the database names it; an unknown
    // name is reported and the lens then copies the picture unchanged.
    void SetUp(const BlackholeProperties* blackholeProperties, Vector2 offset, const std::string& blackholeShader);
    // Sets the lens radius and the trigger radius (the step of every radius
    // tween). A negative radius (the collapse) leaves the trigger at 0.
    void SetRadius(float radius);

    // Shrinks the target to nothing while moving it onto the black hole,
    // over the record's absorbtionTime; raises OnAbsorbed(target) at the end.
    void Absorb(GameObject& target) override;
    // Refuses or accepts like every absorber; on acceptance raises the entry
    // events, grows to maxAbsorbtionRadius over absorbtionTime, collapses to
    // destroyedUniverseRadius over universeDestructionTime, then switches
    // the lens off and raises OnAbsorbed(root) again.
    void OnTriggerEnter2D(Collider2D& other) override;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // The point the black hole is heading for: waypoint + offset.
    Vector2 currentTarget() const;

    static std::vector<Field> fields();

private:
    void createLens();
    void destroyLens();
    Routine reviveRoutine();
    void Level_OnPlayerRevive();

    std::shared_ptr<const Shader> shader_;
    // The radius last set, for when there is no lens to read it from.
    float radius_ = 0.0f;
    Subscription reviveSubscription_;
};

GR_COMPONENT(Blackhole, "Blackhole");

}  // namespace gr
