// The players of the lobby's session list: taking a slot (public or private, in join order) and leaving it,
// the lobby's own add with its report to the game, dropping every player or those of one console, the check
// against the host's list, and the current local user's own player record.
#include <algorithm>
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_players {

// Seats and unseats players in the session's list, where a record's index is its slot, a separate
// run of order words holds the slots in join order, and counters track the public and private
// places taken. Lobby_AddPlayer goes through PlayerList_InsertAuto, which settles the slot, to
// PlayerList_Insert, which writes all three. Lobby_DropPlayer goes through Lobby_OnPlayerRemoved
// to PlayerList_Remove, which undoes them. Removal resets the record, so whatever reads it (queued
// command, event, message to the host) has to come first. The current user's own record lies
// outside the list and carries a copy of the slot byte.
inline constexpr uint32_t kRecordSize = 80, kSlots = 8;
// Places are counted apart by kind: capacities at +80 and +84, places taken at +88 and +92. The
// words from +28 are one per slot, and removal zeroes the leaver's.
inline constexpr uint32_t kSlotWords = 28, kMaxPublic = 80, kMaxPrivate = 84, kFilledPublic = 88, kFilledPrivate = 92;
inline constexpr uint32_t kOverFull = 0x847E4304u;

uint32_t Entry(uint32_t list, uint32_t slot) { return list + lobby_state::kSessionPlayers + kRecordSize * slot; }
// Read as signed, so a free record's 0xFF becomes -1 and fails ValidSlot. A listed record holds
// its own index here.
int8_t SlotByte(const uint8_t* base, uint32_t record) { return int8_t(vela::Load8(base, record)); }
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < int32_t(kSlots); }
int32_t Word(const uint8_t* base, uint32_t list, uint32_t offset) { return int32_t(vela::Load32(base, list + offset)); }
// No clamping: callers compare the counter with its limit or with zero before they change it.
void Add(uint8_t* base, uint32_t list, uint32_t offset, int32_t delta) {
  vela::Store32(base, list + offset, uint32_t(Word(base, list, offset) + delta));
}
int32_t OrderAt(const uint8_t* base, uint32_t list, uint32_t i) {
  return Word(base, list, lobby_state::kSessionOrder + 4 * i);
}

// Only the host chooses slots: with players listed, a console whose user is not the first player may not.
bool MayChooseSlot(Caller& call, const uint8_t* base) {
  if (call(addr::Lobby_HasPlayers) == 0) return true;
  const uint32_t local = call(addr::LocalUser_GetRecord, {lobby_state::LobbyWord(base, lobby_state::kCurrentUser)});
  return call(addr::LobbyPlayer_IsHost, {local}) != 0;
}

}  // namespace lobby_players

// Returns the slot, or -1 when refused. The source record is written too: it receives its slot
// byte and the kind of place it really got (+54) before being copied into the list.
PPC_FUNC(PlayerList_Insert) {
  using namespace lobby_players;
  Caller call(ctx, base, addr::PlayerList_Insert);
  const uint32_t list = ctx.r3.u32, source = ctx.r4.u32;
  const int32_t slot = int32_t(ctx.r5.u32);
  ctx.r3.u64 = S(-1);
  if (source == 0 || !ValidSlot(slot)) return;
  const uint32_t entry = Entry(list, uint32_t(slot));
  const int8_t held = SlotByte(base, entry);
  // The record at this index claims another valid slot, so it is not overwritten.
  if (ValidSlot(held) && held != slot) return;
  if (held == slot) {
    // A refresh of a listed player: its slot must occur once among the records and once in the join order.
    int32_t occurrences = 0;
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (SlotByte(base, Entry(list, i)) == slot) ++occurrences;
      if (OrderAt(base, list, i) == slot) ++occurrences;
    }
    // A refresh leaves the order, the count and the filled counters alone and only replaces the
    // record below.
    if (occurrences != 2) return;
  } else {
    bool private_slot = false;
    // A player asking for a private place falls back to a public one when the private ones are
    // full. With 2 of 2 private and 4 of 6 public taken, he becomes the fifth public player and
    // his +54 byte is cleared, so PlayerList_Remove later lowers the public counter.
    if (vela::Load8(base, source + 54) != 0 && Word(base, list, kFilledPrivate) < Word(base, list, kMaxPrivate)) {
      private_slot = true;
    } else if (Word(base, list, kFilledPublic) < Word(base, list, kMaxPublic)) {
      vela::Store8(base, source + 54, 0);
    } else {
      return;
    }
    // All eight order words are compared, not just the first count. This works because
    // PlayerList_Remove fills the words past the end with -1, which matches no slot.
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (SlotByte(base, Entry(list, i)) == slot || OrderAt(base, list, i) == slot) return;
    }
    const int32_t count = Word(base, list, lobby_state::kSessionCount);
    // There are only eight order words, and the new one is written at index count.
    if (count >= int32_t(kSlots)) return;
    if (private_slot) {
      Add(base, list, kFilledPrivate, 1);
      vela::Store8(base, source + 54, 1);
    } else {
      Add(base, list, kFilledPublic, 1);
      vela::Store8(base, source + 54, 0);
    }
    // Newcomers go at the end whatever their slot: with slots 0 and 2 listed, adding slot 1 gives
    // the order 0, 2, 1 and a count of 3.
    vela::Store32(base, list + lobby_state::kSessionOrder + 4 * uint32_t(count), uint32_t(slot));
    vela::Store32(base, list + lobby_state::kSessionCount, uint32_t(count + 1));
    if (count + 1 > Word(base, list, kMaxPublic) + Word(base, list, kMaxPrivate)) {
      lobby_state::SetLobbyWord(base, kOverFull, 1);
    }
  }
  // The slot byte must be in place before LobbyPlayer_IsLocal, which answers 0 for a record
  // without a valid slot, and before the copy, which carries it into the list.
  vela::Store8(base, source, uint8_t(slot));
  if (call(addr::LobbyPlayer_IsLocal, {source}) != 0) {
    const uint32_t local = call(addr::LocalUser_GetRecord, {lobby_state::LobbyWord(base, lobby_state::kCurrentUser)});
    // Lobby_GetCurrentUserPlayer follows this byte from the user's own record to the listed one.
    if (local != 0) vela::Store8(base, local, uint8_t(slot));
  }
  vela::GuestCopy(base, entry, source, kRecordSize);
  ctx.r3.u64 = S(slot);
}

// A slot of 0 to 7 is handed on as asked; a negative one means choose here, which needs
// MayChooseSlot. Returns what PlayerList_Insert returns, or -1.
PPC_FUNC(PlayerList_InsertAuto) {
  using namespace lobby_players;
  Caller call(ctx, base, addr::PlayerList_InsertAuto);
  const uint32_t list = ctx.r3.u32, source = ctx.r4.u32;
  int32_t slot = int32_t(ctx.r5.u32);
  ctx.r3.u64 = S(-1);
  if (source == 0) return;
  if (slot < 0) {
    if (!MayChooseSlot(call, base)) {
      ctx.r3.u64 = S(-1);
      return;
    }
    // A player whose id is already listed gets his old slot back, so adding him again refreshes
    // his record instead of listing him twice.
    for (uint32_t i = 0; i < kSlots && slot < 0; ++i) {
      const uint32_t entry = Entry(list, i);
      if (ValidSlot(SlotByte(base, entry)) && call(addr::LobbyPlayer_SameId, {entry, source}) != 0) slot = int32_t(i);
    }
    // Otherwise the lowest free slot is taken: with 0, 1 and 3 in use, that is 2.
    for (uint32_t i = 0; i < kSlots && slot < 0; ++i) {
      if (!ValidSlot(SlotByte(base, Entry(list, i)))) slot = int32_t(i);
    }
  }
  // A full list leaves the slot at -1 and ends here, as does an asked slot above 7.
  if (slot < 0 || slot > 7) {
    ctx.r3.u64 = S(-1);
    return;
  }
  ctx.r3.u64 = call(addr::PlayerList_Insert, {list, source, uint32_t(slot)});
}

// Returns the slot that was vacated, or -1 for a null or unlisted record or one missing from the
// join order. The slot is kept in a local because the order search comes after the record's reset.
PPC_FUNC(PlayerList_Remove) {
  using namespace lobby_players;
  Caller call(ctx, base, addr::PlayerList_Remove);
  const uint32_t list = ctx.r3.u32, record = ctx.r4.u32;
  ctx.r3.u64 = S(-1);
  if (record == 0) return;
  const int8_t slot = SlotByte(base, record);
  if (!ValidSlot(slot)) return;
  // The +54 byte picks the counter to lower. The tests against zero keep both counters from going
  // negative.
  if (vela::Load8(base, record + 54) != 0 && Word(base, list, kFilledPrivate) != 0) {
    Add(base, list, kFilledPrivate, -1);
  } else if (Word(base, list, kFilledPublic) != 0) {
    Add(base, list, kFilledPublic, -1);
  }
  // Asked while the record still has its slot byte, since LobbyPlayer_IsLocal rejects a record
  // without one. The 0xFF then marks the current user as not listed.
  if (call(addr::LobbyPlayer_IsLocal, {record}) != 0) {
    const uint32_t local = call(addr::LocalUser_GetRecord, {lobby_state::LobbyWord(base, lobby_state::kCurrentUser)});
    if (local != 0) vela::Store8(base, local, 0xFF);
  }
  vela::Store32(base, list + kSlotWords + 4 * uint32_t(slot), 0);
  call(addr::LobbyPlayer_Reset, {record, 0});
  const int32_t count = Word(base, list, lobby_state::kSessionCount);
  ctx.r3.u64 = S(-1);
  if (count <= 0) return;
  int32_t position = -1;
  for (int32_t p = 0; p < count && p < int32_t(kSlots); ++p) {
    if (OrderAt(base, list, uint32_t(p)) == slot) {
      position = p;
      break;
    }
  }
  if (position < 0) return;
  // Closes the gap: removing slot 2 from the order 0, 2, 1, 3 leaves 0, 1, 3. The last of the
  // eight words has no successor and is not rewritten here.
  for (int32_t p = position; p + 1 < int32_t(kSlots); ++p) {
    vela::Store32(base, list + lobby_state::kSessionOrder + 4 * uint32_t(p), uint32_t(OrderAt(base, list, uint32_t(p + 1))));
  }
  // Blanks everything from the new end on. With a count of 8 this clears just the last word, which
  // would otherwise still repeat the slot moved down from it.
  for (int32_t p = count - 1; p < int32_t(kSlots); ++p) {
    if (p >= 0) vela::Store32(base, list + lobby_state::kSessionOrder + 4 * uint32_t(p), uint32_t(-1));
  }
  vela::Store32(base, list + lobby_state::kSessionCount, uint32_t(count - 1));
  // Lowers the word that PlayerList_Insert raises when the count exceeds both capacities together.
  if (count - 1 <= Word(base, list, kMaxPublic) + Word(base, list, kMaxPrivate)) {
    lobby_state::SetLobbyWord(base, kOverFull, 0);
  }
  ctx.r3.u64 = S(slot);
}

// Returns the slot or -1. The game hears of the player (event 3) only once the session is ready,
// and it receives the listed record, not the caller's.
PPC_FUNC(Lobby_AddPlayer) {
  using namespace lobby_state;
  using namespace lobby_players;
  Caller call(ctx, base, addr::Lobby_AddPlayer);
  const uint32_t source = ctx.r3.u32, asked = ctx.r4.u32;
  if (int32_t(asked) < 0 && !MayChooseSlot(call, base)) {
    ctx.r3.u64 = S(-1);
    return;
  }
  const uint32_t session = GA(kSession);
  const int32_t slot = int32_t(call(addr::PlayerList_InsertAuto, {session, source, asked}));
  if (slot >= 0 && LobbyByte(base, kSessionReady) != 0) {
    const uint32_t listed = call(addr::PlayerList_GetBySlot, {session, uint32_t(slot)});
    if (LobbyFlagSet(base, kFlagStarted) || call(addr::Lobby_IsCommandPending, {9}) != 0) {
      // The list already holds its own copy of the source, so the mark has to be set in both.
      vela::Store8(base, listed + 56, 1);
      vela::Store8(base, source + 56, 1);
    }
    call(addr::Lobby_PostEvent, {3, listed});
  }
  ctx.r3.u64 = S(slot);
}

// Goes by slot number rather than join order, because each removal shifts the order words. A free
// slot yields a null record, which LobbyPlayer_IsValid turns away.
PPC_FUNC(Lobby_DropAllPlayers) {
  using namespace lobby_players;
  Caller call(ctx, base, addr::Lobby_DropAllPlayers);
  const uint32_t session = GA(lobby_state::kSession);
  for (uint32_t s = 0; s < kSlots; ++s) {
    const uint32_t player = call(addr::PlayerList_GetBySlot, {session, s});
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0) continue;
    if (call(addr::LobbyPlayer_IsLocal, {player}) != 0) {
      call(addr::Lobby_RemovePlayerAndReport, {player});
    } else {
      call(addr::Lobby_DropPlayer, {player, 1});
    }
  }
}

// Drops the players whose 36 bytes at +16 equal the reference record's. A null reference drops
// nobody, and the connections are left open (close is 0).
PPC_FUNC(Lobby_DropPlayersAtAddress) {
  Caller call(ctx, base, addr::Lobby_DropPlayersAtAddress);
  const uint32_t reference = ctx.r3.u32;
  if (reference == 0) return;
  const uint32_t session = GA(lobby_state::kSession);
  uint32_t p = call(addr::PlayerList_First, {session});
  while (p != 0) {
    // Taken before the drop: PlayerList_Next needs the record's slot byte and its place in the
    // order, and removal wipes both.
    const uint32_t next = call(addr::PlayerList_Next, {session, p});
    bool same = true;
    for (uint32_t i = 0; i < 36 && same; ++i) same = vela::Load8(base, p + 16 + i) == vela::Load8(base, reference + 16 + i);
    if (same) call(addr::Lobby_DropPlayer, {p, 0});
    p = next;
  }
}

// Checks both ways. Remote players whose id is not among the given records are dropped, while
// local ones stay. Then a record whose slot is held here by a different id makes the console
// leave. For example, if B sits in slot 3 here but the records put A in 3 and B in 5, B survives
// the first pass and the second one leaves. A record for a slot that is empty here passes.
PPC_FUNC(Lobby_CheckPlayerList) {
  using namespace lobby_players;
  Caller call(ctx, base, addr::Lobby_CheckPlayerList);
  const uint32_t records = ctx.r3.u32, count = ctx.r4.u32;
  const uint32_t session = GA(lobby_state::kSession);
  for (uint32_t s = 0; s < kSlots; ++s) {
    const uint32_t player = call(addr::PlayerList_GetBySlot, {session, s});
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0) continue;
    bool listed = false;
    for (uint32_t i = 0; i < count && !listed; ++i) {
      listed = call(addr::LobbyPlayer_SameId, {player, records + kRecordSize * i}) != 0;
    }
    if (!listed && call(addr::LobbyPlayer_IsLocal, {player}) == 0) call(addr::Lobby_DropPlayer, {player, 1});
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = records + kRecordSize * i;
    const uint32_t listed = call(addr::PlayerList_GetBySlot, {session, vela::Load8(base, record)});
    if (call(addr::LobbyPlayer_IsValid, {listed}) != 0 && call(addr::LobbyPlayer_SameId, {listed, record}) == 0) {
      call(addr::Lobby_LeaveOnError, {S(-2000)});
      return;
    }
  }
  // Read after the drops above, so a list they emptied also ends in leaving.
  if (int32_t(vela::Load32(base, session + lobby_state::kSessionCount)) == 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
  }
}

// Gives the listed record, not the user's own one, or 0 while the user's slot byte is not valid.
PPC_FUNC(Lobby_GetCurrentUserPlayer) {
  Caller call(ctx, base, addr::Lobby_GetCurrentUserPlayer);
  const uint32_t local = call(addr::LocalUser_GetRecord, {lobby_state::LobbyWord(base, lobby_state::kCurrentUser)});
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {local}) != 0 ? call(addr::Lobby_GetPlayerBySlot, {vela::Load8(base, local)}) : 0;
}

// Nothing here touches the join order or the counters; giving up the place as well is the work of
// PlayerList_Remove.
PPC_FUNC(Lobby_ResetCurrentUserPlayer) {
  Caller call(ctx, base, addr::Lobby_ResetCurrentUserPlayer);
  const uint32_t player = call(addr::Lobby_GetCurrentUserPlayer);
  if (call(addr::LobbyPlayer_IsValid, {player}) != 0) call(addr::LobbyPlayer_Reset, {player, 0});
}

PPC_FUNC(Lobby_CurrentUserIsHost) {
  Caller call(ctx, base, addr::Lobby_CurrentUserIsHost);
  const uint32_t local = call(addr::LocalUser_GetRecord, {lobby_state::LobbyWord(base, lobby_state::kCurrentUser)});
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {local}) != 0 ? call(addr::LobbyPlayer_IsHost, {local}) : 0;
}

}  // namespace guest

namespace guest {

// A removed player leaves the pending table of command 7, is reported to the game (event 4) while
// the session is reported, and a joined console tells its host with message {11, own slot, removed slot}.
PPC_FUNC(Lobby_OnPlayerRemoved) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnPlayerRemoved);
  constexpr uint32_t kPendingCount = 0x847F7264u, kPendingPlayers = 0x847F7268u, kMostPending = 8;
  const uint32_t session = GA(kSession);
  // The caller may pass a copy. The pending table is compared by address, so the list's own record
  // is needed, and a player no longer listed ends the routine.
  const uint32_t record = call(addr::PlayerList_FindByRef, {session, ctx.r3.u32});
  if (record == 0) return;
  if (LobbyWord(base, kState) == 7) {
    // The table has room for eight, so a larger count is cut. Matching entries are zeroed in place
    // and the count stays.
    const uint32_t count = std::min(LobbyWord(base, kPendingCount), kMostPending);
    for (uint32_t i = 0; i < count; ++i) {
      if (LobbyWord(base, kPendingPlayers + 4 * i) == record) SetLobbyWord(base, kPendingPlayers + 4 * i, 0);
    }
  }
  if (LobbyByte(base, kSessionReady) != 0) {
    call(addr::Lobby_PostEvent, {4, record});
    if (vela::Load32(base, session + kSessionRole) == 1 && (LobbyWord(base, kFlags) & kStopBits) == 0) {
      // The host is the first player in join order.
      const uint32_t host = call(addr::PlayerList_FindByRef, {session, call(addr::Lobby_FirstPlayer)});
      const uint32_t slot = call(addr::LobbyPlayer_IsValid, {host}) != 0 ? call(addr::LobbyPlayer_FindSlot, {host}) : 0;
      if (slot != 0) {
        StackFrame<0x60> frame(ctx, base, 16);
        const uint32_t message = frame.Local(0);
        vela::Store8(base, message, 11);
        vela::Store8(base, message + 1, uint8_t(call(addr::Lobby_LocalUserSlot)));
        vela::Store8(base, message + 2, vela::Load8(base, record));
        call(addr::NetHostSlot_Send, {slot, message, 3, 1});
      }
    }
  }
  // Last, because the event, the message and the host lookup above still read the list with this
  // player in it.
  call(addr::PlayerList_Remove, {session, record});
}

}  // namespace guest

namespace guest {

namespace lobby_removal {

inline constexpr uint32_t kPeerId = 2524, kConnecting = 3;

// A remote player's connection index: -1 for a slot not yet connecting, else the slot's peer id.
int32_t ConnectionIndex(const uint8_t* base, uint32_t slot) {
  // The peer id counts only from state 3 on: a slot in state 2 gives -1 whatever its peer id word
  // holds.
  if (int32_t(vela::Load32(base, slot + lobby_state::kSlotState)) < int32_t(kConnecting)) return -1;
  return int32_t(vela::Load32(base, slot + kPeerId));
}

}  // namespace lobby_removal

// The lobby's add of a remote player queues the session join (command 5) with its id and its
// private-slot byte.
PPC_FUNC(Lobby_AddRemotePlayer) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_AddRemotePlayer);
  const uint32_t player = ctx.r3.u32;
  const int32_t slot = int32_t(call(addr::Lobby_AddPlayer, {player, ctx.r4.u64}));
  if (slot >= 0) {
    StackFrame<0x60> frame(ctx, base, 16);
    const uint32_t word = frame.Local(0);
    // Read after Lobby_AddPlayer, which clears the byte when the player had to take a public
    // place, so the command carries the kind he really got.
    vela::Store32(base, word, vela::Load8(base, player + 54));
    call(addr::LobbyMsg_PutTag, {GA(kQueue), 5});
    call(addr::LobbyMsg_PutBlob, {GA(kQueue), player + 8, 8});
    call(addr::LobbyMsg_PutBlob, {GA(kQueue), word, 4});
  }
  ctx.r3.u64 = S(slot);
}

// Command 13 with the player's record, its talkers gone, its removal, and with close set every connected slot
// no player is bound to any more is disconnected.
PPC_FUNC(Lobby_DropPlayer) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_DropPlayer);
  const uint32_t player = ctx.r3.u32;
  const bool close = (ctx.r4.u32 & 0xFF) != 0;
  call(addr::LobbyMsg_PutTag, {GA(kQueue), 13});
  // Queued while the record is still filled in, as Lobby_OnPlayerRemoved resets it. The talkers'
  // slot byte below is read early for the same reason.
  call(addr::LobbyMsg_PutBlob, {GA(kQueue), player, 80});
  if (vela::Load32(base, GA(kSession) + 12) != 0) call(addr::Talkers_RemoveSlot, {vela::Load8(base, player)});
  call(addr::Lobby_OnPlayerRemoved, {player});
  if (!close) return;
  const uint32_t pool = GA(kConnectionTable);
  const int32_t slots = int32_t(vela::Load32(base, pool + kTableSlots));
  for (int32_t h = 0; h < slots; ++h) {
    const uint32_t slot = call(addr::NetHost_GetSlot, {pool, uint32_t(h)});
    if (slot == 0 || vela::Load32(base, slot + kSlotState) != kSlotConnected) continue;
    // The player is already off the list here, so a connection shared by two players stays open
    // when one is dropped and closes with the last.
    if (call(addr::Lobby_FindPlayerByConnectionIndex, {uint32_t(h)}) != 0) continue;
    call(addr::NetHostSlot_Close, {slot, 0});
  }
}

// Every remote player of connection k (and every remote player without a slot) is dropped; the next player
// is taken before the current one goes.
PPC_FUNC(Lobby_DropPlayersOfConnection) {
  Caller call(ctx, base, addr::Lobby_DropPlayersOfConnection);
  const int32_t connection = int32_t(ctx.r3.u32);
  const uint32_t close = ctx.r4.u32 & 0xFF;
  uint32_t player = call(addr::Lobby_FirstPlayer);
  // The guard ends the walk after eight players even if the order words formed a loop.
  for (uint32_t guard = 0; call(addr::LobbyPlayer_IsValid, {player}) != 0 && guard < 8; ++guard) {
    const uint32_t next = call(addr::Lobby_NextPlayer, {player});
    if (call(addr::LobbyPlayer_IsLocal, {player}) == 0) {
      const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
      // A connection of -1 matches the players whose slot is not yet connecting.
      if (slot == 0 || lobby_removal::ConnectionIndex(base, slot) == connection) {
        call(addr::Lobby_DropPlayer, {player, close});
      }
    }
    player = next;
  }
}

}  // namespace guest
