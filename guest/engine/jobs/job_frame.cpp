// The job table's per-frame run: every running job steps within one frame's worth of time, finished jobs are
// freed, and the ripple field (a damped wave kept in two pages of heights) runs its wave steps while it moves.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/jobs/job_queue.h"

namespace guest::jobs {

namespace frame_detail {

uint32_t PageAt(uint32_t queue, uint32_t page) { return queue + kRipplePages + kFieldPageSize * (page & 1u); }
uint32_t CellAt(uint32_t page, uint32_t x, uint32_t y) { return page + 2 * (kFieldColumns * y + x); }
int32_t Height(const uint8_t* base, uint32_t page, uint32_t x, uint32_t y) {
  return int16_t(vela::Load16(base, CellAt(page, x, y)));
}

// One slot's turn: its step handler runs while the job is not finished and has time left. A step either
// uses the time (the budget drops to the floor) or changes the state; one that does neither, as the handlers
// of a state no kind has do, ends the turn, where the loop would otherwise never end.
void RunSlot(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t slot, uint32_t budget,
             double frame_time, double floor) {
  vela::StoreFloat(base, budget, float(frame_time));
  const uint32_t state_address = slot + kSlotState;
  for (;;) {
    const int32_t state = vela::LoadS32(base, state_address);
    const uint32_t budget_bits = vela::Load32(base, budget);
    if (state == kStateFinished || !(FloatAt(base, budget) > floor)) break;
    JobQueue_StepJob(call, ctx, base, queue, vela::Load32(base, slot + kSlotKind), slot, state_address, budget,
                     vela::Load8(base, slot + kSlotCancel));
    if (vela::LoadS32(base, state_address) == state && vela::Load32(base, budget) == budget_bits) break;
  }
  if (vela::LoadS32(base, state_address) == kStateFinished) JobQueue_FreeSlot(base, queue, slot);
}

}  // namespace frame_detail

void RippleField_Step(uint8_t* base, uint32_t queue) {
  using namespace frame_detail;
  const uint32_t current = vela::Load32(base, queue + kCurrentPage);
  const uint32_t b = PageAt(queue, current), o = PageAt(queue, current ^ 1u);
  uint32_t m = 0;
  for (uint32_t y = 1; y <= kFieldRows - 2; ++y) {
    for (uint32_t x = 1; x <= kFieldColumns - 2; ++x) {
      const int32_t s = Height(base, b, x, y + 1) + Height(base, b, x + 1, y) + Height(base, b, x - 1, y) +
                        Height(base, b, x, y - 1);
      m |= uint32_t(s);
      const int32_t h = (s >> 2) - Height(base, o, x, y);
      vela::Store16(base, CellAt(o, x, y), uint16_t(h));
    }
  }
  vela::Store32(base, queue + kCurrentPage, current ^ 1u);
  const double damping = Constant(base, kDamping);
  for (uint32_t y = 0; y < kFieldRows; ++y) {
    for (uint32_t x = 0; x < kFieldColumns; ++x) {
      const int32_t w = TruncToS32(MulS(double(float(Height(base, o, x, y))), damping));
      m |= uint32_t(w);
      vela::Store16(base, CellAt(o, x, y), uint16_t(w));
    }
  }
  vela::Store32(base, queue + kStillFlag, m == 0 ? 1 : 0);
  PutFloat(base, queue + kAccumulator, SubS(FloatAt(base, queue + kAccumulator), Constant(base, kWaveStepTime)));
}

}  // namespace guest::jobs

namespace guest {

// r3 queue, f1 frame time.
PPC_FUNC(JobQueue_RunFrame) {
  using namespace jobs;
  Caller call(ctx, base, addr::JobQueue_RunFrame);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t queue = ctx.r3.u32;
  const double frame_time = ctx.f1.f64;
  ParamTable_Update(call, ctx, base, queue + kParamTableOffset);
  vela::Store32(base, queue + kFieldTouched, 0);
  const double floor = Constant(base, kC0);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = queue + kSlotSize * i;
    if (vela::LoadS32(base, slot + kSlotState) == kStateFree) continue;
    frame_detail::RunSlot(call, ctx, base, queue, slot, frame.Local(0), frame_time, floor);
  }
  if (vela::Load32(base, queue + kFieldTouched) != 0) vela::Store32(base, queue + kStillFlag, 0);
  if (vela::Load32(base, queue + kStillFlag) != 0) {
    vela::StoreFloat(base, queue + kAccumulator, Constant(base, kC0));
    return;
  }
  // A frame time that is not a number adds the most time, C1, as a larger one does.
  const double most = Constant(base, kC1);
  const double added = frame_time < most ? frame_time : most;
  PutFloat(base, queue + kAccumulator, AddS(FloatAt(base, queue + kAccumulator), added));
  // Steps run while at least one step of time is owed. A step that does not lower what is owed (a step
  // length of the game's data that is not positive, or an owed time too large for it to change) ends the
  // loop, which would otherwise never end.
  const double step = Constant(base, kWaveStepTime);
  for (;;) {
    const double owed = FloatAt(base, queue + kAccumulator);
    if (!(owed >= step)) break;
    RippleField_Step(base, queue);
    if (!(FloatAt(base, queue + kAccumulator) < owed)) break;
  }
}

}  // namespace guest
