// The console's system notifications as the lobby takes them: the listener drained once per lobby step, the
// lobby's own reaction (sign-in changes, profile and mute-list changes, the Live connection, accepted invites),
// the local user records' turn, and the sign-in countdown that runs the sign-in poll.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace lobby_notifications {

// Set by code elsewhere; a zero byte here makes Lobby_HandleNotification drop what it is given,
// while Lobby_PollNotifications goes by the listener handle instead.
inline constexpr uint32_t kInitialised = 0x847D45EFu;
inline constexpr uint32_t kListener = 0x847D49A0u;
inline constexpr uint32_t kLiveStatus = 0x847D49A4u, kLinkState = 0x847D49A8u;
inline constexpr uint32_t kCountdown = 0x83A4E9CCu, kCountdownStart = 0x82004A50u, kZero = 0x82000AA0u;
inline constexpr uint32_t kUserListenerFlag = 0x800;
inline constexpr uint32_t kSigninChanged = 10, kProfileChanged = 14, kMuteListChanged = 17,
                          kLiveConnection = 0x02000001u, kInviteAccepted = 0x02000002u, kLinkChanged = 0x02000003u;

}  // namespace lobby_notifications

// Reacts to one notification by its id, then takes the elapsed time in f1 off the sign-in
// countdown. The countdown step follows the switch, so it also runs for ids that have no case.
PPC_FUNC(Lobby_OnSystemNotification) {
  Caller call(ctx, base, addr::Lobby_OnSystemNotification);
  namespace ln = lobby_notifications;
  const uint32_t id = ctx.r3.u32, parameter = ctx.r4.u32;
  const double elapsed = ctx.f1.f64;
  const double zero = double(vela::LoadFloat(base, GA(ln::kZero)));
  const uint32_t countdown = GA(ln::kCountdown);
  switch (id) {
    case ln::kSigninChanged:
      // The countdown restarts from its full length, but one user with a nonzero sign-in state
      // cuts it to zero. The step below then takes it under zero in this same call if any time has
      // elapsed, and the poll runs at once.
      vela::Store32(base, countdown, vela::Load32(base, GA(ln::kCountdownStart)));
      for (uint32_t u = 0; u < 4; ++u) {
        if (call(addr::Console_XamUserGetSigninState, {u}) != 0)
          vela::Store32(base, countdown, vela::Load32(base, GA(ln::kZero)));
      }
      break;
    case ln::kProfileChanged:
      call(addr::LocalUsers_ReadProfiles, {parameter});
      call(addr::Lobby_SendMuteLists);
      break;
    case ln::kMuteListChanged:
      call(addr::RemoteTalker_ForEachActive);
      call(addr::Lobby_SendMuteLists);
      break;
    case ln::kLiveConnection:
      vela::Store32(base, GA(ln::kLiveStatus), parameter);
      break;
    case ln::kInviteAccepted:
      call(addr::Lobby_OnInviteAccepted, {parameter});
      break;
    case ln::kLinkChanged:
      vela::Store32(base, GA(ln::kLinkState), parameter);
      break;
    default:
      break;  // only logged
  }
  const double left = double(vela::LoadFloat(base, countdown));
  // A countdown below zero is at rest. With 0.5 left and 0.75 elapsed, -0.25 is stored and the
  // poll runs; the next call returns here, so one countdown gives one poll.
  if (left < zero) return;
  const double now = SubS(left, elapsed);
  vela::StoreFloat(base, countdown, float(now));
  if (now < zero) call(addr::Live_PollSigninChanges);
}

PPC_FUNC(Lobby_PollNotifications) {
  Caller call(ctx, base, addr::Lobby_PollNotifications);
  namespace ln = lobby_notifications;
  StackFrame<0x60> frame(ctx, base, 16);
  const double elapsed = ctx.f1.f64;
  const uint32_t id = frame.Local(0), parameter = frame.Local(4);
  uint32_t listener = vela::Load32(base, GA(ln::kListener));
  if (listener == 0 || listener == 0xFFFFFFFFu) return;
  // The filter 0 accepts any id, and a zero result means the queue is empty.
  while (call(addr::XNotifyGetNext, {listener, 0, id, parameter}) != 0) {
    call(addr::Lobby_OnSystemNotification, {vela::Load32(base, id), vela::Load32(base, parameter)}, {elapsed});
    // The handle is read again because the reaction may have stored another one.
    listener = vela::Load32(base, GA(ln::kListener));
  }
}

PPC_FUNC(Lobby_HandleNotification) {
  Caller call(ctx, base, addr::Lobby_HandleNotification);
  namespace ln = lobby_notifications;
  const uint32_t id = ctx.r3.u32, parameter = ctx.r4.u32;
  const double elapsed = ctx.f1.f64;
  if (vela::Load8(base, GA(ln::kInitialised)) == 0) return;
  call(addr::Lobby_OnSystemNotification, {id, parameter}, {elapsed});
  // The flag is tested after the lobby's own reaction, so the user records take their turn second
  // and by the flag's value at that time.
  if (call(addr::Lobby_TestFlagThunk, {ln::kUserListenerFlag}) != 0)
    call(addr::LocalUsers_OnNotification, {id, parameter}, {elapsed});
}

}  // namespace guest
