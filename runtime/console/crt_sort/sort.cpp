// qsort of the console C runtime: sorts guest memory in place, comparing through the guest comparator.
#include <algorithm>

#include "guest/console/crt_sort/routines.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::crt_sort_detail {

struct Sorter {
  vela::PPCContext& ctx;
  uint8_t* base;
  uint32_t first;
  uint32_t width;
  uint32_t compare;

  uint32_t At(uint32_t i) const { return first + i * width; }
  int32_t Compare(uint32_t i, uint32_t j) {
    ctx.r3.u64 = At(i);
    ctx.r4.u64 = At(j);
    vela::Call(ctx, base, compare, addr::Console_qsort + 4);
    return ctx.r3.s32;
  }
  void Swap(uint32_t i, uint32_t j) {
    if (i == j) return;
    uint8_t* a = vela::GuestPtr(base, At(i));
    std::swap_ranges(a, a + width, vela::GuestPtr(base, At(j)));
  }
  // Heap sort: in place, O(n log n) comparisons whatever the input.
  void SiftDown(uint32_t root, uint32_t count) {
    for (;;) {
      uint32_t child = 2 * root + 1;
      if (child >= count) return;
      if (child + 1 < count && Compare(child, child + 1) < 0) ++child;
      if (Compare(root, child) >= 0) return;
      Swap(root, child);
      root = child;
    }
  }
  void Sort(uint32_t count) {
    for (uint32_t i = count / 2; i-- > 0;) SiftDown(i, count);
    for (uint32_t end = count; end-- > 1;) {
      Swap(0, end);
      SiftDown(0, end);
    }
  }
};

}  // namespace guest::crt_sort_detail

namespace guest {

// qsort: r3 first element, r4 count, r5 element width, r6 comparator (r3, r4 = two elements; r3 < 0, 0 or
// > 0). Nothing is returned.
PPC_FUNC(Console_qsort) {
  const uint32_t first = ctx.r3.u32;
  const uint32_t count = ctx.r4.u32;
  const uint32_t width = ctx.r5.u32;
  const uint32_t compare = ctx.r6.u32;
  if (count < 2 || width == 0 || compare == 0) return;
  if (uint64_t(count) * width > 0x40000000ull) return;  // not a real array
  crt_sort_detail::Sorter sorter{ctx, base, first, width, compare};
  sorter.Sort(count);
}

}  // namespace guest
