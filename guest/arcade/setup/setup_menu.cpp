// The set-up menu screen of the arcade program: its entry, its state and sub-state dispatchers, the step
// that starts the online mode, the cancel check, and its cursor drawn into the sprite word list.
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/setup/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace setup_menu_detail {

using namespace arcade::fight;

// Runs the set-up menu as a state machine held in two work RAM words, each used as an index into a
// table of guest code addresses. Entry picks the first state and requests a task, the two
// dispatchers then call the step for the current words, and a cancel moves the menu to state 3.
// The cursor goes out as words through a shared write pointer, so the list must be begun before
// the cursor is drawn and terminated after it.
inline constexpr uint32_t kSetupRecord = 0x83CD5158u, kSkipToState2 = 0x83CD5184u;
inline constexpr uint32_t kList0E = 0x0E, kList12 = 0x12;
inline constexpr uint32_t kLongs[] = {0x0C, 0x10, 0x14};
inline constexpr uint16_t kTaskWord = 2, kTaskLong = 3;

// The tables hold one code address per state; each is bounded by the table after it.
inline constexpr arcade::StateTable kStates{0x83A2DE64u, 12};
// Twenty-seven entries of 4 bytes take 0x6C bytes, from 0x83A2DE94 up to 0x83A2DF00, where the
// first cursor positions start.
inline constexpr arcade::StateTable kSubStates{0x83A2DE94u, 27};

// The online mode step.
inline constexpr uint32_t kTranslatedFlag = 0x83C19BFEu, kCleared = 0x83C19BFFu, kCancelled = 0x83CA6C9Bu;
inline constexpr uint8_t kOnlineMode = 3;
inline constexpr uint32_t kCallbackFloats[] = {0x82004B10u, 0x82000AD4u, 0x82004A5Cu};
inline constexpr uint32_t kOnlineTask = 3;
inline constexpr uint16_t kCancelState = 3;

// The cursor sprite.
inline constexpr uint32_t kSpriteListPtr = 0x83C19C24u, kGridBase = 0x83E09CC4u, kSpriteListStart = 0x200;
// Two 16-bit positions fit in the first table before the second begins, so its index is 0 or 1.
inline constexpr uint32_t kFirstPositions = 0x83A2DF00u, kSecondPositions = 0x83A2DF04u;
inline constexpr uint16_t kCursorState = 2, kSecondListSub = 2, kHiddenSub = 3;
inline constexpr uint16_t kFirstRow = 16, kSecondRow = 72;
inline constexpr uint16_t kSpriteEnd = 0x8000;

// The longs at 0x0C and 0x10 cover the words at 0x0E and 0x12, so both list positions go back to 0
// as well.
inline void ClearLongs(const Ram& ram) {
  for (uint32_t at : kLongs) ram.Set32(at, 0);
}

// Stores at the shared pointer and moves it on by 2, so the order of calls is the order of words
// in the list.
inline void AppendSprite(uint8_t* base, uint16_t word) {
  const uint32_t at = vela::Load32(base, GA(kSpriteListPtr));
  vela::Store16(base, at, word);
  vela::Store32(base, GA(kSpriteListPtr), at + 2);
}

// The request takes its two values from the emulated data registers, not as call arguments, so
// they must be set just before it.
inline void RequestTask(Caller& call, Arc& arc) {
  arc.SetDW(0, kTaskWord);
  arc.SetDW(1, kTaskLong);
  call(addr::Task_Request);
}

}  // namespace setup_menu_detail

PPC_FUNC(SetupMenu_StartOnlineMode) {
  using namespace setup_menu_detail;
  Caller call(ctx, base, addr::SetupMenu_StartOnlineMode);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::NativeSvc_CallTranslated);
  vela::Store8(base, GA(kTranslatedFlag), 0xFF);
  // Moving to the next state restarts its sub-state at 0; otherwise the new state would begin at
  // the old one's step.
  ram.Add16(ram::kSubState, 1);
  ram.Set16(ram::kSubSubState, 0);
  ram.Set16(kList0E, 1);
  call(addr::Arcade_ClearVideoRam);
  vela::Store8(base, GA(kCleared), 0);
  vela::Store8(base, GA(kGameModeByte), kOnlineMode);
  call(addr::NativeSvc_ResetWindows);
  // Loaded only now because the calls above may overwrite the floating-point argument registers.
  ctx.f1.f64 = vela::LoadFloat(base, GA(kCallbackFloats[0]));
  ctx.f2.f64 = vela::LoadFloat(base, GA(kCallbackFloats[1]));
  ctx.f3.f64 = vela::LoadFloat(base, GA(kCallbackFloats[2]));
  call(addr::NativeSvc_RegisterCallback);
  call(addr::Menu_StartDisplayTask, {kOnlineTask});
  call(addr::MenuBackdrop_Reset);
  RequestTask(call, arc);
}

PPC_FUNC(SetupMenu_Run) {
  using namespace setup_menu_detail;
  Caller call(ctx, base, addr::SetupMenu_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // The table is indexed in bytes: state 2 gives offset 8, the third address.
  arcade::DispatchInTable(call, base, kStates, int32_t(4 * ram.U16(ram::kSubState)));
}

PPC_FUNC(SetupMenu_RunSubState) {
  using namespace setup_menu_detail;
  Caller call(ctx, base, addr::SetupMenu_RunSubState);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  ctx.r3.u64 = GA(kSetupRecord);
  arcade::DispatchInTable(call, base, kSubStates, int32_t(4 * ram.U16(ram::kSubSubState)));
}

PPC_FUNC(SetupMenu_CheckCancel) {
  using namespace setup_menu_detail;
  Caller call(ctx, base, addr::SetupMenu_CheckCancel);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Cancel is not even polled while the screen effect word is set, so a running effect can't be
  // cut short from here.
  if (ram.U16(ram::kScreenEffect) != 0) return;
  if (call(addr::Menu_CancelPressed, {1}) == 0) return;
  ram.Set16(ram::kSubState, kCancelState);
  ClearLongs(ram);
  vela::Store8(base, GA(kCancelled), 1);
}

// Draws in state 2 only, and not in sub-state 3. Sub-state 2 puts the cursor on row 72 at the
// second list's position; the other sub-states use row 16 and the first list.
PPC_FUNC(SetupMenu_DrawCursor) {
  using namespace setup_menu_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.U16(ram::kSubState) != kCursorState) return;
  const uint16_t sub = ram.U16(ram::kSubSubState);
  if (sub == kHiddenSub) return;
  const bool second = sub == kSecondListSub;
  const uint16_t row = second ? kSecondRow : kFirstRow;
  const uint32_t positions = GA(second ? kSecondPositions : kFirstPositions);
  const uint16_t position = vela::Load16(base, positions + 2u * ram.U16(second ? kList12 : kList0E));
  // Row 16 gives 0xE050 and row 72 gives 0xE088. The four words make up one sprite, so they must
  // stay together and in this order.
  AppendSprite(base, uint16_t((row + 64) | 0xE000));
  AppendSprite(base, uint16_t((position + 16) | 0x6000));
  AppendSprite(base, 0x0446);
  AppendSprite(base, 0x110C);
}

PPC_FUNC(SpriteList_Begin) {
  using namespace setup_menu_detail;
  // Rewinds the pointer to 0x200 bytes past the grid base, so each new list overwrites the last
  // one.
  vela::Store32(base, GA(kSpriteListPtr), vela::Load32(base, GA(kGridBase)) + kSpriteListStart);
}

PPC_FUNC(SpriteList_Terminate) {
  using namespace setup_menu_detail;
  AppendSprite(base, kSpriteEnd);
  AppendSprite(base, kSpriteEnd);
}

PPC_FUNC(SetupMenu_Enter) {
  using namespace setup_menu_detail;
  Caller call(ctx, base, addr::SetupMenu_Enter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::ObjSystem_Reset);
  call(addr::Arcade_ClearVideoRam);
  call(addr::Menu_ResetScrollPlanes);
  call(addr::NativeSvc_SetupGridTables);
  // All ones in this long starts the menu directly in state 2, the state that shows the cursor,
  // and leaves out the mask cells.
  if (vela::Load32(base, GA(kSkipToState2)) == 0xFFFFFFFFu) {
    ram.Set16(ram::kSubState, 2);
    ClearLongs(ram);
  } else {
    ram.Set16(ram::kSubState, 1);
    ClearLongs(ram);
    call(addr::Menu_DrawMaskCells);
  }
  RequestTask(call, arc);
}

}  // namespace guest
