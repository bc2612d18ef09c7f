// The native menu's edit screen: a copy of the edited block taken on entry, a first phase, then a window
// and the edit phase behind a fade from black; a cancelled edit puts the block back. Beside it the small
// menu helpers it calls: the block's copy and restore, the four words cleared before the edit and the
// menu loop's leave state.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/cards.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace menu_edit_detail {

constexpr uint32_t kStep = native_cards::kOpenStep1, kCardStep = native_cards::kOpenStep0;
constexpr uint32_t kBlock = 0x83CA2998u, kSavedBlock = 0x83C9E948u, kBlockSize = 1876;
// The first phase's step words (`NumberEntryState`), cleared on entry.
constexpr uint32_t kFirstPhaseWords[] = {0x83CA28FCu, 0x83CA28FEu, 0x83CA2900u};
constexpr uint32_t kWindowParameter = 0x83CA2920u, kClearedWords = 0x83C1A278u, kClearedWordCount = 4;
constexpr uint32_t kLoopState = 0x83CA07D7u;
constexpr uint16_t kEditWindow = 0x0082;
constexpr uint8_t kWindowState = 0x22, kLeave = 2;
constexpr uint32_t kBlack = 0xFF000000u, kFadeFrames = 10;
constexpr int32_t kGoOn = 1, kLeaveScreen = 2, kFinished = 1, kCancelled = -3;

void FadeFromBlack(Caller& call) {
  call(addr::NativeTask_FreeList, {0});
  call(addr::ServiceRecord_Set, {kBlack, kFadeFrames, 0});
}

}  // namespace menu_edit_detail

PPC_FUNC(TextCard_SetStateByte2) { vela::Store8(base, GA(menu_edit_detail::kLoopState), menu_edit_detail::kLeave); }

PPC_FUNC(NativeMenu_RunEditScreen) {
  namespace d = menu_edit_detail;
  Caller call(ctx, base, addr::NativeMenu_RunEditScreen);
  StackFrame<0x60> frame(ctx, base);
  const auto set_step = [&](uint8_t s) { vela::Store8(base, GA(d::kStep), s); };
  uint8_t step = vela::Load8(base, GA(d::kStep));
  if (step == 0) {
    set_step(1);
    d::FadeFromBlack(call);
    for (const uint32_t w : d::kFirstPhaseWords) vela::Store16(base, GA(w), 0);
    call(addr::NativeMenu_BackupBlock);
    step = 1;
  }
  if (step == 1) {
    const int32_t r = int32_t(call(addr::NativeMenu_ShowFirstPhase));
    if (r == d::kGoOn) set_step(2);
    if (r == d::kLeaveScreen) {
      vela::Store8(base, GA(d::kCardStep), 0);
      set_step(0);
    }
    return;
  }
  if (step == 2) {
    d::FadeFromBlack(call);
    vela::Store16(base, GA(d::kWindowParameter), d::kEditWindow);
    call(addr::NativeObj_StartTask);
    call(addr::NativeObj_SetStateBytes, {d::kWindowState});
    set_step(3);
    call(addr::NativeMenu_ClearWords278);
    step = 3;
  }
  if (step == 3) {
    if (call(addr::ServiceRecord_GetWord12) != 0) return;
    if (int8_t(call(addr::NativeObj_GetStateByte)) > 0) return;
    set_step(4);
    step = 4;
  }
  if (step == 4) {
    const int32_t r = int32_t(call(addr::NativeMenu_RunEditPhase));
    if (r == d::kFinished) {
      vela::Store8(base, GA(d::kCardStep), 0);
      set_step(0);
    } else if (r == d::kCancelled) {
      call(addr::NativeMenu_RestoreBlock);
      call(addr::TextCard_SetStateByte2);
    }
  }
}

PPC_FUNC(NativeMenu_BackupBlock) {
  vela::GuestCopy(base, GA(menu_edit_detail::kSavedBlock), GA(menu_edit_detail::kBlock), menu_edit_detail::kBlockSize);
}

PPC_FUNC(NativeMenu_RestoreBlock) {
  vela::GuestCopy(base, GA(menu_edit_detail::kBlock), GA(menu_edit_detail::kSavedBlock), menu_edit_detail::kBlockSize);
}

PPC_FUNC(NativeMenu_ClearWords278) {
  for (uint32_t i = 0; i < menu_edit_detail::kClearedWordCount; ++i) {
    vela::Store32(base, GA(menu_edit_detail::kClearedWords) + 4 * i, 0);
  }
}

}  // namespace guest
