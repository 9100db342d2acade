#pragma once
// A subsystem that plugs into the frame loop without the engine knowing it:
// input, physics, rendering, audio, tweens. Register one with
// Engine::addSystem. Systems run in the order they were added, at these
// points of a frame:
//   frameStart()  first, before any hook (read input);
//   fixedStep()   in every fixed step, after the FixedUpdate hooks (physics
//                 step, contact and trigger hooks);
//   animate()     after Update and the frame's routines, before LateUpdate
//                 (tweens);
//   render()      after LateUpdate, before end-of-frame destruction.
// and are told about objects and components going away or changing state.
namespace gr {

class GameObject;
class Component;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void frameStart() {}
    virtual void fixedStep() {}
    virtual void animate() {}
    virtual void render() {}

    // The object became active or inactive in the hierarchy.
    virtual void objectActiveChanged(GameObject& /*object*/, bool /*active*/) {}
    // Right before the object's memory goes; its components are still there.
    virtual void objectDestroyed(GameObject& /*object*/) {}
    // Right before a component removed on its own (not with its object) goes.
    virtual void componentDestroyed(Component& /*component*/) {}
};

}  // namespace gr
