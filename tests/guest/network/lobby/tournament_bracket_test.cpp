// The tournament bracket: its shape for one to eight entrants, seeding with and without the shuffle, every
// query on a running and a non-running record, advancing, dropping with and without carry-on, the
// elimination callback, the sync barrier and the node operations beneath them.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/tournament.h"
#include "tests/guest/network/lobby/lobby_test_support.h"

namespace {

namespace addr = guest::addr;
namespace tn = guest::tournament;
using lobby_test::Player;
using Players = std::vector<uint32_t>;

// Takes one tournament record through its life: it is constructed, initialised with a callback,
// given entrants, started, advanced or thinned by drops, and cleared. Starting m entrants
// allocates 2m - 1 nodes as a breadth-first tree with the entrants on the last m, and winners move
// from there towards node 0. The fixture replaces the random seeding, the session word and the
// elimination callback, so results can be predicted and read back from the call log. Since that
// log and the record outlive a single step, tests that loop empty the log or clear the record
// between cases.
constexpr uint32_t kT = tn::kLobbyTournament, kContext = 9;
constexpr uint32_t kNextIndex = 0x83A388D0u, kPartnerIndex = 0x83A38950u;

class BracketTest : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // Leaves room above the stack pointer and gives the start a known value to restore; the
    // shuffle test checks both that value and that the generator lies below it.
    ctx().r1.u64 = kStackTop - 0x100;
    Stub(addr::IndexRing_Clear, [this](vela::PPCContext& c, uint8_t*) { PutWords(c.r3.u32, {~0u, ~0u}); });
    Stub(kCallback);
    // Without a lobby the stub returns a nonzero code and leaves the output word unwritten, so a
    // seed of 0 in that case can't have come from this stub.
    Stub(addr::Lobby_GetSessionWord, [this](vela::PPCContext& c, uint8_t*) {
      if (!lobby_active_) {
        c.r3.u64 = 5;
        return;
      }
      PutU32(c.r3.u32, session_word_);
      c.r3.u64 = 0;
    });
    // A stand-in seeding: state word i = seed x (i + 1) + 7i, index 0, and the two index tables.
    Stub(addr::AdditiveRandom_Seed, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < 31; ++i) PutU32(c.r3.u32 + 4 * i, c.r4.u32 * (i + 1) + 7 * i);
      PutU32(c.r3.u32 + 124, 0);
      // Successors wrap at 31 because the state has 31 words: entry 30 leads back to 0, and the
      // partner of entry 28 is 0.
      for (uint32_t i = 0; i < 32; ++i) {
        PutU32(kNextIndex + 4 * i, (i + 1) % 31);
        PutU32(kPartnerIndex + 4 * i, (i + 3) % 31);
      }
    });
    tn::Tournament_Construct(base(), kT);
  }
  // An active record of the given entrants, started when asked.
  void Enter(uint32_t count, bool start = true, uint32_t shuffle = 0) {
    // May be called on a record that is already started, which the start test relies on. started_
    // changes only when a start is asked for; otherwise it keeps the result of an earlier one.
    tn::Tournament_Init(Calls(), base(), kT, 8, kCallback, kContext, 0);
    for (uint32_t n = 0; n < count; ++n) tn::Tournament_AddEntrant(Calls(), base(), kT, Player(n));
    if (start) started_ = tn::Tournament_Start(ctx(), Calls(), base(), kT, shuffle);
  }
  // Reads the storage address from the record each time, because each start allocates its nodes
  // anew. It is meaningful only after a start that got its storage.
  uint32_t Node(int32_t k) const { return U32(kT + tn::kNodeStorage) + tn::kNodeSize * uint32_t(k); }
  uint32_t Occupant(int32_t k) const { return U32(Node(k) + tn::kNodeOccupant); }
  // Leaves fill positions m - 1 to 2m - 2, in entrant order when there was no shuffle. For m = 3
  // these are nodes 2, 3 and 4; for m = 1 the single leaf is also the root.
  Players Leaves() const {
    Players out;
    const int32_t m = int32_t(U32(kT + tn::kStartCount));
    for (int32_t k = m - 1; k < 2 * m - 1; ++k) out.push_back(Occupant(k));
    return out;
  }
  // Lists the players handed to the callback since the log was last cleared, in call order and
  // with repeats kept, so a test that counts eliminations has to clear the log first.
  Players Eliminated() const {
    Players out;
    for (const auto& c : CallsTo(kCallback)) {
      EXPECT_EQ(c.r4(), kContext);
      out.push_back(c.r3());
    }
    return out;
  }
  // Only player n is on this machine.
  void OnlyLocal(uint32_t n) {
    // Covers players 0 to 9, more than the tests enter, so passing 9 makes the local player
    // somebody who isn't in the bracket.
    for (uint32_t k = 0; k < 10; ++k) PutU8(Player(k) + 1, k == n ? 1 : 0);
  }
  // The order the seeding's shuffle gives for n entrants from the stand-in seeding above.
  static std::vector<uint32_t> ShuffledOrder(uint32_t n, uint32_t seed) {
    // Each step may swap with any of the n slots, also ones already visited, so an ordinary
    // shuffle of the remaining slots would give another order. With n = 3 and seed 0 the draws are
    // 28, 42 and 56, which pick slots 1, 0 and 2; the first two swaps cancel out and the order
    // ends as 0, 1, 2.
    uint32_t state[31], index = 0;
    for (uint32_t i = 0; i < 31; ++i) state[i] = seed * (i + 1) + 7 * i;
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t a = (index + 1) % 31, b = (index + 3) % 31;
      index = a;
      state[a] += state[b];
      std::swap(order[k], order[state[a] % n]);
    }
    return order;
  }

  uint32_t started_ = 0;
  // The session word stub reads this and the word below when it is called, so a test can change
  // them between starts without installing the stub again.
  bool lobby_active_ = true;
  uint32_t session_word_ = 0x5EED;
};

TEST_F(BracketTest, TheBracketOfOneToEightEntrantsIsACompleteTreeBreadthFirst) {
  for (uint32_t m = 1; m <= 8; ++m) {
    // The allocation check below expects exactly two calls for this size, so those of the previous
    // pass must be gone.
    ClearCalls();
    Enter(m);
    EXPECT_EQ(started_, 1u) << m;
    const int32_t count = int32_t(2 * m - 1);
    EXPECT_EQ(U32(kT + tn::kStartCount), m);
    EXPECT_EQ(U32(kT + tn::kNodeCount), uint32_t(count));
    const auto allocs = CallsTo(addr::Mem_Alloc);
    ASSERT_EQ(allocs.size(), 2u);  // the entrants, then the nodes
    EXPECT_EQ(allocs[1].r3(), 20u * uint32_t(count));
    for (int32_t k = 0; k < count; ++k) {
      // The m - 1 inner nodes come first. For m = 3 nodes 0 and 1 are inner, and node 4 has parent
      // (4 - 1) / 2 = 1.
      const bool inner = k <= int32_t(m) - 2;
      EXPECT_EQ(U32(Node(k) + tn::kNodeParent), k == 0 ? 0u : Node((k - 1) / 2)) << m << " " << k;
      EXPECT_EQ(U32(Node(k) + tn::kNodeFirst), inner ? Node(2 * k + 1) : 0u) << m << " " << k;
      EXPECT_EQ(U32(Node(k) + tn::kNodeSecond), inner ? Node(2 * k + 2) : 0u) << m << " " << k;
      EXPECT_EQ(U8(Node(k) + tn::kNodeOut), 0u);
      if (inner) EXPECT_EQ(Occupant(k), 0u);
      EXPECT_EQ(tn::Tournament_HasNodeAt(base(), kT, k), 1u);
    }
    EXPECT_EQ(tn::Tournament_HasNodeAt(base(), kT, count), 0u);
    // Without the shuffle, entrant i is on leaf m - 1 + i.
    Players want;
    for (uint32_t i = 0; i < m; ++i) want.push_back(Player(i));
    EXPECT_EQ(Leaves(), want) << m;
    // With one entrant the only leaf is the root, so the bracket is decided as soon as it starts.
    EXPECT_EQ(tn::Tournament_HasChampion(base(), kT), m == 1 ? 1u : 0u);
    EXPECT_TRUE(CallsTo(addr::Lobby_GetSessionWord).empty());
    tn::Tournament_Clear(Calls(), base(), kT, 0);
  }
}

TEST_F(BracketTest, AStartNeedsAnActiveUnstartedRecordWithEntrants) {
  EXPECT_EQ(tn::Tournament_Start(ctx(), Calls(), base(), kT, 0), 0u);  // inactive
  EXPECT_EQ(U32(kT + tn::kStarted), 0u);
  // An empty record reports failure but is still marked as started, with a start count of 0.
  Enter(0);
  EXPECT_EQ(started_, 0u);
  EXPECT_EQ(U32(kT + tn::kStarted), 1u);
  EXPECT_EQ(U32(kT + tn::kStartCount), 0u);
  EXPECT_EQ(tn::Tournament_Start(ctx(), Calls(), base(), kT, 0), 0u);
  Enter(2);
  ASSERT_EQ(started_, 1u);
  const auto before = Snapshot();
  EXPECT_EQ(tn::Tournament_Start(ctx(), Calls(), base(), kT, 1), 0u);  // a second start does nothing
  // The refused start may use its stack frame, so the 4 KiB below the stack top are left out of
  // the comparison.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(BracketTest, ARefusedNodeStorageBuildsNoBracket) {
  tn::Tournament_Init(Calls(), base(), kT, 8, kCallback, kContext, 0);
  tn::Tournament_AddEntrant(Calls(), base(), kT, Player(0));
  tn::Tournament_AddEntrant(Calls(), base(), kT, Player(1));
  // Has to come after the entrants are in, since their storage is allocated first; the refusal
  // then falls on the nodes. The queries below must cope with a node storage address of 0.
  Refuse(1);
  EXPECT_EQ(tn::Tournament_Start(ctx(), Calls(), base(), kT, 0), 0u);
  EXPECT_EQ(U32(kT + tn::kNodeStorage), 0u);
  EXPECT_EQ(tn::Tournament_HasNodeAt(base(), kT, 0), 0u);
  EXPECT_EQ(tn::Tournament_PositionOf(base(), kT, Player(0)), -1);
  EXPECT_EQ(tn::Tournament_HasChampion(base(), kT), 0u);
}

TEST_F(BracketTest, TheShuffleIsSeededWithTheSessionWord) {
  struct Case {
    uint32_t entrants, seed;
    bool lobby;
  };
  // Covers a full tree, an uneven one, a second seed, no lobby, and a single entrant, for whom the
  // generator is still seeded although there is nothing to reorder.
  const Case cases[] = {{8, 0x5EED, true}, {5, 0x5EED, true}, {8, 0xC0FFEE, true}, {3, 0, false}, {1, 0x5EED, true}};
  for (const Case& k : cases) {
    ClearCalls();
    session_word_ = k.seed;
    lobby_active_ = k.lobby;
    // The low byte of 0x101 is 1, so the shuffle is on even with a higher bit set.
    Enter(k.entrants, true, 0x100 | 1);
    const auto seeds = CallsTo(addr::AdditiveRandom_Seed);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].r4(), k.lobby ? k.seed : 0u);  // no lobby: seeded with 0
    EXPECT_LT(seeds[0].r3(), kStackTop - 0x100u);     // the generator lives on the stack
    Players want;
    for (uint32_t i : ShuffledOrder(k.entrants, k.lobby ? k.seed : 0)) want.push_back(Player(i));
    EXPECT_EQ(Leaves(), want) << k.entrants << " " << k.seed;
    EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
    tn::Tournament_Clear(Calls(), base(), kT, 0);
  }
  // Only the low byte of the flag asks for the shuffle.
  ClearCalls();
  Enter(4, true, 0x100);
  EXPECT_TRUE(CallsTo(addr::AdditiveRandom_Seed).empty());
  EXPECT_EQ(Leaves(), (Players{Player(0), Player(1), Player(2), Player(3)}));
}

TEST_F(BracketTest, QueriesOfARecordThatIsNotRunningGiveTheirFixedValues) {
  struct Query {
    const char* name;
    // A signed 64-bit result holds the -1 of the position queries as well as the ids and guest
    // addresses without a clash.
    std::function<int64_t()> ask;
    int64_t inactive, before_start;
  };
  OnlyLocal(1);
  // The lambdas ask the record anew at each call, so one list serves both the cleared and the not
  // yet started state. Only SideOf and LocalIndex answer differently in the two.
  const std::vector<Query> queries = {
      {"HasNodeAt", [&] { return tn::Tournament_HasNodeAt(base(), kT, 0); }, 0, 0},
      {"OccupantAt", [&] { return tn::Tournament_OccupantAt(base(), kT, 0); }, 0, 0},
      {"NameAt", [&] { return tn::Tournament_NameAt(base(), kT, 0); }, 0, 0},
      {"IdAt", [&] { return int64_t(tn::Tournament_IdAt(base(), kT, 0)); }, 0, 0},
      {"EntrantIndexAt", [&] { return tn::Tournament_EntrantIndexAt(base(), kT, 0); }, -1, -1},
      {"IsOutAt", [&] { return tn::Tournament_IsOutAt(base(), kT, 0); }, 0, 0},
      {"HasChampion", [&] { return tn::Tournament_HasChampion(base(), kT); }, 0, 0},
      {"PositionOf", [&] { return tn::Tournament_PositionOf(base(), kT, Player(0)); }, -1, -1},
      {"ParentPositionOf", [&] { return tn::Tournament_ParentPositionOf(base(), kT, Player(0)); }, -1, -1},
      {"LocalPosition", [&] { return tn::Tournament_LocalPosition(Calls(), base(), kT); }, -1, -1},
      {"LocalParentPosition", [&] { return tn::Tournament_LocalParentPosition(Calls(), base(), kT); }, -1, -1},
      {"SideOf", [&] { return tn::Tournament_SideOf(base(), kT, Player(0)); }, -1, 0},
      // Before the start: the entrant index of the local player.
      {"LocalIndex", [&] { return tn::Tournament_LocalIndex(Calls(), base(), kT); }, -1, 1},
      {"OpponentOf", [&] { return tn::Tournament_OpponentOf(base(), kT, Player(0)); }, 0, 0},
      {"LocalMatchPlayer", [&] { return tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 0); }, 0, 0},
      {"ConsumeSync", [&] { return tn::Tournament_ConsumeSync(Calls(), base(), kT, 1); }, 0, 0},
  };
  // A record that ran once and was cleared keeps its node ring: the queries must not read it.
  Enter(2);
  tn::Tournament_Clear(Calls(), base(), kT, 0);
  for (const Query& q : queries) EXPECT_EQ(q.ask(), q.inactive) << q.name;
  // Players 0 and 1 are entered but there are no nodes yet, so the local player, P1, is found by
  // its place among the entrants, which is 1.
  Enter(2, false);
  for (const Query& q : queries) EXPECT_EQ(q.ask(), q.before_start) << q.name;
}

TEST_F(BracketTest, QueriesOfARunningBracketOfThree) {
  Enter(3);
  OnlyLocal(1);
  // Node 0 has children 1 and 2, node 1 has 3 and 4; P0 on node 2 meets the winner of P1 and P2.
  const Players occupants = {0, 0, Player(0), Player(1), Player(2)};
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(tn::Tournament_OccupantAt(base(), kT, k), occupants[size_t(k)]);
  const uint32_t entries = U32(kT + tn::kEntrants + 4);
  // Entrant entries are 40 bytes apart with the name at +12. Node 3 holds P1, so the result is an
  // address inside entry 1, not a copy of the name.
  EXPECT_EQ(tn::Tournament_NameAt(base(), kT, 3), entries + 40 + 12);
  EXPECT_EQ(String(tn::Tournament_NameAt(base(), kT, 3)), "P1");
  EXPECT_EQ(tn::Tournament_IdAt(base(), kT, 4), 0x1002u);
  EXPECT_EQ(tn::Tournament_EntrantIndexAt(base(), kT, 2), 0);
  // An undecided node and a position without a node.
  EXPECT_EQ(tn::Tournament_NameAt(base(), kT, 1), 0u);
  EXPECT_EQ(tn::Tournament_IdAt(base(), kT, 1), 0u);
  EXPECT_EQ(tn::Tournament_EntrantIndexAt(base(), kT, 1), -1);
  EXPECT_EQ(tn::Tournament_OccupantAt(base(), kT, 5), 0u);
  EXPECT_EQ(tn::Tournament_OccupantAt(base(), kT, -1), 0u);
  EXPECT_EQ(tn::Tournament_PositionOf(base(), kT, Player(1)), 3);
  EXPECT_EQ(tn::Tournament_ParentPositionOf(base(), kT, Player(1)), 1);
  EXPECT_EQ(tn::Tournament_PositionOf(base(), kT, Player(7)), -1);
  EXPECT_EQ(tn::Tournament_ParentPositionOf(base(), kT, Player(7)), -1);
  struct Side {
    uint32_t player;
    int32_t side;
  };
  // P0 is on node 2 and P2 on node 4, both second children, so they give 1; P1 on node 3 is a
  // first child and gives 0. A player outside the bracket gives -1.
  for (const Side& s : {Side{Player(0), 1}, Side{Player(1), 0}, Side{Player(2), 1}, Side{Player(7), -1}}) {
    EXPECT_EQ(tn::Tournament_SideOf(base(), kT, s.player), s.side);
  }
  EXPECT_EQ(tn::Tournament_OpponentOf(base(), kT, Player(1)), Player(2));
  EXPECT_EQ(tn::Tournament_OpponentOf(base(), kT, Player(0)), 0u);  // the other side is still undecided
  EXPECT_EQ(tn::Tournament_LocalPosition(Calls(), base(), kT), 3);
  EXPECT_EQ(tn::Tournament_LocalParentPosition(Calls(), base(), kT), 1);
  // Once the bracket runs, this is the side within the local match and no longer the entrant
  // index: P1 is entrant 1 but sits on side 0.
  EXPECT_EQ(tn::Tournament_LocalIndex(Calls(), base(), kT), 0);
  // The index picks a side of the local player's match, nodes 3 and 4 here, so side 0 returns the
  // local player itself.
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 0), Player(1));
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 1), Player(2));
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, -1), 0u);
  OnlyLocal(9);
  EXPECT_EQ(tn::Tournament_LocalPosition(Calls(), base(), kT), -1);
  EXPECT_EQ(tn::Tournament_LocalIndex(Calls(), base(), kT), -1);
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 0), 0u);
  // The trace reads and changes nothing.
  const auto before = Snapshot();
  tn::Tournament_TraceBracket(base(), kT);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(BracketTest, AdvancingFillsTheBracketUpToTheChampion) {
  Enter(3);
  OnlyLocal(0);
  tn::Tournament_AdvanceAt(Calls(), base(), kT, 1, Player(1));
  EXPECT_EQ(Occupant(1), Player(1));
  EXPECT_EQ(tn::Tournament_PositionOf(base(), kT, Player(1)), 1);  // the most advanced node
  EXPECT_EQ(tn::Tournament_OpponentOf(base(), kT, Player(1)), Player(0));
  // P0's match is the one below the root, with node 1 on side 0 and node 2 on side 1. P1 shows up
  // on side 0 only because it has just won node 1.
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 0), Player(1));
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 1), Player(0));
  EXPECT_EQ(tn::Tournament_OpponentOf(base(), kT, Player(2)), 0u);  // P2's match is decided
  // A decided node takes nobody else.
  tn::Tournament_AdvanceAt(Calls(), base(), kT, 1, Player(2));
  EXPECT_EQ(Occupant(1), Player(1));
  tn::Tournament_AdvanceAt(Calls(), base(), kT, 0, Player(0));
  EXPECT_EQ(tn::Tournament_HasChampion(base(), kT), 1u);
  EXPECT_EQ(tn::Tournament_OpponentOf(base(), kT, Player(0)), 0u);
  EXPECT_EQ(tn::Tournament_SideOf(base(), kT, Player(0)), -1);
  EXPECT_EQ(tn::Tournament_LocalMatchPlayer(Calls(), base(), kT, 0), 0u);  // the root has no other side
  // Advancing alone reports no elimination; the callback comes in when a side has been marked out.
  EXPECT_TRUE(Eliminated().empty());
}

TEST_F(BracketTest, DroppingAPlayerPutsItOutAndMayCarryItsOpponentOn) {
  struct Case {
    uint32_t carry_on;
    uint32_t node1;
  };
  for (const Case& k : {Case{0, 0}, Case{1, Player(1)}}) {
    ClearCalls();
    Enter(3);
    // P2 sits on node 4 facing P1 on node 3. Without carry-on node 1 stays open after the drop;
    // with it, P1 moves up to node 1 at once.
    tn::Tournament_DropPlayer(Calls(), base(), kT, Player(2), k.carry_on);
    EXPECT_EQ(tn::Tournament_IsOutAt(base(), kT, 4), 1u);
    EXPECT_EQ(tn::Tournament_IsOutAt(base(), kT, 3), 0u);
    EXPECT_EQ(Eliminated(), Players{Player(2)});
    EXPECT_EQ(Occupant(1), k.node1) << k.carry_on;
    // A player whose match is decided is not dropped again.
    tn::Tournament_AdvanceAt(Calls(), base(), kT, 1, Player(1));
    // Node 1 holds P1 in both cases by now, whether by the carry-on or by the advance, so the next
    // drop finds the match decided and must not call back.
    ClearCalls();
    tn::Tournament_DropPlayer(Calls(), base(), kT, Player(2), 1);
    EXPECT_TRUE(Eliminated().empty());
    tn::Tournament_Clear(Calls(), base(), kT, 0);
  }
}

TEST_F(BracketTest, ADroppedPlayersOpponentSidePassesByWalkoverWhenItsWinnerArrives) {
  Enter(3);
  // P0's other side (node 1) is undecided: carrying on moves nobody.
  tn::Tournament_DropPlayer(Calls(), base(), kT, Player(0), 1);
  // P0 is out on node 2, but the mark is all that is left behind: with nobody on node 1 there is
  // no opponent to move to the root.
  EXPECT_EQ(Eliminated(), Players{Player(0)});
  EXPECT_EQ(Occupant(1), 0u);
  EXPECT_EQ(Occupant(0), 0u);
  // P1 wins node 1 and goes straight on past the out side to the root; the callback hears of P0 again.
  tn::Tournament_AdvanceAt(Calls(), base(), kT, 1, Player(1));
  EXPECT_EQ(Occupant(1), Player(1));
  EXPECT_EQ(Occupant(0), Player(1));
  // The log isn't cleared between the two steps, so it holds one entry from the drop and one from
  // the walkover. A callback has to accept the same player twice.
  EXPECT_EQ(Eliminated(), (Players{Player(0), Player(0)}));
  EXPECT_EQ(tn::Tournament_HasChampion(base(), kT), 1u);
}

TEST_F(BracketTest, DroppingBeforeTheStartRemovesTheEntrant) {
  Enter(4, false);
  tn::Tournament_DropPlayer(Calls(), base(), kT, Player(1), 0);
  // The entries behind P1 move down, so the entrants stay without a gap, in their old order, and
  // each name moves along with its player.
  EXPECT_EQ(tn::Tournament_EntrantCount(base(), kT), 3);
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 0), Player(0));
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 1), Player(2));
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 2), Player(3));
  EXPECT_EQ(tn::Tournament_EntrantPlayerAt(base(), kT, 3), 0u);
  EXPECT_EQ(String(tn::Tournament_EntrantNameAt(base(), kT, 1)), "P2");
  EXPECT_TRUE(Eliminated().empty());
  // Inactive: nothing.
  tn::Tournament_Clear(Calls(), base(), kT, 0);
  const auto before = Snapshot();
  tn::Tournament_DropPlayer(Calls(), base(), kT, Player(1), 1);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(BracketTest, TheSyncBarrierTakesOneTokenFromEachPlayerOfTheLocalMatch) {
  struct Case {
    const char* name;
    uint32_t entrants;
    int local_tokens, remote_tokens;
    uint8_t out_of_sync;  // byte +56 of the local player
    uint32_t slot;
    // The result is 1 when the local player still holds a token after the call. Holding 2 against
    // 1, each side pays one and 1 remains, so the result is 1; holding 1 against 0, nothing is
    // taken and the result is again 1.
    uint32_t want;
    int local_after, remote_after;
  };
  const Case cases[] = {
      {"both hold one", 2, 1, 1, 0, 0, 0, 0, 0},
      {"the local player holds two", 2, 2, 1, 0, 0, 1, 1, 0},
      {"only the local player holds one", 2, 1, 0, 0, 0, 1, 1, 0},
      {"out of the barrier", 2, 1, 1, 1, 0, 0, 1, 1},
      {"the slot's player is remote", 2, 1, 1, 0, 1, 0, 1, 1},
      {"the opponent is undecided", 3, 1, 1, 0, 0, 0, 1, 1},
  };
  for (const Case& k : cases) {
    Enter(k.entrants);
    OnlyLocal(0);
    PutU8(Player(0) + 56, k.out_of_sync);
    // P0's opponent: P1 with two entrants, the undecided node 1 with three.
    for (int i = 0; i < k.local_tokens; ++i) tn::Tournament_BumpTokenBySlot(Calls(), base(), kT, 0);
    for (int i = 0; i < k.remote_tokens; ++i) tn::Tournament_BumpTokenBySlot(Calls(), base(), kT, 1);
    EXPECT_EQ(tn::Tournament_ConsumeSync(Calls(), base(), kT, k.slot), k.want) << k.name;
    const uint32_t entries = U32(kT + tn::kEntrants + 4);
    // The token count is the word at +8 of an entry. The entrants start without a shuffle, so
    // entry 0 is the local P0 and entry 1 is P1.
    EXPECT_EQ(int(U32(entries + 8)), k.local_after) << k.name;
    EXPECT_EQ(int(U32(entries + 40 + 8)), k.remote_after) << k.name;
    PutU8(Player(0) + 56, 0);
    tn::Tournament_Clear(Calls(), base(), kT, 0);
  }
}

TEST_F(BracketTest, NodeOperations) {
  // The nodes are built by hand, without a record: the parent is at +0, the occupant at +12 and
  // the out mark at +16, in 20 bytes spaced 32 apart.
  constexpr uint32_t P = 0x42000000u, A = 0x42000020u, B = 0x42000040u, X = 0x42000060u;
  for (uint32_t n : {P, A, B, X}) tn::BracketNode_Clear(base(), n);
  tn::BracketNode_Link(base(), P, A, B);
  PutU32(X, P);  // a node whose parent does not list it
  struct Case {
    uint32_t node, other;
    int32_t side;
  };
  // The root has no parent and gives side -1. X names P as its parent but isn't P's second child,
  // so it gets side 0 like a first child, yet has no sibling.
  for (const Case& k : {Case{P, 0, -1}, Case{A, B, 0}, Case{B, A, 1}, Case{X, 0, 0}}) {
    EXPECT_EQ(tn::ListPair_Other(base(), k.node), k.other) << k.node;
    EXPECT_EQ(tn::ListNode_IsTailNotHead(base(), k.node), k.side) << k.node;
  }
  EXPECT_EQ(tn::BracketNode_HasChildren(base(), P), 1);
  EXPECT_EQ(tn::BracketNode_HasChildren(base(), A), 0);
  // Eliminate: nothing without a parent or when the parent is decided; a stranger is put out but carries
  // nothing.
  PutU32(A + 12, Player(1));
  PutU32(B + 12, Player(2));
  tn::BracketNode_Eliminate(Calls(), base(), P, kCallback, kContext, 1);
  EXPECT_EQ(tn::BracketNode_IsOut(base(), P), 0u);
  PutU32(X + 12, Player(3));
  // The callback address is 0, so X goes out without a call, and that is why the list checked
  // further down holds only P1.
  tn::BracketNode_Eliminate(Calls(), base(), X, 0, 0, 1);
  EXPECT_EQ(tn::BracketNode_IsOut(base(), X), 1u);
  EXPECT_EQ(U32(P + 12), 0u);
  tn::BracketNode_Eliminate(Calls(), base(), A, kCallback, kContext, 1);
  EXPECT_EQ(tn::BracketNode_IsOut(base(), A), 1u);
  // A is out, so its sibling's occupant, P2, is carried into the parent. That decides P, and
  // eliminating B afterwards has no effect.
  EXPECT_EQ(U32(P + 12), Player(2));
  EXPECT_EQ(Eliminated(), Players{Player(1)});
  ClearCalls();
  tn::BracketNode_Eliminate(Calls(), base(), B, kCallback, kContext, 1);
  EXPECT_TRUE(Eliminated().empty());
  // Clearing leaves the three unused bytes after the out mark.
  PutBytes(A + 16, {1, 2, 3, 4});
  tn::BracketNode_Clear(base(), A);
  EXPECT_EQ(Bytes(A, 20), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4}));
}

TEST_F(BracketTest, CompactKeepsTheOrderOfTheUsedEntries) {
  constexpr uint32_t kEntries = 0x43000000u;
  for (uint32_t i = 0; i < 5; ++i) {
    // Entries 1 and 3 are free, with both the used byte and the word at +4 zero. The numbers 0x100
    // + i record where each entry started, so a change of order would show.
    PutU8(kEntries + 40 * i, (i == 1 || i == 3) ? 0 : 1);
    PutU32(kEntries + 40 * i + 4, (i == 1 || i == 3) ? 0 : 0x100 + i);
  }
  tn::EntrantArray_Compact(base(), kEntries, 5);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(U8(kEntries + 40 * i), i < 3 ? 1u : 0u) << i;
    // The used entries 0, 2 and 4 end up in slots 0 to 2, and the two slots they leave behind are
    // cleared, so no entry appears twice.
    EXPECT_EQ(U32(kEntries + 40 * i + 4), i < 3 ? (Players{0x100, 0x102, 0x104})[i] : 0u) << i;
  }
  EXPECT_EQ(tn::SessionRef_CountUsed40(base(), kEntries, 5), 3);
  EXPECT_EQ(tn::SessionRef_CountUsed40(base(), kEntries, 0), 0);
  // A capacity below 2 leaves the entries as they are.
  PutU8(kEntries, 0);
  // Slot 0 is marked free while its word still holds 0x100, so even a clearing of the unused entry
  // would show up as a change.
  const auto before = Snapshot();
  tn::EntrantArray_Compact(base(), kEntries, 1);
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace
