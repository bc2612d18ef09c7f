// The dispatchers the native screens install as their tasks' update handlers: each calls the routine one
// byte of the task picks (the state byte or the kind byte) from a routine table of the game's data. Beside
// them, the two generic state routines and the starter of effect sprites that never change by themselves.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_screens/native_screens.h"
#include "guest/presentation/native_screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_screens::task_tables {

// The entry form's and the message window's tables; each run lies 16 bytes apart.
constexpr RoutineTable kFormStateA{0x83A22B48u, kTaskState, kUnbounded};
constexpr RoutineTable kFormStateB{0x83A22B58u, kTaskState, kUnbounded};
constexpr RoutineTable kFormKind{0x83A22B78u, kTaskIndex, kUnbounded};
constexpr RoutineTable kWindowStateA{0x83A246DCu, kTaskState, kUnbounded};
constexpr RoutineTable kWindowStateB{0x83A246ECu, kTaskState, kUnbounded};
constexpr RoutineTable kWindowKind{0x83A246FCu, kTaskIndex, kUnbounded};

// r3 = the low 16 bits give the sprite. A drawn task whose handler does nothing.
void StartEffect(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::NativeObj_StartEffectTask);
  StackFrame<0x60> frame(ctx, base);
  const uint16_t sprite = uint16_t(ctx.r3.u32);
  const uint32_t task = NewTask(call, base, 0, 0, 0, addr::Stub_Args1);
  if (task != 0) {
    SetByte(base, task, kTaskDrawFlag, 1);
    vela::Store16(base, task + kTaskSprite, sprite);
  }
  ctx.r3.u64 = task;
}

}  // namespace presentation_native_screens::task_tables

namespace tt = presentation_native_screens::task_tables;

PPC_FUNC(FormTask_DispatchStateA) { presentation_native_screens::RunDispatcher(ctx, base, addr::FormTask_DispatchStateA, tt::kFormStateA); }
PPC_FUNC(FormTask_DispatchStateB) { presentation_native_screens::RunDispatcher(ctx, base, addr::FormTask_DispatchStateB, tt::kFormStateB); }
PPC_FUNC(FormTask_DispatchKind) { presentation_native_screens::RunDispatcher(ctx, base, addr::FormTask_DispatchKind, tt::kFormKind); }
PPC_FUNC(WindowTask_DispatchStateA) {
  presentation_native_screens::RunDispatcher(ctx, base, addr::WindowTask_DispatchStateA, tt::kWindowStateA);
}
PPC_FUNC(WindowTask_DispatchStateB) {
  presentation_native_screens::RunDispatcher(ctx, base, addr::WindowTask_DispatchStateB, tt::kWindowStateB);
}
PPC_FUNC(WindowTask_DispatchKind) { presentation_native_screens::RunDispatcher(ctx, base, addr::WindowTask_DispatchKind, tt::kWindowKind); }

// r3 = the task: it ends, back to the free pool.
PPC_FUNC(NativeTask_FreeSelf) { TailA(ctx, base, addr::NativeTask_Free); }

// r3 = the task: on to its next state, hidden.
PPC_FUNC(NativeTask_AdvanceHidden) {
  using namespace presentation_native_screens;
  const uint32_t task = ctx.r3.u32;
  AddToByte(base, task, kTaskState, 1);
  SetByte(base, task, kTaskDrawFlag, 0);
}

PPC_FUNC(NativeObj_StartEffectTask) { tt::StartEffect(ctx, base); }

}  // namespace guest
