// The completions of the local leave, the remote leave and the remote join, and the two steps of host
// migration: the session's migration to its new host, and the wait of the consoles that are not the new host.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_migration {

inline constexpr uint32_t kMigrateInfo = 0x847D8DCCu, kAnnouncedInfo = 0x847F728Cu, kInfoSize = 60;
inline constexpr uint32_t kNoUser = 254;
inline constexpr uint32_t kNoSessionFormat = 0x82021400u, kPendingFormat = 0x820213C0u, kRefusedFormat = 0x820213E0u;
inline constexpr uint32_t kWaitTime = 0x82000CF4u;

}  // namespace lobby_migration

PPC_FUNC(Lobby_OnLeaveLocalDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnLeaveLocalDone);
  SetLobbyState(base, 0);
  if (LobbyWord(base, kExtendedError) == 0) {
    call(addr::Lobby_PostEvent, {2, 0});
    return;
  }
  if (call(addr::LobbyMsg_ContainsTag, {GA(kQueue), 14}) == 0) call(addr::Lobby_LeaveOnError, {S(-2000)});
}

PPC_FUNC(Lobby_OnLeaveRemoteDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnLeaveRemoteDone);
  if (LobbyWord(base, kExtendedError) != 0) call(addr::Lobby_LeaveOnError, {S(-2000)});
  SetLobbyState(base, 0);
}

PPC_FUNC(Lobby_OnJoinRemoteDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnJoinRemoteDone);
  SetLobbyState(base, 0);
  if (LobbyWord(base, kExtendedError) != 0) call(addr::Lobby_LeaveOnError, {S(-1998)});
}

PPC_FUNC(Lobby_CmdMigrateHost) {
  using namespace lobby_state;
  using namespace lobby_migration;
  Caller call(ctx, base, addr::Lobby_CmdMigrateHost);
  const uint32_t session = GA(kSession), info = GA(kMigrateInfo);
  uint32_t user;
  if (vela::Load32(base, session + kSessionRole) != 0) {
    vela::GuestCopy(base, info, GA(kAnnouncedInfo), kInfoSize);
    user = kNoUser;
  } else {
    vela::GuestFill(base, info, 0, kInfoSize);
    user = LobbyWord(base, kCurrentUser);
  }
  const uint32_t handle = vela::Load32(base, session);
  if (handle == uint32_t(-1)) {
    call(addr::NetPrintf, {GA(kNoSessionFormat)});
    call(addr::Lobby_LeaveOnError, {S(-1997)});
    return;
  }
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  if (call(addr::Console_XSessionMigrateHost, {handle, user, info, overlapped}) == kIoPending) {
    call(addr::NetPrintf, {GA(kPendingFormat)});
    SetLobbyState(base, 34);
    return;
  }
  call(addr::NetPrintf, {GA(kRefusedFormat)});
  call(addr::Lobby_LeaveOnError, {S(-1997)});
}

// 1 when the wait for the new host is over: the announcement arrived (the pending byte is clear) or the
// deadline passed. A presumed new host without a connection is lost as well, and the wait starts again.
PPC_FUNC(Lobby_StepMigration) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_StepMigration);
  const uint32_t host = call(addr::PlayerList_First, {GA(kSession)});
  if (host == 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    ctx.r3.u64 = 1;
    return;
  }
  if (call(addr::LobbyPlayer_FindSlot, {host}) == 0) {
    SetDeadlineAfter(base, lobby_migration::kWaitTime);
    call(addr::Lobby_OnHostLost, {host});
  }
  if (call(addr::Lobby_DeadlinePassed) != 0) {
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = LobbyByte(base, kMigrationByte) == 0 ? 1 : 0;
}

}  // namespace guest
