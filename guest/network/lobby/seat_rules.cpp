// The seat roster's seating rules, seat snapshot and sync tokens.
#include "guest/network/lobby/seat_rules.h"

#include <array>

#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/seat_roster.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::seat_roster {
namespace {

using roster_detail::Active;
using roster_detail::Signed;
using roster_detail::Used;
using roster_detail::Word;
// Entry addresses are list + 16 * i, so entry 3 starts at +48. The index is not compared with a
// capacity here.
uint32_t At(uint32_t list, int32_t i) { return roster_detail::Entry(list, i); }

uint32_t Seats(const uint8_t* base, uint32_t r) { return Word(base, r, kSeats); }
uint32_t Queue(const uint8_t* base, uint32_t r) { return Word(base, r, kQueue); }
int32_t SeatCap(const uint8_t* base, uint32_t r) { return Signed(base, r, kSeatCapacity); }
int32_t QueueCap(const uint8_t* base, uint32_t r) { return Signed(base, r, kQueueCapacity); }

// This zeroes the player, mark and tokens as well as the used byte. Code that still needs the
// player word after freeing an entry clears only the used byte instead, as SessionRef_RemovePlayer
// does when it promotes a queued player.
void ClearEntry(uint8_t* base, uint32_t entry) {
  vela::Store8(base, entry + kEntryUsed, 0);
  vela::Store32(base, entry + kEntryPlayer, 0);
  vela::Store8(base, entry + kEntryWantsSeat, 0);
  vela::Store32(base, entry + kEntryTokens, 0);
}

// The first used queue entry with the wants-seat mark, or -1.
int32_t FirstMarkedQueued(const uint8_t* base, uint32_t roster) {
  for (int32_t i = 0; i < QueueCap(base, roster); ++i) {
    const uint32_t e = At(Queue(base, roster), i);
    if (Used(base, e) && vela::Load8(base, e + kEntryWantsSeat) != 0) return i;
  }
  return -1;
}

// The seat or else queue entry of a player, or 0.
uint32_t EntryOf(const uint8_t* base, uint32_t roster, uint32_t player) {
  // The overflow list is not searched, so a player waiting there gets 0 and the token routines
  // pass over it.
  const int32_t seat = SessionRef_FindInSeats(base, roster, player);
  if (seat != -1) return At(Seats(base, roster), seat);
  const int32_t queued = SessionRef_FindInQueue(base, roster, player);
  return queued != -1 ? At(Queue(base, roster), queued) : 0;
}

int32_t Tokens(const uint8_t* base, uint32_t entry) { return int32_t(vela::Load32(base, entry + kEntryTokens)); }

// Calls f(entry) for every entry of the seats and then the queue until it answers false; false then.
template <typename F>
bool EverySeatAndQueueEntry(const uint8_t* base, uint32_t roster, F f) {
  // Unused entries are handed to f too, so a callback that cares has to test the used byte itself.
  for (int32_t i = 0; i < SeatCap(base, roster); ++i) {
    if (!f(At(Seats(base, roster), i))) return false;
  }
  for (int32_t i = 0; i < QueueCap(base, roster); ++i) {
    if (!f(At(Queue(base, roster), i))) return false;
  }
  return true;
}

}  // namespace

// The result is an index within this one list; SessionRef_AddPlayer adds the offsets that turn it
// into a roster index. A full list or a capacity of 0 gives -1 and writes nothing.
int32_t SessionRef_InsertInList(uint8_t* base, uint32_t list, int32_t capacity, uint32_t player, uint8_t mark) {
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t e = At(list, i);
    if (Used(base, e)) continue;
    vela::Store32(base, e + kEntryPlayer, player);
    vela::Store8(base, e + kEntryWantsSeat, mark);
    vela::Store8(base, e + kEntryUsed, 1);
    return i;
  }
  return -1;
}

int32_t SessionRef_AddPlayer(uint8_t* base, uint32_t roster, uint32_t player, uint32_t queue_flag) {
  if (!Active(base, roster)) return -1;
  // All three lists are searched before anything is written, so adding a player who is already
  // present changes nothing.
  for (int32_t (*find)(const uint8_t*, uint32_t, uint32_t) : {SessionRef_FindInQueue, SessionRef_FindInOverflow,
                                                              SessionRef_FindInSeats}) {
    const int32_t i = find(base, roster, player);
    if (i != -1) return i;
  }
  const int32_t seats = SeatCap(base, roster), queue = QueueCap(base, roster);
  // Only the low byte of the flag counts, so 0x100 is handled like 0. A zero flag tries the seats
  // first and then the queue, both with the wants-seat mark set. The mark is what lets
  // FirstMarkedQueued pick the player once a seat is freed. This path does not use the overflow
  // list and answers -1 when seats and queue are both full.
  if ((queue_flag & 0xFF) == 0) {
    const int32_t seat = SessionRef_InsertInList(base, Seats(base, roster), seats, player, 1);
    if (seat != -1) return seat;
    const int32_t q = SessionRef_InsertInList(base, Queue(base, roster), queue, player, 1);
    // Queue entries are numbered after the seats: with 4 seats, queue entry 2 gives index 6.
    return q == -1 ? -1 : seats + q;
  }
  // A nonzero flag asks for the queue even when seats are free. The mark stays 0, so these players
  // are passed over when a seat is refilled from the queue.
  if (SessionRef_CountQueued(base, roster) < queue) {
    const int32_t q = SessionRef_InsertInList(base, Queue(base, roster), queue, player, 0);
    return q == -1 ? -1 : seats + q;
  }
  const int32_t o = SessionRef_InsertInList(base, Word(base, roster, kOverflow), Signed(base, roster, kOverflowCapacity),
                                            player, 0);
  // Overflow follows both other lists: with 4 seats and a queue of 8, overflow entry 1 gives 4 + 8
  // + 1 = 13.
  return o == -1 ? -1 : seats + queue + o;
}

// The player is removed from the first list that holds it, looking at seats, then queue, then
// overflow. Only a freed seat causes a promotion from the queue.
void SessionRef_RemovePlayer(uint8_t* base, uint32_t roster, uint32_t player) {
  if (!Active(base, roster)) return;
  const int32_t seat = SessionRef_FindInSeats(base, roster, player);
  if (seat != -1) {
    ClearEntry(base, At(Seats(base, roster), seat));
    SessionRef_CompactList(base, Seats(base, roster), SeatCap(base, roster));
    const int32_t marked = FirstMarkedQueued(base, roster);
    if (marked != -1) {
      const uint32_t e = At(Queue(base, roster), marked);
      // The queue entry is freed before SessionRef_AddPlayer runs, because that routine searches
      // the queue for duplicates first. Only the used byte is cleared, since the next line still
      // reads the player word from this entry.
      vela::Store8(base, e + kEntryUsed, 0);
      SessionRef_AddPlayer(base, roster, vela::Load32(base, e + kEntryPlayer), 0);
      SessionRef_CompactList(base, Queue(base, roster), QueueCap(base, roster));
    }
    return;
  }
  const int32_t queued = SessionRef_FindInQueue(base, roster, player);
  if (queued != -1) {
    // No seat became free, so nobody is promoted and only the queue is closed up.
    ClearEntry(base, At(Queue(base, roster), queued));
    SessionRef_CompactList(base, Queue(base, roster), QueueCap(base, roster));
    return;
  }
  const int32_t over = SessionRef_FindInOverflow(base, roster, player);
  // The overflow list is not compacted, so its other entries keep their indices.
  if (over != -1) ClearEntry(base, At(Word(base, roster, kOverflow), over));
}

// Seating works by overwriting the target entry and then adding its former occupant back through
// SessionRef_AddPlayer. The seat number is turned straight into an address, so it must lie between
// 0 and the seat capacity less one.
void SessionRef_SeatPlayer(uint8_t* base, uint32_t roster, int32_t seat, uint32_t player) {
  if (!Active(base, roster)) return;
  const uint32_t target = At(Seats(base, roster), seat);
  // The occupant's entry is saved here because the copy further down overwrites it.
  std::array<uint8_t, kEntrySize> previous;
  vela::GuestRead(base, target, previous.data(), kEntrySize);
  uint32_t source = 0;
  bool from_queue = false;
  if (player == 0) {
    // Player 0 means the first queued player with the wants-seat mark; without one the seat stays
    // as it is.
    const int32_t marked = FirstMarkedQueued(base, roster);
    if (marked == -1) return;
    source = At(Queue(base, roster), marked);
    from_queue = true;
  } else {
    const int32_t q = SessionRef_FindInQueue(base, roster, player);
    const int32_t j = SessionRef_FindInSeats(base, roster, player);
    if (q != -1 && Used(base, At(Queue(base, roster), q))) {
      source = At(Queue(base, roster), q);
      from_queue = true;
    } else if (j != -1 && j != seat && Used(base, At(Seats(base, roster), j))) {
      source = At(Seats(base, roster), j);
    } else {
      // The player is in neither list, or already sits in this seat. Nothing has been written yet,
      // so the roster is unchanged.
      return;
    }
  }
  // All 16 bytes are copied, so the wants-seat mark and the sync tokens move with the player.
  vela::GuestCopy(base, target, source, kEntrySize);
  vela::Store8(base, source + kEntryUsed, 0);
  // Only the queue is compacted. After a move between seats the source seat stays open, and the
  // displaced occupant can take it below.
  if (from_queue) SessionRef_CompactList(base, Queue(base, roster), QueueCap(base, roster));
  // The saved bytes are in guest order, most significant first: 84 12 34 50 at offsets 4 to 7
  // become 0x84123450.
  const uint32_t previous_player = uint32_t(previous[4]) << 24 | uint32_t(previous[5]) << 16 |
                                   uint32_t(previous[6]) << 8 | uint32_t(previous[7]);
  // With a zero flag the former occupant gets the first free seat, or else a marked queue entry.
  SessionRef_AddPlayer(base, roster, previous_player, 0);
}

// Slot and id are copied out of the player objects, so walking the snapshot later does not touch
// those objects. Snapshot entry i belongs to seat i, so seat 2 is recorded at +32.
void SessionRef_TakeSnapshot(Caller& call, uint8_t* base, uint32_t roster) {
  if (!Active(base, roster)) return;
  const uint32_t snapshot = Word(base, roster, kSnapshot);
  for (int32_t i = 0; i < SeatCap(base, roster); ++i) {
    const uint32_t e = At(Seats(base, roster), i);
    if (!Used(base, e)) continue;
    const uint32_t player = vela::Load32(base, e + kEntryPlayer);
    const uint32_t s = snapshot + kSnapSize * uint32_t(i);
    vela::Store8(base, s + kSnapUsed, 1);
    vela::Store32(base, s + kSnapSlot, call(addr::LobbyPlayer_GetSlot, {player}));
    uint64_t id = 0;
    // The id is read only for a valid player; otherwise 0 is recorded and the seat still counts as
    // used.
    if (call(addr::LobbyPlayer_IsValid, {player}) != 0) id = vela::Load64(base, call(addr::LobbyPlayer_IdPtr, {player}));
    vela::Store64(base, s + kSnapId, id);
  }
  // The valid word is set after the walk, even when no seat was used. SessionRef_ForEachSnapshot
  // does nothing until it is set.
  vela::Store32(base, roster + kSnapshotValid, 1);
}

void SessionRef_ForEachSnapshot(Caller& call, uint8_t* base, uint32_t roster, uint32_t callback, uint32_t context) {
  if (!Active(base, roster) || Word(base, roster, kSnapshotValid) == 0) return;
  const uint32_t snapshot = Word(base, roster, kSnapshot);
  for (int32_t i = 0; i < SeatCap(base, roster); ++i) {
    const uint32_t s = snapshot + kSnapSize * uint32_t(i);
    if (vela::Load8(base, s + kSnapUsed) == 0) continue;
    // The callback gets the address of the id inside the snapshot but the slot by value. Only the
    // low byte of its result is tested, so 0x100 also ends the walk.
    if ((call.At(callback, {s + kSnapId, vela::Load32(base, s + kSnapSlot), context}) & 0xFF) == 0) return;
  }
}

uint32_t SessionRef_SnapshotValid(const uint8_t* base, uint32_t roster) { return Word(base, roster, kSnapshotValid); }
// Only the valid word changes; the recorded entries stay in memory.
void SessionRef_ClearSnapshot(uint8_t* base, uint32_t roster) { vela::Store32(base, roster + kSnapshotValid, 0); }

void SessionRef_BumpTokenBySlot(Caller& call, uint8_t* base, uint32_t roster, uint32_t slot) {
  if (!Active(base, roster)) return;
  const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {slot});
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0) return;
  const uint32_t e = EntryOf(base, roster, player);
  // Each call adds one token, so signals that arrive before the barrier takes them add up instead
  // of being lost.
  if (e != 0 && Used(base, e)) vela::Store32(base, e + kEntryTokens, uint32_t(Tokens(base, e) + 1));
}

void SessionRef_ClearTokens(uint8_t* base, uint32_t roster) {
  if (!Active(base, roster)) return;
  // Unused entries are cleared too, which matters because SessionRef_InsertInList does not write
  // the token word of an entry it fills.
  EverySeatAndQueueEntry(base, roster, [&](uint32_t e) {
    vela::Store32(base, e + kEntryTokens, 0);
    return true;
  });
}

// The barrier takes one token from each holder once every player that counts has at least one. The
// result is 1 while the local player still holds a token. With local 1 and remote 0 nothing is
// taken and the result is 1; when the remote reaches 1, both drop to 0 and the result is 0.
int32_t SessionRef_ConsumeSync(Caller& call, uint8_t* base, uint32_t roster, uint32_t slot) {
  if (!Active(base, roster)) return 0;
  const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {slot});
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) == 0 ||
      (call(addr::LobbyPlayer_Byte56, {player}) & 0xFF) != 0) {
    return 0;
  }
  const uint32_t mine = EntryOf(base, roster, player);
  if (mine == 0) return 0;
  const bool met = EverySeatAndQueueEntry(base, roster, [&](uint32_t e) {
    // Unused entries, and players whose LobbyPlayer_Byte56 result has a nonzero low byte, do not
    // hold the barrier up.
    if (!Used(base, e)) return true;
    if ((call(addr::LobbyPlayer_Byte56, {vela::Load32(base, e + kEntryPlayer)}) & 0xFF) != 0) return true;
    return Tokens(base, e) >= 1;
  });
  if (met) {
    EverySeatAndQueueEntry(base, roster, [&](uint32_t e) {
      // Players that the check above let through may hold no token, so the test keeps their count
      // from going below 0.
      if (Used(base, e) && Tokens(base, e) >= 1) vela::Store32(base, e + kEntryTokens, uint32_t(Tokens(base, e) - 1));
      return true;
    });
  }
  // The walks write only token words, so mine still points at the same entry and shows the count
  // after any decrement.
  return Used(base, mine) && Tokens(base, mine) >= 1 ? 1 : 0;
}

}  // namespace guest::seat_roster

namespace guest {

namespace sr = seat_roster;

// (roster r3): records the seated players' slots and ids before a match.
PPC_FUNC(SessionRef_TakeSnapshot) {
  Caller call(ctx, base, addr::SessionRef_TakeSnapshot);
  const KeepReturnAddress keep(ctx);
  sr::SessionRef_TakeSnapshot(call, base, ctx.r3.u32);
}

// (roster r3, callback r4, context r5): callback(id address, slot, context) for each recorded seat.
PPC_FUNC(SessionRef_ForEachSnapshot) {
  Caller call(ctx, base, addr::SessionRef_ForEachSnapshot);
  const KeepReturnAddress keep(ctx);
  sr::SessionRef_ForEachSnapshot(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

// (roster r3) -> r3: the snapshot-valid word.
PPC_FUNC(SessionRef_SnapshotValid) { ctx.r3.u64 = sr::SessionRef_SnapshotValid(base, ctx.r3.u32); }

// (roster r3): the snapshot is no longer valid.
PPC_FUNC(SessionRef_ClearSnapshot) { sr::SessionRef_ClearSnapshot(base, ctx.r3.u32); }

// (roster r3): every seat and queue entry holds no sync token.
PPC_FUNC(SessionRef_ClearTokens) { sr::SessionRef_ClearTokens(base, ctx.r3.u32); }

// (roster r3, lobby slot r4): one more sync token for the seated or queued player of the slot.
PPC_FUNC(SessionRef_BumpTokenBySlot) {
  Caller call(ctx, base, addr::SessionRef_BumpTokenBySlot);
  const KeepReturnAddress keep(ctx);
  sr::SessionRef_BumpTokenBySlot(call, base, ctx.r3.u32, ctx.r4.u32);
}

// (roster r3, player r4, queue flag r5) -> r3: the index the player holds, or -1.
PPC_FUNC(SessionRef_AddPlayer) {
  ctx.r3.u64 = S(sr::SessionRef_AddPlayer(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32));
}

// (roster r3, player r4): the player leaves the roster.
PPC_FUNC(SessionRef_RemovePlayer) { sr::SessionRef_RemovePlayer(base, ctx.r3.u32, ctx.r4.u32); }

// (roster r3, seat r4, player r5 or 0): seats the player, or the first marked queued player.
PPC_FUNC(SessionRef_SeatPlayer) { sr::SessionRef_SeatPlayer(base, ctx.r3.u32, ctx.r4.s32, ctx.r5.u32); }

}  // namespace guest
