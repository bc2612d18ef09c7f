// The scroll layout's axis arithmetic (window membership, edges, signed distances and offsets), the ring of
// entries just outside the window, the scale and position vectors, the current entry and the axis counts.
#include <cstdlib>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "guest/ui/scroll_layouts/scroll_layout.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scroll_axes_detail {

namespace sl = scroll_layout;

int32_t Field(const uint8_t* base, uint32_t record, uint32_t field) {
  return int32_t(vela::Load32(base, record + field));
}
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
bool Wraps(const uint8_t* base, uint32_t axis) { return (vela::Load32(base, axis + sl::kAxisFlags) & sl::kAxisWraps) != 0; }
uint32_t Ask(Caller& call, uint32_t routine, uint32_t axis, int32_t index) {
  return call(routine, {axis, Signed(index)});
}
// out = a + b (+ c), lane by lane, in single precision.
void AddVectors(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t c = 0) {
  for (uint32_t lane = 0; lane < 16; lane += 4) {
    float v = vela::LoadFloat(base, a + lane) + vela::LoadFloat(base, b + lane);
    if (c != 0) v += vela::LoadFloat(base, c + lane);
    vela::StoreFloat(base, out + lane, v);
  }
}
int32_t CurrentIndex(const uint8_t* base, uint32_t layout) {
  return Field(base, layout + sl::kAxisY, sl::kCurrent) * Field(base, layout + sl::kAxisX, sl::kCount) +
         Field(base, layout + sl::kAxisX, sl::kCurrent);
}

}  // namespace scroll_axes_detail

PPC_FUNC(UIScrollAxis_InWindow) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  const uint32_t axis = ctx.r3.u32;
  const int32_t i = ctx.r4.s32;
  const int32_t start = d::Field(base, axis, sl::kWindowStart);
  const int32_t end = start + d::Field(base, axis, sl::kWindowLength);
  const bool inside = (start <= i && i < end) || (d::Wraps(base, axis) && i + d::Field(base, axis, sl::kCount) < end);
  ctx.r3.u64 = inside ? 1 : 0;
}

// The count of a wrapping axis is not 0 (a count of 0 answers as an axis without wrap, where the console's
// remainder would answer nothing useful).
PPC_FUNC(UIScrollAxis_OnWindowEdge) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  const uint32_t axis = ctx.r3.u32;
  const int32_t i = ctx.r4.s32, count = d::Field(base, axis, sl::kCount);
  int32_t before = d::Field(base, axis, sl::kWindowStart) - 1;
  int32_t after = before + 1 + d::Field(base, axis, sl::kWindowLength);
  if (d::Wraps(base, axis) && count != 0) {
    before = (before + count) % count;
    after = after % count;
  }
  ctx.r3.u64 = (i == before || i == after) ? 1 : 0;
}

PPC_FUNC(UIScrollAxis_Distance) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  const uint32_t axis = ctx.r3.u32;
  const int32_t i = ctx.r4.s32, current = d::Field(base, axis, sl::kCurrent);
  const int32_t near = i - current;
  if (!d::Wraps(base, axis)) {
    ctx.r3.u64 = d::Signed(near);
    return;
  }
  const int32_t far = i + d::Field(base, axis, sl::kCount) - current;
  ctx.r3.u64 = d::Signed(std::abs(near) >= std::abs(far) ? far : near);
}

// (layout, row, column) -> 1 for an entry on the ring one entry outside the window of both axes.
PPC_FUNC(UIScrollLayout_OnBorderRing) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_OnBorderRing);
  const uint32_t layout = ctx.r3.u32, x = layout + sl::kAxisX, y = layout + sl::kAxisY;
  const int32_t r = ctx.r4.s32, c = ctx.r5.s32;
  bool ring;
  if (d::Ask(call, addr::UIScrollAxis_OnWindowEdge, x, c) != 0) {
    ring = d::Ask(call, addr::UIScrollAxis_OnWindowEdge, y, r) != 0 || d::Ask(call, addr::UIScrollAxis_InWindow, y, r) != 0;
  } else {
    ring = d::Ask(call, addr::UIScrollAxis_InWindow, x, c) != 0 && d::Ask(call, addr::UIScrollAxis_OnWindowEdge, y, r) != 0;
  }
  ctx.r3.u64 = ring ? 1 : 0;
}

// (out, layout, row, column): the rows' factor times the columns' factor plus the bias vector.
PPC_FUNC(UIScrollLayout_ScaleAt) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_ScaleAt);
  StackFrame<0x50> frame(ctx, base, 0x20);
  const uint32_t out = ctx.r3.u32, layout = ctx.r4.u32;
  const int32_t r = ctx.r5.s32, c = ctx.r6.s32;
  const uint32_t vy = frame.Local(0), vx = frame.Local(0x10);
  call(addr::UIScrollAxis_Factor, {vy, layout + sl::kAxisY, d::Signed(r)});
  call(addr::UIScrollAxis_Factor, {vx, layout + sl::kAxisX, d::Signed(c)});
  const uint32_t bias = GA(sl::kScaleBias);
  for (uint32_t lane = 0; lane < 16; lane += 4) {
    const float v = vela::LoadFloat(base, vy + lane) * vela::LoadFloat(base, vx + lane);
    vela::StoreFloat(base, out + lane, v + vela::LoadFloat(base, bias + lane));
  }
  ctx.r3.u64 = out;
}

PPC_FUNC(UIScrollLayout_SelectCurrentEntry) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_SelectCurrentEntry);
  const uint32_t layout = ctx.r3.u32;
  const uint32_t entry = call(addr::DynArray_At, {vela::Load32(base, layout + sl::kEntries), d::Signed(d::CurrentIndex(base, layout))});
  vela::Store32(base, layout + sl::kCurrentEntry, entry);
  vela::Store32(base, layout + sl::kElementFlags, vela::Load32(base, layout + sl::kElementFlags) | sl::kFlagCurrentEntry);
  ctx.r3.u64 = entry;
}

// (layout, axis, count): the count is clamped to what the entries allow, the axis starts over, and entries
// past the new grid stop being selectable.
PPC_FUNC(UIScrollLayout_SetAxisCount) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_SetAxisCount);
  const uint32_t layout = ctx.r3.u32;
  const bool rows = ctx.r4.u32 == sl::kAxisRows;
  int32_t n = ctx.r5.s32;
  const uint32_t entries = vela::Load32(base, layout + sl::kEntries);
  const int32_t total = d::Field(base, entries, sl::kArrayCapacity);
  const uint32_t axis = layout + (rows ? sl::kAxisY : sl::kAxisX);
  const int32_t other = d::Field(base, layout + (rows ? sl::kAxisX : sl::kAxisY), sl::kCount);
  const int32_t limit = other == 0 ? 0 : total / other;
  if (n > limit) {
    call(addr::DebugLogPrintA, {sl::kAxisCountClamped, d::Signed(limit)});
    n = limit;
  }
  vela::Store32(base, axis + sl::kCount, uint32_t(n));
  vela::Store32(base, axis + sl::kWindowStart, 0);
  vela::Store32(base, axis + sl::kCurrent, 0);
  const int32_t used = d::Field(base, layout + sl::kAxisY, sl::kCount) * d::Field(base, layout + sl::kAxisX, sl::kCount);
  for (int32_t i = used; i < total; ++i) {
    const uint32_t entry = call(addr::DynArray_At, {entries, d::Signed(i)});
    if (entry == 0) continue;
    const uint32_t element = vela::Load32(base, entry + sl::kEntryElement);
    if (element == 0) continue;
    vela::Store32(base, element + sl::kElementFlags, vela::Load32(base, element + sl::kElementFlags) & ~sl::kElementEnabled);
  }
}

PPC_FUNC(UIScrollLayout_CurrentIndex) {
  ctx.r3.u64 = scroll_axes_detail::Signed(scroll_axes_detail::CurrentIndex(base, ctx.r3.u32));
}

PPC_FUNC(UIScrollLayout_CellCount) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  const uint32_t layout = ctx.r3.u32;
  ctx.r3.u64 = d::Signed(d::Field(base, layout + sl::kAxisY, sl::kCount) * d::Field(base, layout + sl::kAxisX, sl::kCount));
}

// (out, axis, index): the step vector times the index's distance from the window start (the nearer way round
// on a wrapping axis; a tie goes forward).
PPC_FUNC(UIScrollAxis_OffsetOf) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  const uint32_t out = ctx.r3.u32, axis = ctx.r4.u32;
  int32_t g = ctx.r5.s32 - d::Field(base, axis, sl::kWindowStart);
  if (d::Wraps(base, axis)) {
    const int32_t forward = g + d::Field(base, axis, sl::kCount);
    if (!(std::abs(g) < std::abs(forward))) g = forward;
  }
  const float k = float(g);
  for (uint32_t lane = 0; lane < 16; lane += 4) {
    vela::StoreFloat(base, out + lane, vela::LoadFloat(base, axis + sl::kStep + lane) * k);
  }
  ctx.r3.u64 = out;
}

// (out, layout): the current entry's position: both axes' offsets of their current index plus the base.
PPC_FUNC(UIScrollLayout_CurrentPosition) {
  namespace d = scroll_axes_detail;
  namespace sl = scroll_layout;
  Caller call(ctx, base, addr::UIScrollLayout_CurrentPosition);
  StackFrame<0x50> frame(ctx, base, 0x20);
  const uint32_t out = ctx.r3.u32, layout = ctx.r4.u32;
  const uint32_t y = layout + sl::kAxisY, x = layout + sl::kAxisX;
  const uint32_t oy = frame.Local(0), ox = frame.Local(0x10);
  call(addr::UIScrollAxis_OffsetOf, {oy, y, d::Signed(d::Field(base, y, sl::kCurrent))});
  call(addr::UIScrollAxis_OffsetOf, {ox, x, d::Signed(d::Field(base, x, sl::kCurrent))});
  d::AddVectors(base, out, oy, ox, layout + sl::kBasePosition);
  ctx.r3.u64 = out;
}

}  // namespace guest
