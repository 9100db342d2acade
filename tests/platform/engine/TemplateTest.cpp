/*
 * Builds object templates in code and from JSON and checks the live copies made from them. A
 * component lists its savable members in fields(), and GR_COMPONENT registers it under a name; the
 * same list serves the JSON loader, which sets members by name, and Instantiate, which copies them
 * and points references inside the tree at the copied objects. TemplateLibrary holds loaded
 * templates by name, so that one can refer to another. The error tests check that a failed copy or
 * load leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateLibrary.h"

namespace gr {
namespace {

int awakeCalls = 0;

class TestWheel : public Behaviour {
public:
    float radius = 0.5f;
    void Awake() override { ++awakeCalls; }
    // The text is the key used in JSON and in error messages, as in fields.radius. A member left
    // out here is not copied by Instantiate and is refused in JSON as an unknown field.
    static std::vector<Field> fields() { return {field("radius", &TestWheel::radius)}; }
};
GR_COMPONENT(TestWheel, "TestWheel");

class TestChassis : public Behaviour {
public:
    int seats = 1;
    std::string label;
    Vector2 offset;
    Color tint;
    std::vector<float> gears;
    LoadSceneMode mode = LoadSceneMode::Single;
    // Set from JSON by an object's path, such as Body/FrontWheel; the loader then picks the
    // component of the field's type on that object and reports an error if there is none.
    Ref<TestWheel> front;
    Ref<GameObject> body;
    Ref<GameObject> outside;
    // Not owned. JSON gives the name of a template, and the library that owns that template has to
    // outlive the pointer.
    const ObjectTemplate* spare = nullptr;
    float notSaved = 0;  // state, not content: not copied
    static std::vector<Field> fields() {
        return {field("seats", &TestChassis::seats),     field("label", &TestChassis::label),
                field("offset", &TestChassis::offset),   field("tint", &TestChassis::tint),
                field("gears", &TestChassis::gears),     field("mode", &TestChassis::mode),
                field("front", &TestChassis::front),     field("body", &TestChassis::body),
                field("outside", &TestChassis::outside), field("spare", &TestChassis::spare)};
    }
};
GR_COMPONENT(TestChassis, "TestChassis");

class TestTurboChassis : public TestChassis {
public:
    bool turbo = false;
    // Starts from the base class's list; without it seats, label and the others would be lost for
    // this type.
    static std::vector<Field> fields() {
        return Field::extend(TestChassis::fields(), {field("turbo", &TestTurboChassis::turbo)});
    }
};
GR_COMPONENT(TestTurboChassis, "TestTurboChassis");

// Not registered, but copyable: copied whole.
class Tag : public Component {
public:
    int value = 0;
};

// Neither registered nor copyable.
class Listener : public Behaviour {
public:
    Subscription token;
};

// The caller owns the result, and with it the objects of the tree. Below the root are
// Body/FrontWheel and Flame. The wheel's behaviour is disabled on an active object, while Flame is
// itself inactive, so a copy has to carry over both kinds of off state.
std::unique_ptr<ObjectTemplate> buildVehicle() {
    auto tpl = std::make_unique<ObjectTemplate>("vehicle");
    GameObject& root = tpl->root();
    root.setLayer(8);
    auto* chassis = root.AddComponent<TestChassis>();
    GameObject& body = root.CreateChild("Body");
    GameObject& wheel = body.CreateChild("FrontWheel");
    wheel.transform().setLocalPosition({1, -0.5f, 0});
    auto* w = wheel.AddComponent<TestWheel>();
    w->radius = 0.8f;
    w->setEnabled(false);
    GameObject& flame = root.CreateChild("Flame");
    flame.SetActive(false);
    flame.AddComponent<Tag>()->value = 7;
    chassis->seats = 2;
    chassis->label = "rover";
    chassis->gears = {1, 2, 3};
    chassis->front = w;
    chassis->body = &body;
    chassis->notSaved = 9;
    return tpl;
}

TEST(InstantiateTest, CopiesTheHierarchyFieldsAndRemapsInnerReferences) {
    Engine engine;
    awakeCalls = 0;
    auto tpl = buildVehicle();
    EXPECT_EQ(awakeCalls, 0);  // templates get no hooks
    GameObject* marker = GameObject::Create("Marker");
    tpl->root().GetComponent<TestChassis>()->outside = marker;

    // A rotation of 90 degrees turns the wheel's local (1, -0.5) into (0.5, 1): the new x is the
    // negated y and the new y is the old x. Added to (3, 4), this gives the (3.5, 5) checked
    // below.
    GameObject* copy = Instantiate(*tpl, {3, 4, 0}, 90.0f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "vehicle");
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_NEAR(copy->transform().position().x, 3, 1e-5);
    EXPECT_NEAR(copy->transform().eulerZ(), 90, 1e-4);
    auto* chassis = copy->GetComponent<TestChassis>();
    ASSERT_NE(chassis, nullptr);
    EXPECT_EQ(chassis->seats, 2);
    EXPECT_EQ(chassis->label, "rover");
    EXPECT_EQ(chassis->gears, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(chassis->notSaved, 0);

    Transform* wheel = copy->transform().Find("Body/FrontWheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(chassis->front.get(), wheel->gameObject().GetComponent<TestWheel>());
    EXPECT_EQ(chassis->body.get(), &copy->transform().Find("Body")->gameObject());
    EXPECT_EQ(chassis->outside.get(), marker);  // outside the tree: kept
    EXPECT_FLOAT_EQ(chassis->front->radius, 0.8f);
    EXPECT_FALSE(chassis->front->enabled());
    // The wheel sits 1 unit along the copy's rotated x axis.
    EXPECT_NEAR(wheel->position().x, 3.5f, 1e-4);
    EXPECT_NEAR(wheel->position().y, 5.0f, 1e-4);

    GameObject& flame = copy->transform().Find("Flame")->gameObject();
    EXPECT_FALSE(flame.activeSelf());
    EXPECT_EQ(flame.GetComponent<Tag>()->value, 7);
    EXPECT_EQ(awakeCalls, 1);  // the wheel's object is active; its behaviour being disabled does not stop Awake

    // Copies are independent of the template and of each other.
    chassis->seats = 5;
    // A live object can be a source as well. seats is 5, from the changed copy and not the
    // template's 2, and front leads into the second tree, since references are remapped again.
    GameObject* second = Instantiate(copy->GetComponent<TestChassis>()->gameObject(), &marker->transform());
    EXPECT_EQ(second->GetComponent<TestChassis>()->seats, 5);
    EXPECT_EQ(second->transform().parent(), &marker->transform());
    EXPECT_EQ(tpl->root().GetComponent<TestChassis>()->seats, 2);
    EXPECT_TRUE(second->GetComponent<TestChassis>()->front->transform().IsChildOf(second->transform()));
    EXPECT_NE(second->GetComponent<TestChassis>()->front.get(), chassis->front.get());
}

TEST(InstantiateTest, InstantiatingAComponentReturnsItsCopy) {
    Engine engine;
    auto tpl = buildVehicle();
    const auto* wheel = tpl->root().GetComponentInChildren<TestWheel>(true);
    // Copies the wheel's object, hence the name FrontWheel, and returns the component in the copy
    // that matches the source.
    TestWheel* copy = Instantiate(*wheel, {0, 0, 0}, 0.0f);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, wheel);
    EXPECT_FALSE(copy->gameObject().isTemplate());
    EXPECT_EQ(copy->gameObject().name(), "FrontWheel");
}

TEST(InstantiateTest, ATypeThatCannotBeCopiedIsAnErrorAndLeavesNothing) {
    Engine engine;
    ObjectTemplate tpl("listener");
    // The Listener sits on a child, so part of the tree may already be copied when the error
    // comes; the tick lets pending destruction finish before the objects are counted.
    tpl.root().CreateChild("Ear").AddComponent<Listener>();
    EXPECT_THROW(Instantiate(tpl), InvalidOperationError);
    engine.tick();
    EXPECT_TRUE(engine.allObjects().empty());
}

// ------------------------------------------------------------------ JSON

const char* VEHICLE_JSON = R"({
  "name": "Rover", "layer": 8, "position": [1, 2], "rotation": 15, "scale": 2,
  "components": [ { "type": "TestTurboChassis", "fields": {
      "seats": 3, "label": "json", "offset": [0.5, -1], "tint": "#FF000080", "gears": [1.5, 2.5],
      "mode": 1, "turbo": true, "front": "Body/FrontWheel", "body": {"path": "Body"}, "spare": "spare" } } ],
  "children": [
    { "name": "Body", "children": [
      { "name": "FrontWheel", "active": false, "position": [1, 0, -1],
        "components": [ { "type": "TestWheel", "enabled": false, "fields": { "radius": 0.75 } } ] } ] } ]
})";

TEST(TemplateJsonTest, BuildsTheTreeWithEveryComponentAndField) {
    TemplateLibrary library;
    library.add(std::make_unique<ObjectTemplate>("spare"));
    // The second argument labels error messages and the third is the key in the library; the
    // root's own name, Rover, comes from the JSON.
    const ObjectTemplate& tpl = library.loadText(VEHICLE_JSON, "templates/rover.json", "rover");
    const GameObject& root = tpl.root();
    EXPECT_EQ(root.name(), "Rover");
    EXPECT_EQ(root.layer(), 8);
    // Two numbers leave z at 0, and a single scale of 2 sets all three axes.
    EXPECT_EQ(root.transform().localPosition(), (Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(root.transform().localEulerZ(), 15);
    EXPECT_EQ(root.transform().localScale(), (Vector3{2, 2, 2}));
    const auto* chassis = root.GetComponent<TestTurboChassis>();
    ASSERT_NE(chassis, nullptr);
    EXPECT_EQ(chassis->seats, 3);
    EXPECT_EQ(chassis->label, "json");
    EXPECT_EQ(chassis->offset, (Vector2{0.5f, -1}));
    EXPECT_FLOAT_EQ(chassis->tint.r, 1);
    // #FF000080 ends in alpha 0x80, which is 128 of 255.
    EXPECT_NEAR(chassis->tint.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(chassis->gears, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(chassis->mode, LoadSceneMode::Additive);
    EXPECT_TRUE(chassis->turbo);
    EXPECT_EQ(chassis->spare, library.find("spare"));
    const GameObject& wheel = root.transform().Find("Body/FrontWheel")->gameObject();
    EXPECT_EQ(chassis->front.get(), wheel.GetComponent<TestWheel>());
    EXPECT_FALSE(wheel.activeSelf());
    EXPECT_FALSE(wheel.GetComponent<TestWheel>()->enabled());
    EXPECT_FLOAT_EQ(wheel.GetComponent<TestWheel>()->radius, 0.75f);

    // The template was loaded with no engine in this test yet. Declared after the library, the
    // engine is destroyed first, while the template that spare points to still exists.
    Engine engine;
    GameObject* copy = Instantiate(tpl);
    auto* copied = copy->GetComponent<TestTurboChassis>();
    EXPECT_TRUE(copied->turbo);
    EXPECT_EQ(copied->seats, 3);
    EXPECT_EQ(copied->front.get(), copy->transform().Find("Body/FrontWheel")->gameObject().GetComponent<TestWheel>());
}

TEST(TemplateJsonTest, ProblemsNameTheFileAndThePath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A message is the file, the path to the faulty value and the reason; an error at the top
    // level has no path. In the first case the empty first child is valid, so the path starts at
    // children[1]. In the last, the text with its trailing space is nine characters long, so the
    // input breaks off at column 10.
    const std::vector<Case> cases = {
        {R"({"children": [{}, {"components": [{"type": "TestWheel", "fields": {"radius": "big"}}]}]})",
         "templates/t.json: children[1].components[0].fields.radius: expected a number"},
        {R"({"components": [{"type": "Wheeel"}]})",
         "templates/t.json: components[0].type: unknown component type \"Wheeel\""},
        {R"({"components": [{"type": "TestWheel", "fields": {"radios": 1}}]})",
         "templates/t.json: components[0].fields.radios: TestWheel has no field \"radios\""},
        {R"({"components": [{"fields": {}}]})", "templates/t.json: components[0]: missing \"type\""},
        {R"({"colour": 1})", "templates/t.json: colour: unknown key"},
        {R"({"layer": 40})", "templates/t.json: layer: layer 40 is not in 0..31"},
        {R"({"position": [1]})", "templates/t.json: position: expected an array of 2 or 3 numbers"},
        {R"({"components": [{"type": "TestChassis", "fields": {"seats": 1.5}}]})",
         "templates/t.json: components[0].fields.seats: expected an integer"},
        {R"({"components": [{"type": "TestChassis", "fields": {"gears": [1, "x"]}}]})",
         "templates/t.json: components[0].fields.gears[1]: expected a number"},
        {R"({"components": [{"type": "TestChassis", "fields": {"tint": "red"}}]})",
         "templates/t.json: components[0].fields.tint: expected a colour"},
        {R"({"components": [{"type": "TestChassis", "fields": {"front": "Body/Missing"}}]})",
         "templates/t.json: components[0].fields.front: no object at \"Body/Missing\" in the template"},
        {R"({"components": [{"type": "TestChassis", "fields": {"front": ""}}]})",
         "templates/t.json: components[0].fields.front: \"\" has no component of the field's type"},
        {R"({"components": [{"type": "TestChassis", "fields": {"spare": "nothing"}}]})",
         "templates/t.json: components[0].fields.spare: no template named \"nothing\""},
        {R"({"components": [{"type": "Transform"}]})", "templates/t.json: components[0].type: the transform is set by"},
        {R"([1, 2])", "templates/t.json: expected an object at the top level"},
        {R"({"name": )", "templates/t.json: not valid JSON: line 1, column 10"},
    };
    for (const Case& c : cases) {
        TemplateLibrary library;
        try {
            library.loadText(c.json, "templates/t.json", "t");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const TemplateError& e) {
            // rfind with position 0 matches at the start only, so the message may go on after the
            // expected text, which the Transform and invalid JSON cases rely on.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what() << "\n  wanted: " << c.message;
        }
        EXPECT_EQ(library.find("t"), nullptr);
    }
}

TEST(TemplateJsonTest, ADirectoryLoadKeepsTheGoodFilesAndListsTheBadOnes) {
    // The process id keeps test runs at the same time from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("gr-templates-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the directory is read.
    const auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    // "a" refers to "b", which comes later in name order.
    write("a.json", R"({"components": [{"type": "TestChassis", "fields": {"spare": "b"}}]})");
    write("b.json", R"({"name": "B"})");
    write("c.json", R"({"layer": "high"})");
    // Expected in neither list: it is not loaded, and it is not reported as a problem.
    write("notes.txt", "not a template");
    TemplateLibrary library;
    const auto problems = library.loadDirectory(dir);
    // Runs before the checks, so an exception from a later lookup leaves no files behind; the
    // templates are in memory by now.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(problems, (std::vector<std::string>{"templates/c.json: layer: expected an integer"}));
    EXPECT_EQ(library.names(), (std::vector<std::string>{"a", "b"}));
    // The reference in a could not be bound while a was read ahead of b, so it has to be resolved
    // once b is loaded.
    EXPECT_EQ(library.get("a").root().GetComponent<TestChassis>()->spare, library.find("b"));
    // get throws for a missing name, where find returns null.
    EXPECT_THROW(library.get("c"), KeyNotFoundError);
}

}  // namespace
}  // namespace gr
