// What the front-end's pages share: the mode dispatchers, the display task of a page, the entries of a
// front-end and the return to the main menu, the six-row main menu and the exit sequence that restarts the
// program flow.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace front_end_detail {

using namespace arcade::flow;

// Each table is an array of 4-byte guest routine addresses indexed by the mode word, so mode 2
// takes the entry at table + 8.
constexpr uint32_t kModeTableB = 0x83A2DE74u, kModeTableC = 0x83A2DEACu;
constexpr uint32_t kEntered = 0x83C19BFEu, kPromptChoice = 0x83C19BFFu, kPromptNumber = 0x83C19C02u;
constexpr uint32_t kLeftFrontEnd = 0x83CA6C9Bu, kByte0A83 = 0x83CA0A83u;
constexpr uint32_t kMode = state::kStage, kRow = state::kTimer0A, kSubPage = state::kSub, kScratch0 = state::kTimer0E;
constexpr uint32_t kScratchWords[] = {0x0E, 0x10, 0x12, 0x14, 0x16};
constexpr uint32_t kBusy = 0x680, kTaskBusy = 0x667;
// Rows count from 0, so the leave row is the last one, kRows - 1; a change to one needs a change
// to the other.
constexpr uint16_t kRows = 6, kLeaveRow = 5;
constexpr uint8_t kMainMode = 1, kSubPageMode = 2, kExitMode = 3, kPrompt = 10, kBothSides = 3;

// The mode word is sign-extended before it is scaled, and no bound is applied: it must already
// name an entry of the given table.
void DispatchMode(Caller& call, uint8_t* base, uint32_t table) {
  const int32_t mode = int16_t(WorkRam(base).U16(kMode));
  call.At(vela::Load32(base, GA(table) + uint32_t(4 * mode)));
}

// `a`, `b` and `c` are guest addresses of floats, not values. They are widened to double and put
// in f1 to f3, the registers in which the callee takes floating-point arguments.
void RegisterWindow(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t a, uint32_t b, uint32_t c) {
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(a)));
  ctx.f2.f64 = double(vela::LoadFloat(base, GA(b)));
  ctx.f3.f64 = double(vela::LoadFloat(base, GA(c)));
  call(addr::NativeSvc_RegisterCallback);
}

// Zeroing the subpage and the first scratch word makes the new mode begin at its first step. The
// row word is not written, so the main menu's cursor keeps its place.
void EnterMode(uint8_t* base, uint16_t mode) {
  const WorkRam ram(base);
  ram.Set16(kMode, mode);
  ram.Set16(kSubPage, 0);
  ram.Set16(kScratch0, 0);
}

// The request's two inputs travel in D0 and D1, not in the PPC argument registers, so both are set
// before the call.
void RequestScreenTask(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDW(0, 2);
  arc.SetDW(1, 3);
  call(addr::Task_Request);
}

// Subpage 0 is the step at which FrontEnd_RunExitSequence pushes its task, so leaving this way
// runs the whole sequence.
void Leave(uint8_t* base) {
  const WorkRam ram(base);
  ram.Set16(kMode, kExitMode);
  ram.Set16(kSubPage, 0);
  SetGlobal8(base, kLeftFrontEnd, 1);
}

}  // namespace front_end_detail

PPC_FUNC(Menu_DispatchModeB) {
  Caller call(ctx, base, addr::Menu_DispatchModeB);
  StackFrame<0x60> frame(ctx, base);
  front_end_detail::DispatchMode(call, base, front_end_detail::kModeTableB);
}

PPC_FUNC(Menu_DispatchModeC) {
  Caller call(ctx, base, addr::Menu_DispatchModeC);
  StackFrame<0x60> frame(ctx, base);
  front_end_detail::DispatchMode(call, base, front_end_detail::kModeTableC);
}

// r3 = the page, of which only the low byte counts. It is copied out first because the dispatch
// call reuses r3 for its argument and its result.
PPC_FUNC(Menu_StartDisplayTask) {
  Caller call(ctx, base, addr::Menu_StartDisplayTask);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t page = uint8_t(ctx.r3.u32);
  const uint32_t record = call(addr::NativeSvc_Dispatch, {0, 0, 0});
  // Without a record there is nothing to fill in, and the caller is not told that the page has no
  // display task.
  if (record == 0) return;
  vela::Store8(base, record + 2, 0);
  vela::Store32(base, record + 24, GA(addr::Menu_DisplayTaskHandler));
  vela::Store8(base, record + 96, page);
}

PPC_FUNC(Menu_ReturnToMainMenu) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::Menu_ReturnToMainMenu);
  StackFrame<0x60> frame(ctx, base);
  // A mode set here is acted on at the next dispatch, since the dispatcher has already chosen its
  // routine for this one.
  EnterMode(base, kMainMode);
  call(addr::NativeSvc_ResetWindows);
  RegisterWindow(ctx, call, base, 0x82000C14u, 0x82000C3Cu, 0x82004A5Cu);
  call(addr::Menu_StartDisplayTask, {0});
}

// The steps match Menu_ResetAndReturn followed through Menu_ReturnToMainMenu, down to the three
// floats; only the display page differs, 1 here and 0 there.
PPC_FUNC(Menu_EnterWithDisplayPage1) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::Menu_EnterWithDisplayPage1);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kEntered, 0xFF);
  call(addr::ObjSystem_Reset);
  call(addr::Arcade_ClearVideoRam);
  call(addr::MenuBackdrop_Reset);
  EnterMode(base, kMainMode);
  call(addr::NativeSvc_ResetWindows);
  RegisterWindow(ctx, call, base, 0x82000C14u, 0x82000C3Cu, 0x82004A5Cu);
  call(addr::Menu_StartDisplayTask, {1});
  RequestScreenTask(call, base);
}

PPC_FUNC(Menu_EnterWithPrompt) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::Menu_EnterWithPrompt);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kEntered, 0xFF);
  // The mode moves on by one from whatever it was, unlike the other entries, which set the main
  // menu's mode outright.
  EnterMode(base, uint16_t(WorkRam(base).U16(kMode) + 1));
  call(addr::Arcade_ClearVideoRam);
  SetGlobal8(base, kPromptChoice, 0);
  call(addr::NativeSvc_ResetWindows);
  RegisterWindow(ctx, call, base, 0x82004B10u, 0x82000AD4u, 0x82004A5Cu);
  // The prompt call receives the guest addresses of the number and the choice, not their values,
  // so both bytes must be stored before it.
  SetGlobal8(base, kPromptNumber, kPrompt);
  call(addr::NativeSvc_ShowPromptTasksB, {GA(kPromptNumber), GA(kPromptChoice)});
  call(addr::Menu_StartDisplayTask, {2});
  call(addr::MenuBackdrop_Reset);
  RequestScreenTask(call, base);
}

PPC_FUNC(Menu_ResetAndReturn) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::Menu_ResetAndReturn);
  StackFrame<0x60> frame(ctx, base);
  SetGlobal8(base, kEntered, 0xFF);
  call(addr::ObjSystem_Reset);
  call(addr::Arcade_ClearVideoRam);
  call(addr::MenuBackdrop_Reset);
  call(addr::Menu_ReturnToMainMenu);
  RequestScreenTask(call, base);
}

// Confirm is tested before cancel and returns, so when both are pressed in one frame confirm wins.
PPC_FUNC(Menu_RunMainMenu) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::Menu_RunMainMenu);
  StackFrame<0x60> frame(ctx, base);
  // While this word is nonzero no input is read: the cursor stays and presses have no effect.
  if (WorkRam(base).U16(kBusy) != 0) return;
  const uint32_t row = call(addr::Menu_StepCursor, {WorkRam(base).U16(kRow), kRows, kBothSides});
  // The moved row is stored before the confirm test, so a direction and a confirm in the same
  // frame pick the new row.
  WorkRam(base).Set16(kRow, uint16_t(row));
  if (call(addr::Menu_ConfirmPressed, {1}) == 1) {
    const WorkRam ram(base);
    if (ram.U16(kRow) == kLeaveRow) {
      Leave(base);
      return;
    }
    ram.Set16(kMode, kSubPageMode);
    // The row number becomes the subpage: confirming row 3 gives mode 2, subpage 3.
    ram.Set16(kSubPage, ram.U16(kRow));
    // Five words, 0x0E to 0x16, are cleared so that the subpage does not start with values left by
    // an earlier one.
    for (const uint32_t w : kScratchWords) ram.Set16(w, 0);
    return;
  }
  if (call(addr::Menu_CancelPressed, {1}) == 1) Leave(base);
}

// Runs one step per call, chosen by the subpage: push a task, wait for its busy byte, then restart
// the flow. Menu_StartExitUnlessBusy enters at step 1 and so skips the push.
PPC_FUNC(FrontEnd_RunExitSequence) {
  using namespace front_end_detail;
  Caller call(ctx, base, addr::FrontEnd_RunExitSequence);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  switch (ram.U16(kSubPage)) {
    case 0: {
      ram.Set16(kSubPage, 1);
      // Set before the push, so that step 1 cannot find the byte clear before the task has had its
      // turn.
      ram.Set8(kTaskBusy, 1);
      Arc arc(base);
      arc.SetDW(0, 0x0C1C);
      arc.SetDL(1, 2);
      call(addr::TaskQueue_Push);
      break;
    }
    case 1:
      // Step 1 repeats on each call until the byte reads zero.
      if (ram.U8(kTaskBusy) != 0) break;
      ram.Set16(kSubPage, 2);
      call(addr::Menu_ClearSpriteArea);
      break;
    case 2:
      call(addr::ObjSystem_Reset);
      call(addr::Arcade_ClearVideoRam);
      // Six longs cover work RAM bytes 0x00 to 0x17, the scratch words among them. They are zeroed
      // before the frame pump runs, so the pumped frame already sees the cleared state.
      for (const uint32_t l : {0x14u, 0x10u, 0x0Cu, 0x08u, 0x04u, 0x00u}) WorkRam(base).Set32(l, 0);
      call(addr::FramePump_Run, {1});
      call(addr::NativeSvc_SetPointerPair);
      SetGlobal8(base, kByte0A83, 0);
      call(addr::Screen_SetUpStage20);
      break;
    default:
      break;
  }
}

}  // namespace guest
