/*
 * Checks how a camera target group turns its members into a weighted centre, an enclosing box and
 * a position for its own object. The tests build an Engine before any game object, add members as
 * transforms with a weight and a radius, then recompute the group directly with DoUpdate or
 * through engine.tick. The centre and the box are read after that step, because a moved member or
 * a changed mode shows only once the group has updated again.
 */
#include "platform/camera/CameraTargetGroup.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace gr {
namespace {

// The object itself stays reachable through gameObject() on the returned transform, which is how a
// member gets destroyed later on.
Transform* memberAt(Vector2 p, const char* name = "Member") {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition(p);
    return &go->transform();
}

// The weighted centre comes out of a division, so each axis is compared within 1e-5 and not
// exactly.
void expectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(CameraTargetGroupTest, CentreAndBoxFromWeightsAndRadii) {
    struct Member {
        Vector2 position;
        float weight;
        float radius;
    };
    struct Case {
        const char* name;
        std::vector<Member> members;
        Vector2 centre;
        Vector2 boxMin;
        Vector2 boxMax;
    };
    // In the third case the weights sum to 4, so the centre is 8 * 3 / 4 = 6 by 4 * 3 / 4 = 3,
    // while the box runs from 0 - 1 to 8 + 2 in x and from 0 - 1 to 4 + 2 in y. A weight of zero
    // or less drops the member from both centre and box; a negative radius counts as 0.
    const Case cases[] = {
        {"one point", {{{2, 3}, 1, 0}}, {2, 3}, {2, 3}, {2, 3}},
        {"one circle", {{{2, 3}, 1, 1.5f}}, {2, 3}, {0.5f, 1.5f}, {3.5f, 4.5f}},
        {"weights pull the centre", {{{0, 0}, 1, 1}, {{8, 4}, 3, 2}}, {6, 3}, {-1, -1}, {10, 6}},
        {"a big radius widens the box only", {{{0, 0}, 1, 10}, {{4, 0}, 1, 0}}, {2, 0}, {-10, -10}, {10, 10}},
        {"no weight counts for nothing",
         {{{0, 0}, 1, 1}, {{100, 100}, 0, 5}, {{-50, 0}, -1, 1}},
         {0, 0},
         {-1, -1},
         {1, 1}},
        {"a negative radius is a point", {{{1, 1}, 2, -3}, {{3, 1}, 2, 0}}, {2, 1}, {1, 1}, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto* group = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
        for (const Member& m : c.members) group->AddMember(memberAt(m.position), m.weight, m.radius);
        group->DoUpdate();
        EXPECT_FALSE(group->IsEmpty());
        expectNear(group->WeightedCenter(), c.centre);
        expectNear(Vector2(group->BoundingBox().min()), c.boxMin);
        expectNear(Vector2(group->BoundingBox().max()), c.boxMax);
        EXPECT_EQ(group->BoundingBox().extents.z, 0.0f);
    }
}

TEST(CameraTargetGroupTest, TheGroupObjectMovesToTheCentreItIsSetTo) {
    Engine engine;
    GameObject* go = GameObject::Create("Group");
    // The group is moved in x and y only, so this z of -10 has to survive both updates below.
    go->transform().setPosition({0, 0, -10});
    auto* group = go->AddComponent<CameraTargetGroup>();
    group->AddMember(memberAt({0, 0}), 3, 0);
    group->AddMember(memberAt({8, 0}), 1, 4);
    group->DoUpdate();
    // The box runs from 0 to 12 in x: its centre is 6; the weighted centre is 2.
    EXPECT_EQ(go->transform().position(), Vector3(6, 0, -10));
    group->positionMode = CameraTargetGroup::PositionMode::GroupAverage;
    group->DoUpdate();
    EXPECT_EQ(go->transform().position(), Vector3(2, 0, -10));
}

TEST(CameraTargetGroupTest, MembersAreAddedOnceFoundAndRemoved) {
    Engine engine;
    auto* group = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
    Transform* a = memberAt({0, 0}, "A");
    Transform* b = memberAt({4, 0}, "B");
    group->AddMember(a, 1, 1);
    group->AddMember(b, 1, 1);
    group->AddMember(a, 2, 3);  // again: new weight and radius, one entry
    group->AddMember(nullptr, 1, 1);
    ASSERT_EQ(group->targets.size(), 2u);
    EXPECT_EQ(group->FindMember(a), 0);
    EXPECT_EQ(group->FindMember(b), 1);
    EXPECT_EQ(group->targets[0].weight, 2.0f);
    EXPECT_EQ(group->targets[0].radius, 3.0f);

    // Removing a member that is already gone, or null, leaves the list as it is.
    group->RemoveMember(a);
    group->RemoveMember(a);
    group->RemoveMember(nullptr);
    EXPECT_EQ(group->FindMember(a), -1);
    EXPECT_EQ(group->FindMember(nullptr), -1);
    ASSERT_EQ(group->targets.size(), 1u);
    group->RemoveMember(b);
    group->DoUpdate();
    EXPECT_TRUE(group->IsEmpty());
}

TEST(CameraTargetGroupTest, DestroyedMembersDropOutAndTheBoxFollowsEveryFrame) {
    Engine engine;
    GameObject* go = GameObject::Create("Group");
    go->transform().setPosition({5, 5, 0});
    auto* group = go->AddComponent<CameraTargetGroup>();
    Transform* stays = memberAt({0, 0}, "Stays");
    Transform* doomed = memberAt({10, 0}, "Doomed");
    group->AddMember(stays, 1, 1);
    group->AddMember(doomed, 1, 1);
    engine.tick();
    expectNear(Vector2(group->BoundingBox().max()), {11, 1});

    Object::Destroy(doomed->gameObject());
    stays->setPosition(Vector3(-3, 2, 0));
    engine.tick();  // the object goes at the end of this frame
    engine.tick();
    EXPECT_EQ(group->targets.size(), 1u);
    expectNear(Vector2(group->BoundingBox().min()), {-4, 1});
    expectNear(Vector2(group->BoundingBox().max()), {-2, 3});
    expectNear(group->WeightedCenter(), {-3, 2});

    // With every member gone the group is empty, its box a point where it stands.
    Object::Destroy(stays->gameObject());
    engine.tick();
    engine.tick();
    EXPECT_TRUE(group->targets.empty());
    EXPECT_TRUE(group->IsEmpty());
    // The default mode had moved the group to its last box centre, so the empty box sits there and
    // not at (5, 5), where the object began.
    EXPECT_EQ(group->BoundingBox().center, Vector3(-3, 2, 0));
    EXPECT_EQ(group->BoundingBox().size(), Vector3::zero());
}

}  // namespace
}  // namespace gr
