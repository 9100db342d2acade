// One frame (one physics step) of the player's vehicle in flight: the
// controller holding the rockets and the left drive button (thrust and an
// in-air turn every step), sampling the position, and the HUD's six meters
// draining; beside the same vehicle in flight with no controller and no
// meters. `allocs/frame` counts heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "level/CollectableProperties.h"
#include "level/Layers.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/PointerEventData.h"
#include "support/AllocationCounter.h"
#include "ui/ButtonEx.h"
#include "ui/ScreenInterface.h"
#include "vehicle/Rocket.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Rockets.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/Wheel.h"

namespace {

constexpr int METERS = 6;

// The records are members because the vehicle, rockets and meters built in the constructor keep
// their addresses and use them on later ticks. A Flight must therefore stay where it was built.
struct Flight {
    gr::Engine engine;
    gr::VehicleProperties record;
    gr::RocketProperties rocket;
    gr::PowerUpProperties meterRecord;

    explicit Flight(bool driven) {
        // With no gravity and no ground in the scene, nothing pulls the vehicle down to land, so
        // every measured step is a step in flight.
        gr::Physics2D::setGravity({0, 0});
        // This status is static and outlives the Flight, which is why the destructor puts it back.
        gr::LevelManager::status = gr::GameStatus::GameInProgress;
        meterRecord.duration = 1.0e6f;  // runs for the whole measurement

        gr::GameObject& body = *gr::GameObject::Create("Vehicle");
        body.setLayer(gr::Layers::VEHICLE);
        auto* rb = body.AddComponent<gr::Rigidbody2D>();
        body.AddComponent<gr::BoxCollider2D>()->setSize({1.6f, 0.4f});
        gr::Vehicle* vehicle = body.AddComponent<gr::Vehicle>();
        vehicle->vehicleProperties = &record;
        vehicle->rb = rb;
        vehicle->spriteRenderer = body.AddComponent<gr::SpriteRenderer>();
        // One wheel at each end, at x = -0.6 and x = 0.6. The joint sits on the vehicle's body and
        // its anchor equals the wheel's local position, so the wheel starts exactly on its anchor
        // and the joint has no offset to correct.
        for (float x : {-0.6f, 0.6f}) {
            gr::GameObject& w = body.CreateChild("Wheel");
            w.transform().setLocalPosition({x, -0.45f, 0});
            auto* wheelBody = w.AddComponent<gr::Rigidbody2D>();
            auto* tyre = w.AddComponent<gr::CircleCollider2D>();
            tyre->setRadius(0.3f);
            auto* joint = body.AddComponent<gr::WheelJoint2D>();
            joint->setConnectedBody(wheelBody);
            joint->setAnchor({x, -0.45f});
            gr::Wheel* wheel = w.AddComponent<gr::Wheel>();
            wheel->wheelJoint = joint;
            wheel->wheelBody = wheelBody;
            wheel->circleCollider = tyre;
            vehicle->wheels.wheels.emplace_back(wheel);
        }
        // Runs after the loop, when both wheels are in the list with their joint, body and
        // collider set.
        vehicle->wheels.Initialise();
        std::vector<gr::Ref<gr::Rocket>> fitted;
        // The three rockets share one record, and each index (0 to 2) matches the rocket's place
        // in the list.
        for (int i = 0; i < 3; ++i) {
            gr::Rocket* r = body.CreateChild("Rocket " + std::to_string(i)).AddComponent<gr::Rocket>();
            r->properties = &rocket;
            r->index = i;
            fitted.emplace_back(r);
        }
        vehicle->rockets.emplace(std::move(fitted));
        // Both variants carry the same body, wheels and rockets. The difference between the two
        // benchmarks is thus the controller, its buttons, the meters and the motion they cause.
        if (driven) {
            auto* controller = gr::GameObject::Create("Controller")->AddComponent<gr::VehicleController>();
            auto* left = gr::GameObject::Create("Left")->AddComponent<gr::ButtonEx>();
            controller->leftGasBtn = left;
            controller->rightGasBtn = gr::GameObject::Create("Right")->AddComponent<gr::ButtonEx>();
            // Buttons and vehicle are assigned before Initialise, so it finds all three in place.
            controller->SetVehicle(vehicle);
            controller->Initialise();
            gr::PointerEventData press;
            // The same press goes to the left button and to the screen-wide event. No release is
            // ever sent, so the input stays held through warm-up and measurement.
            left->handlePointerDown(press);
            gr::ScreenInterface::OnPointerDown.invoke(press);
            for (int i = 0; i < METERS; ++i) {
                auto* meter = gr::GameObject::Create("Meter")->AddComponent<gr::Timer>();
                meter->properties = &meterRecord;
                meter->Play();
            }
        }
        // Thirty frames run before counting starts, so first-frame work and early buffer growth
        // stay out of the steady-state figures.
        for (int i = 0; i < 30; ++i) engine.tick(gr::Time::fixedDeltaTime());
    }
    ~Flight() { gr::LevelManager::status = gr::GameStatus::BeforeGameStart; }
};

// Each pass advances the engine by exactly one fixed step. Allocations are counted over the whole
// loop and divided by its passes, so a rare one shows as a fraction: 5 allocations in 1000 frames
// read 0.005.
void measure(benchmark::State& state, Flight& flight) {
    const long before = gr::bench::allocationCount();
    for (auto _ : state) flight.engine.tick(gr::Time::fixedDeltaTime());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(gr::bench::allocationCount() - before) /
                                                        static_cast<double>(state.iterations()));
}

void BM_VehicleInFlightAlone(benchmark::State& state) {
    Flight flight(false);
    measure(state, flight);
}

// The scene is built anew on each call, outside the timed loop, so no run inherits the speed or
// position reached in an earlier one.
void BM_VehicleFlownByTheControllerWithSixMeters(benchmark::State& state) {
    Flight flight(true);
    measure(state, flight);
}

}  // namespace

BENCHMARK(BM_VehicleInFlightAlone);
BENCHMARK(BM_VehicleFlownByTheControllerWithSixMeters);
BENCHMARK_MAIN();
