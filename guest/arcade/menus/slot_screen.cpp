// The storage slot page: a three-row menu (update a slot, assign a slot, back), then the slot screen, where
// the player picks one of eight slots on a grid of four columns of two rows, answers one or two yes/no
// questions and sees the result of the operation. The native layer shows the grid, the prompts and the
// yes/no choice through display tasks bound to the globals below.
#include <bit>
#include <iterator>

#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace menu_slot_screen_detail {

using namespace arcade::flow;

// Runs the slot page as a menu with a nested state machine. MenuSlot_Run handles the three-row
// menu until a row opens the slot screen; from then on each call rescans the slots and passes
// control to the handler of the current sub-state. The handlers share the slot mask, cursor,
// prompt and yes/no answer through guest globals, and move on by storing a new sub-state that
// takes effect in the next call. The menu row stays in work RAM, where later steps read it to tell
// updating from assigning.
constexpr uint32_t kFirstFrame = state::kTimer0E, kScreenOpen = state::kSub2, kRow = state::kTimer12;
constexpr uint32_t kSubState = state::kWord14, kMessage = 0x16;
constexpr uint32_t kMask = 0x83C19C08u, kCursor = 0x83C19C0Cu, kPrompt = 0x83C19C02u, kNo = 0x83C19BFFu;
constexpr uint32_t kCountdown = 0x83C19C04u, kWord9C10 = 0x83C19C10u, kFallbacks = 0x83A2DB5Cu;
constexpr uint32_t kDirections = 0x83C13428u;
constexpr uint32_t kRight = 0x1, kLeft = 0x2, kLeftOrRight = 0x3, kUpOrDown = 0xC;
constexpr uint16_t kScanFailed = 0xFFFF, kMessageFrames = 300;
constexpr uint8_t kNoSlotPrompt = 2, kFirstQuestion = 10, kSecondQuestion = 11, kScanFailedPrompt = 12;
constexpr uint8_t kNoSlotFollowUp = 13;
constexpr uint16_t kPick = 0, kConfirmFirst = 2, kConfirmSecond = 3, kRunOperation = 4,
                   kTimedMessage = 5, kNoSlot = 6;
// Indexed by the sub-state word, so the order must match the numbers above: kConfirmFirst is 2 and
// selects the third entry.
constexpr uint32_t kSubStates[] = {addr::MenuSlot_PickSlot,     addr::MenuSlot_ShowMessage,
                                   addr::MenuSlot_ConfirmFirst, addr::MenuSlot_ConfirmSecond,
                                   addr::SlotScreen_StoreResult, addr::SlotScreen_WaitMessage,
                                   addr::MenuSlot_NoSlot};

uint16_t Mask(const uint8_t* base) { return vela::Load16(base, GA(kMask)); }
uint16_t Cursor(const uint8_t* base) { return vela::Load16(base, GA(kCursor)); }
// Sign-extends the 16-bit cursor to the full width of an argument register.
uint64_t CursorArg(const uint8_t* base) { return uint64_t(int64_t(int16_t(Cursor(base)))); }
// The bound keeps the shift defined for large numbers: 0xFF from the fallback table is refused and
// not shifted. Slots 16 to 31 are refused as well, since the mask has 16 bits.
bool Selectable(uint16_t mask, uint32_t slot) { return slot < 32 && (uint32_t(mask) >> slot & 1) != 0; }
uint32_t Directions(const uint8_t* base) { return Global32(base, kDirections) & 0xF; }
void SetPrompt(uint8_t* base, uint8_t prompt) { SetGlobal8(base, kPrompt, prompt); }
void SetSubState(uint8_t* base, uint16_t sub) { WorkRam(base).Set16(kSubState, sub); }

bool Confirm(Caller& call) { return call(addr::Menu_ConfirmPressed, {1}) == 1; }
bool Cancel(Caller& call) { return call(addr::Menu_CancelPressed, {1}) == 1; }

// Clears the message word along with the sub-state, so no old message number is left for a later
// sub-state.
void BackToPick(uint8_t* base) {
  const WorkRam ram(base);
  ram.Set16(kSubState, kPick);
  ram.Set16(kMessage, 0);
}

// A message shown for 300 frames by sub-state 5.
void TimedMessage(uint8_t* base, uint8_t message) {
  const WorkRam ram(base);
  ram.Set16(kMessage, message);
  SetPrompt(base, message);
  ram.Set16(kSubState, kTimedMessage);
  SetGlobal16(base, kCountdown, kMessageFrames);
}

void StartWindows(Caller& call) {
  call(addr::NativeSvc_ResetWindows);
  call(addr::NativeTask_StartEffect88);
}

void LeaveMenu(Caller& call) {
  call(addr::ObjSystem_Reset);
  call(addr::MenuBackdrop_Reset);
  call(addr::Menu_ReturnToMainMenu);
}

// Sub-states 0, 2 and 3 start with this: no slot at all leads to sub-state 6.
bool NoSlotAtAll(Caller& call, uint8_t* base, uint32_t record) {
  // A true result means the sub-state has already changed, so the caller has to return without
  // further work.
  if (call(addr::SlotScreen_BeginIfEmpty, {record}) != 1) return false;
  SetPrompt(base, kNoSlotPrompt);
  SetSubState(base, kNoSlot);
  return true;
}

// The searches of a direction: each one ends, at the latest, back on the slot it started from.
uint16_t Search(uint16_t mask, uint16_t from, int steps, uint16_t (*next)(uint16_t)) {
  // The number of steps equals the length of the cycle: flipping the row returns after 2 and
  // moving by columns after 4. With slots 0 and 6 in the mask, going right from 0 tries 2 and 4
  // and stops on 6.
  uint16_t s = from;
  for (int i = 0; i < steps; ++i) {
    s = next(s);
    if (Selectable(mask, s)) break;
  }
  return s;
}

// Slots are numbered down the columns, two per column, so s ^ 1 changes the row and adding or
// subtracting 2 changes the column.
void MoveCursor(Caller& call, uint8_t* base, uint32_t d) {
  const uint16_t mask = Mask(base);
  // With fewer than two of the eight slots in the mask there is nothing to search, so the choice
  // is left to SlotScreen_NextListedSlot.
  if (std::popcount(unsigned(mask & 0xFF)) < 2) {
    call(addr::SlotScreen_NextListedSlot);
    return;
  }
  const uint16_t old = Cursor(base);
  auto set = [&](uint16_t s) { SetGlobal16(base, kCursor, s); };
  // With two rows, up and down are the same move. Each search starts from the cursor the one
  // before it left, so a diagonal changes row and then column.
  if ((d & kUpOrDown) != 0) set(Search(mask, Cursor(base), 2, [](uint16_t s) { return uint16_t(s ^ 1); }));
  // The mask with 7 wraps around the grid: left from slot 1 is (1 - 2) & 7 = 7.
  if ((d & kLeft) != 0) set(Search(mask, Cursor(base), 4, [](uint16_t s) { return uint16_t((s - 2) & 7); }));
  if ((d & kRight) != 0) set(Search(mask, Cursor(base), 4, [](uint16_t s) { return uint16_t((s + 2) & 7); }));
  if (Cursor(base) != old) {
    call(addr::SoundCmd_Send66);
    return;
  }
  // Reached when the direction found no other slot, as with slots 0 and 3 in the mask: right from
  // 0 meets 2, 4 and 6 and returns. The table has four bytes per slot, of which three are tried in
  // order; for slot 5 they are bytes 20 to 22. If none is in the mask, the cursor stays and no
  // sound plays.
  for (uint32_t i = 0; i < 3; ++i) {
    const uint8_t fallback = vela::Load8(base, GA(kFallbacks) + 4 * uint32_t(old) + i);
    if (!Selectable(mask, fallback)) continue;
    set(fallback);
    call(addr::SoundCmd_Send66);
    return;
  }
}

// The yes/no question of sub-states 2 and 3; true when it was answered yes with a slot the side may use.
// "No" and cancel go back to sub-state 0.
bool AskQuestion(Caller& call, uint8_t* base, uint8_t prompt) {
  SetPrompt(base, prompt);
  if ((Directions(base) & kLeftOrRight) != 0) {
    // Left and right both toggle the answer, where 0 is yes and 1 is no. This comes before the
    // confirm test, so a toggle and a confirm in one call use the new answer.
    SetGlobal8(base, kNo, uint8_t(Global8(base, kNo) ^ 1));
    call(addr::SoundCmd_Send66);
  }
  if (Confirm(call)) {
    if (Global8(base, kNo) != 0) {
      BackToPick(base);
      return false;
    }
    // A yes whose scan returns 0 gives false without changing the sub-state, so the question stays
    // up.
    return call(addr::SlotTable_ScanForSide, {CursorArg(base)}) != 0;
  }
  if (Cancel(call)) BackToPick(base);
  return false;
}

// Steps shared by the two questions: no slot at all, or the cursor's slot no longer usable.
bool QuestionStillStands(Caller& call, uint8_t* base, uint32_t record) {
  // When this returns false the next sub-state is already stored, and the caller must not ask its
  // question.
  if (NoSlotAtAll(call, base, record)) return false;
  if (call(addr::MenuSlot_IsSlotUsable, {CursorArg(base)}) != 0) return true;
  SetPrompt(base, 0);
  SetSubState(base, kPick);
  return false;
}

// Sub-state 4 runs the operation when the slot table takes the entry; otherwise message 1.
void RunOrRefuse(Caller& call, uint8_t* base) {
  // A nonzero result accepts the entry; the operation itself starts in the next call, through the
  // sub-state table.
  if (call(addr::SlotTable_CheckEntry, {0, CursorArg(base)}) != 0) {
    SetSubState(base, kRunOperation);
    return;
  }
  TimedMessage(base, 1);
}

}  // namespace menu_slot_screen_detail

PPC_FUNC(MenuSlot_Run) {
  using namespace menu_slot_screen_detail;
  Caller call(ctx, base, addr::MenuSlot_Run);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  // One-time set-up. The guard word stays set when the slot screen closes, so the handlers that
  // close it restart the windows themselves.
  if (WorkRam(base).U16(kFirstFrame) == 0) {
    WorkRam(base).Set16(kFirstFrame, 1);
    SetGlobal16(base, kWord9C10, 0);
    SetGlobal16(base, kCountdown, 0);
    call(addr::Arcade_ClearVideoRam);
    StartWindows(call);
  }
  if (WorkRam(base).U16(kScreenOpen) != 0) {
    // The mask is refreshed ahead of the handler, so each handler works with the slots as they are
    // in this call.
    SetGlobal16(base, kMask, uint16_t(call(addr::SlotTable_ScanBusy)));
    if (Mask(base) == kScanFailed) {
      SetPrompt(base, kScanFailedPrompt);
      SetSubState(base, kPick);
      // The failure value has every bit set and would read as all slots present, so it is replaced
      // with an empty mask before a handler sees it.
      SetGlobal16(base, kMask, 0);
    }
    const uint16_t sub = WorkRam(base).U16(kSubState);
    // A sub-state outside the table runs nothing.
    if (sub < std::size(kSubStates)) call(kSubStates[sub], {record});
    // While the slot screen is open, the menu below gets no input.
    return;
  }
  WorkRam(base).Set16(kRow, uint16_t(call(addr::Menu_StepCursor, {WorkRam(base).U16(kRow), 3, 3})));
  if (Confirm(call)) {
    call(addr::NativeSvc_ResetWindows);
    const int16_t row = int16_t(WorkRam(base).U16(kRow));
    // Both rows open the same screen; the difference appears later, when the handlers read kRow.
    if (row == 0 || row == 1) {
      const WorkRam ram(base);
      ram.Set16(kScreenOpen, uint16_t(ram.U16(kScreenOpen) + 1));
      ram.Set16(kSubState, 0);
      ram.Set16(kMessage, 0);
      // The prompt, mask and cursor are reset before the display tasks receive their addresses, so
      // the tasks don't start on values from an earlier visit.
      SetPrompt(base, 0xFF);
      SetGlobal16(base, kMask, 0);
      SetGlobal16(base, kCursor, 0);
      call(addr::NativeTask_StartEffect88);
      // Passes the addresses of the globals and not their values, so the handlers change the
      // display just by storing to them.
      call(addr::NativeSvc_ShowSlotTasks, {GA(kMask), GA(kCursor)});
      call(addr::NativeSvc_ShowPromptTasks, {GA(kPrompt), GA(kNo)});
    } else if (row == 2) {
      LeaveMenu(call);
    }
  } else if (Cancel(call)) {
    LeaveMenu(call);
  }
}

PPC_FUNC(MenuSlot_PickSlot) {
  using namespace menu_slot_screen_detail;
  Caller call(ctx, base, addr::MenuSlot_PickSlot);
  StackFrame<0x60> frame(ctx, base);
  if (NoSlotAtAll(call, base, ctx.r3.u32)) return;
  SetPrompt(base, 0);
  // Moves the cursor off an unusable slot before the directions are applied, so that a move starts
  // from a listed slot.
  if (call(addr::MenuSlot_IsSlotUsable, {CursorArg(base)}) == 0) call(addr::SlotScreen_NextListedSlot);
  if (const uint32_t d = Directions(base); d != 0) MoveCursor(call, base, d);
  if (Confirm(call)) {
    if (call(addr::SlotTable_ScanForSide, {CursorArg(base)}) != 0) {
      SetSubState(base, kConfirmFirst);
      // The question opens on "no", so confirming again without choosing goes back to the slot
      // choice. If the scan returns 0, the sub-state stays as it is.
      SetGlobal8(base, kNo, 1);
    }
  } else if (Cancel(call)) {
    // Clearing this word returns control to the three-row menu in the next call.
    WorkRam(base).Set16(kScreenOpen, 0);
    call(addr::ObjSystem_Reset);
    StartWindows(call);
  }
}

PPC_FUNC(MenuSlot_ShowMessage) {
  using namespace menu_slot_screen_detail;
  Caller call(ctx, base, addr::MenuSlot_ShowMessage);
  StackFrame<0x60> frame(ctx, base);
  SetPrompt(base, uint8_t(WorkRam(base).U16(kMessage)));
  // Stays on the message while the mask is empty; the first scan that finds a slot returns to the
  // choice.
  if (Mask(base) != 0) SetSubState(base, kPick);
  if (Cancel(call)) WorkRam(base).Set16(kScreenOpen, 0);
}

PPC_FUNC(MenuSlot_ConfirmFirst) {
  using namespace menu_slot_screen_detail;
  Caller call(ctx, base, addr::MenuSlot_ConfirmFirst);
  StackFrame<0x60> frame(ctx, base);
  if (!QuestionStillStands(call, base, ctx.r3.u32)) return;
  if (!AskQuestion(call, base, kFirstQuestion)) return;
  // A yes has four outcomes. In state 2, updating asks the second question and assigning runs the
  // operation. Otherwise updating runs it if the entry is accepted and shows message 1 if not,
  // while assigning shows message 3.
  const bool state2 = call(addr::SlotTable_StateIs2, {0, CursorArg(base)}) != 0;
  const bool update = WorkRam(base).U16(kRow) == 0;
  if (state2 && update) {
    SetSubState(base, kConfirmSecond);
    // The yes just given left the answer at 0, so it is set back to "no" for the second question.
    SetGlobal8(base, kNo, 1);
  } else if (state2) {
    SetSubState(base, kRunOperation);
  } else if (update) {
    RunOrRefuse(call, base);
  } else {
    TimedMessage(base, 3);
  }
}

PPC_FUNC(MenuSlot_ConfirmSecond) {
  using namespace menu_slot_screen_detail;
  Caller call(ctx, base, addr::MenuSlot_ConfirmSecond);
  StackFrame<0x60> frame(ctx, base);
  if (!QuestionStillStands(call, base, ctx.r3.u32)) return;
  // Acts on a yes alone; "no" and cancel have already been sent back to the slot choice by
  // AskQuestion.
  if (AskQuestion(call, base, kSecondQuestion)) RunOrRefuse(call, base);
}

PPC_FUNC(MenuSlot_NoSlot) {
  using namespace menu_slot_screen_detail;
  Caller call(ctx, base, addr::MenuSlot_NoSlot);
  StackFrame<0x60> frame(ctx, base);
  // A slot that turns up ends this sub-state before any button is looked at.
  if (Mask(base) != 0) {
    SetPrompt(base, 0);
    BackToPick(base);
    // The cursor may still point at a slot that isn't usable, so it is moved before the choice
    // resumes.
    if (call(addr::MenuSlot_IsSlotUsable, {CursorArg(base)}) == 0) call(addr::SlotScreen_NextListedSlot);
  } else if (Confirm(call)) {
    // When updating, the first confirm changes prompt 2 to 13 and the second goes back to the slot
    // choice. When assigning, the first confirm goes back at once.
    if (Global8(base, kPrompt) == kNoSlotPrompt && WorkRam(base).U16(kRow) == 0) {
      SetPrompt(base, kNoSlotFollowUp);
    } else {
      BackToPick(base);
    }
  } else if (Cancel(call)) {
    // Closes the screen and also resets the sub-state, so this handler isn't left selected.
    WorkRam(base).Set16(kScreenOpen, 0);
    BackToPick(base);
    call(addr::ObjSystem_Reset);
    call(addr::Arcade_ClearVideoRam);
    StartWindows(call);
  }
}

}  // namespace guest
