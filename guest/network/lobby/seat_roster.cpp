// The seat roster's record, its lists, and the searches, counts, walks and compaction over them.
#include "guest/network/lobby/seat_roster.h"

#include "guest/network/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::seat_roster {
using roster_detail::Active;
using roster_detail::Entry;
using roster_detail::Signed;
using roster_detail::Used;
using roster_detail::Word;

namespace {

// The four arrays in their order of allocation and release: seats, snapshot, queue, overflow.
struct ArrayField {
  // Offsets within the roster of the words that hold the array's address and its capacity in
  // entries.
  uint32_t address, capacity;
};
// Seats and snapshot share one capacity word, so the two arrays have the same length.
constexpr ArrayField kArrays[] = {{kSeats, kSeatCapacity}, {kSnapshot, kSeatCapacity}, {kQueue, kQueueCapacity},
                                  {kOverflow, kOverflowCapacity}};

}  // namespace

// Zeroes the words from +0 through kSnapshotValid, the last included. This has to happen before
// the first SessionRef_Init, which starts with a release that frees any nonzero array address.
void SessionRef_Construct(uint8_t* base, uint32_t roster) {
  for (uint32_t f = 0; f <= kSnapshotValid; f += 4) vela::Store32(base, roster + f, 0);
}

// An allocation the heap refuses leaves the roster released and inactive (the game would go on with a null
// list), so every operation answers as for an inactive roster.
void SessionRef_Init(Caller& call, uint8_t* base, uint32_t roster, int32_t seats, int32_t queue, int32_t overflow) {
  // Frees the arrays of an earlier set-up before their addresses are overwritten, and leaves all
  // four addresses null for the failure path below.
  SessionRef_Release(call, base, roster);
  vela::Store32(base, roster + kSeatCapacity, uint32_t(seats));
  vela::Store32(base, roster + kQueueCapacity, uint32_t(queue));
  vela::Store32(base, roster + kOverflowCapacity, uint32_t(overflow));
  for (const ArrayField& a : kArrays) {
    const uint32_t bytes = kEntrySize * uint32_t(Signed(base, roster, a.capacity));
    const uint32_t array = call(addr::Mem_Alloc, {bytes});
    vela::Store32(base, roster + a.address, array);
    // A null array counts as a refusal only when bytes were asked for; a list of capacity 0 may
    // have no storage.
    if (array == 0 && bytes != 0) {
      // Frees the arrays obtained so far. Those not yet reached are still null from the first
      // release and are skipped.
      SessionRef_Release(call, base, roster);
      return;
    }
  }
  for (const ArrayField& a : kArrays) {
    const uint32_t array = Word(base, roster, a.address);
    // Zeroed entries read as free, so each list starts empty. A capacity of zero or less clears
    // nothing.
    for (int32_t i = 0; i < Signed(base, roster, a.capacity); ++i) vela::GuestFill(base, Entry(array, i), 0, kEntrySize);
  }
  // Set last, so the roster counts as active only when all arrays exist and are cleared.
  vela::Store32(base, roster + kActive, 1);
}

// Can be repeated: each address is nulled after its free, so a second call frees nothing. The
// capacities keep their old values, which is why the operations test the active word instead.
void SessionRef_Release(Caller& call, uint8_t* base, uint32_t roster) {
  for (const ArrayField& a : kArrays) {
    const uint32_t array = Word(base, roster, a.address);
    if (array != 0) call(addr::Mem_Free, {array});
    vela::Store32(base, roster + a.address, 0);
  }
  vela::Store32(base, roster + kSnapshotValid, 0);
  vela::Store32(base, roster + kActive, 0);
}

// Returns the first index whose player equals key, with a free entry counting as player 0. Key 0
// therefore finds a free place: in a list of A, free, B it gives 1, while B gives 2. A result of
// -1 means no match, or for key 0 a full list.
int32_t SessionRef_FindInList(const uint8_t* base, uint32_t list, int32_t capacity, uint32_t key) {
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t e = Entry(list, i);
    if ((Used(base, e) ? vela::Load32(base, e + kEntryPlayer) : 0u) == key) return i;
  }
  return -1;
}

int32_t SessionRef_FindInSeats(const uint8_t* base, uint32_t roster, uint32_t key) {
  // An inactive roster has null arrays but may still have nonzero capacities, so the search must
  // not start.
  if (!Active(base, roster)) return -1;
  return SessionRef_FindInList(base, Word(base, roster, kSeats), Signed(base, roster, kSeatCapacity), key);
}

int32_t SessionRef_FindInQueue(const uint8_t* base, uint32_t roster, uint32_t key) {
  if (!Active(base, roster)) return -1;
  return SessionRef_FindInList(base, Word(base, roster, kQueue), Signed(base, roster, kQueueCapacity), key);
}

int32_t SessionRef_FindInOverflow(const uint8_t* base, uint32_t roster, uint32_t key) {
  if (!Active(base, roster)) return -1;
  return SessionRef_FindInList(base, Word(base, roster, kOverflow), Signed(base, roster, kOverflowCapacity), key);
}

// Seats and queue share one index range, with the queue after the last seat. With 8 seats, queue
// place 2 is index 10. Seats are searched first, so key 0 gives a free seat before a free queue
// place.
int32_t SessionRef_FindInBothLists(const uint8_t* base, uint32_t roster, uint32_t key) {
  const int32_t seat = SessionRef_FindInSeats(base, roster, key);
  if (seat != -1) return seat;
  const int32_t queued = SessionRef_FindInQueue(base, roster, key);
  // The -1 of a failed search must not have the capacity added, or it would look like the last
  // seat. The sum is unsigned to avoid signed overflow.
  return queued == -1 ? -1 : int32_t(uint32_t(queued) + uint32_t(Signed(base, roster, kSeatCapacity)));
}

// The reverse of SessionRef_FindInBothLists: with 8 seats and 4 queue places, index 7 is the last
// seat, 10 is queue place 2 and 12 is out of range. The result 0 stands for an inactive roster, a
// bad index and a free entry alike.
uint32_t SessionRef_Indexed(const uint8_t* base, uint32_t roster, int32_t index) {
  if (!Active(base, roster) || index < 0) return 0;
  const int32_t seats = Signed(base, roster, kSeatCapacity), queue = Signed(base, roster, kQueueCapacity);
  uint32_t entry;
  if (index < seats) {
    entry = Entry(Word(base, roster, kSeats), index);
  } else if (int64_t(index) < int64_t(seats) + queue) {
    entry = Entry(Word(base, roster, kQueue), index - seats);
  } else {
    return 0;
  }
  return Used(base, entry) ? vela::Load32(base, entry + kEntryPlayer) : 0;
}

// Checks every entry instead of stopping at the first free one, so the count is right for a list
// with gaps.
int32_t SessionRef_CountUsedInList(const uint8_t* base, uint32_t list, int32_t capacity) {
  int32_t n = 0;
  for (int32_t i = 0; i < capacity; ++i) n += Used(base, Entry(list, i)) ? 1 : 0;
  return n;
}

int32_t SessionRef_CountSeated(const uint8_t* base, uint32_t roster) {
  if (!Active(base, roster)) return 0;
  return SessionRef_CountUsedInList(base, Word(base, roster, kSeats), Signed(base, roster, kSeatCapacity));
}

int32_t SessionRef_CountQueued(const uint8_t* base, uint32_t roster) {
  if (!Active(base, roster)) return 0;
  return SessionRef_CountUsedInList(base, Word(base, roster, kQueue), Signed(base, roster, kQueueCapacity));
}

int32_t SessionRef_SeatsFull(const uint8_t* base, uint32_t roster) {
  // Without this test an inactive roster with a seat capacity of 0 would count 0 of 0 seats and
  // report itself full.
  if (!Active(base, roster)) return 0;
  return SessionRef_CountSeated(base, roster) == Signed(base, roster, kSeatCapacity) ? 1 : 0;
}

// Calls a guest routine for each used entry, in index order. Returns 1 when the list was walked to
// its end, also when it was empty, and 0 when the callback stopped it.
int32_t SessionRef_ForEachInList(Caller& call, uint8_t* base, uint32_t list, int32_t capacity, uint32_t is_seat,
                                 uint32_t callback, uint32_t context) {
  // Marks the first used entry, which need not be index 0. It starts again with each list, so the
  // first queued player gets it too.
  uint32_t is_first = 1;
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t e = Entry(list, i);
    if (!Used(base, e)) continue;
    const uint32_t player = vela::Load32(base, e + kEntryPlayer);
    const uint32_t slot = call(addr::LobbyPlayer_GetSlot, {player});
    // Only the low byte of the answer counts: 0x100 stops the walk just as 0 does.
    if ((call.At(callback, {slot, player, is_seat, is_first, context}) & 0xFF) == 0) return 0;
    is_first = 0;
  }
  return 1;
}

// Moves used entries down over the gaps and keeps their order. In A, free, B, free, C, B moves to
// 1 and C to 2, which leaves A, B, C, free, free. Indexes found before the call may no longer
// match their players.
void SessionRef_CompactList(uint8_t* base, uint32_t list, int32_t capacity) {
  if (capacity < 2) return;
  int32_t to = 0;
  while (to < capacity && Used(base, Entry(list, to))) ++to;
  // A full list has no gap to close.
  if (to == capacity) return;
  // From here on, to is the lowest free entry and always lies below from, so a copy never lands on
  // a used entry.
  for (int32_t from = to + 1; from < capacity; ++from) {
    if (!Used(base, Entry(list, from))) continue;
    vela::GuestCopy(base, Entry(list, to), Entry(list, from), kEntrySize);
    ++to;
    // Only the used mark is cleared; the old contents remain, so readers must test the mark before
    // they take the player.
    vela::Store8(base, Entry(list, from) + kEntryUsed, 0);
  }
}

}  // namespace guest::seat_roster

namespace guest {

// (roster r3) -> r3: the static roster's construction at start-up.
PPC_FUNC(SessionRef_Construct) { seat_roster::SessionRef_Construct(base, ctx.r3.u32); }

// (roster r3): frees the four arrays and leaves the roster inactive.
PPC_FUNC(SessionRef_Release) {
  Caller call(ctx, base, addr::SessionRef_Release);
  const KeepReturnAddress keep(ctx);
  seat_roster::SessionRef_Release(call, base, ctx.r3.u32);
}

// (roster r3) -> r3: 1 when every seat is taken.
PPC_FUNC(SessionRef_SeatsFull) { ctx.r3.u64 = S(seat_roster::SessionRef_SeatsFull(base, ctx.r3.u32)); }

// (roster r3, callback r4, context r5): visits the seated players, then the queued ones, with
// is_seat 1 or 0 to tell them apart. The overflow list is not visited.
PPC_FUNC(SessionRef_ForEachPlayer) {
  Caller call(ctx, base, addr::SessionRef_ForEachPlayer);
  const uint32_t roster = ctx.r3.u32, callback = ctx.r4.u32, context = ctx.r5.u32;
  namespace sr = seat_roster;
  if (vela::Load32(base, roster + sr::kActive) == 0) return;
  const int32_t seats = int32_t(vela::Load32(base, roster + sr::kSeatCapacity));
  // A callback that stops the walk among the seats also keeps the queue from being visited.
  if (sr::SessionRef_ForEachInList(call, base, vela::Load32(base, roster + sr::kSeats), seats, 1, callback, context) == 1) {
    const int32_t queue = int32_t(vela::Load32(base, roster + sr::kQueueCapacity));
    sr::SessionRef_ForEachInList(call, base, vela::Load32(base, roster + sr::kQueue), queue, 0, callback, context);
  }
}

// (roster r3, player r4) -> r3: the queue index of the player, or -1.
PPC_FUNC(SessionRef_FindInQueue) {
  ctx.r3.u64 = S(seat_roster::SessionRef_FindInQueue(base, ctx.r3.u32, ctx.r4.u32));
}

// (roster r3, player r4) -> r3: the seat index of the player, or -1.
PPC_FUNC(SessionRef_FindInSeats) {
  ctx.r3.u64 = S(seat_roster::SessionRef_FindInSeats(base, ctx.r3.u32, ctx.r4.u32));
}

// (roster r3, index r4) -> r3: the player at that roster index, or 0. The index is read as signed,
// so a negative one gives 0 and not a huge offset.
PPC_FUNC(SessionRef_GetIndexed) {
  ctx.r3.u64 = seat_roster::SessionRef_Indexed(base, ctx.r3.u32, ctx.r4.s32);
}

// (roster r3, player r4) -> r3: the roster index of the player (a seat, or the seat capacity plus its queue
// index), or -1.
PPC_FUNC(SessionRef_FindInBothLists) {
  ctx.r3.u64 = S(seat_roster::SessionRef_FindInBothLists(base, ctx.r3.u32, ctx.r4.u32));
}

// (roster r3) -> r3: seated plus queued players, without the overflow list; 0 for an inactive
// roster.
PPC_FUNC(SessionRef_CountPlayers) {
  const uint32_t roster = ctx.r3.u32;
  ctx.r3.u64 = uint32_t(seat_roster::SessionRef_CountSeated(base, roster) + seat_roster::SessionRef_CountQueued(base, roster));
}

}  // namespace guest
