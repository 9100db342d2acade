// Rockets: the set's totals over the slots that hold a rocket, firing with
// the flame animation, flipping and turning back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/Rockets.h"

namespace gr {
namespace {

class RocketsTest : public ::testing::Test {
protected:
    Engine engine;
    Database database;
    SpriteRegistry sprites;
    // Rockets hold plain pointers to these records. Owning them through unique_ptr keeps their
    // addresses fixed when the vector grows.
    std::vector<std::unique_ptr<RocketProperties>> records;

    // Rockets reach their flame pictures through globals, the database for the list and the
    // current registry for the sprites. The order of the names here is the order in which the
    // animation runs.
    void SetUp() override {
        for (const char* name : {"fire-a", "fire-b", "fire-c"}) {
            auto sprite = std::make_unique<Sprite>();
            sprite->name = name;
            sprites.add(std::move(sprite));
            database.rocketFire.push_back(AssetRef::sprite(name));
        }
        SpriteRegistry::setCurrent(&sprites);
        DataAndReferencesManager::database = &database;
    }
    // Both globals point at members of the fixture, so they are cleared before those members are
    // destroyed and cannot dangle into the next test.
    void TearDown() override {
        SpriteRegistry::setCurrent(nullptr);
        DataAndReferencesManager::database = nullptr;
    }
    // One tick advances the engine by one fixed step. The flip test counts on 0.02 s, by which 16
    // frames make 0.32 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }

    // The flip time is left at its default. A test that needs another value changes the record
    // through records.back(), since the pointer returned is const.
    const RocketProperties* record(float angular, float linear, float boostedAngular, float boostedLinear) {
        auto r = std::make_unique<RocketProperties>();
        r->angularForce = angular;
        r->linearForce = linear;
        r->boostedAngularForce = boostedAngular;
        r->boostedLinearForce = boostedLinear;
        records.push_back(std::move(r));
        return records.back().get();
    }
    // A fitted rocket as its template makes it: idle, flame hidden.
    Rocket* rocket(const RocketProperties* properties, int index) {
        GameObject& go = *GameObject::Create("Rocket" + std::to_string(index));
        auto* rocket = go.AddComponent<Rocket>();
        GameObject& flame = go.CreateChild("Flame");
        rocket->fireSpriteRenderer = flame.AddComponent<SpriteRenderer>();
        // Hiding the flame and disabling the component gives the firing test a known start: when
        // both are on afterwards, FireRockets did it.
        flame.SetActive(false);
        rocket->setEnabled(false);
        rocket->properties = properties;
        rocket->index = index;
        return rocket;
    }
};

// The four floats stand in the order angular, linear, boosted angular, boosted linear, in the
// slots as in the totals.
struct TotalsCase {
    const char* name;
    // One entry per slot; a slot with a negative angular force is empty.
    std::vector<std::array<float, 4>> slots;
    std::array<float, 4> totals;
    int firstPresent;  // slot of the first rocket present, -1 for none
};

class RocketTotals : public RocketsTest, public ::testing::WithParamInterface<TotalsCase> {};

// Empty slots become null references but keep their place, so count is the number of slots and not
// of rockets. A rocket's index is its slot number, which lets firstPresent be checked by index.
TEST_P(RocketTotals, SumTheRocketsPresent) {
    const TotalsCase& c = GetParam();
    std::vector<Ref<Rocket>> slots;
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        const auto& s = c.slots[i];
        slots.emplace_back(s[0] < 0 ? nullptr : rocket(record(s[0], s[1], s[2], s[3]), static_cast<int>(i)));
    }
    const Rockets set(slots);
    EXPECT_EQ(set.count, static_cast<int>(c.slots.size()));
    EXPECT_FLOAT_EQ(set.totalRocketsAngularForce, c.totals[0]);
    EXPECT_FLOAT_EQ(set.totalRocketsLinearForce, c.totals[1]);
    EXPECT_FLOAT_EQ(set.totalBoostedRocketsAngularForce, c.totals[2]);
    EXPECT_FLOAT_EQ(set.totalBoostedRocketsLinearForce, c.totals[3]);
    Rocket* first = set.firstPresent();
    EXPECT_EQ(first != nullptr ? first->index : -1, c.firstPresent);
}

constexpr std::array<float, 4> DEFAULTS{50, 70, 50, 70};
// The marker works because no real rocket in these cases has a negative angular force; the zeros
// after it are never read into a record.
constexpr std::array<float, 4> EMPTY{-1, 0, 0, 0};

// In EmptySlotsAddNothing the rockets sit in slots 1 and 3, so the totals are 60 + 75 = 135, 250 +
// 340 = 590, 90 + 110 = 200 and 375 + 510 = 885. The last two cases check that sets without a
// rocket, or without slots, give zeros and no first rocket.
INSTANTIATE_TEST_SUITE_P(
    Sets, RocketTotals,
    ::testing::Values(TotalsCase{"ThreeDefaultRockets", {DEFAULTS, DEFAULTS, DEFAULTS}, {150, 210, 150, 210}, 0},
                      TotalsCase{"EmptySlotsAddNothing",
                                 {EMPTY, {60, 250, 90, 375}, EMPTY, {75, 340, 110, 510}},
                                 {135, 590, 200, 885},
                                 1},
                      TotalsCase{"AllSlotsEmpty", {EMPTY, EMPTY}, {0, 0, 0, 0}, -1},
                      TotalsCase{"NoSlots", {}, {0, 0, 0, 0}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RocketsTest, FiringSkipsEmptySlotsShowsTheFlameAndAnimatesItOneFramePerFrame) {
    Rocket* front = rocket(record(50, 70, 50, 70), 0);
    Rocket* back = rocket(record(50, 70, 50, 70), 2);
    Rockets set({front, nullptr, back});
    std::vector<std::string> heard;
    Subscriptions subs;
    subs += front->OnFire.subscribe([&](bool on) { heard.push_back(on ? "front on" : "front off"); });
    subs += back->OnFire.subscribe([&](bool on) { heard.push_back(on ? "back on" : "back off"); });
    // OnFire belongs to one rocket, while OnFireAll is static and shared by all sets. The log
    // shows their order: the rockets in slot order, then the set as a whole.
    subs += Rockets::OnFireAll.subscribe([&](bool on) { heard.push_back(on ? "all on" : "all off"); });

    set.FireRockets(true);
    set.FireRockets(true);  // nothing guards against repeats
    EXPECT_EQ(heard, (std::vector<std::string>{"front on", "back on", "all on", "front on", "back on", "all on"}));
    EXPECT_TRUE(front->enabled());
    EXPECT_TRUE(front->fireSpriteRenderer->gameObject().activeSelf());

    // The first frame shown is the second of the list, then on round the ring.
    std::vector<std::string> shown;
    // The animation steps on before it shows a picture, which is why fire-a comes third. Four
    // frames on a ring of three also prove the wrap back to fire-b.
    for (int i = 0; i < 4; ++i) {
        frames(1);
        shown.push_back(front->fireSpriteRenderer->sprite != nullptr ? front->fireSpriteRenderer->sprite->name : "-");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"fire-b", "fire-c", "fire-a", "fire-b"}));

    heard.clear();
    set.FireRockets(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"front off", "back off", "all off"}));
    EXPECT_FALSE(back->enabled());
    EXPECT_FALSE(back->fireSpriteRenderer->gameObject().activeSelf());
    // The picture last shown stays on the renderer, so two more frames without a change show that
    // the disabled rocket has stopped animating.
    frames(2);
    EXPECT_EQ(front->fireSpriteRenderer->sprite->name, "fire-b");  // no animation while idle
}

TEST_F(RocketsTest, FlipTurnsTheRocketsBy179DegreesOverTheirFlipTimeAndUnflipTurnsThemBack) {
    const RocketProperties* slow = record(50, 70, 50, 70);
    // records.back() is still the slow record here; the next call of record() would put another
    // one in its place.
    records.back()->flipInSeconds = 0.4f;
    Rocket* a = rocket(slow, 0);
    Rocket* b = rocket(record(50, 70, 50, 70), 1);  // default 0.3 s
    Rockets set({a, nullptr, b});
    set.FlipAll();
    // At 0.32 s the rocket with 0.3 s has arrived and the one with 0.4 s is still turning, so the
    // times are kept per rocket. Five more frames bring the total to 0.42 s, past the slower one
    // too.
    frames(16);  // 0.32 s
    EXPECT_NEAR(b->transform().localEulerZ(), 179.0f, 0.01f);
    EXPECT_LT(a->transform().localEulerZ(), 179.0f);
    frames(5);
    EXPECT_NEAR(a->transform().localEulerZ(), 179.0f, 0.01f);
    // A flipped rocket's up points almost exactly the other way.
    EXPECT_NEAR(a->transform().up().y, -1.0f, 1e-3f);

    set.UnflipAll();
    frames(21);
    EXPECT_NEAR(a->transform().localEulerZ(), 0.0f, 0.01f);
    EXPECT_NEAR(b->transform().localEulerZ(), 0.0f, 0.01f);
}

}  // namespace
}  // namespace gr
