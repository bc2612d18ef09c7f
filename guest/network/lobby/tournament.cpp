// The lobby's tournament record and its entrants.
#include "guest/network/lobby/tournament.h"

#include "guest/network/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::tournament {
namespace {

// A record is addressed by its guest address t, and fields are byte offsets from it. The entrant
// list hangs on a two-word holder at kEntrants: the capacity first, then the address of the
// entries.
uint32_t TWord(const uint8_t* base, uint32_t t, uint32_t field) { return vela::Load32(base, t + field); }
bool TActive(const uint8_t* base, uint32_t t) { return TWord(base, t, kActive) != 0; }
// Plain address arithmetic with no bounds test, so the index has to be checked against the
// holder's capacity before the entry is read or written.
uint32_t EntryAt(uint32_t entries, int32_t i) { return entries + kEntSize * uint32_t(i); }
bool EntUsed(const uint8_t* base, uint32_t e) { return vela::Load8(base, e + kEntUsed) != 0; }
int32_t HolderCapacity(const uint8_t* base, uint32_t holder) { return int32_t(vela::Load32(base, holder)); }
uint32_t HolderEntries(const uint8_t* base, uint32_t holder) { return vela::Load32(base, holder + 4); }

// Byte +0, the words +4 to +27 and byte +28 of an entrant.
void ClearEntrant(uint8_t* base, uint32_t e) {
  // Bytes +1 to +3 and everything after +28 keep their old contents, so a cleared entrant is not
  // all zero. Fields out there mean something only while the entry is in use.
  vela::Store8(base, e, 0);
  vela::GuestFill(base, e + 4, 0, 24);
  vela::Store8(base, e + 28, 0);
}

// The player's name, up to and including its terminating zero, at most 20 bytes.
void CopyName(Caller& call, uint8_t* base, uint32_t e, uint32_t player) {
  const uint32_t name = call(addr::LobbyPlayer_Field60, {player});
  for (uint32_t i = 0; i < kNameSize; ++i) {
    const uint8_t c = vela::Load8(base, name + i);
    vela::Store8(base, e + kEntName + i, c);
    if (c == 0) break;
  }
}

}  // namespace

// Zeroes the capacity as well as the address, so loops over the holder run no passes afterwards. A
// second release finds address 0 and frees nothing twice.
void EntrantArray_Release(Caller& call, uint8_t* base, uint32_t holder) {
  vela::Store32(base, holder, 0);
  const uint32_t entries = HolderEntries(base, holder);
  if (entries != 0) {
    call(addr::Mem_Free, {entries});
    vela::Store32(base, holder + 4, 0);
  }
}

// Drops any list the holder still owns before taking the new one, so allocating again on the same
// holder does not lose the old memory.
void EntrantArray_Alloc(Caller& call, uint8_t* base, uint32_t holder, int32_t capacity) {
  EntrantArray_Release(call, base, holder);
  vela::Store32(base, holder, uint32_t(capacity));
  const uint32_t entries = call(addr::Mem_Alloc, {kEntSize * uint32_t(capacity)});
  vela::Store32(base, holder + 4, entries);
  // A refused list is no list: capacity 0, so every entrant operation finds nothing.
  if (entries == 0) {
    vela::Store32(base, holder, 0);
    return;
  }
  // The fresh memory is not assumed to be zero, so each entry is cleared before a search can look
  // at it.
  for (int32_t i = 0; i < capacity; ++i) ClearEntrant(base, EntryAt(entries, i));
}

// Returns the index of the player's entry, adding one if needed, or -1 when there is no room.
// Identity here is the lobby slot, whereas the other searches compare the stored player word.
int32_t EntrantArray_FindOrAdd(Caller& call, uint8_t* base, uint32_t entries, int32_t capacity, uint32_t player) {
  const uint32_t slot = call(addr::LobbyPlayer_GetSlot, {player});
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t e = EntryAt(entries, i);
    if (!EntUsed(base, e)) continue;
    if (call(addr::LobbyPlayer_GetSlot, {vela::Load32(base, e + kEntPlayer)}) == slot) {
      // A player who is already entered only gets the name refreshed. The player word, the id and
      // the tokens stay as they were.
      CopyName(call, base, e, player);
      return i;
    }
  }
  // A free entry is looked for only after the whole list has been searched for a match. Taking a
  // gap during the first pass could enter a player twice when the existing entry lies further on.
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t e = EntryAt(entries, i);
    if (EntUsed(base, e)) continue;
    // The leftovers of an earlier entrant go first, because this fill would wipe any field between
    // +8 and +27 that had been stored before it.
    vela::GuestFill(base, e + 8, 0, 20);
    vela::Store8(base, e + 28, 0);
    vela::Store8(base, e + kEntUsed, 1);
    vela::Store32(base, e + kEntPlayer, player);
    CopyName(call, base, e, player);
    // The id stays 0 if the player is not valid at this moment, and a later add for the same slot
    // does not fill it in.
    uint64_t id = 0;
    if (call(addr::LobbyPlayer_IsValid, {player}) != 0) id = vela::Load64(base, call(addr::LobbyPlayer_IdPtr, {player}));
    vela::Store64(base, e + kEntId, id);
    return i;
  }
  return -1;
}

int32_t EntrantArray_AddPlayer(Caller& call, uint8_t* base, uint32_t holder, uint32_t player) {
  return EntrantArray_FindOrAdd(call, base, HolderEntries(base, holder), HolderCapacity(base, holder), player);
}

// Compares the player word itself, without asking the lobby, and skips unused entries so that a
// stale word cannot match.
int32_t SessionRef_FindInList40(const uint8_t* base, uint32_t entries, int32_t capacity, uint32_t player) {
  for (int32_t i = 0; i < capacity; ++i) {
    const uint32_t e = EntryAt(entries, i);
    if (EntUsed(base, e) && vela::Load32(base, e + kEntPlayer) == player) return i;
  }
  return -1;
}

// Visits entrants in list order and stops as soon as the callback's low byte is 0; a result of
// 0x100 therefore stops it too. The is-first argument stays 1 until a callback has really been
// made, so invalid players skipped at the front do not use it up.
void EntrantArray_ForEach(Caller& call, uint8_t* base, uint32_t holder, uint32_t callback, uint32_t context) {
  uint32_t first = 1;
  // Capacity and address are read again on each pass because the callback may change the list:
  // after a release the capacity is 0 and the loop ends. A removal inside the callback moves later
  // entrants down one place, so the one following the removed entrant would be passed over.
  for (int32_t i = 0; i < HolderCapacity(base, holder); ++i) {
    const uint32_t e = EntryAt(HolderEntries(base, holder), i);
    if (!EntUsed(base, e)) continue;
    const uint32_t player = vela::Load32(base, e + kEntPlayer);
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0) continue;
    const uint32_t slot = call(addr::LobbyPlayer_GetSlot, {player});
    if ((call.At(callback, {slot, player, first, context}) & 0xFF) == 0) return;
    first = 0;
  }
}

void EntrantArray_ClearTokens(uint8_t* base, uint32_t holder) {
  for (int32_t i = 0; i < HolderCapacity(base, holder); ++i) {
    const uint32_t e = EntryAt(HolderEntries(base, holder), i);
    if (EntUsed(base, e)) vela::Store32(base, e + kEntTokens, 0);
  }
}

// A player who is not in the list changes nothing.
void EntrantArray_BumpToken(uint8_t* base, uint32_t holder, uint32_t player) {
  const int32_t i = SessionRef_FindInList40(base, HolderEntries(base, holder), HolderCapacity(base, holder), player);
  if (i == -1) return;
  const uint32_t e = EntryAt(HolderEntries(base, holder), i);
  vela::Store32(base, e + kEntTokens, vela::Load32(base, e + kEntTokens) + 1);
}

// Returns the address of the name inside the entry, not a copy, so it holds only until the list is
// compacted or released. The index must already be in range.
uint32_t EntrantArray_NameAt(const uint8_t* base, uint32_t holder, int32_t index) {
  const uint32_t e = EntryAt(HolderEntries(base, holder), index);
  return EntUsed(base, e) ? e + kEntName : 0;
}

uint64_t EntrantArray_IdAt(const uint8_t* base, uint32_t holder, int32_t index) {
  const uint32_t e = EntryAt(HolderEntries(base, holder), index);
  return EntUsed(base, e) ? vela::Load64(base, e + kEntId) : 0;
}

// Closes gaps while keeping the order of the entrants. With used entries at 0, 3 and 4 of five,
// free starts at 1; entry 3 moves to 1, entry 4 moves to 2, and the used ones end up at 0, 1 and
// 2.
void EntrantArray_Compact(uint8_t* base, uint32_t entries, int32_t capacity) {
  if (capacity < 2) return;
  int32_t free = 0;
  while (free < capacity && EntUsed(base, EntryAt(entries, free))) ++free;
  // Entries below free are all in use, and free stays below i, so no copy lands on its own source.
  // In a full list free equals the capacity and the loop does not run.
  for (int32_t i = free + 1; i < capacity; ++i) {
    const uint32_t e = EntryAt(entries, i);
    if (!EntUsed(base, e)) continue;
    // The whole entry is copied, so the name, id and tokens move with the player. The source is
    // cleared afterwards, or the entrant would appear twice.
    vela::GuestCopy(base, EntryAt(entries, free), e, kEntSize);
    ClearEntrant(base, e);
    ++free;
  }
}

// Later entrants move down one place, so indices and name addresses obtained before the call no
// longer fit. Together with adding at the first free entry, this keeps the used entries at the
// front of the list.
void EntrantArray_RemovePlayer(uint8_t* base, uint32_t holder, uint32_t player) {
  const int32_t i = SessionRef_FindInArray40(base, holder, player);
  if (i == -1) return;
  ClearEntrant(base, EntryAt(HolderEntries(base, holder), i));
  EntrantArray_Compact(base, HolderEntries(base, holder), HolderCapacity(base, holder));
}

// An absent player and a player with a count of 0 both give 0.
int32_t EntrantArray_HasToken(const uint8_t* base, uint32_t holder, uint32_t player) {
  const int32_t i = SessionRef_FindInArray40(base, holder, player);
  return i != -1 && vela::Load32(base, EntryAt(HolderEntries(base, holder), i) + kEntTokens) != 0 ? 1 : 0;
}

void EntrantArray_DropToken(uint8_t* base, uint32_t holder, uint32_t player) {
  const int32_t i = SessionRef_FindInArray40(base, holder, player);
  if (i == -1) return;
  const uint32_t tokens = EntryAt(HolderEntries(base, holder), i) + kEntTokens;
  // The count stops at 0; taking one more from the unsigned word would wrap it to a huge value
  // that reads as holding tokens.
  if (vela::Load32(base, tokens) != 0) vela::Store32(base, tokens, vela::Load32(base, tokens) - 1);
}

// Needs no used test of its own, because the search returns used entries only. The result points
// into the list, as with EntrantArray_NameAt.
uint32_t EntrantArray_NameOf(const uint8_t* base, uint32_t holder, uint32_t player) {
  const int32_t i = SessionRef_FindInArray40(base, holder, player);
  return i == -1 ? 0 : EntryAt(HolderEntries(base, holder), i) + kEntName;
}

// Counts by scanning, so there is no separate counter to keep in step when entrants are added or
// removed.
int32_t SessionRef_CountUsed40(const uint8_t* base, uint32_t entries, int32_t capacity) {
  int32_t n = 0;
  for (int32_t i = 0; i < capacity; ++i) n += EntUsed(base, EntryAt(entries, i)) ? 1 : 0;
  return n;
}

int32_t SessionRef_CountUsedInArray40(const uint8_t* base, uint32_t holder) {
  return SessionRef_CountUsed40(base, HolderEntries(base, holder), HolderCapacity(base, holder));
}

uint32_t SessionRef_EntryIdAt(const uint8_t* base, uint32_t holder, int32_t index) {
  const uint32_t e = EntryAt(HolderEntries(base, holder), index);
  return EntUsed(base, e) ? vela::Load32(base, e + kEntPlayer) : 0;
}

int32_t SessionRef_FindInArray40(const uint8_t* base, uint32_t holder, uint32_t player) {
  return SessionRef_FindInList40(base, HolderEntries(base, holder), HolderCapacity(base, holder), player);
}

// Only writes zeros and frees nothing, so running it on a record that owns memory would lose that
// memory. It has to come before the first Tournament_Clear or Tournament_Init, which treat nonzero
// address words as memory to free.
void Tournament_Construct(uint8_t* base, uint32_t t) {
  vela::Store32(base, t + kEntrants, 0);
  vela::Store32(base, t + kEntrants + 4, 0);
  for (uint32_t f : {kCapacity, kStartCount, kNodeCount, kNodeStorage, kStarted, kCallback, kContext, kActive}) {
    vela::Store32(base, t + f, 0);
  }
}

// Gives back both allocations and forgets their addresses, so clearing an already cleared record
// frees nothing again.
void Tournament_Clear(Caller& call, uint8_t* base, uint32_t t, uint32_t keep_started) {
  for (uint32_t f : {kCapacity, kStartCount, kNodeCount, kCallback, kContext}) vela::Store32(base, t + f, 0);
  // A kept started word is hidden while the record is inactive, since Tournament_IsStarted then
  // answers 0. It shows again once Tournament_Init has made the record active.
  if (keep_started == 0) vela::Store32(base, t + kStarted, 0);
  const uint32_t nodes = TWord(base, t, kNodeStorage);
  if (nodes != 0) {
    call(addr::Mem_Free, {nodes});
    vela::Store32(base, t + kNodeStorage, 0);
  }
  EntrantArray_Release(call, base, t + kEntrants);
  vela::Store32(base, t + kActive, 0);
}

// Clears the record first, which releases the previous list and nodes, and sets the active word
// last, after the list is in place.
void Tournament_Init(Caller& call, uint8_t* base, uint32_t t, uint32_t most, uint32_t callback, uint32_t context,
                     uint32_t keep_started) {
  Tournament_Clear(call, base, t, keep_started);
  vela::Store32(base, t + kCallback, callback);
  vela::Store32(base, t + kContext, context);
  // The comparison is unsigned, so a negative count passed by the guest is cut to kMostEntrants as
  // well.
  const uint32_t capacity = most <= kMostEntrants ? most : kMostEntrants;
  vela::Store32(base, t + kCapacity, capacity);
  EntrantArray_Alloc(call, base, t + kEntrants, int32_t(capacity));
  // The record becomes active even if the list was refused. Its own capacity word then stays
  // nonzero while the holder's is 0, so the entrant count is 0 and adding returns -1.
  vela::Store32(base, t + kActive, 1);
}

uint32_t Tournament_IsStarted(const uint8_t* base, uint32_t t) { return TActive(base, t) ? TWord(base, t, kStarted) : 0; }

int32_t Tournament_StartCount(const uint8_t* base, uint32_t t) {
  return TActive(base, t) ? int32_t(TWord(base, t, kStartCount)) : 0;
}

int32_t Tournament_EntrantCount(const uint8_t* base, uint32_t t) {
  return TActive(base, t) ? SessionRef_CountUsedInArray40(base, t + kEntrants) : 0;
}

namespace {
// An index the record's capacity accepts, on an active record with a list.
bool ReadableIndex(const uint8_t* base, uint32_t t, int32_t index) {
  // Both capacities are tested because they differ after a refused allocation: with 8 in the
  // record and 0 in the holder, index 0 must fail before address 0 is used as the list. Negative
  // indices are rejected first.
  return TActive(base, t) && index >= 0 && index < int32_t(TWord(base, t, kCapacity)) &&
         index < HolderCapacity(base, t + kEntrants);
}
}  // namespace

uint32_t Tournament_EntrantPlayerAt(const uint8_t* base, uint32_t t, int32_t index) {
  if (!ReadableIndex(base, t, index)) return 0;
  return SessionRef_EntryIdAt(base, t + kEntrants, index);
}

uint32_t Tournament_EntrantNameAt(const uint8_t* base, uint32_t t, int32_t index) {
  return ReadableIndex(base, t, index) ? EntrantArray_NameAt(base, t + kEntrants, index) : 0;
}

uint64_t Tournament_EntrantIdAt(const uint8_t* base, uint32_t t, int32_t index) {
  return ReadableIndex(base, t, index) ? EntrantArray_IdAt(base, t + kEntrants, index) : 0;
}

int32_t Tournament_AddEntrant(Caller& call, uint8_t* base, uint32_t t, uint32_t player) {
  if (!TActive(base, t)) return -1;
  return EntrantArray_AddPlayer(call, base, t + kEntrants, player);
}

int32_t Tournament_FindEntrant(const uint8_t* base, uint32_t t, uint32_t player) {
  // Player 0 is turned away here, as it could otherwise match a used entry whose player word is 0.
  if (!TActive(base, t) || player == 0) return -1;
  return SessionRef_FindInArray40(base, t + kEntrants, player);
}

// Gives an entrant index, not a name. Unlike Tournament_FindEntrant it also searches for key 0.
int32_t LobbyPlayerRef_GetNameChecked(const uint8_t* base, uint32_t t, uint32_t key) {
  if (!TActive(base, t)) return -1;
  return SessionRef_FindInArray40(base, t + kEntrants, key);
}

void Tournament_ForEachEntrant(Caller& call, uint8_t* base, uint32_t t, uint32_t callback, uint32_t context) {
  if (TActive(base, t)) EntrantArray_ForEach(call, base, t + kEntrants, callback, context);
}

void Tournament_ClearTokens(uint8_t* base, uint32_t t) {
  if (TActive(base, t)) EntrantArray_ClearTokens(base, t + kEntrants);
}

void Tournament_BumpTokenBySlot(Caller& call, uint8_t* base, uint32_t t, uint32_t slot) {
  if (!TActive(base, t)) return;
  const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {slot});
  // The slot is turned into a player first and the entry is then found by player word, so the
  // stored word must equal what the lobby returns for the slot now.
  if (call(addr::LobbyPlayer_IsValid, {player}) != 0) EntrantArray_BumpToken(base, t + kEntrants, player);
}

}  // namespace guest::tournament

namespace guest {

namespace tn = tournament;

// (tournament r3, keep-started r4): frees the nodes and the entrants; the record is inactive.
PPC_FUNC(Tournament_Clear) {
  Caller call(ctx, base, addr::Tournament_Clear);
  const KeepReturnAddress keep(ctx);
  tn::Tournament_Clear(call, base, ctx.r3.u32, ctx.r4.u32);
}

// (tournament r3) -> r3: the number of entrants.
PPC_FUNC(Tournament_EntrantCount) { ctx.r3.u64 = S(tn::Tournament_EntrantCount(base, ctx.r3.u32)); }

// (tournament r3) -> r3: the number of entrants the bracket was built for.
PPC_FUNC(Tournament_StartCount) { ctx.r3.u64 = S(tn::Tournament_StartCount(base, ctx.r3.u32)); }

// (tournament r3, index r4) -> r3: the entrant's player, name address or 64-bit id; 0 for none.
PPC_FUNC(Tournament_EntrantPlayerAt) { ctx.r3.u64 = tn::Tournament_EntrantPlayerAt(base, ctx.r3.u32, ctx.r4.s32); }
// The address points into the entrant list, so it should be read before the list changes.
PPC_FUNC(Tournament_EntrantNameAt) { ctx.r3.u64 = tn::Tournament_EntrantNameAt(base, ctx.r3.u32, ctx.r4.s32); }
// The id fills the whole 64-bit register. A result of 0 can also come from an entrant whose player
// was not valid when added.
PPC_FUNC(Tournament_EntrantIdAt) { ctx.r3.u64 = tn::Tournament_EntrantIdAt(base, ctx.r3.u32, ctx.r4.s32); }

// (tournament r3, player r4) -> r3: the player's entrant index, or -1.
PPC_FUNC(Tournament_FindEntrant) { ctx.r3.u64 = S(tn::Tournament_FindEntrant(base, ctx.r3.u32, ctx.r4.u32)); }

// (tournament r3, key r4) -> r3: the index of the first used entrant whose key word equals the key, or -1.
PPC_FUNC(LobbyPlayerRef_GetNameChecked) {
  ctx.r3.u64 = S(tn::LobbyPlayerRef_GetNameChecked(base, ctx.r3.u32, ctx.r4.u32));
}

// (tournament r3) -> r3: the started word (0 for an inactive record).
PPC_FUNC(Tournament_IsStarted) { ctx.r3.u64 = tn::Tournament_IsStarted(base, ctx.r3.u32); }

// (tournament r3, callback r4, context r5): callback(slot, player, is-first, context) for each valid entrant.
PPC_FUNC(Tournament_ForEachEntrant) {
  Caller call(ctx, base, addr::Tournament_ForEachEntrant);
  const KeepReturnAddress keep(ctx);
  tn::Tournament_ForEachEntrant(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

// (tournament r3): no entrant holds a sync token.
PPC_FUNC(Tournament_ClearTokens) { tn::Tournament_ClearTokens(base, ctx.r3.u32); }

// (tournament r3, lobby slot r4): one more sync token for the entrant of the slot.
PPC_FUNC(Tournament_BumpTokenBySlot) {
  Caller call(ctx, base, addr::Tournament_BumpTokenBySlot);
  const KeepReturnAddress keep(ctx);
  tn::Tournament_BumpTokenBySlot(call, base, ctx.r3.u32, ctx.r4.u32);
}

// (tournament r3) -> r3: the static record's construction at start-up.
PPC_FUNC(Tournament_Construct) { tn::Tournament_Construct(base, ctx.r3.u32); }

}  // namespace guest
