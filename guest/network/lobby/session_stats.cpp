// Statistics of the console session after a match: the one statistics view the lobby keeps open for a player,
// the queue of its properties that the session's statistics write hands to the console, and the end of online
// mode, which closes the gate all of them test.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace session_stats {

inline constexpr uint32_t kOnlineMode = 0x847F7BF0u;     // byte: online mode is on
inline constexpr uint32_t kViewWaiting = 0x847D45F8u;    // byte: a view is open, waiting for its write
inline constexpr uint32_t kPlayerXuid = 0x847D3AE8u;     // u64: the player whose statistics are written
inline constexpr uint32_t kProperties = 0x847D3AF0u;     // 64 properties of 24 bytes
inline constexpr uint32_t kView = 0x847D40F0u;           // {view id, number of properties, their address}
inline constexpr uint32_t kSessionHandle = 0x847D8D50u;  // the console session's handle, -1 = none
inline constexpr uint32_t kSessionStarted = 0x04;        // lobby flag: the session has been started
inline constexpr uint32_t kPropertySize = 24, kMaxProperties = 64;

inline bool OnlineMode(const uint8_t* base) { return guest_values::Byte(base, kOnlineMode) != 0; }
inline bool ViewWaiting(const uint8_t* base) { return guest_values::Byte(base, kViewWaiting) != 0; }

}  // namespace session_stats

PPC_FUNC(Lobby_BeginStatsView) {
  Caller call(ctx, base, addr::Lobby_BeginStatsView);
  const uint32_t xuid = ctx.r3.u32, view = ctx.r4.u32;
  namespace ss = session_stats;
  if (!ss::OnlineMode(base) || xuid == 0 || ss::ViewWaiting(base) ||
      guest_values::SignedWord(base, ss::kSessionHandle) == -1 ||
      call(addr::Lobby_TestFlag, {ss::kSessionStarted}) == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  guest_values::SetWord(base, ss::kView, view);
  guest_values::SetWord(base, ss::kView + 8, GA(ss::kProperties));
  vela::Store64(base, GA(ss::kPlayerXuid), vela::Load64(base, xuid));
  guest_values::SetWord(base, ss::kView + 4, 0);
  vela::Store8(base, GA(ss::kViewWaiting), 1);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_QueueStatsRecord) {
  const uint32_t property = ctx.r3.u32;
  namespace ss = session_stats;
  ctx.r3.u64 = 8;
  if (!ss::OnlineMode(base) || !ss::ViewWaiting(base)) return;
  const uint8_t type = vela::Load8(base, property + 8);
  if (type == 4 || type == 5 || type == 6) return;
  const uint32_t count = guest_values::Word(base, ss::kView + 4);
  if (count >= ss::kMaxProperties) return;
  vela::GuestCopy(base, GA(ss::kProperties) + ss::kPropertySize * count, property, ss::kPropertySize);
  guest_values::SetWord(base, ss::kView + 4, count + 1);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_EndOnlineMode) {
  namespace ss = session_stats;
  if (!ss::OnlineMode(base)) {
    ctx.r3.u64 = 5;
    return;
  }
  vela::Store8(base, GA(ss::kOnlineMode), 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(LobbyPlayer_BeginStatsView) {
  Caller call(ctx, base, addr::LobbyPlayer_BeginStatsView);
  const uint32_t player = ctx.r3.u32, view = ctx.r4.u32;
  if (!session_stats::OnlineMode(base) || call(addr::LobbyPlayer_IsValid, {player}) == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  call.Tail(addr::Lobby_BeginStatsView, {player + 8, view});
}

}  // namespace guest
