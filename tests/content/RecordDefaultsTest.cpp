// Construction defaults of the content records and the one derived property.
#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "level/BlackholeProperties.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/Level.h"
#include "level/PlanetProperties.h"
#include "level/PortalProperties.h"
#include "level/ScriptableOrbiter.h"
#include "level/UISettings.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/WheelProperties.h"

namespace gr {
namespace {

// These values apply wherever a content file leaves a field out, so changing one changes every
// record that relies on it.
TEST(RecordDefaults, LevelAndPlacement) {
    const Level level;
    // A fresh level is number 1, so a one-level database is self-consistent.
    EXPECT_EQ(level.index, 1);
    EXPECT_FLOAT_EQ(level.asteroidBeltExpand, 16.0f);
    EXPECT_EQ(level.starForHitsThreshold, 3);
    EXPECT_FLOAT_EQ(level.starForCollectedCoinsSumThreshold, 0.5f);
    EXPECT_FLOAT_EQ(level.estimatedCompletionTime, 10.0f);
    // A new level has neither a start body nor planets; code that takes a level straight from its
    // constructor must expect the null.
    EXPECT_EQ(level.start.properties, nullptr);
    EXPECT_TRUE(level.planets.empty());

    // A placement built at run time (the revive) has scale 1 unless set.
    const PositionedScriptableSpacebody placement{nullptr, {3.0f, 4.0f}};
    EXPECT_FLOAT_EQ(placement.scale, 1.0f);
}

TEST(RecordDefaults, SpaceBodies) {
    EXPECT_FLOAT_EQ(PlanetProperties().mass, 30.0f);
    EXPECT_FLOAT_EQ(PortalProperties().radius, 0.5f);
    EXPECT_EQ(CoinProperties().worth, 1);
    const PowerUpProperties powerUp;
    // The type is Speed even when nobody chose it, so a power-up with no type set cannot be told
    // from a speed one.
    EXPECT_EQ(powerUp.type, PowerUpType::Speed);
    EXPECT_FLOAT_EQ(powerUp.duration, 5.0f);
    // All four components are zero, alpha included, so an unset colour is fully transparent.
    EXPECT_EQ(powerUp.color, Color(0, 0, 0, 0));
    EXPECT_EQ(ScriptableDiamond().moveEase, EaseKind{0});
    // Both ends of the range are zero, so an orbiter stands still until a speed is set.
    EXPECT_EQ(ScriptableOrbiter().orbitSpeed, (FloatRange{0, 0}));
    const BlackholeProperties hole;
    EXPECT_FLOAT_EQ(hole.maxAbsorbtionRadius, 1.5f);
    EXPECT_FLOAT_EQ(hole.destroyedUniverseRadius, -5.0f);
    EXPECT_TRUE(BezierCurveProperties().waypoints.empty());
    EXPECT_FLOAT_EQ(UISettings().intervalBetweenStamps, 0.5f);
}

TEST(RecordDefaults, VehiclesWheelsAndRockets) {
    const VehicleProperties vehicle;
    // A record whose content sets no description shows "Default item".
    EXPECT_EQ(vehicle.description, "Default item");
    // An unset price is 100 and not zero, so a vehicle whose price was forgotten is not given
    // away.
    EXPECT_EQ(vehicle.price, 100);
    EXPECT_FLOAT_EQ(vehicle.resistance, 0.002f);
    EXPECT_TRUE(vehicle.unflipRocketsOnLanding);
    // No rocket slots by default: such a vehicle carries no rockets.
    EXPECT_TRUE(vehicle.rocketLocations.empty());

    const WheelProperties wheel;
    EXPECT_EQ(wheel.description, "Default item");
    EXPECT_FLOAT_EQ(wheel.suspension.dampingRatio, 0.7f);
    EXPECT_FLOAT_EQ(wheel.suspension.frequency, 30.0f);
    EXPECT_FLOAT_EQ(wheel.suspension.angle, 90.0f);

    const RocketProperties rocket;
    EXPECT_EQ(rocket.description, "Default item");
    // With the defaults a boosted rocket turns and pushes exactly like an unboosted one.
    EXPECT_EQ(rocket.boostedAngularForce, rocket.angularForce);
    // Compared with each other and not with a number: the base force may change as long as the
    // boosted one follows it.
    EXPECT_EQ(rocket.boostedLinearForce, rocket.linearForce);
    // Read through the type, as the scale is one value shared by all rockets and not a field of
    // each record.
    EXPECT_EQ(RocketProperties::rocketScale, Vector3(0.3f, 0.3f, 0.3f));
}

TEST(RecordDefaults, Database) {
    const Database database;
    EXPECT_EQ(database.coinsForFlip, 10);
    EXPECT_EQ(database.coinsForCollectedDiamonds, 100);
    EXPECT_EQ(database.ratePopUpDateKey, "RateUsPopUp");
    EXPECT_FLOAT_EQ(database.asteroidBeltAngle, 45.0f);
    // An interrupted blend cuts at once, while the ordinary one eases over 2 seconds.
    EXPECT_EQ(database.interruptBlend.style, BlendStyle::Cut);
    EXPECT_EQ(database.defaultBlend.style, BlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(database.defaultBlend.time, 2.0f);
    // With no entries, the purchase queries count no item at all until unlock levels are added.
    EXPECT_EQ(database.ItemUnlockLevels.Count(), 0);
    // The identifiers themselves are left open; what must hold is that the rewarded one is set and
    // differs from the banner's.
    EXPECT_FALSE(database.rewardedAdUnitID.empty());
    EXPECT_NE(database.rewardedAdUnitID, database.bannerAdUnitID);
}

TEST(BlackholeProperties, InitialPointIsTheChosenWaypoint) {
    BezierCurveProperties path;
    path.name = "path";
    // Two waypoints make 0 and 1 the only valid indices.
    path.waypoints = {{1, 2}, {3, 4}};
    BlackholeProperties hole;
    hole.curve = &path;
    hole.initialPoint = 1;
    // Index 1 picks the second waypoint, (3, 4), and the flat point gets a z of 0.
    EXPECT_EQ(hole.InitialPoint(), Vector3(3, 4, 0));

    // 2 equals the number of waypoints and is the first index past the end; -1 below is the first
    // one before the start.
    hole.initialPoint = 2;
    EXPECT_THROW(hole.InitialPoint(), ArgumentOutOfRangeError);
    hole.initialPoint = -1;
    EXPECT_THROW(hole.InitialPoint(), ArgumentOutOfRangeError);
    // The index goes back to 0, which was valid with the curve, so the missing curve alone causes
    // the throw. It raises the same error type as a bad index, so callers have one case to handle.
    hole.curve = nullptr;
    hole.initialPoint = 0;
    EXPECT_THROW(hole.InitialPoint(), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace gr
