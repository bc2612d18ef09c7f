// The session player list and its 80-byte lobby player records: the accessors that never fail (a null or
// empty record gives a neutral answer), the walk in join order and the lobby-wide wrappers over the lobby's
// own list, and the small words of the lobby state that only read or copy.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace player_list {

inline constexpr uint32_t kRecordSize = 80, kSlots = 8;
inline constexpr uint32_t kName = 64, kHostId = 112, kPublicSlots = 80, kPrivateSlots = 84;
inline constexpr uint32_t kAcceptedInvite = 0x847F6DF8u;
inline constexpr uint32_t kPropertySize = 24;

inline uint32_t RecordOf(uint32_t list, uint32_t slot) { return list + lobby_state::kSessionPlayers + kRecordSize * slot; }
inline int32_t Count(const uint8_t* base, uint32_t list) {
  return int32_t(vela::Load32(base, list + lobby_state::kSessionCount));
}
inline int32_t OrderEntry(const uint8_t* base, uint32_t list, int32_t i) {
  return int32_t(vela::Load32(base, list + lobby_state::kSessionOrder + 4 * uint32_t(i)));
}

}  // namespace player_list

PPC_FUNC(LobbyPlayer_Field60) { ctx.r3.u64 = ctx.r3.u32 != 0 ? ctx.r3.u32 + 60 : 0; }

PPC_FUNC(LobbyPlayer_Flag55) {
  ctx.r3.u64 = ctx.r3.u32 != 0 && vela::Load8(base, ctx.r3.u32 + 55) != 0 ? 1 : 0;
}

PPC_FUNC(LobbyPlayer_Byte56) { ctx.r3.u64 = ctx.r3.u32 != 0 ? vela::Load8(base, ctx.r3.u32 + 56) : 0; }

PPC_FUNC(LobbyPlayer_GetSlot) {
  ctx.r3.u64 = ctx.r3.u32 != 0 ? S(int8_t(vela::Load8(base, ctx.r3.u32))) : S(-1);
}

PPC_FUNC(LobbyPlayer_IsValid) {
  ctx.r3.u64 = ctx.r3.u32 != 0 && vela::Load8(base, ctx.r3.u32) < player_list::kSlots ? 1 : 0;
}

PPC_FUNC(Lobby_IsValidSlot) { ctx.r3.u64 = int32_t(ctx.r3.u32) >= 0 && int32_t(ctx.r3.u32) < 8 ? 1 : 0; }

PPC_FUNC(Lobby_IsCurrentUserSlot) {
  Caller call(ctx, base, addr::Lobby_IsCurrentUserSlot);
  const uint32_t slot = ctx.r3.u32;
  uint32_t answer = 0;
  if (call(addr::Lobby_IsValidSlot, {slot}) != 0) {
    const uint32_t record =
        call(addr::LocalUser_GetRecord, {lobby_state::LobbyWord(base, lobby_state::kCurrentUser)});
    if (call(addr::LobbyPlayer_IsValid, {record}) != 0 && vela::Load8(base, record) == slot) answer = 1;
  }
  ctx.r3.u64 = answer;
}

PPC_FUNC(Lobby_GetSessionWord) {
  if (lobby_state::LobbyByte(base, lobby_state::kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  vela::Store32(base, ctx.r3.u32, vela::Load32(base, GA(lobby_state::kSession) + lobby_state::kSessionWord));
  ctx.r3.u64 = 0;
}

PPC_FUNC(PlayerList_First) {
  using namespace player_list;
  const uint32_t list = ctx.r3.u32;
  ctx.r3.u64 = 0;
  if (Count(base, list) <= 0) return;
  const int32_t k = OrderEntry(base, list, 0);
  if (k >= 0 && k < int32_t(kSlots)) {
    const int8_t slot = int8_t(vela::Load8(base, RecordOf(list, uint32_t(k))));
    if (slot == k) ctx.r3.u64 = RecordOf(list, uint32_t(k));
    return;
  }
  if (k != -1) vela::Store32(base, list + lobby_state::kSessionOrder, uint32_t(-1));
}

PPC_FUNC(PlayerList_Next) {
  using namespace player_list;
  const uint32_t list = ctx.r3.u32, record = ctx.r4.u32;
  ctx.r3.u64 = 0;
  const int32_t k = int32_t(record - list - lobby_state::kSessionPlayers) / int32_t(kRecordSize);
  const int8_t slot = int8_t(vela::Load8(base, record));
  if (slot != k || slot < 0 || slot >= int32_t(kSlots)) return;
  const int32_t n = Count(base, list);
  for (int32_t p = 0; p < n; ++p) {
    if (OrderEntry(base, list, p) != k) continue;
    if (p + 1 < n) ctx.r3.u64 = RecordOf(list, uint32_t(OrderEntry(base, list, p + 1)));
    return;
  }
}

PPC_FUNC(PlayerList_GetBySlot) {
  const uint32_t list = ctx.r3.u32;
  const int32_t slot = int32_t(ctx.r4.u32);
  ctx.r3.u64 = 0;
  if (slot < 0 || slot >= int32_t(player_list::kSlots)) return;
  const uint32_t record = player_list::RecordOf(list, uint32_t(slot));
  if (int8_t(vela::Load8(base, record)) == slot) ctx.r3.u64 = record;
}

PPC_FUNC(LobbySession_SetName) {
  const uint32_t list = ctx.r3.u32, text = ctx.r4.u32;
  if (text == 0) return;
  uint32_t length = 0;
  while (length < 16 && vela::Load8(base, text + length) != 0) ++length;
  if (length >= 16) return;
  vela::GuestCopy(base, list + player_list::kName, text, 16);
}

PPC_FUNC(LobbySession_SetId) { vela::Store64(base, ctx.r3.u32 + player_list::kHostId, ctx.r4.u64); }

PPC_FUNC(LobbyPlayer_SameId) {
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32;
  ctx.r3.u64 = a != 0 && b != 0 && vela::Load64(base, a + 8) == vela::Load64(base, b + 8) ? 1 : 0;
}

PPC_FUNC(LobbyPlayer_IdEquals) {
  const uint32_t record = ctx.r3.u32, id = ctx.r4.u32;
  ctx.r3.u64 = record != 0 && id != 0 && vela::Load64(base, record + 8) == vela::Load64(base, id) ? 1 : 0;
}

PPC_FUNC(LobbyPlayer_IdPtr) {
  Caller call(ctx, base, addr::LobbyPlayer_IdPtr);
  const uint32_t record = ctx.r3.u32;
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {record}) != 0 ? record + 8 : 0;
}

PPC_FUNC(Lobby_TotalSlots) {
  const uint32_t session = GA(lobby_state::kSession);
  ctx.r3.u64 = vela::Load32(base, session + player_list::kPublicSlots) +
               vela::Load32(base, session + player_list::kPrivateSlots);
}

PPC_FUNC(Lobby_JoinedPlayerCount) {
  ctx.r3.u64 = vela::Load32(base, GA(lobby_state::kSession) + lobby_state::kSessionCount);
}

PPC_FUNC(Lobby_FirstPlayer) {
  ctx.r3.u64 = GA(lobby_state::kSession);
  TailA(ctx, base, addr::PlayerList_First);
}

PPC_FUNC(Lobby_NextPlayer) {
  ctx.r4.u64 = ctx.r3.u32;
  ctx.r3.u64 = GA(lobby_state::kSession);
  TailA(ctx, base, addr::PlayerList_Next);
}

PPC_FUNC(Lobby_GetPlayerBySlot) {
  ctx.r4.u64 = ctx.r3.u32;
  ctx.r3.u64 = GA(lobby_state::kSession);
  TailA(ctx, base, addr::PlayerList_GetBySlot);
}

PPC_FUNC(Lobby_HasAcceptedInvite) {
  ctx.r3.u64 = lobby_state::LobbyWord(base, player_list::kAcceptedInvite) != 0 ? 1 : 0;
}

// A property list is {+4 address of its 24-byte entries, +8 count byte}. A source with more entries than the
// destination's capacity is not copied at all.
PPC_FUNC(PropertyList_Copy) {
  const uint32_t destination = ctx.r3.u32, buffer = ctx.r4.u32, source = ctx.r6.u32;
  const int32_t capacity = int32_t(ctx.r5.u32);
  const uint8_t count = vela::Load8(base, source + 8);
  if (int32_t(count) > capacity) return;
  vela::Store8(base, destination + 8, count);
  vela::Store32(base, destination + 4, buffer);
  const uint32_t entries = vela::Load32(base, source + 4);
  for (uint32_t i = 0; i < count; ++i) {
    vela::GuestCopy(base, buffer + player_list::kPropertySize * i, entries + player_list::kPropertySize * i,
                    player_list::kPropertySize);
  }
}

PPC_FUNC(Lobby_NullCallback) {}

PPC_FUNC(Lobby_IsNotOne) { ctx.r3.u64 = ctx.r3.u32 == 1 ? 0 : 1; }

// What is left of the lobby's 8,192-byte-per-second send budget, from the network context's counts.
PPC_FUNC(Lobby_SendSpaceLeft) {
  constexpr uint32_t kNetContext = 0x847D2408u;
  const uint32_t context = lobby_state::LobbyWord(base, kNetContext);
  int32_t used = WrapAdd(int32_t(vela::Load32(base, context + 84)), int32_t(vela::Load32(base, context + 60)));
  const int32_t snapshot = int32_t(vela::Load32(base, context + 28));
  if ((ctx.r3.u32 & 0xFF) == 0 && snapshot >= used) used = snapshot;
  ctx.r3.u64 = S(WrapSub(8192, used));
}

PPC_FUNC(Lobby_HasSendSpace) {
  Caller call(ctx, base, addr::Lobby_HasSendSpace);
  const int32_t bytes = int32_t(ctx.r3.u32);
  const int32_t left = int32_t(call(addr::Lobby_SendSpaceLeft, {ctx.r4.u64}));
  ctx.r3.u64 = bytes < left ? 1 : 0;
}

}  // namespace guest

namespace guest {

// The player queries. The position of a player index among the eight order words (all eight are
// compared, whatever the count).
PPC_FUNC(PlayerList_OrderPositionOf) {
  const uint32_t list = ctx.r3.u32, index = ctx.r4.u32;
  ctx.r3.u64 = S(-1);
  for (uint32_t i = 0; i < player_list::kSlots; ++i) {
    if (vela::Load32(base, list + lobby_state::kSessionOrder + 4 * i) == index) {
      ctx.r3.u64 = i;
      return;
    }
  }
}

PPC_FUNC(Lobby_OrderPositionOf) {
  const int32_t index = int32_t(ctx.r3.u32);
  if (index < 0 || index >= int32_t(player_list::kSlots)) {
    ctx.r3.u64 = S(-1);
    return;
  }
  ctx.r4.u64 = uint32_t(index);
  ctx.r3.u64 = GA(lobby_state::kSession);
  TailA(ctx, base, addr::PlayerList_OrderPositionOf);
}

// The first valid lobby player in join order whose 8-byte id equals the one at r3 (a null r3 finds none).
PPC_FUNC(Lobby_FindPlayerById) {
  Caller call(ctx, base, addr::Lobby_FindPlayerById);
  const uint32_t id = ctx.r3.u32;
  uint32_t found = 0;
  if (id != 0) {
    const uint64_t wanted = vela::Load64(base, id);
    for (uint32_t p = call(addr::Lobby_FirstPlayer); call(addr::LobbyPlayer_IsValid, {p}) != 0;
         p = call(addr::Lobby_NextPlayer, {p})) {
      if (vela::Load64(base, p + 8) == wanted) {
        found = p;
        break;
      }
    }
  }
  ctx.r3.u64 = found;
}

// The list's own record of the given record's slot, when both are in use and hold the same id.
PPC_FUNC(PlayerList_FindByRef) {
  const uint32_t list = ctx.r3.u32, player = ctx.r4.u32;
  ctx.r3.u64 = 0;
  if (player == 0) return;
  const uint8_t slot = vela::Load8(base, player);
  if (slot >= player_list::kSlots) return;
  const uint32_t record = player_list::RecordOf(list, slot);
  if (vela::Load64(base, record + 8) != vela::Load64(base, player + 8)) return;
  if (vela::Load8(base, record) >= player_list::kSlots) return;
  ctx.r3.u64 = record;
}

// 1 when the record's id is the id of the lobby's first player; a null record or slot byte 255 answers 0 at
// once (8..254 still compare).
PPC_FUNC(LobbyPlayer_IsFirst) {
  Caller call(ctx, base, addr::LobbyPlayer_IsFirst);
  const uint32_t player = ctx.r3.u32;
  ctx.r3.u64 = 0;
  if (player == 0 || vela::Load8(base, player) == 0xFF) return;
  const uint32_t first = call(addr::Lobby_FirstPlayer);
  ctx.r3.u64 = first != 0 && vela::Load64(base, first + 8) == vela::Load64(base, player + 8) ? 1 : 0;
}

// 1 for a valid record whose address is one of this console's, else 0.
PPC_FUNC(LobbyPlayer_IsLocal) {
  Caller call(ctx, base, addr::LobbyPlayer_IsLocal);
  const KeepReturnAddress keep(ctx);
  const uint32_t player = ctx.r3.u32;
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {player}) != 0 && call(addr::LobbyPlayer_AddressIsLocal, {player}) != 0;
}

PPC_FUNC(LobbyPlayer_Lookup) {
  Caller call(ctx, base, addr::LobbyPlayer_Lookup);
  const uint32_t player = ctx.r3.u32;
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {player}) != 0 ? call(addr::LobbyPlayer_IsFirst, {player}) : 0;
}

}  // namespace guest

namespace guest {

// For a local user index 0..3, the first valid lobby player whose address is local and whose user byte (+53)
// is that index.
PPC_FUNC(Lobby_FindLocalPlayerByUser) {
  Caller call(ctx, base, addr::Lobby_FindLocalPlayerByUser);
  const uint32_t user = ctx.r3.u32;
  uint32_t found = 0;
  if (user < 4) {
    for (uint32_t p = call(addr::Lobby_FirstPlayer); call(addr::LobbyPlayer_IsValid, {p}) != 0;
         p = call(addr::Lobby_NextPlayer, {p})) {
      if (call(addr::LobbyPlayer_AddressIsLocal, {p}) != 0 && vela::Load8(base, p + 53) == user) {
        found = p;
        break;
      }
    }
  }
  ctx.r3.u64 = found;
}

// f1: the game's scale times the link-score entry of the player's connection index (-1 for a slot not yet
// connecting); the zero constant without a session, a valid player or a slot. An index past the sixteen
// entries reads no table (the zero constant).
PPC_FUNC(LobbyPlayer_LinkScore) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::LobbyPlayer_LinkScore);
  constexpr uint32_t kScale = 0x82008E6Cu, kTable = 0x847F89B8u, kPeerId = 2524, kEntries = 16;
  const uint32_t player = ctx.r3.u32;
  double score = LobbyFloat(base, kZero);
  if (LobbyFlagSet(base, kFlagSession) && call(addr::LobbyPlayer_IsValid, {player}) != 0) {
    const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
    if (slot != 0) {
      const int32_t k = int32_t(vela::Load32(base, slot + kSlotState)) < 3
                            ? -1
                            : int32_t(vela::Load32(base, slot + kPeerId));
      if (k >= -1 && k < int32_t(kEntries)) {
        score = double(float(LobbyFloat(base, kScale) * LobbyFloat(base, kTable + uint32_t(4 * k))));
      }
    }
  }
  ctx.f1.f64 = score;
}

}  // namespace guest
