/*
 * Fills typed content records from JSON objects, checking ranges, required members and the kinds
 * of the records they name. The readFields overloads do the field work, a derived type running its
 * base's overload first, and kindOf wraps them into a table that pairs a kind's name with a
 * factory and a reader; levels and the database have entry points of their own. Records are named
 * by string and looked up later, so checks on the named record go to the context as callbacks.
 * Those callbacks hold references into the object being filled, which must stay at the same
 * address until they have run. Problems are reported and reading carries on, so one pass can show
 * several.
 */
#include "content/RecordReaders.h"

#include <optional>
#include <type_traits>
#include <vector>

#include "ads/HouseAdSettings.h"
#include "audio/SoundSettings.h"
#include "level/BlackholeProperties.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/JumperProperties.h"
#include "level/Level.h"
#include "level/PhysicsMaterialRecord.h"
#include "level/PlanetProperties.h"
#include "level/PortalProperties.h"
#include "level/ScriptableOrbiter.h"
#include "level/SpaceShipProperties.h"
#include "level/UISettings.h"
#include "platform/app/AddressPolicy.h"
#include "progress/TutorialStep.h"
#include "progress/VehicleSelectSettings.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"
#include "vehicle/WheelProperties.h"

namespace gr {

namespace {

constexpr Presence REQUIRED = Presence::Required;
constexpr Presence OPTIONAL = Presence::Optional;
// Zero is the difference between this rule and POSITIVE: it passes here and is refused there.
// Choose POSITIVE for a value the game divides by or that must keep moving forward.
const NumberRule NON_NEGATIVE = atLeast(0);
const NumberRule POSITIVE = above(0);
const NumberRule FRACTION = between(0, 1);

// Reads into a local first, so an empty string is reported without overwriting what `out` holds.
// Presence decides about a missing key only: an optional text that is written as "" is still
// refused.
void readText(FieldReader& r, std::string_view key, std::string& out, Presence presence) {
    std::string text;
    if (!r.read(key, text, presence)) return;
    if (text.empty()) {
        r.report(key, "must not be empty");
        return;
    }
    out = std::move(text);
}

void readFields(FieldReader& r, PhysicsMaterialRecord& m) {
    r.read("friction", m.friction, OPTIONAL, NON_NEGATIVE);
    r.read("bounciness", m.bounciness, OPTIONAL, FRACTION);
}

// The kind of component a body needs depends on the level list it is placed in, so that is not
// decided here but in checkPlacement, once the record has been matched to a placement.
void readFields(FieldReader& r, ScriptableSpacebody& b) { r.readComponent("component", b.component); }

void readFields(FieldReader& r, PlanetProperties& p) {
    // The cast selects the base overload. Passing p as it is would pick this same overload again
    // and recurse without end; the other derived readers cast for the same reason.
    readFields(r, static_cast<ScriptableSpacebody&>(p));
    r.read("mass", p.mass, OPTIONAL, NON_NEGATIVE);
    r.readRef("surfaceMaterial", p.surfaceMaterial);
}

void readFields(FieldReader& r, PortalProperties& p) {
    readFields(r, static_cast<ScriptableSpacebody&>(p));
    r.read("radius", p.radius, OPTIONAL, POSITIVE);
}

void readFields(FieldReader& r, PortalSettings& s) {
    r.read("moveCurve", s.moveCurve);
    r.read("absorbtionCurve", s.absorbtionCurve);
    r.read("absorbtionTime", s.absorbtionTime, OPTIONAL, NON_NEGATIVE);
    r.read("emissionCurve", s.emissionCurve);
    r.read("emissionTime", s.emissionTime, OPTIONAL, NON_NEGATIVE);
    r.read("portalDisappearCurve", s.portalDisappearCurve);
    r.read("portalDisappearTime", s.portalDisappearTime, OPTIONAL, NON_NEGATIVE);
}

// Adds no members of its own, but coins, power-ups and diamonds all read through it, so a field
// added here reaches the three of them at once.
void readFields(FieldReader& r, CollectableProperties& c) { readFields(r, static_cast<ScriptableSpacebody&>(c)); }

void readFields(FieldReader& r, CoinProperties& c) {
    readFields(r, static_cast<CollectableProperties&>(c));
    // A negative worth would take coins away and could drive the balance below zero.
    r.read("worth", c.worth, OPTIONAL, NON_NEGATIVE);
}

void readFields(FieldReader& r, PowerUpProperties& p) {
    readFields(r, static_cast<CollectableProperties&>(p));
    // The meter drains its full length over `duration`: zero would divide by zero.
    r.read("duration", p.duration, OPTIONAL, POSITIVE);
    r.read("scale", p.scale, OPTIONAL, NON_NEGATIVE);
    r.read("color", p.color);
    // checkPlacement compares this type with the one a level's boost list asks for, so it decides
    // which of the boost lists may hold the record.
    r.read("type", p.type);
}

void readFields(FieldReader& r, ScriptableDiamond& d) {
    readFields(r, static_cast<CollectableProperties&>(d));
    r.readAsset("shine", d.shine, AssetKind::Sprite);
    r.read("disappearAnimationTime", d.disappearAnimationTime, OPTIONAL, NON_NEGATIVE);
    r.read("shrinkEase", d.shrinkEase);
    r.read("moveEase", d.moveEase);
    // The idle glow steps through this list; it needs at least one colour.
    r.readList("glowColors", d.glowColors, REQUIRED, true);
}

void readFields(FieldReader& r, ScriptableOrbiter& o) {
    readFields(r, static_cast<ScriptableSpacebody&>(o));
    // Neither speed is given a range rule, so a negative one is not refused here.
    r.read("orbitSpeed", o.orbitSpeed);
    r.read("rotationSpeed", o.rotationSpeed);
    r.read("rotateClockwise", o.rotateClockwise);
}

void readFields(FieldReader& r, ScriptableAsteroid& a) { readFields(r, static_cast<ScriptableOrbiter&>(a)); }

void readFields(FieldReader& r, ScriptableUFO& u) {
    readFields(r, static_cast<ScriptableOrbiter&>(u));
    r.read("damage", u.damage);
    r.read("gatePosition", u.gatePosition);
    r.read("absorbtionTime", u.absorbtionTime, OPTIONAL, NON_NEGATIVE);
    // An interval of zero is refused, while absorbtionTime above may be zero.
    r.read("scanningInterval", u.scanningInterval, OPTIONAL, POSITIVE);
    r.read("moveCurve", u.moveCurve);
    r.read("absorbtionCurve", u.absorbtionCurve);
    r.readAsset("crashedSprite", u.crashedSprite, AssetKind::Sprite);
}

void readFields(FieldReader& r, BezierCurveProperties& c) {
    readFields(r, static_cast<ScriptableSpacebody&>(c));
    // The last argument asks for at least one entry, as it does for glowColors. The order of the
    // list matters: a blackhole's initialPoint is an index into it.
    r.readList("waypoints", c.waypoints, REQUIRED, true);
}

void readFields(FieldReader& r, BlackholeProperties& b) {
    readFields(r, static_cast<ScriptableSpacebody&>(b));
    r.read("radius", b.radius, OPTIONAL, POSITIVE);
    r.read("initialPoint", b.initialPoint, OPTIONAL, NON_NEGATIVE);
    r.readRef("curve", b.curve, REQUIRED);
    r.read("inverse", b.inverse);
    r.read("maxAbsorbtionRadius", b.maxAbsorbtionRadius, OPTIONAL, POSITIVE);
    r.read("absorbtionTime", b.absorbtionTime, OPTIONAL, NON_NEGATIVE);
    r.read("universeDestructionTime", b.universeDestructionTime, OPTIONAL, NON_NEGATIVE);
    r.read("destroyedUniverseRadius", b.destroyedUniverseRadius);
    // The start waypoint must exist on the path once the path is known.
    r.context().afterResolving([&b, &context = r.context(), file = r.file(), at = r.pathOf("initialPoint")] {
        // The callback runs after this reader's work is done, so it copies the file name and path
        // but refers to the blackhole and the context, which must both still exist. Without a
        // curve, or with one that has no waypoints, there is no count to compare against and the
        // check ends.
        if (b.curve == nullptr || b.curve->waypoints.empty()) return;
        // Waypoints count from zero: with 4 of them, 0 to 3 pass and 4 is reported. The cast makes
        // the comparison unsigned, so a negative index would become a huge number and be reported
        // as well.
        if (static_cast<std::size_t>(b.initialPoint) >= b.curve->waypoints.size()) {
            context.report(file, at,
                           "is " + std::to_string(b.initialPoint) + ", but " + quoteName(b.curve->name) + " has only " +
                               std::to_string(b.curve->waypoints.size()) + " waypoints");
        }
    });
}

void readFields(FieldReader& r, JumperProperties& j) {
    readFields(r, static_cast<ScriptableSpacebody&>(j));
    r.read("gatePosition", j.gatePosition);
    r.read("scalingPoint", j.scalingPoint);
    r.read("launchForce", j.launchForce);
    r.read("absorbtionTime", j.absorbtionTime, OPTIONAL, NON_NEGATIVE);
    r.read("jumpingInterval", j.jumpingInterval, OPTIONAL, POSITIVE);
    r.read("moveCurve", j.moveCurve);
    r.read("absorbtionCurve", j.absorbtionCurve);
    r.read("jumperScalingCurve", j.jumperScalingCurve);
    r.readAsset("triggeredSprite", j.triggeredSprite, AssetKind::Sprite);
}

void readFields(FieldReader& r, SpaceShipProperties& s) {
    r.readList("shootingPoints", s.shootingPoints);
    r.readAsset("bulletTemplate", s.bulletTemplate, AssetKind::Template, REQUIRED);
    r.read("bulletSpeed", s.bulletSpeed, OPTIONAL, NON_NEGATIVE);
    r.read("moveCurve", s.moveCurve);
    r.read("absorbtionCurve", s.absorbtionCurve);
    r.read("jumperScalingCurve", s.jumperScalingCurve);
}

// The file keeps these members at the top level of the record, although they land in the nested
// stats struct; there is no "stats" object to write.
void readFields(FieldReader& r, SpaceShipStats& s) {
    // A top speed of 0 would stop the ships for good; the rest may be 0.
    r.read("TopSpeed", s.stats.TopSpeed, OPTIONAL, POSITIVE);
    r.read("Acceleration", s.stats.Acceleration, OPTIONAL, NON_NEGATIVE);
    r.read("ReverseSpeed", s.stats.ReverseSpeed, OPTIONAL, POSITIVE);
    r.read("ReverseAcceleration", s.stats.ReverseAcceleration, OPTIONAL, NON_NEGATIVE);
    r.read("AccelerationCurve", s.stats.AccelerationCurve, OPTIONAL, NON_NEGATIVE);
    r.read("Braking", s.stats.Braking, OPTIONAL, NON_NEGATIVE);
    r.read("Grip", s.stats.Grip, OPTIONAL, FRACTION);
    r.read("Steer", s.stats.Steer, OPTIONAL, NON_NEGATIVE);
}

void readFields(FieldReader& r, BulletProperties& b) { r.read("glowColor", b.glowColor); }

void readFields(FieldReader& r, UISettings& u) {
    r.read("countingInterval", u.countingInterval, OPTIONAL, NON_NEGATIVE);
    r.read("countInSeconds", u.countInSeconds, OPTIONAL, NON_NEGATIVE);
    r.read("intervalBetweenStamps", u.intervalBetweenStamps, OPTIONAL, NON_NEGATIVE);
    r.readAsset("greyscaleUI", u.greyscaleUI, AssetKind::Material);
}

void readFields(FieldReader& r, TutorialStep& s) {
    r.readAsset("sprite", s.sprite, AssetKind::Sprite, REQUIRED);
    r.read("title", s.title);
    r.read("text", s.text, REQUIRED);
}

void readFields(FieldReader& r, Sound& s) {
    r.readAsset("clip", s.clip, AssetKind::Sound, REQUIRED);
    r.read("pitch", s.pitch, OPTIONAL, POSITIVE);
    r.read("volume", s.volume, OPTIONAL, FRACTION);
    // A sound finishes its own reader because the two loops in the SoundSettings overload make one
    // per sound and do not finish it themselves. The record overloads leave finish() out, as their
    // reader comes from the caller.
    r.finish();
}

// "Sounds": {"Coin": {sound}, ...} with every sound type named once;
// "backgroundSounds": [{sound}, ...], at least one.
void readFields(FieldReader& r, SoundSettings& s) {
    if (const Json* table = r.field("Sounds", REQUIRED)) {
        if (!table->is_object()) {
            r.report("Sounds", "expected an object {\"Coin\": {...}, ...}, got " + describeJson(*table));
        } else {
            // One list of names serves two ends: suggestions for a misspelt key, and the search
            // for missing sounds after the loop.
            const std::vector<std::string> names(SOUND_TYPE_NAMES.begin(), SOUND_TYPE_NAMES.end());
            for (const auto& [name, value] : table->items()) {
                const auto type = soundTypeFromName(name);
                if (!type) {
                    // An unknown name is skipped after the report, as there is no slot to store
                    // its sound in. Misspelling "Coin" as "Con" gives two problems: this one for
                    // "Con", and a missing sound for "Coin" from the loop below.
                    r.report("Sounds", "unknown sound type " + quoteName(name) + didYouMean(name, names));
                    continue;
                }
                Sound sound;
                FieldReader item(r.context(), r.file(), joinPath(r.pathOf("Sounds"), name), value);
                if (!item.valid()) continue;
                readFields(item, sound);
                // Reached even if one of the sound's fields was reported, since readFields returns
                // no result. Only an unknown name or an entry without a valid reader leaves its
                // slot unset.
                s.Sounds.Set(*type, std::move(sound));
            }
            // The loop above finds names the game does not know; this one finds sounds the file
            // lacks. It looks at keys alone, so a sound whose value was unusable is not reported a
            // second time as missing.
            for (const std::string& name : names) {
                if (!table->contains(name)) r.report("Sounds", "no sound for " + quoteName(name));
            }
        }
    }
    if (const Json* tracks = r.field("backgroundSounds", REQUIRED)) {
        if (!tracks->is_array() || tracks->empty()) {
            r.report("backgroundSounds", "expected a list of at least one track, got " + describeJson(*tracks));
        } else {
            // Sizing the list first keeps tracks at their positions in the file: an entry that
            // cannot be read stays a default Sound and does not shift the ones after it.
            s.backgroundSounds.assign(tracks->size(), {});
            for (std::size_t i = 0; i < tracks->size(); ++i) {
                FieldReader item(r.context(), r.file(), indexPath(r.pathOf("backgroundSounds"), i), (*tracks)[i]);
                if (item.valid()) readFields(item, s.backgroundSounds[i]);
            }
        }
    }
    r.read("pitchTransitionTime", s.pitchTransitionTime, OPTIONAL, NON_NEGATIVE);
    r.read("pitchChangeInterval", s.pitchChangeInterval, OPTIONAL, POSITIVE);
}

void readFields(FieldReader& r, HouseAdSettings& h) {
    r.read("rewardedLoadTime", h.rewardedLoadTime, OPTIONAL, NON_NEGATIVE);
    r.read("rewardedFailureChance", h.rewardedFailureChance, OPTIONAL, FRACTION);
    r.read("rewardedCountdown", h.rewardedCountdown, OPTIONAL, POSITIVE);
    r.read("rewardedCloseDelay", h.rewardedCloseDelay, OPTIONAL, NON_NEGATIVE);
    r.read("bannerLoadTime", h.bannerLoadTime, OPTIONAL, NON_NEGATIVE);
    r.read("bannerFailureChance", h.bannerFailureChance, OPTIONAL, FRACTION);
}

void readFields(FieldReader& r, VehicleSelectSettings& v) {
    r.read("boughtGlowColor", v.boughtGlowColor);
    r.read("outOfStockColor", v.outOfStockColor);
    r.read("lockedColor", v.lockedColor);
    r.read("initialRigidbodySpeed", v.initialRigidbodySpeed);
    r.read("boughtGlowDuration", v.boughtGlowDuration, OPTIONAL, NON_NEGATIVE);
    r.read("initialSpeed", v.initialSpeed, OPTIONAL, POSITIVE);
    r.readAsset("greyscaleMaterial", v.greyscaleMaterial, AssetKind::Material);
    r.readAsset("defaultMaterial", v.defaultMaterial, AssetKind::Material);
}

// JointSuspension2D is not in the table of kinds; it is read as a nested object of a wheel, and
// the wheel's overload finishes the reader.
void readFields(FieldReader& r, JointSuspension2D& s) {
    r.read("dampingRatio", s.dampingRatio, OPTIONAL, FRACTION);
    r.read("frequency", s.frequency, OPTIONAL, NON_NEGATIVE);
    r.read("angle", s.angle);
}

void readFields(FieldReader& r, WheelProperties& w) {
    r.read("mass", w.mass, OPTIONAL, POSITIVE);
    r.read("linearDrag", w.linearDrag, OPTIONAL, NON_NEGATIVE);
    r.read("angularDrag", w.angularDrag, OPTIONAL, NON_NEGATIVE);
    r.readRef("wheelMaterial", w.wheelMaterial);
    // The nested object gets its own reader, so it has to be finished separately from the wheel's,
    // and after its fields have been read.
    FieldReader suspension = r.child("suspension");
    readFields(suspension, w.suspension);
    suspension.finish();
    r.readAsset("sprite", w.sprite, AssetKind::Sprite);
    r.read("price", w.price, OPTIONAL, NON_NEGATIVE);
    r.read("isMoneyPaid", w.isMoneyPaid);
    r.read("description", w.description);
}

void readFields(FieldReader& r, VehicleProperties& v) {
    r.read("mass", v.mass, OPTIONAL, NON_NEGATIVE);
    r.read("acceleration", v.acceleration, OPTIONAL, NON_NEGATIVE);
    r.read("deceleration", v.deceleration, OPTIONAL, NON_NEGATIVE);
    r.read("secondsForOverturn", v.secondsForOverturn, OPTIONAL, NON_NEGATIVE);
    r.read("overturnRatio", v.overturnRatio);
    r.read("price", v.price, OPTIONAL, NON_NEGATIVE);
    r.read("isMoneyPaid", v.isMoneyPaid);
    r.read("linearDrag", v.linearDrag, OPTIONAL, NON_NEGATIVE);
    r.read("angularDrag", v.angularDrag, OPTIONAL, NON_NEGATIVE);
    r.read("maxSpeed", v.maxSpeed, OPTIONAL, NON_NEGATIVE);
    r.read("maxMotorTorque", v.maxMotorTorque, OPTIONAL, NON_NEGATIVE);
    r.read("boostedMaxSpeed", v.boostedMaxSpeed, OPTIONAL, NON_NEGATIVE);
    r.read("boostedMaxMotorTorque", v.boostedMaxMotorTorque, OPTIONAL, NON_NEGATIVE);
    r.read("rotationThreshold", v.rotationThreshold);
    r.read("resistance", v.resistance, OPTIONAL, NON_NEGATIVE);
    r.read("repairingSpeed", v.repairingSpeed);
    r.read("stability", v.stability, OPTIONAL, NON_NEGATIVE);
    r.read("slowdownDueToRotation", v.slowdownDueToRotation, OPTIONAL, NON_NEGATIVE);
    r.read("jumpPowerUpBudget", v.jumpPowerUpBudget, OPTIONAL, FRACTION);
    r.read("smokePosition", v.smokePosition);
    r.read("driverRotation", v.driverRotation);
    r.readAsset("photo", v.photo, AssetKind::Sprite);
    r.read("description", v.description);
    r.read("unflipRocketsOnLanding", v.unflipRocketsOnLanding);
    r.read("sharedWheelProperties", v.sharedWheelProperties);
    r.readRef("wheelProperties", v.wheelProperties);
    r.readList("rocketLocations", v.rocketLocations);
    // The member ends in an underscore because `template` is a C++ keyword; the key in the file
    // has none.
    r.readAsset("template", v.template_, AssetKind::Template, REQUIRED);
}

void readFields(FieldReader& r, RocketProperties& p) {
    r.read("angularForce", p.angularForce, OPTIONAL, NON_NEGATIVE);
    r.read("linearForce", p.linearForce, OPTIONAL, NON_NEGATIVE);
    r.read("boostedAngularForce", p.boostedAngularForce, OPTIONAL, NON_NEGATIVE);
    r.read("boostedLinearForce", p.boostedLinearForce, OPTIONAL, NON_NEGATIVE);
    r.read("price", p.price, OPTIONAL, NON_NEGATIVE);
    r.read("flipInSeconds", p.flipInSeconds, OPTIONAL, NON_NEGATIVE);
    r.read("isMoneyPaid", p.isMoneyPaid);
    r.readAsset("sprite", p.sprite, AssetKind::Sprite);
    r.read("description", p.description);
    r.readAsset("template", p.template_, AssetKind::Template, REQUIRED);
}

// Makes the table row for T. The static_cast holds only if the record came from the factory in the
// same row, so never pair one row's factory with another's reader. The overload for T must be
// declared above this template, because argument-dependent lookup does not search the unnamed
// namespace. A type that lacks its own overload still compiles if a base has one, and then its
// extra fields are not read.
template <typename T>
RecordKind kindOf() {
    return {T::KIND, [] { return std::make_unique<T>(); },
            [](FieldReader& r, ContentRecord& record) { readFields(r, static_cast<T&>(record)); }};
}

// Built on the first call and kept until the program ends, so the span and pointers handed out
// below stay valid. A new record type needs a row here as well as a readFields overload; Level and
// Database are absent because readLevel and readDatabase serve them.
const std::vector<RecordKind>& kinds() {
    static const std::vector<RecordKind> KINDS = {
        kindOf<PhysicsMaterialRecord>(), kindOf<ScriptableSpacebody>(),   kindOf<PlanetProperties>(),
        kindOf<PortalProperties>(),      kindOf<PortalSettings>(),        kindOf<CollectableProperties>(),
        kindOf<CoinProperties>(),        kindOf<PowerUpProperties>(),     kindOf<ScriptableDiamond>(),
        kindOf<ScriptableOrbiter>(),     kindOf<ScriptableAsteroid>(),    kindOf<ScriptableUFO>(),
        kindOf<BezierCurveProperties>(), kindOf<BlackholeProperties>(),   kindOf<JumperProperties>(),
        kindOf<SpaceShipProperties>(),   kindOf<BulletProperties>(),      kindOf<UISettings>(),
        kindOf<SoundSettings>(),         kindOf<VehicleSelectSettings>(), kindOf<WheelProperties>(),
        kindOf<VehicleProperties>(),     kindOf<RocketProperties>(),      kindOf<HouseAdSettings>(),
        kindOf<TutorialStep>(),          kindOf<SpaceShipStats>(),
    };
    return KINDS;
}

// What a level list accepts: the record kind, the kind of its component,
// and for the power-up lists the power-up type.
struct PlacementRule {
    // Used for messages only; the test itself is isKind. It is a view of T::KIND, so that text
    // must outlive the copies of the rule held by deferred callbacks.
    std::string_view kindName;
    // A plain function pointer is enough because the lambda in placementOf captures nothing.
    bool (*isKind)(const ScriptableSpacebody&);
    // None means the list does not care about the component, and checkPlacement then skips that
    // step.
    AssetKind component = AssetKind::None;
    // Set this only on a rule made for PowerUpProperties, since checkPlacement casts to that type
    // whenever it has a value.
    std::optional<PowerUpType> powerUp;
};

template <typename T>
PlacementRule placementOf(AssetKind component, std::optional<PowerUpType> powerUp = std::nullopt) {
    return {T::KIND,
            [](const ScriptableSpacebody& b) {
                // Any body passed in is already a ScriptableSpacebody, so for that type there is
                // nothing to test. The "enemies" list uses this form and is narrowed by its
                // component alone.
                if constexpr (std::is_same_v<T, ScriptableSpacebody>) {
                    return true;
                } else {
                    // Derived types pass too: a list for T also takes records of classes built on
                    // T.
                    return dynamic_cast<const T*>(&b) != nullptr;
                }
            },
            component, powerUp};
}

// Gives the first mismatch as a message, or nullopt when the body fits. The kind has to be tested
// first, because the power-up step relies on it.
std::optional<std::string> checkPlacement(const ScriptableSpacebody& body, const PlacementRule& rule) {
    const std::string quotedName = quoteName(body.name);
    if (!rule.isKind(body)) return quotedName + " is not a " + std::string(rule.kindName);
    // The component must be of the wanted kind and also not empty. In a list that needs a Sprite,
    // a body with no component is told it has none, while one with a Template is told which kind
    // it has and which is needed.
    if (rule.component != AssetKind::None && !(body.component.kind == rule.component && !body.component.empty())) {
        const std::string wanted(assetKindName(rule.component));
        if (body.component.empty()) return quotedName + " has no " + wanted + " component";
        return quotedName + " has a " + std::string(assetKindName(body.component.kind)) +
               " component, but this list needs a " + wanted;
    }
    if (rule.powerUp) {
        // No runtime check is made by this cast. It holds because isKind has passed and the rules
        // that carry a power-up type in readLevel are all built with
        // placementOf<PowerUpProperties>.
        const auto& powerUp = static_cast<const PowerUpProperties&>(body);
        if (powerUp.type != *rule.powerUp) {
            return quotedName + " is a " + to_string(powerUp.type) + " power-up, but this list holds " +
                   to_string(*rule.powerUp) + " power-ups";
        }
    }
    return std::nullopt;
}

// Position and scale are read at once, while `properties` is a record name that is matched later.
// A bad name does not stop the other fields from being checked.
void readPlacement(FieldReader& r, PositionedScriptableSpacebody& placement, const PlacementRule& rule) {
    if (!r.valid()) return;
    const Json* name = r.field("properties", REQUIRED);
    if (name != nullptr) {
        // The type test has to come first: get<std::string>() throws on a JSON value that is not a
        // string. An empty name is refused here too, before a lookup is queued for it.
        if (!name->is_string() || name->get<std::string>().empty()) {
            r.report("properties", "expected a record name, got " + describeJson(*name));
        } else {
            r.context().defer({r.file(), r.pathOf("properties"), name->get<std::string>(),
                               [&placement, rule](ContentRecord& record) -> std::optional<std::string> {
                                   // The name may belong to a record that is no body at all, such
                                   // as a PhysicsMaterialRecord. The callback captures `placement`
                                   // by reference, so it must not move before then, and copies
                                   // `rule`, which is often a temporary in readLevel.
                                   const auto* body = dynamic_cast<const ScriptableSpacebody*>(&record);
                                   if (body == nullptr)
                                       return quoteName(record.name) + " is not a " + std::string(rule.kindName);
                                   if (auto problem = checkPlacement(*body, rule)) return problem;
                                   // Assigned only after all checks have passed, so a rejected
                                   // record leaves the pointer as it was. The placement points at
                                   // the record and does not own it; the record must live as long
                                   // as the level uses it.
                                   placement.properties = body;
                                   return std::nullopt;
                               }});
        }
    }
    r.read("position", placement.position, REQUIRED);
    r.read("scale", placement.scale, OPTIONAL, POSITIVE);
    r.finish();
}

// A missing key leaves `out` untouched, whereas an empty list in the file clears it.
void readPlacements(FieldReader& r, std::string_view key, Level::Placements& out, const PlacementRule& rule) {
    const Json* list = r.field(key);
    if (list == nullptr) return;
    if (!list->is_array()) {
        r.report(key, "expected a list [...], got " + describeJson(*list));
        return;
    }
    // The full size is set before the first item is read, because readPlacement queues callbacks
    // that refer to elements of this vector. Appending items one by one could reallocate it and
    // leave those references dangling.
    out.assign(list->size(), {});
    for (std::size_t i = 0; i < list->size(); ++i) {
        FieldReader item(r.context(), r.file(), indexPath(r.pathOf(key), i), (*list)[i]);
        readPlacement(item, out[i], rule);
    }
}

// Edits a copy of the blend and stores it at the end. When the nested object gives no valid
// reader, `out` keeps its current settings.
void readBlend(FieldReader& r, std::string_view key, CameraBlend& out) {
    FieldReader blend = r.child(key);
    if (!blend.valid()) return;
    CameraBlend value = out;
    blend.read("style", value.style);
    blend.read("time", value.time, OPTIONAL, NON_NEGATIVE);
    std::vector<CurveKey> keys;
    // The curve is replaced only if a list was read; otherwise the one copied from `out` stays.
    if (blend.readList("customCurve", keys)) {
        std::vector<Keyframe> frames;
        // A key in the file carries just time and value, so the other two members of each keyframe
        // are passed as zero.
        for (const CurveKey& k : keys) frames.push_back({k.time, k.value, 0.0f, 0.0f});
        value.customCurve = AnimationCurve::Straight(std::move(frames));
    }
    // This has to wait until both style and curve are read. It looks at the combined result, so a
    // curve that `out` already had satisfies a Custom style without a customCurve in the file.
    if (value.style == BlendStyle::Custom && value.customCurve.empty()) {
        blend.report("customCurve", "a Custom blend needs a curve of [time, value] keys");
    }
    blend.finish();
    out = std::move(value);
}

// Each layer field must hold the game's number for that layer, by name or by number.
void readGameLayer(FieldReader& r, std::string_view key, std::int32_t& out, int gameLayer) {
    // Layers count from 0, so -1 can mark that no layer was read; the function then returns
    // without comparing anything.
    std::int32_t layer = -1;
    r.readLayer(key, layer, REQUIRED);
    if (layer < 0) return;
    // With a game layer of 8, an 8 in the file is stored, while a 9 is reported and `out` stays as
    // it was. The file can therefore confirm the layer numbers compiled into the game but not
    // change them.
    if (layer != gameLayer) {
        r.report(key, "is layer " + std::to_string(layer) + ", but the game's " + std::string(Layers::name(gameLayer)) +
                          " layer is " + std::to_string(gameLayer));
        return;
    }
    out = layer;
}

// Bits are only added to the collision matrix, never cleared, so the listed pairs extend whatever
// it already holds. A malformed pair is reported at its own index and the rest are still read.
void readCollisions(FieldReader& r, Database& d) {
    const Json* pairs = r.field("layerCollisions");
    if (pairs == nullptr) return;
    if (!pairs->is_array()) {
        r.report("layerCollisions", "expected a list of [layer, layer] pairs, got " + describeJson(*pairs));
        return;
    }
    for (std::size_t i = 0; i < pairs->size(); ++i) {
        const Json& pair = (*pairs)[i];
        const std::string at = indexPath(r.pathOf("layerCollisions"), i);
        if (!pair.is_array() || pair.size() != 2) {
            r.context().report(r.file(), at, "expected a [layer, layer] pair, got " + describeJson(pair));
            continue;
        }
        std::int32_t a = -1, b = -1;
        // The first result is kept aside so that the second layer is decoded whatever became of
        // the first, and both can be reported. Testing `ok` before the second call would skip it
        // after a failure.
        const bool ok = r.decodeLayer(pair[0], indexPath(at, 0), a);
        if (!r.decodeLayer(pair[1], indexPath(at, 1), b) || !ok) continue;
        // Collision works both ways, so a pair is written once in the file and entered twice: [3,
        // 5] adds layer 5 to row 3 and layer 3 to row 5. A pair such as [4, 4] simply sets the
        // same bit twice. The indexing relies on decodeLayer accepting only layers the matrix has
        // a row for.
        d.layerCollisionMatrix[static_cast<std::size_t>(a)] |= ExtensionMethods::ToLayerMask(b);
        d.layerCollisionMatrix[static_cast<std::size_t>(b)] |= ExtensionMethods::ToLayerMask(a);
    }
}

void readUnlockLevels(FieldReader& r, Database& d) {
    const Json* table = r.field("ItemUnlockLevels");
    if (table == nullptr) return;
    if (!table->is_object()) {
        r.report("ItemUnlockLevels", "expected an object {\"item name\": level, ...}, got " + describeJson(*table));
        return;
    }
    // Wrapping the table in a reader lets the item names act as its keys, so a bad level is
    // reported under the item it belongs to.
    FieldReader entries(r.context(), r.file(), r.pathOf("ItemUnlockLevels"), *table);
    for (const auto& [item, level] : table->items()) {
        std::int32_t unlockLevel = 1;
        // A level below 1 is not stored, but the item's name is still queued for checking, so both
        // mistakes in one entry come to light.
        if (entries.read(item, unlockLevel, OPTIONAL, atLeast(1))) d.ItemUnlockLevels.Set(item, unlockLevel);
        // Each key must name a vehicle or a rocket.
        r.context().defer(
            {r.file(), entries.pathOf(item), item, [](ContentRecord& record) -> std::optional<std::string> {
                 // Only the record's type is looked at. The level is stored under the item's name
                 // and not under the record, so the callback has nothing to fill in and captures
                 // nothing.
                 if (dynamic_cast<VehicleProperties*>(&record) != nullptr ||
                     dynamic_cast<RocketProperties*>(&record) != nullptr) {
                     return std::nullopt;
                 }
                 return quoteName(record.name) + " is not a VehicleProperties or RocketProperties";
             }});
    }
}

}  // namespace

std::span<const RecordKind> recordKinds() { return kinds(); }

// Compares names exactly, letter case included, and gives null for an unknown kind, so test the
// result before using it.
const RecordKind* findRecordKind(std::string_view name) {
    for (const auto& kind : kinds()) {
        if (kind.name == name) return &kind;
    }
    return nullptr;
}

// The level must stay where it is until deferred names are resolved, since start, end and the list
// elements are captured by reference. The readers for start and end are finished in readPlacement,
// but `r` itself is not finished here.
void readLevel(FieldReader& r, Level& level) {
    r.read("asteroidBeltExpand", level.asteroidBeltExpand, OPTIONAL, NON_NEGATIVE);
    const PlacementRule portal = placementOf<PortalProperties>(AssetKind::Template);
    FieldReader start = r.child("start", REQUIRED);
    readPlacement(start, level.start, portal);
    FieldReader end = r.child("end", REQUIRED);
    readPlacement(end, level.end, portal);
    // The component given to placementOf is what the list requires of its bodies: planets, coins
    // and asteroids need a Sprite, and the other lists a Template.
    readPlacements(r, "planets", level.planets, placementOf<PlanetProperties>(AssetKind::Sprite));
    readPlacements(r, "coins", level.coins, placementOf<CoinProperties>(AssetKind::Sprite));
    // The five boost lists share one record kind and differ only in the power-up type. A Speed
    // power-up placed under jumpBoosts passes the kind and component checks and is then reported
    // for its type.
    readPlacements(r, "jumpBoosts", level.jumpBoosts,
                   placementOf<PowerUpProperties>(AssetKind::Template, PowerUpType::Jump));
    // The key says nitro, but the power-up type it accepts is Speed.
    readPlacements(r, "nitroBoosts", level.nitroBoosts,
                   placementOf<PowerUpProperties>(AssetKind::Template, PowerUpType::Speed));
    readPlacements(r, "rocketsBoosts", level.rocketsBoosts,
                   placementOf<PowerUpProperties>(AssetKind::Template, PowerUpType::Rockets));
    readPlacements(r, "shieldBoosts", level.shieldBoosts,
                   placementOf<PowerUpProperties>(AssetKind::Template, PowerUpType::Shield));
    readPlacements(r, "gasBoosts", level.gasBoosts,
                   placementOf<PowerUpProperties>(AssetKind::Template, PowerUpType::Gas));
    readPlacements(r, "blackholes", level.blackholes, placementOf<BlackholeProperties>(AssetKind::Template));
    readPlacements(r, "asteroids", level.asteroids, placementOf<ScriptableAsteroid>(AssetKind::Sprite));
    readPlacements(r, "ufos", level.ufos, placementOf<ScriptableUFO>(AssetKind::Template));
    readPlacements(r, "jumpers", level.jumpers, placementOf<JumperProperties>(AssetKind::Template));
    readPlacements(r, "diamonds", level.diamonds, placementOf<ScriptableDiamond>(AssetKind::Template));
    readPlacements(r, "enemies", level.enemies, placementOf<ScriptableSpacebody>(AssetKind::Template));
    r.readAsset("enemyBrain", level.enemyBrain, AssetKind::Policy);
    r.read("index", level.index, REQUIRED, atLeast(1));
    r.read("starForVisitedPlanetsThreshold", level.starForVisitedPlanetsThreshold, OPTIONAL, FRACTION);
    r.read("starForCollectedCoinsSumThreshold", level.starForCollectedCoinsSumThreshold, OPTIONAL, FRACTION);
    // Unlike the two thresholds above, this one is not limited to 1.
    r.read("starForHitsThreshold", level.starForHitsThreshold, OPTIONAL, NON_NEGATIVE);
    r.read("estimatedCompletionTime", level.estimatedCompletionTime, OPTIONAL, POSITIVE);
    r.read("enemiesAmount", level.enemiesAmount, OPTIONAL, NON_NEGATIVE);
}

// Vehicles, rockets and levels are lists of record names that must be present and hold at least
// one entry, while rocketFire may be missing or empty.
void readDatabase(FieldReader& r, Database& d) {
    r.readRefList("vehicles", d.vehicles, REQUIRED, true);
    r.readRefList("rockets", d.rockets, REQUIRED, true);
    r.readRefList("levels", d.levels, REQUIRED, true);
    r.readAssetList("rocketFire", d.rocketFire, AssetKind::Sprite, OPTIONAL, false);
    readUnlockLevels(r, d);
    readText(r, "gameScene", d.gameScene, REQUIRED);
    readText(r, "homeScene", d.homeScene, REQUIRED);
    readText(r, "settingsScene", d.settingsScene, REQUIRED);
    // These nine layers must match the constants in Layers, so renumbering a layer means changing
    // the constant and the content file together.
    readGameLayer(r, "collectableLayer", d.collectableLayer, Layers::COLLECTABLE);
    readGameLayer(r, "diamondLayer", d.diamondLayer, Layers::DIAMOND);
    readGameLayer(r, "planetLayer", d.planetLayer, Layers::PLANET);
    readGameLayer(r, "defaultLayer", d.defaultLayer, Layers::DEFAULT);
    readGameLayer(r, "galaxyBoundsLayer", d.galaxyBoundsLayer, Layers::GALAXY_BOUNDS);
    readGameLayer(r, "vehicleLayer", d.vehicleLayer, Layers::VEHICLE);
    readGameLayer(r, "enemyLayer", d.enemyLayer, Layers::ENEMY);
    readGameLayer(r, "shieldLayer", d.shieldLayer, Layers::SHIELD);
    readGameLayer(r, "miniMapLayer", d.miniMapLayer, Layers::MINI_MAP);
    // This mask and the sprite layer below are free choices: they are not compared with a Layers
    // constant.
    r.readLayerMask("reviveBlockingMask", d.reviveBlockingMask);
    r.readLayer("defaultSpriteLayer", d.defaultSpriteLayer);
    r.read("coinsForFlip", d.coinsForFlip, OPTIONAL, NON_NEGATIVE);
    r.read("coinsForDestroyedUfo", d.coinsForDestroyedUfo, OPTIONAL, NON_NEGATIVE);
    r.read("coinsForCollectedDiamonds", d.coinsForCollectedDiamonds, OPTIONAL, NON_NEGATIVE);
    r.read("distanceOnPickUp", d.distanceOnPickUp);
    r.read("pickUpAnimationTime", d.pickUpAnimationTime, OPTIONAL, NON_NEGATIVE);
    r.read("distanceJointOffset", d.distanceJointOffset);
    r.read("levelsBeforeItemMetadataReveal", d.levelsBeforeItemMetadataReveal, OPTIONAL, NON_NEGATIVE);
    r.read("playerDistanceScanInterval", d.playerDistanceScanInterval, OPTIONAL, POSITIVE);
    r.read("cameraSwitchDistanceTreshold", d.cameraSwitchDistanceTreshold, OPTIONAL, NON_NEGATIVE);
    r.read("maximumTargetGroupCameraBoxSize", d.maximumTargetGroupCameraBoxSize, OPTIONAL, NON_NEGATIVE);
    r.read("attractionTurnOffDistanceThreshold", d.attractionTurnOffDistanceThreshold, OPTIONAL, NON_NEGATIVE);
    // The belt is a closed ring of ceiling(360 / angle) corners: at least three.
    r.read("asteroidBeltAngle", d.asteroidBeltAngle, OPTIONAL, between(1, 120));
    r.read("ratingForOpeningStore", d.ratingForOpeningStore, OPTIONAL, between(0, 5));
    r.read("hoursBetweenRatePopUp", d.hoursBetweenRatePopUp, OPTIONAL, NON_NEGATIVE);
    readText(r, "ratePopUpDateKey", d.ratePopUpDateKey, OPTIONAL);
    readText(r, "gamePageAddress", d.gamePageAddress, OPTIONAL);
    // Tests the field and not just the text read from the file, so the address already in `d` is
    // checked as well when the key is absent or refused. An empty answer means there is no
    // objection.
    if (const std::string why = AddressPolicy::problem(d.gamePageAddress); !why.empty()) {
        r.report("gamePageAddress", why);
    }
    r.read("musicVolumeOnWin", d.musicVolumeOnWin, OPTIONAL, FRACTION);
    r.readAsset("glowableMaterial", d.glowableMaterial, AssetKind::Material);
    r.readAsset("boundingRendererMaterial", d.boundingRendererMaterial, AssetKind::Material);
    r.readAsset("miniMapBoundingLineMaterial", d.miniMapBoundingLineMaterial, AssetKind::Material);
    r.readAsset("defaultMaterial", d.defaultMaterial, AssetKind::Material);
    r.readAsset("blackholeShader", d.blackholeShader, AssetKind::Shader);
    readText(r, "rewardedAdUnitID", d.rewardedAdUnitID, OPTIONAL);
    readText(r, "bannerAdUnitID", d.bannerAdUnitID, OPTIONAL);
    readBlend(r, "interruptBlend", d.interruptBlend);
    readBlend(r, "diamondsShowtimeBlend", d.diamondsShowtimeBlend);
    readBlend(r, "defaultBlend", d.defaultBlend);
    r.readAsset("enemy", d.enemy, AssetKind::Template);
    readCollisions(r, d);
}

}  // namespace gr
