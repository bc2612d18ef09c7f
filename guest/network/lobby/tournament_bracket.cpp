// The tournament's single-elimination bracket: built breadth first in the node ring, seeded from the
// entrants (shuffled by a generator every machine seeds with the lobby's session word), queried position
// by position, advanced as matches are decided, and the sync barrier of the local player's match.
#include <array>

#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/record_ring.h"
#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/tournament.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::tournament {

namespace bracket_detail {

// The additive generator's shared index tables (32 words each) and its state: 31 words and the index word.
constexpr uint32_t kNextIndex = 0x83A388D0u, kPartnerIndex = 0x83A38950u;
// The index word follows the 31 state words: 31 * 4 = 124, and 124 + 4 gives the 128 bytes that
// SeedBracket reserves on its frame.
constexpr uint32_t kStateSize = 128, kStateIndex = 124;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
bool Active(const uint8_t* base, uint32_t t) { return Word(base, t, kActive) != 0; }
// The guard of most position queries. Before the start the ring holds no bracket to walk, so they
// answer 0 or -1 without touching it.
bool Running(const uint8_t* base, uint32_t t) { return Active(base, t) && Word(base, t, kStarted) != 0; }
uint32_t Ring(uint32_t t) { return t + kNodeRing; }
uint32_t Parent(const uint8_t* base, uint32_t node) { return Word(base, node, kNodeParent); }
uint32_t Occupant(const uint8_t* base, uint32_t node) { return Word(base, node, kNodeOccupant); }

// The first node in ring order that `match` accepts, or 0.
template <typename Match>
uint32_t FirstNode(const uint8_t* base, uint32_t t, Match match) {
  for (uint32_t n = record_ring::Ring_First(base, Ring(t)); n != 0; n = record_ring::Ring_Next(base, Ring(t), n)) {
    if (match(n)) return n;
  }
  return 0;
}

// The node searches pass in occupants as they stand, including the 0 of an undecided node, so the
// validity question has to come first; IsLocal is asked only of a player that passed it.
bool ValidLocal(Caller& call, uint32_t player) {
  return call(addr::LobbyPlayer_IsValid, {player}) != 0 && call(addr::LobbyPlayer_IsLocal, {player}) != 0;
}

// Turns "no node" into -1 before the ring is asked, so callers can pass on a failed search or the
// root's missing parent unchecked.
int32_t PositionOfNode(const uint8_t* base, uint32_t t, uint32_t node) {
  return node == 0 ? -1 : record_ring::Ring_PositionOf(base, Ring(t), node);
}

// One draw of the additive generator whose state is at `state`.
uint32_t Draw(uint8_t* base, uint32_t state) {
  const uint32_t i = vela::Load32(base, state + kStateIndex);
  const uint32_t a = vela::Load32(base, GA(kNextIndex) + 4 * i), b = vela::Load32(base, GA(kPartnerIndex) + 4 * i);
  // Both table lookups use the old index, and a becomes the new one. The sum then replaces word a,
  // so each draw changes the state the later draws read; one draw more or less on one machine
  // changes its whole order from there on.
  vela::Store32(base, state + kStateIndex, a);
  const uint32_t value = vela::Load32(base, state + 4 * a) + vela::Load32(base, state + 4 * b);
  vela::Store32(base, state + 4 * a, value);
  return value;
}

}  // namespace bracket_detail

// The fill covers the four words +0 to +15 (parent, children, occupant). The out mark is a single
// byte at +16, cleared by itself; the three bytes after it are left alone.
void BracketNode_Clear(uint8_t* base, uint32_t node) {
  vela::GuestFill(base, node, 0, 16);
  vela::Store8(base, node + kNodeOut, 0);
}

// Writes both directions at once, which ListPair_Other and ListNode_IsTailNotHead depend on: they
// go up by the parent word and then compare the parent's child words. Occupants and out marks are
// not touched.
void BracketNode_Link(uint8_t* base, uint32_t parent, uint32_t first, uint32_t second) {
  vela::Store32(base, parent + kNodeFirst, first);
  vela::Store32(base, parent + kNodeSecond, second);
  vela::Store32(base, first + kNodeParent, parent);
  vela::Store32(base, second + kNodeParent, parent);
}

// The first child alone is enough to test, because BracketNode_Link sets both children together; a
// node has two or none.
int32_t BracketNode_HasChildren(const uint8_t* base, uint32_t node) {
  return vela::Load32(base, node + kNodeFirst) != 0 ? 1 : 0;
}

uint32_t BracketNode_IsOut(const uint8_t* base, uint32_t node) { return vela::Load8(base, node + kNodeOut); }

// The other side of the same match, found through the parent. The root has no parent and gives 0,
// which is also what ends the climb in NodeList_ForEachMarked.
uint32_t ListPair_Other(const uint8_t* base, uint32_t node) {
  const uint32_t parent = bracket_detail::Parent(base, node);
  if (parent == 0) return 0;
  if (vela::Load32(base, parent + kNodeFirst) == node) return vela::Load32(base, parent + kNodeSecond);
  if (vela::Load32(base, parent + kNodeSecond) == node) return vela::Load32(base, parent + kNodeFirst);
  return 0;
}

// 0 for the first child, 1 for the second, -1 for the root, which is on no side of a match.
int32_t ListNode_IsTailNotHead(const uint8_t* base, uint32_t node) {
  const uint32_t parent = bracket_detail::Parent(base, node);
  if (parent == 0) return -1;
  if (vela::Load32(base, parent + kNodeFirst) == node) return 0;
  return vela::Load32(base, parent + kNodeSecond) == node ? 1 : 0;
}

void NodeList_ForEachMarked(Caller& call, uint8_t* base, uint32_t node, uint32_t player, uint32_t callback,
                            uint32_t context) {
  namespace d = bracket_detail;
  // An occupied node is never overwritten, so the first decision of a match stands. A player of 0
  // does nothing, which lets BracketNode_Eliminate pass on the occupant of a side that is itself
  // undecided.
  while (d::Occupant(base, node) == 0 && player != 0) {
    vela::Store32(base, node + kNodeOccupant, player);
    const uint32_t other = ListPair_Other(base, node);
    // At the root, or with an opponent still in, the climb ends: that next match has to be played.
    // Past this point the other side exists, so the parent taken below cannot be 0.
    if (other == 0 || BracketNode_IsOut(base, other) == 0) return;
    // The other side is out: this match goes to the player by walkover.
    if (callback != 0) call.At(callback, {d::Occupant(base, other), context});
    node = d::Parent(base, node);
  }
}

void BracketNode_Eliminate(Caller& call, uint8_t* base, uint32_t node, uint32_t callback, uint32_t context,
                           uint32_t carry_on) {
  namespace d = bracket_detail;
  const uint32_t parent = d::Parent(base, node);
  // The champion at the root and the sides of a decided match cannot be put out any more; neither
  // the mark nor the callback happens for them.
  if (parent == 0 || d::Occupant(base, parent) != 0) return;
  // Marked before the callback and before the climb, so both see the node as out.
  vela::Store8(base, node + kNodeOut, 1);
  if (callback != 0) call.At(callback, {d::Occupant(base, node), context});
  // Without carry-on the loser is only marked and reported; the match stays undecided until
  // something fills the parent, such as Tournament_AdvanceAt.
  if (carry_on == 0) return;
  uint32_t other = 0;
  if (vela::Load32(base, parent + kNodeFirst) == node) {
    other = vela::Load32(base, parent + kNodeSecond);
  } else if (vela::Load32(base, parent + kNodeSecond) == node) {
    other = vela::Load32(base, parent + kNodeFirst);
  } else {
    return;
  }
  // The other side may have no occupant yet. With four entrants, say the winner at node 1 leaves
  // while node 2 is undecided: the player passed is 0 and nothing moves. When node 2 is later
  // filled, NodeList_ForEachMarked finds node 1 out, calls the callback for its occupant again and
  // carries the new player on to node 0.
  NodeList_ForEachMarked(call, base, parent, d::Occupant(base, other), callback, context);
}

uint32_t Tournament_Start(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t t, uint32_t shuffle) {
  namespace d = bracket_detail;
  if (!d::Active(base, t) || d::Word(base, t, kStarted) != 0) return 0;
  // Set before the entrants are counted, so a start with no entrants returns 0 but leaves the
  // record started, and a further start is refused above.
  vela::Store32(base, t + kStarted, 1);
  const int32_t m = Tournament_EntrantCount(base, t);
  vela::Store32(base, t + kStartCount, uint32_t(m));
  if (m == 0) return 0;
  // m leaves and the m - 1 matches between them: 3 entrants take 5 nodes (100 bytes), 8 take 15
  // (300 bytes), and 1 takes a single node.
  const int32_t count = 2 * m - 1;
  vela::Store32(base, t + kNodeCount, uint32_t(count));
  const uint32_t nodes = call(addr::Mem_Alloc, {kNodeSize * uint32_t(count)});
  vela::Store32(base, t + kNodeStorage, nodes);
  if (nodes == 0) {
    // Without storage there is no bracket: an empty ring of no nodes, and the start reports none built.
    vela::Store32(base, t + kNodeCount, 0);
    call(addr::Ring_Init, {d::Ring(t), 0, 0});
    return 0;
  }
  // The ring must be set up over the storage before the build pushes nodes, and the tree must be
  // linked before seeding, which tells leaves by their missing children.
  call(addr::Ring_Init, {d::Ring(t), nodes, uint32_t(count)});
  Tournament_BuildBracket(base, t);
  Tournament_SeedBracket(ctx, call, base, t, shuffle);
  return 1;
}

void Tournament_BuildBracket(uint8_t* base, uint32_t t) {
  namespace d = bracket_detail;
  const uint32_t ring = d::Ring(t);
  const uint32_t root = record_ring::Ring_Push(base, ring);
  BracketNode_Clear(base, root);
  const int32_t count = int32_t(d::Word(base, t, kNodeCount));
  int32_t made = 1;
  // The loop walks the ring while adding to its end, which makes the order breadth first. For 3
  // entrants, node 0 gets nodes 1 and 2, node 1 gets 3 and 4, and made reaches 5; nodes 2, 3 and 4
  // stay leaves. The count is odd and made grows by 2 from 1, so it lands exactly on the count.
  // With one entrant the root is the only leaf.
  for (uint32_t node = root; node != 0 && made < count; node = record_ring::Ring_Next(base, ring, node)) {
    // The push order fixes the positions: a is node 2k + 1 and the first side, b is node 2k + 2
    // and the second.
    const uint32_t a = record_ring::Ring_Push(base, ring), b = record_ring::Ring_Push(base, ring);
    BracketNode_Clear(base, a);
    BracketNode_Clear(base, b);
    BracketNode_Link(base, node, a, b);
    made += 2;
  }
}

void Tournament_SeedBracket(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t t, uint32_t shuffle) {
  namespace d = bracket_detail;
  // The frame holds the session word at 0 and the generator's state at 16. They lie in guest
  // memory because the routines called below take guest addresses.
  const StackFrame<0x50> frame(ctx, base, 16 + d::kStateSize);
  const int32_t n = Tournament_EntrantCount(base, t);
  std::array<int32_t, kMostEntrants> order{};
  // Entrant indexes in order of entry; without the shuffle this is the seeding itself.
  for (int32_t i = 0; i < n && i < int32_t(kMostEntrants); ++i) order[size_t(i)] = i;
  if ((shuffle & 0xFF) != 0) {
    // Without an active lobby there is no session word: the generator is seeded with 0.
    const uint32_t word = frame.Local(0), state = frame.Local(16);
    vela::Store32(base, word, 0);
    call(addr::Lobby_GetSessionWord, {word});
    call(addr::AdditiveRandom_Seed, {state, vela::Load32(base, word)});
    for (int32_t k = 0; k < n && k < int32_t(kMostEntrants); ++k) {
      // Each place is swapped with one drawn from the whole range, one draw per entrant. With n =
      // 3 and draws of 5, 3 and 7, j is 2, 0 and 1, and the order goes from 0 1 2 through 2 1 0
      // and 1 2 0 to 1 0 2. n cannot be 0 here, since the loop would not run. The entrants must
      // stand in the same order on every machine for the brackets to agree.
      const uint32_t j = d::Draw(base, state) % uint32_t(n);
      if (j < kMostEntrants) std::swap(order[size_t(k)], order[j]);
    }
  }
  int32_t k = 0;
  for (uint32_t node = record_ring::Ring_First(base, d::Ring(t)); node != 0 && k < n && k < int32_t(kMostEntrants);
       node = record_ring::Ring_Next(base, d::Ring(t), node)) {
    if (BracketNode_HasChildren(base, node) != 0) continue;
    // k moves on only at a leaf, so the n leaves take the n entrants in turn. The indexes rely on
    // the used entrants being packed from 0.
    const uint32_t player = SessionRef_EntryIdAt(base, t + kEntrants, order[size_t(k++)]);
    // No node is out yet, so each call fills just its leaf and returns. A lone entrant is written
    // into the root and is champion at once.
    NodeList_ForEachMarked(call, base, node, player, 0, 0);
  }
}

void Tournament_TraceBracket(const uint8_t* base, uint32_t t) {
  namespace d = bracket_detail;
  // The game walks the nodes level by level (1, 2, 4, ...) reading each occupant for its debug trace, whose
  // output the release build discards; nothing is changed.
  int32_t width = 1, in_level = 0;
  for (uint32_t n = record_ring::Ring_First(base, d::Ring(t)); n != 0; n = record_ring::Ring_Next(base, d::Ring(t), n)) {
    (void)d::Occupant(base, n);
    if (++in_level == width) {
      in_level = 0;
      width *= 2;
    }
  }
}

// A winner stands in its leaf and in every node it has reached. Ring order runs from the root
// down, so the first match is the highest of them, the player's current place. A player of 0 would
// match the first undecided node.
uint32_t Tournament_FindNodeOf(const uint8_t* base, uint32_t t, uint32_t player) {
  return bracket_detail::FirstNode(base, t, [&](uint32_t n) { return bracket_detail::Occupant(base, n) == player; });
}

// Also finds the highest node, as Tournament_FindNodeOf does. With several local players in the
// bracket it gives the one whose node comes first in ring order.
uint32_t Tournament_FindLocalNode(Caller& call, const uint8_t* base, uint32_t t) {
  return bracket_detail::FirstNode(
      base, t, [&](uint32_t n) { return bracket_detail::ValidLocal(call, bracket_detail::Occupant(base, n)); });
}

uint32_t Tournament_NodeAtPosition(const uint8_t* base, uint32_t t, int32_t position) {
  return record_ring::Ring_ElementAtPosition(base, bracket_detail::Ring(t), position);
}

uint32_t Tournament_HasNodeAt(const uint8_t* base, uint32_t t, int32_t position) {
  return bracket_detail::Running(base, t) && Tournament_NodeAtPosition(base, t, position) != 0 ? 1 : 0;
}

uint32_t Tournament_OccupantAt(const uint8_t* base, uint32_t t, int32_t position) {
  if (!bracket_detail::Running(base, t)) return 0;
  const uint32_t node = Tournament_NodeAtPosition(base, t, position);
  return node == 0 ? 0 : bracket_detail::Occupant(base, node);
}

uint32_t Tournament_NameAt(const uint8_t* base, uint32_t t, int32_t position) {
  if (!bracket_detail::Running(base, t)) return 0;
  return EntrantArray_NameOf(base, t + kEntrants, Tournament_OccupantAt(base, t, position));
}

// The -1 of a bracket that is not running becomes id 0 here, so no entry is read at that index.
uint64_t Tournament_IdAt(const uint8_t* base, uint32_t t, int32_t position) {
  const int32_t index = Tournament_EntrantIndexAt(base, t, position);
  return index == -1 ? 0 : EntrantArray_IdAt(base, t + kEntrants, index);
}

int32_t Tournament_EntrantIndexAt(const uint8_t* base, uint32_t t, int32_t position) {
  if (!bracket_detail::Running(base, t)) return -1;
  return SessionRef_FindInArray40(base, t + kEntrants, Tournament_OccupantAt(base, t, position));
}

uint32_t Tournament_IsOutAt(const uint8_t* base, uint32_t t, int32_t position) {
  if (!bracket_detail::Running(base, t)) return 0;
  const uint32_t node = Tournament_NodeAtPosition(base, t, position);
  return node == 0 ? 0 : BracketNode_IsOut(base, node);
}

// Position 0 is the root, whose occupant won the last match. Whether the bracket was started is
// tested inside Tournament_OccupantAt.
uint32_t Tournament_HasChampion(const uint8_t* base, uint32_t t) {
  return bracket_detail::Active(base, t) && Tournament_OccupantAt(base, t, 0) != 0 ? 1 : 0;
}

int32_t Tournament_PositionOf(const uint8_t* base, uint32_t t, uint32_t player) {
  if (!bracket_detail::Running(base, t)) return -1;
  return bracket_detail::PositionOfNode(base, t, Tournament_FindNodeOf(base, t, player));
}

// The parent is the match the player plays next or has just lost. With four entrants, the winner
// of node 1 has position 1 and parent position 0; the champion at the root has no parent and gets
// -1.
int32_t Tournament_ParentPositionOf(const uint8_t* base, uint32_t t, uint32_t player) {
  if (!bracket_detail::Running(base, t)) return -1;
  const uint32_t node = Tournament_FindNodeOf(base, t, player);
  return bracket_detail::PositionOfNode(base, t, node == 0 ? 0 : bracket_detail::Parent(base, node));
}

int32_t Tournament_LocalPosition(Caller& call, const uint8_t* base, uint32_t t) {
  if (!bracket_detail::Running(base, t)) return -1;
  return bracket_detail::PositionOfNode(base, t, Tournament_FindLocalNode(call, base, t));
}

int32_t Tournament_LocalParentPosition(Caller& call, const uint8_t* base, uint32_t t) {
  if (!bracket_detail::Running(base, t)) return -1;
  const uint32_t node = Tournament_FindLocalNode(call, base, t);
  return bracket_detail::PositionOfNode(base, t, node == 0 ? 0 : bracket_detail::Parent(base, node));
}

// After the start, -1 means either a player without a node or the champion, since the root has no
// side.
int32_t Tournament_SideOf(const uint8_t* base, uint32_t t, uint32_t player) {
  if (!bracket_detail::Active(base, t)) return -1;
  if (bracket_detail::Word(base, t, kStarted) == 0) return 0;
  const uint32_t node = Tournament_FindNodeOf(base, t, player);
  return node == 0 ? -1 : ListNode_IsTailNotHead(base, node);
}

// The answer changes meaning with the start: before it, the local player's index among the
// entrants; after it, the side (0 or 1) of their current node, or -1 at the root.
int32_t Tournament_LocalIndex(Caller& call, const uint8_t* base, uint32_t t) {
  namespace d = bracket_detail;
  if (!d::Active(base, t)) return -1;
  if (d::Word(base, t, kStarted) != 0) {
    const uint32_t node = Tournament_FindLocalNode(call, base, t);
    return node == 0 ? -1 : ListNode_IsTailNotHead(base, node);
  }
  // Runs over the capacity and not the used count, so unused entries are asked about too and have
  // to fail the validity question.
  for (int32_t i = 0; i < int32_t(d::Word(base, t, kCapacity)); ++i) {
    if (d::ValidLocal(call, SessionRef_EntryIdAt(base, t + kEntrants, i))) return i;
  }
  return -1;
}

uint32_t Tournament_OpponentOf(const uint8_t* base, uint32_t t, uint32_t player) {
  namespace d = bracket_detail;
  if (!d::Running(base, t)) return 0;
  const uint32_t node = Tournament_FindNodeOf(base, t, player);
  if (node == 0) return 0;
  const uint32_t parent = d::Parent(base, node);
  // A loser's highest node lies below a decided match, so a player who is beaten has no opponent,
  // and neither has the champion. While the opposing side is still being played its occupant is 0,
  // and so is the answer.
  if (parent == 0 || d::Occupant(base, parent) != 0) return 0;
  const uint32_t other = ListPair_Other(base, node);
  return other == 0 ? 0 : d::Occupant(base, other);
}

uint32_t Tournament_LocalMatchPlayer(Caller& call, const uint8_t* base, uint32_t t, int32_t side) {
  namespace d = bracket_detail;
  // A negative side is refused because the root's side is -1: asking for -1 would otherwise return
  // the champion.
  if (!d::Running(base, t) || side < 0) return 0;
  const uint32_t node = Tournament_FindLocalNode(call, base, t);
  if (node == 0) return 0;
  // Any side other than the local player's own gives the other occupant. Unlike
  // Tournament_OpponentOf, this does not ask whether the match is decided, so both players can
  // still be read after a loss.
  if (ListNode_IsTailNotHead(base, node) == side) return d::Occupant(base, node);
  const uint32_t other = ListPair_Other(base, node);
  return other == 0 ? 0 : d::Occupant(base, other);
}

void Tournament_AdvanceAt(Caller& call, uint8_t* base, uint32_t t, int32_t position, uint32_t player) {
  namespace d = bracket_detail;
  if (!d::Running(base, t)) return;
  const uint32_t node = Tournament_NodeAtPosition(base, t, position);
  // The position is that of the match to decide, not of the winner's own node. With four entrants,
  // the match between leaves 3 and 4 is decided at position 1. A second report for the same match
  // is ignored.
  if (node == 0 || d::Occupant(base, node) != 0) return;
  // Neither the loser's out mark nor a callback for the loser comes from this call; the callback
  // hears only of sides already out that the player passes on the way up. The player is not
  // compared with the two sides, so the caller must pass one of them.
  NodeList_ForEachMarked(call, base, node, player, d::Word(base, t, kCallback), d::Word(base, t, kContext));
}

void Tournament_DropPlayer(Caller& call, uint8_t* base, uint32_t t, uint32_t player, uint32_t carry_on) {
  namespace d = bracket_detail;
  if (!d::Active(base, t)) return;
  // Only before the start is the entrant record itself removed. Afterwards it stays, so names and
  // ids of players who are out can still be looked up by position.
  if (d::Word(base, t, kStarted) == 0) {
    EntrantArray_RemovePlayer(base, t + kEntrants, player);
    return;
  }
  const uint32_t node = Tournament_FindNodeOf(base, t, player);
  if (node == 0) return;
  const uint32_t parent = d::Parent(base, node);
  if (parent == 0 || d::Occupant(base, parent) != 0) return;
  BracketNode_Eliminate(call, base, node, d::Word(base, t, kCallback), d::Word(base, t, kContext), carry_on);
}

uint32_t Tournament_ConsumeSync(Caller& call, uint8_t* base, uint32_t t, uint32_t slot) {
  namespace d = bracket_detail;
  if (!d::Active(base, t)) return 0;
  const uint32_t local = call(addr::Lobby_GetPlayerBySlot, {slot});
  if (!d::ValidLocal(call, local)) return 0;
  const uint32_t opponent = Tournament_OpponentOf(base, t, local);
  // The barrier concerns only a match against another machine: with no opponent yet, or with a
  // local one, there is nothing to wait for and the answer is 0.
  if (call(addr::LobbyPlayer_IsValid, {opponent}) == 0 || call(addr::LobbyPlayer_IsLocal, {opponent}) != 0) return 0;
  if (call(addr::LobbyPlayer_Byte56, {local}) != 0 || call(addr::LobbyPlayer_Byte56, {opponent}) != 0) return 0;
  const uint32_t holder = t + kEntrants;
  // Tokens are dropped in pairs. If only one side holds one, neither is touched, and it waits for
  // the other side's to arrive.
  if (EntrantArray_HasToken(base, holder, local) != 0 && EntrantArray_HasToken(base, holder, opponent) != 0) {
    EntrantArray_DropToken(base, holder, local);
    EntrantArray_DropToken(base, holder, opponent);
  }
  // Read after the drop: nonzero while the local player still holds a token, as when the opponent
  // has none to match it. 0 is also the answer of the early returns, so it does not by itself show
  // that a pair was dropped.
  return uint32_t(EntrantArray_HasToken(base, holder, local));
}

}  // namespace guest::tournament

namespace guest {

namespace tb = tournament;

// (tournament r3, player r4) -> r3: the ring position of the player's node, or of its parent; -1 for none.
PPC_FUNC(Tournament_PositionOf) { ctx.r3.u64 = S(tb::Tournament_PositionOf(base, ctx.r3.u32, ctx.r4.u32)); }
PPC_FUNC(Tournament_ParentPositionOf) {
  ctx.r3.u64 = S(tb::Tournament_ParentPositionOf(base, ctx.r3.u32, ctx.r4.u32));
}

// (tournament r3, side r4) -> r3: the player on that side of the local player's match, or 0.
PPC_FUNC(Tournament_LocalMatchPlayer) {
  Caller call(ctx, base, addr::Tournament_LocalMatchPlayer);
  const KeepReturnAddress keep(ctx);
  // The side is read as signed, which the refusal of negative sides relies on.
  ctx.r3.u64 = tb::Tournament_LocalMatchPlayer(call, base, ctx.r3.u32, ctx.r4.s32);
}

// (tournament r3, player r4) -> r3: the side of the player's node; 0 before the start, -1 for none.
PPC_FUNC(Tournament_SideOf) { ctx.r3.u64 = S(tb::Tournament_SideOf(base, ctx.r3.u32, ctx.r4.u32)); }

// (tournament r3, player r4, carry-on r5): the player leaves the entrants, or is put out of the bracket.
PPC_FUNC(Tournament_DropPlayer) {
  Caller call(ctx, base, addr::Tournament_DropPlayer);
  const KeepReturnAddress keep(ctx);
  // The whole of r5 counts as the carry-on flag: any nonzero value moves the opponent up. No
  // result is written to r3.
  tb::Tournament_DropPlayer(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

// (tournament r3, shuffle r4) -> r3: 1 when a bracket was built.
PPC_FUNC(Tournament_Start) {
  Caller call(ctx, base, addr::Tournament_Start);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = tb::Tournament_Start(ctx, call, base, ctx.r3.u32, ctx.r4.u32);
}

// (tournament r3, player r4) -> r3: the opponent of the player while their match is undecided, or 0.
PPC_FUNC(Tournament_OpponentOf) { ctx.r3.u64 = tb::Tournament_OpponentOf(base, ctx.r3.u32, ctx.r4.u32); }

// (tournament r3) -> r3: the ring position of the local player's node, or -1.
PPC_FUNC(Tournament_LocalPosition) {
  Caller call(ctx, base, addr::Tournament_LocalPosition);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = S(tb::Tournament_LocalPosition(call, base, ctx.r3.u32));
}

// (tournament r3, position r4) -> r3: what the node at the position holds; 0 when there is none.
PPC_FUNC(Tournament_HasNodeAt) { ctx.r3.u64 = tb::Tournament_HasNodeAt(base, ctx.r3.u32, ctx.r4.s32); }
PPC_FUNC(Tournament_OccupantAt) { ctx.r3.u64 = tb::Tournament_OccupantAt(base, ctx.r3.u32, ctx.r4.s32); }
PPC_FUNC(Tournament_NameAt) { ctx.r3.u64 = tb::Tournament_NameAt(base, ctx.r3.u32, ctx.r4.s32); }
// The id is 8 bytes and takes all of r3, unlike the 32-bit answers around it.
PPC_FUNC(Tournament_IdAt) { ctx.r3.u64 = tb::Tournament_IdAt(base, ctx.r3.u32, ctx.r4.s32); }
PPC_FUNC(Tournament_IsOutAt) { ctx.r3.u64 = tb::Tournament_IsOutAt(base, ctx.r3.u32, ctx.r4.s32); }

}  // namespace guest
