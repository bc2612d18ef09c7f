// The invitation confirmation, one step of its state machine per call, and the online match abort.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/invite/routines.h"
#include "guest/startup/match_start/held_voices.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace invite_detail {

// Byte that is nonzero only while Live_CheckSignIn runs. It keeps a nested
// InviteConfirmGate_Update from advancing the state machine.
constexpr uint32_t kBusy = 0x83E3817Cu;
constexpr uint32_t kState = 0x83E38170u;
// The normal path takes one call per state, so a confirmation needs at least four calls. The
// states that show and wait can repeat.
enum State : uint32_t { kPrepare = 0, kShowBox = 1, kWait = 2, kAct = 3 };
// kBoxResult holds first the result of showing the box and later that of the finished operation;
// kAct reads the latter.
constexpr uint32_t kBoxResult = 0x83E38148u, kPressedButton = 0x83E3814Cu;
constexpr uint32_t kOverlapped = 0x83E38154u, kOverlappedSize = 28;
constexpr uint32_t kButtonTexts = 0x83E38174u;
constexpr uint32_t kActiveUser = 0x83A38770u;
constexpr uint32_t kFirstButtonKey = 0x8200D50Cu, kSecondButtonKey = 0x8200D500u;
constexpr uint32_t kTitleKey = 0x8200D4ECu, kTextKey = 0x8200D4D8u;
constexpr uint32_t kFallbackText = 0x8200D4C8u, kEmptyText = 0x8200B6C8u;
constexpr uint32_t kSystemBusy = 5, kPending = 997, kIncomplete = 996;
// kFocusSecond is a zero-based index: 1 puts the initial focus on the second button.
constexpr uint32_t kButtonCount = 2, kFocusSecond = 1, kBoxFlags = 3;
constexpr uint32_t kNoText = 0xFFFFFFFFu;

constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kAbortRaised = 0x83C22222u, kAbortCleared = 0x83C22220u;
constexpr uint32_t kErrorCode = 20, kErrorLevel = 75;
constexpr uint32_t kUiFrame = 0x847FAFB8u, kEffectScene = 0x83E37FD8u;
constexpr uint32_t kFrontEndEntered = 0x83E37F57u, kFrontEndLeft = 0x83E37F59u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kOnline = 3;
constexpr uint32_t kPresentation = 0x83A2130Cu;
constexpr uint32_t kFightPresentation = 0x83E09DB0u;
constexpr uint32_t kListSelector = 0x83C24DACu, kLobbyReference = 0x8481A264u, kLobbyList = 0x8481A240u;
constexpr uint32_t kLobbyByte = 0x847D3A3Cu;
constexpr uint32_t kErrorPopupSound = 72;

// A box text: the string table's entry for the key, widened (and then to be freed), or the fallback.
struct BoxText {
  uint32_t text;
  // Tells whether text came from Text_ToWide and has to go to Mem_Free. A fallback passed in by
  // the caller must not be freed.
  bool converted;
};

// Hashes the key, looks up its id and widens the entry. An unknown id and a failed conversion both
// end in the fallback, with converted false.
BoxText MakeText(Caller& call, uint32_t key, uint32_t fallback) {
  const uint32_t id = call(addr::StringTable_FindId, {call(addr::HashName, {GA(key)})});
  if (id != kNoText) {
    const uint32_t wide = call(addr::Text_ToWide, {call(addr::StringTable_GetText, {id})});
    if (wide != 0) return {wide, true};
  }
  return {fallback, false};
}

// Does nothing for a fallback, so callers can release a text without knowing where it came from.
void Release(Caller& call, const BoxText& t) {
  if (t.converted) call(addr::Mem_Free, {t.text});
}

}  // namespace invite_detail

// r3 = the lobby's started state as the game tick recorded it: 1 once the confirmation has finished.
PPC_FUNC(InviteConfirmGate_Update) {
  using namespace invite_detail;
  Caller call(ctx, base, addr::InviteConfirmGate_Update);
  StackFrame<0x60> frame(ctx, base);
  // Taken before the first call, because calls pass their arguments and results through r3.
  const uint8_t flag = uint8_t(ctx.r3.u32);
  // Reached when the sign-in check below leads back into this function. The nested call reports
  // "not finished" and changes nothing.
  if (vela::Load8(base, GA(kBusy)) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store8(base, GA(kBusy), 1);
  call(addr::Live_CheckSignIn, {1});
  // Cleared before the early return below, which would otherwise leave each later call stuck at
  // the busy test.
  vela::Store8(base, GA(kBusy), 0);
  // This shortcut leaves kState as it is and returns before texts are made, so it has nothing to
  // free.
  if (flag != 0) {
    call(addr::ErrorPopup_Show);
    ctx.r3.u64 = 1;
    return;
  }

  // Made anew on each call that gets here, whatever the state, and freed after the switch. A
  // return added inside the switch would leak them.
  const BoxText buttons[2] = {MakeText(call, kFirstButtonKey, GA(kEmptyText)),
                              MakeText(call, kSecondButtonKey, GA(kEmptyText))};
  for (uint32_t i = 0; i < 2; ++i) vela::Store32(base, GA(kButtonTexts) + 4 * i, buttons[i].text);
  uint32_t finished = 0;
  const uint32_t state_at = GA(kState);
  switch (vela::Load32(base, state_at)) {
    case kPrepare:
      // The overlapped structure has to be zeroed before it is handed to the system for a new
      // operation.
      call(addr::Console_memset, {GA(kOverlapped), 0, kOverlappedSize});
      vela::Store32(base, state_at, kShowBox);
      break;
    case kShowBox: {
      const BoxText title = MakeText(call, kTitleKey, GA(kEmptyText));
      BoxText text = MakeText(call, kTextKey, 0);
      // With a fallback of 0, a missing text is recognised by converted being false. The built-in
      // text is then widened and marked as owned, so it is freed like any other.
      if (!text.converted) text = {call(addr::Text_ToWide, {GA(kFallbackText)}), true};
      // The message box call takes nine arguments. Eight travel in registers, so the overlapped
      // structure goes into the frame's first stack argument.
      frame.Arg<0>(GA(kOverlapped));
      const uint32_t result = call(addr::XamShowMessageBoxUI,
                                   {vela::Load32(base, GA(kActiveUser)), title.text, text.text, kButtonCount,
                                    GA(kButtonTexts), kFocusSecond, kBoxFlags, GA(kPressedButton)});
      vela::Store32(base, GA(kBoxResult), result);
      // While the system is busy the state stays at kShowBox and the next call tries again. Any
      // other result, including an error, moves on to kWait.
      if (result != kSystemBusy) vela::Store32(base, state_at, kWait);
      Release(call, title);
      // The widening of the built-in text may have returned 0 while converted was set to true,
      // hence the extra test.
      if (text.text != 0) Release(call, text);
      break;
    }
    case kWait: {
      // The last argument 0 asks for the result without waiting, so the game keeps running while
      // the box is open.
      const uint32_t result = call(addr::XGetOverlappedResult, {GA(kOverlapped), 0, 0});
      vela::Store32(base, GA(kBoxResult), result);
      if (result != kPending && result != kIncomplete) vela::Store32(base, state_at, kAct);
      break;
    }
    case kAct:
      // Only a successful result together with button 0 counts as acceptance. The second button, a
      // cancelled box and a failed operation all go to Lobby_ClearStarted.
      if (vela::Load32(base, GA(kBoxResult)) == 0 && vela::Load32(base, GA(kPressedButton)) == 0) {
        call(addr::ErrorPopup_Show);
      } else {
        call(addr::Lobby_ClearStarted);
      }
      // Rearms the machine, so the next confirmation begins again by clearing the overlapped
      // structure.
      vela::Store32(base, state_at, kPrepare);
      finished = 1;
      break;
    default:
      break;
  }
  for (const BoxText& b : buttons) Release(call, b);
  ctx.r3.u64 = finished;
}

// Ends a running online match because of an error and puts the game into its front-end state.
PPC_FUNC(ErrorPopup_Update) {
  using namespace invite_detail;
  Caller call(ctx, base, addr::ErrorPopup_Update);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load32(base, GA(kModeHandler)) == 0) return;
  // Cleared before anything else, so the shutdown below runs once: further calls return at the
  // test above until the word is set again.
  vela::Store32(base, GA(kModeHandler), 0);
  call(addr::GameLobby_SendLeaveStatus);
  call(addr::GameLobby_CloseMatch);
  // kAbortRaised and kAbortCleared are different bytes, two apart. This one is set, and the other
  // is cleared further down.
  vela::Store8(base, GA(kAbortRaised), 1);
  call(addr::SetError, {kErrorCode, kErrorLevel});
  call(addr::EffectSystem_Clear, {GA(kUiFrame)});
  call(addr::EffectSystem_Clear, {GA(kEffectScene)});

  vela::Store8(base, GA(kFrontEndEntered), 1);
  vela::Store8(base, GA(kFrontEndLeft), 0);
  vela::Store8(base, GA(kGameMode), kOnline);
  vela::Store32(base, GA(kPresentation), 10);
  vela::Store8(base, GA(kFightPresentation), 0);
  vela::Store8(base, GA(kAbortCleared), 0);
  vela::Store8(base, Arc(base).A(5) + 0x2E, 0);
  call(addr::NetMatch_SetLatch);

  // A nonzero selector resets the entry words through the lobby reference; otherwise the list
  // itself is reset. Just one of the two happens.
  if (vela::Load32(base, GA(kListSelector)) != 0) {
    call(addr::LobbyRef_ResetEntryWords, {GA(kLobbyReference)});
  } else {
    call(addr::LobbyList_Reset, {GA(kLobbyList)});
  }
  vela::Store8(base, GA(kLobbyByte), 0);
  call(addr::UI_SetNamedElementScalar);
  // Qualified because invite_detail has a Release of its own, which frees a box text. The held
  // voices are released before the popup sound is started.
  held_voices::Release(call, base);
  call(addr::SoundCmd_StartSound, {kErrorPopupSound});
}

}  // namespace guest
