// The growable arrays: creation, growth by doubling, slot access, insertion, removal, sort and copy, and the
// UTF-8 to UTF-16 conversion whose result the system dialogs take.
#include "guest/ui/arrays/dyn_array.h"

#include <string>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/arrays/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace dyn_array {
namespace {

// The allocation tags: the source text, the site text and the line.
constexpr uint32_t kTagSource = 0x820253E8u, kTagRecord = 0x82025454u, kTagStorage = 0x820253FCu;
constexpr uint32_t kRecordLine = 31, kStorageLine = 385;
// The debug message formats.
constexpr uint32_t kMsgNoRecord = 0x82025434u, kMsgZeroCapacity = 0x82025410u;
constexpr uint32_t kMsgNoStorage = 0x820253C4u, kMsgNoComparator = 0x8202538Cu;

int32_t Field(const uint8_t* base, uint32_t array, uint32_t field) {
  return int32_t(vela::Load32(base, array + field));
}
void SetField(uint8_t* base, uint32_t array, uint32_t field, uint32_t value) {
  vela::Store32(base, array + field, value);
}
uint32_t Slot(const uint8_t* base, uint32_t array, int32_t index) {
  return vela::Load32(base, array + kData) + uint32_t(index) * uint32_t(Field(base, array, kElementSize));
}

// The growth step: r < 0 doubles the capacity (at least 1); r at most the capacity only lowers the count.
int32_t SetCapacity(Caller& call, uint8_t* base, uint32_t array, int32_t requested) {
  const int32_t capacity = Field(base, array, kCapacity), count = Field(base, array, kCount);
  int32_t wanted = requested;
  if (requested < 0) {
    wanted = int32_t(uint32_t(capacity) * 2u);
    if (wanted < 1) wanted = 1;
  } else if (requested <= capacity) {
    if (requested < count) SetField(base, array, kCount, uint32_t(requested));
    return 0;
  }
  const uint32_t size = uint32_t(Field(base, array, kElementSize));
  const uint64_t wide_bytes = uint64_t(uint32_t(wanted)) * size;
  const uint32_t bytes = uint32_t(wide_bytes);
  // A size whose bytes pass the 32-bit range (a count from a screen set can ask for one) cannot be had: it
  // is refused as memory that ran out, rather than allocated short of the capacity it records.
  const uint32_t block = wide_bytes > 0xFFFFFFFFull
                             ? 0
                             : call(addr::Mem_AllocTagged, {bytes, GA(kTagSource), GA(kTagStorage), kStorageLine});
  if (block == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoStorage)});
    return kAllocationFailed;
  }
  vela::GuestFill(base, block, 0, bytes);
  const uint32_t old = vela::Load32(base, array + kData);
  if (old != 0) {
    if (count > 0) vela::GuestCopy(base, block, old, uint32_t(count) * size);
    call(addr::Mem_FreeTagged, {old});
  }
  SetField(base, array, kData, block);
  SetField(base, array, kCapacity, uint32_t(wanted));
  return 0;
}

// Inserts at slot p (0 <= p <= count), shifting the later elements up one at a time from the top. An array
// that is full and cannot grow keeps its elements and count.
int32_t InsertAtPosition(Caller& call, uint8_t* base, uint32_t array, uint32_t element, int32_t p) {
  if (Field(base, array, kCapacity) < Field(base, array, kCount) + 1) SetCapacity(call, base, array, -1);
  const int32_t count = Field(base, array, kCount);
  if (Field(base, array, kCapacity) < count + 1) return kAllocationFailed;
  const uint32_t size = uint32_t(Field(base, array, kElementSize));
  for (int32_t j = count; j > p; --j) vela::GuestCopy(base, Slot(base, array, j), Slot(base, array, j - 1), size);
  vela::GuestCopy(base, Slot(base, array, p), element, size);
  SetField(base, array, kCount, uint32_t(count + 1));
  return 0;
}

}  // namespace

void DynArray_Destroy(Caller& call, uint8_t* base, uint32_t array) {
  const uint32_t data = vela::Load32(base, array + kData);
  if (data != 0) call(addr::Mem_FreeTagged, {data});
  call(addr::Mem_FreeTagged, {array});
}

int32_t DynArray_InsertAt(Caller& call, uint8_t* base, uint32_t array, uint32_t element, int32_t index) {
  const int32_t count = Field(base, array, kCount);
  return InsertAtPosition(call, base, array, element, index < count ? index : count);
}

int32_t DynArray_InsertAfter(Caller& call, uint8_t* base, uint32_t array, uint32_t element, int32_t index) {
  const int32_t count = Field(base, array, kCount);
  int64_t p = int64_t(index) + 1;
  if (p < 0) p = 0;
  if (p > count) p = count;
  return InsertAtPosition(call, base, array, element, int32_t(p));
}

int32_t DynArray_Sort(Caller& call, uint8_t* base, uint32_t array, uint32_t comparator) {
  if (comparator == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoComparator)});
    return kAllocationFailed;
  }
  const int32_t count = Field(base, array, kCount);
  if (count > 0) {
    call(addr::Console_qsort, {vela::Load32(base, array + kData), uint32_t(count),
                               uint32_t(Field(base, array, kElementSize)), comparator});
  }
  return 0;
}

}  // namespace dyn_array

namespace {
void ReturnStatus(vela::PPCContext& ctx, int32_t status) { ctx.r3.s64 = status; }
}  // namespace

// (array r3): frees the storage and the record.
PPC_FUNC(DynArray_Destroy) {
  Caller call(ctx, base, addr::DynArray_Destroy);
  const KeepReturnAddress keep(ctx);
  dyn_array::DynArray_Destroy(call, base, ctx.r3.u32);
}

PPC_FUNC(DynArray_At) {
  const uint32_t array = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  if (index < 0 || index >= dyn_array::Field(base, array, dyn_array::kCapacity)) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = dyn_array::Slot(base, array, index);
}

PPC_FUNC(DynArray_Clear) {
  vela::Store32(base, ctx.r3.u32 + dyn_array::kCount, 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(DynArray_RemoveAt) {
  const uint32_t array = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  const int32_t count = dyn_array::Field(base, array, dyn_array::kCount);
  if (index < count - 1) {
    const uint32_t size = uint32_t(dyn_array::Field(base, array, dyn_array::kElementSize));
    vela::GuestCopy(base, dyn_array::Slot(base, array, index), dyn_array::Slot(base, array, index + 1),
              uint32_t(count - index - 1) * size);
  }
  dyn_array::SetField(base, array, dyn_array::kCount, uint32_t(count - 1));
  ctx.r3.u64 = 0;
}

PPC_FUNC(DynArray_SetCapacity) {
  Caller call(ctx, base, addr::DynArray_SetCapacity);
  const uint32_t array = ctx.r3.u32;
  const int32_t requested = ctx.r4.s32;
  ReturnStatus(ctx, dyn_array::SetCapacity(call, base, array, requested));
}

PPC_FUNC(DynArray_Create) {
  Caller call(ctx, base, addr::DynArray_Create);
  uint32_t capacity = ctx.r3.u32;
  const uint32_t size = ctx.r4.u32;
  const uint32_t array = call(addr::Mem_AllocTagged, {dyn_array::kRecordSize, GA(dyn_array::kTagSource),
                                                      GA(dyn_array::kTagRecord), dyn_array::kRecordLine});
  if (array == 0) {
    call(addr::DebugLogChannelPrint, {GA(dyn_array::kMsgNoRecord)});
    ctx.r3.u64 = 0;
    return;
  }
  if (capacity == 0) {
    call(addr::DebugLogPrintA, {GA(dyn_array::kMsgZeroCapacity)});
    capacity = 1;
  }
  dyn_array::SetField(base, array, dyn_array::kElementSize, size);
  dyn_array::SetField(base, array, dyn_array::kCount, 0);
  dyn_array::SetField(base, array, dyn_array::kCapacity, 0);
  dyn_array::SetField(base, array, dyn_array::kData, 0);
  dyn_array::SetCapacity(call, base, array, int32_t(capacity));
  ctx.r3.u64 = array;
}

// The destination takes the source's element size, capacity and elements. The game's routine leaves the
// destination's count at 0 although it copies the source's elements; here the count follows the source, so
// a cloned element keeps its entries.
PPC_FUNC(DynArray_CopyFrom) {
  Caller call(ctx, base, addr::DynArray_CopyFrom);
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32;
  using dyn_array::Field;
  dyn_array::SetField(base, to, dyn_array::kCount, 0);
  const int32_t from_size = Field(base, from, dyn_array::kElementSize);
  const int64_t old_bytes = int64_t(Field(base, to, dyn_array::kCapacity)) * Field(base, to, dyn_array::kElementSize);
  // A source element size of 0 would trap the host's divide; the destination then keeps no slots.
  const int64_t converted = from_size == 0 ? 0 : old_bytes / from_size;
  dyn_array::SetField(base, to, dyn_array::kCapacity, uint32_t(int32_t(converted)));
  dyn_array::SetField(base, to, dyn_array::kElementSize, uint32_t(from_size));
  const int32_t status = dyn_array::SetCapacity(call, base, to, Field(base, from, dyn_array::kCapacity));
  const int32_t count = Field(base, from, dyn_array::kCount);
  if (status == 0 && count > 0) {
    vela::GuestCopy(base, vela::Load32(base, to + dyn_array::kData), vela::Load32(base, from + dyn_array::kData),
              uint32_t(count) * uint32_t(from_size));
    dyn_array::SetField(base, to, dyn_array::kCount, uint32_t(count));
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(DynArray_Append) {
  Caller call(ctx, base, addr::DynArray_Append);
  const uint32_t array = ctx.r3.u32, element = ctx.r4.u32;
  const int32_t count = dyn_array::Field(base, array, dyn_array::kCount);
  ReturnStatus(ctx, dyn_array::DynArray_InsertAfter(call, base, array, element, count - 1));
}

// The system's UTF-8 to UTF-16 conversion (code page 65001, no flags) over the text and its terminator;
// an ill-formed sequence becomes the replacement character, as the system's conversion gives it.
PPC_FUNC(Text_ToWide) {
  Caller call(ctx, base, addr::Text_ToWide);
  const uint32_t text = ctx.r3.u32;
  std::u16string wide;
  uint32_t at = text;
  for (;;) {
    const uint8_t b = vela::Load8(base, at++);
    uint32_t cp = b, need = 0;
    if (b >= 0xF0 && b < 0xF5) cp = b & 0x07, need = 3;
    else if (b >= 0xE0 && b < 0xF0) cp = b & 0x0F, need = 2;
    else if (b >= 0xC2 && b < 0xE0) cp = b & 0x1F, need = 1;
    else if (b >= 0x80) cp = 0xFFFD;
    for (uint32_t k = 0; k < need; ++k) {
      const uint8_t c = vela::Load8(base, at);
      if ((c & 0xC0) != 0x80) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
      ++at;
    }
    if (need > 0 && cp != 0xFFFD) {
      const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
      if (cp < least[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      wide.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(char16_t(cp));
    }
    if (b == 0) break;
  }
  const uint32_t units = uint32_t(wide.size());
  const uint32_t out = call(addr::Mem_Alloc, {units * 2});
  if (out != 0) {
    for (uint32_t i = 0; i < units; ++i) vela::Store16(base, out + 2 * i, uint16_t(wide[i]));
  }
  ctx.r3.u64 = out;
}

}  // namespace guest
