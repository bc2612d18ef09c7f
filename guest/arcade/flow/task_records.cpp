// The arcade task table: its construction at arcade start, the start and cancellation of a record chosen by
// number, and the continuation a task leaves in the mode-handler word when it waits for the next frame.
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/logging.h"

namespace guest {

namespace task_records_detail {

using namespace arcade::flow;

constexpr uint32_t kRecords = 0x83C13D78u, kRecordSize = 40, kRecordCount = 16;
constexpr uint32_t kRingFirst = 4, kRingRecords = 12;
constexpr uint32_t kActiveWord = 0x83C13D3Cu, kRingIndex = 0x83C13D40u, kRingSlots = 0x83C13D44u;
constexpr uint32_t kCurrentRecord = 0x83A2DA2Cu, kModeHandler = 0x83C1A820u;
constexpr uint32_t kStackTops[8] = {0x83C19BF4u, 0x83C15BF4u, 0x83C157F4u, 0x83C153F4u,
                                    0x83C14FF4u, 0x83C14BF4u, 0x83C147F4u, 0x83C143F4u};
// Record fields.
constexpr uint32_t kState = 0, kCleared = 4, kRoutine = 12, kStackTop = 20, kFirstWord = 24, kSecondWord = 26;

uint32_t Record(uint32_t n) { return GA(kRecords) + kRecordSize * n; }

// A record number outside the table names the memory its index gives, as the game does.
uint32_t RecordOf(uint64_t r3) { return Record(uint32_t(r3)); }

}  // namespace task_records_detail

PPC_FUNC(Task_ResetTable) {
  using namespace task_records_detail;
  for (uint32_t n = kRecordCount; n-- > 0;) {
    vela::Store32(base, Record(n) + kState, 0);
    vela::Store32(base, Record(n) + kCleared, 0);
  }
  for (uint32_t n = 0; n < 8; ++n) vela::Store32(base, Record(n) + kStackTop, GA(kStackTops[n]));
  for (uint32_t k = 0; k < kRingRecords; ++k) vela::Store32(base, GA(kRingSlots) + 4 * k, Record(kRingFirst + k));
  SetGlobal32(base, kRingIndex, 0);
  SetGlobal32(base, kActiveWord, kRingRecords);
}

PPC_FUNC(Task_StartRecord) {
  using namespace task_records_detail;
  Caller call(ctx, base, addr::Task_StartRecord);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = RecordOf(ctx.r3.u64);
  const uint32_t routine = ctx.r4.u32;
  if (vela::Load32(base, record + kState) == 0) {
    Arc arc(base);
    vela::Store32(base, record + kRoutine, routine);
    vela::Store32(base, record + kState, 1);
    vela::Store16(base, record + kFirstWord, arc.DW(1));
    vela::Store16(base, record + kSecondWord, arc.DW(2));
  }
  SetGlobal32(base, kCurrentRecord, record);
  // The delay timer and the side routines start at once; any other routine becomes the mode handler.
  if (routine == GA(addr::DelayTimerA_Start) || routine == GA(addr::Fight_RunSideRoutines)) {
    call.At(routine);
    return;
  }
  SetGlobal32(base, kModeHandler, routine);
}

PPC_FUNC(Task_CancelRecord) {
  using namespace task_records_detail;
  const uint32_t record = RecordOf(ctx.r3.u64);
  if (record == Global32(base, kCurrentRecord)) return;
  if (vela::Load32(base, record + kState) != 0) vela::Store32(base, record + kState, 0);
}

PPC_FUNC(Task_SetContinuation) {
  using namespace task_records_detail;
  const uint32_t record = Global32(base, kCurrentRecord);
  vela::Store32(base, record + kState, 1);
  vela::Store32(base, record + kRoutine, ctx.r3.u32);
  SetGlobal32(base, kModeHandler, ctx.r3.u32);
}

}  // namespace guest
