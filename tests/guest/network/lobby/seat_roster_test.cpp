// The seat roster: its lists, searches, counts, walks and compaction, and its seating rules, seat snapshot
// and sync tokens.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/seat_roster.h"
#include "guest/network/lobby/seat_rules.h"
#include "tests/guest/network/lobby/lobby_test_support.h"

namespace {

namespace addr = guest::addr;
namespace sr = guest::seat_roster;
using Words = std::vector<uint32_t>;

constexpr uint32_t kRoster = sr::kLobbyRoster;
using lobby_test::Player;

// The tests start from an active roster of 2 seats, 6 queue entries and 2 overflow entries. The
// record holds the list pointers at +4, +8 and +12, the capacities at +16, +20 and +24, the
// snapshot pointer at +28 and its valid word at +32. A list entry takes 16 bytes: a used byte, the
// player at +4, the mark at +8 and the tokens at +12.
class SeatRosterTest : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    sr::SessionRef_Init(Calls(), base(), kRoster, 2, 6, 2);
    ClearCalls();
  }
  // Writes an entry directly and so goes around the seating rules, which lets a test leave gaps in
  // a list. The mark and the tokens are not touched.
  void Place(uint32_t list_field, int32_t i, uint32_t player) {
    const uint32_t e = U32(kRoster + list_field) + 16 * uint32_t(i);
    PutU8(e, 1);
    PutU32(e + 4, player);
  }
  // Passes up to three arguments in registers and returns only the low 32 bits of r3.
  uint32_t Run3(vela::PPCFunc* fn, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    ctx().r5.u64 = r5;
    Run(fn);
    return ctx().r3.u32;
  }

};

TEST_F(SeatRosterTest, InitAllocatesAndClearsTheFourArrays) {
  EXPECT_EQ(U32(kRoster), 1u);
  EXPECT_EQ((Words{U32(kRoster + 16), U32(kRoster + 20), U32(kRoster + 24)}), (Words{2, 6, 2}));
  // The addresses follow from the order and sizes of the allocations: seats 2 * 16 = 32 bytes,
  // snapshot 32, queue 96 and overflow 32, so the arrays start at 0, 32, 64 and 160 and take 192
  // bytes in all.
  EXPECT_EQ((Words{U32(kRoster + 4), U32(kRoster + 28), U32(kRoster + 8), U32(kRoster + 12)}),
            (Words{kHeap, kHeap + 32, kHeap + 64, kHeap + 160}));
  EXPECT_EQ(Bytes(kHeap, 192), std::vector<uint8_t>(192, 0));
  EXPECT_EQ(U32(kRoster + 32), 0u);
  // A second initialisation frees the first arrays, in order.
  sr::SessionRef_Init(Calls(), base(), kRoster, 2, 6, 2);
  Words freed;
  for (const auto& c : CallsTo(addr::Mem_Free)) freed.push_back(c.r3());
  EXPECT_EQ(freed, (Words{kHeap, kHeap + 32, kHeap + 64, kHeap + 160}));
}

TEST_F(SeatRosterTest, ARefusedArrayLeavesTheRosterInactive) {
  Refuse(1);
  next_ = kHeap + 0x1000;
  sr::SessionRef_Init(Calls(), base(), kRoster, 2, 6, 2);
  EXPECT_EQ(U32(kRoster), 0u);
  // A single refusal clears all four pointers, so no half-built roster stays behind.
  for (uint32_t f : {4u, 8u, 12u, 28u}) EXPECT_EQ(U32(kRoster + f), 0u) << f;
  // Key 0 would find a free entry in an active roster, so -1 here shows that the roster is
  // inactive.
  EXPECT_EQ(sr::SessionRef_FindInSeats(base(), kRoster, 0), -1);
  EXPECT_EQ(Run3(guest::SessionRef_CountPlayers, kRoster), 0u);
}

TEST_F(SeatRosterTest, ReleaseAndConstructClearTheRecord) {
  sr::SessionRef_Release(Calls(), base(), kRoster);
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 4u);
  EXPECT_EQ(U32(kRoster), 0u);
  EXPECT_EQ(U32(kRoster + 16), 2u);  // the capacities stay
  ClearCalls();
  sr::SessionRef_Release(Calls(), base(), kRoster);
  // The first release cleared the pointers, so a second one has nothing to free.
  EXPECT_TRUE(CallsTo(addr::Mem_Free).empty());
  sr::SessionRef_Construct(base(), kRoster);
  // Unlike the release, the construction also clears the capacities, all 36 bytes of the record.
  EXPECT_EQ(Bytes(kRoster, 36), std::vector<uint8_t>(36, 0));
}

TEST_F(SeatRosterTest, SearchesFindPlayersAndTheFirstFreeEntry) {
  Place(4, 0, Player(1));
  Place(4, 1, Player(2));
  Place(8, 3, Player(3));
  Place(12, 0, Player(4));
  EXPECT_EQ(sr::SessionRef_FindInSeats(base(), kRoster, Player(2)), 1);
  EXPECT_EQ(sr::SessionRef_FindInSeats(base(), kRoster, 0), -1);  // full
  // Key 0 asks for the first free entry. The seats above have none and answer -1; the queue's
  // entry 0 is free.
  EXPECT_EQ(sr::SessionRef_FindInQueue(base(), kRoster, 0), 0);
  EXPECT_EQ(sr::SessionRef_FindInQueue(base(), kRoster, Player(3)), 3);
  EXPECT_EQ(sr::SessionRef_FindInOverflow(base(), kRoster, Player(4)), 0);
  // A queue index is moved up by the seat capacity: 2 + 3 = 5. The overflow list is not searched.
  EXPECT_EQ(sr::SessionRef_FindInBothLists(base(), kRoster, Player(3)), 5);
  EXPECT_EQ(sr::SessionRef_FindInBothLists(base(), kRoster, Player(1)), 0);
  EXPECT_EQ(sr::SessionRef_FindInBothLists(base(), kRoster, Player(4)), -1);
  // A free entry's old player is no key.
  PutU8(U32(kRoster + 8) + 48, 0);
  EXPECT_EQ(sr::SessionRef_FindInQueue(base(), kRoster, Player(3)), -1);
  // A list of no entries answers -1 even for key 0.
  EXPECT_EQ(sr::SessionRef_FindInList(base(), U32(kRoster + 8), 0, 0), -1);
}

TEST_F(SeatRosterTest, GetIndexedRunsThroughSeatsThenQueue) {
  Place(4, 1, Player(2));
  Place(8, 5, Player(3));
  struct Case {
    int32_t index;
    uint32_t want;
  };
  // Index 7 is 2 + 5, the last queue entry, and 8 is one past the end. A free seat and both
  // indices out of range answer 0.
  for (const Case& c : {Case{1, Player(2)}, Case{7, Player(3)}, Case{0, 0}, Case{-1, 0}, Case{8, 0}}) {
    EXPECT_EQ(Run3(guest::SessionRef_GetIndexed, kRoster, uint32_t(c.index)), c.want) << c.index;
  }
}

TEST_F(SeatRosterTest, CountsLeaveOutTheOverflow) {
  Place(4, 0, Player(1));
  Place(8, 2, Player(3));
  Place(8, 4, Player(5));
  Place(12, 1, Player(6));
  EXPECT_EQ(sr::SessionRef_CountSeated(base(), kRoster), 1);
  EXPECT_EQ(sr::SessionRef_CountQueued(base(), kRoster), 2);
  // One seated and two queued players make 3; the player in the overflow is not counted.
  EXPECT_EQ(Run3(guest::SessionRef_CountPlayers, kRoster), 3u);
  EXPECT_EQ(sr::SessionRef_SeatsFull(base(), kRoster), 0);
  Place(4, 1, Player(2));
  EXPECT_EQ(sr::SessionRef_SeatsFull(base(), kRoster), 1);
  // The entries are still filled, so the answers of 0 below come from the active word alone.
  PutU32(kRoster, 0);
  EXPECT_EQ(sr::SessionRef_SeatsFull(base(), kRoster), 0);
  EXPECT_EQ(sr::SessionRef_CountSeated(base(), kRoster), 0);
  EXPECT_EQ(Run3(guest::SessionRef_GetIndexed, kRoster, 0), 0u);
}

TEST_F(SeatRosterTest, ForEachPlayerWalksSeatsThenQueueUntilStopped) {
  Place(4, 1, Player(2));
  Place(8, 0, Player(3));
  Place(8, 2, Player(5));
  Place(12, 0, Player(6));
  int stop_at = -1, n = 0;
  // The callback answers 0x100 at the stop: a nonzero word whose low byte is 0. This pins the test
  // on the low byte. With stop_at at -1 the counter never matches and the walk runs to its end.
  Stub(kCallback, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (n++ == stop_at) ? 0x100 : 1; });
  Run3(guest::SessionRef_ForEachPlayer, kRoster, kCallback, 0x1234);
  const auto calls = CallsTo(kCallback);
  ASSERT_EQ(calls.size(), 3u);
  struct Want {
    uint32_t slot, player, seat, first;
  };
  // The last column is 1 for the first player met in each list, not for entry 0: player 2 sits in
  // seat 1 behind an empty seat and still counts as first.
  const Want want[] = {{2, Player(2), 1, 1}, {3, Player(3), 0, 1}, {5, Player(5), 0, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].r3(), want[i].slot);
    EXPECT_EQ(calls[i].r4(), want[i].player);
    EXPECT_EQ(calls[i].r5(), want[i].seat);
    EXPECT_EQ(calls[i].r6(), want[i].first);
    EXPECT_EQ(uint32_t(calls[i].r[4]), 0x1234u);
  }
  // A result whose low byte is 0 on the first seated player stops before the queue.
  ClearCalls();
  // The stub holds n by reference, so the counter must restart for the first call to match
  // stop_at.
  n = 0;
  stop_at = 0;
  Run3(guest::SessionRef_ForEachPlayer, kRoster, kCallback, 0);
  EXPECT_EQ(CallsTo(kCallback).size(), 1u);
  PutU32(kRoster, 0);
  ClearCalls();
  Run3(guest::SessionRef_ForEachPlayer, kRoster, kCallback, 0);
  EXPECT_TRUE(CallsTo(kCallback).empty());
}

TEST_F(SeatRosterTest, CompactMovesTheUsedEntriesToTheFront) {
  const uint32_t list = U32(kRoster + 8);
  Place(8, 0, Player(1));
  Place(8, 2, Player(2));
  Place(8, 4, Player(3));
  // This is the token word of entry 2, which compaction brings to entry 1.
  PutU32(list + 32 + 12, 7);  // tokens move with the entry
  sr::SessionRef_CompactList(base(), list, 5);
  Words players, used;
  for (uint32_t i = 0; i < 5; ++i) {
    used.push_back(U8(list + 16 * i));
    players.push_back(U32(list + 16 * i + 4));
  }
  EXPECT_EQ(used, (Words{1, 1, 1, 0, 0}));
  // Only the first three players are compared, since a vacated entry may still hold an old one.
  EXPECT_EQ((Words{players[0], players[1], players[2]}), (Words{Player(1), Player(2), Player(3)}));
  EXPECT_EQ(U32(list + 16 + 12), 7u);
  EXPECT_EQ(U32(list + 64 + 4), Player(3));  // a vacated entry keeps its other bytes
  const auto before = Snapshot();
  sr::SessionRef_CompactList(base(), list, 1);
  sr::SessionRef_CompactList(base(), list, 3);  // full: nothing to do
  EXPECT_TRUE(before.Changes().empty());
}

// The seating rules, seat snapshot and sync tokens.
class SeatRulesTest : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    sr::SessionRef_Init(*caller_, base(), kRoster, 2, 6, 2);
  }
  // With a flag whose low byte is 0 the player takes a seat, or is queued with the mark if none is
  // free. A nonzero low byte queues without the mark and can go on to the overflow.
  int32_t Add(uint32_t n, uint32_t flag = 0) { return sr::SessionRef_AddPlayer(base(), kRoster, Player(n), flag); }
  // The players of a list in index order (0 for a free entry), and their marks.
  Words List(uint32_t field, uint32_t cap_field, uint32_t at = 4) const {
    // With at = 4 the result holds the player words; with another offset it holds the byte there,
    // as 8 for the marks. A free entry gives 0 in both cases.
    Words out;
    const uint32_t list = U32(kRoster + field);
    for (uint32_t i = 0; i < U32(kRoster + cap_field); ++i) {
      const uint32_t e = list + 16 * i;
      out.push_back(U8(e) == 0 ? 0 : (at == 4 ? U32(e + 4) : U8(e + at)));
    }
    return out;
  }
  Words Seats() const { return List(4, 16); }
  Words Queue() const { return List(8, 20); }
  uint32_t TokensOf(uint32_t field, uint32_t i) const { return U32(U32(kRoster + field) + 16 * i + 12); }
  void SetTokens(uint32_t field, uint32_t i, uint32_t t) { PutU32(U32(kRoster + field) + 16 * i + 12, t); }

};

TEST_F(SeatRulesTest, AddingFillsSeatsThenQueueThenRefuses) {
  Words results;
  for (uint32_t n = 0; n < 9; ++n) results.push_back(uint32_t(Add(n)));
  // The answers are roster indices: seats 0 and 1, then 2 plus the queue index. The ninth player
  // is refused although the overflow is empty, since without the flag it is not used.
  EXPECT_EQ(results, (Words{0, 1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFFu}));
  EXPECT_EQ(List(8, 20, 8), (Words{1, 1, 1, 1, 1, 1}));
  // A player already present answers with the index within the list alone, so player 5, first
  // answered with 5, now gives 3.
  EXPECT_EQ(Add(5), 3);  // already waiting in queue entry 3
  // Player 0 is found as the first free entry of a list (here the overflow's) and changes nothing.
  EXPECT_EQ(sr::SessionRef_AddPlayer(base(), kRoster, 0, 0), 0);
  EXPECT_EQ(U8(U32(kRoster + 12)), 0u);
}

TEST_F(SeatRulesTest, AddingWithTheQueueFlagQueuesThenOverflows) {
  EXPECT_EQ(Add(1, 1), 2);  // a seat is free, still queued, without the mark
  EXPECT_EQ(List(8, 20, 8)[0], 0u);
  for (uint32_t n = 2; n < 7; ++n) Add(n, 0x101);
  // Overflow indices follow both other lists: 2 + 6 + 0 = 8.
  EXPECT_EQ(Add(7, 1), 8);   // overflow entry 0
  EXPECT_EQ(Add(8, 1), 9);
  EXPECT_EQ(Add(9, 1), -1);
  EXPECT_EQ(Add(7, 1), 0);   // found in the overflow list: its own index
  PutU32(kRoster, 0);
  EXPECT_EQ(Add(9), -1);
}

TEST_F(SeatRulesTest, RemovingASeatedPlayerSeatsTheFirstMarkedQueued) {
  Add(1);
  Add(2);
  Add(3, 1);  // queued without the mark
  Add(4);     // queued with the mark
  SetTokens(4, 0, 5);
  sr::SessionRef_RemovePlayer(base(), kRoster, Player(1));
  // Player 2 moves up to seat 0, and the marked player 4 takes the freed seat 1, passing player 3,
  // who is ahead in the queue but has no mark.
  EXPECT_EQ(Seats(), (Words{Player(2), Player(4)}));
  EXPECT_EQ(Queue(), (Words{Player(3), 0, 0, 0, 0, 0}));
  // The queued player without the mark stays queued although a seat is free.
  sr::SessionRef_RemovePlayer(base(), kRoster, Player(4));
  EXPECT_EQ(Seats(), (Words{Player(2), 0}));
  EXPECT_EQ(Queue(), (Words{Player(3), 0, 0, 0, 0, 0}));
  sr::SessionRef_RemovePlayer(base(), kRoster, Player(3));
  EXPECT_EQ(Queue(), (Words{0, 0, 0, 0, 0, 0}));
  const auto before = Snapshot();
  sr::SessionRef_RemovePlayer(base(), kRoster, Player(9));
  // The routines may use guest stack, so only changes outside the stack count.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SeatRulesTest, RemovingFromTheOverflowClearsTheEntryOnly) {
  for (uint32_t n = 1; n <= 6; ++n) Add(n, 1);
  Add(7, 1);
  Add(8, 1);
  sr::SessionRef_RemovePlayer(base(), kRoster, Player(7));
  // The overflow is not compacted: player 8 keeps entry 1, and entry 0 is left free.
  EXPECT_EQ(List(12, 24), (Words{0, Player(8)}));
}

TEST_F(SeatRulesTest, SeatPlayerMovesAQueuedOrSeatedPlayer) {
  Add(1);
  Add(2);
  Add(3);  // queued, marked
  sr::SessionRef_SeatPlayer(base(), kRoster, 0, Player(3));
  EXPECT_EQ(Seats(), (Words{Player(3), Player(2)}));
  // The player put out of the seat goes to the queue with the mark and so can be seated again by
  // the rules.
  EXPECT_EQ(Queue()[0], Player(1));
  EXPECT_EQ(List(8, 20, 8)[0], 1u);
  // Two seated players change seats.
  sr::SessionRef_SeatPlayer(base(), kRoster, 0, Player(2));
  EXPECT_EQ(Seats(), (Words{Player(2), Player(3)}));
  // A player already in seat s, and player 0 without a marked queued player, change nothing.
  sr::SessionRef_RemovePlayer(base(), kRoster, Player(1));
  const auto before = Snapshot();
  sr::SessionRef_SeatPlayer(base(), kRoster, 0, Player(2));
  sr::SessionRef_SeatPlayer(base(), kRoster, 1, 0);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  // Player 0 seats the first marked queued player.
  Add(4);
  sr::SessionRef_SeatPlayer(base(), kRoster, 1, 0);
  EXPECT_EQ(Seats(), (Words{Player(2), Player(4)}));
  EXPECT_EQ(Queue()[0], Player(3));
}

TEST_F(SeatRulesTest, SnapshotRecordsTheSeatedPlayers) {
  Add(3);
  Add(5);
  EXPECT_EQ(sr::SessionRef_SnapshotValid(base(), kRoster), 0u);
  sr::SessionRef_TakeSnapshot(*caller_, base(), kRoster);
  EXPECT_EQ(sr::SessionRef_SnapshotValid(base(), kRoster), 1u);
  // A snapshot record takes 16 bytes: a used byte, the slot at +4 and the 64-bit id at +8. The
  // second seat's id is therefore at 16 + 8 = 24.
  const uint32_t snap = U32(kRoster + 28);
  EXPECT_EQ(U8(snap), 1u);
  EXPECT_EQ(U32(snap + 4), 3u);
  EXPECT_EQ(U64(snap + 8), 0x1003u);
  EXPECT_EQ(U64(snap + 24), 0x1005u);
  int calls = 0;
  // The first answer, 0x201, has a low byte of 1 and lets the walk go on to the second record.
  Stub(kCallback, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ++calls == 1 ? 0x201 : 0; });
  sr::SessionRef_ForEachSnapshot(*caller_, base(), kRoster, kCallback, 77);
  const auto got = CallsTo(kCallback);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].r3(), snap + 8);
  EXPECT_EQ(got[0].r4(), 3u);
  EXPECT_EQ(got[0].r5(), 77u);
  // The valid word is read and cleared on an inactive roster too.
  PutU32(kRoster, 0);
  EXPECT_EQ(sr::SessionRef_SnapshotValid(base(), kRoster), 1u);
  sr::SessionRef_ClearSnapshot(base(), kRoster);
  EXPECT_EQ(sr::SessionRef_SnapshotValid(base(), kRoster), 0u);
}

TEST_F(SeatRulesTest, TheSyncBarrierTakesATokenFromEachWhenAllHaveOne) {
  Add(1);
  Add(2);
  SetTokens(4, 0, 2);
  EXPECT_EQ(sr::SessionRef_ConsumeSync(*caller_, base(), kRoster, 1), 1);
  // Player 2 has no token yet, so the barrier takes none from player 1 either.
  EXPECT_EQ((Words{TokensOf(4, 0), TokensOf(4, 1)}), (Words{2, 0}));
  sr::SessionRef_BumpTokenBySlot(*caller_, base(), kRoster, 2);
  EXPECT_EQ(sr::SessionRef_ConsumeSync(*caller_, base(), kRoster, 1), 1);
  // With tokens of 2 and 1 each player gives one. The answer is 1 as it was before, so it does not
  // tell whether tokens were taken.
  EXPECT_EQ((Words{TokensOf(4, 0), TokensOf(4, 1)}), (Words{1, 0}));
  // Not local: 0 and nothing taken.
  PutU8(Player(2) + 1, 0);
  SetTokens(4, 1, 1);
  EXPECT_EQ(sr::SessionRef_ConsumeSync(*caller_, base(), kRoster, 2), 0);
  EXPECT_EQ((Words{TokensOf(4, 0), TokensOf(4, 1)}), (Words{1, 1}));
  // A player with byte +56 set is left out of the barrier but still gives a token.
  PutU8(Player(2) + 56, 1);
  SetTokens(4, 0, 1);
  EXPECT_EQ(sr::SessionRef_ConsumeSync(*caller_, base(), kRoster, 1), 0);
  EXPECT_EQ((Words{TokensOf(4, 0), TokensOf(4, 1)}), (Words{0, 0}));
  sr::SessionRef_BumpTokenBySlot(*caller_, base(), kRoster, 9);  // nobody in the roster
  sr::SessionRef_ClearTokens(base(), kRoster);
  EXPECT_EQ((Words{TokensOf(4, 0), TokensOf(4, 1)}), (Words{0, 0}));
  // A slot without a player answers 0.
  EXPECT_EQ(sr::SessionRef_ConsumeSync(*caller_, base(), kRoster, 12), 0);
}

}  // namespace
