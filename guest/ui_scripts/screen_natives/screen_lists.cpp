// The selection lists of a screen: rows of cells, each cell {element, value word}, with a selected row and column, a
// second pair, the flag word and a free word; and the script natives on the lists of the top screen, one engine for the
// whole family: every member finds the top screen, picks its list (the first one, every one, or the one in the slot the
// script names) and runs one list operation.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

// Natives run by one driver resolve the root stack, then the top screen, then one or more of its
// list slots, and hand each list found to a small operation that reads or writes guest memory. The
// wanted slots, the operation and the failure behaviour come from a constant record per native, so
// adding a member means adding a table line. Operations share one signature and find their
// arguments in a word array, and those that visit cells in bulk go through a single walker. Two
// natives at the end skip the driver and take a list address directly.
constexpr uint32_t kListFlags = 0, kSecondRow = 20, kSecondColumn = 24, kListFreeWord = 36;
// Bits of the flag word. The third is stored inverted: set means the list is disabled.
constexpr uint32_t kFlagA = 0x2, kFlagB = 0x4, kFlagDisabled = 0x10;

uint32_t Rows(const uint8_t* base, uint32_t list) { return vela::Load32(base, list + kListRows); }
int32_t Columns(const uint8_t* base, uint32_t list) { return vela::LoadS32(base, list + kListColumns); }
uint32_t RowCount(const uint8_t* base, uint32_t rows) { return vela::Load32(base, rows); }
// A row table is a count word followed by one address per row, hence the 4 in front; row 2 is read
// at rows + 12. A row's cells are laid out the same way.
uint32_t RowAt(const uint8_t* base, uint32_t rows, uint32_t row) { return vela::Load32(base, rows + 4 + 4 * row); }
uint32_t CellOf(const uint8_t* base, uint32_t cells, uint32_t column) {
  return vela::Load32(base, cells + 4 + 4 * column);
}

// A flat index as {row, column} of a list with columns per row (not 0).
struct RowColumn {
  int32_t row;
  int32_t column;
};
// The column is the remainder left by the division: index 7 with 3 columns gives row 2, and 7 - 2
// * 3 = column 1. Callers test for zero columns first, because the division has no guard here.
RowColumn Split(int32_t index, int32_t columns) {
  const int32_t row = WrapDiv(index, columns);
  return {row, WrapSub(index, WrapMul(row, columns))};
}

// Every cell of every row, in order, as fn(cell address or 0, row, column); fn answers false to stop.
template <typename Fn>
void ForEachCell(const uint8_t* base, uint32_t list, Fn fn) {
  const uint32_t rows = Rows(base, list);
  if (rows == 0) return;
  // A missing row is skipped but still counted, so the row passed to fn is the true position in
  // the table. Empty cells are passed on as 0, so fn must test the address before loading from it.
  for (uint32_t r = 0; r < RowCount(base, rows); ++r) {
    const uint32_t cells = RowAt(base, rows, r);
    if (cells == 0) continue;
    for (uint32_t c = 0; c < vela::Load32(base, cells); ++c) {
      // Leaves both loops, so a false answer ends the whole walk and not just the current row.
      if (!fn(CellOf(base, cells, c), r, c)) return;
    }
  }
}

// Changes one bit and keeps the rest of the word: clearing 0x10 in 0x12 leaves 0x02.
void SetBit(uint8_t* base, uint32_t word, uint32_t bit, bool on) {
  const uint32_t v = vela::Load32(base, word);
  vela::Store32(base, word, on ? v | bit : v & ~bit);
}

}  // namespace

// A list without rows, a row past the end, a missing row and an empty cell all log one line and
// give 0. The row is unsigned, so a negative one from Split becomes a huge number and fails the
// range test.
uint32_t ListCellAt(Caller& call, const uint8_t* base, uint32_t list, uint32_t row, uint32_t column) {
  const uint32_t rows = Rows(base, list);
  if (rows == 0 || row >= RowCount(base, rows)) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  const uint32_t cells = RowAt(base, rows, row);
  const uint32_t cell = cells == 0 ? 0 : CellOf(base, cells, column);
  if (cell == 0) LogA(call, kUnplacedMessage);
  return cell;
}

// The row and column are the caller's; the list's own selected pair is not read. A result of 0
// means either no cell, which has been logged, or a cell without an element, which has not.
uint32_t ListSelectedElement(Caller& call, const uint8_t* base, uint32_t list, uint32_t row, uint32_t column) {
  const uint32_t cell = ListCellAt(call, base, list, row, column);
  return cell == 0 ? 0 : vela::Load32(base, cell + kCellElement);
}

namespace {

// The list operations, on the native's words after the slot (when it names one).
using Words = const uint32_t*;

// The inverse of Split: row 2, column 1 with 3 columns gives 2 * 3 + 1 = 7.
int32_t ScreenList_SelectedIndex(Caller&, uint8_t* base, uint32_t list, Words) {
  return WrapAdd(WrapMul(vela::LoadS32(base, list + kListRow), Columns(base, list)),
                 vela::LoadS32(base, list + kListColumn));
}
int32_t SelectedRow(Caller&, uint8_t* base, uint32_t list, Words) { return vela::LoadS32(base, list + kListRow); }
int32_t SelectedColumn(Caller&, uint8_t* base, uint32_t list, Words) { return vela::LoadS32(base, list + kListColumn); }
int32_t RowCountOf(Caller&, uint8_t* base, uint32_t list, Words) {
  const uint32_t rows = Rows(base, list);
  return rows == 0 ? 0 : int32_t(RowCount(base, rows));
}
// w[0] is the row. A row outside the table or a missing one has length 0, and nothing is logged.
int32_t ScreenList_RowLength(Caller&, uint8_t* base, uint32_t list, Words w) {
  const uint32_t rows = Rows(base, list);
  if (rows == 0 || w[0] >= RowCount(base, rows)) return 0;
  const uint32_t cells = RowAt(base, rows, w[0]);
  return cells == 0 ? 0 : int32_t(vela::Load32(base, cells));
}
int32_t FreeWord(Caller&, uint8_t* base, uint32_t list, Words) { return vela::LoadS32(base, list + kListFreeWord); }
int32_t SetFreeWord(Caller&, uint8_t* base, uint32_t list, Words w) {
  vela::Store32(base, list + kListFreeWord, w[0]);
  return 0;
}
// Stores a flat index as row and column, and with `both` also into the second pair. With no
// columns the index cannot be split, so the old selection stays.
void StoreSelection(uint8_t* base, uint32_t list, int32_t index, bool both) {
  const int32_t columns = Columns(base, list);
  if (columns == 0) return;
  const RowColumn at = Split(index, columns);
  vela::Store32(base, list + kListRow, uint32_t(at.row));
  vela::Store32(base, list + kListColumn, uint32_t(at.column));
  if (!both) return;
  vela::Store32(base, list + kSecondRow, uint32_t(at.row));
  vela::Store32(base, list + kSecondColumn, uint32_t(at.column));
}
int32_t ScreenList_Select(Caller&, uint8_t* base, uint32_t list, Words w) {
  StoreSelection(base, list, int32_t(w[0]), false);
  return 0;
}
int32_t ScreenList_SelectBoth(Caller&, uint8_t* base, uint32_t list, Words w) {
  StoreSelection(base, list, int32_t(w[0]), true);
  return 0;
}
// Writes the value word of one cell. A list with zero columns is left before the lookup, so that
// case logs nothing, while a missing cell is logged by ListCellAt.
void SetCellValue(Caller& call, uint8_t* base, uint32_t list, uint32_t row, uint32_t column, uint32_t value) {
  if (Columns(base, list) == 0) return;
  const uint32_t cell = ListCellAt(call, base, list, row, column);
  if (cell != 0) vela::Store32(base, cell + kCellValue, value);
}
int32_t ScreenList_SetValueAt(Caller& call, uint8_t* base, uint32_t list, Words w) {
  const int32_t columns = Columns(base, list);
  // Has to come before Split, which would divide by zero; the same test in SetCellValue would be
  // too late.
  if (columns == 0) return 0;
  const RowColumn at = Split(int32_t(w[0]), columns);
  SetCellValue(call, base, list, uint32_t(at.row), uint32_t(at.column), w[1]);
  return 0;
}
int32_t ScreenList_SetValue(Caller& call, uint8_t* base, uint32_t list, Words w) {
  SetCellValue(call, base, list, w[0], w[1], w[2]);
  return 0;
}
// Fills from row w[0] to the last row, so a first row of 2 in a list of four touches rows 2 and 3.
// Cells without an element keep their value.
int32_t ScreenList_FillValues(Caller&, uint8_t* base, uint32_t list, Words w) {
  const uint32_t first = w[0], value = w[1];
  ForEachCell(base, list, [&](uint32_t cell, uint32_t row, uint32_t) {
    if (row >= first && cell != 0 && vela::Load32(base, cell + kCellElement) != 0) {
      vela::Store32(base, cell + kCellValue, value);
    }
    return true;
  });
  return 0;
}
int32_t SetFlags(Caller&, uint8_t* base, uint32_t list, Words w) {
  SetBit(base, list + kListFlags, kFlagA, w[0] != 0);
  SetBit(base, list + kListFlags, kFlagB, w[1] != 0);
  return 0;
}
int32_t ScreenList_SetEnabled(Caller&, uint8_t* base, uint32_t list, Words w) {
  // The script passes "enabled" while the bit means disabled, so the test is reversed: 0 sets the
  // bit, anything else clears it.
  SetBit(base, list + kListFlags, kFlagDisabled, w[0] == 0);
  return 0;
}
bool HasElement(const uint8_t* base, uint32_t cell) {
  return cell != 0 && vela::Load32(base, cell + kCellElement) != 0;
}
// Without filled_only, empty cells and cells without an element count too; missing rows add
// nothing either way.
uint32_t ScreenList_CountCells(const uint8_t* base, uint32_t list, bool filled_only) {
  uint32_t n = 0;
  ForEachCell(base, list, [&](uint32_t cell, uint32_t, uint32_t) {
    if (!filled_only || HasElement(base, cell)) ++n;
    return true;
  });
  return n;
}
// The value words from a byte array, counted over the list's cells (n of them) as the count was taken.
int32_t ScreenList_LoadValueBytes(Caller&, uint8_t* base, uint32_t list, Words w) {
  const uint32_t bytes = w[0];
  const bool filled_only = w[1] != 0;
  // Counted before the walk, so at most n bytes are read from the array.
  const uint32_t n = ScreenList_CountCells(base, list, filled_only);
  uint32_t k = 0;
  ForEachCell(base, list, [&](uint32_t cell, uint32_t, uint32_t) {
    if (k >= n) return false;
    // Decides which byte a cell gets. For a filled, an empty and a filled cell with bytes 5, 6, 7,
    // filled_only packs them as 5 and 6; otherwise the empty cell uses up the 6 and the last cell
    // gets 7.
    if (HasElement(base, cell)) {
      vela::Store32(base, cell + kCellValue, vela::Load8(base, bytes + k));
      ++k;
    } else if (!filled_only) {
      ++k;
    }
    return true;
  });
  return 0;
}
// The row or the column of the first cell holding the element, -1 when none does.
int32_t PlaceOfElement(const uint8_t* base, uint32_t list, uint32_t element, bool column) {
  int32_t found = -1;
  ForEachCell(base, list, [&](uint32_t cell, uint32_t r, uint32_t c) {
    if (cell == 0 || vela::Load32(base, cell + kCellElement) != element) return true;
    found = int32_t(column ? c : r);
    return false;
  });
  return found;
}
int32_t ScreenList_RowOfElement(Caller&, uint8_t* base, uint32_t list, Words w) {
  return PlaceOfElement(base, list, w[0], false);
}
int32_t ScreenList_ColumnOfElement(Caller&, uint8_t* base, uint32_t list, Words w) {
  return PlaceOfElement(base, list, w[0], true);
}

using ListOperation = int32_t (*)(Caller&, uint8_t*, uint32_t, Words);

// First takes the lowest slot that holds a list, All runs on each filled slot, and Slot uses the
// script's first argument as the slot number.
enum class Lists { First, All, Slot };

// One member of the family: which list, what it does, whether the script gets a result, and whether a failure is logged
// with a second line.
struct ListNative {
  Lists lists;
  ListOperation operation;
  bool has_result;
  bool second_line;
};

// The same -1 that the element searches give for "not found", so a script sees one value for both.
constexpr int32_t kFailed = -1;

void RunListNative(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const ListNative& native) {
  // Copied before anything else, because the argument registers may be overwritten by the calls
  // below.
  const uint32_t args[] = {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32};
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, self);
  // The common failure path. Passing false leaves out the first line, for a caller that has
  // already logged its own; -1 is set only for natives with a result.
  const auto fail = [&](bool log_a) {
    if (log_a) LogA(call, kUnplacedMessage);
    if (native.second_line) LogA(call, kUnplacedMessage);
    if (native.has_result) ctx.r3.s64 = kFailed;
  };
  if (RootStack(call, base) == 0) {
    LogChannel(call, kUnplacedMessage);
    if (native.has_result) ctx.r3.s64 = kFailed;
    return;
  }
  const uint32_t top = TopScreen(call, base);
  if (top == 0) {
    fail(true);
    return;
  }
  const auto slot_list = [&](uint32_t k) { return vela::Load32(base, top + kScreenLists + 4 * k); };
  int32_t result = 0;
  switch (native.lists) {
    case Lists::First: {
      uint32_t list = 0;
      for (uint32_t k = 0; k < kScreenListSlots && list == 0; ++k) list = slot_list(k);
      if (list == 0) {
        // With no list on the screen, a native without a result returns silently; only those with
        // a result log and answer -1.
        if (native.has_result) fail(true);
        return;
      }
      result = native.operation(call, base, list, args);
      break;
    }
    case Lists::All:
      for (uint32_t k = 0; k < kScreenListSlots; ++k) {
        const uint32_t list = slot_list(k);
        // Results are dropped, and every list receives the same words. A byte load therefore
        // starts again at the first byte for each list.
        if (list != 0) native.operation(call, base, list, args);
      }
      break;
    case Lists::Slot: {
      // A slot outside the screen's four is taken as an empty one.
      const uint32_t slot = args[0];
      // The slot is unsigned, so a negative number from the script also counts as out of range.
      const uint32_t list = slot < kScreenListSlots ? slot_list(slot) : 0;
      if (list == 0) {
        LogChannel(call, kUnplacedMessage, slot);
        fail(false);
        return;
      }
      // Skips the slot number, so an operation sees the same w[0] as in the First form. Three
      // words remain, so an operation used with Slot must not read past w[2].
      result = native.operation(call, base, list, args + 1);
      break;
    }
  }
  // Sign-extended to the full register, so a -1 from an operation stays negative.
  if (native.has_result) ctx.r3.s64 = result;
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

// The members of the family; the first two stand at their own addresses.
#define LIST_NATIVE(Name, Self, Which, Operation, HasResult, SecondLine)                             \
  PPC_FUNC(Name) {                                                                                   \
    static constexpr sn::ListNative kNative{sn::Lists::Which, sn::Operation, HasResult, SecondLine}; \
    sn::RunListNative(ctx, base, Self, kNative);                                                     \
  }
// Slot members take one argument more than their First counterparts: TopScreen_SelectInFirstList
// gets the index first, TopScreen_SelectInList the slot and then the index. With slot 2, index 7
// and 3 columns, the list in slot 2 ends up at row 2, column 1.
LIST_NATIVE(TopScreen_FirstListSelectedIndex, addr::TopScreen_FirstListSelectedIndex, First, ScreenList_SelectedIndex,
            true, false)
LIST_NATIVE(TopScreen_SelectInFirstList, addr::TopScreen_SelectInFirstList, First, ScreenList_Select, false, false)
LIST_NATIVE(TopScreen_FirstListSelectedRow, sn::kUnplacedRoutine, First, SelectedRow, true, false)
LIST_NATIVE(TopScreen_FirstListSelectedColumn, sn::kUnplacedRoutine, First, SelectedColumn, true, false)
LIST_NATIVE(TopScreen_FirstListRowCount, sn::kUnplacedRoutine, First, RowCountOf, true, false)
LIST_NATIVE(TopScreen_FirstListRowLength, sn::kUnplacedRoutine, First, ScreenList_RowLength, true, false)
LIST_NATIVE(TopScreen_FirstListWord36, sn::kUnplacedRoutine, First, FreeWord, true, false)
LIST_NATIVE(TopScreen_SelectInFirstListBoth, sn::kUnplacedRoutine, First, ScreenList_SelectBoth, false, false)
LIST_NATIVE(TopScreen_SetFirstListWord36, sn::kUnplacedRoutine, First, SetFreeWord, false, false)
LIST_NATIVE(TopScreen_SetFirstListValueAt, sn::kUnplacedRoutine, First, ScreenList_SetValueAt, false, false)
LIST_NATIVE(TopScreen_SetFirstListValue, sn::kUnplacedRoutine, First, ScreenList_SetValue, false, false)
LIST_NATIVE(TopScreen_FillFirstListValues, sn::kUnplacedRoutine, First, ScreenList_FillValues, false, false)
LIST_NATIVE(TopScreen_SetListFlags, sn::kUnplacedRoutine, All, SetFlags, false, false)
LIST_NATIVE(TopScreen_SetListsEnabled, sn::kUnplacedRoutine, All, ScreenList_SetEnabled, false, false)
LIST_NATIVE(TopScreen_LoadListValueBytes, sn::kUnplacedRoutine, All, ScreenList_LoadValueBytes, false, false)
LIST_NATIVE(TopScreen_ListSelectedIndex, sn::kUnplacedRoutine, Slot, ScreenList_SelectedIndex, true, true)
LIST_NATIVE(TopScreen_ListWord36, sn::kUnplacedRoutine, Slot, FreeWord, true, true)
LIST_NATIVE(TopScreen_ListRowOfElement, sn::kUnplacedRoutine, Slot, ScreenList_RowOfElement, true, false)
LIST_NATIVE(TopScreen_ListColumnOfElement, sn::kUnplacedRoutine, Slot, ScreenList_ColumnOfElement, true, false)
LIST_NATIVE(TopScreen_SelectInList, sn::kUnplacedRoutine, Slot, ScreenList_Select, false, false)
LIST_NATIVE(TopScreen_SelectInListBoth, sn::kUnplacedRoutine, Slot, ScreenList_SelectBoth, false, false)
LIST_NATIVE(TopScreen_SetListWord36, sn::kUnplacedRoutine, Slot, SetFreeWord, false, false)
LIST_NATIVE(TopScreen_SetListEnabled, sn::kUnplacedRoutine, Slot, ScreenList_SetEnabled, false, false)
LIST_NATIVE(TopScreen_SetListValueAt, sn::kUnplacedRoutine, Slot, ScreenList_SetValueAt, false, false)
LIST_NATIVE(TopScreen_LoadOneListValueBytes, sn::kUnplacedRoutine, Slot, ScreenList_LoadValueBytes, false, false)
#undef LIST_NATIVE

PPC_FUNC(ScreenList_CellAt) {
  const uint32_t list = ctx.r3.u32, row = ctx.r4.u32, column = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::ListCellAt(call, base, list, row, column);
}

// Takes the list's address with an explicit row and column, and does not go through the top
// screen.
PPC_FUNC(ScreenList_SelectedElement) {
  const uint32_t list = ctx.r3.u32, row = ctx.r4.u32, column = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::ListSelectedElement(call, base, list, row, column);
}

}  // namespace guest
