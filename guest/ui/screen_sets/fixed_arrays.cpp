// Fixed-capacity arrays of the screen-set code: a capacity chosen once, storage allocated once, elements
// appended in order and never removed. The set-up routines differ only in element size and type text.
#include "guest/ui/screen_sets/screen_sets.h"

namespace guest {

using namespace ::guest::guest_values;

namespace fixed_arrays_detail {

using namespace ::guest::screen_sets;

constexpr uint32_t kSetUpLine = 22;

struct SetUp {
  uint32_t self, size, type;
};
constexpr SetUp kInit4{addr::FixedArray_Init4, 4, 0x82024B44u};
constexpr SetUp kInit4B{addr::FixedArray_Init4B, 4, 0x82024B64u};
constexpr SetUp kInit4C{addr::FixedArray_Init4C, 4, 0x82024B8Cu};
constexpr SetUp kInit12{addr::FixedArray_Init12, 12, 0x82024BB0u};
constexpr SetUp kInit12B{addr::FixedArray_Init12B, 12, 0x82024BE4u};

// (array, capacity, mode): mode 2 takes tagged storage, mode 1 plain storage, other modes none.
void Init(vela::PPCContext& ctx, uint8_t* base, const SetUp& s) {
  const uint32_t array = ctx.r3.u32, capacity = ctx.r4.u32, mode = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, s.self);
  vela::Store32(base, array + kArrCapacity, capacity);
  vela::Store32(base, array + kArrMode, mode);
  if (mode == 2) {
    vela::Store32(base, array + kArrData, Alloc(call, capacity * s.size, kSetUpLine, s.type, kArraySource));
  } else if (mode == 1) {
    vela::Store32(base, array + kArrData, call(addr::Mem_Alloc, {capacity * s.size}));
  }
}

// (array, capacity, mode): an empty array, then the set-up.
void Create(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t init) {
  vela::Store32(base, ctx.r3.u32 + kArrCount, 0);
  Caller call(ctx, base, self);
  call.Tail(init, {ctx.r3.u64, ctx.r4.u64, ctx.r5.u64});
}

// The address of the next element of `size` bytes, counted in; 0 when the array has no room for it: an
// append never writes past the storage.
uint32_t Next(uint8_t* base, uint32_t array, uint32_t capacity_at, uint32_t count_at, uint32_t size) {
  const uint32_t data = vela::Load32(base, array + kArrData);
  const uint32_t count = vela::Load32(base, array + count_at);
  if (data == 0 || count >= vela::Load32(base, array + capacity_at)) return 0;
  vela::Store32(base, array + count_at, count + 1);
  return data + count * size;
}

}  // namespace fixed_arrays_detail

namespace fad = fixed_arrays_detail;

PPC_FUNC(FixedArray_Init4) { fad::Init(ctx, base, fad::kInit4); }
PPC_FUNC(FixedArray_Init4B) { fad::Init(ctx, base, fad::kInit4B); }
PPC_FUNC(FixedArray_Init4C) { fad::Init(ctx, base, fad::kInit4C); }
PPC_FUNC(FixedArray_Init12) { fad::Init(ctx, base, fad::kInit12); }
PPC_FUNC(FixedArray_Init12B) { fad::Init(ctx, base, fad::kInit12B); }

PPC_FUNC(FixedArray_Create4C) { fad::Create(ctx, base, addr::FixedArray_Create4C, addr::FixedArray_Init4C); }
PPC_FUNC(FixedArray_Create12) { fad::Create(ctx, base, addr::FixedArray_Create12, addr::FixedArray_Init12); }
PPC_FUNC(FixedArray_Create12B) { fad::Create(ctx, base, addr::FixedArray_Create12B, addr::FixedArray_Init12B); }

PPC_FUNC(FixedArray_PushWord) {
  const uint32_t at = fad::Next(base, ctx.r3.u32, screen_sets::kArrCapacity, screen_sets::kArrCount, 4);
  if (at != 0) vela::Store32(base, at, ctx.r4.u32);
}

// FixedArray_Push12(array, entry by value): the first eight bytes in r4, the last four in r5's high half.
PPC_FUNC(FixedArray_Push12) {
  const uint64_t first = ctx.r4.u64, last = ctx.r5.u64;
  const uint32_t at = fad::Next(base, ctx.r3.u32, screen_sets::kArrCapacity, screen_sets::kArrCount, 12);
  if (at == 0) return;
  vela::Store32(base, at, uint32_t(first >> 32));
  vela::Store32(base, at + 4, uint32_t(first));
  vela::Store32(base, at + 8, uint32_t(last >> 32));
}

PPC_FUNC(FixedArray_Emplace12) {
  ctx.r3.u64 = fad::Next(base, ctx.r3.u32, screen_sets::kArrCapacity, screen_sets::kArrCount, 12);
}

// FixedArray_Emplace48(record): the owner keeps data, capacity and count in its first three words.
PPC_FUNC(FixedArray_Emplace48) {
  ctx.r3.u64 = fad::Next(base, ctx.r3.u32, screen_sets::kEventCapacity, screen_sets::kEventCount, 48);
}

PPC_FUNC(FixedArray_Release) {
  const uint32_t array = ctx.r3.u32;
  const uint32_t data = vela::Load32(base, array + screen_sets::kArrData);
  const uint32_t mode = vela::Load32(base, array + screen_sets::kArrMode);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::FixedArray_Release);
  if (data != 0 && (mode == 1 || mode == 2)) call(addr::Mem_Free, {data});
  for (uint32_t w : {screen_sets::kArrData, screen_sets::kArrCapacity, screen_sets::kArrMode}) {
    vela::Store32(base, array + w, 0);
  }
}

}  // namespace guest
