// The list box's content from scripts: texts, string-table texts, images and colours given to the cells in
// cell order, the counts of filled cells and columns, the current cell's text value, and the script natives
// that forward to them.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_box_content_detail {

namespace lb = list_box;
namespace gv = guest_values;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void SetWord(uint8_t* base, uint32_t record, uint32_t field, uint32_t v) { vela::Store32(base, record + field, v); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
void SetFlags(uint8_t* base, uint32_t e, uint32_t set, uint32_t clear) {
  SetWord(base, e, lb::kFlags, (Word(base, e, lb::kFlags) & ~clear) | set);
}
bool Filled(const uint8_t* base, uint32_t e) { return e != 0 && (Word(base, e, lb::kFlags) & lb::kFilled) != 0; }

enum class Content { kTexts, kStringIds, kImages, kColours };

// The element of a cell element that takes the entry: the element itself when it has the type (for the
// texts, ids and colours only when n is 0), else its descendant of the type (the n-th sibling of the first).
uint32_t Target(Caller& call, const uint8_t* base, Content content, uint32_t e, uint32_t type, int32_t n) {
  if (e == 0) return 0;
  const bool own_type = Word(base, e, lb::kKindWord) == type;
  if (content == Content::kImages) return own_type ? e : call(addr::UIElement_FindDescendantOfType, {e, type});
  if (n == 0 && own_type) return e;
  return call(addr::UIElement_FindNthDescendantOfType, {e, type, Signed(n)});
}

void Refresh(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t box) {
  ctx.f1.f64 = gv::Constant(base, lb::kZeroFloat);
  call.Virtual(box, lb::kSlotUpdate);
}

// The common frame of the content setters: (list box, array, count, type, n) -> 0, or -2 for no array (the
// images take a 0 array as all entries 0). A list box without a cell array has no cell to fill.
void SetContent(Caller& call, vela::PPCContext& ctx, uint8_t* base, Content content, uint32_t type, int32_t n,
                uint32_t colour) {
  const uint32_t box = ctx.r3.u32, array = ctx.r4.u32;
  int32_t count = ctx.r5.s32;
  const uint32_t cells = Word(base, box, lb::kCells);
  if ((array == 0 && content != Content::kImages) || (content == Content::kTexts && cells == 0)) {
    ctx.r3.u64 = Signed(-2);
    return;
  }
  if (count < 0) count = WrapMul(int32_t(Word(base, box, lb::kRowTotal)), int32_t(Word(base, box, lb::kColumnTotal)));
  const bool refresh = content != Content::kColours;
  if (refresh) Refresh(call, ctx, base, box);
  int32_t filled = 0;
  const int32_t items = cells == 0 ? 0 : int32_t(Word(base, cells, lb::kArraySize));
  for (int32_t i = 0; i < items && filled < count; ++i) {
    const uint32_t cell = call(addr::DynArray_At, {cells, Signed(i)});
    if (cell == 0) continue;
    const uint32_t e = Word(base, cell, lb::kCellElement);
    const uint32_t target = Target(call, base, content, e, type, n);
    if (target == 0) continue;
    uint32_t v = array == 0 ? 0 : vela::Load32(base, array + 4 * uint32_t(filled));
    switch (content) {
      case Content::kTexts:
        call(addr::UIText_SetStyleId, {target, 0});
        if (v == 0) {
          SetFlags(base, e, 0, lb::kFilled);
          v = GA(lb::kEmptyText);
        } else {
          SetFlags(base, e, lb::kFilled, 0);
        }
        call(addr::UIText_SetText, {target, v, 0});
        break;
      case Content::kStringIds:
        if (n == 0 && v == 0xFFFFFFFFu) {
          SetFlags(base, e, 0, lb::kFilled);
        } else {
          SetFlags(base, e, lb::kFilled, 0);
        }
        call(addr::UIText_Refresh, {target, v, 0});
        break;
      case Content::kImages:
        if (v == 0) {
          SetFlags(base, e, lb::kContentChanged, lb::kFilled);
          SetFlags(base, target, 0, lb::kShown);
          call(addr::UIGraphic_SetImage, {target, 0});
          call.Virtual(target, lb::kSlotRelease);
        } else {
          SetFlags(base, e, lb::kFilled | lb::kContentChanged, 0);
          call(addr::UIGraphic_SetImage, {target, v});
          SetFlags(base, target, lb::kShown, 0);
        }
        break;
      case Content::kColours:
        call(addr::ColorU32ToVec4, {colour, v});
        vela::GuestCopy(base, target + lb::kColour, colour, 16);
        vela::GuestCopy(base, cell + lb::kCellColour, colour, 16);
        vela::GuestCopy(base, cell + lb::kCellColourTarget, colour, 16);
        SetFlags(base, target, lb::kColourChanged, 0);
        break;
    }
    ++filled;
  }
  gv::PutFloat(base, box + lb::kActivity, gv::Constant(base, lb::kOneFloat));
  if (refresh) Refresh(call, ctx, base, box);
  ctx.r3.u64 = 0;
}

// The columns (bits 0..31 of a mask) that hold a filled cell: the first filled cell of each column, or of
// each row when `by_row`.
uint32_t CountColumns(Caller& call, const uint8_t* base, uint32_t box, bool by_row) {
  const uint32_t cells = Word(base, box, lb::kCells);
  if (cells == 0) return 0;
  const int32_t columns = int32_t(Word(base, box, lb::kColumnTotal)), rows = int32_t(Word(base, box, lb::kRowTotal));
  const int64_t held = int32_t(Word(base, cells, lb::kArraySize));
  // Only columns 0..31 have a bit; a filled cell further right counts nothing (and ends its row all the same),
  // and no cell lies past the array: the walk stops at both.
  const int32_t counted = columns < 32 ? columns : 32;
  const auto index = [&](int32_t r, int32_t c) { return int64_t(r) * columns + c; };
  const auto filled = [&](int32_t r, int32_t c) {
    const uint32_t cell = call(addr::DynArray_At, {cells, Signed(int32_t(index(r, c)))});
    return cell != 0 && Filled(base, Word(base, cell, lb::kCellElement));
  };
  uint32_t mask = 0;
  if (by_row) {
    for (int32_t r = 0; r < rows && index(r, 0) < held; ++r) {
      for (int32_t c = 0; c < counted; ++c) {
        if (filled(r, c)) {
          mask |= 1u << c;
          break;
        }
      }
    }
  } else {
    for (int32_t c = 0; c < counted; ++c) {
      for (int32_t r = 0; r < rows && index(r, c) < held; ++r) {
        if (filled(r, c)) {
          mask |= 1u << c;
          break;
        }
      }
    }
  }
  uint32_t count = 0;
  for (int32_t c = 0; c < columns && c < 32; ++c) count += (mask >> c) & 1u;
  return count;
}

}  // namespace list_box_content_detail

PPC_FUNC(UIListBox_SetCellTexts) {
  namespace d = list_box_content_detail;
  Caller call(ctx, base, addr::UIListBox_SetCellTexts);
  d::SetContent(call, ctx, base, d::Content::kTexts, list_box::kTextKind, ctx.r6.s32, 0);
}

PPC_FUNC(UIListBox_SetCellStringIds) {
  namespace d = list_box_content_detail;
  Caller call(ctx, base, addr::UIListBox_SetCellStringIds);
  d::SetContent(call, ctx, base, d::Content::kStringIds, list_box::kTextKind, ctx.r6.s32, 0);
}

PPC_FUNC(UIListBox_SetCellImages) {
  namespace d = list_box_content_detail;
  Caller call(ctx, base, addr::UIListBox_SetCellImages);
  d::SetContent(call, ctx, base, d::Content::kImages, list_box::kClassElementKind, 0, 0);
}

// (list box, colours, count, type, n) -> 0, or -2 for no colours.
PPC_FUNC(UIListBox_SetCellColors) {
  namespace d = list_box_content_detail;
  Caller call(ctx, base, addr::UIListBox_SetCellColors);
  StackFrame<0x50> frame(ctx, base, 0x10);
  d::SetContent(call, ctx, base, d::Content::kColours, ctx.r6.u32, ctx.r7.s32, frame.Local(0));
}

PPC_FUNC(UIListBox_CountFilledCells) {
  namespace d = list_box_content_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_CountFilledCells);
  const uint32_t cells = d::Word(base, ctx.r3.u32, lb::kCells);
  const int32_t items = cells == 0 ? 0 : int32_t(d::Word(base, cells, lb::kArraySize));
  uint32_t count = 0;
  for (int32_t i = 0; i < items; ++i) {
    const uint32_t cell = call(addr::DynArray_At, {cells, d::Signed(i)});
    if (cell != 0 && d::Filled(base, d::Word(base, cell, lb::kCellElement))) ++count;
  }
  ctx.r3.u64 = count;
}

PPC_FUNC(UIListBox_CountFilledColumns) {
  Caller call(ctx, base, addr::UIListBox_CountFilledColumns);
  ctx.r3.u64 = list_box_content_detail::CountColumns(call, base, ctx.r3.u32, false);
}

PPC_FUNC(UIListBox_CountRowLeadColumns) {
  Caller call(ctx, base, addr::UIListBox_CountRowLeadColumns);
  ctx.r3.u64 = list_box_content_detail::CountColumns(call, base, ctx.r3.u32, true);
}

// (list box) -> the word +420 of the current cell's text element, or 0.
PPC_FUNC(UIListBox_CurrentCellTextValue) {
  namespace d = list_box_content_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_CurrentCellTextValue);
  const uint32_t box = ctx.r3.u32;
  const uint32_t cell = (d::Word(base, box, lb::kFlags) & lb::kCurrentCellCached) != 0
                            ? d::Word(base, box, lb::kCurrentCell)
                            : call(addr::UIListBox_CurrentCell, {box});
  const uint32_t text = cell == 0 ? 0 : call(addr::UIListBoxCell_FindElementOfType, {cell, lb::kTextKind});
  if (text == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::UIText_GetField420, {text});
}

// The script natives: the list box in r3, the script's arguments from r4, forwarded with their constants.
PPC_FUNC(UIListBoxNative_SetColumnTotal) {
  ctx.r5.u64 = ctx.r4.u64;
  ctx.r4.u64 = 0;
  TailA(ctx, base, addr::UIListBox_SetAxisTotal);
}
PPC_FUNC(UIListBoxNative_SetRowTotal) {
  ctx.r5.u64 = ctx.r4.u64;
  ctx.r4.u64 = 1;
  TailA(ctx, base, addr::UIListBox_SetAxisTotal);
}
PPC_FUNC(UIListBoxNative_CountRowLeadColumns) { TailA(ctx, base, addr::UIListBox_CountRowLeadColumns); }
PPC_FUNC(UIListBoxNative_CountFilledCells) { TailA(ctx, base, addr::UIListBox_CountFilledCells); }
PPC_FUNC(UIListBoxNative_SetCellTexts) {
  ctx.r5.s64 = -1;
  ctx.r6.u64 = 0;
  TailA(ctx, base, addr::UIListBox_SetCellTexts);
}
PPC_FUNC(UIListBoxNative_SetCellStringIds) {
  ctx.r5.s64 = -1;
  ctx.r6.u64 = 0;
  TailA(ctx, base, addr::UIListBox_SetCellStringIds);
}
PPC_FUNC(UIListBoxNative_SetCellStringIdsAt) {
  ctx.r6.u64 = ctx.r5.u64;
  ctx.r5.s64 = -1;
  TailA(ctx, base, addr::UIListBox_SetCellStringIds);
}
PPC_FUNC(UIListBoxNative_SetCellImages) {
  ctx.r5.s64 = -1;
  TailA(ctx, base, addr::UIListBox_SetCellImages);
}
PPC_FUNC(UIListBoxNative_SetCellValues) {
  ctx.r6.s64 = -1;
  TailA(ctx, base, addr::UIListBox_SetCellValues);
}
PPC_FUNC(UIListBoxNative_SetBindingWords) { TailA(ctx, base, addr::UIListBox_SetBindingWordsOfChildren); }
PPC_FUNC(UIListBoxNative_SendActivate) { TailA(ctx, base, addr::UIListBox_SendActivate); }
PPC_FUNC(UIListBoxNative_SelectIndex) { TailA(ctx, base, addr::UIListBox_SelectIndex); }

}  // namespace guest
