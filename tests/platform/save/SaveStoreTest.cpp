// The typed store behaviour every store shares, run on the memory store and
// the SQLite store alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/Errors.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/save/SaveErrors.h"
#include "platform/save/SqliteSaveStore.h"
#include "platform/save/TempDir.h"

namespace gr {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// One store implementation to run the suite on. The name labels it in test names and failure
// messages, and make builds it from a directory and a warning sink.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<ISaveStore>(const std::filesystem::path&, SaveWarningSink)> make;
};

// GoogleTest finds this overload by argument lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

class SaveStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The sink keeps a pointer to the fixture and appends to warnings, so every test can count
    // what its store reported.
    SaveStoreTest() : store(GetParam().make(dir.path(), [this](const std::string& m) { warnings.push_back(m); })) {}

    // The order of these members matters. The store is built last, from the directory and a sink
    // that writes to warnings, and is destroyed first, so both outlive it.
    test::TempDir dir;
    std::vector<std::string> warnings;
    std::unique_ptr<ISaveStore> store;
};

// A game type plugged in the way the player record is: read member by
// member over constructor defaults, skipping unknown names.
struct Garage {
    std::string owner = "nobody";
    int coins = 0;
    std::vector<std::string> vehicles;
};

// Converts a Garage to and from JSON. The type name is the tag stored beside the text, so tests
// that write raw values must use the same spelling.
class GarageSaveType final : public SaveType<Garage> {
public:
    std::string_view typeName() const override { return "Garage"; }
    json write(const Garage& g) const override {
        return json{{"owner", g.owner}, {"coins", g.coins}, {"vehicles", g.vehicles}};
    }
    Garage read(const json& stored) const override {
        // Any other JSON kind must be turned away before the loop, since items() would also walk
        // an array, matching no names and yielding a garage of defaults.
        if (!stored.is_object()) throw SaveValueError("a garage is an object");
        Garage g;
        for (const auto& [name, value] : stored.items()) {
            // get throws when the JSON kind does not fit, for example text where coins needs a
            // number. That exception leaves read, so a half-filled garage is not returned.
            if (name == "owner") g.owner = value.get<std::string>();
            if (name == "coins") g.coins = value.get<int>();
            if (name == "vehicles") g.vehicles = value.get<std::vector<std::string>>();
        }
        return g;
    }
};

TEST_P(SaveStoreTest, BuiltInTypesRoundTrip) {
    store->save("bool", true);
    store->save("false", false);
    store->save("int", -42);
    store->save("intMax", std::numeric_limits<int>::max());
    store->save("intMin", std::numeric_limits<int>::min());
    // The floats are later compared for exact equality, so their text must hold enough digits to
    // restore the same bits, from near the largest float down to the smallest denormal.
    store->save("float", 0.1f);
    store->save("floatBig", 3.4e38f);
    store->save("floatTiny", std::numeric_limits<float>::denorm_min());
    store->save("string", std::string("Ünïcode \"quoted\"\n\tline"));
    store->save("emptyString", std::string());
    const json object = {{"levelReached", 3}, {"LevelStars", {{"1", 3}, {"2", 0}}}, {"vehicles", {"buggy", "moon"}}};
    store->save("json", object);

    // The default passed to each load differs from the saved value, so a load that quietly fell
    // back to its default would fail here.
    EXPECT_EQ(store->load("bool", false), true);
    EXPECT_EQ(store->load("false", true), false);
    EXPECT_EQ(store->load("int", 0), -42);
    EXPECT_EQ(store->load("intMax", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(store->load("intMin", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store->load("float", 0.0f), 0.1f);
    EXPECT_EQ(store->load("floatBig", 0.0f), 3.4e38f);
    EXPECT_EQ(store->load("floatTiny", 0.0f), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->load<std::string>("string", ""), "Ünïcode \"quoted\"\n\tline");
    EXPECT_EQ(store->load<std::string>("emptyString", "x"), "");
    EXPECT_EQ(store->load<json>("json", json()), object);
    EXPECT_THAT(warnings, IsEmpty());
}

TEST_P(SaveStoreTest, StoredFormIsTypeNameAndJsonText) {
    // The text must be the shortest that restores the float. Widened to double first, 0.1f would
    // be written as 0.10000000149011612.
    store->save("Volume", 0.1f);
    store->save("Music", true);
    store->save("gq", 2);
    EXPECT_EQ(store->readRaw("Volume"), (StoredValue{"float", "0.1"}));
    EXPECT_EQ(store->readRaw("Music"), (StoredValue{"bool", "true"}));
    EXPECT_EQ(store->readRaw("gq"), (StoredValue{"int", "2"}));
}

TEST_P(SaveStoreTest, MissingKeyGivesDefaultAndSaveReplaces) {
    EXPECT_EQ(store->load("Volume", 1.0f), 1.0f);
    EXPECT_FALSE(store->tryLoad<int>("gq").has_value());
    EXPECT_FALSE(store->keyExists("gq"));

    store->save("gq", 1);
    store->save("gq", 2);
    EXPECT_EQ(store->load("gq", 0), 2);
    // A key may change type: the latest save decides.
    store->save("gq", std::string("high"));
    EXPECT_EQ(store->load<std::string>("gq", ""), "high");
    EXPECT_THAT(warnings, IsEmpty());
}

TEST_P(SaveStoreTest, DeleteAndExists) {
    store->save("Sfx", true);
    store->save("Music", false);
    EXPECT_TRUE(store->keyExists("Sfx"));
    EXPECT_TRUE(store->deleteKey("Sfx"));
    EXPECT_FALSE(store->keyExists("Sfx"));
    EXPECT_FALSE(store->deleteKey("Sfx"));
    EXPECT_EQ(store->load("Sfx", true), true);
    // The stored false wins over the default true, which shows that deleting one key left the
    // other in place.
    EXPECT_EQ(store->load("Music", true), false);
}

// Each bad value takes the same path: load gives the caller's default and sends one warning that
// names the key, the cause and the store's location.
TEST_P(SaveStoreTest, UndecodableValueIsReportedAndAbsentOthersIntact) {
    struct Case {
        const char* label;
        StoredValue stored;
        const char* expectInWarning;
    };
    // The first case fails on its type name alone, though its text is valid JSON. The others carry
    // the right name and fail on the text: 1e300 parses as a number, but the largest float is
    // about 3.4e38.
    const Case cases[] = {
        {"other type", {"string", "\"loud\""}, "stored as \"string\", not \"float\""},
        {"not JSON", {"float", "{0.5"}, "cannot be read as \"float\""},
        {"wrong JSON kind", {"float", "\"0.5\""}, "expected a number, found string"},
        {"empty text", {"float", ""}, "cannot be read as \"float\""},
        {"out of range", {"float", "1e300"}, "outside the range of float"},
    };
    store->save("Music", true);
    store->save("gq", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The warnings of the previous case must go, or the count of one below would fail from the
        // second case on.
        warnings.clear();
        store->writeRaw("Volume", c.stored);
        EXPECT_EQ(store->load("Volume", 1.0f), 1.0f);
        ASSERT_THAT(warnings, SizeIs(1));
        EXPECT_THAT(warnings[0], HasSubstr("\"Volume\""));
        EXPECT_THAT(warnings[0], HasSubstr(c.expectInWarning));
        EXPECT_THAT(warnings[0], HasSubstr(store->location()));
        // The bad row is left as it was; the others still load.
        EXPECT_EQ(store->readRaw("Volume"), c.stored);
        EXPECT_EQ(store->load("Music", false), true);
        EXPECT_EQ(store->load("gq", 0), 2);
    }
}

TEST_P(SaveStoreTest, StrictReadingOfScalars) {
    // Indexed by the enum below, so the two must keep the same order. Each entry is true when
    // tryLoad finds no usable value.
    const std::function<bool(ISaveStore&)> absentAs[] = {
        [](ISaveStore& s) { return !s.tryLoad<int>("k"); },
        [](ISaveStore& s) { return !s.tryLoad<bool>("k"); },
        [](ISaveStore& s) { return !s.tryLoad<float>("k"); },
        [](ISaveStore& s) { return !s.tryLoad<std::string>("k"); },
    };
    enum { INT, BOOL, FLOAT, STRING };
    // The integer cases sit just outside int: 2147483648 is one above the maximum and -2147483649
    // one below the minimum. 18446744073709551615 is the largest unsigned 64-bit value, which a
    // careless cast to a signed type would turn into -1.
    struct Case {
        int type;
        StoredValue stored;
    };
    // Each is refused by the type it claims to be.
    const Case cases[] = {
        {INT, {"int", "1.5"}},
        {INT, {"int", "true"}},
        {INT, {"int", "2147483648"}},
        {INT, {"int", "-2147483649"}},
        {INT, {"int", "18446744073709551615"}},
        {BOOL, {"bool", "1"}},
        {BOOL, {"bool", "null"}},
        {STRING, {"string", "3"}},
        {FLOAT, {"float", "null"}},
        {FLOAT, {"float", "[1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.type + " " + c.stored.value);
        warnings.clear();
        store->writeRaw("k", c.stored);
        EXPECT_TRUE(absentAs[c.type](*store));
        EXPECT_THAT(warnings, SizeIs(1));
    }
    // A float setting written by hand as an integer is still a number.
    store->writeRaw("Volume", {"float", "1"});
    EXPECT_EQ(store->load("Volume", 0.0f), 1.0f);
}

// JSON has no NaN or infinity, and the bytes ff and fe cannot occur in UTF-8. The save must throw
// before it touches the store, so the earlier 0.5 survives and the new key does not appear.
TEST_P(SaveStoreTest, ValuesWithNoStoredFormAreRefused) {
    store->save("Volume", 0.5f);
    EXPECT_THROW(store->save("Volume", std::numeric_limits<float>::quiet_NaN()), ArgumentError);
    EXPECT_THROW(store->save("Volume", std::numeric_limits<float>::infinity()), ArgumentError);
    EXPECT_THROW(store->save("name", std::string("\xff\xfe")), ArgumentError);
    EXPECT_EQ(store->load("Volume", 0.0f), 0.5f);
    EXPECT_FALSE(store->keyExists("name"));
}

TEST_P(SaveStoreTest, NestingIsBoundedBothWays) {
    // Wraps the number 1 in the given count of arrays: nested(0) is 1 and nested(2) is [[1]]. The
    // limit itself is accepted and one level more is refused.
    const auto nested = [](int levels) {
        json value = 1;
        for (int i = 0; i < levels; ++i) value = json::array({std::move(value)});
        return value;
    };
    const json deepest = nested(MAX_SAVE_NESTING);
    store->save("deep", deepest);
    EXPECT_EQ(store->load<json>("deep", json()), deepest);
    EXPECT_THROW(store->save("deep", nested(MAX_SAVE_NESTING + 1)), ArgumentError);

    // A stored value nested far past the limit (written by hand, or damage)
    // is unreadable rather than a stack overflow.
    const std::size_t levels = 200000;
    store->writeRaw("deep", {"json", std::string(levels, '[') + std::string(levels, ']')});
    EXPECT_FALSE(store->tryLoad<json>("deep"));
    // One level past the limit checks the exact boundary on reading, where the text above only
    // shows that extreme depth is survived.
    store->writeRaw("deep", {"json", std::string(MAX_SAVE_NESTING + 1, '[') + std::string(MAX_SAVE_NESTING + 1, ']')});
    EXPECT_FALSE(store->tryLoad<json>("deep"));
    // Only the two failed loads warn. The refused save threw to its caller instead.
    ASSERT_THAT(warnings, SizeIs(2));
    EXPECT_THAT(warnings[1], HasSubstr("nested deeper than"));
}

TEST_P(SaveStoreTest, GameTypesPlugIn) {
    // Saving an unregistered type is a programming error, so it throws rather than warns.
    // Registration belongs to this store's own type table and must come before the first save.
    EXPECT_THROW(store->save("garage", Garage{}), InvalidOperationError);
    store->types().add<Garage>(std::make_shared<GarageSaveType>());

    store->save("garage", Garage{"ann", 120, {"buggy", "moon"}});
    const Garage g = store->load("garage", Garage{});
    EXPECT_EQ(g.owner, "ann");
    EXPECT_EQ(g.coins, 120);
    EXPECT_EQ(g.vehicles, (std::vector<std::string>{"buggy", "moon"}));

    // Missing members keep their defaults, unknown ones are skipped.
    store->writeRaw("garage", {"Garage", R"({"coins": 5, "paint": "red"})"});
    const Garage partial = store->load("garage", Garage{});
    EXPECT_EQ(partial.owner, "nobody");
    EXPECT_EQ(partial.coins, 5);

    // A member of the wrong kind fails the whole value, reported once.
    store->writeRaw("garage", {"Garage", R"({"coins": "many"})"});
    // The owner is "fallback" and not "nobody", which shows that the caller's default replaced the
    // whole value rather than the defaults inside read.
    EXPECT_EQ(store->load("garage", Garage{"fallback", 0, {}}).owner, "fallback");
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr("\"garage\" cannot be read as \"Garage\""));
}

TEST_P(SaveStoreTest, TypeNamesStayUnique) {
    // Claims the name of the built-in float type for double. Were it accepted, the stored tag
    // "float" would no longer tell which type had written a value.
    class Impostor final : public SaveType<double> {
    public:
        std::string_view typeName() const override { return "float"; }
        json write(const double& v) const override { return v; }
        double read(const json& j) const override { return j.get<double>(); }
    };
    EXPECT_THROW(store->types().add<double>(std::make_shared<Impostor>()), ArgumentError);
    EXPECT_THROW(store->types().add<double>(nullptr), ArgumentNullError);
    // Neither refused registration may leave an entry behind.
    EXPECT_FALSE(store->types().has<double>());
}

// Runs every test above once per store. The last argument builds the test name suffix from the
// store's name, which must therefore be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, SaveStoreTest,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const std::filesystem::path&,
                                                        SaveWarningSink sink) -> std::unique_ptr<ISaveStore> {
                                                         // The memory store has no use for the directory, so
                                                         // that parameter is left unnamed.
                                                         return std::make_unique<MemorySaveStore>(std::move(sink));
                                                     }},
                                           StoreKind{"Sqlite",
                                                     [](const std::filesystem::path& dir,
                                                        SaveWarningSink sink) -> std::unique_ptr<ISaveStore> {
                                                         return std::make_unique<SqliteSaveStore>(dir, std::move(sink));
                                                     }}),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gr
