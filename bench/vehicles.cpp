// One fixed physics step of a level's worth of shipped vehicles driving
// round planets: 12 vehicles (each shipped template in turn, with its driver
// and hooked wheels) on 4 planets pulled by planet gravity, SetSpeed on every
// vehicle each step. `allocs/step` counts heap allocations per step. The
// content is read from build/content, or from the folder in GR_CONTENT.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/Layers.h"
#include "level/Planet.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "support/AllocationCounter.h"
#include "vehicle/Character.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleProperties.h"

namespace {

std::filesystem::path contentRoot() {
    if (const char* dir = std::getenv("GR_CONTENT")) return dir;
    // With the error_code form a failed read_symlink gives an empty path instead of throwing, and
    // the result is then plain `content`, relative to the working directory. When it succeeds, the
    // two parent_path calls climb from the program through its folder to the build folder.
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

constexpr int PLANETS = 4;
// The 120 degree spacing used below is 360 / 3, so it must change along with this number: a fourth
// vehicle would get 90 + 360 degrees and land on top of the first.
constexpr int VEHICLES_PER_PLANET = 3;

// Pulls every vehicle body and wheel towards every planet, as the level does.
class Pull : public gr::Behaviour {
public:
    std::vector<gr::Planet*> planets;
    std::vector<gr::Rigidbody2D*> bodies;
    // Each body gets one Attract call per planet, so 4 in a fixed step here. The pointers are used
    // unchecked: what the lists name must live as long as this component updates.
    void FixedUpdate() override {
        for (gr::Planet* planet : planets) {
            for (gr::Rigidbody2D* body : bodies) planet->Attract(*body);
        }
    }
};

// Makes the loaded content current, builds the planets and vehicles, lets them settle, then times
// the loop. Google Benchmark may call this several times while it looks for an iteration count, so
// each call builds its own world and resets the database, sprite and record pointers at the end.
void VehiclesStep(benchmark::State& state) {
    gr::ContentLoadResult loaded = gr::loadContentDirectory(contentRoot());
    if (!loaded.content) {
        state.SkipWithError(("content at " + contentRoot().string() + ": " + loaded.problems.text()).c_str());
        return;
    }
    // Held to the end of the function, because the database pointer, the template records and `db`
    // all refer to this content.
    const std::shared_ptr<const gr::Content> content = std::move(loaded.content);
    gr::DataAndReferencesManager::database = &content->database();
    auto sprites = gr::SpriteRegistry::load(contentRoot() / "art");
    gr::SpriteRegistry::setCurrent(sprites.get());
    gr::TemplateRecords::use(content.get());
    gr::TemplateLibrary templates;
    templates.loadDirectory(contentRoot() / "templates");
    {
        // The inner block destroys the engine while the templates, sprites and content it was
        // built from still exist.
        gr::Engine engine;
        const gr::Database& db = content->database();
        for (int a = 0; a < gr::Physics2D::LAYER_COUNT; ++a) {
            // Starting b at a visits each pair of layers once, a layer with itself included. The
            // table says which layers collide and the call takes which to ignore, hence the
            // negation.
            for (int b = a; b < gr::Physics2D::LAYER_COUNT; ++b)
                gr::Physics2D::IgnoreLayerCollision(a, b, !db.LayersCollide(a, b));
        }
        // World gravity is off, so that Pull is what draws the vehicles to the planets.
        gr::Physics2D::setGravity(gr::Vector2::zero());
        Pull* pull = gr::GameObject::Create("Gravity")->AddComponent<Pull>();
        std::vector<gr::Vehicle*> vehicles;
        for (int p = 0; p < PLANETS; ++p) {
            const gr::Vector2 centre{static_cast<float>(p) * 30.0f, 0.0f};
            gr::GameObject* go = gr::GameObject::Create("Planet");
            go->setLayer(gr::Layers::PLANET);
            go->transform().setPosition(centre);
            go->transform().setLocalScale({1.2f, 1.2f, 1.0f});
            go->AddComponent<gr::Rigidbody2D>()->setBodyType(gr::RigidbodyType2D::Static);
            auto* collider = go->AddComponent<gr::CircleCollider2D>();
            collider->setRadius(4.0f);
            auto* planet = go->AddComponent<gr::Planet>();
            planet->SetMass(3.5f * 1.2f);
            planet->surfaceCollider = collider;
            pull->planets.push_back(planet);
            for (int k = 0; k < VEHICLES_PER_PLANET; ++k) {
                // Runs through records 0 to 11 and wraps round: with 5 records, planet 2 and k 1
                // give 7 % 5 = 2. The database must hold at least one vehicle.
                const auto* record = db.vehicles[static_cast<std::size_t>(p * VEHICLES_PER_PLANET + k) % db.vehicles.size()];
                // Gives 90, 210 and 330 degrees round the planet. Turning the vehicle by angle -
                // 90 points its top away from the centre: the one at 90 degrees stands 6 units
                // above it, unrotated.
                const float angle = 90.0f + 120.0f * static_cast<float>(k);
                const float rad = angle * 3.14159265f / 180.0f;
                const gr::Vector2 at = centre + gr::Vector2{std::cos(rad), std::sin(rad)} * 6.0f;
                auto* v = gr::Instantiate(*templates.find(record->template_.name), gr::Vector3(at), angle - 90.0f)
                              ->GetComponent<gr::Vehicle>();
                for (const auto& wheel : v->wheels.wheels) {
                    auto* hook = wheel->gameObject().AddComponent<gr::DistanceJoint2D>();
                    hook->setEnabled(false);
                    hook->setAutoConfigureDistance(false);
                    hook->setMaxDistanceOnly(true);
                    wheel->distanceJoint = hook;
                    // Wheels are bodies of their own, so they are listed for the pull beside the
                    // vehicle's main body.
                    pull->bodies.push_back(wheel->wheelBody.get());
                }
                pull->bodies.push_back(v->rb.get());
                vehicles.push_back(v);
            }
        }
        engine.tick(gr::Time::fixedDeltaTime());
        for (gr::Vehicle* v : vehicles) {
            v->Initialise();
            v->character->EnableAllComponents(true);
            v->character->FlattenParts();
            v->character->transform().SetParent(nullptr, true);
        }
        // Settle, then drive.
        for (int i = 0; i < 60; ++i) engine.tick(gr::Time::fixedDeltaTime());

        long allocated = 0;
        std::int64_t steps = 0;
        for (auto _ : state) {
            // Reading the counter on both sides of the work counts the SetSpeed calls and the
            // tick, and leaves out the setup above.
            const long before = gr::bench::allocationCount();
            for (gr::Vehicle* v : vehicles) v->SetSpeed(-600.0f, v->vehicleProperties->maxMotorTorque);
            engine.tick(gr::Time::fixedDeltaTime());
            allocated += gr::bench::allocationCount() - before;
            ++steps;
        }
        state.counters["vehicles"] = static_cast<double>(vehicles.size());
        state.counters["allocs/step"] = steps > 0 ? static_cast<double>(allocated) / static_cast<double>(steps) : 0.0;
    }
    // These pointers outlive the function but what they point to does not, so they are cleared
    // before the locals go.
    gr::SpriteRegistry::setCurrent(nullptr);
    gr::TemplateRecords::use(nullptr);
    gr::DataAndReferencesManager::database = nullptr;
}
BENCHMARK(VehiclesStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
