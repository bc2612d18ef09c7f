// The lobby request ring: membership, the next index, the removal of the oldest entry and the queue's
// construction.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace request_ring_test {

using namespace game_lobby_test;

constexpr uint32_t kRing = 0x406B0000u, kQueue = 0x83C24F88u;

class RequestRingTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // An empty ring is marked by -1 in both the first and the last index.
    Stub(addr::LobbyRing_Clear, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, 0xFFFFFFFFu);
      vela::Store32(b, c.r3.u32 + 4, 0xFFFFFFFFu);
    });
    Stub(addr::LobbyRing_Init, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32 + 12, c.r4.u32);
      vela::Store32(b, c.r3.u32 + 8, c.r5.u32);
      vela::Store32(b, c.r3.u32, 0xFFFFFFFFu);
      vela::Store32(b, c.r3.u32 + 4, 0xFFFFFFFFu);
    });
  }
  // The words are the first index, the last index, the capacity and the address of the entries.
  // Both indices are inclusive, so equal ones mean a single entry.
  void PutRing(int32_t first, int32_t last, int32_t capacity) {
    PutWords(kRing, {uint32_t(first), uint32_t(last), uint32_t(capacity), 0x406B1000u});
  }
  // Returns the members between the two bounds, inclusive. The tests also probe negative indices
  // and those past the capacity.
  std::vector<int32_t> Contained(int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t i = from; i <= to; ++i) {
      if (Run(addr::LobbyRing_Contains, {kRing, S(i)})) out.push_back(i);
    }
    return out;
  }
};

TEST_F(RequestRingTest, MembershipWrapsPastTheEnd) {
  PutRing(-1, -1, 60);
  EXPECT_TRUE(Contained(-2, 61).empty()) << "an empty ring";
  // With first after last the range wraps: 58 and 59, then 0 and 1. Indices 60 and 61 stay
  // outside, although they are above 58.
  PutRing(58, 1, 60);
  EXPECT_EQ(Contained(-2, 61), (std::vector<int32_t>{0, 1, 58, 59}));
  PutRing(5, 5, 60);
  EXPECT_EQ(Contained(-2, 61), std::vector<int32_t>{5});
  PutRing(3, 6, 60);
  EXPECT_EQ(Contained(-2, 61), (std::vector<int32_t>{3, 4, 5, 6}));
  PutRing(0, 59, 60);
  EXPECT_EQ(Contained(59, 61), std::vector<int32_t>{59});
}

TEST_F(RequestRingTest, NextIndexAndRemoval) {
  struct Case { int32_t capacity, index, next; };
  // A capacity of zero or less gives 0 for the indices tried, even for 0x7FFFFFFF, where adding
  // one would overflow. A negative index is simply increased and not clamped.
  for (const Case& c : {Case{60, 59, 0}, Case{60, 3, 4}, Case{0, 7, 0}, Case{-1, int32_t(0x7FFFFFFF), 0},
                        Case{60, -5, -4}}) {
    PutRing(0, 0, c.capacity);
    EXPECT_EQ(int32_t(Run(addr::LobbyRing_NextIndex, {kRing, S(c.index)})), c.next) << c.capacity << " " << c.index;
  }
  // Removing the only entry resets both indices to -1 rather than moving first past last, which
  // would look like a wrapped ring.
  PutRing(5, 5, 60);
  Run(addr::LobbyRing_PopFront, {kRing});
  EXPECT_EQ(U32(kRing), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRing + 4), 0xFFFFFFFFu);
  Run(addr::LobbyRing_PopFront, {kRing});
  EXPECT_EQ(U32(kRing), 0xFFFFFFFFu) << "an empty ring stays empty";
  // First wraps from 59 to 0 while last keeps 2.
  PutRing(59, 2, 60);
  PutU32(0x406B1000u + 24 * 59, 0x12345678u);
  const auto before = Snapshot();
  Run(addr::LobbyRing_PopFront, {kRing});
  EXPECT_EQ(U32(kRing), 0u);
  EXPECT_EQ(U32(kRing + 4), 2u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kRing, 4}}).empty()) << "the entry's bytes stay";
}

TEST_F(RequestRingTest, QueueConstructedEmpty) {
  // A non-zero start value makes the constructor's write of zero visible.
  PutU32(kQueue, 9);
  EXPECT_EQ(Run(addr::LobbyRequestQueue_Construct, {kQueue}), kQueue);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::LobbyRing_Clear, addr::LobbyRing_Init}));
  // The ring begins 4 bytes into the queue and takes 16, so its entries start at +20.
  EXPECT_EQ(Calls()[1].r3(), kQueue + 4);
  EXPECT_EQ(Calls()[1].r4(), kQueue + 20);
  EXPECT_EQ(Calls()[1].r5(), 60u);
  EXPECT_EQ(U32(kQueue), 0u);
  PutU32(kRing, 0);
  EXPECT_EQ(Run(addr::LobbyRing_Contains, {kQueue + 4, 0}), 0u) << "a new ring holds nothing";
}

}  // namespace request_ring_test
