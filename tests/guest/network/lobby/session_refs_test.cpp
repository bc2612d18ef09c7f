// The seat roster's and the tournament record's operations as the game calls them, at their guest addresses:
// the registers they take and answer (-1 widened to the whole register), the calls they make and the bytes
// they leave.
#include <gtest/gtest.h>

#include <vector>

#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/seat_roster.h"
#include "guest/network/lobby/tournament.h"
#include "tests/guest/network/lobby/lobby_test_support.h"

namespace {

namespace addr = guest::addr;
namespace sr = guest::seat_roster;
namespace tn = guest::tournament;
using lobby_test::Player;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
using Words = std::vector<uint32_t>;

// Minus one over all 64 bits of r3. A routine that filled only the low word would leave 0xFFFFFFFF
// and fail the comparison.
constexpr uint64_t kNone = ~0ull;
constexpr uint32_t kRoster = sr::kLobbyRoster, kT = tn::kLobbyTournament;

// One query: the routine, r3..r5, and the whole r3 it answers.
struct Query {
  uint32_t routine, r3, r4, r5;
  uint64_t answer;
};

// Runs the routines by their guest addresses with arguments in registers, so that the tests cover
// what guest code sees and not only the C++ functions behind it. The walk callback is stubbed to
// answer 1, which lets the walks run to their end.
class SessionRefTest : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    ctx().r1.u64 = kStackTop - 0x100;
    Stub(kCallback, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  }
  const std::vector<pugil::testing::StubCall>& Recorded() const { return GuestTest::Calls(); }
  // Returns the whole r3, as the widening of -1 cannot be seen in the low word.
  uint64_t Call(uint32_t routine, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    ctx().r5.u64 = r5;
    CallGuest(routine);
    return ctx().r3.u64;
  }
  // Each query answers as given and writes nothing.
  void ExpectQueries(std::initializer_list<Query> queries) {
    for (const Query& q : queries) {
      // A fresh snapshot for each query ties an unexpected write to the routine that made it. No
      // range is left out, so a query may not write to the guest stack either.
      const auto before = Snapshot();
      EXPECT_EQ(Call(q.routine, q.r3, q.r4, q.r5), q.answer) << std::hex << q.routine << " " << q.r4;
      EXPECT_TRUE(before.Changes().empty()) << std::hex << q.routine << DescribeChanges(before.Changes());
    }
  }
};

// A 2 + 6 + 2 roster: seats P1 and P2, queue entries 0 (P3, marked) and 2 (P5, not marked), overflow entry 1
// (P6).
class RosterRoutinesTest : public SessionRefTest {
 protected:
  void SetUp() override {
    SessionRefTest::SetUp();
    sr::SessionRef_Init(*caller_, base(), kRoster, 2, 6, 2);
    Place(sr::kSeats, 0, Player(1), 1);
    Place(sr::kSeats, 1, Player(2), 1);
    Place(sr::kQueue, 0, Player(3), 1);
    Place(sr::kQueue, 2, Player(5), 0);
    Place(sr::kOverflow, 1, Player(6), 0);
    // Drops the allocations recorded during the set-up, so that Recorded() starts empty and a test
    // can demand that a routine makes no calls.
    ClearCalls();
  }
  uint32_t Entry(uint32_t list, uint32_t i) const { return U32(kRoster + list) + 16 * i; }
  // Writes the used byte, player and mark straight into the entry. This allows the gap at queue
  // entry 1, which adding players in turn would not leave.
  void Place(uint32_t list, uint32_t i, uint32_t player, uint8_t mark) {
    PutU8(Entry(list, i), 1);
    PutU32(Entry(list, i) + 4, player);
    PutU8(Entry(list, i) + 8, mark);
  }
  // The players of a list in index order, 0 for a free entry.
  Words Players(uint32_t list, uint32_t count) const {
    Words out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(U8(Entry(list, i)) != 0 ? U32(Entry(list, i) + 4) : 0);
    return out;
  }
  // The changes outside the seat, queue and overflow entries.
  std::vector<pugil::testing::ByteChange> OutsideLists(const pugil::testing::MemorySnapshot& before) const {
    // The sizes are the capacities times 16 bytes: 32 for the seats, 96 for the queue and 32 for
    // the overflow.
    return before.ChangesOutside(
        {{U32(kRoster + sr::kSeats), 32}, {U32(kRoster + sr::kQueue), 96}, {U32(kRoster + sr::kOverflow), 32}});
  }
};

TEST_F(RosterRoutinesTest, TheSearchesAndCountsAnswerInTheWholeRegister) {
  // Player 5 is in queue entry 2, so the queue search answers 2 and the search of both lists 2 + 2
  // = 4.
  ExpectQueries({
      {addr::SessionRef_FindInSeats, kRoster, Player(2), 0, 1},
      {addr::SessionRef_FindInSeats, kRoster, Player(3), 0, kNone},
      {addr::SessionRef_FindInQueue, kRoster, Player(5), 0, 2},
      {addr::SessionRef_FindInQueue, kRoster, Player(1), 0, kNone},
      {addr::SessionRef_FindInQueue, kRoster, 0, 0, 1},  // key 0: the first free entry
      {addr::SessionRef_FindInBothLists, kRoster, Player(1), 0, 0},
      {addr::SessionRef_FindInBothLists, kRoster, Player(5), 0, 4},
      {addr::SessionRef_FindInBothLists, kRoster, Player(6), 0, kNone},  // the overflow has no roster index
      {addr::SessionRef_SeatsFull, kRoster, 0, 0, 1},
      {addr::SessionRef_SnapshotValid, kRoster, 0, 0, 0},
  });
  EXPECT_TRUE(Recorded().empty());
  // Only the used byte is cleared; that alone makes the seat count as free.
  PutU8(Entry(sr::kSeats, 1), 0);
  ExpectQueries({{addr::SessionRef_SeatsFull, kRoster, 0, 0, 0}});
  // An inactive roster answers -1 and 0 without looking at its lists.
  PutU32(kRoster + sr::kActive, 0);
  ExpectQueries({
      {addr::SessionRef_FindInSeats, kRoster, Player(1), 0, kNone},
      {addr::SessionRef_FindInQueue, kRoster, Player(3), 0, kNone},
      {addr::SessionRef_FindInBothLists, kRoster, Player(1), 0, kNone},
      {addr::SessionRef_SeatsFull, kRoster, 0, 0, 0},
  });
}

TEST_F(RosterRoutinesTest, AddingQueuesWhenTheSeatsAreFullAndTheFlagChoosesTheMark) {
  auto before = Snapshot();
  // Both seats are taken, so player 7 goes to the first free queue entry, 1, and the answer is 2 +
  // 1 = 3.
  EXPECT_EQ(Call(addr::SessionRef_AddPlayer, kRoster, Player(7), 0), 3u);
  EXPECT_EQ(Players(sr::kQueue, 6), (Words{Player(3), Player(7), Player(5), 0, 0, 0}));
  EXPECT_EQ(U8(Entry(sr::kQueue, 1) + 8), 1u);
  EXPECT_TRUE(OutsideLists(before).empty()) << DescribeChanges(OutsideLists(before));
  // Already queued: its queue index, unchanged and without the seat offset.
  before = Snapshot();
  // The flag 0x100 has a low byte of 0 and counts as not set. Player 5 is found where it is, and
  // the answer is the plain queue index 2.
  EXPECT_EQ(Call(addr::SessionRef_AddPlayer, kRoster, Player(5), 0x100), 2u);
  EXPECT_TRUE(before.Changes().empty());
  // The low byte of the flag queues without the mark.
  EXPECT_EQ(Call(addr::SessionRef_AddPlayer, kRoster, Player(8), 0x101), 5u);
  // The new player is in queue entry 3, which gives the answer 2 + 3 = 5, and has no mark.
  EXPECT_EQ(U8(Entry(sr::kQueue, 3) + 8), 0u);
  EXPECT_TRUE(Recorded().empty());
  PutU32(kRoster + sr::kActive, 0);
  EXPECT_EQ(Call(addr::SessionRef_AddPlayer, kRoster, Player(9), 0), kNone);
}

TEST_F(RosterRoutinesTest, RemovingASeatedPlayerSeatsTheFirstMarkedQueued) {
  const auto before = Snapshot();
  Call(addr::SessionRef_RemovePlayer, kRoster, Player(1));
  // Player 2 closes up to seat 0 and player 3, queued with the mark, takes seat 1. The queue then
  // closes up as well, so player 5 lands in entry 0.
  EXPECT_EQ(Players(sr::kSeats, 2), (Words{Player(2), Player(3)}));
  EXPECT_EQ(Players(sr::kQueue, 6), (Words{Player(5), 0, 0, 0, 0, 0}));
  EXPECT_TRUE(OutsideLists(before).empty()) << DescribeChanges(OutsideLists(before));
  // The overflow entry is cleared and the list is not compacted.
  Call(addr::SessionRef_RemovePlayer, kRoster, Player(6));
  // All 16 bytes are cleared here, whereas an entry vacated by compaction keeps its old player
  // word.
  EXPECT_EQ(Bytes(Entry(sr::kOverflow, 1), 16), std::vector<uint8_t>(16, 0));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RosterRoutinesTest, SeatingAQueuedPlayerSendsTheSeatsOccupantToTheQueue) {
  const auto before = Snapshot();
  Call(addr::SessionRef_SeatPlayer, kRoster, 0, Player(5));
  // Player 5 has no mark and is seated all the same: the mark matters for the automatic choice,
  // not for a player named in the call.
  EXPECT_EQ(Players(sr::kSeats, 2), (Words{Player(5), Player(2)}));
  EXPECT_EQ(Players(sr::kQueue, 6), (Words{Player(3), Player(1), 0, 0, 0, 0}));
  // The displaced player 1 comes into the queue with the mark, behind player 3, and the gaps of
  // the queue are closed.
  EXPECT_EQ(U8(Entry(sr::kQueue, 1) + 8), 1u);
  EXPECT_TRUE(OutsideLists(before).empty()) << DescribeChanges(OutsideLists(before));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RosterRoutinesTest, TheSnapshotIsTakenWalkedAndCleared) {
  Call(addr::SessionRef_TakeSnapshot, kRoster);
  // Three calls are made for each seated player, in this order: the slot, the validity and the
  // pointer to the id. Queued players are not asked.
  EXPECT_EQ(Targets(Recorded()), (Words{addr::LobbyPlayer_GetSlot, addr::LobbyPlayer_IsValid, addr::LobbyPlayer_IdPtr,
                                     addr::LobbyPlayer_GetSlot, addr::LobbyPlayer_IsValid, addr::LobbyPlayer_IdPtr}));
  const uint32_t snap = U32(kRoster + sr::kSnapshot);
  EXPECT_EQ((Words{U8(snap), U32(snap + 4), U8(snap + 16), U32(snap + 20)}), (Words{1, 1, 1, 2}));
  EXPECT_EQ(U64(snap + 8), 0x1001u);
  EXPECT_EQ(U64(snap + 24), 0x1002u);
  EXPECT_EQ(Call(addr::SessionRef_SnapshotValid, kRoster), 1u);
  ClearCalls();
  Call(addr::SessionRef_ForEachSnapshot, kRoster, kCallback, 0x55);
  const auto walked = CallsTo(kCallback);
  ASSERT_EQ(walked.size(), 2u);
  // The callback gets a pointer to the id inside the record, at snapshot + 8, then the slot and
  // the context passed through.
  EXPECT_EQ((Words{walked[0].r3(), walked[0].r4(), walked[0].r5()}), (Words{snap + 8, 1, 0x55}));
  EXPECT_EQ((Words{walked[1].r3(), walked[1].r4(), walked[1].r5()}), (Words{snap + 24, 2, 0x55}));
  const auto before = Snapshot();
  Call(addr::SessionRef_ClearSnapshot, kRoster);
  EXPECT_EQ(U32(kRoster + sr::kSnapshotValid), 0u);
  // Clearing resets the valid word alone. The records stay in memory, and the walk below makes no
  // callback because it looks at that word first.
  EXPECT_TRUE(before.ChangesOutside({{kRoster + sr::kSnapshotValid, 4}}).empty());
  ClearCalls();
  Call(addr::SessionRef_ForEachSnapshot, kRoster, kCallback, 0x55);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RosterRoutinesTest, TokensCountPerSlotAndAreCleared) {
  // Slot 5 belongs to the player in queue entry 2, so the token is counted there.
  Call(addr::SessionRef_BumpTokenBySlot, kRoster, 5);
  Call(addr::SessionRef_BumpTokenBySlot, kRoster, 6);  // in the overflow: not counted
  // Both runs look up the player and check it. The overflow case differs only in the search that
  // follows, which finds no entry to count in.
  EXPECT_EQ(Targets(Recorded()), (Words{addr::Lobby_GetPlayerBySlot, addr::LobbyPlayer_IsValid,
                                     addr::Lobby_GetPlayerBySlot, addr::LobbyPlayer_IsValid}));
  EXPECT_EQ(CallsTo(addr::Lobby_GetPlayerBySlot)[0].r3(), 5u);
  EXPECT_EQ(U32(Entry(sr::kQueue, 2) + 12), 1u);
  EXPECT_EQ(U32(Entry(sr::kOverflow, 1) + 12), 0u);
  // Entry 4 is free, so its count of 3 shows that the clearing goes over the entries without
  // looking at the used byte.
  PutU32(Entry(sr::kQueue, 4) + 12, 3);  // a free entry's count is cleared too
  Call(addr::SessionRef_ClearTokens, kRoster);
  EXPECT_EQ((Words{U32(Entry(sr::kQueue, 2) + 12), U32(Entry(sr::kQueue, 4) + 12)}), (Words{0, 0}));
}

TEST_F(RosterRoutinesTest, ReleaseFreesTheFourArraysInOrder) {
  // The pointers are read in the expected order of release, which is also the order of allocation,
  // with the snapshot before the queue.
  const Words arrays{U32(kRoster + sr::kSeats), U32(kRoster + sr::kSnapshot), U32(kRoster + sr::kQueue),
                     U32(kRoster + sr::kOverflow)};
  PutU32(kRoster + sr::kSnapshotValid, 1);
  const auto before = Snapshot();
  Call(addr::SessionRef_Release, kRoster);
  Words freed;
  for (const auto& c : Recorded()) freed.push_back(c.r3());
  EXPECT_EQ(Targets(Recorded()), Words(4, addr::Mem_Free));
  EXPECT_EQ(freed, arrays);
  for (const uint32_t f : {sr::kActive, sr::kSeats, sr::kQueue, sr::kOverflow, sr::kSnapshot, sr::kSnapshotValid}) {
    EXPECT_EQ(U32(kRoster + f), 0u) << f;
  }
  EXPECT_EQ(U32(kRoster + sr::kSeatCapacity), 2u);
  // The two ranges leave out bytes 16 to 27, the three capacities, so a change to any of them
  // would fail here.
  EXPECT_TRUE(before.ChangesOutside({{kRoster, 16}, {kRoster + 28, 8}}).empty());
}

// A tournament of three entrants P0, P1 and P2 built without the shuffle: leaves 2, 3 and 4 hold them, and
// node 1 is the match of P1 and P2. Only P0 is local.
class TournamentRoutinesTest : public SessionRefTest {
 protected:
  void SetUp() override {
    SessionRefTest::SetUp();
    // The stub writes -1 into both words of the ring given in r3, so the bracket is built on an
    // empty ring.
    Stub(addr::IndexRing_Clear, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r3.u32, {~0u, ~0u}); });
    // Byte +1 is the local mark. Clearing it for players 1 and 2 leaves player 0 as the only local
    // one.
    PutU8(Player(1) + 1, 0);
    PutU8(Player(2) + 1, 0);
    tn::Tournament_Construct(base(), kT);
    tn::Tournament_Init(*caller_, base(), kT, 8, kCallback, 9, 0);
    for (uint32_t n = 0; n < 3; ++n) tn::Tournament_AddEntrant(*caller_, base(), kT, Player(n));
    // The set-up's own calls are dropped so that the tests see only those of the routine they run.
    ClearCalls();
  }
  void Start() {
    // A failed ASSERT ends this helper alone, so the test that called it goes on. The calls made
    // by the start are dropped afterwards.
    ASSERT_EQ(Call(addr::Tournament_Start, kT, 0), 1u);
    ClearCalls();
  }
  // Nodes are looked up through the pointer in the record, which is filled by the start, so this
  // is of use only after Start().
  uint32_t Node(uint32_t k) const { return U32(kT + tn::kNodeStorage) + tn::kNodeSize * k; }
  uint32_t Entrant(uint32_t i) const { return U32(kT + tn::kEntrants + 4) + tn::kEntSize * i; }
};

TEST_F(TournamentRoutinesTest, TheEntrantQueriesAnswerInTheWholeRegister) {
  // The capacity is 8, so index 8 is just past the end and answers 0, as does a negative index.
  // Key 0 finds nobody here, unlike in the roster's searches, where it stands for a free entry.
  ExpectQueries({
      {addr::Tournament_EntrantCount, kT, 0, 0, 3},
      {addr::Tournament_StartCount, kT, 0, 0, 0},
      {addr::Tournament_IsStarted, kT, 0, 0, 0},
      {addr::Tournament_EntrantPlayerAt, kT, 1, 0, Player(1)},
      {addr::Tournament_EntrantPlayerAt, kT, 8, 0, 0},
      {addr::Tournament_EntrantNameAt, kT, 2, 0, Entrant(2) + tn::kEntName},
      {addr::Tournament_EntrantNameAt, kT, 0xFFFFFFFFu, 0, 0},
      {addr::Tournament_EntrantIdAt, kT, 0, 0, 0x1000},
      {addr::Tournament_FindEntrant, kT, Player(2), 0, 2},
      {addr::Tournament_FindEntrant, kT, 0, 0, kNone},
      {addr::Tournament_SideOf, kT, Player(1), 0, 0},  // active but not started
  });
  EXPECT_TRUE(Recorded().empty());
  // The whole 64-bit id comes back in r3.
  PutU64(Entrant(1) + tn::kEntId, 0x8877665544332211ull);
  ExpectQueries({{addr::Tournament_EntrantIdAt, kT, 1, 0, 0x8877665544332211ull}});
}

// The checked lookup the statistics rows make: the index of the first used entrant whose key word equals r4,
// before the bracket is built as after; -1 for a key no used entrant keeps and without a session.
TEST_F(TournamentRoutinesTest, TheCheckedLookupFindsTheEntrantByItsKeyWord) {
  // Two entrants share key 5, and the lower index, 1, wins. Player 1's old key was overwritten by
  // this and so is no longer found.
  PutU32(Entrant(1) + tn::kEntPlayer, 5);
  PutU32(Entrant(2) + tn::kEntPlayer, 5);
  ExpectQueries({
      {addr::LobbyPlayerRef_GetNameChecked, kT, 5, 0, 1},
      {addr::LobbyPlayerRef_GetNameChecked, kT, Player(0), 0, 0},
      {addr::LobbyPlayerRef_GetNameChecked, kT, Player(1), 0, kNone},
      {addr::LobbyPlayerRef_GetNameChecked, kT, 0, 0, kNone},
  });
  PutU8(Entrant(1) + tn::kEntUsed, 0);  // a free entry never matches
  ExpectQueries({{addr::LobbyPlayerRef_GetNameChecked, kT, 5, 0, 2}});
  // Player 0's entrant is untouched, so the -1 comes from the inactive record.
  PutU32(kT + tn::kActive, 0);
  ExpectQueries({{addr::LobbyPlayerRef_GetNameChecked, kT, Player(0), 0, kNone}});
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(TournamentRoutinesTest, TheBracketQueriesAnswerByPositionAndByPlayer) {
  Start();
  // Node k has its children at 2k + 1 and 2k + 2. Player 1 in node 3 has parent 1 and side 0, and
  // player 2 in node 4 has side 1 of the same match. Player 0 waits in node 2 for the winner, so
  // the opponent is still 0. After the start an unknown player's side is -1.
  ExpectQueries({
      {addr::Tournament_IsStarted, kT, 0, 0, 1},
      {addr::Tournament_StartCount, kT, 0, 0, 3},
      {addr::Tournament_PositionOf, kT, Player(1), 0, 3},
      {addr::Tournament_PositionOf, kT, Player(9), 0, kNone},
      {addr::Tournament_ParentPositionOf, kT, Player(1), 0, 1},
      {addr::Tournament_ParentPositionOf, kT, Player(0), 0, 0},
      {addr::Tournament_SideOf, kT, Player(1), 0, 0},
      {addr::Tournament_SideOf, kT, Player(2), 0, 1},
      {addr::Tournament_SideOf, kT, Player(9), 0, kNone},
      {addr::Tournament_OpponentOf, kT, Player(1), 0, Player(2)},
      {addr::Tournament_OpponentOf, kT, Player(0), 0, 0},  // the other side is undecided
      {addr::Tournament_HasNodeAt, kT, 4, 0, 1},
      {addr::Tournament_HasNodeAt, kT, 5, 0, 0},
      {addr::Tournament_OccupantAt, kT, 3, 0, Player(1)},
      {addr::Tournament_OccupantAt, kT, 1, 0, 0},
      {addr::Tournament_NameAt, kT, 3, 0, Entrant(1) + tn::kEntName},
      {addr::Tournament_IdAt, kT, 4, 0, 0x1002},
      {addr::LobbyPlayerRef_GetNameChecked, kT, 4, 0, kNone},  // a position is no key
      {addr::LobbyPlayerRef_GetNameChecked, kT, Player(2), 0, 2},
      {addr::Tournament_IsOutAt, kT, 3, 0, 0},
  });
  EXPECT_TRUE(Recorded().empty());
  // The local player's place: the first node, in ring order, whose occupant is valid and local.
  ExpectQueries({{addr::Tournament_LocalPosition, kT, 0, 0, 2}});
  // Nodes 0 and 1 have no occupant yet and fail the validity check; node 2 holds player 0 and
  // passes. Only then is the local check made, hence a single call of it.
  EXPECT_EQ(Targets(Recorded()), (Words{addr::LobbyPlayer_IsValid, addr::LobbyPlayer_IsValid, addr::LobbyPlayer_IsValid,
                                     addr::LobbyPlayer_IsLocal}));
  EXPECT_EQ(CallsTo(addr::LobbyPlayer_IsLocal)[0].r3(), Player(0));
  // The argument works as a side of the local player's match: player 0 is in node 2, side 1 below
  // the root, and side 0 is node 1, still undecided.
  ExpectQueries({
      {addr::Tournament_LocalMatchPlayer, kT, 1, 0, Player(0)},
      {addr::Tournament_LocalMatchPlayer, kT, 0, 0, 0},
      {addr::Tournament_LocalMatchPlayer, kT, 0xFFFFFFFFu, 0, 0},
  });
  // With no local player left there is no position to answer, and the result is -1.
  PutU8(Player(0) + 1, 0);
  ExpectQueries({{addr::Tournament_LocalPosition, kT, 0, 0, kNone}});
}

TEST_F(TournamentRoutinesTest, StartBuildsTheBracketOnce) {
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::Tournament_Start, kT, 0), 1u);
  EXPECT_EQ(Targets(Recorded()), (Words{addr::Mem_Alloc, addr::IndexRing_Clear}));
  // Three entrants need 2 * 3 - 1 = 5 nodes, three leaves and two matches.
  EXPECT_EQ(Recorded()[0].r3(), 5u * tn::kNodeSize);
  EXPECT_EQ((Words{U32(kT + tn::kStarted), U32(kT + tn::kStartCount), U32(kT + tn::kNodeCount)}), (Words{1, 3, 5}));
  EXPECT_EQ((Words{U32(Node(2) + 12), U32(Node(3) + 12), U32(Node(4) + 12)}), (Words{Player(0), Player(1), Player(2)}));
  // Allowed are the first 40 bytes of the record, the new nodes and the top of the stack. The
  // entrant list must come through the start unchanged.
  EXPECT_TRUE(before.ChangesOutside({{kT, 40}, {Node(0), 5 * tn::kNodeSize}, {kStackTop - 0x1000, 0x1000}}).empty());
  ClearCalls();
  // A second start answers 0 and allocates nothing, so the bracket already built is kept.
  EXPECT_EQ(Call(addr::Tournament_Start, kT, 0), 0u);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(TournamentRoutinesTest, DroppingPutsThePlayerOutAndCarriesTheOpponentOn) {
  // Before the start the entrant leaves the list, which is compacted.
  Call(addr::Tournament_DropPlayer, kT, Player(0), 1);
  EXPECT_EQ((Words{U32(Entrant(0) + 4), U32(Entrant(1) + 4), U8(Entrant(2))}), (Words{Player(1), Player(2), 0}));
  // Player 0 is added again behind the others, so the entrants are now players 1, 2 and 0, and the
  // leaves 2, 3 and 4 hold them in that order.
  tn::Tournament_AddEntrant(*caller_, base(), kT, Player(0));
  Start();
  const auto before = Snapshot();
  Call(addr::Tournament_DropPlayer, kT, Player(0), 1);
  EXPECT_EQ(U8(Node(4) + tn::kNodeOut), 1u);
  // Nodes 3 and 4 meet in node 1. With player 0 out in node 4, player 2 moves up from node 3
  // without a match.
  EXPECT_EQ(U32(Node(1) + tn::kNodeOccupant), Player(2));
  ASSERT_EQ(Targets(Recorded()), (Words{kCallback}));
  // The callback gets the dropped player and 9, the context given to Tournament_Init.
  EXPECT_EQ((Words{Recorded()[0].r3(), Recorded()[0].r4()}), (Words{Player(0), 9}));
  // Only five bytes may change: the occupant word of node 1 and the out byte of node 4.
  EXPECT_TRUE(before.ChangesOutside({{Node(1) + 12, 4}, {Node(4) + 16, 1}}).empty());
  ExpectQueries({{addr::Tournament_IsOutAt, kT, 4, 0, 1}});
}

TEST_F(TournamentRoutinesTest, TheEntrantWalkTokensAndClearUseTheRecord) {
  Call(addr::Tournament_ForEachEntrant, kT, kCallback, 0x33);
  const auto walked = CallsTo(kCallback);
  ASSERT_EQ(walked.size(), 3u);
  EXPECT_EQ((Words{walked[0].r3(), walked[0].r4(), walked[0].r5(), walked[0].r6()}), (Words{0, Player(0), 1, 0x33}));
  EXPECT_EQ((Words{walked[2].r3(), walked[2].r4(), walked[2].r5(), walked[2].r6()}), (Words{2, Player(2), 0, 0x33}));
  ClearCalls();
  // Slot 1 is player 1, who is entrant 1 here, as the entrants were added in slot order.
  Call(addr::Tournament_BumpTokenBySlot, kT, 1);
  EXPECT_EQ(Targets(Recorded()), (Words{addr::Lobby_GetPlayerBySlot, addr::LobbyPlayer_IsValid}));
  EXPECT_EQ(U32(Entrant(1) + tn::kEntTokens), 1u);
  Call(addr::Tournament_ClearTokens, kT);
  EXPECT_EQ(U32(Entrant(1) + tn::kEntTokens), 0u);
  Start();
  // The pointers are kept before the call because clearing sets them to 0, and the order of the
  // frees is checked against them: nodes first, then entrants.
  const uint32_t nodes = U32(kT + tn::kNodeStorage), entrants = U32(kT + tn::kEntrants + 4);
  Call(addr::Tournament_Clear, kT, 0);
  EXPECT_EQ(Targets(Recorded()), (Words{addr::Mem_Free, addr::Mem_Free}));
  EXPECT_EQ((Words{Recorded()[0].r3(), Recorded()[1].r3()}), (Words{nodes, entrants}));
  // The capacity is cleared too, unlike in the roster's release, so the record must be initialised
  // again before it can take entrants.
  for (const uint32_t f : {tn::kActive, tn::kStarted, tn::kCapacity, tn::kStartCount, tn::kNodeCount,
                           tn::kNodeStorage, tn::kEntrants, tn::kEntrants + 4, tn::kCallback, tn::kContext}) {
    EXPECT_EQ(U32(kT + f), 0u) << f;
  }
}

}  // namespace
