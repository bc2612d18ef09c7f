// The slot and flag accessors of a variable block (1,024 bytes: the signature word, then 255 slots of 32
// bits holding integers or single floats), and the parsers of attribute texts: a boolean, a boolean that
// sets or clears flag bits, and a three-float vector.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace var_blocks_detail {

// The block: its size, the first slot, the last slot number and the last flag number accepted.
constexpr uint32_t kBlockSize = 1024;
constexpr uint32_t kSlots = 4;
constexpr uint32_t kLastSlot = 254;
constexpr uint32_t kLastFlag = 8158;
constexpr uint32_t kFlagsPerSlot = 32;

// The engine's 0.0 and the three-float format of the game image.
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kVector3Format = 0x82025D80u;
constexpr uint32_t kVector3Lanes = 3;

uint32_t SlotAddress(uint32_t block, uint32_t slot) { return block + kSlots + 4 * slot; }

// The guest runtime's decimal text-to-integer conversion, as far as whether it gives 0: white space, an
// optional sign, then the digits; any non-zero digit in that run makes the value non-zero (a value beyond
// the range saturates, which is not 0 either).
bool DecimalIsNonZero(const uint8_t* base, uint32_t text) {
  uint32_t at = text;
  const auto space = [](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (space(vela::Load8(base, at))) ++at;
  const uint8_t sign = vela::Load8(base, at);
  if (sign == '+' || sign == '-') ++at;
  for (uint8_t c = vela::Load8(base, at); c >= '0' && c <= '9'; c = vela::Load8(base, ++at)) {
    if (c != '0') return true;
  }
  return false;
}

// The guest runtime's lower-casing: only A-Z change.
uint8_t Lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + ('a' - 'A')) : c; }

}  // namespace var_blocks_detail

PPC_FUNC(VarBlock_Clear) {
  Caller call(ctx, base, addr::VarBlock_Clear);
  call.Tail(addr::Console_memset, {ctx.r3.u32, 0, var_blocks_detail::kBlockSize});
}

PPC_FUNC(VarBlock_SetBit) {
  namespace d = var_blocks_detail;
  const uint32_t block = ctx.r3.u32;
  const uint32_t flag = ctx.r4.u32;
  if (flag > d::kLastFlag) return;
  const uint32_t at = d::SlotAddress(block, flag / d::kFlagsPerSlot);
  const uint32_t bit = 1u << (flag % d::kFlagsPerSlot);
  const uint32_t word = vela::Load32(base, at);
  vela::Store32(base, at, ctx.r5.u32 != 0 ? (word | bit) : (word & ~bit));
}

PPC_FUNC(VarBlock_TestBit) {
  namespace d = var_blocks_detail;
  const uint32_t block = ctx.r3.u32;
  const uint32_t flag = ctx.r4.u32;
  if (flag > d::kLastFlag) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t word = vela::Load32(base, d::SlotAddress(block, flag / d::kFlagsPerSlot));
  ctx.r3.u64 = (word >> (flag % d::kFlagsPerSlot)) & 1u;
}

PPC_FUNC(VarBlock_SetWord) {
  namespace d = var_blocks_detail;
  if (ctx.r4.u32 > d::kLastSlot) return;
  vela::Store32(base, d::SlotAddress(ctx.r3.u32, ctx.r4.u32), ctx.r5.u32);
}

PPC_FUNC(VarBlock_AddWord) {
  Caller call(ctx, base, addr::VarBlock_AddWord);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t block = ctx.r3.u32;
  const uint32_t slot = ctx.r4.u32;
  const uint32_t delta = ctx.r5.u32;
  const uint32_t word = call(addr::VarBlock_GetWord, {block, slot});
  call(addr::VarBlock_SetWord, {block, slot, word + delta});
}

PPC_FUNC(VarBlock_SetFloat) {
  namespace d = var_blocks_detail;
  if (ctx.r4.u32 > d::kLastSlot) return;
  guest_values::PutFloat(base, d::SlotAddress(ctx.r3.u32, ctx.r4.u32), ctx.f1.f64);
}

PPC_FUNC(VarBlock_GetFloat) {
  namespace d = var_blocks_detail;
  if (ctx.r4.u32 > d::kLastSlot) {
    ctx.f1.f64 = guest_values::Constant(base, d::kZero);
    return;
  }
  ctx.f1.f64 = guest_values::FloatAt(base, d::SlotAddress(ctx.r3.u32, ctx.r4.u32));
}

PPC_FUNC(VarBlock_AddFloat) {
  Caller call(ctx, base, addr::VarBlock_AddFloat);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t block = ctx.r3.u32;
  const uint32_t slot = ctx.r4.u32;
  const double delta = ctx.f1.f64;
  call(addr::VarBlock_GetFloat, {block, slot});
  const double sum = AddS(call.F1(), delta);
  call(addr::VarBlock_SetFloat, {block, slot}, {sum});
}

PPC_FUNC(Text_ParseBool) {
  namespace d = var_blocks_detail;
  const uint32_t text = ctx.r3.u32;
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint8_t first = d::Lower(vela::Load8(base, text));
  if (first == 0 || first == '0' || first == 'f') {
    ctx.r3.u64 = 0;
    return;
  }
  if (first == '1' || first == 't') {
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = d::DecimalIsNonZero(base, text) ? 1 : 0;
}

PPC_FUNC(Text_ApplyBoolFlag) {
  Caller call(ctx, base, addr::Text_ApplyBoolFlag);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t text = ctx.r3.u32;
  const uint32_t flags_at = ctx.r4.u32;
  const uint32_t mask = ctx.r5.u32;
  const uint32_t on = call(addr::Text_ParseBool, {text});
  const uint32_t word = vela::Load32(base, flags_at);
  vela::Store32(base, flags_at, on == 1 ? (word | mask) : (word & ~mask));
}

// The local vector's lanes start at 0 (the game leaves what its stack held), so lanes the scan does not
// fill, and the fourth lane, are 0.
PPC_FUNC(Text_ParseVector3) {
  namespace d = var_blocks_detail;
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t text = ctx.r3.u32;
  const uint32_t destination = VectorAddress(ctx.r4.u32);
  const uint32_t lanes = frame.Local(0);
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, lanes + i, 0);
  ScanFormat(base, text, GA(d::kVector3Format), {lanes, lanes + 4, lanes + 8});
  static_assert(d::kVector3Lanes == 3);
  vela::GuestCopy(base, destination, lanes, 16);
}

}  // namespace guest
