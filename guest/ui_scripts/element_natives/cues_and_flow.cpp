// The cue natives, whose cue operation is the game's -1 answer, and the flow program helpers: the step from
// one instruction of a flow program to the next, and a position and a vector packed into a record byte by
// byte.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "guest/ui_scripts/natives/natives.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace cues_flow_detail {

namespace en = element_natives;

// The instruction lengths of opcodes 0x5A to 0x7F, and the native that gives the others.
constexpr uint32_t kLengthTable = 0x83A4F1D0u;
constexpr uint32_t kLengthNative = 0x83A4F1B0u;
constexpr uint32_t kFirstTabled = 0x5A, kLastTabled = 0x7F;
constexpr uint32_t kEndOpcode = 0x71;
// The block's size in bytes, at its start.
constexpr uint32_t kBlockSize = 0;
// A packed record: three floats from +4, four from +16.
constexpr uint32_t kPackedPosition = 4, kPackedVector = 16;

uint32_t Opcode(const uint8_t* base, uint32_t instruction) { return (vela::Load32(base, instruction) >> 20) & 0x7F; }

void StoreBytes(uint8_t* base, uint32_t vector, uint32_t cursor, uint32_t lanes) {
  for (uint32_t lane = 0; lane < lanes; ++lane) {
    const uint32_t at = vela::Load32(base, cursor);
    const uint32_t bits = vela::Load32(base, vector + 4 * lane);
    for (uint32_t b = 0; b < 4; ++b) vela::Store8(base, at + b, uint8_t(bits >> (24 - 8 * b)));
    vela::Store32(base, cursor, at + 4);
  }
}

}  // namespace cues_flow_detail

uint32_t FlowInsn_Length(Caller& call, const uint8_t* base, uint32_t instruction) {
  namespace cf = cues_flow_detail;
  const uint32_t opcode = cf::Opcode(base, instruction);
  if (opcode >= cf::kFirstTabled && opcode <= cf::kLastTabled) {
    return vela::Load32(base, GA(cf::kLengthTable) + 4 * (opcode - cf::kFirstTabled));
  }
  const uint32_t index = vela::Load32(base, GA(cf::kLengthNative));
  return call.At(vela::Load32(base, script_natives::EntryAddress(index) + 4), {opcode});
}

void Vec3_StoreBytes(uint8_t* base, uint32_t vector, uint32_t cursor) {
  cues_flow_detail::StoreBytes(base, vector, cursor, 3);
}
void Vec4_StoreBytes(uint8_t* base, uint32_t vector, uint32_t cursor) {
  cues_flow_detail::StoreBytes(base, vector, cursor, 4);
}

// (key, parameter): the key names no cue (the zero answer), so the native answers -1.
PPC_FUNC(ScriptNative_CueByKey) {
  namespace cf = cues_flow_detail;
  Caller call(ctx, base, cf::en::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t key = ctx.r3.u32, parameter = ctx.r4.u32;
  const uint32_t cue = call(addr::Stub_ReturnZero, {key, 0});
  if (cue == 0) {
    ctx.r3.u64 = uint64_t(int64_t(-1));
    return;
  }
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(cf::en::kOneFloat)));
  call(addr::ReturnMinusOne, {cue, 0, 0, parameter});
}

// (x, y, z, cue, parameter): the cue operation with the position built on the stack.
PPC_FUNC(ScriptNative_CueAtPosition) {
  namespace cf = cues_flow_detail;
  Caller call(ctx, base, cf::en::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t position = frame.Local(0);
  vela::StoreFloat(base, position, float(ctx.f1.f64));
  vela::StoreFloat(base, position + 4, float(ctx.f2.f64));
  vela::StoreFloat(base, position + 8, float(ctx.f3.f64));
  const uint32_t cue = ctx.r6.u32, parameter = ctx.r7.u32;
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(cf::en::kOneFloat)));
  call(addr::ReturnMinusOne, {cue, 0, position, parameter});
}

PPC_FUNC(FlowProgram_NextInstruction) {
  namespace cf = cues_flow_detail;
  const uint32_t program = ctx.r3.u32, instruction = ctx.r4.u32;
  if (instruction == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  Caller call(ctx, base, cf::en::kUnplacedRoutine);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t length = FlowInsn_Length(call, base, instruction);
  if (cf::Opcode(base, instruction) == cf::kEndOpcode) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t next = instruction + length;
  ctx.r3.u64 = next - program < vela::Load16(base, program + cf::kBlockSize) ? next : 0;
}

PPC_FUNC(FlowRecord_PackVectors) {
  namespace cf = cues_flow_detail;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t record = ctx.r3.u32, position = ctx.r4.u32, vector = ctx.r5.u32;
  const uint32_t cursor = frame.Local(0);
  vela::Store32(base, cursor, record + cf::kPackedPosition);
  Vec3_StoreBytes(base, position, cursor);
  vela::Store32(base, cursor, record + cf::kPackedVector);
  Vec4_StoreBytes(base, vector, cursor);
}

}  // namespace guest
