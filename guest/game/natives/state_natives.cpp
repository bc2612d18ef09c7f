// The small state natives: the scripts' window on single game words (the error words, the script
// variables, the session's match type, the session options and search filters the menus show, the input
// block and two words of the active user's settings). Each is one of the shared engines over its word.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_state_natives_detail {

constexpr uint32_t kScriptVarA = 0x83C27560u, kScriptVarB = 0x83C2755Cu;
constexpr uint32_t kErrorMessage = 0x83E37CD0u, kErrorTitle = 0x83E37ED0u;
constexpr uint32_t kOnlineZone = 0x83E37F5Au;  // byte
constexpr uint32_t kGameStarted = 0x83C275E0u;
constexpr uint32_t kSessionOption0 = 0x83A3862Cu;
constexpr uint32_t kSearchFilter0 = 0x83A38658u;
constexpr uint32_t kSessionWord = 0x83C24DA4u;
constexpr uint32_t kPopupShowing = 0x83C275D9u;  // byte, set while the popup is shown from here
constexpr uint32_t kSettingsWord60 = 0x60, kSettingsWord58 = 0x58;

// Options are consecutive four-byte words, so Option(9) is 0x83A3862C + 36 = 0x83A38650. The
// filters begin two words later, at 0x83A38658, where Option(11) would land, so an index above 10
// reaches into the filters. Both helpers are constexpr because their results are used as template
// arguments below.
constexpr uint32_t Option(uint32_t n) { return kSessionOption0 + 4 * n; }
constexpr uint32_t Filter(uint32_t n) { return kSearchFilter0 + 4 * n; }

}  // namespace game_state_natives_detail

// Stores r3 as the popup flag and, when it is not zero, shows the popup before returning. The flag
// is stored first, so ErrorPopup_GetFlag already gives the new value while the popup routine runs.
PPC_FUNC(ErrorNative_SetPopupFlag) {
  namespace d = game_state_natives_detail;
  Caller call(ctx, base, addr::ErrorNative_SetPopupFlag);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t flag = ctx.r3.u32;
  guest_values::SetWord(base, game_natives::kErrorPopupFlag, flag);
  if (flag != 0) {
    // The byte brackets the call: whatever ErrorPopup_Show runs can read 1 here, and it is back at
    // 0 when the native returns.
    vela::Store8(base, GA(d::kPopupShowing), 1);
    call(addr::ErrorPopup_Show);
    vela::Store8(base, GA(d::kPopupShowing), 0);
  }
  // The input block is lifted on both paths, so passing 0 also serves to unblock input without
  // showing anything.
  vela::Store8(base, GA(game_natives::kInputBlock), 0);
}

PPC_FUNC(ErrorPopup_GetFlag) { game_natives::ReturnWord<game_natives::kErrorPopupFlag>(ctx, base); }
PPC_FUNC(ScriptVar_GetA) { game_natives::ReturnWord<game_state_natives_detail::kScriptVarA>(ctx, base); }
PPC_FUNC(ScriptVar_SetA) { game_natives::StoreWord<game_state_natives_detail::kScriptVarA>(ctx, base); }
PPC_FUNC(ScriptVar_GetB) { game_natives::ReturnWord<game_state_natives_detail::kScriptVarB>(ctx, base); }
PPC_FUNC(ScriptVar_SetB) { game_natives::StoreWord<game_state_natives_detail::kScriptVarB>(ctx, base); }
PPC_FUNC(Error_GetPendingLevel) { game_natives::ReturnWord<game_natives::kPendingErrorLevel>(ctx, base); }
// Hands out the guest address of the buffer, not its contents, so the caller reads or writes the
// text in place. The message buffer starts 0x200 bytes below this one, so a longer message would
// run into the title.
PPC_FUNC(ErrorNative_GetTitleBuffer) {
  game_natives::ReturnGlobalAddress<game_state_natives_detail::kErrorTitle>(ctx, base);
}
PPC_FUNC(Error_GetMessageBuffer) {
  game_natives::ReturnGlobalAddress<game_state_natives_detail::kErrorMessage>(ctx, base);
}

// The whole 32-bit argument is tested before it is narrowed to a byte: 0x100 stores 1, where a
// plain byte store would have left 0.
PPC_FUNC(OnlineZone_Set) { vela::Store8(base, GA(game_state_natives_detail::kOnlineZone), ctx.r3.u32 != 0 ? 1 : 0); }

PPC_FUNC(SessionInfo_GetMatchType) { game_natives::ReturnWord<game_natives::kMatchType>(ctx, base); }
PPC_FUNC(GameStarted_Set) { game_natives::StoreWord<game_state_natives_detail::kGameStarted>(ctx, base); }
PPC_FUNC(SessionOptions_GetOption0) { game_natives::ReturnWord<game_state_natives_detail::Option(0)>(ctx, base); }
PPC_FUNC(SessionOptions_GetOption1) { game_natives::ReturnWord<game_state_natives_detail::Option(1)>(ctx, base); }
PPC_FUNC(SessionOptions_GetOption6) { game_natives::ReturnWord<game_state_natives_detail::Option(6)>(ctx, base); }
PPC_FUNC(SessionOptions_GetOption5) { game_natives::ReturnWord<game_state_natives_detail::Option(5)>(ctx, base); }

// Any value other than 0 counts as on, so a stored 5 becomes 0 and the next call makes it 1.
PPC_FUNC(SessionOptions_ToggleOption9) {
  constexpr uint32_t option9 = game_state_natives_detail::Option(9);
  guest_values::SetWord(base, option9, guest_values::Word(base, option9) == 0 ? 1 : 0);
}

PPC_FUNC(SearchFilters_GetFilter0) { game_natives::ReturnWord<game_state_natives_detail::Filter(0)>(ctx, base); }
PPC_FUNC(SearchFilters_GetFilter5) { game_natives::ReturnWord<game_state_natives_detail::Filter(5)>(ctx, base); }
PPC_FUNC(SearchFilters_GetFilter7) { game_natives::ReturnWord<game_state_natives_detail::Filter(7)>(ctx, base); }
PPC_FUNC(SearchFilters_GetFilter1) { game_natives::ReturnWord<game_state_natives_detail::Filter(1)>(ctx, base); }
PPC_FUNC(SessionInfo_GetWord14) { game_natives::ReturnWord<game_state_natives_detail::kSessionWord>(ctx, base); }
PPC_FUNC(InputBlock_Clear) { vela::Store8(base, GA(game_natives::kInputBlock), 0); }

PPC_FUNC(UserSettings_GetWord60) {
  namespace d = game_state_natives_detail;
  // Without an active user's record the result is 0, which a script cannot tell from a stored 0.
  const uint32_t record = game_natives::ActiveEditCopy(base);
  ctx.r3.u64 = record != 0 ? vela::Load32(base, record + d::kSettingsWord60) : 0;
}

// Flips the active user's display-mode setting and leaves the global display-mode flag equal to it.
PPC_FUNC(UserSettings_ToggleWord58) {
  namespace d = game_state_natives_detail;
  const uint32_t record = game_natives::ActiveEditCopy(base);
  // Without a record nothing changes, the global flag included, so the two never part here.
  if (record == 0) return;
  const uint32_t flag = vela::Load32(base, record + d::kSettingsWord58) == 0 ? 1 : 0;
  guest_values::SetWord(base, game_natives::kDisplayModeFlag, flag);
  // The record takes its value from the global word just written, so the order of these two stores
  // matters.
  vela::Store32(base, record + d::kSettingsWord58, guest_values::Word(base, game_natives::kDisplayModeFlag));
}

// r3 is the guest address of a word, not the word itself, and must be readable. One shared bit is
// enough: word 6 with mask 3 shares bit 1 and gives 1. A mask of 0 gives 0.
PPC_FUNC(Flags_TestMask) { ctx.r3.u64 = (vela::Load32(base, ctx.r3.u32) & ctx.r4.u32) != 0 ? 1 : 0; }

}  // namespace guest
