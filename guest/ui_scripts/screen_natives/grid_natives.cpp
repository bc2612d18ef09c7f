// The script natives on grid elements (kind 5): the cursor and the counts, the cells' texts, colours, handlers and
// flags, the cursor element, and the moves and activation. Every member checks that its first argument is a grid and
// then does its own arithmetic or hands the grid to one grid operation.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kGridKind = 5, kGraphicKind = 3;
constexpr uint32_t kRows = 368, kColumns = 372, kVisibleRows = 376, kVisibleColumns = 380;
constexpr uint32_t kCursorRow = 384, kCursorColumn = 388, kPreviousRow = 392, kPreviousColumn = 396;
constexpr uint32_t kFirstRow = 400, kFirstColumn = 404, kCursorElement = 496;
constexpr uint32_t kGraphicWord = 388;
// The cursor element's colour floats and flag bits.
constexpr uint32_t kCursorColour = 368;
constexpr uint32_t kCursorShown = 0x2, kCursorUpdate = 0x10;

int32_t Field(const uint8_t* base, uint32_t grid, uint32_t offset) { return vela::LoadS32(base, grid + offset); }
int32_t CellCount(const uint8_t* base, uint32_t grid) {
  return WrapMul(Field(base, grid, kRows), Field(base, grid, kColumns));
}

// A window coordinate plus the first visible line, reduced once (and only downward) by the line count.
int32_t Reduced(int32_t in_window, int32_t first, int32_t count) {
  const int32_t at = WrapAdd(in_window, first);
  return at >= count ? WrapSub(at, count) : at;
}
int32_t FlatCursor(const uint8_t* base, uint32_t grid, uint32_t row_field, uint32_t column_field) {
  const int32_t columns = Field(base, grid, kColumns);
  const int32_t row = Reduced(Field(base, grid, row_field), Field(base, grid, kFirstRow), Field(base, grid, kRows));
  const int32_t column = Reduced(Field(base, grid, column_field), Field(base, grid, kFirstColumn), columns);
  return WrapAdd(WrapMul(row, columns), column);
}

// The grid check: a null element yields 0 (logged only where the member asks), another kind is logged with its name (or
// without it) and yields 0.
enum class NullLog { Quiet, Logged };
enum class KindLog { WithName, WithoutName };
bool IsGrid(Caller& call, const uint8_t* base, uint32_t grid, NullLog null_log, KindLog kind_log) {
  if (grid == 0) {
    if (null_log == NullLog::Logged) LogChannel(call, kUnplacedMessage);
    return false;
  }
  if (vela::Load32(base, grid + kElementKind) == kGridKind) return true;
  if (kind_log == KindLog::WithName) {
    LogChannel(call, kUnplacedMessage, grid + kElementName);
  } else {
    LogChannel(call, kUnplacedMessage);
  }
  return false;
}

// A cell's first child of a kind; each missing step is logged and gives 0.
uint32_t CellChild(Caller& call, uint32_t cell, uint32_t kind) {
  if (cell == 0) {
    LogChannel(call, kUnplacedMessage);
    return 0;
  }
  const uint32_t child = call(addr::UIElement_FindChildByKey, {cell, kind});
  if (child == 0) LogChannel(call, kUnplacedMessage);
  return child;
}

using Words = const uint32_t*;
// A member's work on a checked grid: the words after the grid, the floating-point arguments in f1...
using GridOperation = int32_t (*)(Caller&, vela::PPCContext&, uint8_t*, uint32_t, Words);

struct GridNative {
  GridOperation operation;
  bool has_result;
  NullLog null_log = NullLog::Quiet;
  KindLog kind_log = KindLog::WithName;
};

void RunGridNative(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const GridNative& native) {
  const uint32_t grid = ctx.r3.u32;
  const uint32_t args[] = {ctx.r4.u32, ctx.r5.u32, ctx.r6.u32};
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, self);
  int32_t result = 0;
  if (IsGrid(call, base, grid, native.null_log, native.kind_log))
    result = native.operation(call, ctx, base, grid, args);
  if (native.has_result) ctx.r3.s64 = result;
}

int32_t CursorIndex(Caller&, vela::PPCContext&, uint8_t* base, uint32_t grid, Words) {
  return FlatCursor(base, grid, kCursorRow, kCursorColumn);
}
int32_t CursorIndexFromPrevious(Caller&, vela::PPCContext&, uint8_t* base, uint32_t grid, Words) {
  return FlatCursor(base, grid, kPreviousRow, kPreviousColumn);
}
int32_t CellCountOf(Caller&, vela::PPCContext&, uint8_t* base, uint32_t grid, Words) { return CellCount(base, grid); }
int32_t CursorTextWord(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words) {
  const uint32_t text = CellChild(call, call(addr::UIGrid_CursorCell, {grid}), kTextKind);
  return text == 0 ? 0 : int32_t(call(addr::UIText_GetField420, {text}));
}
int32_t FlaggedColumns(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words) {
  return int32_t(call(addr::UIGrid_CountFlaggedColumns, {grid}));
}
int32_t FlaggedRows(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words) {
  return int32_t(call(addr::UIGrid_CountFlaggedRows, {grid}));
}
int32_t FlaggedCells(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words) {
  return int32_t(call(addr::UIGrid_CountFlaggedCells, {grid}));
}
int32_t ColumnsExceedVisible(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words) {
  const int32_t visible = Field(base, grid, kVisibleColumns);
  return visible < int32_t(call(addr::UIGrid_CountFlaggedColumns, {grid})) ? 1 : 0;
}
int32_t RowsExceedVisible(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words) {
  const int32_t visible = Field(base, grid, kVisibleRows);
  return visible < int32_t(call(addr::UIGrid_CountFlaggedRows, {grid})) ? 1 : 0;
}
int32_t SetCellTexts(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  call(addr::UIGrid_SetCellTexts, {grid, w[0], uint32_t(CellCount(base, grid))});
  return 0;
}
int32_t SetCellTextsByIndex(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  call(addr::UIGrid_SetItemTextIds, {grid, w[0], uint32_t(CellCount(base, grid))});
  return 0;
}
int32_t SetCellVisibility(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  call(addr::UIGrid_SetCellImages, {grid, w[0], uint32_t(CellCount(base, grid))});
  return 0;
}
int32_t SetCellColors(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  call(addr::UIGrid_SetCellColors, {grid, w[0], uint32_t(CellCount(base, grid))});
  return 0;
}
int32_t SetCellHandlers(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  call(addr::UIGrid_SetCellHandlers, {grid, w[0], w[1], uint32_t(CellCount(base, grid))});
  return 0;
}
int32_t SetCellHandlerArgs(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words w) {
  call(addr::UIGrid_SetCellHandlerArgs, {grid, w[0]});
  return 0;
}
// The script gives the value before the byte array; the operation takes them the other way round.
int32_t SetCellFlagsFromBytes(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  call(addr::UIGrid_SetCellFlagsFromBytes, {grid, w[1], uint32_t(CellCount(base, grid)), w[0]});
  return 0;
}
// The cell at a flat index (row 0 and the index as the column give the same cell), its first child of a
// kind, and the named animation started on that child; a missing cell or child does nothing.
int32_t StartCellChildAnimation(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words w) {
  const uint32_t cell = call(addr::UIGrid_CellAt, {grid, 0, w[0]});
  if (cell == 0) return 0;
  const uint32_t child = call(addr::UIElement_FindChildByKey, {cell, w[1]});
  if (child != 0) call(addr::UIElement_StartAnimationByName, {child, w[2]});
  return 0;
}
int32_t SetCursorFlag(Caller&, vela::PPCContext&, uint8_t* base, uint32_t grid, Words w) {
  const uint32_t cursor = vela::Load32(base, grid + kCursorElement);
  if (cursor == 0) return 0;
  uint32_t flags = vela::Load32(base, cursor + kElementFlags);
  flags = w[0] != 0 ? flags | kCursorShown : flags & ~kCursorShown;
  vela::Store32(base, cursor + kElementFlags, flags | kCursorUpdate);
  return 0;
}
int32_t SetCursorColor(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t grid, Words) {
  const float colour[] = {float(ctx.f1.f64), float(ctx.f2.f64), float(ctx.f3.f64), float(ctx.f4.f64)};
  const uint32_t cursor = vela::Load32(base, grid + kCursorElement);
  if (cursor == 0) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, cursor + kCursorColour + 4 * i, colour[i]);
  vela::Store32(base, cursor + kElementFlags, vela::Load32(base, cursor + kElementFlags) | kColourChanged);
  return 0;
}
// The moves and the activation go to the grid's request routines, which act only while no scroll runs.
template <uint32_t Request>
int32_t Forward(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words) {
  call(Request, {grid});
  return 0;
}
int32_t SelectIndex(Caller& call, vela::PPCContext&, uint8_t*, uint32_t grid, Words w) {
  call(addr::UIGrid_SelectIndex, {grid, w[0]});
  return 0;
}

// The cell at a row and column, its first child of a kind and that child's word: these two members test no kind, only a
// null grid.
void CellChildWord(vela::PPCContext& ctx, uint8_t* base, uint32_t kind) {
  const uint32_t grid = ctx.r3.u32, row = ctx.r4.u32, column = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  if (grid == 0) {
    LogChannel(call, kUnplacedMessage);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t cell = call(addr::UIGrid_CellAt, {grid, row, column});
  if (cell == 0) {
    LogChannel(call, kUnplacedMessage, grid + kElementName);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t child = CellChild(call, cell, kind);
  uint32_t word = 0;
  if (child != 0) {
    word = kind == kTextKind ? call(addr::UIText_GetField420, {child}) : vela::Load32(base, child + kGraphicWord);
  }
  ctx.r3.u64 = word;
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

#define GRID_NATIVE(Name, Self, ...)                      \
  PPC_FUNC(Name) {                                        \
    static constexpr sn::GridNative kNative{__VA_ARGS__}; \
    sn::RunGridNative(ctx, base, Self, kNative);          \
  }
GRID_NATIVE(UIGridNative_SelectIndex, addr::UIGridNative_SelectIndex, sn::SelectIndex, false)
GRID_NATIVE(UIGridNative_CursorIndex, addr::UIGridNative_CursorIndex, sn::CursorIndex, true)
GRID_NATIVE(UIGridNative_CursorIndexFromPrevious, sn::kUnplacedRoutine, sn::CursorIndexFromPrevious, true)
GRID_NATIVE(UIGridNative_CellCount, sn::kUnplacedRoutine, sn::CellCountOf, true)
GRID_NATIVE(UIGridNative_CursorTextWord420, sn::kUnplacedRoutine, sn::CursorTextWord, true)
GRID_NATIVE(UIGridNative_CountFlaggedColumns, sn::kUnplacedRoutine, sn::FlaggedColumns, true)
GRID_NATIVE(UIGridNative_CountFlaggedRows, sn::kUnplacedRoutine, sn::FlaggedRows, true)
GRID_NATIVE(UIGridNative_CountFlaggedCells, sn::kUnplacedRoutine, sn::FlaggedCells, true)
GRID_NATIVE(UIGridNative_ColumnsExceedVisible, sn::kUnplacedRoutine, sn::ColumnsExceedVisible, true)
GRID_NATIVE(UIGridNative_RowsExceedVisible, sn::kUnplacedRoutine, sn::RowsExceedVisible, true)
GRID_NATIVE(UIGridNative_SetCellTexts, sn::kUnplacedRoutine, sn::SetCellTexts, false)
GRID_NATIVE(UIGridNative_SetCellTextsByIndex, sn::kUnplacedRoutine, sn::SetCellTextsByIndex, false)
GRID_NATIVE(UIGridNative_SetCellVisibility, sn::kUnplacedRoutine, sn::SetCellVisibility, false, sn::NullLog::Logged)
GRID_NATIVE(UIGridNative_SetCellColors, sn::kUnplacedRoutine, sn::SetCellColors, false)
GRID_NATIVE(UIGridNative_SetCellHandlers, sn::kUnplacedRoutine, sn::SetCellHandlers, false)
GRID_NATIVE(UIGridNative_SetCellHandlerArgs, sn::kUnplacedRoutine, sn::SetCellHandlerArgs, false, sn::NullLog::Quiet,
            sn::KindLog::WithoutName)
GRID_NATIVE(UIGridNative_SetCellFlagsFromBytes, sn::kUnplacedRoutine, sn::SetCellFlagsFromBytes, false)
GRID_NATIVE(UIGridNative_StartCellChildAnimation, sn::kUnplacedRoutine, sn::StartCellChildAnimation, false)
GRID_NATIVE(UIGridNative_SetCursorFlag, sn::kUnplacedRoutine, sn::SetCursorFlag, false)
GRID_NATIVE(UIGridNative_SetCursorColor, sn::kUnplacedRoutine, sn::SetCursorColor, false)
GRID_NATIVE(UIGridNative_MoveRowBack, sn::kUnplacedRoutine, sn::Forward<addr::UIGrid_RequestMoveUp>, false)
GRID_NATIVE(UIGridNative_MoveRowForward, sn::kUnplacedRoutine, sn::Forward<addr::UIGrid_RequestMoveDown>, false)
GRID_NATIVE(UIGridNative_MoveColumnBack, sn::kUnplacedRoutine, sn::Forward<addr::UIGrid_RequestMoveLeft>, false)
GRID_NATIVE(UIGridNative_MoveColumnForward, sn::kUnplacedRoutine, sn::Forward<addr::UIGrid_RequestMoveRight>, false)
GRID_NATIVE(UIGridNative_ActivateCursorCell, sn::kUnplacedRoutine, sn::Forward<addr::UIGrid_Accept>, false)
#undef GRID_NATIVE

PPC_FUNC(UIGridNative_CellTextWord420) { sn::CellChildWord(ctx, base, sn::kTextKind); }
PPC_FUNC(UIGridNative_CellGraphicWord388) { sn::CellChildWord(ctx, base, sn::kGraphicKind); }

}  // namespace guest
