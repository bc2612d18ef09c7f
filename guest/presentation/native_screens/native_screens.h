// What the task families of the native screens share: the task fields their state routines use besides the
// drawing fields, the dispatch of a task to the routine one of its bytes picks from a routine table in the
// game's data, and the taking of a new task from the native services.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_screens/routines.h"
#include "guest/presentation/native_tasks/native_tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_native_screens {

using namespace presentation_native_tasks;

// NativeTask fields of the screens' state routines (the drawing fields come with the draw pass).
inline constexpr uint32_t kTaskKind = 0x03, kTaskState = 0x04, kTaskPhase = 0x05, kTaskRemembered = 0x07;
inline constexpr uint32_t kTaskParam = 0x10, kTaskOwner = 0x14, kTaskHandler = 0x18;
inline constexpr uint32_t kTaskIndex = 0x60, kTaskParamByte = 0x61, kTaskFrames = 0x62;

// Kind flag +0x1D bit of the pulsing sprites.
inline constexpr uint8_t kKindPulsing = 0x20;

// The blink request byte a countdown takes (signed frame count, 0 = none).
inline constexpr uint32_t kBlinkRequest = 0x83C9F0E2u;

// The message window's state bytes, through which its requester and its option cursor follow it: the
// window phase (1 started, -1 open, 0 closed), the close request (a message number, 0xFF none) and the
// confirm flag that ends the option cursor.
inline constexpr uint32_t kWindowPhase = 0x83BE9AF0u, kCloseRequest = 0x83BE9AF1u, kConfirmFlag = 0x83C983D3u;
inline constexpr uint8_t kNoCloseRequest = 0xFF;

// A close request, read signed, names the task's message (+0x61, read unsigned).
inline bool CloseRequested(const uint8_t* base, uint32_t task) {
  return int32_t(int8_t(vela::Load8(base, GA(kCloseRequest)))) == int32_t(vela::Load8(base, task + kTaskParamByte));
}

inline uint8_t Byte(const uint8_t* base, uint32_t task, uint32_t field) { return vela::Load8(base, task + field); }
inline void SetByte(uint8_t* base, uint32_t task, uint32_t field, uint8_t v) { vela::Store8(base, task + field, v); }
inline void AddToByte(uint8_t* base, uint32_t task, uint32_t field, int v) {
  SetByte(base, task, field, uint8_t(Byte(base, task, field) + v));
}
inline void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { vela::Store32(base, to, vela::Load32(base, from)); }

// A set-up state's common part: on to the next state, shown or hidden, with its sprite.
inline void BeginRunning(uint8_t* base, uint32_t task, bool shown, uint16_t sprite) {
  AddToByte(base, task, kTaskState, 1);
  SetByte(base, task, kTaskDrawFlag, shown ? 1 : 0);
  vela::Store16(base, task + kTaskSprite, sprite);
}

// Copies x, y and depth bias (three floats) from `from` to the task's position.
inline void CopyPosition(uint8_t* base, uint32_t task, uint32_t from) {
  for (uint32_t i = 0; i < 3; ++i) CopyWord(base, task + kTaskX + 4 * i, from + 4 * i);
}

// One frame of a blink: the task is shown unless its counter's two low bits are clear, and the counter
// counts down. True while frames are left.
inline bool BlinkFrame(uint8_t* base, uint32_t task) {
  const uint16_t counter = vela::Load16(base, task + kTaskBlinkCounter);
  SetByte(base, task, kTaskDrawFlag, (counter & 3u) != 0 ? 1 : 0);
  const int16_t left = int16_t(counter - 1);
  vela::Store16(base, task + kTaskBlinkCounter, uint16_t(left));
  return left > 0;
}

inline void RestartPulse(uint8_t* base, uint32_t task) {
  vela::Store16(base, task + kTaskPulseStep, 0);
  vela::Store16(base, task + kTaskPulseStarted, 0);
}

// A routine table of the game's data read through one index byte of a task. Where the table's entry count
// is a given one, the index is held within it: a byte past them calls nothing. The tables that lie 16 bytes
// apart have no count of their own (at most four by the layout): a byte past four reads the next table's
// word, as the game does.
struct RoutineTable {
  uint32_t address;
  uint32_t index_field;
  uint32_t slots;  // the given entry count, or kUnbounded
};
inline constexpr uint32_t kUnbounded = 0;

// Calls the routine the task's index byte picks from the table, with r3 = the task.
inline void DispatchTask(Caller& call, const uint8_t* base, uint32_t task, const RoutineTable& table) {
  const uint32_t i = Byte(base, task, table.index_field);
  if (table.slots != kUnbounded && i >= table.slots) return;
  call.At(vela::Load32(base, GA(table.address) + 4 * i), {task});
}

// A dispatcher routine: the whole body is the dispatch.
inline void RunDispatcher(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const RoutineTable& table) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  DispatchTask(call, base, ctx.r3.u32, table);
}

// A new task from the native services (0 when none is free), hidden, with its update handler set.
inline uint32_t NewTask(Caller& call, uint8_t* base, uint32_t reference, uint32_t list, uint32_t mode,
                        uint32_t handler) {
  const uint32_t task = call(addr::NativeSvc_Dispatch, {reference, list, mode});
  if (task == 0) return 0;
  SetByte(base, task, kTaskDrawFlag, 0);
  vela::Store32(base, task + kTaskHandler, GACode(handler));
  return task;
}

// A new task of list 0 with its kind (+0x03), index (+0x60) and parameter byte (+0x61); 0 when none is free.
inline uint32_t NewKindTask(Caller& call, uint8_t* base, uint32_t reference, uint32_t mode, uint32_t handler,
                            uint32_t kind, uint32_t index, uint32_t param) {
  const uint32_t task = NewTask(call, base, reference, 0, mode, handler);
  if (task == 0) return 0;
  SetByte(base, task, kTaskKind, uint8_t(kind));
  SetByte(base, task, kTaskIndex, uint8_t(index));
  SetByte(base, task, kTaskParamByte, uint8_t(param));
  return task;
}

}  // namespace guest::presentation_native_screens
