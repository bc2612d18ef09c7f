// The records of the four local users (the lobby player layout): the lookup the lobby uses, their
// configuration, the refresh from the console's sign-in state, the handling of the users' notifications and
// the profile reads.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace local_users {

// Keeps the four user records, and the masks and counts beside them, in step with the console's
// sign-in state. A sign-in change does not rebuild them directly: it sets a countdown, and the
// notification routine runs the refresh once that drops below zero, so it also needs calls that
// only bring elapsed time. The refresh rebuilds the present and Live masks, the count and the
// first user, using the requirements set by the configuration. The lookup then relies on the
// present mask.
inline constexpr uint32_t kRecords = 0x847F8A00u, kRecordSize = 80, kUsers = 4;
inline constexpr uint32_t kRequired = 0x847F8B40u, kLiveRequired = 0x847F8B44u, kListener = 0x847F8B48u,
                          kPresent = 0x847F8B4Cu, kCount = 0x847F8B50u, kLive = 0x847F8B54u, kShown = 0x847F8B58u,
                          kTooFew = 0x847F8B5Cu;
inline constexpr uint32_t kSecondA = 0x83A4EA4Cu, kSecondB = 0x83A4EA50u, kFirstUser = 0x83A4EA54u,
                          kCountdown = 0x83A4EA60u;
inline constexpr uint32_t kRefreshDelay = 0x82000A30u;
inline constexpr uint32_t kSignedInToLive = 2;
inline constexpr uint32_t kInterfaceShown = 9, kSigninChanged = 10;

uint32_t Record(uint32_t user) { return GA(kRecords) + kRecordSize * user; }

}  // namespace local_users

// Returns the guest address of the record whose byte +53 holds the user number, or 0. The unsigned
// range test also turns away negative numbers.
PPC_FUNC(LocalUser_GetRecord) {
  using namespace local_users;
  const uint32_t user = ctx.r3.u32;
  ctx.r3.u64 = 0;
  if (user >= kUsers) return;
  if ((lobby_state::LobbyWord(base, kPresent) & (1u << user)) == 0) {
    // A user who is not present loses the claim on a record: 0xFF matches none of the users 0 to
    // 3, so a later lookup cannot find the stale entry.
    for (uint32_t i = 0; i < kUsers; ++i) {
      if (vela::Load8(base, Record(i) + 53) == user) vela::Store8(base, Record(i) + 53, 0xFF);
    }
    return;
  }
  for (uint32_t i = 0; i < kUsers; ++i) {
    if (vela::Load8(base, Record(i) + 53) == user) {
      ctx.r3.u64 = Record(i);
      return;
    }
  }
}

PPC_FUNC(LocalUsers_Configure) {
  using namespace local_users;
  lobby_state::SetLobbyWord(base, kRequired, ctx.r3.u32);
  lobby_state::SetLobbyWord(base, kLiveRequired, ctx.r5.u32);
  lobby_state::SetLobbyWord(base, kListener, 0);
  lobby_state::SetLobbyWord(base, kSecondA, ctx.r4.u32);
  lobby_state::SetLobbyWord(base, kSecondB, ctx.r6.u32);
}

PPC_FUNC(LocalUsers_Refresh) {
  using namespace lobby_state;
  using namespace local_users;
  Caller call(ctx, base, addr::LocalUsers_Refresh);
  // The old mask is read before it is cleared, since the reset of user 0 below depends on whether
  // anyone was present before.
  const uint32_t kept = LobbyWord(base, kPresent);
  SetLobbyWord(base, kPresent, 0);
  SetLobbyWord(base, kLive, 0);
  SetLobbyWord(base, kCount, 0);
  SetLobbyWord(base, kFirstUser, uint32_t(-1));
  for (uint32_t user = 0; user < kUsers; ++user) {
    const uint32_t record = Record(user);
    const uint32_t state = call(addr::Console_XamUserGetSigninState, {user});
    if (state == 0) {
      call(addr::LobbyPlayer_Reset, {record, 0});
      continue;
    }
    // The Live mask is filled before the requirement test. With Live required, user 0 in state 1
    // and user 1 in state 2, both masks become 0x2, the count 1 and the first user 1.
    if (state == kSignedInToLive) SetLobbyWord(base, kLive, LobbyWord(base, kLive) | (1u << user));
    // A user skipped here keeps the old record contents, but without a present bit the lookup does
    // not return them.
    if (LobbyWord(base, kLiveRequired) != 0 && state != kSignedInToLive) continue;
    SetLobbyWord(base, kPresent, LobbyWord(base, kPresent) | (1u << user));
    if (int32_t(LobbyWord(base, kFirstUser)) == -1) SetLobbyWord(base, kFirstUser, user);
    if (kept == 0 && user == 0) call(addr::LobbyPlayer_Reset, {record, 0});
    vela::Store8(base, record + 53, uint8_t(user));
    call(addr::Console_XamUserGetXUID, {user, record + 8});
    // Clears all 16 bytes so that no tail of a longer earlier name remains.
    vela::GuestFill(base, record + 60, 0, 16);
    call(addr::Console_XamUserGetName, {user, record + 60, 16});
    SetLobbyWord(base, kCount, LobbyWord(base, kCount) + 1);
  }
}

PPC_FUNC(LocalUsers_OnNotification) {
  using namespace lobby_state;
  using namespace local_users;
  Caller call(ctx, base, addr::LocalUsers_OnNotification);
  const uint32_t id = ctx.r3.u32, parameter = ctx.r4.u32;
  const float elapsed = float(ctx.f1.f64);
  uint32_t answer = 0;
  if (id == kInterfaceShown) {
    SetLobbyWord(base, kShown, parameter);
    // Uses the count of the last refresh, compared as signed numbers.
    SetLobbyWord(base, kTooFew, int32_t(LobbyWord(base, kCount)) < int32_t(LobbyWord(base, kRequired)) ? 1 : 0);
    answer = 2;
  } else if (id == kSigninChanged) {
    SetLobbyFloat(base, kCountdown, LobbyFloat(base, kRefreshDelay));
    for (uint32_t user = 0; user < kUsers; ++user) {
      // One signed-in user is enough to drop the delay, so the refresh can run in this same call
      // if time has elapsed; with nobody signed in, the full delay stays.
      if (call(addr::Console_XamUserGetSigninState, {user}) != 0) SetLobbyFloat(base, kCountdown, LobbyFloat(base, kZero));
    }
    answer = 1;
  }
  const float zero = LobbyFloat(base, kZero);
  // A countdown below zero means idle. The value that triggers the refresh is stored negative
  // first, so the refresh runs once per change.
  if (!(LobbyFloat(base, kCountdown) < zero)) {
    const float left = LobbyFloat(base, kCountdown) - elapsed;
    SetLobbyFloat(base, kCountdown, left);
    if (left < zero) call(addr::LocalUsers_Refresh);
  }
  ctx.r3.u64 = answer;
}

PPC_FUNC(LocalUsers_ReadProfiles) {
  Caller call(ctx, base, addr::LocalUsers_ReadProfiles);
  const uint32_t mask = ctx.r3.u32;
  for (uint32_t user = 0; user < local_users::kUsers; ++user) {
    // Bits above the fourth are ignored.
    if ((mask & (1u << user)) != 0) call(addr::LocalUser_ReadProfileSettings, {user});
  }
}

}  // namespace guest
