// Graph data sets: +0x00 value type, +0x04 point count, +0x08 flags, +0x0C value buffer, +0x14..+0x20 the X
// and Y ranges, +0x24..+0x30 their limits, +0x34/+0x38 the margin fractions, +0x3C..+0x50 style values. The
// graph (kind 9) keeps its data-set count at +0x178 and the array at +0x17C.
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/graphs/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace graph_data_detail {

namespace gv = guest_values;

constexpr uint32_t kType = 0x00, kCount = 0x04, kFlags = 0x08, kBuffer = 0x0C;
constexpr uint32_t kMinY = 0x1C, kMaxY = 0x20, kLimitLowY = 0x2C, kLimitHighY = 0x30, kMarginY = 0x38;
constexpr uint32_t kSetBytes = 88;
constexpr uint32_t kStyle0 = 0x3C, kStyle1 = 0x40;
// kOwnsBuffer decides whether UIGraphDataSet_Resize may free and clear the buffer, and kTotalMode
// makes UIGraph_SetPointY recompute the total after each write.
constexpr uint32_t kHasValues = 0x001, kOwnsBuffer = 0x002, kTotalMode = 0x010, kXStale = 0x020, kYStale = 0x040;
constexpr uint32_t kInitFlags = 0x78C;
// This is kHasValues | kXStale | kYStale (0x001 + 0x020 + 0x040); kOwnsBuffer is not part of it.
constexpr uint32_t kBufferFlags = 0x061;
constexpr uint32_t kGraphFlags = 0x070, kGraphSetCount = 0x178, kGraphSets = 0x17C, kGraphChanged = 0x10;
// Float constants of the game's data.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kHalf = 0x82000AD8u, kStyleDefault = 0x8200D9C8u;
constexpr uint32_t kLimitLowDefault = 0x8200E3D4u, kLimitHighDefault = 0x820277B0u;
constexpr uint32_t kFlatLow = 0x8201EB70u, kFlatHigh = 0x82004BCCu, kTotalFloor = 0x8202478Cu;

enum ValueType : uint32_t { kIndexToFloat = 0, kFloatToIndex = 1, kPair = 2, kVector = 3, kInteger = 4 };
// Bytes per point. A type outside the enum counts as 4 bytes, like the single-word types.
uint32_t TypeSize(uint32_t type) { return type == kPair ? 8 : type == kVector ? 16 : 4; }

uint32_t Word(const uint8_t* base, uint32_t set, uint32_t field) { return vela::Load32(base, set + field); }
void SetFlags(uint8_t* base, uint32_t set, uint32_t v) { vela::Store32(base, set + kFlags, v); }

// The value of point i (clamped to the set) on axis y (false: X).
double Value(const uint8_t* base, uint32_t set, int32_t i, bool y) {
  const int32_t count = int32_t(Word(base, set, kCount));
  if (i < 0) i = 0;
  // An index past the end reads the last point: with 5 points, index 9 becomes 4.
  if (i > count - 1) i = count - 1;
  const uint32_t type = Word(base, set, kType);
  // Point 3 of a kPair set starts 24 bytes into the buffer, with its X there and its Y at 28.
  const uint32_t at = Word(base, set, kBuffer) + uint32_t(i) * TypeSize(type);
  switch (type) {
    case kIndexToFloat:
      // Only Y is stored for this type; X is the point's own index. kFloatToIndex is the mirror
      // case.
      return y ? gv::FloatAt(base, at) : double(float(i));
    case kFloatToIndex:
      return y ? double(float(i)) : gv::FloatAt(base, at);
    case kPair:
    case kVector:
      return gv::FloatAt(base, at + (y ? 4 : 0));
    case kInteger:
      // Both axes give the same stored integer. The float step rounds large values: 16777217 comes
      // back as 16777216.
      return double(float(int32_t(vela::Load32(base, at))));
    default:
      return gv::Constant(base, kZero);
  }
}

double GetY(Caller& call, uint32_t set, int32_t i) {
  call(addr::UIGraphDataSet_GetY, {set, uint64_t(int64_t(i))});
  return call.F1();
}

// The float converted toward zero into 32 bits, saturating; NaN gives the lowest value.
uint32_t ToInteger(double v) {
  // The range tests must come before the cast, because converting an out-of-range or NaN double to
  // int32_t is undefined in C++. In range, 2.9 gives 2 and -2.9 gives -2.
  if (std::isnan(v) || v < -2147483648.0) return 0x80000000u;
  if (v >= 2147483647.0) return 0x7FFFFFFFu;
  return uint32_t(int32_t(v));
}

bool HasSet(const uint8_t* base, uint32_t graph, uint32_t n) {
  return Word(base, graph, kGraphSets) != 0 && int32_t(n) < int32_t(Word(base, graph, kGraphSetCount));
}
uint32_t SetOf(const uint8_t* base, uint32_t graph, uint32_t n) { return Word(base, graph, kGraphSets) + n * kSetBytes; }
void MarkGraphChanged(uint8_t* base, uint32_t graph) {
  vela::Store32(base, graph + kGraphFlags, Word(base, graph, kGraphFlags) | kGraphChanged);
}

}  // namespace graph_data_detail

PPC_FUNC(UIGraph_ResizeDataSetThunk) { TailA(ctx, base, addr::UIGraph_ResizeDataSet); }
PPC_FUNC(UIGraph_SetPointYThunk) { TailA(ctx, base, addr::UIGraph_SetPointY); }
PPC_FUNC(UIGraph_SetDataSetBufferThunk) { TailA(ctx, base, addr::UIGraph_SetDataSetBuffer); }

PPC_FUNC(UIGraphDataSet_TypeFromNameHash) {
  const uint32_t hash = ctx.r3.u32;
  // The results are ValueType numbers, so an unknown hash falls back to kIndexToFloat.
  ctx.r3.u64 = hash == 0x3E5E4FB1u ? 1 : hash == 0xE25C86EBu ? 2 : hash == 0x955BB67Du ? 3 : hash == 0x869311C9u ? 4 : 0;
}

PPC_FUNC(UIGraphDataSet_Init) {
  namespace d = graph_data_detail;
  namespace gv = guest_values;
  const uint32_t set = ctx.r3.u32;
  // The fill leaves type kIndexToFloat, no points and no buffer. A buffer pointer already in the
  // record is dropped without being freed.
  vela::GuestFill(base, set, 0, d::kSetBytes);
  // 0x18 and 0x20 are the upper ends of the X and Y ranges; the lower ends keep the zero from the
  // fill.
  for (uint32_t f : {0x18u, 0x20u, 0x3Cu, 0x40u, 0x44u, 0x4Cu}) gv::PutFloat(base, set + f, gv::Constant(base, d::kOne));
  gv::PutFloat(base, set + 0x48, gv::Constant(base, d::kStyleDefault));
  gv::PutFloat(base, set + 0x50, gv::Constant(base, d::kZero));
  for (uint32_t f : {0x24u, 0x2Cu}) gv::PutFloat(base, set + f, gv::Constant(base, d::kLimitLowDefault));
  for (uint32_t f : {0x28u, 0x30u}) gv::PutFloat(base, set + f, gv::Constant(base, d::kLimitHighDefault));
  // The flags were just zeroed, so they end up as exactly kInitFlags, without kOwnsBuffer: the
  // first resize has nothing to free.
  d::SetFlags(base, set, d::Word(base, set, d::kFlags) | d::kInitFlags);
}

PPC_FUNC(UIGraphDataSet_GetX) { ctx.f1.f64 = graph_data_detail::Value(base, ctx.r3.u32, ctx.r4.s32, false); }
PPC_FUNC(UIGraphDataSet_GetY) { ctx.f1.f64 = graph_data_detail::Value(base, ctx.r3.u32, ctx.r4.s32, true); }

// (set, type, count, allocate). A refused allocation leaves no buffer and the set without values, where the
// zero fill would otherwise write at address 0.
PPC_FUNC(UIGraphDataSet_Resize) {
  namespace d = graph_data_detail;
  Caller call(ctx, base, addr::UIGraphDataSet_Resize);
  const uint32_t set = ctx.r3.u32, type = ctx.r4.u32, count = ctx.r5.u32, allocate = ctx.r6.u32;
  // The old size has to be taken here, before the new count and type are stored at the end.
  const uint32_t old_bytes = d::Word(base, set, d::kCount) * d::TypeSize(d::Word(base, set, d::kType));
  const uint32_t new_bytes = count * d::TypeSize(type);
  // Only growth in bytes allocates: going from 10 floats (40 bytes) to 4 pairs (32 bytes) keeps
  // the block. The old size comes from the current count, not from the block, so 10, then 4, then
  // 10 floats allocates again.
  if (allocate != 0 && int32_t(old_bytes) < int32_t(new_bytes)) {
    const uint32_t old = d::Word(base, set, d::kBuffer);
    // A buffer without kOwnsBuffer belongs to someone else and is left alone. The old points are
    // not carried over, since an owned buffer is zeroed below.
    if (old != 0 && (d::Word(base, set, d::kFlags) & d::kOwnsBuffer) != 0) call(addr::Mem_Free, {old});
    const uint32_t block = call(addr::EngineAlloc_Thunk, {new_bytes});
    vela::Store32(base, set + d::kBuffer, block);
    const uint32_t flags = d::Word(base, set, d::kFlags);
    d::SetFlags(base, set, block != 0 ? flags | d::kOwnsBuffer : flags & ~d::kOwnsBuffer);
  }
  // Read again because the allocation branch may have changed the ownership bit.
  uint32_t flags = d::Word(base, set, d::kFlags);
  if ((flags & d::kOwnsBuffer) != 0) {
    vela::GuestFill(base, d::Word(base, set, d::kBuffer), 0, new_bytes);
    flags |= d::kHasValues;
  } else {
    // A buffer the set does not own is neither cleared nor detached, but its values no longer
    // count until UIGraph_SetDataSetBuffer sets kHasValues again.
    flags &= ~(d::kHasValues | d::kOwnsBuffer);
  }
  d::SetFlags(base, set, flags | d::kXStale | d::kYStale);
  vela::Store32(base, set + d::kCount, count);
  vela::Store32(base, set + d::kType, type);
}

PPC_FUNC(UIGraphDataSet_ComputeYRange) {
  namespace d = graph_data_detail;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIGraphDataSet_ComputeYRange);
  const uint32_t set = ctx.r3.u32;
  double lo = d::GetY(call, set, 0), hi = lo;
  for (int32_t i = 1; i < int32_t(d::Word(base, set, d::kCount)); ++i) {
    const double y = d::GetY(call, set, i);
    // The negated tests are also true for NaN: a NaN point replaces both bounds, and the next
    // point then replaces the NaN. Writing them as y < lo and y > hi would change that.
    if (!(lo < y)) lo = y;
    if (!(hi > y)) hi = y;
  }
  // Each step is rounded to single precision, so dropping the float casts could change the stored
  // range.
  double span = double(float(hi - lo));
  // A span strictly between the two flat bounds is replaced by kOne for the margin only; lo and hi
  // stay as measured.
  if (gv::Constant(base, d::kFlatLow) < span && span < gv::Constant(base, d::kFlatHigh)) span = gv::Constant(base, d::kOne);
  // Half of the margin fraction goes on each side. Taking kHalf as 0.5, points from 2 to 12 with a
  // fraction of 0.1 give a margin of 0.5 and a range of 1.5 to 12.5.
  const double margin = double(float(gv::Constant(base, d::kHalf) * double(float(gv::FloatAt(base, set + d::kMarginY) * span))));
  const double low = double(float(lo - margin)), high = double(float(hi + margin));
  const double limit_low = gv::FloatAt(base, set + d::kLimitLowY), limit_high = gv::FloatAt(base, set + d::kLimitHighY);
  // The limits can widen the range but not narrow it: a low of 1.5 with a limit of 0 stores 0, and
  // with a limit of 3 stores 1.5.
  gv::PutFloat(base, set + d::kMinY, low < limit_low ? low : limit_low);
  gv::PutFloat(base, set + d::kMaxY, high > limit_high ? high : limit_high);
}

PPC_FUNC(UIGraphDataSet_ComputeYTotal) {
  namespace d = graph_data_detail;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIGraphDataSet_ComputeYTotal);
  const uint32_t set = ctx.r3.u32;
  double total = gv::Constant(base, d::kZero);
  for (int32_t i = 0; i < int32_t(d::Word(base, set, d::kCount)); ++i) total = double(float(total + d::GetY(call, set, i)));
  const double floor = gv::Constant(base, d::kTotalFloor);
  // Only the top of the Y range is written. The floor also applies to an empty set with a smaller
  // zero total, and to a NaN total, for which the comparison is false.
  gv::PutFloat(base, set + d::kMaxY, total > floor ? total : floor);
}

PPC_FUNC(UIGraph_ResizeDataSet) {
  namespace d = graph_data_detail;
  Caller call(ctx, base, addr::UIGraph_ResizeDataSet);
  const uint32_t graph = ctx.r3.u32, n = ctx.r4.u32;
  if (!d::HasSet(base, graph, n)) return;
  const uint32_t set = d::SetOf(base, graph, n);
  // The set keeps its type; the point count and the allocate choice pass straight through from the
  // caller.
  call(addr::UIGraphDataSet_Resize, {set, d::Word(base, set, d::kType), ctx.r5.u64, ctx.r6.u64});
  d::MarkGraphChanged(base, graph);
}

// (graph, set index, point index, f1 value): nothing is checked; total mode refreshes its total.
PPC_FUNC(UIGraph_SetPointY) {
  namespace d = graph_data_detail;
  Caller call(ctx, base, addr::UIGraph_SetPointY);
  const uint32_t set = d::SetOf(base, ctx.r3.u32, ctx.r4.u32);
  const uint32_t i = ctx.r5.u32;
  const double value = ctx.f1.f64;
  const uint32_t type = d::Word(base, set, d::kType), buffer = d::Word(base, set, d::kBuffer);
  const uint32_t at = buffer + i * d::TypeSize(type);
  switch (type) {
    case d::kIndexToFloat:
    case d::kFloatToIndex:
      guest_values::PutFloat(base, at, value);
      break;
    case d::kPair:
    case d::kVector:
      // The Y of a pair or vector is its second float, the same place Value reads it from.
      guest_values::PutFloat(base, at + 4, value);
      break;
    case d::kInteger:
      // The fraction is lost here: after storing 2.9, UIGraphDataSet_GetY returns 2.
      vela::Store32(base, at, d::ToInteger(value));
      break;
    default:
      break;
  }
  // This must follow the write, because the total is summed again from the stored points.
  if ((d::Word(base, set, d::kFlags) & d::kTotalMode) != 0) call(addr::UIGraphDataSet_ComputeYTotal, {set});
}

PPC_FUNC(UIGraph_SetDataSetBuffer) {
  namespace d = graph_data_detail;
  namespace gv = guest_values;
  const uint32_t graph = ctx.r3.u32, n = ctx.r4.u32;
  if (!d::HasSet(base, graph, n)) return;
  const uint32_t set = d::SetOf(base, graph, n);
  gv::PutFloat(base, set + d::kStyle0, gv::Constant(base, d::kZero));
  gv::PutFloat(base, set + d::kStyle1, gv::Constant(base, d::kZero));
  // Type and count are not touched, so the new buffer must already match them: 10 kVector points
  // need 160 bytes.
  vela::Store32(base, set + d::kBuffer, ctx.r5.u32);
  d::SetFlags(base, set, d::Word(base, set, d::kFlags) | d::kBufferFlags);
  d::MarkGraphChanged(base, graph);
}

}  // namespace guest
