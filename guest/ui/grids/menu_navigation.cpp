// Menu grid navigation: the cursor moved at once with its leave and arrive events, and the per-frame update
// that reads the controllers, searches the next enabled item across columns and rows, tells the items and
// runs the current item's per-frame operation.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/ui/arrays/dyn_array.h"
#include "guest/ui/grids/menu_grid.h"
#include "guest/ui/grids/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace menu_navigation_detail {

using menu_grid::kColumn;
using menu_grid::kRow;

// The texts MenuGrid_MoveCursor names its two events by, and the debug messages of the update.
constexpr uint32_t kLeftText = 0x8202343Cu, kReachedText = 0x82023430u;
constexpr uint32_t kMsgNoColumns = 0x8202569Cu, kMsgMoved = 0x82025660u;
// The controller masks of the moves, each tested in order, and the confirm button.
constexpr uint32_t kColumnBack[2] = {0x2, 0x8000}, kColumnOn[2] = {0x4, 0x10000};
constexpr uint32_t kRowBack[2] = {0x8, 0x20000}, kRowOn[2] = {0x10, 0x40000};
constexpr uint32_t kConfirm = 0x80;
// The item's per-frame operation: word +36 of its class table.
constexpr uint32_t kItemStepSlot = 36;

int32_t Get(const uint8_t* base, uint32_t grid, uint32_t field) { return int32_t(vela::Load32(base, grid + field)); }
void Set(uint8_t* base, uint32_t grid, uint32_t field, int32_t v) { vela::Store32(base, grid + field, uint32_t(v)); }

void Tell(Caller& call, uint32_t item, uint32_t event) {
  if (item != 0) call(addr::UIElement_SendEvent, {item, event, 1});
}

// Moves one coordinate of the cursor (the word at `field`) by `step` until the item there is enabled: a
// step back wraps below 0 to limit - 1, a step on wraps at limit to 0, when `wrap` is set; otherwise the
// coordinate goes back to its start. The search also ends when it has come back to its start. A start that
// wrapping can never reach again (outside 0 .. limit - 1) ends once the search has been all round, where
// the console would search for ever.
void Search(Caller& call, uint8_t* base, uint32_t grid, uint32_t field, int32_t step, int32_t limit, bool wrap) {
  const int32_t start = Get(base, grid, field);
  const int64_t rounds = int64_t(limit < 0 ? 0 : limit) + 2 + (start < 0 ? -int64_t(start) : int64_t(start));
  for (int64_t probes = 0; probes < rounds; ++probes) {
    int32_t at = WrapAdd(Get(base, grid, field), step);
    if (step < 0 ? at < 0 : at >= limit) {
      if (!wrap) {
        Set(base, grid, field, start);
        return;
      }
      at = step < 0 ? limit - 1 : 0;
    }
    Set(base, grid, field, at);
    if (menu_grid::MenuGrid_EnabledItemAt(call, base, grid, Get(base, grid, kColumn), Get(base, grid, kRow)) != 0) {
      return;
    }
    if (at == start) return;
  }
}

}  // namespace menu_navigation_detail

namespace menu_grid {

void MenuGrid_MoveCursor(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row) {
  namespace d = menu_navigation_detail;
  if (d::Get(base, grid, kColumn) == column && d::Get(base, grid, kRow) == row) return;
  const uint32_t left = MenuGrid_ItemAt(call, base, grid, d::Get(base, grid, kColumn), d::Get(base, grid, kRow));
  if (left != 0) d::Tell(call, left, call(addr::HashName, {GA(d::kLeftText)}));
  d::Set(base, grid, kPrevColumn, d::Get(base, grid, kColumn));
  d::Set(base, grid, kPrevRow, d::Get(base, grid, kRow));
  d::Set(base, grid, kColumn, column);
  d::Set(base, grid, kRow, row);
  const uint32_t reached = MenuGrid_ItemAt(call, base, grid, column, row);
  if (reached != 0) d::Tell(call, reached, call(addr::HashName, {GA(d::kReachedText)}));
}

int32_t MenuGrid_Update(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t grid, double step) {
  namespace d = menu_navigation_detail;
  const uint32_t input = guest_values::Word(base, kUIInputPtr);
  const uint32_t saved_mask = vela::Load32(base, input + kInputMask);
  const uint32_t flags = vela::Load32(base, grid + kFlags);
  if (flags & kFlagFrozen) return 0;
  bool initialising = false;
  if ((flags & kFlagInitialised) == 0) {
    d::Set(base, grid, kRows, 0);
    const uint32_t columns = vela::Load32(base, grid + kColumns);
    if (columns == 0) {
      call(addr::DebugLogChannelPrint, {GA(d::kMsgNoColumns)});
      return -1;
    }
    int32_t rows = 0;
    for (int32_t c = 0; c < int32_t(vela::Load32(base, columns + dyn_array::kCount)); ++c) {
      rows = MenuGrid_ColumnRows(call, base, grid, c) > rows ? MenuGrid_ColumnRows(call, base, grid, c) : rows;
    }
    d::Set(base, grid, kRows, rows);
    Flags_SetBits(base, grid + kFlags, kFlagInitialised);
    initialising = true;
  }
  const int32_t own_mask = d::Get(base, grid, kControllerMask);
  if (own_mask != -1) call(addr::UserInput_SetActiveMask, {input, uint32_t(own_mask)});

  const uint32_t query = (flags & kFlagButtonWordB) ? addr::UIObject_SelectSlotB : addr::UIObject_SelectSlotA;
  const auto pressed = [&](const uint32_t (&masks)[2]) {
    return call(query, {input, masks[0]}) != 0 || call(query, {input, masks[1]}) != 0;
  };
  const bool column_back = pressed(d::kColumnBack);
  const bool column_on = !column_back && pressed(d::kColumnOn);
  const bool row_back = pressed(d::kRowBack);
  const bool row_on = !row_back && pressed(d::kRowOn);
  if (column_back || column_on || row_back || row_on) initialising = false;

  const uint32_t columns = vela::Load32(base, grid + kColumns);
  if (column_back || column_on) {
    d::Search(call, base, grid, kColumn, column_back ? -1 : 1, int32_t(vela::Load32(base, columns + dyn_array::kCount)),
              (flags & kFlagWrapColumns) != 0);
  }
  if (row_back || row_on) {
    d::Search(call, base, grid, kRow, row_back ? -1 : 1, MenuGrid_ColumnRows(call, base, grid, d::Get(base, grid, kColumn)),
              (flags & kFlagWrapRows) != 0);
  }

  const int32_t column = d::Get(base, grid, kColumn), row = d::Get(base, grid, kRow);
  const int32_t prev_column = d::Get(base, grid, kPrevColumn), prev_row = d::Get(base, grid, kPrevRow);
  if (column != prev_column || row != prev_row) {
    call(addr::DebugLogPrintB, {GA(d::kMsgMoved), S(prev_column), S(prev_row)});
    d::Tell(call, MenuGrid_ItemAt(call, base, grid, prev_column, prev_row), kEventLeft);
    if (!initialising) {
      const uint32_t item = MenuGrid_ItemAt(call, base, grid, column, row);
      d::Tell(call, item, kEventReached);
      if (row_back || row_on) d::Tell(call, item, row_back ? kEventRowUp : kEventRowDown);
      if (column_back || column_on) d::Tell(call, item, column_back ? kEventColumnUp : kEventColumnDown);
    }
    d::Set(base, grid, kPrevColumn, column);
    d::Set(base, grid, kPrevRow, row);
  }

  const uint32_t current = MenuGrid_ItemAt(call, base, grid, column, row);
  if (current != 0) {
    ctx.f1.f64 = step;
    call.At(vela::Load32(base, vela::Load32(base, current) + d::kItemStepSlot), {current});
  }
  if (call(addr::UIObject_SelectSlotA, {input, d::kConfirm}) != 0) {
    d::Tell(call, MenuGrid_ItemAt(call, base, grid, column, row), kEventConfirm);
  }
  if (own_mask != -1) call(addr::UserInput_SetActiveMask, {input, saved_mask});
  return 0;
}

}  // namespace menu_grid

// (r3, r4 the screen and its grid element, which the grid does not keep) -> r3: a new grid, or 0.
PPC_FUNC(MenuGrid_Create) {
  Caller call(ctx, base, addr::MenuGrid_Create);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = menu_grid::MenuGrid_Create(call, base);
}

// (grid r3, item r4, column r5, row r6) -> r3: 0, or -2 when a cell could not be made.
PPC_FUNC(MenuGrid_AddItem) {
  Caller call(ctx, base, addr::MenuGrid_AddItem);
  ctx.r3.u64 = S(menu_grid::MenuGrid_AddItem(ctx, call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.s32, ctx.r6.s32));
}

PPC_FUNC(MenuGrid_MoveCursor) {
  Caller call(ctx, base, addr::MenuGrid_MoveCursor);
  const KeepReturnAddress keep(ctx);
  menu_grid::MenuGrid_MoveCursor(call, base, ctx.r3.u32, int32_t(ctx.r4.u32), int32_t(ctx.r5.u32));
}

PPC_FUNC(Flags_ClearBits) { ctx.r3.u64 = uint64_t(menu_grid::Flags_ClearBits(base, ctx.r3.u32, ctx.r4.u32)); }

PPC_FUNC(MenuGrid_SetActive) { ctx.r3.u64 = uint64_t(menu_grid::MenuGrid_SetActive(base, ctx.r3.u32, ctx.r4.u32)); }

// The cursor goes back to the start position; then the initialised and frozen bits are cleared, one each.
PPC_FUNC(MenuGrid_Reset) {
  namespace mg = menu_grid;
  Caller call(ctx, base, addr::MenuGrid_Reset);
  const KeepReturnAddress keep(ctx);
  const uint32_t grid = ctx.r3.u32;
  vela::Store32(base, grid + mg::kColumn, vela::Load32(base, grid + mg::kStartColumn));
  vela::Store32(base, grid + mg::kRow, vela::Load32(base, grid + mg::kStartRow));
  call(addr::Flags_ClearBits, {grid, mg::kFlagInitialised});
  call(addr::Flags_ClearBits, {grid, mg::kFlagFrozen});
}

}  // namespace guest
