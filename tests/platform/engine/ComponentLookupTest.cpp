#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"

namespace gr {
namespace {

class Shape : public Behaviour {};
class Round : public Shape {};
class Square : public Shape {};
class Plain : public Behaviour {};
// A second base beside Component, as an interface.
struct Touchable {
    virtual ~Touchable() = default;
};
class Button : public Behaviour, public Touchable {};

// Look-ups by type answer exactly as dynamic_cast does, for the type itself,
// its bases and unrelated types, and keep doing so once the answers are
// remembered: each question is asked of several objects, twice, so an answer
// learnt on one type is never handed to another.
TEST(ComponentLookupTest, LookUpsByTypeAnswerAsDynamicCastDoesEveryTime) {
    Engine engine;
    GameObject* a = GameObject::Create("a");  // Plain, Round
    Plain* aPlain = a->AddComponent<Plain>();
    Round* aRound = a->AddComponent<Round>();
    GameObject* b = GameObject::Create("b");  // Square, Button
    Square* bSquare = b->AddComponent<Square>();
    Button* bButton = b->AddComponent<Button>();
    GameObject* c = GameObject::Create("c");  // nothing but its transform

    struct Case {
        const char* question;
        std::function<Component*(GameObject&)> first;
        std::function<std::size_t(GameObject&)> all;
        Component* onA;
        Component* onB;
        std::size_t countA, countB;
    };
    const Case cases[] = {
        {"Round", [](GameObject& g) { return g.GetComponent<Round>(); },
         [](GameObject& g) { return g.GetComponents<Round>().size(); }, aRound, nullptr, 1, 0},
        {"Shape", [](GameObject& g) { return g.GetComponent<Shape>(); },
         [](GameObject& g) { return g.GetComponents<Shape>().size(); }, aRound, bSquare, 1, 1},
        {"Behaviour", [](GameObject& g) { return g.GetComponent<Behaviour>(); },
         [](GameObject& g) { return g.GetComponents<Behaviour>().size(); }, aPlain, bSquare, 2, 2},
        {"Plain", [](GameObject& g) { return g.GetComponent<Plain>(); },
         [](GameObject& g) { return g.GetComponents<Plain>().size(); }, aPlain, nullptr, 1, 0},
        {"Component", [](GameObject& g) { return g.GetComponent<Component>(); },
         [](GameObject& g) { return g.GetComponents<Component>().size(); }, &a->transform(), &b->transform(), 3, 3},
        {"Transform", [](GameObject& g) { return g.GetComponent<Transform>(); },
         [](GameObject& g) { return g.GetComponents<Transform>().size(); }, &a->transform(), &b->transform(), 1, 1},
        {"Touchable", [](GameObject& g) { return dynamic_cast<Component*>(g.GetComponent<Touchable>()); },
         [](GameObject& g) { return g.GetComponents<Touchable>().size(); }, nullptr, bButton, 0, 1},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.question) + (round == 0 ? ", first asked" : ", asked again"));
            EXPECT_EQ(k.first(*a), k.onA);
            EXPECT_EQ(k.first(*b), k.onB);
            EXPECT_EQ(k.all(*a), k.countA);
            EXPECT_EQ(k.all(*b), k.countB);
            const bool onlyTheTransform =
                std::string(k.question) == "Component" || std::string(k.question) == "Transform";
            EXPECT_EQ(k.all(*c), onlyTheTransform ? 1u : 0u);
        }
    }
    // Found in parents and children the same way.
    b->transform().SetParent(&a->transform());
    EXPECT_EQ(b->GetComponentInParent<Round>(), aRound);
    EXPECT_EQ(a->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{aRound, bSquare}));
}

class FirstSystem : public EngineSystem {};
class SecondSystem : public EngineSystem {};

// A system looked for before it is added is found once it is there, and each
// type finds its own.
TEST(ComponentLookupTest, SystemsAreFoundByTypeOnceAdded) {
    Engine engine;
    EXPECT_EQ(engine.findSystem<SecondSystem>(), nullptr);
    FirstSystem& first = engine.addSystem<FirstSystem>();
    EXPECT_EQ(engine.findSystem<FirstSystem>(), &first);
    EXPECT_EQ(engine.findSystem<SecondSystem>(), nullptr);
    SecondSystem& second = engine.addSystem<SecondSystem>();
    EXPECT_EQ(engine.findSystem<SecondSystem>(), &second);
    EXPECT_EQ(engine.findSystem<FirstSystem>(), &first);
}

}  // namespace
}  // namespace gr
