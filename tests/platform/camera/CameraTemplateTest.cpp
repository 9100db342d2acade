// The camera components in object templates: their fields read from JSON,
// references inside the template remapped by Instantiate, and bad values
// reported with the file and the path.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera/CameraDirector.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/TemplateLibrary.h"

namespace gr {
namespace {

// References are written as object names and resolved inside the template. Portal leaves out
// weight and radius, so it counts with weight 1 as a bare point, while Planet covers x from 8 to
// 12. The damping values are all 0, so the camera reaches its final place and size without lag and
// the results can be compared after a single tick.
constexpr const char* RIG_JSON = R"({
  "name": "Rig",
  "children": [
    { "name": "Planet", "position": [10, 0] },
    { "name": "Portal", "position": [-10, 0] },
    { "name": "Group", "components": [ { "type": "CameraTargetGroup", "fields": {
        "positionMode": 1,
        "targets": [ { "target": "Planet", "weight": 3, "radius": 2 }, { "target": "Portal" } ] } } ] },
    { "name": "Wide", "components": [ { "type": "VirtualCamera", "fields": {
        "Follow": "Group", "priority": 3, "orthographicSize": 7, "screenPosition": [0.5, 0.5],
        "deadZone": [0.1, 0.2], "damping": [0, 0], "groupFramingPadding": 2, "minimumOrthoSize": 1.5,
        "maximumOrthoSize": 50, "orthoSizeDamping": 0 } } ] },
    { "name": "Output", "position": [0, 0, -10], "components": [ { "type": "CameraDirector", "fields": {
        "defaultBlend": { "style": "Custom", "time": 0.5, "customCurve": [[0, 0], [0.5, 0.8], [1, 1]] },
        "ignoreTimeScale": true, "aspect": 2 } } ] }
  ]
})";

// Follows one rig all the way: text to template, template to live copy, then one frame in which
// the group, the virtual camera and the director each build on the result of the one before.
TEST(CameraTemplateTest, ARigFromJsonIsCopiedWithItsFieldsAndFramesItsGroup) {
    Engine engine;
    TemplateLibrary library;
    const ObjectTemplate& tpl = library.loadText(RIG_JSON, "templates/rig.json", "rig");
    GameObject* rig = Instantiate(tpl);
    ASSERT_NE(rig, nullptr);
    Transform& planet = *rig->transform().Find("Planet");
    Transform& portal = *rig->transform().Find("Portal");
    auto* group = rig->transform().Find("Group")->gameObject().GetComponent<CameraTargetGroup>();
    auto* wide = rig->transform().Find("Wide")->gameObject().GetComponent<VirtualCamera>();
    auto* director = rig->transform().Find("Output")->gameObject().GetComponent<CameraDirector>();
    // The pointers are used without further checks below, so a missing component has to stop the
    // test here.
    ASSERT_TRUE(group && wide && director);

    // References point into the copy.
    ASSERT_EQ(group->targets.size(), 2u);
    EXPECT_EQ(group->FindMember(&planet), 0);
    EXPECT_EQ(group->FindMember(&portal), 1);
    EXPECT_EQ(group->targets[0].weight, 3.0f);
    EXPECT_EQ(group->targets[0].radius, 2.0f);
    EXPECT_EQ(group->targets[1].weight, 1.0f);  // left out: the default
    EXPECT_EQ(group->positionMode, CameraTargetGroup::PositionMode::GroupAverage);
    EXPECT_EQ(wide->Follow.get(), &group->transform());
    EXPECT_EQ(wide->priority, 3);
    EXPECT_EQ(wide->deadZone, Vector2(0.1f, 0.2f));
    EXPECT_EQ(wide->maximumOrthoSize, 50.0f);
    EXPECT_EQ(director->defaultBlend.style, BlendStyle::Custom);
    EXPECT_EQ(director->defaultBlend.time, 0.5f);
    // The argument is a place on the curve, not seconds: 0.25 lies halfway between the keys at 0
    // and 0.5, giving half of 0.8. Scaling it by the blend time of 0.5 would land on the second
    // key and give 0.8.
    EXPECT_NEAR(director->defaultBlend.amountAt(0.25f), 0.4f, 1e-5f);
    EXPECT_TRUE(director->ignoreTimeScale);
    EXPECT_EQ(director->aspect, 2.0f);

    engine.tick();
    // Box from -10 to 12 by -2 to 2; weighted centre (30 - 10) / 4 = 5.
    EXPECT_EQ(group->transform().position(), Vector3(5, 0, 0));
    EXPECT_EQ(director->ActiveVirtualCamera(), wide);
    // The camera centres on the group's box, (-10 + 12) / 2 = 1, and not on the group object,
    // which stands at the weighted centre 5.
    EXPECT_EQ(director->CurrentState().position, Vector2(1, 0));
    // The width decides here: the height would need only 2 + 2 = 4. The result lies within the
    // limits 1.5 and 50, and it replaces the orthographicSize of 7 from the template.
    EXPECT_FLOAT_EQ(director->CurrentState().orthographicSize, 6.5f);  // (11 + 2) / 2
    // The director passes x and y on to its own object and keeps that object's z.
    EXPECT_EQ(director->transform().position(), Vector3(1, 0, -10));
}

// The errors must come from loadText itself: nothing is instantiated here, and no Engine exists.
TEST(CameraTemplateTest, BadCameraFieldsNameTheFileAndThePath) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // A style may be a name or a number: 8 is just past the range, while 7 is accepted, so that
    // case gets as far as the curve and reports its second key, index 1. An unknown key such as
    // "weigth" must be an error, or the weight would silently keep its default.
    const Case cases[] = {
        {R"("type": "CameraDirector", "fields": {"defaultBlend": {"style": "Eased"}})",
         "components[0].fields.defaultBlend.style: unknown blend style \"Eased\""},
        {R"("type": "CameraDirector", "fields": {"defaultBlend": {"style": 8}})",
         "components[0].fields.defaultBlend.style: blend style 8 is not in 0..7"},
        {R"("type": "CameraDirector", "fields": {"defaultBlend": {"time": -1}})",
         "components[0].fields.defaultBlend.time: a blend time must be 0 or more seconds"},
        {R"("type": "CameraDirector", "fields": {"defaultBlend": {"style": "Custom"}})",
         "components[0].fields.defaultBlend: a Custom blend needs a \"customCurve\""},
        {R"("type": "CameraDirector", "fields": {"defaultBlend": {"style": 7, "customCurve": [[0, 0], [1]]}})",
         "components[0].fields.defaultBlend.customCurve[1]: expected [time, amount]"},
        {R"("type": "CameraDirector", "fields": {"defaultBlend": {"duration": 1}})",
         "components[0].fields.defaultBlend.duration: unknown key"},
        {R"("type": "CameraDirector", "fields": {"defaultBlend": "cut"})",
         "components[0].fields.defaultBlend: expected a blend"},
        {R"("type": "CameraTargetGroup", "fields": {"targets": [{"weight": 1}]})",
         "components[0].fields.targets[0]: a member needs a \"target\""},
        {R"("type": "CameraTargetGroup", "fields": {"targets": [{"target": "", "weigth": 1}]})",
         "components[0].fields.targets[0].weigth: unknown key"},
        {R"("type": "CameraTargetGroup", "fields": {"targets": [{"target": "Nowhere"}]})",
         "components[0].fields.targets[0].target: no object at \"Nowhere\" in the template"},
        {R"("type": "VirtualCamera", "fields": {"damping": 1})", "components[0].fields.damping: expected"},
    };
    for (const Case& c : cases) {
        // Every case loads under the same file name and id, so each gets a library of its own.
        TemplateLibrary library;
        // The case text holds only the inside of one component; the braces and brackets around it
        // are added here, which is why each path starts at components[0].
        const std::string json = std::string(R"({"components": [{)") + c.fields + "}]}";
        const std::string wanted = std::string("templates/t.json: ") + c.message;
        try {
            library.loadText(json, "templates/t.json", "t");
            ADD_FAILURE() << "no error for " << json;
        } catch (const TemplateError& e) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix. The last case relies on that, as it gives just the beginning of its
            // message.
            EXPECT_EQ(std::string(e.what()).rfind(wanted, 0), 0u) << e.what() << "\n  wanted: " << wanted;
        }
    }
}

}  // namespace
}  // namespace gr
