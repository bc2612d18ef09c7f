// Joining users to the console session (requests 4 and 5), probing the host of an accepted invite (request
// 26) and the test that ends such probes, the online check and the queueing of a session search.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_membership {

inline constexpr uint32_t kUsers = 0x847D4634u, kPrivateFlags = 0x847D4654u, kXuids = 0x847D4678u;
inline constexpr uint32_t kInviteKeyId = 0x847F6E04u, kInviteAddress = 0x847F6E0Cu, kInviteKey = 0x847F6E30u;
inline constexpr uint32_t kAddressPointers = 0x847F6E40u, kKeyIdPointers = 0x847F6E68u, kKeyPointers = 0x847F6E90u;
inline constexpr uint32_t kProbeResults = 0x847F6EB8u;
inline constexpr uint32_t kProbeTime = 0x82000CF4u, kEarlyWindow = 0x82004B80u;
inline constexpr uint32_t kSearchSet = 0x847F7230u, kSearchEntries = 0x847F70B0u;
inline constexpr uint32_t kNetContext = 0x847D2408u, kAddressFlags = 420, kOnline = 0x80;

// Requests 4 and 5: the one user or player joins the session through the console's join call.
void Join(Caller& call, uint8_t* base, uint32_t join, uint32_t who, uint32_t state) {
  using namespace lobby_state;
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  const uint32_t handle = vela::Load32(base, GA(kSession));
  if (call(join, {handle, 1, who, GA(kPrivateFlags), overlapped}) == kIoPending) SetLobbyState(base, state);
}

}  // namespace lobby_membership

PPC_FUNC(Lobby_JoinLocalUser) {
  using namespace lobby_state;
  using namespace lobby_membership;
  Caller call(ctx, base, addr::Lobby_JoinLocalUser);
  if (!LobbyFlagSet(base, kFlagSession)) return;
  SetLobbyWord(base, kPrivateFlags, ctx.r3.u32);
  SetLobbyWord(base, kUsers, LobbyWord(base, kCurrentUser));
  Join(call, base, addr::Console_XSessionJoinLocal, GA(kUsers), 4);
}

PPC_FUNC(Lobby_JoinRemotePlayer) {
  using namespace lobby_state;
  using namespace lobby_membership;
  Caller call(ctx, base, addr::Lobby_JoinRemotePlayer);
  if (!LobbyFlagSet(base, kFlagSession)) return;
  vela::Store64(base, GA(kXuids), ctx.r3.u64);
  SetLobbyWord(base, kPrivateFlags, ctx.r4.u32);
  Join(call, base, addr::Console_XSessionJoinRemote, GA(kXuids), 5);
}

PPC_FUNC(Lobby_StartQosLookup) {
  using namespace lobby_state;
  using namespace lobby_membership;
  Caller call(ctx, base, addr::Lobby_StartQosLookup);
  StackFrame<0x70> frame(ctx, base, 0);
  SetLobbyWord(base, kAddressPointers, GA(kInviteAddress));
  SetLobbyWord(base, kKeyIdPointers, GA(kInviteKeyId));
  SetLobbyWord(base, kKeyPointers, GA(kInviteKey));
  // One address with its key id and key; no plain addresses or service ids, no probes of bandwidth, no event.
  frame.Arg<0>(0);
  frame.Arg<1>(0);
  frame.Arg<2>(0);
  frame.Arg<3>(GA(kProbeResults));
  call(addr::Console_XNetQosLookup,
       {1, GA(kAddressPointers), GA(kKeyIdPointers), GA(kKeyPointers), 0, 0, 0, 0});
  SetLobbyState(base, 26);
  SetDeadlineAfter(base, kProbeTime);
}

// Probes are finished when there are none, none is pending, the deadline passed, or, in the last part of
// the wait, one of them has completed with data from the host.
PPC_FUNC(Lobby_QosProbesDone) {
  using namespace lobby_state;
  using namespace lobby_membership;
  Caller call(ctx, base, addr::Lobby_QosProbesDone);
  const uint32_t results = LobbyWord(base, kProbeResults);
  ctx.r3.u64 = 1;
  if (results == 0 || vela::Load32(base, results + 4) == 0) return;
  if (call(addr::Lobby_DeadlinePassed) != 0) {
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = 0;
  const float left = LobbyFloat(base, kDeadline) - LobbyFloat(base, kClock);
  if (!(left < LobbyFloat(base, kEarlyWindow))) return;
  const int32_t entries = int32_t(vela::Load32(base, results));
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t flags = vela::Load8(base, results + 8 + 24 * uint32_t(i));
    if ((flags & 0x01) != 0 && (flags & 0x08) != 0) {
      ctx.r3.u64 = 1;
      return;
    }
  }
}

PPC_FUNC(Lobby_CheckOnline) {
  using namespace lobby_membership;
  Caller call(ctx, base, addr::Lobby_CheckOnline);
  const uint32_t context = lobby_state::LobbyWord(base, kNetContext);
  if (call(addr::NetContext_WaitTitleAddress, {context}) != 0) {
    ctx.r3.u64 = 8;
    return;
  }
  ctx.r3.u64 = (vela::Load32(base, context + kAddressFlags) & kOnline) == 0 ? 9 : 0;
}

PPC_FUNC(Lobby_RequestSessionSearch) {
  using namespace lobby_state;
  using namespace lobby_membership;
  Caller call(ctx, base, addr::Lobby_RequestSessionSearch);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t mode = ctx.r3.u32, type = ctx.r4.u32, properties = ctx.r5.u32;
  if (LobbyByte(base, kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  SetLobbyWord(base, kFlags, LobbyFlags(base) | kFlagSearching);
  const uint32_t queue = GA(kQueue);
  call(addr::LobbyMsg_PutTag, {queue, 24});
  vela::Store32(base, frame.Local(0), mode);
  call(addr::LobbyMsg_PutBlob, {queue, frame.Local(0), 4});
  vela::Store32(base, frame.Local(4), call(addr::Lobby_IsNotOne, {type}));
  call(addr::LobbyMsg_PutBlob, {queue, frame.Local(4), 4});
  call(addr::PropertyList_Copy, {GA(kSearchSet), GA(kSearchEntries), 16, properties});
  ctx.r3.u64 = 0;
}

}  // namespace guest
