// The natives around going online: entering a lobby after the sign-in, guest and privilege checks, the
// sign-in and lobby queries, the system's players list, the lobby check word, the menus' input switch and
// side-user mask; and the system screens about a player: gamer cards, the player review and the active
// user's achievements.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "guest/game/natives/ui_controller_mask.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_entry_detail {

// Sign-in state 1, a profile signed in on the console alone, is neither of these two and is
// refused when entering a lobby.
constexpr uint32_t kSignedOut = 0, kSignedInToLive = 2;
constexpr uint32_t kSignInPanes = 1, kOnlineProfiles = 2;
// The sign-in information is a 40-byte record; its flags word is at byte 8, and bit 2 in it marks
// a guest of another profile.
constexpr uint32_t kSignInInfoBytes = 40, kSignInInfoFlags = 8, kGuestUserFlag = 2;
constexpr uint32_t kMultiplayerPrivilege = 254;
constexpr uint32_t kOptionsLoaded = 101;
constexpr uint32_t kLobbyParameters = 0x83E37F61u;
// A host result of 7 still fails the entry, but sets no error.
constexpr uint32_t kLobbyStartQuiet = 7;
constexpr uint32_t kErrorNotOnline = 14, kErrorNoPrivilege = 15, kErrorGuestUser = 16;
constexpr uint32_t kErrorLevel = 100, kErrorLobbyStart = 1;
constexpr uint32_t kSideMaskBase = 0xFFFF0000u;
constexpr uint32_t kLobbyPositions = 8;
// A button code is 16 times the user number plus 140, so user 0 gives 140 and user 2 gives 172.
constexpr uint32_t kViewerButtonBase = 140, kPadCodes = 16;

void LobbyError(Caller& call) {
  call(addr::SetError, {game_natives::kLobbyErrorCode, game_natives::kLobbyErrorLevel});
}

// The lobby player at a session position, from the reference the lobby is tracked by.
uint32_t PositionEntry(Caller& call, const uint8_t* base, uint32_t position) {
  // The match type selects which session reference is asked, and the two references have different
  // lookup routines, so each must stay paired with its own.
  if (guest_values::Word(base, game_natives::kMatchType) != 0)
    return call(addr::SessionRef_Lookup, {GA(game_natives::kListedSessionRef), position});
  return call(addr::SessionRef_GetIndexed, {GA(game_natives::kPlayerSessionRef), position});
}

// The valid lobby player at an in-lobby position below the player count, or 0.
uint32_t LobbyPositionPlayer(Caller& call, const uint8_t* base, int32_t position) {
  // The signed test comes before the cast to unsigned further down; without it, -1 would become a
  // huge position.
  if (position < 0 || position >= int32_t(kLobbyPositions)) return 0;
  // Positions count from 0: with three players, 0 to 2 pass and 3 gives 0.
  if (position >= int32_t(call(addr::GameLobby_PlayerCount))) return 0;
  const uint32_t entry = PositionEntry(call, base, uint32_t(position));
  return call(addr::LobbyPlayer_IsValid, {entry}) != 0 ? entry : 0;
}

// The id is 64 bits wide and is read through a pointer into the player, so the player must be a
// valid one, as LobbyPositionPlayer returns.
uint64_t PlayerId(Caller& call, uint8_t* base, uint32_t player) {
  return vela::Load64(base, call(addr::LobbyPlayer_IdPtr, {player}));
}

}  // namespace game_lobby_entry_detail

// Runs the checks in order and stops at the first that fails, answering 0. A nonzero r3 adds the
// privilege check and the hosting step; both ways then go through the join, and r3 becomes 1 only
// when that succeeds.
PPC_FUNC(LobbyNative_Enter) {
  namespace d = game_lobby_entry_detail;
  Caller call(ctx, base, addr::LobbyNative_Enter);
  // The locals are the 40-byte sign-in record at 0 and the privilege answer at 40, which the extra
  // 8 bytes make room for.
  StackFrame<0x60> frame(ctx, base, d::kSignInInfoBytes + 8);
  const uint32_t host = ctx.r3.u32;
  // This must stay ahead of the ActiveUser read below, so that the checks run for the user chosen
  // here.
  if (call(addr::Lobby_IsStarted) != 0) call(addr::ActiveUser_Set, {call(addr::Lobby_GetWord6E00) + 1});
  const uint32_t user = uint32_t(game_natives::ActiveUser(base));
  const uint32_t state = call(addr::Console_XamUserGetSigninState, {user});
  // A signed-out user gets the sign-in screen and the answer 0 without an error; the entry is not
  // resumed from here, so the script has to ask again.
  if (state == d::kSignedOut) {
    call(addr::XamShowSigninUI, {d::kSignInPanes, d::kOnlineProfiles});
    ctx.r3.u64 = 0;
    return;
  }
  if (state != d::kSignedInToLive) {
    call(addr::SetError, {d::kErrorNotOnline, d::kErrorLevel});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t info = frame.Local(0);
  call(addr::Console_XamUserGetSigninInfo, {user, 0, info});
  if ((vela::Load32(base, info + d::kSignInInfoFlags) & d::kGuestUserFlag) != 0) {
    call(addr::SetError, {d::kErrorGuestUser, d::kErrorLevel});
    ctx.r3.u64 = 0;
    return;
  }
  // A settings word other than 101 starts a load for this user, and the entry goes on without
  // testing how it ended.
  if (vela::Load32(base, game_natives::AppliedSettings(user)) != d::kOptionsLoaded)
    call(addr::Options_BeginLoad, {user});
  if (host != 0) {
    const uint32_t allowed = frame.Local(d::kSignInInfoBytes);
    // Cleared first, so that a check which leaves the word unwritten counts as not allowed.
    vela::Store32(base, allowed, 0);
    // Two separate answers: the call's result must be 0 for success, and the word it fills must be
    // nonzero for the privilege itself.
    if (call(addr::Console_XamUserCheckPrivilege, {user, d::kMultiplayerPrivilege, allowed}) != 0 ||
        vela::Load32(base, allowed) == 0) {
      call(addr::SetError, {d::kErrorNoPrivilege, d::kErrorLevel});
      ctx.r3.u64 = 0;
      return;
    }
    const uint32_t r = call(addr::Lobby_Host, {GA(d::kLobbyParameters), 0, GACode(addr::GameLobby_OnMessage), 1, 1});
    // Zero means success, and hosting does not finish the job: control falls through to the join
    // below.
    if (r != 0) {
      if (r != d::kLobbyStartQuiet) call(addr::SetError, {d::kErrorLobbyStart, d::kErrorLevel});
      ctx.r3.u64 = 0;
      return;
    }
  }
  // Here too zero is success. A failed join reports the shared lobby error and not one of the
  // numbered errors above.
  if (call(addr::Lobby_Join, {GA(d::kLobbyParameters), 0, 1}) == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  d::LobbyError(call);
  ctx.r3.u64 = 0;
}

PPC_FUNC(SignInNative_IsOnline) {
  Caller call(ctx, base, addr::SignInNative_IsOnline);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t state = call(addr::Console_XamUserGetSigninState, {uint32_t(game_natives::ActiveUser(base))});
  // A profile that is signed in on the console alone answers 0.
  ctx.r3.u64 = state == game_lobby_entry_detail::kSignedInToLive ? 1 : 0;
}

PPC_FUNC(LobbyNative_IsStarted) {
  Caller call(ctx, base, addr::LobbyNative_IsStarted);
  StackFrame<0x60> frame(ctx, base);
  // Just the low byte carries the answer; the mask drops whatever the callee left in the upper
  // bits of r3.
  ctx.r3.u64 = call(addr::Lobby_IsStarted) & 0xFFu;
}

PPC_FUNC(LiveNative_ShowPlayers) {
  Caller call(ctx, base, addr::LiveNative_ShowPlayers);
  StackFrame<0x60> frame(ctx, base);
  call(addr::XamShowPlayersUI, {guest_values::Word(base, game_natives::kActiveUser)});
}

PPC_FUNC(LobbyNative_SetCheckWord) {
  Caller call(ctx, base, addr::LobbyNative_SetCheckWord);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Lobby_SetCheckWord, {ctx.r3.u32});
}

PPC_FUNC(InputNative_SetEnabled) {
  Caller call(ctx, base, addr::InputNative_SetEnabled);
  StackFrame<0x60> frame(ctx, base);
  // Any nonzero argument is stored as 1, so 5 and 1 have the same effect.
  const uint32_t enabled = ctx.r3.u32 != 0 ? 1 : 0;
  call(addr::UIObject_SetWord116, {guest_values::Word(base, game_natives::kInputObject), enabled});
}

// The menus listen to the pads of the two sides' users, while the active user plays one of the sides.
void game_natives::SetUiControllerMask(vela::PPCContext& ctx, uint8_t* base, const game_natives::UiMaskRule& rule) {
  namespace d = game_lobby_entry_detail;
  Caller call(ctx, base, addr::InputNative_AllowSideUsers);
  StackFrame<0x60> frame(ctx, base);
  const int32_t active = game_natives::ActiveUser(base);
  // The test for -1 is needed by itself: a side without a user can hold -1 as well, and the
  // comparison alone would then match. On this return the old mask stays in force.
  if (rule.needs_side_user &&
      (active == -1 || (active != game_natives::SideUser(base, 0) && active != game_natives::SideUser(base, 1)))) {
    return;
  }
  uint32_t mask = d::kSideMaskBase;
  for (uint32_t side = 0; side < 2; ++side) {
    const int32_t user = game_natives::SideUser(base, side);
    // User n sets bit n + 1. With users 0 and 2 on the sides the mask is 0xFFFF0000 | 2 | 8 =
    // 0xFFFF000A; the same user on both sides sets one bit. The range test keeps the shift within
    // bounds.
    if (user >= 0 && uint32_t(user) < game_natives::kUsers) mask |= 2u << user;
  }
  // A mask still equal to its base means that no side added a user. The rule then decides between
  // opening every bit and leaving the low half empty.
  if (rule.all_when_none && mask == d::kSideMaskBase) mask = 0xFFFFFFFFu;
  call(addr::UIObject_SetWord8, {guest_values::Word(base, game_natives::kInputObject), mask});
}

PPC_FUNC(InputNative_AllowSideUsers) { game_natives::SetUiControllerMask(ctx, base, game_natives::kReleaseUiMask); }

PPC_FUNC(LobbyNative_ShowPositionGamerCard) {
  namespace d = game_lobby_entry_detail;
  Caller call(ctx, base, addr::LobbyNative_ShowPositionGamerCard);
  StackFrame<0x60> frame(ctx, base);
  const int32_t position = ctx.r3.s32;
  // In a lobby the position picks one of up to eight players; outside it, 0 and 1 mean the local
  // sides and other values do nothing.
  if (call(addr::GameLobby_InLobby) != 0) {
    const uint32_t player = d::LobbyPositionPlayer(call, base, position);
    if (player != 0) call(addr::Live_ShowGamerCard, {d::PlayerId(call, base, player)});
  } else if (position == 0 || position == 1) {
    call(addr::Side_ShowGamerCard, {uint32_t(position)});
  }
}

PPC_FUNC(LobbyNative_ShowPlayerReview) {
  namespace d = game_lobby_entry_detail;
  Caller call(ctx, base, addr::LobbyNative_ShowPlayerReview);
  StackFrame<0x60> frame(ctx, base);
  const int32_t position = ctx.r3.s32;
  // The review needs a lobby player's id, so there is no fallback to the local sides as for the
  // gamer card.
  if (call(addr::GameLobby_InLobby) == 0) return;
  const uint32_t player = d::LobbyPositionPlayer(call, base, position);
  if (player != 0) call(addr::Live_ShowPlayerReview, {d::PlayerId(call, base, player)});
}

PPC_FUNC(AchievementNative_ShowList) {
  namespace d = game_lobby_entry_detail;
  Caller call(ctx, base, addr::AchievementNative_ShowList);
  StackFrame<0x60> frame(ctx, base);
  const int32_t user = game_natives::ActiveUser(base);
  // The -1 test comes first, so the call is not made without a user. A nonzero result is a failure
  // and ends in the same lobby error.
  if (user == -1 || call(addr::Live_ShowAchievements, {uint32_t(user)}) != 0) d::LobbyError(call);
}

// A side's gamer card, shown to side 0's user, or to side 1's user while that user holds the card button.
PPC_FUNC(Side_ShowGamerCard) {
  namespace d = game_lobby_entry_detail;
  Caller call(ctx, base, addr::Side_ShowGamerCard);
  StackFrame<0x60> frame(ctx, base, 8);
  const uint32_t side = ctx.r3.u32;
  uint32_t viewer = uint32_t(game_natives::SideUser(base, 0));
  const uint32_t other = uint32_t(game_natives::SideUser(base, 1));
  // The button is looked up for side 1's user, not for the side whose card is wanted: if that user
  // is 1, the code is 1 * 16 + 140 = 156.
  if (call(addr::Input_ReadButtonState, {other * d::kPadCodes + d::kViewerButtonBase}) != 0) viewer = other;
  // Must stay before the side is used to look up a user, as there are just two sides.
  if (side > 1) return;
  const uint32_t id = frame.Local(0);
  // The user id is 64 bits, which is why the frame reserves 8 bytes; the card belongs to the
  // requested side's user, while the viewer is the one it opens for.
  call(addr::Console_XamUserGetXUID, {uint32_t(game_natives::SideUser(base, side)), id});
  call(addr::Console_XamShowGamerCardUI, {viewer, vela::Load64(base, id)});
}

}  // namespace guest
