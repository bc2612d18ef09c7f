// Pieces every routine of the Direct3D runtime stand-in uses: the log entry a call starts, the stack-passed
// argument words, and the setter that keeps one word of the device record.
#pragma once

#include <cstdint>
#include <utility>

#include "runtime/console/d3d/device.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::d3d_stand_in {

// The log entry of a call to `routine`, with the argument registers as passed.
inline vela::d3d::Call Begin(vela::d3d::Op op, uint32_t routine, const vela::PPCContext& ctx) {
  vela::d3d::Call call;
  call.op = op;
  call.routine = routine;
  const vela::PPCRegister* regs[8] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (int i = 0; i < 8; ++i) call.r[i] = regs[i]->u32;
  call.f1 = ctx.f1.f64;
  return call;
}

// The n-th stack-passed argument word (n = 0 for the ninth argument).
inline uint32_t StackArg(const uint8_t* base, const vela::PPCContext& ctx, uint32_t n) {
  return vela::Load32(base, ctx.r1.u32 + 0x54 + 8 * n);
}

// A setter(device r3, value r4) that keeps the value in the record's word at `offset`.
inline void SetWord(vela::PPCContext& ctx, uint8_t* base, vela::d3d::Op op, uint32_t routine, uint32_t offset) {
  vela::d3d::Call call = Begin(op, routine, ctx);
  call.old_value = vela::Load32(base, ctx.r3.u32 + offset);
  call.value = ctx.r4.u32;
  vela::Store32(base, ctx.r3.u32 + offset, call.value);
  vela::d3d::Log().Append(std::move(call));
}

// Drops one reference of a stand-in object (never below 0), noting the count before and after in the call.
inline void DropReference(uint8_t* base, vela::d3d::Call& call, uint32_t object) {
  if (object == 0) return;
  const uint32_t count = vela::Load32(base, object + 4);
  call.old_value = count;
  call.value = count > 0 ? count - 1 : 0;
  vela::Store32(base, object + 4, call.value);
}

}  // namespace guest::d3d_stand_in
