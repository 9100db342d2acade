/*
 * Checks a hash table kept in plain arrays that can be taken out with ToData and put back with
 * FromData. Because that state is stored, the tests pin down its layout as well as its lookups:
 * the prime capacities, the reuse of freed slots, the walk in slot order and the exact string
 * hash. A version number that grows with changes lets an enumerator notice that the table has
 * moved on. Errors are checked by message and by parameter name.
 */
#include "foundation/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gr {
namespace {

using StringIntTable = SerializableDictionary<std::string, int>;

// Runs `fn` and returns a copy of the error, so the caller can check its text and parameter name.
// Other error types pass through and fail the test. When nothing is thrown it records a failure
// and returns a blank error, so the test goes on. The text from what() belongs to the returned
// temporary, so use it within the same expression.
template <typename Error, typename Fn>
Error expectThrow(Fn&& fn) {
    try {
        fn();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "expected an error";
    return Error("");
}

TEST(PrimeHelperTest, TableLookupsAndBeyond) {
    struct Case { int min; int prime; };
    // The answer is the first table entry not below the minimum. The table skips primes: 4 gives
    // 7, not 5.
    for (const Case c : {Case{0, 3}, {3, 3}, {4, 7}, {6, 7}, {14, 17}, {34, 37}, {7199369, 7199369}}) {
        EXPECT_EQ(PrimeHelper::GetPrime(c.min), c.prime) << c.min;
    }
    // Beyond the table: the first prime above with (p - 1) not a multiple of 101.
    const int p = PrimeHelper::GetPrime(7199370);
    EXPECT_GT(p, 7199370);
    EXPECT_TRUE(PrimeHelper::IsPrime(p));
    EXPECT_NE((p - 1) % 101, 0);
    // Checks that no candidate was passed over: each odd number below p must be no prime or have q
    // - 1 divisible by 101. Even numbers cannot be primes here.
    for (int q = 7199371; q < p; q += 2) {
        EXPECT_FALSE(PrimeHelper::IsPrime(q) && (q - 1) % 101 != 0) << q;
    }
    EXPECT_EQ(expectThrow<ArgumentError>([] { PrimeHelper::GetPrime(-1); }).what(), std::string("min < 0"));
}

TEST(PrimeHelperTest, IsPrimeAndExpand) {
    EXPECT_TRUE(PrimeHelper::IsPrime(1));  // the table's convention
    EXPECT_TRUE(PrimeHelper::IsPrime(2));
    EXPECT_FALSE(PrimeHelper::IsPrime(4));
    EXPECT_FALSE(PrimeHelper::IsPrime(9));
    EXPECT_TRUE(PrimeHelper::IsPrime(7199369));
    // The size is doubled and then raised to a prime: 3 gives 6, and so 7.
    EXPECT_EQ(PrimeHelper::ExpandPrime(3), 7);
    // Twice this argument is one more than 0x7FEFFFFD, so the result is held at that largest size.
    EXPECT_EQ(PrimeHelper::ExpandPrime(0x7FEFFFFD / 2 + 1), 0x7FEFFFFD);
}

TEST(SerializableDictionaryTest, GrowsThroughThePrimeSequence) {
    StringIntTable table;
    EXPECT_EQ(table.Capacity(), 3);
    // The table grows only when a key finds no slot: the fourth key takes 3 to 6 and so to 7, the
    // eighth takes 7 to 14 and so to 17. By the same rule the eighteenth takes 17 to 34 and so to
    // 37.
    const std::vector<int> expected = {3, 3, 3, 7, 7, 7, 7, 17};
    for (int i = 0; i < 8; ++i) {
        table.Add("k" + std::to_string(i), i);
        EXPECT_EQ(table.Capacity(), expected[i]) << "after " << i + 1 << " keys";
    }
    for (int i = 8; i < 18; ++i) table.Add("k" + std::to_string(i), i);
    EXPECT_EQ(table.Capacity(), 37);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(table["k" + std::to_string(i)], i);
    EXPECT_EQ(table.Count(), 18);
}

TEST(SerializableDictionaryTest, AddSetGetRemove) {
    StringIntTable table;
    table.Add("a", 1);
    table.Set("b", 2);
    table.Set("a", 10);  // the indexer replaces
    EXPECT_EQ(table["a"], 10);
    EXPECT_TRUE(table.ContainsKey("b"));
    int value = -5;
    EXPECT_FALSE(table.TryGetValue("zz", value));
    // A failed lookup still writes the value, setting it to the default; the -5 put in before
    // would show if it did not.
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(table.TryGetValue("b", value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(table.Remove("a"));
    EXPECT_FALSE(table.Remove("a"));
    EXPECT_EQ(table.Count(), 1);
    // Contains compares the value as well as the key, unlike the Remove by pair below.
    EXPECT_TRUE(table.Contains({"b", 2}));
    EXPECT_FALSE(table.Contains({"b", 3}));
    EXPECT_TRUE(table.Remove(StringIntTable::Pair{"b", 999}));  // by key alone
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.IsReadOnly());
}

TEST(SerializableDictionaryTest, FreedEntriesAreReused) {
    StringIntTable table;
    table.Add("a", 1);
    table.Add("b", 2);
    table.Add("c", 3);
    table.Remove("b");
    table.Add("d", 4);
    EXPECT_EQ(table.ToData().Count, 3);  // the freed slot was taken, no growth
    EXPECT_EQ(table.Capacity(), 3);
    // Enumeration walks slots in index order: d took b's slot.
    std::vector<std::string> keys;
    for (const auto& pair : table) keys.push_back(pair.Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "d", "c"}));
}

TEST(SerializableDictionaryTest, ValuesTakesTheFirstCountSlots) {
    StringIntTable table;
    table.Add("a", 1);
    table.Add("b", 2);
    table.Add("c", 3);
    EXPECT_EQ(table.Values(), (std::vector<int>{1, 2, 3}));
    // Removing "a" resets its value to 0 but does not move the later slots down, so the 3 in the
    // third slot is no longer reached.
    table.Remove("a");
    // Two live entries, but the first two slots are the cleared one and b.
    EXPECT_EQ(table.Values(), (std::vector<int>{0, 2}));
}

TEST(SerializableDictionaryTest, ClearEmptiesAndLeavesAnEmptyTableUntouched) {
    StringIntTable table;
    const int before = table.ToData().Version;
    table.Clear();
    EXPECT_EQ(table.ToData().Version, before);
    table.Add("a", 1);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.ContainsKey("a"));
    // The add and the clear each raise the version by one; clearing the empty table did not.
    EXPECT_EQ(table.ToData().Version, before + 2);
    table.Add("a", 2);
    EXPECT_EQ(table["a"], 2);
}

TEST(SerializableDictionaryTest, ErrorMessages) {
    StringIntTable table;
    table.Add("dup", 1);
    EXPECT_STREQ(expectThrow<KeyNotFoundError>([&] { (void)table["abc"]; }).what(), "abc");
    EXPECT_STREQ(expectThrow<ArgumentError>([&] { table.Add("dup", 2); }).what(), "Key already exists: dup");
    EXPECT_EQ(expectThrow<ArgumentOutOfRangeError>([] { StringIntTable t(-1); }).paramName(), "capacity");

    // Keys that are pointers make a null key possible, which std::string keys do not allow.
    SerializableDictionary<const char*, int, DefaultKeyComparer<std::string>> byPointer;
    EXPECT_EQ(expectThrow<ArgumentNullError>([&] { byPointer.Add(nullptr, 1); }).paramName(), "key");
}

TEST(SerializableDictionaryTest, CopyToChecksItsArguments) {
    StringIntTable table;
    table.Add("a", 1);
    table.Add("b", 2);
    table.Add("c", 3);
    table.Remove("b");

    EXPECT_EQ(expectThrow<ArgumentNullError>([&] { table.CopyTo(nullptr, 0); }).paramName(), "array");
    std::vector<StringIntTable::Pair> three(3);
    EXPECT_STREQ(expectThrow<ArgumentOutOfRangeError>([&] { table.CopyTo(&three, 4); }).what(),
                 "index = 4 array.Length = 3");
    EXPECT_STREQ(expectThrow<ArgumentOutOfRangeError>([&] { table.CopyTo(&three, -1); }).what(),
                 "index = -1 array.Length = 3");
    // From index 2 there is one place left for two live entries. The count in the message is the
    // live one, without the freed slot.
    EXPECT_STREQ(expectThrow<ArgumentError>([&] { table.CopyTo(&three, 2); }).what(),
                 "The number of elements in the dictionary (2) is greater than the available space from "
                 "index to the end of the destination array 3.");
    // From index 1 the two entries fit exactly, and the freed slot between them is skipped.
    table.CopyTo(&three, 1);
    EXPECT_EQ(three[1], (StringIntTable::Pair{"a", 1}));
    EXPECT_EQ(three[2], (StringIntTable::Pair{"c", 3}));
}

TEST(SerializableDictionaryTest, EnumerationFailsAfterAChange) {
    StringIntTable table;
    table.Add("a", 1);
    table.Add("b", 2);
    auto e = table.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    table.Add("c", 3);
    // Two adds had brought the version to 2 when the enumerator was made, and the third add made
    // it 3.
    EXPECT_STREQ(expectThrow<InvalidOperationError>([&] { e.MoveNext(); }).what(),
                 "Enumerator version 2 != Dictionary version 3");

    auto done = table.GetEnumerator();
    int seen = 0;
    while (done.MoveNext()) ++seen;
    EXPECT_EQ(seen, 3);
    // Past the end the current pair is a default one, not the last entry seen.
    EXPECT_EQ(done.Current(), (StringIntTable::Pair{}));
}

TEST(SerializableDictionaryTest, StoredStateReadsBackWithoutRehashing) {
    StringIntTable built;
    for (int i = 0; i < 10; ++i) built.Add("item-" + std::to_string(i), i * 3);
    built.Remove("item-4");

    StringIntTable loaded;
    loaded.FromData(built.ToData());
    EXPECT_EQ(loaded.Count(), 9);
    EXPECT_EQ(loaded["item-9"], 27);
    EXPECT_FALSE(loaded.ContainsKey("item-4"));
    loaded.Add("item-4", 1);  // the free entry is still on the list
    // This raw count includes freed slots: `built` has nine live entries and one free slot, while
    // `loaded` has refilled that slot, so both stand at 10.
    EXPECT_EQ(loaded.ToData().Count, built.ToData().Count);

    auto broken = built.ToData();
    // The stored arrays belong together slot by slot, so one that is too short must be refused and
    // named.
    broken.Next.pop_back();
    EXPECT_EQ(expectThrow<ArgumentError>([&] { loaded.FromData(broken); }).paramName(), "_Next");
}

TEST(SerializableDictionaryTest, HashIsStableAcrossBuilds) {
    // Stored tables depend on this exact value; changing the hash breaks them.
    EXPECT_EQ(stableStringHash(""), static_cast<std::int32_t>(2166136261u));
    // The hash is a signed number and this value has its top bit set, so the cast turns it into
    // the negative number with the same bits.
    EXPECT_EQ(stableStringHash("a"), static_cast<std::int32_t>(0xE40C292Cu));
}

}  // namespace
}  // namespace gr
