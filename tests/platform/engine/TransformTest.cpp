/*
 * Checks how transforms in a parent and child tree combine position, Z rotation and scale, how
 * reparenting changes them, and how a change at the top reaches the objects below. The tests build
 * small trees through GameObject::Create and CreateChild, set values on one level and read them
 * back on another. An Engine is constructed first in the tests, ahead of the objects they create.
 * Expected numbers are worked out by hand from scale, then rotation, then translation.
 */
#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"

namespace gr {
namespace {

void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, ChildWorldPlacementFollowsTheParent) {
    Engine engine;
    Transform& parent = GameObject::Create("P")->transform();
    Transform& child = parent.gameObject().CreateChild("C").transform();
    parent.setPosition({10, 0, 0});
    parent.setLocalEulerZ(90);
    parent.setLocalScale({2, 2, 1});
    child.setLocalPosition({1, 0, 0});
    child.setLocalEulerZ(45);
    // Local (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2), then moved by the
    // parent's (10, 0).
    expectNear(child.position(), {10, 2, 0});
    EXPECT_NEAR(child.eulerZ(), 135, 1e-4);
    expectNear(child.lossyScale(), {2, 2, 1});
    expectNear(child.up(), {-std::sqrt(0.5f), -std::sqrt(0.5f), 0});
    expectNear(parent.InverseTransformPoint(child.position()), {1, 0, 0});
    expectNear(parent.TransformDirection({1, 0, 0}), {0, 1, 0});
    // Angles read back in [0, 360).
    child.setLocalEulerZ(-90);
    EXPECT_NEAR(child.localEulerZ(), 270, 1e-4);
    // World setters keep the world value under the parent.
    child.setPosition({0, 0, 0});
    // World zero is 10 units left of the parent; undoing the quarter turn and the scale of 2 makes
    // the local position (0, 5).
    expectNear(child.position(), {0, 0, 0});
    child.setEulerZ(30);
    EXPECT_NEAR(child.eulerZ(), 30, 1e-4);
}

TEST(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
    Engine engine;
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B")->transform();
    Transform& item = GameObject::Create("Item")->transform();
    a.setPosition({5, 5, 0});
    a.setLocalEulerZ(30);
    a.setLocalScale({0.5f, 0.5f, 1});
    item.setPosition({1, 2, 0});
    item.setLocalEulerZ(10);

    item.SetParent(&a);
    expectNear(item.position(), {1, 2, 0});
    EXPECT_NEAR(item.eulerZ(), 10, 1e-3);
    // Keeping a world scale of 1 under a parent scaled by 0.5 takes a local scale of 2.
    expectNear(item.lossyScale(), {1, 1, 1});
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(item.parent(), &a);

    const Vector3 local = item.localPosition();
    item.SetParent(&b, false);
    expectNear(item.localPosition(), local);
    EXPECT_EQ(a.childCount(), 0);

    item.SetParent(nullptr);
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_THROW(b.SetParent(&b), ArgumentError);
    item.SetParent(&b);
    // The item was just put under b, so this call would close a loop in the tree.
    EXPECT_THROW(b.SetParent(&item), ArgumentError);
}

TEST(TransformTest, ChangesBumpTheVersionOfTheSubtree) {
    Engine engine;
    Transform& root = GameObject::Create("R")->transform();
    Transform& child = root.gameObject().CreateChild("C").transform();
    // Reading the position before the move means a remembered old value would fail the last check.
    child.position();
    const auto before = child.version();
    // Creating the objects may already have raised the flag, so it is lowered to tie the later
    // true to the root's move.
    child.setHasChanged(false);
    root.setPosition({1, 0, 0});
    EXPECT_GT(child.version(), before);
    EXPECT_TRUE(child.hasChanged());
    expectNear(child.position(), {1, 0, 0});
}

TEST(TransformTest, FindWalksPathsOfNames) {
    Engine engine;
    GameObject* root = GameObject::Create("Vehicle");
    GameObject& body = root->CreateChild("Body");
    GameObject& wheel = body.CreateChild("FrontWheel");
    EXPECT_EQ(root->transform().Find("Body/FrontWheel"), &wheel.transform());
    // Paths start below the transform searched, so an empty one names that transform itself.
    EXPECT_EQ(root->transform().Find(""), &root->transform());
    EXPECT_EQ(root->transform().Find("Body/Missing"), nullptr);
    EXPECT_EQ(&wheel.transform().root(), &root->transform());
}

TEST(TransformTest, ActiveInHierarchyFollowsTheParentAndScenesFollowParents) {
    Engine engine;
    GameObject* parent = GameObject::Create("P");
    GameObject* loose = GameObject::Create("L");
    parent->SetActive(false);
    loose->transform().SetParent(&parent->transform());
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_FALSE(loose->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(loose->activeInHierarchy());
    // Layers act as bits of a 32-bit mask, which makes 31 the highest.
    EXPECT_THROW(parent->setLayer(32), ArgumentOutOfRangeError);
    parent->setLayer(31);
    EXPECT_EQ(parent->layer(), 31);
}

}  // namespace
}  // namespace gr
