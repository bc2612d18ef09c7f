// The menu grids: building from items placed at a column and row, the cursor's flat index, the start
// position, freezing, and access to the cells by column and row or by flat index.
#include "guest/ui/grids/menu_grid.h"

#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/arrays/dyn_array.h"
#include "guest/ui/grids/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::menu_grid {
namespace {

constexpr uint32_t kTagSource = 0x8202558Cu, kTagGrid = 0x820255ACu, kTagCell = 0x820255ECu;
constexpr uint32_t kGridLine = 35, kCellLine = 201;
constexpr uint32_t kMsgNoGrid = 0x82025560u, kMsgNoCell = 0x820255C8u, kMsgMissingCell = 0x82025604u;
constexpr uint32_t kMsgFirstColumn = 0x82025634u;

// The word is read as signed because counts and cursor coordinates are compared with int32_t
// indices that may be negative.
int32_t Get(const uint8_t* base, uint32_t record, uint32_t field) { return int32_t(vela::Load32(base, record + field)); }
void Set(uint8_t* base, uint32_t record, uint32_t field, uint32_t value) { vela::Store32(base, record + field, value); }
int32_t Count(const uint8_t* base, uint32_t array) { return Get(base, array, dyn_array::kCount); }

// The column array at index c, or 0 when the grid has none there.
uint32_t Column(Caller& call, const uint8_t* base, uint32_t grid, int32_t c) {
  // A grid holds no column array until its first item is added, so a zero address counts as no
  // columns. The range test comes before the array call, so callers may pass any index, negative
  // ones included.
  const uint32_t columns = vela::Load32(base, grid + kColumns);
  if (columns == 0 || c < 0 || c >= Count(base, columns)) return 0;
  const uint32_t slot = call(addr::DynArray_At, {columns, uint64_t(int64_t(c))});
  // The array call answers the address of the element, not the element; a second load gets the
  // column's own array address, which may itself be 0.
  return slot == 0 ? 0 : vela::Load32(base, slot);
}

// The largest row count among the columns.
int32_t LargestColumn(Caller& call, const uint8_t* base, uint32_t grid) {
  // Columns may differ in length: with columns of 2, 5 and 3 rows the answer is 5. That value
  // becomes kRows, the stride of the flat index, so shorter columns leave flat indices that name
  // no cell.
  const uint32_t columns = vela::Load32(base, grid + kColumns);
  int32_t rows = 0;
  for (int32_t c = 0; columns != 0 && c < Count(base, columns); ++c) {
    const uint32_t column = Column(call, base, grid, c);
    if (column != 0 && Count(base, column) > rows) rows = Count(base, column);
  }
  return rows;
}

// Appends a word (a guest address) to a word array through a local of the given frame.
template <uint32_t kHeader>
void AppendWord(Caller& call, uint8_t* base, const StackFrame<kHeader>& frame, uint32_t array, uint32_t word) {
  // The append call takes the address of the word, so the word must first lie in guest memory; a
  // C++ local has no guest address. The same frame slot is overwritten by each append.
  vela::Store32(base, frame.Local(0), word);
  call(addr::DynArray_Append, {array, frame.Local(0)});
}

// Calls `visit(column, row, cell)` for every existing cell, columns from 0 and rows from 0, until it
// answers false.
template <typename Visit>
void ForEachCell(Caller& call, uint8_t* base, uint32_t grid, Visit visit) {
  // The walk goes down a whole column before the next one, and both counts are read again on each
  // pass. Empty slots are skipped without the log message that MenuGrid_CellAt would print. A
  // false answer ends the whole walk, not just the current column.
  const uint32_t columns = vela::Load32(base, grid + kColumns);
  for (int32_t c = 0; columns != 0 && c < Count(base, columns); ++c) {
    const uint32_t column = Column(call, base, grid, c);
    for (int32_t r = 0; column != 0 && r < Count(base, column); ++r) {
      const uint32_t cell = MenuGridColumn_CellAt(call, base, column, r);
      if (cell != 0 && !visit(c, r, cell)) return;
    }
  }
}

void SetIndexOf(uint8_t* base, uint32_t grid, int32_t index, bool both) {
  const int32_t rows = Get(base, grid, kRows);
  // Without rows there is no stride to divide by, so the cursor stays where it is.
  if (rows == 0) return;
  // A signed division that cannot trap: the console's divide gives an undefined quotient for
  // INT32_MIN / -1; here it wraps.
  const int32_t column = (rows == -1) ? int32_t(0u - uint32_t(index)) : index / rows;
  // The remainder comes from the quotient in unsigned arithmetic, which wraps instead of
  // overflowing. With 4 rows, index 9 gives column 2 and row 9 - 8 = 1; with -1 rows the row is 0.
  const int32_t row = int32_t(uint32_t(index) - uint32_t(column) * uint32_t(rows));
  Set(base, grid, kColumn, uint32_t(column));
  Set(base, grid, kRow, uint32_t(row));
  if (both) {
    Set(base, grid, kPrevColumn, uint32_t(column));
    Set(base, grid, kPrevRow, uint32_t(row));
  }
}

}  // namespace

uint32_t MenuGrid_Create(Caller& call, uint8_t* base) {
  const uint32_t grid = call(addr::Mem_AllocTagged, {kGridSize, GA(kTagSource), GA(kTagGrid), kGridLine});
  if (grid == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoGrid)});
    return 0;
  }
  Set(base, grid, kFlags, kFlagWrapColumns | kFlagWrapRows);
  Set(base, grid, kColumns, 0);
  // Clears the cursor, previous cursor and start position as one run of words, offsets 12 to 32.
  // The loop depends on these fields staying adjacent and in this order.
  for (uint32_t f = kColumn; f <= kStartRow; f += 4) Set(base, grid, f, 0);
  Set(base, grid, kControllerMask, 0xFFFFFFFFu);
  return grid;
}

uint32_t MenuGrid_NewCell(Caller& call, uint8_t* base) {
  const uint32_t cell = call(addr::Mem_AllocTagged, {kCellSize, GA(kTagSource), GA(kTagCell), kCellLine});
  if (cell == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoCell)});
    return 0;
  }
  Set(base, cell, kCellItem, 0);
  // A new cell is enabled but holds no item. MenuGrid_EnabledItemAt still answers 0 for it, so the
  // cursor search passes over filler cells.
  Set(base, cell, kCellEnabled, 1);
  return cell;
}

int32_t MenuGrid_AddItem(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t grid, uint32_t item,
                         int32_t column, int32_t row) {
  const StackFrame<0x60> frame(ctx, base, 0x10);
  uint32_t columns = vela::Load32(base, grid + kColumns);
  if (columns == 0) {
    columns = call(addr::DynArray_Create, {1, 4});
    Set(base, grid, kColumns, columns);
  }
  while (Count(base, columns) <= column) AppendWord(call, base, frame, columns, call(addr::DynArray_Create, {1, 4}));
  const uint32_t slot = call(addr::DynArray_At, {columns, uint64_t(int64_t(column))});
  const uint32_t target = vela::Load32(base, slot);
  if (target == 0) {
    AppendWord(call, base, frame, columns, call(addr::DynArray_Create, {1, 4}));
    return dyn_array::kAllocationFailed;
  }
  // Pads the column with itemless cells until `row` can be reached: row 2 in an empty column first
  // gets fillers at rows 0 and 1. If a later allocation fails, the fillers already appended stay
  // and kRows is not recomputed.
  while (Count(base, target) < row) {
    const uint32_t filler = MenuGrid_NewCell(call, base);
    if (filler == 0) return dyn_array::kAllocationFailed;
    AppendWord(call, base, frame, target, filler);
  }
  const uint32_t cell = MenuGrid_NewCell(call, base);
  if (cell == 0) return dyn_array::kAllocationFailed;
  Set(base, cell, kCellItem, item);
  vela::Store32(base, frame.Local(0), cell);
  // The position passed is the one before the wanted row, so row 0 passes -1. The subtraction is
  // unsigned so that it wraps.
  dyn_array::DynArray_InsertAfter(call, base, target, frame.Local(0), int32_t(uint32_t(row) - 1u));
  Set(base, grid, kRows, 0);
  // The stride is measured again over all columns, since this one may now be the longest. When it
  // grows, a flat index saved earlier names a different cell: index 5 is column 1, row 1 with 4
  // rows, but column 1, row 0 with 5.
  Set(base, grid, kRows, uint32_t(LargestColumn(call, base, grid)));
  return 0;
}

int32_t MenuGrid_GetIndex(const uint8_t* base, uint32_t grid) {
  // The inverse of SetIndexOf: column 2, row 1 with 4 rows gives 2 x 4 + 1 = 9. Unsigned
  // arithmetic makes an oversized product wrap.
  return int32_t(uint32_t(Get(base, grid, kColumn)) * uint32_t(Get(base, grid, kRows)) + uint32_t(Get(base, grid, kRow)));
}

// The previous cursor is left alone, so the next MenuGrid_Update that runs sees a move and sends
// its events.
void MenuGrid_SetIndex(uint8_t* base, uint32_t grid, int32_t index) { SetIndexOf(base, grid, index, false); }
// Cursor and previous cursor become equal, so this change by itself makes MenuGrid_Update send no
// leave or arrive event.
void MenuGrid_SetIndexBoth(uint8_t* base, uint32_t grid, int32_t index) { SetIndexOf(base, grid, index, true); }

void MenuGrid_Reset(uint8_t* base, uint32_t grid) {
  Set(base, grid, kColumn, uint32_t(Get(base, grid, kStartColumn)));
  Set(base, grid, kRow, uint32_t(Get(base, grid, kStartRow)));
  // Clearing the initialised bit makes the next update count the rows again and treat the position
  // as a first one, with no arrive event unless a direction is pressed. The previous cursor is
  // kept.
  Flags_ClearBits(base, grid + kFlags, kFlagInitialised | kFlagFrozen);
}

int32_t MenuGrid_SetActive(uint8_t* base, uint32_t grid, uint32_t active) {
  // The sense is inverted: inactive means the frozen bit is set, and MenuGrid_Update then returns
  // before it reads any button.
  return active == 0 ? Flags_SetBits(base, grid + kFlags, kFlagFrozen) : Flags_ClearBits(base, grid + kFlags, kFlagFrozen);
}

int32_t Flags_SetBits(uint8_t* base, uint32_t word, uint32_t mask) {
  // `word` is the address of the flag word itself, not of the grid; bits outside the mask keep
  // their value.
  vela::Store32(base, word, vela::Load32(base, word) | mask);
  return 0;
}

int32_t Flags_ClearBits(uint8_t* base, uint32_t word, uint32_t mask) {
  vela::Store32(base, word, vela::Load32(base, word) & ~mask);
  return 0;
}

uint32_t MenuGridColumn_CellAt(Caller& call, uint8_t* base, uint32_t column, int32_t row) {
  if (row < 0 || row >= Count(base, column)) return 0;
  const uint32_t slot = call(addr::DynArray_At, {column, uint64_t(int64_t(row))});
  return slot == 0 ? 0 : vela::Load32(base, slot);
}

uint32_t MenuGrid_CellAt(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row) {
  const uint32_t array = Column(call, base, grid, column);
  const uint32_t cell = array == 0 ? 0 : MenuGridColumn_CellAt(call, base, array, row);
  // An index out of range and an empty slot are both logged and both answer 0. Code that expects
  // gaps should use MenuGridColumn_CellAt, which is silent.
  if (cell == 0) {
    call(addr::DebugLogPrintA, {GA(kMsgMissingCell), uint64_t(int64_t(column)), uint64_t(int64_t(row))});
  }
  return cell;
}

uint32_t MenuGrid_ItemAt(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row) {
  const uint32_t cell = MenuGrid_CellAt(call, base, grid, column, row);
  // A result of 0 covers both a missing cell and a cell without an item.
  return cell == 0 ? 0 : vela::Load32(base, cell + kCellItem);
}

uint32_t MenuGrid_EnabledItemAt(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row) {
  const uint32_t cell = MenuGrid_CellAt(call, base, grid, column, row);
  if (cell == 0 || vela::Load32(base, cell + kCellEnabled) == 0) return 0;
  return vela::Load32(base, cell + kCellItem);
}

int32_t MenuGrid_SetCellEnabled(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row,
                                uint32_t value) {
  // With no rows the call ends here, which also avoids the missing-cell message. The result is 0
  // whether or not a cell was changed.
  if (Get(base, grid, kRows) == 0) return 0;
  const uint32_t cell = MenuGrid_CellAt(call, base, grid, column, row);
  if (cell != 0) Set(base, cell, kCellEnabled, value);
  return 0;
}

int32_t MenuGrid_SetEnabledFrom(Caller& call, uint8_t* base, uint32_t grid, int32_t first, uint32_t value) {
  const uint32_t columns = vela::Load32(base, grid + kColumns);
  const int32_t count = columns == 0 ? 0 : Count(base, columns);
  // A grid without columns has count 0, so even `first` = 0 is refused with -1. A negative `first`
  // passes and selects every column.
  if (first >= count) {
    call(addr::DebugLogChannelPrint, {GA(kMsgFirstColumn)});
    return -1;
  }
  ForEachCell(call, base, grid, [&](int32_t c, int32_t, uint32_t cell) {
    // With 4 columns and `first` = 2, only columns 2 and 3 change; cells without an item keep
    // their enabled word.
    if (c >= first && vela::Load32(base, cell + kCellItem) != 0) Set(base, cell, kCellEnabled, value);
    return true;
  });
  return 0;
}

int32_t MenuGrid_SetEnabledFromBytes(Caller& call, uint8_t* base, uint32_t grid, uint32_t bytes, int32_t count,
                                     uint32_t keep_bytes) {
  int32_t used = 0;
  ForEachCell(call, base, grid, [&](int32_t, int32_t, uint32_t cell) {
    // Tested before the first read, so a count of 0 or less reads no byte.
    if (used >= count) return false;
    if (vela::Load32(base, cell + kCellItem) != 0) {
      Set(base, cell, kCellEnabled, vela::Load8(base, bytes + uint32_t(used++)));
    } else if (keep_bytes == 0) {
      // `keep_bytes` decides whether an itemless cell uses up a byte. For item, filler, item the
      // two items take bytes 0 and 2 when it is 0, and bytes 0 and 1 otherwise.
      ++used;
    }
    return used < count;
  });
  return 0;
}

int32_t MenuGrid_CountCells(Caller& call, uint8_t* base, uint32_t grid, uint32_t mode) {
  int32_t n = 0;
  ForEachCell(call, base, grid, [&](int32_t, int32_t, uint32_t cell) {
    // Mode 0 counts fillers too; any other mode counts only cells that hold an item.
    if (mode == 0 || vela::Load32(base, cell + kCellItem) != 0) ++n;
    return true;
  });
  return n;
}

int32_t MenuGrid_ColumnRows(Caller& call, uint8_t* base, uint32_t grid, int32_t column) {
  // This is the column's own length, not kRows; MenuGrid_Update uses it as the limit of a row
  // search, so wrapping follows the real column.
  const uint32_t array = Column(call, base, grid, column);
  return array == 0 ? 0 : Count(base, array);
}

int32_t MenuGrid_FindItemColumn(Caller& call, uint8_t* base, uint32_t grid, uint32_t item) {
  int32_t found = -1;
  ForEachCell(call, base, grid, [&](int32_t c, int32_t, uint32_t cell) {
    // The first match in column order wins, and MenuGrid_FindItemRow walks the same way, so both
    // describe the same cell even if the item occurs twice. Searching for item 0 finds the first
    // filler.
    if (vela::Load32(base, cell + kCellItem) != item) return true;
    found = c;
    return false;
  });
  return found;
}

int32_t MenuGrid_FindItemRow(Caller& call, uint8_t* base, uint32_t grid, uint32_t item) {
  int32_t found = -1;
  ForEachCell(call, base, grid, [&](int32_t, int32_t r, uint32_t cell) {
    if (vela::Load32(base, cell + kCellItem) != item) return true;
    found = r;
    return false;
  });
  return found;
}

int32_t MenuGrid_SetCellEnabledAt(Caller& call, uint8_t* base, uint32_t grid, int32_t index, uint32_t value) {
  const int32_t rows = Get(base, grid, kRows);
  if (rows == 0) return 0;
  const int32_t column = rows == -1 ? int32_t(0u - uint32_t(index)) : index / rows;
  // The remainder by -1 is given directly as 0, because INT32_MIN % -1 is undefined in C++ just as
  // the division is.
  const int32_t row = rows == -1 ? 0 : index % rows;
  MenuGrid_SetCellEnabled(call, base, grid, column, row, value);
  return 0;
}

}  // namespace guest::menu_grid
