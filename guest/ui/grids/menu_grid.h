// A menu grid: the 40-byte selection model of a screen's menu. Items (user-interface elements) stand in
// columns of rows; each column is an array of 8-byte cells {+0 item, +4 enabled}.
//   +0 flags (0x1 directions from button word B, 0x2 wrap across columns, 0x4 wrap across rows,
//      0x8 initialised, 0x10 frozen), +4 the columns array, +8 rows, +12/+16 cursor column and row,
//   +20/+24 previous cursor, +28/+32 start position, +36 controller mask (-1 = leave alone).
// The flat index of a cursor is column x rows + row.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::menu_grid {

inline constexpr uint32_t kFlags = 0, kColumns = 4, kRows = 8, kColumn = 12, kRow = 16, kPrevColumn = 20,
                          kPrevRow = 24, kStartColumn = 28, kStartRow = 32, kControllerMask = 36, kGridSize = 40;
inline constexpr uint32_t kCellItem = 0, kCellEnabled = 4, kCellSize = 8;
// The UI input object (its address is this word): +8 controller mask.
inline constexpr uint32_t kUIInputPtr = 0x8480BD30u, kInputMask = 8;
// The item events by name hash.
inline constexpr uint32_t kEventLeft = 0xF5A9CE6Cu, kEventReached = 0x705598E1u, kEventRowUp = 0x3AB57627u,
                          kEventRowDown = 0xD1993CBFu, kEventColumnUp = 0x82091142u,
                          kEventColumnDown = 0x69255BDAu, kEventConfirm = 0x43D82AB2u;
inline constexpr uint32_t kFlagButtonWordB = 0x1, kFlagWrapColumns = 0x2, kFlagWrapRows = 0x4,
                          kFlagInitialised = 0x8, kFlagFrozen = 0x10;

// Building and cursor arithmetic.
uint32_t MenuGrid_Create(Caller& call, uint8_t* base);
uint32_t MenuGrid_NewCell(Caller& call, uint8_t* base);
// ctx is the calling routine's register file: the cell addresses pass through a frame on its stack.
int32_t MenuGrid_AddItem(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t grid, uint32_t item,
                         int32_t column, int32_t row);
int32_t MenuGrid_GetIndex(const uint8_t* base, uint32_t grid);
void MenuGrid_SetIndex(uint8_t* base, uint32_t grid, int32_t index);
void MenuGrid_SetIndexBoth(uint8_t* base, uint32_t grid, int32_t index);
void MenuGrid_Reset(uint8_t* base, uint32_t grid);
int32_t MenuGrid_SetActive(uint8_t* base, uint32_t grid, uint32_t active);
int32_t Flags_SetBits(uint8_t* base, uint32_t word, uint32_t mask);
int32_t Flags_ClearBits(uint8_t* base, uint32_t word, uint32_t mask);

// Cell access.
uint32_t MenuGridColumn_CellAt(Caller& call, uint8_t* base, uint32_t column, int32_t row);
uint32_t MenuGrid_CellAt(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row);
uint32_t MenuGrid_ItemAt(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row);
uint32_t MenuGrid_EnabledItemAt(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row);
int32_t MenuGrid_SetCellEnabled(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row,
                                uint32_t value);
int32_t MenuGrid_SetEnabledFrom(Caller& call, uint8_t* base, uint32_t grid, int32_t first, uint32_t value);
int32_t MenuGrid_SetEnabledFromBytes(Caller& call, uint8_t* base, uint32_t grid, uint32_t bytes, int32_t count,
                                     uint32_t keep_bytes);
int32_t MenuGrid_CountCells(Caller& call, uint8_t* base, uint32_t grid, uint32_t mode);
int32_t MenuGrid_ColumnRows(Caller& call, uint8_t* base, uint32_t grid, int32_t column);
int32_t MenuGrid_FindItemColumn(Caller& call, uint8_t* base, uint32_t grid, uint32_t item);
int32_t MenuGrid_FindItemRow(Caller& call, uint8_t* base, uint32_t grid, uint32_t item);

// Navigation. MenuGrid_MoveCursor moves the cursor at once and tells the items; MenuGrid_Update reads the
// controllers through the UI input object once a frame, moves the cursor, tells the items and runs the
// current item's per-frame operation with `step` in f1. ctx is the calling routine's register file.
void MenuGrid_MoveCursor(Caller& call, uint8_t* base, uint32_t grid, int32_t column, int32_t row);
int32_t MenuGrid_Update(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t grid, double step);

// The cell at a flat cursor index.
int32_t MenuGrid_SetCellEnabledAt(Caller& call, uint8_t* base, uint32_t grid, int32_t index, uint32_t value);

}  // namespace guest::menu_grid
