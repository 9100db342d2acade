/*
 * Checks a ring of fixed capacity in its two uses: as a queue that drops its oldest item when
 * full, and as a cycle that Next walks slot by slot.
 */
#include "foundation/CircularBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace gr {
namespace {

TEST(CircularBufferTest, PushingOntoAFullRingOverwritesTheOldest) {
    CircularBuffer<std::string> ring(3);
    EXPECT_TRUE(ring.IsEmpty());
    for (const char* item : {"a", "b", "c", "d"}) ring.PushBack(item);
    EXPECT_EQ(ring.Front(), "b");
    EXPECT_EQ(ring.Size(), 3);
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.ToVector(), (std::vector<std::string>{"b", "c", "d"}));
}

// Next moves the cursor before it reads, so a new ring of four starts at slot 1 and reaches slot 0
// on the fourth call. With one slot it wraps straight back to the same item.
TEST(CircularBufferTest, CursorCyclesEverySlotFromSlotOne) {
    CircularBuffer<int> sprites(4, {0, 1, 2, 3});
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) seen.push_back(sprites.Next());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2}));

    CircularBuffer<int> single(1, {7});
    EXPECT_EQ(single.Next(), 7);
    EXPECT_EQ(single.Next(), 7);
}

TEST(CircularBufferTest, PreloadedRing) {
    // Items given at construction count as pushed: the first is the front, and later pushes go in
    // behind them.
    CircularBuffer<int> partial(4, {5, 6});
    EXPECT_EQ(partial.Front(), 5);
    partial.PushBack(7);
    partial.PushBack(8);
    partial.PushBack(9);  // full after 8, so 9 overwrites 5
    EXPECT_EQ(partial.Front(), 6);

    // Two items fill both slots at once, so the very first push already drops the 1.
    CircularBuffer<int> full(2, {1, 2});
    full.PushBack(3);
    EXPECT_EQ(full.Front(), 2);
}

TEST(CircularBufferTest, Errors) {
    // `items` is a pointer so that a missing list can be told apart from an empty one.
    struct Case { int capacity; const std::vector<int>* items; const char* message; const char* param; };
    const std::vector<int> tooMany = {1, 2, 3};
    const std::vector<int> none;
    for (const Case& c : {Case{0, &none, "Circular buffer cannot have negative or zero capacity.", "capacity"},
                          Case{-2, &none, "Circular buffer cannot have negative or zero capacity.", "capacity"},
                          Case{2, nullptr, "Value cannot be null.", "items"},
                          Case{2, &tooMany, "Too many items to fit circular buffer", "items"}}) {
        try {
            CircularBuffer<int> ring(c.capacity, c.items);
            ADD_FAILURE() << "no error for capacity " << c.capacity;
        } catch (const GameError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.paramName(), c.param);
        }
    }
    CircularBuffer<int> empty(3);
    // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees the error.
    EXPECT_THROW(
        {
            try {
                (void)empty.Front();
            } catch (const InvalidOperationError& e) {
                EXPECT_STREQ(e.what(), "Cannot access an empty buffer.");
                throw;
            }
        },
        InvalidOperationError);
}

}  // namespace
}  // namespace gr
