// The ring of task requests in work RAM with its reader, the start of a task at once, and the three routines
// that push one fixed request and keep the frame pump running until the started sequence reports its end.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/services/routines.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/logging.h"

namespace guest {

namespace task_queue_detail {

using arcade::flow::WorkRam;

constexpr uint32_t kRing = 0x100, kRingEntries = 64, kRingBytes = 4 * kRingEntries;
constexpr uint32_t kWriteIndex = 0x1E, kReadIndex = 0x20;
constexpr uint32_t kEffectBusy = 0x667, kEffectDone = 0x680;
constexpr uint32_t kIndexMask = kRingBytes - 4;  // 0xFC: a multiple of 4 inside the ring
constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;
constexpr uint32_t kTaskCount = 0x83C13D3Cu;     // long: 0 until the task system is set up
constexpr uint32_t kTaskRoutines = 0x83A35DB8u;  // 16 longs: the task routines, by byte offset

// A started sequence normally ends within seconds; one that never reports its end would keep the caller in
// its wait for ever. After an hour of frame-pump passes the wait gives up.
constexpr uint32_t kMaxWaitPasses = 60 * 60 * 60;

void Push(Caller& call, uint8_t* base, uint16_t request) {
  Arc arc(base);
  arc.SetDW(0, request);
  arc.SetDW(1, 3);
  call(addr::TaskQueue_Push);
}

// Runs frame-pump passes until `done` answers true after a pass.
template <typename Done>
void PumpUntil(Caller& call, uint8_t* base, uint32_t self, Done done) {
  for (uint32_t pass = 0; pass < kMaxWaitPasses; ++pass) {
    Arc(base).SetDW(0, 1);
    call(addr::Arcade_RunFramePump);
    if (done(WorkRam(base))) return;
  }
  vela::LogError("arcade", "Routine 0x{:08X} gave up waiting for its task after {} frames", self, kMaxWaitPasses);
}

// A request word's high byte is the byte offset of its routine in the task table, its low byte the task's
// first parameter; the parameter word in D1.w is the second. `offset` is the high byte as the caller takes it.
void StartDecoded(Caller& call, uint8_t* base, int32_t offset) {
  Arc arc(base);
  arc.SetDW(2, uint16_t(offset));
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x00FF));
  const uint32_t routine = vela::Load32(base, GA(kTaskRoutines) + uint32_t(offset));
  arc.SetA(0, routine);
  call(addr::Task_Start, {uint32_t(int32_t(arc.DWs(0))), uint32_t(int32_t(arc.DWs(1))), routine});
}

bool TasksReady(uint8_t* base) { return vela::Load32(base, GA(kTaskCount)) != 0; }

}  // namespace task_queue_detail

PPC_FUNC(TaskQueue_Reset) {
  using namespace task_queue_detail;
  Arc arc(base);
  const WorkRam ram(base);
  arc.SetDL(0, 0);
  ram.Set16(kReadIndex, 0);
  ram.Set16(kWriteIndex, 0);
  for (uint32_t i = 0; i < kRingEntries; ++i) ram.Set32(kRing + 4 * i, 0xFFFFFFFFu);
  arc.SetA(0, ram.at(kRing + kRingBytes));
  arc.SetDL(1, 0xFFFFFFFFu);
  arc.SetDW(0, 0xFFFF);
}

PPC_FUNC(TaskQueue_Push) {
  using namespace task_queue_detail;
  Arc arc(base);
  const WorkRam ram(base);
  arc.SetA(4, ram.at(kRing));
  // The index is always a multiple of 4 below 256; one that is not stays inside the ring.
  const uint16_t index = ram.U16(kWriteIndex) & kIndexMask;
  ram.Set16(kRing + index, arc.DW(0));
  ram.Set16(kRing + index + 2, arc.DW(1));
  arc.SetDW(2, uint16_t((index + 4) & kIndexMask));
  ram.Set16(kWriteIndex, arc.DW(2));
}

PPC_FUNC(TaskQueue_StartNext) {
  using namespace task_queue_detail;
  Caller call(ctx, base, addr::TaskQueue_StartNext);
  if (!TasksReady(base)) return;
  Arc arc(base);
  const WorkRam ram(base);
  // The index word is taken as signed and rounded down to a multiple of 4.
  const uint32_t slot = kRing + (uint32_t(int32_t(int16_t(ram.U16(kReadIndex)))) & ~3u);
  const uint32_t request = ram.U32(slot);
  if (request == kFreeSlot) return;
  ram.Set32(slot, kFreeSlot);
  ram.Set16(kReadIndex, uint16_t((ram.U16(kReadIndex) + 4) & kIndexMask));
  arc.SetDW(0, uint16_t(request >> 16));
  arc.SetDW(1, uint16_t(request));
  StartDecoded(call, base, int32_t(arc.DW(0) >> 8));
}

PPC_FUNC(Task_Request) {
  using namespace task_queue_detail;
  Caller call(ctx, base, addr::Task_Request);
  if (!TasksReady(base)) return;
  StartDecoded(call, base, int32_t(int8_t(Arc(base).DW(0) >> 8)));
}

PPC_FUNC(Arcade_RunTask0C00UntilDone) {
  using namespace task_queue_detail;
  Caller call(ctx, base, addr::Arcade_RunTask0C00UntilDone);
  StackFrame<0x60> frame(ctx, base);
  WorkRam(base).Set8(kEffectBusy, 1);
  Push(call, base, 0x0C00);
  call(addr::Arcade_WaitWhileFlag667);
}

PPC_FUNC(Arcade_RunTaskUntilDone) {
  using namespace task_queue_detail;
  Caller call(ctx, base, addr::Arcade_RunTaskUntilDone);
  StackFrame<0x60> frame(ctx, base);
  WorkRam(base).Set8(kEffectBusy, 1);
  Push(call, base, 0x0C1C);
  PumpUntil(call, base, addr::Arcade_RunTaskUntilDone, [](const WorkRam& ram) { return ram.U8(kEffectBusy) == 0; });
}

PPC_FUNC(Arcade_RunTask0036UntilSignalled) {
  using namespace task_queue_detail;
  Caller call(ctx, base, addr::Arcade_RunTask0036UntilSignalled);
  StackFrame<0x60> frame(ctx, base);
  WorkRam(base).Set16(kEffectDone, 0);
  Push(call, base, 0x0036);
  PumpUntil(call, base, addr::Arcade_RunTask0036UntilSignalled,
            [](const WorkRam& ram) { return ram.U16(kEffectDone) != 0; });
}

}  // namespace guest
