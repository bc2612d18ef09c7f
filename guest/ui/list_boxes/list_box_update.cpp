// The list box's creation (fresh, or as a copy of a template list box, then read from its node), its
// per-frame update (activity level, shown flags and colours of the cells, their target vectors from the two
// axes, their animation and the highlight), and the script natives over its cursor and colours.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_box_update_detail {

namespace lb = list_box;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void SetWord(uint8_t* base, uint32_t record, uint32_t field, uint32_t v) { vela::Store32(base, record + field, v); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }

// out = a (op) b, lane by lane, as the vector unit does it.
template <typename Op>
void Lanes(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, Op op) {
  const Vec4 x = LoadVec(base, a), y = LoadVec(base, b);
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorOp(x.e[i], y.e[i], op);
  StoreVec(base, out, r);
}
inline constexpr auto kAdd = [](float p, float q) { return p + q; };
inline constexpr auto kMul = [](float p, float q) { return p * q; };

// The target vectors and colour of the cell at (r, c), index i.
void Targets(Caller& call, uint8_t* base, uint32_t box, uint32_t cell, int32_t r, int32_t c, bool current,
             uint32_t scratch) {
  const uint32_t rows = lb::AxisAt(box, 1), columns = lb::AxisAt(box, 0);
  const uint32_t a = scratch, b = scratch + 16;
  const auto pair = [&](uint32_t routine, uint32_t out, auto op) {
    call(routine, {a, rows, Signed(r)});
    call(routine, {b, columns, Signed(c)});
    Lanes(base, cell + out, a, b, op);
  };
  pair(addr::UIListBoxAxis_PositionForIndex, lb::kCellPositionTarget, kAdd);
  pair(addr::UIListBoxAxis_ScaleForIndex, lb::kCellScaleTarget, kMul);
  pair(addr::UIListBoxAxis_OffsetForIndex, lb::kCellOffsetTarget, kAdd);
  if (current) {
    call(addr::ColorU32ToVec4, {cell + lb::kCellColourTarget, Word(base, box, lb::kColourCurrent)});
  } else {
    call(addr::UIListBox_CellColor, {cell + lb::kCellColourTarget, box, Signed(r), Signed(c)});
  }
}

}  // namespace list_box_update_detail

// (template or 0, node or 0) -> the new list box, or 0 when its memory cannot be had. The template comes
// from the screen set, which may name any element: only a list box is copied (its 752 bytes, arrays and
// highlight), and any other element leaves the new list box set up fresh.
PPC_FUNC(UIListBox_Create) {
  namespace d = list_box_update_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_Create);
  const uint32_t given = ctx.r3.u32, node = ctx.r4.u32;
  const uint32_t source = given != 0 && d::Word(base, given, lb::kKindWord) == lb::kListBoxKind ? given : 0;
  const uint32_t box = call(addr::Mem_AllocTagged, {lb::kListBoxBytes, GA(lb::kAllocSource), GA(lb::kAllocTag), lb::kAllocLine});
  if (box == 0) {
    call(addr::DebugLogChannelPrint, {GA(lb::kMsgNoMemory)});
    ctx.r3.u64 = 0;
    return;
  }
  d::SetWord(base, box, lb::kClassTable, GA(lb::kListBoxClassTable));
  if (source == 0) {
    call.Virtual(box, lb::kSlotInit);
  } else {
    vela::GuestCopy(base, box, source, lb::kListBoxBytes);
    d::SetWord(base, box, lb::kAxisItems0, 0);
    d::SetWord(base, box, lb::kAxisItems1, 0);
    call(addr::UIElement_CopyBindings, {box, source});
    call(addr::UIElement_CloneChildren, {box, source});
    if (d::Word(base, source, lb::kHighlight) != 0) d::SetWord(base, box, lb::kHighlight, d::Word(base, box, lb::kFirstChild));
  }
  if (node != 0) call(addr::UIListBox_ReadXml, {box, node, source != 0 ? 1u : 0u});
  call(addr::UIListBox_SizeArrays, {box});
  ctx.r3.u64 = box;
}

// (list box, frame time) -> 0. The walk ends where the cell array does: cells past it (totals grown past a
// resize that failed) do not exist to be updated.
PPC_FUNC(UIListBox_Update) {
  namespace d = list_box_update_detail;
  namespace lb = list_box;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIListBox_Update);
  StackFrame<0x50> frame(ctx, base, 0x20);
  const uint32_t box = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  gv::SetWord(base, lb::kUpdatingSettings, box + lb::kSettings);
  const double one = gv::Constant(base, lb::kOneFloat);
  double level = MaddS(gv::FloatAt(base, box + lb::kRate), dt, gv::FloatAt(base, box + lb::kActivity));
  const bool settled = level >= one;
  if (settled) level = one;
  gv::PutFloat(base, box + lb::kActivity, level);
  if (settled) call(addr::UIElement_SendEvent, {box, lb::kEventSettled, 1});
  d::SetWord(base, box, lb::kFlags, d::Word(base, box, lb::kFlags) | lb::kUpdateBits);
  call(addr::UIElement_UpdateCommon, {box}, {dt});
  if (const uint32_t cells = d::Word(base, box, lb::kCells); cells != 0) {
    const uint32_t columns_axis = lb::AxisAt(box, 0), rows_axis = lb::AxisAt(box, 1);
    const int32_t current =
        WrapAdd(WrapMul(int32_t(d::Word(base, rows_axis, lb::kAxisCursor)), int32_t(d::Word(base, columns_axis, lb::kAxisTotal))),
                int32_t(d::Word(base, columns_axis, lb::kAxisCursor)));
    const int32_t held = int32_t(d::Word(base, cells, lb::kArraySize));
    int32_t i = 0;
    for (int32_t r = 0; r < int32_t(d::Word(base, box, lb::kRowTotal)) && i < held; ++r) {
      for (int32_t c = 0; c < int32_t(d::Word(base, box, lb::kColumnTotal)) && i < held; ++c, ++i) {
        const uint32_t cell = call(addr::DynArray_At, {cells, d::Signed(i)});
        if (cell == 0) continue;
        if (const uint32_t e = d::Word(base, cell, lb::kCellElement); e != 0) {
          if (call(addr::UIListBox_IsCellVisible, {box, d::Signed(r), d::Signed(c)}) != 0) {
            const uint32_t flags = d::Word(base, e, lb::kFlags);
            if ((flags & lb::kFilled) != 0) {
              d::SetWord(base, e, lb::kFlags, flags | lb::kShown);
              call(addr::ColorU32ToVec4, {e + lb::kColour, d::Word(base, box, lb::kColourFilled)});
            } else {
              call(addr::ColorU32ToVec4, {e + lb::kColour, d::Word(base, box, lb::kColourEmpty)});
            }
          } else {
            d::SetWord(base, e, lb::kFlags, d::Word(base, e, lb::kFlags) & ~lb::kShown);
            if (call(addr::UIListBox_IsCellInMargin, {box, d::Signed(r), d::Signed(c)}) == 0) continue;
          }
        }
        d::Targets(call, base, box, cell, r, c, i == current, frame.Local(0));
        if (settled) call(addr::CellVectors_Snap, {cell}, {one});
        call(addr::CellVectors_Step, {cell}, {dt});
      }
    }
  }
  if (d::Word(base, box, lb::kHighlight) != 0) call(addr::UIListBox_UpdateHighlight, {box});
  ctx.r3.u64 = 0;
}

// 1 when fewer columns are shown than hold the first filled cell of some row.
PPC_FUNC(UIListBoxNative_HasMoreLeadColumns) {
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBoxNative_HasMoreLeadColumns);
  const uint32_t box = ctx.r3.u32;
  const int32_t used = int32_t(call(addr::UIListBox_CountRowLeadColumns, {box}));
  ctx.r3.u64 = int32_t(vela::Load32(base, lb::AxisAt(box, 0) + lb::kAxisVisible)) < used ? 1 : 0;
}

PPC_FUNC(UIListBoxNative_SetCellColorsType1) {
  ctx.r7.u64 = ctx.r5.u64;
  ctx.r5.s64 = -1;
  ctx.r6.u64 = list_box::kTextKind;
  TailA(ctx, base, addr::UIListBox_SetCellColors);
}

PPC_FUNC(UIListBoxNative_SetCellColorsType3) {
  ctx.r7.u64 = ctx.r5.u64;
  ctx.r5.s64 = -1;
  ctx.r6.u64 = list_box::kClassElementKind;
  TailA(ctx, base, addr::UIListBox_SetCellColors);
}

}  // namespace guest
