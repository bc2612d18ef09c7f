// The script event rings: the push keeps the newest 63 events; the iterator wraps at 64.
#include <gtest/gtest.h>

#include "guest/ui/behaviours/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace behaviours_ring_test {

using pugil::testing::GuestTest;

// A ring is a 12-byte header (read index, write index, mark) followed by 64 entries of 16 bytes.
// The cases set the indices directly, run one push or one iterator step, and compare the indices
// and the entry's address. Equal indices must not arise from a push, so one slot stays unused.
constexpr uint32_t kRing = 0x40001000u, kIterator = 0x40002000u;

class EventRingTest : public ui_test::WithCalls<GuestTest> {};

TEST_F(EventRingTest, PushWritesTheEntryAndDropsTheOldestWhenFull) {
  struct Case {
    uint32_t read, write, want_read, want_write;
  };
  // After the write index advances, the read index moves only if the two meet. From 5 and 4 the
  // write index reaches 5 and pushes the read index to 6; from 0 and 63 it wraps to 0 and pushes
  // it to 1; from 10 and 63 it wraps without meeting it.
  for (const Case& c : {Case{0, 0, 0, 1}, Case{5, 4, 6, 5}, Case{0, 63, 1, 0}, Case{10, 63, 10, 0},
                        Case{63, 62, 0, 63}}) {
    PutWords(kRing, {c.read, c.write, 0x99});
    const auto before = Snapshot();
    ctx().r3.u64 = kRing;
    ctx().r4.u64 = 0x11;
    ctx().r5.u64 = 0x22;
    ctx().r6.u64 = 0x33;
    ctx().r7.u64 = 0x44;
    ctx().r8.u64 = 0x55;
    Run(guest::ScriptEventRing_Push);
    const uint32_t entry = kRing + 12 + 16 * c.write;
    EXPECT_EQ(U32(kRing), c.want_read) << c.read << " " << c.write;
    EXPECT_EQ(U32(kRing + 4), c.want_write);
    EXPECT_EQ(U32(kRing + 8), 0x99u) << "the mark is the frame code's";
    const uint32_t want[4] = {0x11, 0x33, 0x44, 0x55};  // r4, r6, r7, r8: r5 is not stored
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(entry + 4 * i), want[i]);
    const auto outside = before.ChangesOutside({{kRing, 8}, {entry, 16}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
}

TEST_F(EventRingTest, TheIteratorReturnsEntriesAndWraps) {
  struct Case {
    uint32_t index, want_next;
  };
  for (const Case& c : {Case{0, 1}, Case{62, 63}, Case{63, 0}}) {
    PutWords(kIterator, {kRing, c.index});
    // The returned address belongs to the index held before the step; only afterwards does the
    // index advance, with 63 going to 0.
    EXPECT_EQ(Call(guest::ScriptEventIterator_Next, {kIterator}), kRing + 12 + 16 * c.index);
    EXPECT_EQ(U32(kIterator + 4), c.want_next);
    EXPECT_EQ(U32(kIterator), kRing);
  }
}

}  // namespace behaviours_ring_test
