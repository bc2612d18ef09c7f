// The native menu flow: its frame loop, which runs the current screen and then one whole frame of the game
// each pass for as long as it is the arcade task's continuation; the page screen that runs the page of the screen step, the task
// screen that runs one native object task and then moves on or leaves the flow, and the small flag and
// empty services beside them.
#include "guest/arcade/flow/state.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace menu_flow_detail {

// `MenuFlowState` bytes used here.
constexpr uint32_t kScreen = 0x83CA07D6u, kScreenStep = 0x83CA07D3u;
constexpr uint32_t kPageTable = 0x83A369A0u;
constexpr uint32_t kLeaveFlag = 0x83CA06AFu, kFlag6CB2 = 0x83CA6CB2u, kTaskParam = 0x10;
constexpr uint32_t kBlack = 0xFF000000u, kFadeFrames = 10;

// `MenuFlowState`: the phase, and the bytes a start or restart clears.
constexpr uint32_t kPhase = 0x83CA07D7u;
constexpr uint32_t kStepBytes[] = {0x83CA07CAu, 0x83CA07CBu, 0x83CA07CEu, 0x83CA07CFu, 0x83CA07D2u, 0x83CA07D3u};
constexpr uint32_t kScreenTable = 0x83A369B4u, kModeHandler = 0x83C1A820u;
constexpr uint32_t kRunning = 0x83CA6D66u, kRunningB = 0x83CA6C9Fu, kLeftToArcade = 0x83CA6D64u;
constexpr uint32_t kListsHeld = 0x83C9F10Eu;
constexpr uint32_t kWorkRamWords = 12, kRoundMode = 0x3A2, kEntryMode = 0x490;
enum Phase : uint8_t { kStart, kRun, kLeaveToGame, kRestart, kLeaveToArcade };
constexpr uint32_t kLoadAll = 0xFFFFFFFFu;

void Set8(uint8_t* base, uint32_t a, uint8_t v) { vela::Store8(base, GA(a), v); }

void ClearState(uint8_t* base) {
  for (const uint32_t b : kStepBytes) Set8(base, b, 0);
  Set8(base, kScreen, 0);
  Set8(base, kPhase, 0);
}

void ClearWorkRamWords(uint8_t* base) {
  const arcade::flow::WorkRam ram(base);
  for (uint32_t i = 0; i < kWorkRamWords; ++i) ram.Set16(2 * i, 0);
}

// One pass of the flow: the phase's work, then the task lists, the text, the fade and one game frame.
void Pass(Caller& call, uint8_t* base) {
  switch (vela::Load8(base, GA(kPhase))) {
    case kStart:
      Set8(base, kPhase, kRun);
      for (const uint32_t b : kStepBytes) Set8(base, b, 0);
      Set8(base, kScreen, 0);
      call(addr::FramePump_Run, {1});
      call(addr::ArcadeData_LoadFile, {0});
      call(addr::ArcadeData_LoadFile, {1});
      call(addr::ServiceRecord_Set, {kBlack, kFadeFrames, 0});
      call(addr::Stub_Args3, {kBlack, kBlack, kBlack});
      call(addr::NativeSvc_ResetWindows);
      call(addr::SoundCmd_Play215);
      Set8(base, kRunning, 1);
      Set8(base, kRunningB, 1);
      break;
    case kRun:
      call.At(vela::Load32(base, GA(kScreenTable) + uint32_t(4 * int32_t(int8_t(vela::Load8(base, GA(kScreen)))))));
      break;
    case kLeaveToGame: {
      if (call(addr::ServiceRecord_GetWord12) != 0) break;
      ClearState(base);
      call(addr::NativeSvc_ResetWindows);
      call(addr::FramePump_Run, {1});
      call(addr::ArcadeData_LoadFile, {kLoadAll});
      Set8(base, kRunning, 0);
      Set8(base, kRunningB, 0);
      ClearWorkRamWords(base);
      const arcade::flow::WorkRam ram(base);
      ram.Set16(arcade::flow::state::kGame, 8);
      ram.Set16(arcade::flow::state::kMode, 3);
      ram.Set16(arcade::flow::state::kStage, 6);
      call(addr::ObjSystem_Reset);
      break;
    }
    case kRestart:
      call(addr::FramePump_Run, {1});
      call(addr::ArcadeData_LoadFile, {1});
      Set8(base, kPhase, kRun);
      Set8(base, kScreen, 1);
      for (const uint32_t b : kStepBytes) Set8(base, b, 0);
      call(addr::NativeSvc_ResetWindows);
      call(addr::SoundCmd_Play215);
      break;
    case kLeaveToArcade: {
      Set8(base, kRunningB, 0);
      Set8(base, kRunning, 0);
      call(addr::NativeSvc_CallTranslated);
      ClearState(base);
      call(addr::NativeSvc_ResetWindows);
      call(addr::FramePump_Run, {1});
      call(addr::ArcadeData_LoadFile, {kLoadAll});
      ClearWorkRamWords(base);
      call(addr::ObjSystem_Reset);
      Set8(base, kLeftToArcade, 1);
      const arcade::flow::WorkRam ram(base);
      ram.Set8(kEntryMode, 0);
      ram.Set8(kRoundMode, 0);
      call(addr::NativeSvc_ClearFlag6CB2);
      call(addr::Task_SetContinuation, {GA(addr::Title_Run)});
      break;
    }
    default: break;
  }
  if (vela::Load8(base, GA(kListsHeld)) == 0) {
    for (uint32_t list = 0; list < 2; ++list) {
      call(addr::NativeSvc_StepRecord3328, {list});
      call(addr::NativeTaskList_Draw, {list});
    }
  }
  call(addr::GlyphText_DrawQueue);
  call(addr::ServiceRecord_Update);
  call(addr::FramePump_Run, {1});
}

uint8_t Step(const uint8_t* base) { return vela::Load8(base, GA(kScreenStep)); }
void SetStep(uint8_t* base, uint8_t s) { vela::Store8(base, GA(kScreenStep), s); }

}  // namespace menu_flow_detail

// The flow runs pass after pass while it is the arcade task's continuation; leaving to the arcade program
// installs another one, which ends the loop.
PPC_FUNC(MenuFlow_Run) {
  Caller call(ctx, base, addr::MenuFlow_Run);
  StackFrame<0x70> frame(ctx, base);
  const uint32_t self = GA(addr::MenuFlow_Run);
  do {
    menu_flow_detail::Pass(call, base);
  } while (vela::Load32(base, GA(menu_flow_detail::kModeHandler)) == self);
}

PPC_FUNC(MenuFlow_TaskScreen) {
  namespace d = menu_flow_detail;
  Caller call(ctx, base, addr::MenuFlow_TaskScreen);
  StackFrame<0x60> frame(ctx, base);
  switch (d::Step(base)) {
    case 0:
      d::SetStep(base, 1);
      call(addr::NativeSvc_SoundControlFF07);
      break;
    case 1: d::SetStep(base, 2); break;
    case 2: {
      d::SetStep(base, 3);
      vela::Store8(base, GA(d::kLeaveFlag), 1);
      const uint32_t record = call(addr::PromptTask_Start, {0, 0, 0});
      if (record != 0) vela::Store32(base, record + d::kTaskParam, GA(d::kScreenStep));
      call(addr::NativeObj_StartTask);
      break;
    }
    case 4:
      call(addr::ServiceRecord_Set, {d::kBlack, d::kFadeFrames, 1});
      d::SetStep(base, 5);
      break;
    case 5:
      if (call(addr::ServiceRecord_GetWord12) != 0) break;
      if (vela::Load8(base, GA(d::kLeaveFlag)) != 0) {
        call(addr::TextCard_SetStateByte2);
      } else {
        call(addr::NativeSvc_ResetWindows);
        vela::Store8(base, GA(d::kScreen), uint8_t(vela::Load8(base, GA(d::kScreen)) + 1));
        d::SetStep(base, 0);
      }
      break;
    default: break;  // step 3 waits for the task; 6 and above stay idle
  }
}

PPC_FUNC(MenuFlow_RunPage) {
  namespace d = menu_flow_detail;
  Caller call(ctx, base, addr::MenuFlow_RunPage);
  StackFrame<0x60> frame(ctx, base);
  call.At(vela::Load32(base, GA(d::kPageTable) + 4 * uint32_t(d::Step(base))));
}

PPC_FUNC(NativeSvc_Nop) {}

PPC_FUNC(NativeSvc_ClearFlag6CB2) { vela::Store8(base, GA(menu_flow_detail::kFlag6CB2), 0); }

PPC_FUNC(NativeSvc_SetFlag6CB2) { vela::Store8(base, GA(menu_flow_detail::kFlag6CB2), 1); }

}  // namespace guest
