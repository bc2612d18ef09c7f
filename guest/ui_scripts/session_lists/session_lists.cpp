// The lobby and session screens' player lists: creation and clearing, lookups by index and by player, usage
// counts, the walk over valid players, taking or refreshing a player's entry, and removal with compaction.
#include "guest/ui_scripts/session_lists/session_lists.h"

#include <cstdint>

#include "guest/core/call.h"
#include "guest/ui_scripts/session_lists/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace session_lists_detail {

using session_lists::Entry;
using session_lists::List;
using session_lists::Payload;

// Keeps arrays of 40-byte player entries in guest memory, reached through a two-word header with
// the slot count and the array's address. SessionRef_ListInit must come before the lookups, and
// the used byte decides whether a slot's other fields mean anything. Lookups and usage counts
// match on the stored player pointer, while taking an entry matches on the lobby slot. Removal
// clears an entry and then closes the gap, so indexes and entry addresses hold only until the next
// removal or clear. The header's count is the number of slots, used or free, and does not change
// when players come and go.
uint32_t EntryAt(const uint8_t* base, uint32_t list, uint32_t index) {
  return vela::Load32(base, list + List::entries) + Entry::size * index;
}

bool Used(const uint8_t* base, uint32_t entry) { return vela::Load8(base, entry + Entry::used) != 0; }

// Byte +0, the six words +4 to +24 and byte +28.
void ClearEntry(uint8_t* base, uint32_t entry) {
  vela::Store8(base, entry + Entry::used, 0);
  // The id at +32 is not cleared; SessionRef_EntryPlayerIdAt tests the used byte before it reads
  // that field.
  for (uint32_t field = Entry::player; field < Entry::payload_byte; field += 4) vela::Store32(base, entry + field, 0);
  vela::Store8(base, entry + Entry::payload_byte, 0);
}

// Compares player pointers only in used entries, so a player of 0 never matches a cleared slot. A
// count of 0 or less gives -1 without touching the array.
int32_t Find(const uint8_t* base, uint32_t entries, int32_t count, uint32_t player) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + Entry::size * uint32_t(i);
    if (Used(base, entry) && vela::Load32(base, entry + Entry::player) == player) return i;
  }
  return -1;
}

// The player's name into the entry's 20-byte field: up to and including its zero, empty for no name.
void CopyName(Caller& call, uint8_t* base, uint32_t entry, uint32_t player) {
  const uint32_t name = call(addr::LobbyPlayer_Field60, {player});
  // A 25-character name fills all 20 bytes, +12 to +31, without meeting its zero; the store after
  // the loop then replaces the last byte, which leaves 19 characters.
  for (uint32_t i = 0; i < Entry::name_size; ++i) {
    const uint8_t c = name != 0 ? vela::Load8(base, name + i) : 0;
    vela::Store8(base, entry + Entry::name + i, c);
    if (c == 0) return;
  }
  vela::Store8(base, entry + Entry::name + Entry::name_size - 1, 0);  // a full field still ends the text
}

// Refreshes the entry whose player has the same lobby slot, or takes the first free entry. A
// refresh rewrites the name alone: the stored pointer, usage count and id stay. Returns -1 when
// there is neither a match nor a free entry.
int32_t Upsert(Caller& call, uint8_t* base, uint32_t entries, int32_t count, uint32_t player) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + Entry::size * uint32_t(i);
    if (!Used(base, entry)) continue;
    const int32_t listed = int32_t(call(addr::LobbyPlayer_GetSlot, {vela::Load32(base, entry + Entry::player)}));
    // Two different player records that report the same slot count as one player here, unlike in
    // Find, which compares the pointers.
    if (listed == int32_t(call(addr::LobbyPlayer_GetSlot, {player}))) {
      CopyName(call, base, entry, player);
      return i;
    }
  }
  // Free entries are tried only after the whole array has been searched, because a free slot may
  // lie before the player's own entry and taking it early would list the player twice.
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + Entry::size * uint32_t(i);
    if (Used(base, entry)) continue;
    for (uint32_t field = Entry::uses; field < Entry::payload_byte; field += 4) vela::Store32(base, entry + field, 0);
    vela::Store8(base, entry + Entry::payload_byte, 0);
    vela::Store8(base, entry + Entry::used, 1);
    vela::Store32(base, entry + Entry::player, player);
    CopyName(call, base, entry, player);
    const uint32_t id = call(addr::LobbyPlayer_IdPtr, {player});
    // The eight id bytes are copied by value, so the id can later be read from the entry without
    // asking the player record.
    vela::Store64(base, entry + Entry::id, id != 0 ? vela::Load64(base, id) : 0);
    return i;
  }
  return -1;
}

// A cleared list has a count of 0, so the search ends before its null array address is used.
int32_t FindInList(const uint8_t* base, uint32_t list, uint32_t player) {
  return Find(base, vela::Load32(base, list + List::entries), int32_t(vela::Load32(base, list + List::count)), player);
}

// The usage count of the player's entry up by one, or down by one while it is not 0; the entry's index or -1.
int32_t AdjustUses(uint8_t* base, uint32_t list, uint32_t player, int32_t step) {
  const int32_t index = FindInList(base, list, player);
  if (index == -1) return index;
  const uint32_t entry = EntryAt(base, list, uint32_t(index));
  const uint32_t uses = vela::Load32(base, entry + Entry::uses);
  // Only the sign of step matters. Reaching 0 does not free the entry; that takes
  // SessionRef_RemoveEntry40.
  if (step > 0) {
    vela::Store32(base, entry + Entry::uses, uses + 1);
  } else if (uses != 0) {
    vela::Store32(base, entry + Entry::uses, uses - 1);
  }
  return index;
}

// Sign-extends into the 64-bit register, so -1 sets all 64 bits.
void SetResult(vela::PPCContext& ctx, int32_t value) { ctx.r3.s64 = value; }

}  // namespace session_lists_detail

// Zeroing the array address after the free means a second call finds nothing to free.
PPC_FUNC(SessionRef_ListClear) {
  using namespace session_lists_detail;
  Caller call(ctx, base, addr::SessionRef_ListClear);
  const uint32_t list = ctx.r3.u32;
  vela::Store32(base, list + List::count, 0);
  const uint32_t entries = vela::Load32(base, list + List::entries);
  if (entries != 0) {
    call(addr::Mem_Free, {entries});
    vela::Store32(base, list + List::entries, 0);
  }
}

// Any previous array is freed first, so the header's entries word must already be 0 or a block
// that Mem_Free accepts.
PPC_FUNC(SessionRef_ListInit) {
  using namespace session_lists_detail;
  Caller call(ctx, base, addr::SessionRef_ListInit);
  const uint32_t list = ctx.r3.u32;
  const int32_t count = ctx.r4.s32;
  call(addr::SessionRef_ListClear, {list});
  vela::Store32(base, list + List::count, uint32_t(count));
  // Sixteen slots ask for 16 * 40 = 640 bytes.
  const uint32_t entries = call(addr::Mem_Alloc, {uint64_t(uint32_t(Entry::size * uint32_t(count)))});
  vela::Store32(base, list + List::entries, entries);
  if (entries == 0) {
    // Without storage the list holds no entries.
    vela::Store32(base, list + List::count, 0);
    return;
  }
  // Each slot is made free explicitly, so the list does not depend on what the new block held.
  for (int32_t i = 0; i < count; ++i) ClearEntry(base, entries + Entry::size * uint32_t(i));
}

// Returns the player pointer at +4, not the 64-bit id, or 0 for a free slot. The index is not
// compared with the count, so callers must keep it in range.
PPC_FUNC(SessionRef_EntryIdAt) {
  using namespace session_lists_detail;
  const uint32_t entry = EntryAt(base, ctx.r3.u32, ctx.r4.u32);
  ctx.r3.u64 = Used(base, entry) ? vela::Load32(base, entry + Entry::player) : 0;
}

// Returns the full 64-bit id, or 0 for a free slot, under the same index rule as
// SessionRef_EntryIdAt.
PPC_FUNC(SessionRef_EntryPlayerIdAt) {
  using namespace session_lists_detail;
  const uint32_t entry = EntryAt(base, ctx.r3.u32, ctx.r4.u32);
  ctx.r3.u64 = Used(base, entry) ? vela::Load64(base, entry + Entry::id) : 0;
}

// The callback gets the slot, the player, a flag that is 1 on its first call only, and the
// caller's context.
PPC_FUNC(EntrantArray_ForEach) {
  using namespace session_lists_detail;
  Caller call(ctx, base, addr::EntrantArray_ForEach);
  const uint32_t list = ctx.r3.u32;
  const uint32_t callback = ctx.r4.u32;
  const uint32_t context = ctx.r5.u32;
  uint32_t first = 1;
  // The count and the array address are read again on each round, so changes made to the header by
  // a callback take effect at once.
  for (int32_t i = 0; i < int32_t(vela::Load32(base, list + List::count)); ++i) {
    const uint32_t entry = EntryAt(base, list, uint32_t(i));
    if (!Used(base, entry)) continue;
    const uint32_t player = vela::Load32(base, entry + Entry::player);
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0) continue;
    const uint32_t slot = call(addr::LobbyPlayer_GetSlot, {player});
    const uint32_t answer = call.At(callback, {uint64_t(int64_t(int32_t(slot))), player, first, context});
    first = 0;
    // Only the low byte of the answer counts: 0x100 stops the walk just as 0 does.
    if ((answer & 0xFFu) == 0) return;
  }
}

// Takes the array and count directly in r4 and r5, with the player in r6; r3 is not read.
PPC_FUNC(SessionRef_FindInList40) {
  using namespace session_lists_detail;
  SetResult(ctx, Find(base, ctx.r4.u32, ctx.r5.s32, ctx.r6.u32));
}

PPC_FUNC(SessionRef_UpsertPlayer40) {
  using namespace session_lists_detail;
  Caller call(ctx, base, addr::SessionRef_UpsertPlayer40);
  const int32_t index = Upsert(call, base, ctx.r4.u32, ctx.r5.s32, ctx.r6.u32);
  SetResult(ctx, index);
}

PPC_FUNC(SessionRef_CountUsed40) {
  using namespace session_lists_detail;
  const uint32_t entries = ctx.r4.u32;
  const int32_t count = ctx.r5.s32;
  int32_t used = 0;
  for (int32_t i = 0; i < count; ++i) used += Used(base, entries + Entry::size * uint32_t(i)) ? 1 : 0;
  SetResult(ctx, used);
}

PPC_FUNC(SessionRef_AddRef40) {
  session_lists_detail::SetResult(ctx, session_lists_detail::AdjustUses(base, ctx.r3.u32, ctx.r4.u32, +1));
}

PPC_FUNC(SessionRef_ReleaseRef40) {
  session_lists_detail::SetResult(ctx, session_lists_detail::AdjustUses(base, ctx.r3.u32, ctx.r4.u32, -1));
}

// An entry whose usage count has dropped to 0 gives 0, the same as no entry. The index test must
// come first, since -1 is no valid slot.
PPC_FUNC(SessionRef_HasRef40) {
  using namespace session_lists_detail;
  const uint32_t list = ctx.r3.u32;
  const int32_t index = FindInList(base, list, ctx.r4.u32);
  ctx.r3.u64 = index != -1 && vela::Load32(base, EntryAt(base, list, uint32_t(index)) + Entry::uses) != 0 ? 1 : 0;
}

PPC_FUNC(SessionRef_CountUsedInArray40) {
  using namespace session_lists_detail;
  Caller call(ctx, base, addr::SessionRef_CountUsedInArray40);
  const uint32_t list = ctx.r3.u32;
  call.Tail(addr::SessionRef_CountUsed40,
            {list, vela::Load32(base, list + List::entries), uint64_t(int64_t(int32_t(vela::Load32(base, list + List::count))))});
}

PPC_FUNC(SessionRef_FindInArray40) {
  using namespace session_lists_detail;
  SetResult(ctx, FindInList(base, ctx.r3.u32, ctx.r4.u32));
}

// Spreads the header into the array and count arguments of SessionRef_UpsertPlayer40, which moves
// the player from r4 to r6. The tail call's result is the entry index or -1.
PPC_FUNC(EntrantArray_AddPlayer) {
  using namespace session_lists_detail;
  Caller call(ctx, base, addr::EntrantArray_AddPlayer);
  const uint32_t list = ctx.r3.u32;
  call.Tail(addr::SessionRef_UpsertPlayer40,
            {list, vela::Load32(base, list + List::entries), uint64_t(int64_t(int32_t(vela::Load32(base, list + List::count)))),
             ctx.r4.u32});
}

namespace session_lists {

// The address points into the array itself, so a later removal may leave another player's name
// there, and clearing the list frees it.
uint32_t SessionRef_FindPayload40(Caller& call, uint8_t* base, uint32_t holder, uint32_t key) {
  (void)call;
  const int32_t index = session_lists_detail::FindInList(base, holder, key);
  return index == -1 ? 0 : session_lists_detail::EntryAt(base, holder, uint32_t(index)) + Entry::name;
}

void SessionRef_RemoveEntry40(Caller& call, uint8_t* base, uint32_t holder, uint32_t key) {
  const int32_t index = session_lists_detail::FindInList(base, holder, key);
  if (index == -1) {
    // The console reads the player's slot and name here and drops both.
    call(addr::LobbyPlayer_GetSlot, {key});
    call(addr::LobbyPlayer_Field60, {key});
    return;
  }
  // Clearing must come before compaction, which recognises the gap by its zero used byte.
  session_lists_detail::ClearEntry(base, session_lists_detail::EntryAt(base, holder, uint32_t(index)));
  SessionRef_Compact40(base, vela::Load32(base, holder + List::entries), int32_t(vela::Load32(base, holder + List::count)));
}

void SessionRef_Compact40(uint8_t* base, uint32_t entries, int32_t count) {
  using session_lists_detail::Used;
  if (count < 2) return;
  int32_t hole = 0;
  while (hole < count && Used(base, entries + Entry::size * uint32_t(hole))) ++hole;
  if (hole == count) return;
  // The hole is the first free slot on every round. With A, free, B, free, C it starts at 1: B
  // moves to 1, then C moves to 2, and the hole ends at 3 with slots 3 and 4 free.
  for (int32_t i = hole + 1; i < count; ++i) {
    const uint32_t source = entries + Entry::size * uint32_t(i);
    if (!Used(base, source)) continue;
    vela::GuestCopy(base, entries + Entry::size * uint32_t(hole), source, Entry::size);
    // Without this the moved player would be listed twice, and the source could not serve as a
    // later hole.
    session_lists_detail::ClearEntry(base, source);
    ++hole;
  }
}

// Takes an address as returned by SessionRef_FindPayload40 and clears 17 of the 20 name bytes. The
// entry stays used, with its player, usage count and id.
void SessionRef_ClearPayload(uint8_t* base, uint32_t payload) {
  for (uint32_t i = 0; i < Payload::words; ++i) vela::Store32(base, payload + 4 * i, 0);
  vela::Store8(base, payload + Payload::last_byte, 0);
}

}  // namespace session_lists

}  // namespace guest
