// The debug print into the shared debug text buffer, the rotating number texts and the name hash.
#include "guest/console/crt_format/routines.h"
#include "guest/core/convert.h"
#include "guest/engine/debug/routines.h"
#include "guest/engine/engine_support.h"
#include "guest/platform/services/routines.h"

namespace guest {

namespace debug_print_detail {

constexpr uint32_t kDebugLogChannelGet = ::guest::addr::DebugLogChannel_Get;
constexpr uint32_t kDebugLogBuffer = 0x847FAB48u;
constexpr uint32_t kDebugLogBufferSize = 1024;
constexpr uint32_t kSinkFormatB = 0x820225A4u;
constexpr uint32_t kIntTextBuffers = 0x847FD230u;
constexpr uint32_t kIntTextIndex = 0x847FD270u;
constexpr uint32_t kIntFormat = 0x82022734u;

// The console convention for variable arguments: the caller's argument save area holds one 8-byte slot per
// argument register from r1 + 16 (r3) on; the list of variable arguments starts at the slot of r4.
constexpr uint32_t kArgSlot0 = 16;
constexpr uint32_t kArgSlotSize = 8;

}  // namespace debug_print_detail

namespace dbg = debug_print_detail;

// DebugLogPrintB(format, up to seven arguments): formats into the debug text buffer when the current debug
// channel is enabled and hands the text to the debug output sink.
PPC_FUNC(DebugLogPrintB) {
  const uint32_t format = ctx.r3.u32;
  const uint32_t save_area = ctx.r1.u32 + dbg::kArgSlot0;
  for (int r = 4; r <= 10; ++r) {
    vela::Store64(base, save_area + dbg::kArgSlotSize * uint32_t(r - 3), ctx.gpr(r).u64);
  }
  const uint32_t va_list = save_area + dbg::kArgSlotSize;
  StackFrame<0x60> frame(ctx, base, 0);
  CallA(ctx, base, dbg::kDebugLogChannelGet, addr::DebugLogPrintB);
  const uint32_t channel = ctx.r3.u32;
  if (channel == 0 || vela::Load8(base, channel + 2) == 0) return;
  ctx.r3.u64 = GA(dbg::kDebugLogBuffer);
  ctx.r4.u64 = dbg::kDebugLogBufferSize;
  ctx.r5.u64 = format;
  ctx.r6.u64 = va_list;
  CallA(ctx, base, addr::Console_vsnprintf, addr::DebugLogPrintB);
  ctx.r3.u64 = 1;
  ctx.r4.u64 = 2;
  ctx.r5.u64 = GA(dbg::kSinkFormatB);
  ctx.r6.u64 = GA(dbg::kDebugLogBuffer);
  CallA(ctx, base, eng::kDebugOutputSink, addr::DebugLogPrintB);
}

// HashName(name): the engine's name hash is the case-insensitive string hash.
PPC_FUNC(HashName) { TailA(ctx, base, addr::HashStringNoCase); }

// FormatIntTemp(value): formats the value into the next of four rotating 16-byte buffers and returns it.
PPC_FUNC(FormatIntTemp) {
  const uint64_t value = ctx.r3.u64;
  const uint32_t index_word = GA(dbg::kIntTextIndex);
  const int32_t i = vela::LoadS32(base, index_word);
  const uint32_t buffer = GA(dbg::kIntTextBuffers) + 16u * uint32_t(i);
  vela::Store32(base, index_word, WrapAdd(i, 1) > 3 ? 0u : uint32_t(WrapAdd(i, 1)));
  StackFrame<0x60> frame(ctx, base, 0);
  ctx.r3.u64 = buffer;
  ctx.r4.u64 = GA(dbg::kIntFormat);
  ctx.r5.u64 = value;
  CallA(ctx, base, addr::FormatString, addr::FormatIntTemp);
  ctx.r3.u64 = buffer;
}

}  // namespace guest
