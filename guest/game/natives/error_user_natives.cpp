// The natives between the user-interface scripts and the game's error and online machinery: the pending
// error turned into its popup, event or sign-in screen once; the error texts; the active user, its port and
// sign-in state; quick matches; the game-lobby questions and actions (gamer cards, invitations, readiness,
// slot counts); and the reset from a fight back to the title.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_error_natives_detail {

using game_natives::kLobbyErrorCode;
using game_natives::kLobbyErrorLevel;

// Error levels and codes the dispatch acts on.
constexpr uint32_t kLevelEventA = 75, kLevelEventB = 150, kLevelPopup = 200, kLevelScreenCheck = 250,
                   kLevelPopupB = 300;
// Code 13 opens the plain sign-in screen, 14 to 16 open it with the online flag, and 20 sends the
// same event as level 75.
constexpr uint32_t kCodeSignIn = 13, kCodeSignInOnlineFirst = 14, kCodeSignInOnlineLast = 16, kCodeEvent = 20;
constexpr uint32_t kEventA = 0x820064CCu, kEventB = 0x82008DDCu, kEventScreenCheck = 0x82008DF0u;
// Index i ties three things together: the name here, its cached hash below and bit i of the guard
// word. The order matters too, as the first three screens lead to the popup and the last to an
// event.
constexpr uint32_t kCheckedScreenNames[] = {0x82008E44u, 0x82008E30u, 0x82008E18u, 0x82008E00u};
constexpr uint32_t kCheckedScreenHashes[] = {0x83C275F0u, 0x83C275ECu, 0x83C275E8u, 0x83C275E4u};
constexpr uint32_t kCheckedScreenGuard = 0x83C275F4u;
constexpr uint32_t kClosedDownScreens[] = {0x82008DD0u, 0x82008DC0u, 0x82008DB0u, 0x82008D9Cu};
constexpr uint32_t kSignInPanes = 1, kSignInOnline = 2;

// The error texts.
constexpr uint32_t kErrorTitle = 0x83E37ED0u, kErrorMessage = 0x83E37CD0u;
// Both sizes include the closing zero, so a title holds up to 127 bytes of text and a message up
// to 511.
constexpr uint32_t kTitleBytes = 128, kMessageBytes = 512;
constexpr uint32_t kLobbyTitleName = 0x82009144u, kLobbyMessageName = 0x8200912Cu;
constexpr uint32_t kUserTitleName = 0x82009118u, kUserMessageFormat = 0x820090F4u, kUserMessageName = 0x820090FCu;
constexpr uint32_t kUserNameBytes = 17;

// Quick matches.
constexpr uint32_t kRankedMatch = 0x83C31F68u;
// The address of the time-out, whose value is read from guest memory when a search starts.
constexpr uint32_t kSearchTimeOut = 0x82000C3Cu;
constexpr uint32_t kSearchRefusedEvent = 0x820087A8u;
// The compact form of a search property; QuickMatch_Start spreads each pair over a 24-byte guest
// record.
struct Property {
  uint32_t id, value;
};
// The frame size, the loop and the count handed to the search all follow the length of this table,
// so a new row needs no other change.
constexpr Property kQuickMatchProperties[] = {{0x10000020u, 0}, {0x10000021u, 0}, {0x1000000Bu, 3}, {0x1000000Fu, 0}};
constexpr uint32_t kPropertyBytes = 24, kPropertyInteger = 1;
// The head of the property set, with the array's address at 4 and the count at 8; the array itself
// starts right behind these bytes.
constexpr uint32_t kPropertySetBytes = 16;

// The game lobby.
constexpr uint32_t kSessionPlayersB = 0x8481A264u;
constexpr uint32_t kNotedSlot = 0x83A37934u;  // byte, 255 = none
constexpr uint8_t kNoSlot = 255;
// Two consecutive words, the second at +4.
constexpr uint32_t kEntrySlots = 0x83C22228u;  // the lobby slots of game-lobby entries 0 and 1
constexpr uint32_t kLastSlot = 7;

// Returning from a fight to the title.
constexpr uint32_t kTitleEvent = 0x82008E58u;
constexpr uint32_t kSceneTrees[] = {0x847FAFB8u, 0x83E37FD8u};
// One byte to be put back to a fixed value on the way to the title.
struct ByteReset {
  uint32_t address;
  uint8_t value;
};
constexpr ByteReset kTitleBytesReset[] = {{0x83E37F57u, 1}, {0x83E37F59u, 0}, {0x83C132D2u, 0},
                                          {0x83C13314u, 0}, {0x83E09DB0u, 0}, {0x83C19C28u, 0}};
constexpr uint32_t kModeWord = 0x83A2130Cu, kModeHandler = 0x83C1A820u;
constexpr uint32_t kTitleMode = 10;
constexpr uint32_t kFightFlagA = 0x83C133A9u, kFightFlagB = 0x83C133A8u;
constexpr uint32_t kArcadeScratch = 0x83E09CC4u, kArcadeA0 = 0x83CD52F0u, kArcadeScratchBytes = 8192;

uint32_t HashOf(Caller& call, uint32_t name) { return call(addr::HashName, {GA(name)}); }

// A user-interface event named by a string of the executable.
void SendEvent(Caller& call, uint32_t name) { call(addr::CallRegisteredHook, {HashOf(call, name), 0, 0}); }

// The string-table text of a name.
uint32_t TextOf(Caller& call, uint32_t name) {
  // A name is hashed, the hash gives the string's id and the id gives the guest address of its
  // text.
  return call(addr::StringTable_GetText, {call(addr::StringTable_FindId, {HashOf(call, name)})});
}

// The C runtime's strncpy into one of the error buffers, cut one byte short so that a text that fills the
// buffer still ends in a zero; the buffer's address.
uint32_t CopyText(uint8_t* base, uint32_t to, uint32_t from, uint32_t size) {
  uint32_t i = 0;
  // Stops at the text's zero or one byte before the end. With a size of 128, at most 127 bytes are
  // copied.
  for (; i + 1 < size; ++i) {
    const uint8_t c = vela::Load8(base, from + i);
    if (c == 0) break;
    vela::Store8(base, to + i, c);
  }
  // The rest of the buffer is cleared, so nothing of an earlier, longer text remains: a 5-byte
  // title is followed by 123 zeros, a cut one by a single zero.
  vela::GuestFill(base, to + i, 0, size - i);
  return to;
}

bool InLobby(Caller& call) { return call(addr::GameLobby_InLobby) != 0; }

void LobbyError(Caller& call) { call(addr::SetError, {kLobbyErrorCode, kLobbyErrorLevel}); }

// The noted lobby slot in online play when its lobby player is valid, else -1.
int32_t NotedValidSlot(Caller& call, const uint8_t* base) {
  // The mode is tested first, so outside online play the lobby is not asked at all.
  if (guest_values::Byte(base, game_natives::kGameMode) != game_natives::kOnlinePlay) return -1;
  const uint8_t slot = guest_values::Byte(base, kNotedSlot);
  if (slot == kNoSlot) return -1;
  if (call(addr::LobbyPlayer_IsValid, {call(addr::Lobby_GetPlayerBySlot, {slot})}) == 0) return -1;
  // The byte is widened to a signed result, which keeps slot 0 apart from the -1 for none.
  return slot;
}

}  // namespace game_error_natives_detail

PPC_FUNC(Error_DispatchPending) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::Error_DispatchPending);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t level = guest_values::Word(base, game_natives::kPendingErrorLevel);
  // The level is taken and cleared before anything is shown, so the same error is not dispatched
  // by level a second time.
  guest_values::SetWord(base, game_natives::kPendingErrorLevel, 0);
  switch (level) {
    case d::kLevelEventA:
      d::SendEvent(call, d::kEventA);
      break;
    case d::kLevelEventB:
      d::SendEvent(call, d::kEventB);
      break;
    case d::kLevelPopup:
    case d::kLevelPopupB:
      call(addr::ErrorPopup_Show);
      break;
    case d::kLevelScreenCheck: {
      // Each hash is computed once and then reused. Bit i of the guard records that hash i is
      // present; after the first pass the low four bits are set and later passes skip all the
      // hashing.
      for (uint32_t i = 0; i < 4; ++i) {
        if ((guest_values::Word(base, d::kCheckedScreenGuard) & (1u << i)) != 0) continue;
        guest_values::SetWord(base, d::kCheckedScreenGuard,
                              guest_values::Word(base, d::kCheckedScreenGuard) | (1u << i));
        guest_values::SetWord(base, d::kCheckedScreenHashes[i], d::HashOf(call, d::kCheckedScreenNames[i]));
      }
      const auto active = [&](uint32_t i) {
        return call(addr::UiCallback_QueryState, {guest_values::Word(base, d::kCheckedScreenHashes[i])}) != 0;
      };
      // Any of the first three screens being active is enough for the popup, and the fourth is
      // asked about only when none of them is. With no active screen, nothing is shown for this
      // level.
      if (active(0) || active(1) || active(2))
        call(addr::ErrorPopup_Show);
      else if (active(3))
        d::SendEvent(call, d::kEventScreenCheck);
      break;
    }
    default:
      break;
  }
  // The code is examined whatever the level was, so one error can bring up both a popup and the
  // sign-in screen.
  const uint32_t code = guest_values::Word(base, game_natives::kPendingErrorCode);
  if (code == d::kCodeSignIn)
    call(addr::XamShowSigninUI, {d::kSignInPanes, 0});
  else if (code >= d::kCodeSignInOnlineFirst && code <= d::kCodeSignInOnlineLast)
    call(addr::XamShowSigninUI, {d::kSignInPanes, d::kSignInOnline});
  else if (code == d::kCodeEvent)
    d::SendEvent(call, d::kEventA);
  // When the popup's flag is set, the screen stack is closed down to each of the four named
  // screens in table order.
  if (call(addr::ErrorPopup_GetFlag) != 0)
    for (uint32_t name : d::kClosedDownScreens) call(addr::ScreenStack_CloseDownTo, {d::HashOf(call, name)});
  // Cleared once more, so a level raised by the calls above is dropped and does not wait for the
  // next dispatch.
  guest_values::SetWord(base, game_natives::kPendingErrorLevel, 0);
}

PPC_FUNC(ErrorText_PrepareUserMessage) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::ErrorText_PrepareUserMessage);
  // The 32 local bytes hold the user's name, which takes up to 17 with its zero.
  StackFrame<0x60> frame(ctx, base, 32);
  // In the lobby both texts come straight from the string table and no user name is needed.
  if (d::InLobby(call)) {
    d::CopyText(base, GA(d::kErrorTitle), d::TextOf(call, d::kLobbyTitleName), d::kTitleBytes);
    ctx.r3.u64 = d::CopyText(base, GA(d::kErrorMessage), d::TextOf(call, d::kLobbyMessageName), d::kMessageBytes);
    return;
  }
  const uint32_t name = frame.Local(0);
  // The name belongs to the primary user, not to the active one; it is fetched into the frame
  // because the message is formatted from it below.
  call(addr::XamUserGetName, {guest_values::Word(base, game_natives::kPrimaryUser), name, d::kUserNameBytes});
  d::CopyText(base, GA(d::kErrorTitle), d::TextOf(call, d::kUserTitleName), d::kTitleBytes);
  const uint32_t text = d::TextOf(call, d::kUserMessageName);
  // The table's text comes first and the name second, in the order the format takes them.
  ctx.r3.u64 = call(addr::FormatString, {GA(d::kErrorMessage), GA(d::kUserMessageFormat), text, name});
}

// r3 = controller port 1 to 4, or 0 for none (every pad listens). A port above 4 names no user and is
// refused: the mask and the users stay as they are.
PPC_FUNC(ActiveUser_Set) {
  Caller call(ctx, base, addr::ActiveUser_Set);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t port = ctx.r3.u32;
  if (port > game_natives::kUsers) return;
  // Port p owns bit p, so port 1 gives 2 and port 4 gives 16, and bit 0 belongs to no port. Port 0
  // sets every bit. ActiveUser_GetPort turns a mask of this form back into a port.
  const uint32_t mask = port == 0 ? 0xFFFFFFFFu : 1u << port;
  call(addr::UIObject_SetWord8, {guest_values::Word(base, game_natives::kInputObject), mask});
  // Users count from 0 and ports from 1: port 3 is user 2, and port 0 becomes -1, no user.
  const int32_t user = int32_t(port) - 1;
  guest_values::SetWord(base, game_natives::kActiveUser, uint32_t(user));
  call(addr::Lobby_SelectUser, {S(user)});
  // The primary user is filled in only while there is none, so a later change of the active user
  // does not replace it, and port 0 does not clear it.
  if (user != -1 && guest_values::SignedWord(base, game_natives::kPrimaryUser) == -1)
    guest_values::SetWord(base, game_natives::kPrimaryUser, uint32_t(user));
}

PPC_FUNC(ActiveUser_GetPort) {
  const uint32_t object = guest_values::Word(base, game_natives::kInputObject);
  const uint32_t mask = vela::Load32(base, object + 8);
  // With every pad listening the mask names no single port, so the user word at 12 is used. Adding
  // 1 turns user 0 into port 1 and wraps a stored -1 round to 0.
  if (mask == 0xFFFFFFFFu) {
    ctx.r3.u64 = uint32_t(vela::Load32(base, object + 12) + 1);
    return;
  }
  uint32_t port = 0;
  // The highest port in the mask wins: with bits 1 and 3 set the answer is 3. Without any of bits
  // 1 to 4 it is 0.
  for (uint32_t p = 1; p <= game_natives::kUsers; ++p)
    if ((mask & (1u << p)) != 0) port = p;
  ctx.r3.u64 = port;
}

PPC_FUNC(ActiveUser_IsSignedIn) {
  Caller call(ctx, base, addr::ActiveUser_IsSignedIn);
  StackFrame<0x60> frame(ctx, base);
  // The sign-in state tells a local from an online sign-in; here both count as signed in and
  // become 1.
  ctx.r3.u64 = call(addr::Console_XamUserGetSigninState, {S(game_natives::ActiveUser(base))}) != 0 ? 1 : 0;
}

PPC_FUNC(QuickMatch_Start) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::QuickMatch_Start);
  constexpr uint32_t kProperties = sizeof(d::kQuickMatchProperties) / sizeof(d::kQuickMatchProperties[0]);
  // Room for the set's head and the array behind it: 16 + 4 * 24 = 112 bytes.
  StackFrame<0x60> frame(ctx, base, d::kPropertySetBytes + kProperties * d::kPropertyBytes);
  // Only the low byte of r3 counts as the argument.
  const bool ranked = uint8_t(ctx.r3.u32) != 0;
  // Noted before the search begins, and left as it is when the search is refused.
  guest_values::SetWord(base, d::kRankedMatch, ranked ? 1 : 0);
  const uint32_t set = frame.Local(0), array = frame.Local(d::kPropertySetBytes);
  call(addr::SmallRecord_Clear, {set});
  // The array is cleared first because the loop fills just three fields of each record.
  vela::GuestFill(base, array, 0, kProperties * d::kPropertyBytes);
  // The id goes to 0, the type byte to 8 and the value to 16. For i = 2 the record starts 48 bytes
  // into the array and carries id 0x1000000B with the value 3.
  for (uint32_t i = 0; i < kProperties; ++i) {
    const uint32_t p = array + d::kPropertyBytes * i;
    vela::Store32(base, p + 0, d::kQuickMatchProperties[i].id);
    vela::Store8(base, p + 8, d::kPropertyInteger);
    vela::Store32(base, p + 16, d::kQuickMatchProperties[i].value);
  }
  // The set points into this stack frame, so the frame has to stay open until the search call has
  // returned.
  vela::Store32(base, set + 4, array);
  vela::Store8(base, set + 8, uint8_t(kProperties));
  const double time_out = guest_values::Constant(base, d::kSearchTimeOut);
  // A result other than zero means that the search did not start, and the scripts learn of it
  // through an event.
  if (call(addr::Lobby_StartSessionSearch, {1, ranked ? 1u : 0u, set}, {time_out}) != 0)
    d::SendEvent(call, d::kSearchRefusedEvent);
}

PPC_FUNC(QuickMatch_StartPlayer) {
  Caller call(ctx, base, addr::QuickMatch_StartPlayer);
  // Shares all its work with the ranked start below; the argument alone differs.
  call.Tail(addr::QuickMatch_Start, {0});
}

PPC_FUNC(QuickMatch_StartRanked) {
  Caller call(ctx, base, addr::QuickMatch_StartRanked);
  call.Tail(addr::QuickMatch_Start, {1});
}

PPC_FUNC(GameLobby_ShowGamerCard) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::GameLobby_ShowGamerCard);
  StackFrame<0x60> frame(ctx, base);
  const int32_t which = ctx.r3.s32;
  // Gamer cards are offered for match type 0 only; any other type raises the lobby error.
  if (guest_values::Word(base, game_natives::kMatchType) != 0) {
    d::LobbyError(call);
    return;
  }
  if (d::InLobby(call)) {
    // An entry outside 0 to 7, or beyond the present entries, is ignored without an error.
    if (which < 0 || which > int32_t(d::kLastSlot) || which >= int32_t(call(addr::GameLobby_EntryCount))) return;
    const int32_t slot = int32_t(call(addr::GameLobby_SlotOfEntry, {uint32_t(which)}));
    // Zero stands for no identifier. It remains when the entry has no slot from 0 to 7, and then
    // leads to the lobby error.
    uint64_t xuid = 0;
    if (slot >= 0 && slot <= int32_t(d::kLastSlot)) {
      call(addr::GameLobby_SlotXuid, {uint32_t(slot)});
      // The identifier is 64 bits wide, so it is taken from the whole of r3, and at once, before
      // another call replaces the register.
      xuid = ctx.r3.u64;
    }
    // A zero identifier raises the error without the card being requested; otherwise the request's
    // own failure does.
    if (xuid == 0 || call(addr::Live_ShowGamerCard, {xuid}) != 0) d::LobbyError(call);
    return;
  }
  // Outside the lobby the number names one of the two sides, and other values do nothing.
  if (which == 0 || which == 1) call(addr::GameLobby_ShowSideGamerCard, {uint32_t(which)});
}

PPC_FUNC(GameLobby_ShowInviteUi) {
  Caller call(ctx, base, addr::GameLobby_ShowInviteUi);
  StackFrame<0x60> frame(ctx, base);
  if (call(addr::Lobby_RequestInviteUi, {0, 0}) != 0) game_error_natives_detail::LobbyError(call);
}

PPC_FUNC(GameLobby_JoinInvite) {
  Caller call(ctx, base, addr::GameLobby_JoinInvite);
  StackFrame<0x60> frame(ctx, base);
  // A match joined by invitation is not ranked, so a mark left by an earlier ranked search is
  // removed before joining.
  guest_values::SetWord(base, game_error_natives_detail::kRankedMatch, 0);
  if (call(addr::Lobby_JoinInvite, {1}) != 0) game_error_natives_detail::LobbyError(call);
}

PPC_FUNC(GameLobby_JoinInviteRelay) {
  Caller call(ctx, base, addr::GameLobby_JoinInviteRelay);
  call.Tail(addr::GameLobby_JoinInvite);
}

PPC_FUNC(GameLobby_CanStartMatch) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::GameLobby_CanStartMatch);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t player = call(addr::Lobby_FindLocalPlayerByUser, {S(game_natives::ActiveUser(base))});
  const bool second_kind = guest_values::Word(base, game_natives::kMatchType) != 0;
  ctx.r3.u64 = 0;
  // For the second kind these two values have to agree before anything else is looked at. A
  // difference simply answers 0, whereas an invalid local player further down also raises the
  // lobby error.
  if (second_kind && call(addr::Lobby_GetWord90D8) != call(addr::SessionRef_Forward40, {GA(d::kSessionPlayersB)})) {
    ctx.r3.u64 = 0;
    return;
  }
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0) {
    d::LobbyError(call);
    ctx.r3.u64 = 0;
    return;
  }
  // The second kind needs four players and the first two, so three players are enough for the
  // first kind only.
  const int32_t needed = second_kind ? 4 : 2;
  if (int32_t(call(addr::GameLobby_PlayerCount)) < needed) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = call(addr::Lobby_AllPlayersReady) != 0 ? 1 : 0;
}

PPC_FUNC(GameLobby_GetTotalSlots) {
  Caller call(ctx, base, addr::GameLobby_GetTotalSlots);
  StackFrame<0x60> frame(ctx, base);
  // Outside the lobby the answer is 0 and the lobby is not asked.
  ctx.r3.u64 = game_error_natives_detail::InLobby(call) ? call(addr::Lobby_GetTotalSlots) : 0;
}

PPC_FUNC(GameLobby_IsNotedSlotInSession) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::GameLobby_IsNotedSlotInSession);
  StackFrame<0x60> frame(ctx, base);
  const int32_t slot = d::NotedValidSlot(call, base);
  // Without a valid noted slot the answer is 0, and the session is not asked about slot -1.
  ctx.r3.u64 = slot < 0 ? 0 : call(addr::GameLobby_IsSlotInSession, {uint32_t(slot)});
}

PPC_FUNC(GameLobby_IsNotedSlotNotFighting) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::GameLobby_IsNotedSlotNotFighting);
  StackFrame<0x60> frame(ctx, base);
  const int32_t slot = d::NotedValidSlot(call, base);
  // The slot must be valid and differ from both entries. With entries 2 and 5, noted slot 3 gives
  // 1, while slot 5 or no slot gives 0.
  ctx.r3.u64 = slot >= 0 && uint32_t(slot) != guest_values::Word(base, d::kEntrySlots) &&
                       uint32_t(slot) != guest_values::Word(base, d::kEntrySlots + 4)
                   ? 1
                   : 0;
}

PPC_FUNC(Game_ReturnToTitleFromFight) {
  namespace d = game_error_natives_detail;
  Caller call(ctx, base, addr::Game_ReturnToTitleFromFight);
  StackFrame<0x60> frame(ctx, base);
  d::SendEvent(call, d::kTitleEvent);
  // Both scene trees are synchronised with the user-interface thread before the state below is
  // reset.
  for (uint32_t tree : d::kSceneTrees) call(addr::SceneTree_SyncWithUIThread, {GA(tree)});
  for (const d::ByteReset& b : d::kTitleBytesReset) vela::Store8(base, GA(b.address), b.value);
  guest_values::SetWord(base, d::kModeWord, d::kTitleMode);
  guest_values::SetWord(base, d::kModeHandler, 0);
  vela::Store8(base, GA(d::kFightFlagA), 0);
  // The second flag takes the value of the first after that has been cleared, so both end at 0. In
  // the opposite order it would receive the old value.
  vela::Store8(base, GA(d::kFightFlagB), guest_values::Byte(base, d::kFightFlagA));
  call(addr::Arcade_ClearVideoRam);
  const uint32_t scratch = guest_values::Word(base, d::kArcadeScratch);
  // The pointer is put back to the start of the scratch area, whose 8192 bytes are then cleared.
  guest_values::SetWord(base, d::kArcadeA0, scratch);
  call(addr::Console_memset, {scratch, 0, d::kArcadeScratchBytes});
  vela::Store8(base, GA(game_natives::kGameMode), 0);
  // Port 0 lets every pad listen again and leaves no active user; the primary user is kept.
  call(addr::ActiveUser_Set, {0});
  // -1 frees a side, so both can be joined anew.
  game_natives::SetSideUser(base, 0, -1);
  game_natives::SetSideUser(base, 1, -1);
}

}  // namespace guest
