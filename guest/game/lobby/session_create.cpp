// Whether the active user holds the first place of the lobby list, and the script native that creates the
// session of a new online match from the menu's match settings.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_session_create_detail {

// The menu's match settings, read as eleven words s0..s10.
constexpr uint32_t kPlayerMatchSettings = 0x83A3862Cu, kSettingWords = 11;

// The session creation record the lobby layer creates a session from.
constexpr uint32_t kRecordSize = 44;
constexpr uint32_t kRecPublic = 0, kRecPrivate = 4, kRecWord8 = 8, kRecRanked = 12, kRecCleared = 16,
                   kRecProperties = 20, kRecPropertyCount = 24, kRecWord28 = 28, kRecWord32 = 32, kRecWord36 = 36,
                   kRecWord40 = 40;

// The nine session properties, each with the settings word it carries.
struct SessionSetting {
  uint32_t id;
  uint32_t word;
};
constexpr SessionSetting kProperties[] = {{0x1000000Eu, 0}, {0x10000009u, 3}, {0x1000000Au, 5},
                                          {0x1000008Fu, 6}, {0x1000000Fu, 7}, {0x1000000Bu, 2},
                                          {0x1000000Du, 1}, {0x10000020u, 8}, {0x10000021u, 9}};
constexpr uint32_t kPropertyCount = sizeof(kProperties) / sizeof(kProperties[0]);

// The lobby layer's record set-up: the slots, the flags and the words the creation reads; +16..+19 cleared.
void SessionCreateRecord_Init(uint8_t* base, uint32_t record, const uint32_t (&words)[8]) {
  constexpr uint32_t kPlaces[8] = {kRecPublic, kRecPrivate, kRecWord8, kRecRanked,
                                   kRecWord32, kRecWord28, kRecWord36, kRecWord40};
  for (uint32_t i = 0; i < 8; ++i) vela::Store32(base, record + kPlaces[i], words[i]);
  vela::Store32(base, record + kRecCleared, 0);
}

}  // namespace game_lobby_session_create_detail

PPC_FUNC(GameLobby_LocalPlayerIsFirst) {
  namespace l = game_lobby;
  ctx.r3.u64 = 0;
  if (guest_values::SignedWord(base, l::kActiveUser) == -1) return;
  Caller call(ctx, base, addr::GameLobby_LocalPlayerIsFirst);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t player = lobby.ActiveLocalPlayer(base);
  if (!lobby.Valid(player)) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::LobbyPlayer_Lookup, {player});
}

// Script native: r3's low byte non-zero asks for a ranked match. The menu's settings are read from a copy
// and never changed here.
PPC_FUNC(LobbyNative_CreateSession) {
  namespace d = game_lobby_session_create_detail;
  namespace l = game_lobby;
  const bool ranked = l::ByteSet(ctx.r3.u32);
  Caller call(ctx, base, addr::LobbyNative_CreateSession);
  StackFrame<0x60> frame(ctx, base, 4 * d::kSettingWords + d::kRecordSize + l::kPropertySize * d::kPropertyCount);
  const uint32_t copy = frame.Local(0), record = copy + 4 * d::kSettingWords, table = record + d::kRecordSize;
  vela::GuestCopy(base, copy, GA(d::kPlayerMatchSettings), 4 * d::kSettingWords);
  uint32_t s[d::kSettingWords];
  for (uint32_t i = 0; i < d::kSettingWords; ++i) s[i] = vela::Load32(base, copy + 4 * i);
  if (ranked) s[4] = 0, s[3] = 2, s[1] = 3, s[2] = 3, s[6] = 0, s[9] = 0, s[8] = 0;
  if (s[7] != 0) s[6] = 0, s[9] = 0, s[8] = 0;
  for (uint32_t i = 0; i < d::kSettingWords; ++i) vela::Store32(base, copy + 4 * i, s[i]);
  d::SessionCreateRecord_Init(base, record,
                              {s[3] - s[4] - 1, s[4], 1, ranked ? 1u : 0u, 1, s[5], s[7] == 0 ? 1u : 0u, 1});
  for (uint32_t i = 0; i < d::kPropertyCount; ++i) {
    l::StoreProperty(base, table + l::kPropertySize * i, d::kProperties[i].id, l::kTypeInt32,
                     s[d::kProperties[i].word]);
  }
  vela::Store32(base, record + d::kRecProperties, table);
  vela::Store8(base, record + d::kRecPropertyCount, uint8_t(d::kPropertyCount));
  if (call(addr::Lobby_CreateSession, {record}) != 0) l::LobbyCalls(call).Error(1, l::kLevelFatal);
  guest_values::SetWord(base, l::RatedMatchFlag, ranked ? 1 : 0);
}

}  // namespace guest
