// The game's achievements as the lobby keeps them for each local user (which of the twelve are earned, so each
// is written once), the requests that read a user's achievements (22) and write one (23), the friends list of
// the current user (request 21), and the game's call for the achievements screen.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/live_profile.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace live_achievements {

inline constexpr uint32_t kUsers = 4;
// The details the achievement enumeration asks for, and its one page of twelve.
inline constexpr uint32_t kAchievementDetails = 0x21;

// The earned byte of achievement id (1..12) of a user.
inline uint32_t EarnedByte(uint32_t user, uint32_t id) {
  return GA(live_profile::kEarned) + live_profile::kAchievementsPerUser * user + id - 1;
}

// Queues request 23 with its two words: the user, then the achievement id.
inline void QueueWrite(Caller& call, uint32_t user_word, uint32_t id_word) {
  const uint32_t channel = GA(live_profile::kChannel);
  call(addr::LobbyMsg_PutTag, {channel, live_profile::kWriteAchievement});
  call(addr::LobbyMsg_PutBlob, {channel, user_word, 4});
  call(addr::LobbyMsg_PutBlob, {channel, id_word, 4});
}

// Closes an enumerator: the handle word becomes none when the close succeeds; otherwise the system's last
// error is fetched for the log and the handle is kept.
inline void CloseEnumerator(Caller& call, uint8_t* base, uint32_t handle_word) {
  if (call(addr::Console_CloseHandle, {live_profile::Word(base, handle_word)}) != 0) {
    live_profile::SetWord(base, handle_word, live_profile::kNoHandle);
  } else {
    call(addr::Console_GetLastError);
  }
}

}  // namespace live_achievements

PPC_FUNC(Lobby_StartFriendsEnumeration) {
  Caller call(ctx, base, addr::Lobby_StartFriendsEnumeration);
  namespace lp = live_profile;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t size_word = frame.Local(0);
  if (call(addr::Console_XFriendsCreateEnumerator,
           {lp::Word(base, lp::kCurrentUser), 0, lp::kMaxFriends, size_word, GA(lp::kFriendHandle)}) != 0)
    return;
  const uint32_t old = lp::Word(base, lp::kFriendBuffer);
  if (old != 0) call(addr::Console_free, {old});
  const uint32_t size = vela::Load32(base, size_word);
  const uint32_t buffer = call(addr::Console_malloc, {size});
  lp::SetWord(base, lp::kFriendBuffer, buffer);
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(lp::kRequest)});
  if (call(addr::Console_XEnumerate, {lp::Word(base, lp::kFriendHandle), buffer, size, 0, overlapped}) ==
      lp::kIoPending)
    lp::SetWord(base, lp::kState, lp::kReadFriends);
}

// The friends the system listed, without those whose friendship is still a pending request. The list holds
// at most the hundred friends the enumeration asked for, whatever count the system answers.
PPC_FUNC(Lobby_OnFriendsRead) {
  Caller call(ctx, base, addr::Lobby_OnFriendsRead);
  namespace lp = live_profile;
  lp::SetWord(base, lp::kState, 0);
  live_achievements::CloseEnumerator(call, base, lp::kFriendHandle);
  lp::SetWord(base, lp::kFriendCount, 0);
  const uint32_t buffer = lp::Word(base, lp::kFriendBuffer);
  if (lp::Word(base, lp::kExtendedError) != 0) {
    call(addr::Console_free, {buffer});
    lp::SetWord(base, lp::kFriendBuffer, 0);
    return;
  }
  const uint32_t records = lp::Word(base, lp::kRequestItems);
  uint32_t count = 0;
  for (uint32_t k = 0; k < records && count < lp::kMaxFriends; ++k) {
    const uint32_t record = buffer + lp::kFriendRecordSize * k;
    if ((vela::Load32(base, record + 24) & lp::kFriendPendingBits) != 0) continue;
    vela::Store64(base, GA(lp::kFriendIds) + 8 * count, vela::Load64(base, record));
    ++count;
    lp::SetWord(base, lp::kFriendCount, count);
  }
}

PPC_FUNC(Lobby_CmdReadAchievements) {
  Caller call(ctx, base, addr::Lobby_CmdReadAchievements);
  namespace lp = live_profile;
  const uint32_t user = ctx.r3.u32;
  if (user >= live_achievements::kUsers) return;
  lp::SetWord(base, lp::kAchievementUser, user);
  if (call(addr::Console_XUserCreateAchievementEnumerator,
           {0, user, 0, live_achievements::kAchievementDetails, 0, lp::kAchievementsPerUser, GA(lp::kAchievementSize),
            GA(lp::kAchievementHandle)}) != 0)
    return;
  const uint32_t size = lp::Word(base, lp::kAchievementSize);
  const uint32_t buffer = call(addr::Console_malloc, {size});
  lp::SetWord(base, lp::kAchievementBuffer, buffer);
  call(addr::Console_memset, {buffer, 0, size});
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(lp::kRequest)});
  if (call(addr::Console_XEnumerate, {lp::Word(base, lp::kAchievementHandle), buffer, size, 0, overlapped}) ==
      lp::kIoPending)
    lp::SetWord(base, lp::kState, lp::kReadAchievements);
}

PPC_FUNC(Lobby_MarkAchievement) { vela::Store8(base, live_achievements::EarnedByte(ctx.r3.u32, ctx.r4.u32), 1); }

PPC_FUNC(Lobby_OnAchievementsRead) {
  Caller call(ctx, base, addr::Lobby_OnAchievementsRead);
  namespace lp = live_profile;
  const uint32_t user = lp::Word(base, lp::kAchievementUser);
  vela::GuestFill(base, live_achievements::EarnedByte(user, 1), 0, lp::kAchievementsPerUser);
  const uint32_t buffer = lp::Word(base, lp::kAchievementBuffer);
  if (lp::Word(base, lp::kExtendedError) == 0) {
    const uint32_t records = lp::Word(base, lp::kRequestItems);
    for (uint32_t k = 0; k < records; ++k) {
      const uint32_t record = buffer + lp::kAchievementRecordSize * k;
      if ((vela::Load32(base, record + 32) & lp::kEarnedFlag) != 0)
        call(addr::Lobby_MarkAchievement, {user, vela::Load32(base, record)});
    }
    vela::Store8(base, GA(lp::kAchievementsKnown) + user, 1);
  }
  live_achievements::CloseEnumerator(call, base, lp::kAchievementHandle);
  call(addr::Console_free, {buffer});
  lp::SetWord(base, lp::kAchievementBuffer, 0);
  lp::SetWord(base, lp::kState, 0);
}

PPC_FUNC(Lobby_CmdAwardAchievement) {
  Caller call(ctx, base, addr::Lobby_CmdAwardAchievement);
  namespace lp = live_profile;
  lp::SetWord(base, lp::kAwardUser, ctx.r3.u32);
  lp::SetWord(base, lp::kAwardId, ctx.r4.u32);
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(lp::kRequest)});
  if (call(addr::Console_XUserWriteAchievements, {1, GA(lp::kAwardUser), overlapped}) == lp::kIoPending)
    lp::SetWord(base, lp::kState, lp::kWriteAchievement);
}

// A write that failed is queued again, behind whatever waits already.
PPC_FUNC(Lobby_OnAchievementWritten) {
  Caller call(ctx, base, addr::Lobby_OnAchievementWritten);
  namespace lp = live_profile;
  if (lp::Word(base, lp::kExtendedError) != 0)
    live_achievements::QueueWrite(call, GA(lp::kAwardUser), GA(lp::kAwardId));
  lp::SetWord(base, lp::kState, 0);
}

PPC_FUNC(Live_ShowAchievements) {
  Caller call(ctx, base, addr::Live_ShowAchievements);
  const uint32_t user = ctx.r3.u32;
  if (user >= live_achievements::kUsers) {
    ctx.r3.u64 = 8;
    return;
  }
  call(addr::XamUi_ShowAchievements, {user});
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_IsAchievementEarned) {
  namespace lp = live_profile;
  const uint32_t user = ctx.r3.u32, id = ctx.r4.u32;
  ctx.r3.u64 = user < live_achievements::kUsers && vela::Load8(base, GA(lp::kAchievementsKnown) + user) != 0
                   ? vela::Load8(base, live_achievements::EarnedByte(user, id))
                   : 0;
}

// Awards an achievement once: it is marked earned at once and written by request 23, unless the user's
// achievements are known and it is earned already.
PPC_FUNC(Lobby_PutUserTag23) {
  Caller call(ctx, base, addr::Lobby_PutUserTag23);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t user = ctx.r3.u32, id = ctx.r4.u32;
  if (user >= live_achievements::kUsers) {
    ctx.r3.u64 = 8;
    return;
  }
  if (call(addr::Lobby_IsAchievementEarned, {user, id}) == 0) {
    call(addr::Lobby_MarkAchievement, {user, id});
    vela::Store32(base, frame.Local(0), user);
    vela::Store32(base, frame.Local(4), id);
    live_achievements::QueueWrite(call, frame.Local(0), frame.Local(4));
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
