// The grid's cells filled by the scripts from lists, in cell order: texts, images, text colours, selectable
// flags, event handlers and binding words; an animation played on one cell's child, and the overlay shown
// or hidden.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_cell_ops_detail {

namespace ug = ui_grid;

inline constexpr uint32_t kEmptyText = 0x8200354Bu;
inline constexpr uint32_t kSlotRelease = 11;
inline constexpr uint32_t kCellUpdateRequested = 0x10;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
void SetFlags(uint8_t* base, uint32_t e, uint32_t set, uint32_t clear) {
  vela::Store32(base, e + ug::kElementFlags, (Word(base, e, ug::kElementFlags) & ~clear) | set);
}

void Refresh(Caller& call, vela::PPCContext& ctx, const uint8_t* base, uint32_t grid) {
  ctx.f1.f64 = guest_values::Constant(base, ug::kScrollAnimStart);
  call.Virtual(grid, ug::kSlotDraw);
}

// Every existing cell in cell order, with its first child of `kind` (any cell when kind is 0), while fewer
// than `count` entries are used; `apply(cell, child, entry index)` uses one entry per cell it is given.
template <typename Apply>
void ForEachCell(Caller& call, const uint8_t* base, uint32_t grid, uint32_t kind, int32_t count, Apply apply) {
  const uint32_t cells = Word(base, grid, ug::kCells);
  const int32_t n = int32_t(Word(base, cells, ug::kArrayCount));
  int32_t used = 0;
  for (int32_t i = 0; i < n && used < count; ++i) {
    const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, Signed(i)});
    if (cell == 0) continue;
    const uint32_t child = kind == 0 ? cell : call(addr::UIElement_FindChildByKey, {cell, kind});
    if (child == 0) continue;
    apply(cell, child, uint32_t(used));
    ++used;
  }
}

}  // namespace grid_cell_ops_detail

// (grid, texts, count) -> 0, or -2 for no texts. A 0 entry empties its cell's text and makes the cell
// unselectable.
PPC_FUNC(UIGrid_SetCellTexts) {
  namespace d = grid_cell_ops_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_SetCellTexts);
  const uint32_t grid = ctx.r3.u32, texts = ctx.r4.u32;
  const int32_t count = ctx.r5.s32;
  if (texts == 0) {
    ctx.r3.u64 = d::Signed(-2);
    return;
  }
  d::Refresh(call, ctx, base, grid);
  d::ForEachCell(call, base, grid, ug::kTextElementKind, count, [&](uint32_t cell, uint32_t text, uint32_t k) {
    uint32_t v = vela::Load32(base, texts + 4 * k);
    if (v == 0) {
      d::SetFlags(base, cell, 0, ug::kElementEnabled);
      v = GA(d::kEmptyText);
    } else {
      d::SetFlags(base, cell, ug::kElementEnabled, 0);
    }
    call(addr::UIText_SetStyleId, {text, 0});
    call(addr::UIText_SetText, {text, v, 0});
  });
  d::Refresh(call, ctx, base, grid);
  ctx.r3.u64 = 0;
}

// (grid, images or 0, count) -> 0. Without a list every entry is 0: the image is hidden and released.
PPC_FUNC(UIGrid_SetCellImages) {
  namespace d = grid_cell_ops_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_SetCellImages);
  const uint32_t grid = ctx.r3.u32, images = ctx.r4.u32;
  const int32_t count = ctx.r5.s32;
  d::Refresh(call, ctx, base, grid);
  d::ForEachCell(call, base, grid, ug::kClassElementKind, count, [&](uint32_t cell, uint32_t child, uint32_t k) {
    const uint32_t v = images == 0 ? 0 : vela::Load32(base, images + 4 * k);
    vela::Store8(base, cell + ug::kCellReleasesImages, 1);
    if (v != 0) {
      d::SetFlags(base, cell, ug::kElementEnabled | d::kCellUpdateRequested, 0);
      call(addr::UIGraphic_SetImage, {child, v});
      d::SetFlags(base, child, ug::kFlagVisible, 0);
    } else {
      d::SetFlags(base, cell, d::kCellUpdateRequested, ug::kElementEnabled);
      d::SetFlags(base, child, 0, ug::kFlagVisible);
      call(addr::UIGraphic_SetImage, {child, 0});
      call.Virtual(child, d::kSlotRelease);
    }
  });
  d::Refresh(call, ctx, base, grid);
  ctx.r3.u64 = 0;
}

// (grid, event hash, handler-record pointers, count) -> 0: a 0 entry clears the cell's binding of the event.
PPC_FUNC(UIGrid_SetCellEventHandlers) {
  namespace d = grid_cell_ops_detail;
  Caller call(ctx, base, addr::UIGrid_SetCellEventHandlers);
  const uint32_t grid = ctx.r3.u32, event = ctx.r4.u32, handlers = ctx.r5.u32;
  d::ForEachCell(call, base, grid, 0, ctx.r6.s32, [&](uint32_t cell, uint32_t, uint32_t k) {
    const uint32_t p = vela::Load32(base, handlers + 4 * k);
    if (p != 0) {
      call(addr::UIElement_SetEventHandler, {cell, event, vela::Load32(base, p)});
    } else {
      call(addr::UIElement_ClearEventBinding, {cell, event});
    }
  });
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_SetCellBindingWords) {
  namespace d = grid_cell_ops_detail;
  Caller call(ctx, base, addr::UIGrid_SetCellBindingWords);
  const uint32_t grid = ctx.r3.u32, value = ctx.r4.u32;
  d::ForEachCell(call, base, grid, 0, INT32_MAX,
                 [&](uint32_t cell, uint32_t, uint32_t) { call(addr::UIElement_SetBindingWords, {cell, value}); });
  ctx.r3.u64 = 0;
}

// (grid, flag bytes, count, show unselectable) -> 0, or -2 for no bytes (after the update). Cells past the
// count are unselectable; they stay shown only when the grid shows unselectable cells.
PPC_FUNC(UIGrid_SetCellSelectable) {
  namespace d = grid_cell_ops_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_SetCellSelectable);
  const uint32_t grid = ctx.r3.u32, bytes = ctx.r4.u32, show = ctx.r6.u32;
  const int32_t count = ctx.r5.s32;
  d::Refresh(call, ctx, base, grid);
  if (bytes == 0) {
    ctx.r3.u64 = d::Signed(-2);
    return;
  }
  vela::Store32(base, grid + ug::kShowUnselectable, show);
  const int32_t n = int32_t(d::Word(base, d::Word(base, grid, ug::kCells), ug::kArrayCount));
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, d::Signed(i)});
    if (cell == 0) continue;
    if (i < count && vela::Load8(base, bytes + uint32_t(i)) != 0) {
      d::SetFlags(base, cell, ug::kElementEnabled | ug::kFlagVisible, 0);
    } else {
      d::SetFlags(base, cell, show != 0 ? ug::kFlagVisible : 0, ug::kElementEnabled | (show != 0 ? 0 : ug::kFlagVisible));
    }
  }
  vela::Store8(base, grid + ug::kLayoutValid, 0);
  ctx.r3.u64 = 0;
}

// (grid, index, child kind, animation name) -> 0: the animation plays on the cell's first child of the kind.
PPC_FUNC(UIGrid_PlayCellAnim) {
  Caller call(ctx, base, addr::UIGrid_PlayCellAnim);
  const uint32_t grid = ctx.r3.u32, kind = ctx.r5.u32, name = ctx.r6.u32;
  if (const uint32_t cell = call(addr::UIGrid_CellByIndex, {grid, ctx.r4.u64}); cell != 0) {
    if (const uint32_t child = call(addr::UIElement_FindChildByKey, {cell, kind}); child != 0) {
      call(addr::UIElement_PlayAnimNamed, {child, name});
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_ShowOverlay) {
  namespace d = grid_cell_ops_detail;
  namespace ug = ui_grid;
  const uint32_t grid = ctx.r3.u32;
  if (const uint32_t overlay = d::Word(base, grid, ug::kHighlight); overlay != 0) {
    d::SetFlags(base, overlay, ctx.r4.u32 != 0 ? ug::kFlagVisible : 0, ctx.r4.u32 != 0 ? 0 : ug::kFlagVisible);
    d::SetFlags(base, overlay, ug::kFlagMoved, 0);
  }
  ctx.r3.u64 = 0;
}

// (grid, packed colours, count) -> 0, or -2 for no colours: each text child takes its colour and is marked.
PPC_FUNC(UIGrid_SetCellTextColours) {
  namespace d = grid_cell_ops_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_SetCellTextColours);
  const uint32_t grid = ctx.r3.u32, colours = ctx.r4.u32;
  if (colours == 0) {
    ctx.r3.u64 = d::Signed(-2);
    return;
  }
  d::ForEachCell(call, base, grid, ug::kTextElementKind, ctx.r5.s32, [&](uint32_t, uint32_t text, uint32_t k) {
    call(addr::ColorU32ToVec4, {text + ug::kElementColour, vela::Load32(base, colours + 4 * k)});
    d::SetFlags(base, text, ug::kFlagChanged, 0);
  });
  ctx.r3.u64 = 0;
}

}  // namespace guest
