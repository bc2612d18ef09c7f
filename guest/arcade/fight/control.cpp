// The fight control: the mode handler that runs the arcade program once per displayed frame, the
// dispatchers that pick a state routine by a work RAM state word, the task records with the three native
// routines that start, end and reset tasks, the frame pump that lets frames pass while the program waits,
// and the per-side event flags.
#include "guest/arcade/fight/control.h"
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace fight_control_detail {

using namespace arcade::fight;

// The state routine tables of the game's data, by the state word they are chosen with.
// Entry counts as far as the following tables bound them.
inline constexpr arcade::StateTable kMainStateTable{0x83A2D040u, 2};
inline constexpr arcade::StateTable kSubStateTable{0x83A2CFF4u, 3};
inline constexpr arcade::StateTable kSubStateObjectsTable{0x83A2CF74u, 4};
inline constexpr arcade::StateTable kSubSubStateTableA{0x83A2CF40u, 5};
inline constexpr arcade::StateTable kSubSubStateTableB{0x83A2CFA0u, 3};

// Task records: 16 of 40 bytes; records 4..15 form the ring.
inline constexpr uint32_t kTaskRecords = 0x83C13D78u, kTaskRecordSize = 40;
inline constexpr uint32_t kRingFirst = 4, kRingRecords = 12;
inline constexpr uint32_t kFrameServiceRecord = 3;
inline constexpr uint32_t kTaskActiveWord = 0x83C13D3Cu;
inline constexpr uint32_t kRingIndex = 0x83C13D40u;
inline constexpr uint32_t kRingSlots = 0x83C13D44u;
inline constexpr uint32_t kCurrentTask = 0x83A2DA2Cu;
inline constexpr uint32_t kDelayTimerA = 0x83C132D2u, kDelayTimerB = 0x83C13314u;
// Record fields.
inline constexpr uint32_t kTaskState = 0x00, kTaskRoutine = 0x0C, kTaskD0 = 0x18, kTaskD1 = 0x1A;
inline constexpr uint32_t kTaskParameters[] = {0x24, 0x20, 0x1C, 0x18};  // cleared in this order

// Event flags: 8 bytes per event, and the enable mask of the set-up record.
inline constexpr uint32_t kEventRecords = 0x83C134F8u, kEventRecordSize = 8;
inline constexpr uint32_t kEventEnableMask = 0x83CD516Eu;
inline constexpr uint32_t kEventBits = 8;

inline uint32_t RecordAddress(uint32_t n) { return GA(kTaskRecords) + kTaskRecordSize * n; }

// Frees a task record and clears its parameter area.
inline void FreeRecord(uint8_t* base, uint32_t record) {
  vela::Store32(base, record + kTaskState, 0);
  for (uint32_t off : kTaskParameters) vela::Store32(base, record + off, 0);
}

// One dispatcher of the family: D0.w = the state word, then the routine at table + 2 x D0.w.
inline void DispatchByWord(Caller& call, uint8_t* base, uint32_t word, arcade::StateTable table) {
  Arc arc(base);
  arc.SetDW(0, Ram(arc, base).U16(word));
  arcade::DispatchInTable(call, base, table, arcade::WordSelectorOffset(arc));
}

}  // namespace fight_control_detail

namespace arcade::fight {

void RunFightControl(Caller& call, uint8_t* base, HeldOnlineStep held) {
  Arc arc(base);
  vela::Store8(base, GA(kFightSceneFlagByte), 0);
  Ram(arc, base).Set8(ram::kTurbo, 0);
  arc.SetDL(0, 1);
  call(addr::Task_Run12AndWait);
  call(addr::FighterArt_ResetForFight);
  const uint32_t self = GA(addr::FightControl_Run);
  while (vela::Load32(base, GA(kModeHandlerWord)) == self) {
    if (call(addr::NetMatch_IsRunning) != 0) {
      call(addr::NetSession_SyncFrame);
      if (call(addr::Input_IsBlocked) == 0 && call(addr::OnlineMode_QueryStorage) == 0) {
        call(addr::NetSession_StepFrame);
        vela::Store32(base, GA(kFightFrameCounter), call(addr::NetSession_FrameNumber));
      } else if (held != nullptr) {
        held(call, base);
      }
    } else if (call(addr::Input_IsBlocked) == 0) {
      const uint32_t frames = vela::Load32(base, GA(kFightFrameCounter));
      vela::Store32(base, GA(kFightFrameCounter), frames + 1);
      call(addr::Fight_LogicStep);
    }
    call(addr::FightFrame);
  }
}

}  // namespace arcade::fight

PPC_FUNC(FightControl_Run) {
  Caller call(ctx, base, addr::FightControl_Run);
  StackFrame<0x60> frame(ctx, base);
  arcade::fight::RunFightControl(call, base, nullptr);
}

PPC_FUNC(GameState_Dispatch) {
  Caller call(ctx, base, addr::GameState_Dispatch);
  StackFrame<0x60> frame(ctx, base);
  fight_control_detail::DispatchByWord(call, base, arcade::fight::ram::kMainState,
                                       fight_control_detail::kMainStateTable);
}

PPC_FUNC(GameState_Dispatch08) {
  Caller call(ctx, base, addr::GameState_Dispatch08);
  StackFrame<0x60> frame(ctx, base);
  fight_control_detail::DispatchByWord(call, base, arcade::fight::ram::kSubState,
                                       fight_control_detail::kSubStateTable);
}

PPC_FUNC(GameState_Dispatch08WithObjects) {
  Caller call(ctx, base, addr::GameState_Dispatch08WithObjects);
  StackFrame<0x60> frame(ctx, base);
  fight_control_detail::DispatchByWord(call, base, arcade::fight::ram::kSubState,
                                       fight_control_detail::kSubStateObjectsTable);
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

PPC_FUNC(GameState_Dispatch0CA) {
  Caller call(ctx, base, addr::GameState_Dispatch0CA);
  StackFrame<0x60> frame(ctx, base);
  fight_control_detail::DispatchByWord(call, base, arcade::fight::ram::kSubSubState,
                                       fight_control_detail::kSubSubStateTableA);
}

PPC_FUNC(GameState_Dispatch0CB) {
  Caller call(ctx, base, addr::GameState_Dispatch0CB);
  StackFrame<0x60> frame(ctx, base);
  fight_control_detail::DispatchByWord(call, base, arcade::fight::ram::kSubSubState,
                                       fight_control_detail::kSubSubStateTableB);
}

// Takes the next ring record, fills it from r5 and the registers D0.w and D1.w, makes it current and runs
// the task routine. With the task system not ready (active word 0) no record is taken, the current record
// stays as it was and the routine does not run: a task needs a record to run in.
PPC_FUNC(Task_Start) {
  using namespace fight_control_detail;
  Caller call(ctx, base, addr::Task_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t routine = ctx.r5.u32;
  if (vela::Load32(base, GA(kTaskActiveWord)) == 0) return;
  Arc arc(base);
  // The slot the ring index word names, as it stands; only the next index is taken modulo the ring.
  const uint32_t index = vela::Load32(base, GA(kRingIndex));
  const uint32_t record = vela::Load32(base, GA(kRingSlots) + 4 * index);
  vela::Store32(base, GA(kRingIndex), (index + 1) % kRingRecords);
  vela::Store32(base, record + kTaskRoutine, routine);
  vela::Store32(base, record + kTaskState, 1);
  vela::Store16(base, record + kTaskD0, arc.DW(0));
  vela::Store16(base, record + kTaskD1, arc.DW(1));
  vela::Store32(base, GA(kCurrentTask), record);
  call.At(routine);
}

// Frees the current task record; the current-record pointer stays. Before any task has been current the
// pointer is 0 and there is no record to free.
PPC_FUNC(Task_EndCurrent) {
  using namespace fight_control_detail;
  const uint32_t record = vela::Load32(base, GA(kCurrentTask));
  if (record == 0) return;
  FreeRecord(base, record);
}

PPC_FUNC(Task_ResetAll) {
  using namespace fight_control_detail;
  for (uint32_t i = 0; i < kRingRecords; ++i) {
    const uint32_t record = RecordAddress(kRingFirst + i);
    if (vela::Load32(base, record + kTaskState) != 0) FreeRecord(base, record);
  }
  vela::Store32(base, GA(kRingIndex), 0);
  vela::Store32(base, GA(kTaskActiveWord), kRingRecords);
  vela::Store8(base, GA(kDelayTimerA), 0);
  vela::Store8(base, GA(kDelayTimerB), 0);
}

// One fight frame; in a console net session also the arcade frame services that FightFrame leaves out
// there. The 16-bit argument is kept in the frame and not used.
PPC_FUNC(FramePump_Run) {
  using namespace fight_control_detail;
  Caller call(ctx, base, addr::FramePump_Run);
  StackFrame<0x60> frame(ctx, base);
  vela::Store16(base, frame.sp() + 0x56, uint16_t(ctx.r3.u32));
  call(addr::FightFrame);
  if (call(addr::NetMatch_IsRunning) == 0) return;
  if (call(addr::Input_IsBlocked) == 0) {
    if (vela::Load8(base, GA(kDelayTimerA)) != 0) call(addr::DelayTimerA_Tick);
    if (vela::Load8(base, GA(kDelayTimerB)) != 0) call(addr::DelayTimerB_Tick);
    vela::Store32(base, GA(kCurrentTask), RecordAddress(kFrameServiceRecord));
    call(addr::TaskQueue_StartNext);
    call(addr::Arcade_LatchFrame);
    call(addr::FramePump_ServiceB);
  }
  call(addr::SoundCmd_Process);
}

// Raises event r3 with level r4. A smaller level number takes precedence over a pending one; only the
// events whose bit the enable mask byte has (0..7) can be raised.
PPC_FUNC(EventFlag_Raise) {
  using namespace fight_control_detail;
  Caller call(ctx, base, addr::EventFlag_Raise);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t event = ctx.r3.u32;
  const int32_t level = int32_t(ctx.r4.u32);
  if (call(addr::Input_IsBlocked) == 0 && GameMode(base) == kModeOnePad &&
      event != vela::Load8(base, GA(kPadSideByte))) {
    return;
  }
  if (event >= kEventBits) return;  // no enable bit, and no record of its own
  const uint32_t record = GA(kEventRecords) + kEventRecordSize * event;
  if (vela::Load32(base, record) != 0 && int32_t(vela::Load32(base, record + 4)) < level) return;
  if ((vela::Load8(base, GA(kEventEnableMask)) & (1u << event)) == 0) return;
  vela::Store32(base, record, 0xFFFFFFFFu);
  vela::Store32(base, record + 4, uint32_t(level));
}

}  // namespace guest

namespace guest {

namespace start_program_detail {

inline constexpr uint32_t kClearedFirst[] = {0x83CA2973u, 0x83CA2972u, 0x83CA6CAFu, 0x83C13D30u, 0x83CA0A83u,
                                             0x83CD5183u};
inline constexpr uint32_t kClearedAfterLoad[] = {0x83CA293Bu, 0x83CA293Au, 0x83CA6D64u};
inline constexpr uint32_t kServiceWord = 0x83CD62A8u, kServiceWordCopy = 0x83CD62ACu, kClearedLast = 0x83CA6C9Fu;
inline constexpr uint64_t kStartGroup = 4, kOpeningEffect = 6;

inline void SetWorkRamRegister(uint8_t* base) {
  Arc(base).SetA(5, vela::Load32(base, GA(arcade::work_ram::kBaseWord)));
}

}  // namespace start_program_detail

// Prepares the arcade program once at the game's initialisation: its services, rule flags, data file and
// task system, then the opening screen effect.
PPC_FUNC(Arcade_StartProgram) {
  using namespace start_program_detail;
  Caller call(ctx, base, addr::Arcade_StartProgram);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_SetUpNativeState);
  for (uint32_t at : kClearedFirst) vela::Store8(base, GA(at), 0);
  SetWorkRamRegister(base);
  for (uint32_t step : {addr::Arcade_ResetMatchBytes3F7, addr::SetupRecord_Init, addr::RuleFlags_Select,
                        addr::HighScore_InitTable, addr::Arcade_StartupStepTwice, addr::Presentation_StartupStep}) {
    call(step);
  }
  call(addr::ArcadeData_LoadFile, {kStartGroup});
  for (uint32_t at : kClearedAfterLoad) vela::Store8(base, GA(at), 0);
  call(addr::Task_ResetTable);
  SetWorkRamRegister(base);
  call(addr::TaskQueue_Reset);
  vela::Store16(base, GA(kServiceWord), 0);
  vela::Store16(base, GA(kServiceWordCopy), vela::Load16(base, GA(kServiceWord)));
  vela::Store8(base, GA(kClearedLast), 0);
  call(addr::ArcadeImage_SetupRecords);
  call(addr::FighterPresentation_SetupFromRegisters);
  call(addr::ScreenEffect_Start, {kOpeningEffect});
}

}  // namespace guest
