// Rings of 20-byte records: pushes until full, reads by index and position, the walk.
#include <gtest/gtest.h>

#include <optional>

#include "guest/network/lobby/record_ring.h"
#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace rr = guest::record_ring;

// Checks the index arithmetic of a ring whose header is four words: head, tail, capacity and
// storage address. Head and tail are inclusive indices and -1 in both means empty. Tests either
// push into an initialised ring or write a header directly to reach wrapped and degenerate shapes.
constexpr uint32_t kRing = 0x40000000u, kStore = 0x40001000u;
constexpr uint32_t Rec(uint32_t i) { return kStore + 20 * i; }

class RecordRingTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    // Stands in for the guest routine Ring_Init calls; without the two -1 words the new ring would
    // not start empty.
    Stub(addr::IndexRing_Clear, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r3.u32, {0xFFFFFFFFu, 0xFFFFFFFFu}); });
    caller_.emplace(ctx(), base(), addr::SessionRef_CountPlayers);
  }
  // Sets the indices without pushing, so a wrapped or inconsistent ring needs no history.
  void Shape(int32_t head, int32_t tail, int32_t capacity) {
    PutWords(kRing, {uint32_t(head), uint32_t(tail), uint32_t(capacity), kStore});
  }
  std::optional<guest::Caller> caller_;
};

TEST_F(RecordRingTest, PushesFillTheRingThenAnswerZero) {
  rr::Ring_Init(*caller_, base(), kRing, kStore, 3);
  EXPECT_EQ(U32(kRing + 8), 3u);
  EXPECT_EQ(U32(kRing + 12), kStore);
  EXPECT_EQ(CallsTo(addr::IndexRing_Clear).size(), 1u);
  EXPECT_EQ(rr::Ring_First(base(), kRing), 0u);
  EXPECT_EQ(rr::Ring_Last(base(), kRing), 0u);
  EXPECT_EQ(rr::Ring_Count(base(), kRing), 0);
  EXPECT_EQ(rr::Ring_Push(base(), kRing), Rec(0));
  EXPECT_EQ(rr::Ring_Push(base(), kRing), Rec(1));
  EXPECT_EQ(rr::Ring_Push(base(), kRing), Rec(2));
  const auto before = Snapshot();
  // A full ring refuses the push with 0 and writes nothing, so the oldest record survives.
  EXPECT_EQ(rr::Ring_Push(base(), kRing), 0u);
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_EQ(rr::Ring_Count(base(), kRing), 3);
  EXPECT_EQ(rr::Ring_First(base(), kRing), Rec(0));
  EXPECT_EQ(rr::Ring_Next(base(), kRing, Rec(0)), Rec(1));
  EXPECT_EQ(rr::Ring_Next(base(), kRing, Rec(2)), 0u);
}

TEST_F(RecordRingTest, AWrappedRingReadsByPosition) {
  // Occupied indices run 3, 4, 0, 1. Position 2 is (3 + 2) mod 5 = 0, and index 2 is the only free
  // one.
  Shape(3, 1, 5);
  EXPECT_EQ(rr::Ring_Count(base(), kRing), 4);
  struct Case {
    int32_t position;
    uint32_t record;
  };
  for (const Case& c : {Case{0, Rec(3)}, Case{1, Rec(4)}, Case{2, Rec(0)}, Case{3, Rec(1)}, Case{4, 0}, Case{-1, 0}}) {
    EXPECT_EQ(rr::Ring_ElementAtPosition(base(), kRing, c.position), c.record) << c.position;
    if (c.record != 0) EXPECT_EQ(rr::Ring_PositionOf(base(), kRing, c.record), c.position);
  }
  EXPECT_EQ(rr::Ring_PositionOf(base(), kRing, Rec(2)), -1);  // outside the occupied span
  EXPECT_EQ(rr::Ring_ElementAt(base(), kRing, 2), 0u);
  EXPECT_EQ(rr::Ring_Next(base(), kRing, Rec(4)), Rec(0));
  EXPECT_EQ(rr::Ring_Contains(base(), kRing, 5), 0);
}

TEST_F(RecordRingTest, IndexOfTruncatesAndPositionOfOutsideTheStorageIsZero) {
  Shape(0, 2, 3);
  // The address is 48 bytes into the storage, and 48 / 20 truncates to 2.
  EXPECT_EQ(rr::Ring_IndexOf(base(), kRing, Rec(2) + 8), 2);
  // An address outside the storage gives 0, the same answer as the first position, whereas a free
  // record inside it gives -1.
  EXPECT_EQ(rr::Ring_PositionOf(base(), kRing, kStore - 20), 0);
  EXPECT_EQ(rr::Ring_PositionOf(base(), kRing, kStore - 40), 0);
  EXPECT_EQ(rr::Ring_PositionOf(base(), kRing, Rec(3)), 0);
  EXPECT_EQ(rr::Ring_PositionOf(base(), kRing, Rec(1)), 1);
}

TEST_F(RecordRingTest, NextIndexWrapsAndNeverDividesByZero) {
  Shape(-1, -1, 0);
  EXPECT_EQ(rr::Ring_NextIndex(base(), kRing, 5), 0);
  Shape(-1, -1, 4);
  EXPECT_EQ(rr::Ring_NextIndex(base(), kRing, -1), 0);
  EXPECT_EQ(rr::Ring_NextIndex(base(), kRing, 3), 0);
  EXPECT_EQ(rr::Ring_NextIndex(base(), kRing, 2), 3);
  Shape(-1, -1, -1);
  // Adding 1 to the largest index wraps to the lowest 32-bit value, whose quotient by -1 does not
  // fit; the answer must still be 0.
  EXPECT_EQ(rr::Ring_NextIndex(base(), kRing, 2147483647), 0);
  // A tail of -1 makes the ring empty even though head is 0.
  Shape(0, -1, 4);
  EXPECT_EQ(rr::Ring_IsEmpty(base(), kRing), 1);
  EXPECT_EQ(rr::Ring_PositionValid(base(), kRing, 0), 0);
}

}  // namespace
