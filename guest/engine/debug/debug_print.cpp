// The debug print into the shared debug text buffer, the rotating number texts and the name hash.
#include "guest/console/crt_format/routines.h"
#include "guest/core/convert.h"
#include "guest/engine/debug/routines.h"
#include "guest/engine/engine_support.h"
#include "guest/platform/services/routines.h"

namespace guest {

namespace debug_print_detail {

constexpr uint32_t kDebugLogBuffer = 0x847FAB48u;
constexpr uint32_t kDebugLogBufferSize = 1024;
constexpr uint32_t kSinkFormatB = 0x820225A4u;
constexpr uint32_t kSinkFormat = 0x82003548u;
// The engine options pointer and the record that DebugLog_Configure fills.
constexpr uint32_t kOptionsPointer = 0x83A4EB30u;
constexpr uint32_t kOptionsRecord = 0x83A4EB34u;
// Engine settings +0x44: switches the display adjustment off.
constexpr uint32_t kSettingsDisplayByte = 0x8480BD14u;
constexpr uint32_t kDisplayDefault = 0x82000A24u;
constexpr uint32_t kDisplayLow = 0x8201EB70u;
constexpr uint32_t kDisplayHigh = 0x82004BCCu;
constexpr uint32_t kIntTextBuffers = 0x847FD230u;
constexpr uint32_t kIntTextIndex = 0x847FD270u;
constexpr uint32_t kIntFormat = 0x82022734u;

// The console convention for variable arguments: the caller's argument save area holds one 8-byte slot per
// argument register from r1 + 16 (r3) on; the list of variable arguments starts at the slot of r4.
constexpr uint32_t kArgSlot0 = 16;
constexpr uint32_t kArgSlotSize = 8;

// The prints' engine (format, up to seven arguments in registers, more on the caller's stack): when the
// debug output of the options record is enabled, formats into the debug text buffer and hands the text to the
// debug output sink with the print's level. A null options pointer counts as disabled.
void Print(vela::PPCContext& ctx, uint8_t* base, uint32_t level, uint32_t sink_format, uint32_t self) {
  const uint32_t format = ctx.r3.u32;
  const uint32_t save_area = ctx.r1.u32 + kArgSlot0;
  for (int r = 4; r <= 10; ++r) {
    vela::Store64(base, save_area + kArgSlotSize * uint32_t(r - 3), ctx.gpr(r).u64);
  }
  const uint32_t va_list = save_area + kArgSlotSize;
  StackFrame<0x60> frame(ctx, base, 0);
  CallA(ctx, base, addr::DebugLog_GetOptions, self);
  const uint32_t options = ctx.r3.u32;
  if (options == 0 || vela::Load8(base, options + 2) == 0) return;
  ctx.r3.u64 = GA(kDebugLogBuffer);
  ctx.r4.u64 = kDebugLogBufferSize;
  ctx.r5.u64 = format;
  ctx.r6.u64 = va_list;
  CallA(ctx, base, addr::Console_vsnprintf, self);
  ctx.r3.u64 = level;
  ctx.r4.u64 = 2;
  ctx.r5.u64 = GA(sink_format);
  ctx.r6.u64 = GA(kDebugLogBuffer);
  CallA(ctx, base, eng::kDebugOutputSink, self);
}

}  // namespace debug_print_detail

namespace dbg = debug_print_detail;

PPC_FUNC(DebugLogPrintB) { dbg::Print(ctx, base, 1, dbg::kSinkFormatB, addr::DebugLogPrintB); }
PPC_FUNC(DebugLogPrintA) { dbg::Print(ctx, base, 3, dbg::kSinkFormat, addr::DebugLogPrintA); }
PPC_FUNC(DebugLogChannelPrint) { dbg::Print(ctx, base, 4, dbg::kSinkFormat, addr::DebugLogChannelPrint); }

PPC_FUNC(DebugLog_GetOptions) { ctx.r3.u64 = vela::Load32(base, GA(dbg::kOptionsPointer)); }

// DebugLog_Configure(source): copies the source's option bytes +0, +1, +8 and +9 into the options record;
// 0 for a null source, else the byte copied last.
PPC_FUNC(DebugLog_Configure) {
  const uint32_t source = ctx.r3.u32;
  if (source == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t options = GA(dbg::kOptionsRecord);
  uint8_t last = 0;
  for (uint32_t offset : {0u, 1u, 8u, 9u}) {
    last = vela::Load8(base, source + offset);
    vela::Store8(base, options + offset, last);
  }
  ctx.r3.u64 = last;
}

// Options_DisplayAdjustActive: 1 while the options enable the display adjustment, the engine settings do
// not switch it off, and the display's mode scale less the default lies strictly between the two bounds.
PPC_FUNC(Options_DisplayAdjustActive) {
  Caller call(ctx, base, addr::Options_DisplayAdjustActive);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t options = call(addr::DebugLog_GetOptions);
  if (options == 0 || vela::Load8(base, options + 8) == 0 || vela::Load8(base, GA(dbg::kSettingsDisplayByte)) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::Display_GetAspectConstant);
  const double v = SubS(call.F1(), vela::LoadFloat(base, dbg::kDisplayDefault));
  const double low = vela::LoadFloat(base, dbg::kDisplayLow);
  const double high = vela::LoadFloat(base, dbg::kDisplayHigh);
  ctx.r3.u64 = (low < v && v < high) ? 1 : 0;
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

// Returns at once: no frame, no store, every register as the caller left it (r3 to r6 carry the level, the
// channel, the format and the text, and none of them is read).
PPC_FUNC(DebugOutputSink) {
  (void)ctx;
  (void)base;
}

}  // namespace guest
