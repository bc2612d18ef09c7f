// The effect renderer's depth sort of its 12-byte draw records, back to front (largest depth key first):
// range sorting with a median of three on an explicit stack, then a sentinel and an insertion pass.
#include <array>
#include <bit>
#include <tuple>
#include <utility>

#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace depth_sort_detail {

constexpr uint32_t kRecord = 12;
constexpr uint32_t kSmallRange = 5;
// Pending ranges: the larger part is pushed, so the depth stays within the base-2 logarithm of the count.
constexpr size_t kStackDepth = 40;

class Records {
 public:
  Records(uint8_t* base, uint32_t first) : base_(base), first_(first) {}
  float Key(uint32_t at) const { return vela::LoadFloat(base_, at + 4); }
  void Swap(uint32_t a, uint32_t b) {
    if (a == b) return;
    for (uint32_t k = 0; k < kRecord; k += 4) {
      const uint32_t x = vela::Load32(base_, a + k);
      vela::Store32(base_, a + k, vela::Load32(base_, b + k));
      vela::Store32(base_, b + k, x);
    }
  }
  uint32_t At(uint32_t index) const { return first_ + kRecord * index; }

 private:
  uint8_t* base_;
  uint32_t first_;
};

uint32_t Count(uint32_t lo, uint32_t hi) { return hi >= lo ? (hi - lo) / kRecord + 1 : 0; }

// Splits [lo, hi] around the median of three; returns the two parts' bounds (j, i).
std::pair<uint32_t, uint32_t> Partition(Records& r, uint32_t lo, uint32_t hi) {
  const uint32_t mid = lo + ((hi - lo) / kRecord / 2) * kRecord;
  if (r.Key(mid) > r.Key(lo)) r.Swap(mid, lo);
  if (r.Key(mid) < r.Key(hi)) r.Swap(mid, hi);
  if (r.Key(lo) < r.Key(mid)) r.Swap(lo, mid);
  uint32_t pivot = mid;
  uint32_t i = lo + kRecord, j = hi - kRecord;
  while (i <= j) {
    // Equal keys order by position around the pivot, so the pivot itself stops both scans; the bounds keep a
    // scan inside the range whatever the keys hold.
    while (i < hi && (r.Key(i) > r.Key(pivot) || (r.Key(i) == r.Key(pivot) && i < pivot))) i += kRecord;
    while (j > lo && (r.Key(j) < r.Key(pivot) || (r.Key(j) == r.Key(pivot) && pivot < j))) j -= kRecord;
    if (i < j) {
      r.Swap(i, j);
      if (pivot == i) {
        pivot = j;
      } else if (pivot == j) {
        pivot = i;
      }
      i += kRecord;
      j -= kRecord;
    } else if (i == j) {
      i += kRecord;
      j -= kRecord;
      break;
    } else {
      break;
    }
  }
  return {j, i};
}

void SortRanges(Records& r, uint32_t count) {
  std::array<std::pair<uint32_t, uint32_t>, kStackDepth> stack{};
  size_t depth = 0;
  uint32_t lo = r.At(0), hi = r.At(count - 1);
  for (;;) {
    const auto [j, i] = Partition(r, lo, hi);
    const uint32_t left = Count(lo, j), right = Count(i, hi);
    const bool split_left = left > kSmallRange, split_right = right > kSmallRange;
    if (split_left && split_right) {
      const bool push_left = left > right;
      if (depth < stack.size()) {
        stack[depth++] = push_left ? std::pair{lo, j} : std::pair{i, hi};
      }
      if (push_left) {
        lo = i;
      } else {
        hi = j;
      }
    } else if (split_left) {
      hi = j;
    } else if (split_right) {
      lo = i;
    } else {
      if (depth == 0) return;
      std::tie(lo, hi) = stack[--depth];
    }
  }
}

}  // namespace depth_sort_detail

namespace dsd = depth_sort_detail;

// DrawList_SortByDepth(records, count): in place, largest key first. Equal keys keep a fixed order for a
// given input; a NaN key compares false both ways.
PPC_FUNC(DrawList_SortByDepth) {
  const uint32_t first = ctx.r3.u32;
  const uint32_t count = ctx.r4.u32;
  if (int32_t(count) < 2) return;
  dsd::Records r(base, first);
  if (count >= dsd::kSmallRange) dsd::SortRanges(r, count);
  const uint32_t head = count < dsd::kSmallRange ? count : dsd::kSmallRange;
  uint32_t best = r.At(0);
  for (uint32_t k = 1; k < head; ++k) {
    if (r.Key(r.At(k)) > r.Key(best)) best = r.At(k);
  }
  r.Swap(r.At(0), best);
  for (uint32_t k = 1; k < count; ++k) {
    std::array<uint32_t, 3> taken{};
    for (uint32_t w = 0; w < 3; ++w) taken[w] = vela::Load32(base, r.At(k) + 4 * w);
    const float key = std::bit_cast<float>(taken[1]);
    uint32_t m = k;
    while (m > 0 && r.Key(r.At(m - 1)) < key) {
      for (uint32_t w = 0; w < 3; ++w) vela::Store32(base, r.At(m) + 4 * w, vela::Load32(base, r.At(m - 1) + 4 * w));
      --m;
    }
    if (m != k) {
      for (uint32_t w = 0; w < 3; ++w) vela::Store32(base, r.At(m) + 4 * w, taken[w]);
    }
  }
}

}  // namespace guest
