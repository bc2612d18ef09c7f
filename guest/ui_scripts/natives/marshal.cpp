// The native marshaller: the fixed register layout of signature ids 1 to 213. Each case loads the argument
// words of a call block into the console's argument registers (a word into the integer register of its
// position, a float into the next floating-point register), calls the native and stores its result into
// the result cell. The layouts are the built-in signature rows: kind 5 is a float, every other kind a word;
// result kind 1 is none, 5 a float, any other a word.
#include <array>
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "guest/ui_scripts/natives/signature_rows.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_natives;

namespace {

struct Layout {
  bool marshalled = false;
  uint8_t count = 0;
  uint8_t float_mask = 0;  // bit k - 1 set: argument k is a float
  uint8_t result = 0;      // 0 none, 1 word, 2 float
};

constexpr bool Unmarshalled(uint32_t id) { return id == 0 || id > 213 || id == 60 || id == 190 || id == 207 || id == 208; }

constexpr std::array<Layout, kBuiltInSignatures> MakeLayouts() {
  std::array<Layout, kBuiltInSignatures> layouts{};
  for (uint32_t id = 0; id < kBuiltInSignatures; ++id) {
    const SignatureRow& row = kSignatureRows[id];
    Layout& l = layouts[id];
    l.marshalled = !Unmarshalled(id);
    l.count = uint8_t(row.count);
    for (uint32_t k = 0; k < row.count; ++k)
      if (row.kinds[k] == kKindFloat) l.float_mask = uint8_t(l.float_mask | (1u << k));
    l.result = row.result == kResultNone ? 0 : row.result == kKindFloat ? 2 : 1;
  }
  return layouts;
}

constexpr std::array<Layout, kBuiltInSignatures> kLayouts = MakeLayouts();

}  // namespace

// (native index, signature id, call block, result cell) -> 1 when the native was called, 0 when the id has
// no marshalling case (or the index names no registered native); then nothing is called or stored.
PPC_FUNC(CallNativeBySignature) {
  Caller call(ctx, base, addr::CallNativeBySignature);
  const uint32_t index = ctx.r3.u32, id = ctx.r4.u32, block = ctx.r5.u32, cell = ctx.r6.u32;
  const uint32_t held = vela::Load32(base, cell);
  // The index comes from a script's code: one at or past the count names no native.
  if (Unmarshalled(id) || index >= RegisteredNatives(base)) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  const Layout& layout = kLayouts[id];
  const uint32_t routine = vela::Load32(base, EntryAddress(index) + 4);
  int next_float = 1;
  for (uint32_t k = 1; k <= layout.count; ++k) {
    const uint32_t word = vela::Load32(base, block + 4 * k);
    if (layout.float_mask & (1u << (k - 1)))
      ctx.fpr(next_float++).f64 = double(std::bit_cast<float>(word));
    else
      ctx.gpr(2 + int(k)).u64 = word;
  }
  call.At(routine);
  uint32_t result = held;
  if (layout.result == 1) result = ctx.r3.u32;
  if (layout.result == 2) result = std::bit_cast<uint32_t>(float(ctx.f1.f64));
  vela::Store32(base, cell, result);
  ctx.r3.u64 = 1;
}

}  // namespace guest
