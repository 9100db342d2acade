// Loading content from JSON: a clean set resolves into linked records; every
// kind of broken content is reported with its file and field path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/ContentLoader.h"
#include "content/ContentFixture.h"
#include "level/BlackholeProperties.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/Level.h"
#include "level/PlanetProperties.h"
#include "level/PortalProperties.h"
#include "level/SpaceShipProperties.h"
#include "level/UISettings.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

using test::edited;
using test::erase;
using test::fixtureFiles;
using test::problemTexts;
using test::replaceText;
using test::setValue;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// fixtureFiles throws when the files cannot be read cleanly, so a problem listed here comes from
// loadContent. The test then walks one loaded content from records to levels to single values and
// the database.
TEST(ContentLoader, CleanFixtureResolvesReferencesToTheLoadedRecords) {
    const ContentLoadResult result = loadContent(fixtureFiles());
    ASSERT_TRUE(result.problems.empty()) << result.problems.text();
    ASSERT_TRUE(result.content);
    const Content& content = *result.content;
    const Database& database = content.database();

    // References are the loaded records themselves, compared by identity.
    ASSERT_EQ(database.vehicles.size(), 2u);
    EXPECT_EQ(database.vehicles[0], content.find<VehicleProperties>("rover"));
    EXPECT_EQ(database.rockets[1], content.find<RocketProperties>("rocket-big"));
    EXPECT_EQ(content.find<VehicleProperties>("rover")->wheelProperties, content.find<WheelProperties>("rover-wheel"));
    const auto* planet = content.find<PlanetProperties>("planet-small");
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->surfaceMaterial, content.find<PhysicsMaterialRecord>("rock"));
    EXPECT_EQ(planet->component, AssetRef::sprite("planet"));
    EXPECT_EQ(content.find<PlanetProperties>("coin"), nullptr);  // a record of another kind
    // Looking up an unknown name gives null, as does asking for the wrong kind, so the caller has
    // to test the pointer.
    EXPECT_EQ(content.find("nothing"), nullptr);

    // Levels in play order, placements with position and scale.
    ASSERT_EQ(content.levels().size(), 2u);
    // Level numbers count from 1, so level(1) is the first in the list. With two levels, 0 and 3
    // fall outside and give null instead of wrapping round or throwing.
    const Level* first = content.level(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "level-01");
    EXPECT_EQ(content.level(2), content.find<Level>("level-02"));
    EXPECT_EQ(content.level(0), nullptr);
    EXPECT_EQ(content.level(3), nullptr);
    ASSERT_EQ(first->planets.size(), 1u);
    EXPECT_EQ(first->planets[0].properties, planet);
    EXPECT_FLOAT_EQ(first->planets[0].scale, 2.0f);
    EXPECT_FLOAT_EQ(first->coins[1].scale, 1.0f);
    EXPECT_EQ(first->coins[1].position, Vector2(-3, 4));
    EXPECT_EQ(first->start.properties, content.find<PortalProperties>("portal-start"));
    EXPECT_FLOAT_EQ(first->estimatedCompletionTime, 30.0f);
    EXPECT_EQ(first->starForHitsThreshold, 3);  // not in the file: the default

    // Values of each shape.
    const auto* diamond = content.find<ScriptableDiamond>("diamond");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->moveEase, EaseKind{23});  // OutBack
    EXPECT_THAT(diamond->glowColors, ElementsAre(Color(1, 0, 0, 1), Color(0, 1, 0, 0.5f)));
    const auto* hole = content.find<BlackholeProperties>("black-hole");
    ASSERT_NE(hole, nullptr);
    // The record holds an index into the waypoints of its path, so a right answer also needs the
    // path reference to be linked. Valid indices run from 0 to one less than the number of
    // waypoints.
    EXPECT_EQ(hole->InitialPoint(), Vector3(4, 4, 0));
    EXPECT_EQ(content.level(2)->nitroBoosts[0].properties, content.find<PowerUpProperties>("powerup-speed"));
    EXPECT_EQ(content.find<SpaceShipProperties>("ship-tuning")->bulletTemplate, AssetRef::objectTemplate("bullet"));
    // Stats left out keep the ship's defaults.
    const Stats& stats = content.find<SpaceShipStats>("ship-stats")->stats;
    EXPECT_FLOAT_EQ(stats.TopSpeed, 4.0f);
    EXPECT_FLOAT_EQ(stats.Steer, 90.0f);
    // Compared with a default Stats instead of a number, so a new default needs no change here.
    EXPECT_FLOAT_EQ(stats.Acceleration, Stats{}.Acceleration);
    EXPECT_FLOAT_EQ(content.find<UISettings>("end-screen")->countInSeconds, 1.5f);
    EXPECT_FLOAT_EQ(content.find<WheelProperties>("rover-wheel")->suspension.frequency, 12.0f);
    EXPECT_FLOAT_EQ(content.find<WheelProperties>("rover-wheel")->suspension.dampingRatio, 0.7f);

    // The database's own fields.
    EXPECT_EQ(database.ItemUnlockLevels.Get("buggy"), 2);
    // The layer is in the file as well as in the code, and the two must agree: a file that names
    // another layer is refused, as the LayerDisagreesWithTheGame case below shows.
    EXPECT_EQ(database.planetLayer, Layers::PLANET);
    // A list of layers becomes one bit per layer: Planet is layer 1 and so adds 2 to the mask.
    EXPECT_EQ(database.reviveBlockingMask, (1u << Layers::PLANET) | (1u << Layers::DEFAULT));
    EXPECT_TRUE(database.LayersCollide(Layers::PLANET, Layers::VEHICLE));
    EXPECT_FALSE(database.LayersCollide(Layers::PLANET, Layers::COLLECTABLE));
    EXPECT_EQ(database.coinsForFlip, 15);
    EXPECT_EQ(database.coinsForCollectedDiamonds, 100);
    EXPECT_EQ(database.interruptBlend, (CameraBlend{BlendStyle::Cut, 0.5f, {}}));
    EXPECT_EQ(database.diamondsShowtimeBlend, (CameraBlend{BlendStyle::EaseInOut, 1.0f, {}}));
    EXPECT_EQ(database.rocketFire.size(), 2u);
    EXPECT_EQ(content.all<VehicleProperties>().size(), 2u);
}

// Sorted, the keys are (0, 0), (0.5, 0.8) and (1, 1). At 0.25 the curve is halfway through the
// first piece, 0 + 0.5 * 0.8 = 0.4; at 0.75 it is halfway through the second, 0.8 + 0.5 * 0.2 =
// 0.9. The argument is a share of the blend, not seconds: the blend lasts 2, yet 0.25 is looked up
// as it stands.
TEST(ContentLoader, CustomBlendCurveRunsStraightBetweenItsKeys) {
    const Json curve = Json::array({Json::array({1, 1}), Json::array({0, 0}), Json::array({0.5, 0.8})});
    const ContentLoadResult result = loadContent(edited(
        fixtureFiles(), {setValue("database.json", "/defaultBlend", Json{{"style", "Custom"}, {"time", 2}, {"customCurve", curve}})}));
    ASSERT_TRUE(result.content) << result.problems.text();
    const CameraBlend& blend = result.content->database().defaultBlend;
    EXPECT_EQ(blend.style, BlendStyle::Custom);
    EXPECT_FLOAT_EQ(blend.time, 2.0f);
    // Keys given out of order are sorted by time.
    EXPECT_NEAR(blend.amountAt(0.25f), 0.4f, 1e-5f);
    EXPECT_NEAR(blend.amountAt(0.75f), 0.9f, 1e-5f);
}

struct BrokenCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    // Applied in order, each to the result of the one before. Setting a pointer adds the field
    // when it does not exist, which is how the unknown fields are made.
    std::vector<test::Edit> edits;
    // The full list in the order reported: files by path, so database.json, levels, records, then
    // rockets. Within one file the order is not alphabetical: a bad entry in the rockets list
    // comes before one in ItemUnlockLevels.
    std::vector<std::string> problems;
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

// Every case reads the fixture afresh and gets its own copy to edit, so cases cannot affect each
// other and may run in any order or alone.
TEST_P(BrokenContent, IsReportedWithFileAndFieldPath) {
    const BrokenCase& c = GetParam();
    const ContentLoadResult result = loadContent(edited(fixtureFiles(), c.edits));
    EXPECT_FALSE(result.content);
    // Equality, not containment, so a follow-on problem the case does not list fails it as surely
    // as a missing one. That pins which mistakes are reported once and which at every use: a coin
    // without a kind gives one line, though a level refers to it, while a coin with a malformed
    // component gives one for itself and one for each placement.
    EXPECT_EQ(problemTexts(result.problems), c.problems);
}

// Keys of the file map, which also begin the problem texts in the table. Edits made with setValue
// or erase look the file up with at(), so a misspelt path throws instead of quietly adding a file;
// replaceText would add one.
const char* const LEVEL1 = "levels/level-01.json";
// This level places planet-small twice and level 1 once, which is why a bad component on that
// record gives three problems.
const char* const LEVEL2 = "levels/level-02.json";
// Records of many kinds share this file. A pointer starts with the record's name, and names must
// be unique over all record files, not just within this one.
const char* const BODIES = "records/bodies.json";
// Has no record names: its fields sit at the top. Its levels list sets the play order, and each
// level's index must be its place in that list, counted from 0, plus one.
const char* const DATABASE = "database.json";

// Edits use JSON pointers, problems the dotted form: /planets/0/sclae is reported as
// planets[0].sclae, with both counting from 0. Several limits are tried at the first bad value,
// such as black-hole.initialPoint 3 with 3 waypoints, whose last index is 2, or layer 32 when 31
// is the highest. Some mistakes bring a second: an unlock level of 0 is refused and then counts as
// absent, so rover is also reported without one. A new case has to list every such line. The last
// lambda names each test after its case instead of its number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"UnknownField", {setValue(LEVEL1, "/planets/0/sclae", 2)},
                   {"levels/level-01.json: planets[0].sclae: unknown field (did you mean \"scale\"?)"}},
        BrokenCase{"UnknownTopLevelField", {setValue(DATABASE, "/coinsForFlips", 3)},
                   {"database.json: coinsForFlips: unknown field (did you mean \"coinsForFlip\"?)"}},
        BrokenCase{"MissingField", {erase(LEVEL1, "/start")}, {"levels/level-01.json: start: missing field"}},
        BrokenCase{"MissingPosition", {erase(LEVEL2, "/diamonds/0/position")},
                   {"levels/level-02.json: diamonds[0].position: missing field"}},
        // A record that could not be made is reported once, not at every reference to it.
        BrokenCase{"MissingKind", {erase(BODIES, "/coin/kind")}, {"records/bodies.json: coin.kind: missing field"}},
        BrokenCase{"UnknownKind", {setValue(BODIES, "/rock/kind", "PhysicsMaterial")},
                   {"records/bodies.json: rock.kind: unknown kind \"PhysicsMaterial\" (did you mean "
                    "\"PhysicsMaterial2D\"?)"}},
        BrokenCase{"WrongType", {setValue(BODIES, "/planet-small/mass", "heavy")},
                   {"records/bodies.json: planet-small.mass: expected a number, got \"heavy\""}},
        BrokenCase{"FloatForWholeNumber", {setValue(BODIES, "/coin/worth", 2.5)},
                   {"records/bodies.json: coin.worth: expected a whole number, got 2.5"}},
        BrokenCase{"OutOfRange", {setValue(LEVEL1, "/planets/0/scale", -1)},
                   {"levels/level-01.json: planets[0].scale: must be above 0, got -1"}},
        // Ships that could never move, or a grip beyond all of their drift.
        BrokenCase{"ShipStatsOutOfRange",
                   {setValue(BODIES, "/ship-stats/TopSpeed", 0), setValue(BODIES, "/ship-stats/Grip", 1.5)},
                   {"records/bodies.json: ship-stats.TopSpeed: must be above 0, got 0",
                    "records/bodies.json: ship-stats.Grip: must be at most 1, got 1.5"}},
        BrokenCase{"NegativeCoinWorth", {setValue(BODIES, "/coin/worth", -5)},
                   {"records/bodies.json: coin.worth: must be at least 0, got -5"}},
        BrokenCase{"BadVector", {setValue(LEVEL1, "/coins/0/position", Json::array({1}))},
                   {"levels/level-01.json: coins[0].position: expected [x, y], got a list [1]"}},
        BrokenCase{"RangeTheWrongWayRound", {setValue(BODIES, "/asteroid/orbitSpeed", Json::array({30, 20}))},
                   {"records/bodies.json: asteroid.orbitSpeed: min 30 is above max 20"}},
        BrokenCase{"UnknownEase", {setValue(BODIES, "/diamond/moveEase", "OutBak")},
                   {"records/bodies.json: diamond.moveEase: unknown value \"OutBak\" (did you mean \"OutBack\"?)"}},
        BrokenCase{"BadColour", {setValue(BODIES, "/diamond/glowColors/1", "#12345")},
                   {"records/bodies.json: diamond.glowColors[1]: expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or "
                    "[r, g, b, a] from 0 to 1, got \"#12345\""}},
        BrokenCase{"DiamondWithoutGlowColours", {setValue(BODIES, "/diamond/glowColors", Json::array())},
                   {"records/bodies.json: diamond.glowColors: must not be empty"}},
        BrokenCase{"UnknownReference", {setValue(LEVEL1, "/coins/0/properties", "coin-gold")},
                   {"levels/level-01.json: coins[0].properties: no record named \"coin-gold\""}},
        BrokenCase{"MisspeltReference", {setValue(LEVEL2, "/planets/1/properties", "planet-smal")},
                   {"levels/level-02.json: planets[1].properties: no record named \"planet-smal\" (did you mean "
                    "\"planet-small\"?)"}},
        BrokenCase{"WrongKindInList", {setValue(LEVEL1, "/planets/0/properties", "coin")},
                   {"levels/level-01.json: planets[0].properties: \"coin\" is not a PlanetProperties"}},
        BrokenCase{"WrongKindOfReference", {setValue(BODIES, "/planet-small/surfaceMaterial", "coin")},
                   {"records/bodies.json: planet-small.surfaceMaterial: \"coin\" is not a PhysicsMaterial2D"}},
        BrokenCase{"WrongPowerUpInList", {setValue(LEVEL2, "/nitroBoosts/0/properties", "powerup-gas")},
                   {"levels/level-02.json: nitroBoosts[0].properties: \"powerup-gas\" is a Gas power-up, but this "
                    "list holds Speed power-ups"}},
        BrokenCase{"ComponentOfTheWrongKind", {setValue(BODIES, "/planet-small/component", Json{{"template", "planet"}})},
                   {"levels/level-01.json: planets[0].properties: \"planet-small\" has a template component, but this "
                    "list needs a sprite",
                    "levels/level-02.json: planets[0].properties: \"planet-small\" has a template component, but this "
                    "list needs a sprite",
                    "levels/level-02.json: planets[1].properties: \"planet-small\" has a template component, but this "
                    "list needs a sprite"}},
        BrokenCase{"MissingComponent", {erase(BODIES, "/portal-end/component")},
                   {"levels/level-01.json: end.properties: \"portal-end\" has no template component",
                    "levels/level-02.json: end.properties: \"portal-end\" has no template component"}},
        BrokenCase{"BadComponent", {setValue(BODIES, "/coin/component", "coin")},
                   {"levels/level-01.json: coins[0].properties: \"coin\" has no sprite component",
                    "levels/level-01.json: coins[1].properties: \"coin\" has no sprite component",
                    "records/bodies.json: coin.component: expected {\"sprite\": name} or {\"template\": name}, got "
                    "\"coin\""}},
        BrokenCase{"LevelIndexOutOfPlace", {setValue(LEVEL2, "/index", 3)},
                   {"levels/level-02.json: index: is 3, but database.json lists this level at levels[1], so it must "
                    "be 2"}},
        BrokenCase{"LevelsListedInTheWrongOrder", {setValue(DATABASE, "/levels", Json::array({"level-02", "level-01"}))},
                   {"levels/level-01.json: index: is 1, but database.json lists this level at levels[1], so it must "
                    "be 2",
                    "levels/level-02.json: index: is 2, but database.json lists this level at levels[0], so it must "
                    "be 1"}},
        BrokenCase{"BlackHoleStartsPastItsPath", {setValue(BODIES, "/black-hole/initialPoint", 3)},
                   {"records/bodies.json: black-hole.initialPoint: is 3, but \"path\" has only 3 waypoints"}},
        BrokenCase{"EmptyPath", {setValue(BODIES, "/path/waypoints", Json::array())},
                   {"records/bodies.json: path.waypoints: must not be empty"}},
        BrokenCase{"UnlockEntryMissing", {erase(DATABASE, "/ItemUnlockLevels/buggy")},
                   {"database.json: ItemUnlockLevels: no unlock level for vehicle \"buggy\""}},
        BrokenCase{"UnlockEntryForNoItem", {setValue(DATABASE, "/ItemUnlockLevels/bugy", 2)},
                   {"database.json: ItemUnlockLevels.bugy: no record named \"bugy\" (did you mean \"buggy\"?)"}},
        BrokenCase{"UnlockEntryForARecordOfAnotherKind", {setValue(DATABASE, "/ItemUnlockLevels/coin", 2)},
                   {"database.json: ItemUnlockLevels.coin: \"coin\" is not a VehicleProperties or RocketProperties"}},
        BrokenCase{"UnlockLevelBelowOne", {setValue(DATABASE, "/ItemUnlockLevels/rover", 0)},
                   {"database.json: ItemUnlockLevels.rover: must be at least 1, got 0",
                    "database.json: ItemUnlockLevels: no unlock level for vehicle \"rover\""}},
        BrokenCase{"LayerDisagreesWithTheGame", {setValue(DATABASE, "/planetLayer", "Vehicle")},
                   {"database.json: planetLayer: is layer 2, but the game's Planet layer is 1"}},
        BrokenCase{"UnknownLayer", {setValue(DATABASE, "/layerCollisions/1/1", "Coins")},
                   {"database.json: layerCollisions[1][1]: unknown layer \"Coins\""}},
        BrokenCase{"LayerNumberOutOfRange", {setValue(DATABASE, "/reviveBlockingMask/0", 32)},
                   {"database.json: reviveBlockingMask[0]: expected a layer name or a number from 0 to 31, got 32"}},
        BrokenCase{"BeltAngleThatCannotCloseARing", {setValue(DATABASE, "/asteroidBeltAngle", 0)},
                   {"database.json: asteroidBeltAngle: must be at least 1, got 0"}},
        BrokenCase{"CustomBlendWithoutCurve", {setValue(DATABASE, "/defaultBlend", Json{{"style", "Custom"}})},
                   {"database.json: defaultBlend.customCurve: a Custom blend needs a curve of [time, value] keys"}},
        BrokenCase{"NoVehicles", {setValue(DATABASE, "/vehicles", Json::array())},
                   {"database.json: vehicles: must not be empty"}},
        BrokenCase{"EmptyScene", {setValue(DATABASE, "/gameScene", "")}, {"database.json: gameScene: must not be empty"}},
        BrokenCase{"DuplicateName", {setValue("rockets/rockets.json", "/coin", Json{{"kind", "RocketProperties"}, {"template", "x"}})},
                   {"rockets/rockets.json: coin: the name is already used by a record in records/bodies.json"}},
        BrokenCase{"KeyWrittenTwice",
                   {replaceText("rockets/rockets.json",
                                R"({ "rocket-small": { "kind": "RocketProperties", "template": "a", "price": 1, "price": 2 },
                                     "rocket-big": { "kind": "RocketProperties", "template": "b" } })")},
                   {"rockets/rockets.json: rocket-small.price: the key appears twice in the same object"}},
        BrokenCase{"RecordFileNotAnObject", {replaceText("rockets/rockets.json", "[]")},
                   {"database.json: rockets[0]: no record named \"rocket-small\"",
                    "database.json: rockets[1]: no record named \"rocket-big\"",
                    "database.json: ItemUnlockLevels.rocket-small: no record named \"rocket-small\"",
                    "database.json: ItemUnlockLevels.rocket-big: no record named \"rocket-big\"",
                    "rockets/rockets.json: expected an object of records by name {\"name\": {\"kind\": ...}}, got a "
                    "list []"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(ContentLoader, SyntaxErrorNamesFileLineAndColumn) {
    auto files = fixtureFiles();
    // The text goes straight into the map because a Json value cannot be dumped as broken JSON.
    // Counting from 1, the first comma on the second line is column 41 and the second, the one the
    // parser trips over, is column 42.
    files["vehicles/rover.json"] = "{\n  \"rover\": { \"kind\": \"VehicleProperties\",, }\n}\n";
    const ContentLoadResult result = loadContent(files);
    ASSERT_FALSE(result.content);
    const auto texts = problemTexts(result.problems);
    // Looks for this text among the problems instead of comparing the list, so others may stand
    // beside it, such as references to the rover that can no longer be resolved.
    EXPECT_THAT(texts, ::testing::Contains(HasSubstr("vehicles/rover.json: syntax error at line 2, column 42: while parsing object key - unexpected ','")));
}

// The loader carries on after each problem, so one run shows all of them. The four edits touch
// four files and none hides another: a level with a bad planet does not stop the records from
// being checked.
TEST(ContentLoader, ReportsEveryProblemAtOnceGroupedByFile) {
    // Edited in the order level 2, bodies, database, level 1, yet reported in path order, so the
    // sequence below comes from the grouping and not from the edits.
    const ContentLoadResult result = loadContent(edited(
        fixtureFiles(), {setValue(LEVEL2, "/planets/0/properties", "black-hole"), setValue(BODIES, "/coin/worth", "ten"),
                         setValue(DATABASE, "/homeScene", 7), setValue(LEVEL1, "/index", 2)}));
    // Level 1 now has the same index as level 2, but only the level out of its place is named. A
    // coin whose worth fails adds no problem at the placements that use it.
    EXPECT_THAT(problemTexts(result.problems),
                ElementsAre("database.json: homeScene: expected a text in quotes, got 7",
                            "levels/level-01.json: index: is 2, but database.json lists this level at levels[0], so "
                            "it must be 1",
                            "levels/level-02.json: planets[0].properties: \"black-hole\" is not a PlanetProperties",
                            "records/bodies.json: coin.worth: expected a whole number, got \"ten\""));
}

TEST(ContentLoader, MissingDatabaseOrFolderIsReported) {
    auto files = fixtureFiles();
    // Only the database goes. The levels and records stay in the map, yet no further problem is
    // reported about them.
    files.erase("database.json");
    EXPECT_THAT(problemTexts(loadContent(files).problems), ElementsAre("database.json: file not found"));

    const ContentLoadResult missing = loadContentDirectory(test::fixtureRoot("no-such-folder"));
    // Exactly one, so a missing folder is not followed by a second complaint about database.json.
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_THAT(missing.problems[0].text(), HasSubstr("no-such-folder: content folder not found"));
}

// A kind is checked only once it has a set of known names. While templates have none, each
// template name in the fixture passes.
TEST(ContentLoader, AssetNamesAreCheckedForKindsWithACatalog) {
    ContentLoadOptions options;
    // The set lacks diamond-shine, which the fixture uses, so a record that no edit touched is
    // reported too.
    options.assets.setKnown(AssetKind::Sprite, {"planet", "coin", "asteroid", "rover-photo", "flame-1", "flame-2"});
    auto files = edited(fixtureFiles(), {setValue(BODIES, "/planet-small/component", Json{{"sprite", "planett"}})});
    // Templates are not checked (no catalog), so only the sprite names count.
    EXPECT_THAT(problemTexts(loadContent(files, options).problems),
                ElementsAre("records/bodies.json: planet-small.component.sprite: no sprite named \"planett\" (did "
                            "you mean \"planet\"?)",
                            "records/bodies.json: diamond.shine: no sprite named \"diamond-shine\""));
    // An empty set is not the same as no set: templates are now checked and every name is refused.
    options.assets.setKnown(AssetKind::Template, {});
    EXPECT_THAT(problemTexts(loadContent(fixtureFiles(), options).problems),
                ::testing::Contains("vehicles/rover.json: rover.template: no template named \"rover\""));
}

}  // namespace
}  // namespace gr
