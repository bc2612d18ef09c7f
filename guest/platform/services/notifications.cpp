// System notifications: the listener, the 256-entry queue that holds them while the lobby is not ready, and
// the per-frame pump with its sign-out check.
#include "guest/console/kernel/routines.h"
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"
#include "runtime/console/kernel/imports.h"

namespace guest::notifications_detail {

// Takes in the console's system notifications and decides what the game does with them. The pump
// is the centre: it hands at most one stored entry per call to the lobby, then drains the
// listener, stores what arrives while the record flag is set, and runs the countdown that leads to
// the sign-out check. The queue is a ring of id and parameter pairs in guest memory whose two
// indices are shared by the push, pop and count code. The listener has to be created before the
// first pump call, which also empties the ring.
constexpr uint32_t kListenerHandle = 0x83A388B4;
constexpr uint32_t kQueue = 0x83E384E8;
// The ring's 256 entries of 8 bytes end exactly here (0x83E384E8 + 0x800), so a larger queue would
// run into this flag and the indices behind it.
constexpr uint32_t kRecordFlag = 0x83E38CE8;
constexpr uint32_t kWriteIndex = 0x83E38CEC;
constexpr uint32_t kReadIndex = 0x83E38CF0;
constexpr uint32_t kLastIndex = 0x83E38CF4;
constexpr uint32_t kSystemUiFlag = 0x83E37F7F;
constexpr uint32_t kSignInRecheckTimer = 0x83A388B8;
constexpr int32_t kQueueSize = 256;

// Globals of the game that the sign-out check reads and clears.
constexpr uint32_t kExitRequested = 0x8480BC94;
constexpr uint32_t kActiveUser = 0x83A38770;
constexpr uint32_t kSecondUser = 0x83A38628;
constexpr uint32_t kPlayerUsers = 0x83A37C08;
constexpr uint32_t kUserRecords = 0x83C31DD8;
constexpr uint32_t kUserTable = 0x83C31F78;
constexpr uint32_t kGameMode = 0x83CA294F;
constexpr uint8_t kGameModeOnline = 3;

constexpr uint32_t kZero = 0x82000AA0;  // Z: where the countdown ends
constexpr uint32_t kLong = 0x82000A30;  // L: countdown when nobody is signed in

// Platform and neighbouring routines.
constexpr uint32_t kCreateListener = addr::Console_XNotifyCreateListener;
constexpr uint32_t kCloseHandle = addr::Console_CloseHandle;
constexpr uint32_t kGetSigninState = addr::Console_XamUserGetSigninState;
constexpr uint32_t kLobbyTestFlag = ::guest::addr::Lobby_TestFlagThunk;
constexpr uint32_t kLobbyHandleNotification = ::guest::addr::Lobby_HandleNotification;
constexpr uint32_t kLobbyClose = ::guest::addr::Lobby_Close;
constexpr uint32_t kLobbyClearSessionFlag = ::guest::addr::Lobby_ClearSessionFlag;
constexpr uint32_t kSetError = ::guest::addr::SetError;

constexpr uint32_t kAreaMask = 0xED;
constexpr uint32_t kLobbyReadyMask = 2048;
constexpr uint32_t kNotifySystemUi = 9;
constexpr uint32_t kNotifySigninChanged = 10;
constexpr uint32_t kSignOutError = 12;
constexpr uint32_t kSignOutErrorArgument = 300;

// Equal indices count as empty. Once the write index has wrapped, the count is the part up to the
// end plus the part from the start: read 250 and write 4 give 256 - 250 + 4 = 10.
int32_t QueuedCount(uint8_t* base) {
  const int32_t write = vela::LoadS32(base, GA(kWriteIndex));
  const int32_t read = vela::LoadS32(base, GA(kReadIndex));
  if (write == read) return 0;
  if (write > read) return write - read;
  return kQueueSize - read + write;
}

uint32_t EntryAddress(int32_t index) { return GA(kQueue) + 8u * uint32_t(index); }

bool SignedIn(vela::PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3.u64 = user;
  CallA(ctx, base, kGetSigninState, addr::NotificationPump);
  return ctx.r3.u32 != 0;
}

void RaiseSignOutError(vela::PPCContext& ctx, uint8_t* base) {
  ctx.r3.u64 = kSignOutError;
  ctx.r4.u64 = kSignOutErrorArgument;
  CallA(ctx, base, kSetError, addr::NotificationPump);
}

// Clears the game's records of every user who is no longer signed in.
void CheckSignOuts(vela::PPCContext& ctx, uint8_t* base) {
  for (uint32_t user = 0; user < 4; ++user) {
    if (SignedIn(ctx, base, user)) continue;

    ctx.r3.u64 = GA(kUserTable);
    ctx.r4.u64 = user;
    CallA(ctx, base, addr::UserTable_ClearUser, addr::NotificationPump);
    vela::Store32(base, GA(kUserRecords) + 100u * user, 0);

    // Read afresh for each user, because an earlier pass may have set it to -1. It also decides
    // what the second user becomes: with active 1 and second 2, a sign-out of user 2 makes the
    // second user 1, but if both words name the user who left, the second becomes -1.
    const int32_t active = vela::LoadS32(base, GA(kActiveUser));
    if (vela::LoadS32(base, GA(kSecondUser)) == int32_t(user)) {
      vela::Store32(base, GA(kSecondUser), uint32_t(active == int32_t(user) ? -1 : active));
    }
    if (active == int32_t(user)) {
      vela::Store32(base, GA(kActiveUser), uint32_t(-1));
      RaiseSignOutError(ctx, base);
      CallA(ctx, base, kLobbyClose, addr::NotificationPump);
      CallA(ctx, base, kLobbyClearSessionFlag, addr::NotificationPump);
      continue;
    }
    for (uint32_t j = 0; j < 2; ++j) {
      const uint32_t word = GA(kPlayerUsers) + 4u * j;
      if (vela::LoadS32(base, word) != int32_t(user)) continue;
      vela::Store32(base, word, uint32_t(-1));
      // In online mode the player's word is still cleared, but no error is raised.
      if (vela::Load8(base, GA(kGameMode)) != kGameModeOnline) RaiseSignOutError(ctx, base);
    }
  }
}

}  // namespace guest::notifications_detail

namespace guest {

PPC_FUNC(NotifyListener_Create) {
  using namespace notifications_detail;
  ctx.r3.u64 = kAreaMask;
  CallA(ctx, base, kCreateListener, addr::NotifyListener_Create);
  vela::Store32(base, GA(kListenerHandle), ctx.r3.u32);
  vela::Store8(base, GA(kRecordFlag), 1);
  vela::Store32(base, GA(kWriteIndex), 0);
  vela::Store32(base, GA(kReadIndex), 0);
}

PPC_FUNC(NotifyListener_Close) {
  using namespace notifications_detail;
  ctx.r3.u64 = vela::Load32(base, GA(kListenerHandle));
  CallA(ctx, base, kCloseHandle, addr::NotifyListener_Close);
}

// A pair equal to the newest stored one is dropped, so an immediate repeat takes one slot. Only
// that one entry is compared: A, B, A is stored in full.
PPC_FUNC(NotifyQueue_Push) {
  using namespace notifications_detail;
  const uint32_t id = ctx.r3.u32;
  const uint32_t parameter = ctx.r4.u32;
  const int32_t write = vela::LoadS32(base, GA(kWriteIndex));
  const int32_t last = vela::LoadS32(base, GA(kLastIndex));
  if (last != write) {
    const uint32_t entry = EntryAddress(last);
    if (vela::Load32(base, entry) == id && vela::Load32(base, entry + 4) == parameter) return;
  }
  vela::Store32(base, EntryAddress(write), id);
  vela::Store32(base, EntryAddress(write) + 4, parameter);
  vela::Store32(base, GA(kLastIndex), uint32_t(write));
  int32_t next = write + 1;
  if (next >= kQueueSize) next = 0;
  vela::Store32(base, GA(kWriteIndex), uint32_t(next));
  if (next == vela::LoadS32(base, GA(kReadIndex))) vela::Store8(base, GA(kRecordFlag), 0);
}

PPC_FUNC(NotifyQueue_Count) {
  using namespace notifications_detail;
  ctx.r3.s64 = QueuedCount(base);
}

// The record holds four flag bytes at 344 to 347 and, right behind them, words from 348 on, so the
// user must be 0 to 3: a 4 would clear a byte of the first word.
PPC_FUNC(UserTable_ClearUser) {
  using namespace notifications_detail;
  const uint32_t record = ctx.r3.u32;
  const uint32_t user = ctx.r4.u32;
  vela::Store8(base, record + 344 + user, 0);
  vela::Store32(base, record + 348 + 4 * user, 0);
}

// Returns 0 when an entry was taken and 1 when the ring was empty, in which case the outputs are
// left untouched. Either output address may be null; the entry is consumed all the same.
PPC_FUNC(NotifyQueue_Pop) {
  using namespace notifications_detail;
  const uint32_t id_out = ctx.r3.u32;
  const uint32_t parameter_out = ctx.r4.u32;
  if (QueuedCount(base) < 1) {
    ctx.r3.u64 = 1;
    return;
  }
  const int32_t read = vela::LoadS32(base, GA(kReadIndex));
  if (id_out) vela::Store32(base, id_out, vela::Load32(base, EntryAddress(read)));
  if (parameter_out) vela::Store32(base, parameter_out, vela::Load32(base, EntryAddress(read) + 4));
  int32_t next = read + 1;
  if (next >= kQueueSize) next = 0;
  vela::Store32(base, GA(kReadIndex), uint32_t(next));
  ctx.r3.u64 = 0;
}

PPC_FUNC(NotificationPump) {
  using namespace notifications_detail;
  // Saved before the first call, because calls may overwrite f1, and both the lobby and the
  // countdown need the value.
  const float elapsed = float(ctx.f1.f64);
  if (vela::Load8(base, GA(kExitRequested)) != 0) return;

  StackFrame<0x50> frame(ctx, base, 8 + platform::kFrameSpare);
  const uint32_t id_word = frame.Local(0);
  const uint32_t parameter_word = frame.Local(4);

  // Queued notifications go to the lobby one per call once it is ready; until then everything is recorded.
  ctx.r3.u64 = kLobbyReadyMask;
  CallA(ctx, base, kLobbyTestFlag, addr::NotificationPump);
  if (ctx.r3.u32 != 0) {
    if (QueuedCount(base) >= 1) {
      ctx.r3.u64 = id_word;
      ctx.r4.u64 = parameter_word;
      CallA(ctx, base, addr::NotifyQueue_Pop, addr::NotificationPump);
      ctx.r3.u64 = vela::Load32(base, id_word);
      ctx.r4.u64 = vela::Load32(base, parameter_word);
      ctx.f1.f64 = double(elapsed);
      CallA(ctx, base, kLobbyHandleNotification, addr::NotificationPump);
    }
    vela::Store8(base, GA(kRecordFlag), 0);
  } else {
    vela::Store8(base, GA(kRecordFlag), 1);
  }

  for (;;) {
    ctx.r3.u64 = vela::Load32(base, GA(kListenerHandle));
    ctx.r4.u64 = 0;  // any notification
    ctx.r5.u64 = id_word;
    ctx.r6.u64 = parameter_word;
    CallA(ctx, base, addr::XNotifyGetNext, addr::NotificationPump);
    if (ctx.r3.u32 == 0) break;
    const uint32_t id = vela::Load32(base, id_word);
    const uint32_t parameter = vela::Load32(base, parameter_word);
    // Tested for each notification, as a push that fills the ring clears the flag in the middle of
    // this loop. With the flag clear, only the two ids below have an effect here.
    if (vela::Load8(base, GA(kRecordFlag)) != 0) {
      ctx.r3.u64 = id;
      ctx.r4.u64 = parameter;
      CallA(ctx, base, addr::NotifyQueue_Push, addr::NotificationPump);
    }
    if (id == kNotifySystemUi) {
      vela::Store8(base, GA(kSystemUiFlag), parameter != 0 ? 1 : 0);
    } else if (id == kNotifySigninChanged) {
      bool anyone = false;
      for (uint32_t user = 0; user < 4; ++user) {
        if (SignedIn(ctx, base, user)) anyone = true;
      }
      // With somebody signed in the countdown starts at its end value, so the check follows in
      // this same call if any time has elapsed; with nobody signed in it first counts down from L.
      vela::StoreFloat(base, GA(kSignInRecheckTimer),
                       vela::LoadFloat(base, GA(anyone ? kZero : kLong)));
    }
  }

  // The sign-out check runs once, on the call where the countdown passes below Z.
  const float zero = vela::LoadFloat(base, GA(kZero));
  const float timer = vela::LoadFloat(base, GA(kSignInRecheckTimer));
  // Below Z nothing is pending: the store further down leaves the timer there once the check is
  // due, until a sign-in change sets it again.
  if (timer < zero) return;
  const float left = timer - elapsed;
  vela::StoreFloat(base, GA(kSignInRecheckTimer), left);
  if (!(left < zero)) return;
  CheckSignOuts(ctx, base);
}

}  // namespace guest
