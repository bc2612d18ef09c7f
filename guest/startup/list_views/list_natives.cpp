// The list screen's natives: up to sixteen entries of the lobby's player list or of the leaderboard table
// shown as cells on a grid seven wide, in a small layout for up to eight rows and a large one above that;
// the cell lookups, the cursor and side elements, the gamer card, the player action and the cell texts.
#include <cstdint>
#include <iterator>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/list_views/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_natives_detail {

// Chooses the source for most of the natives below: nonzero means the leaderboard table, 0 the
// lobby's player list.
constexpr uint32_t kShowsTable = 0x83C3392Cu;  // byte
constexpr uint32_t kLobbyList = 0x8481A264u;
constexpr uint32_t kEntryTable = 0x83C25AD0u;
// Inclusive limit: 8 rows still use the small layout, 9 the large one.
constexpr int32_t kSmallLayoutRows = 8;
// Marks an unused slot, both in the lobby's slot bytes and in the value read from the entry table.
constexpr uint32_t kNoSlot = 0xFF;
constexpr uint32_t kLobbySlots = 0x83C23570u, kLobbySlotStride = 6;
constexpr uint32_t kEmptyText = 0x8200354Bu;

// The selection entries of each layout: element name and grid position.
struct Selection {
  uint32_t name;
  // Row times seven plus column, so 17 is row 2, column 3.
  uint32_t position;
};
// The index is the cell number, which makes this the inverse of kSmallCells: entry 5 has position
// 15, and position 15 maps back to cell 5. Change both together.
constexpr Selection kSmallSelections[] = {
    {0x8200CDB4u, 3},  {0x8200CD7Cu, 2},  {0x8200CD5Cu, 9},  {0x8200CD3Cu, 1},  {0x8200CD1Cu, 8},
    {0x8200CCFCu, 15}, {0x8200CCDCu, 22}, {0x8200CCBCu, 0},  {0x8200CC9Cu, 7},  {0x8200CC7Cu, 14},
    {0x8200CC5Cu, 21}, {0x8200CC3Cu, 28}, {0x8200CC1Cu, 35}, {0x8200CBFCu, 42}, {0x8200CBDCu, 49},
};
// The inverse of kLargeCells in the same way: entry 0 has position 17, and position 17 maps to
// cell 0. A position found in both layouts has the same element name in both.
constexpr Selection kLargeSelections[] = {
    {0x8200CBBCu, 17}, {0x8200CDB4u, 3},  {0x8200CB9Cu, 10}, {0x8200CD7Cu, 2},  {0x8200CD5Cu, 9},
    {0x8200CB7Cu, 4},  {0x8200CB5Cu, 11}, {0x8200CD3Cu, 1},  {0x8200CD1Cu, 8},  {0x8200CCFCu, 15},
    {0x8200CCDCu, 22}, {0x8200CB3Cu, 5},  {0x8200CB1Cu, 12}, {0x8200CAFCu, 19}, {0x8200CADCu, 26},
    {0x8200CCBCu, 0},  {0x8200CC9Cu, 7},  {0x8200CC7Cu, 14}, {0x8200CC5Cu, 21}, {0x8200CC3Cu, 28},
    {0x8200CC1Cu, 35}, {0x8200CBFCu, 42}, {0x8200CBDCu, 49}, {0x8200CABCu, 6},  {0x8200CA9Cu, 13},
    {0x8200CA7Cu, 20}, {0x8200CA5Cu, 27}, {0x8200CA3Cu, 34}, {0x8200CA1Cu, 41}, {0x8200C9FCu, 48},
    {0x8200C9DCu, 55},
};

// Grid position to cell number.
struct Cell {
  uint32_t position, cell;
};
// Positions without an element, such as 16 and 18, are left out. Each position appears once, so
// the order of the rows does not affect the result.
constexpr Cell kLargeCells[] = {
    {0, 15},  {1, 7},   {2, 3},   {3, 1},   {4, 5},   {5, 11},  {6, 23},  {7, 16},  {8, 8},   {9, 4},  {10, 2},
    {11, 6},  {12, 12}, {13, 24}, {14, 17}, {15, 9},  {17, 0},  {19, 13}, {20, 25}, {21, 18}, {22, 10}, {26, 14},
    {27, 26}, {28, 19}, {34, 27}, {35, 20}, {41, 28}, {42, 21}, {48, 29}, {49, 22}, {55, 30},
};
// The small layout tests its four lower positions first, then the table of positions 0..22.
constexpr Cell kSmallCells[] = {
    {28, 11}, {35, 12}, {42, 13}, {49, 14}, {0, 7}, {1, 3}, {2, 1}, {3, 0}, {7, 8}, {8, 4}, {9, 2},
    {14, 9},  {15, 5},  {21, 10}, {22, 6},
};

// Cell element names.
constexpr uint32_t kSmallCellNames = 0x8200C4E4u, kSmallCellNameStride = 16, kSmallCellCount = 14;
// Indexed by cell number, 0 to 29. Cell 30 of the large layout, at position 55, is not in the list
// and gets its name from kLargeDefaultName.
constexpr uint32_t kLargeCellNames[] = {
    0x8200C3F0u, 0x8200C4E4u, 0x8200C3DCu, 0x8200C4D4u, 0x8200C4C4u, 0x8200C3C8u, 0x8200C3B4u, 0x8200C4B4u,
    0x8200C4A4u, 0x8200C494u, 0x8200C484u, 0x8200C3A0u, 0x8200C38Cu, 0x8200C378u, 0x8200C364u, 0x8200C474u,
    0x8200C464u, 0x8200C454u, 0x8200C444u, 0x8200C434u, 0x8200C424u, 0x8200C414u, 0x8200C404u, 0x8200C350u,
    0x8200C33Cu, 0x8200C328u, 0x8200C314u, 0x8200C300u, 0x8200C2ECu, 0x8200C2D8u,
};
// These names also serve real cells: the last one of each layout, 30 in the large and 14 in the
// small, as well as any number beyond it.
constexpr uint32_t kLargeDefaultName = 0x8200C2C4u, kSmallDefaultName = 0x8200C404u;

// The cursor's element and the side elements.
constexpr uint32_t kCursorElement = 0x8200CD9Cu;
constexpr uint32_t kSideScaled = 0x8200C90Cu, kSideFlagged = 0x8200C9CCu, kSideScaledB = 0x8200C9BCu;
constexpr uint32_t kSideShown = 0x8200C918u;
constexpr uint32_t kSideValueF = 0x8200C9D8u, kSideValueBF = 0x8200C9C8u;
constexpr int32_t kFewRows = 4, kUpperEntries = 6;

bool ShowsTable(const uint8_t* base) { return vela::Load8(base, GA(kShowsTable)) != 0; }

}  // namespace list_natives_detail

PPC_FUNC(List_ShowsTable) {
  using namespace list_natives_detail;
  // Returns the raw byte, not a value reduced to 0 or 1.
  ctx.r3.u64 = vela::Load8(base, GA(kShowsTable));
}

PPC_FUNC(List_FirstName) {
  using namespace list_natives_detail;
  if (ShowsTable(base)) {
    // In table mode the caller gets the plain value 1 here, not a name from the list.
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = GA(kLobbyList);
  TailA(ctx, base, addr::LobbyPlayerRef_GetNameOfFirst);
}

PPC_FUNC(List_SelectionDiffers) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::List_SelectionDiffers);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = GA(kLobbyList);
  const uint32_t a = call(addr::LobbyListRef_GetSelected, {list});
  const uint32_t b = call(addr::LobbyPlayerRef_GetEntryAt, {list});
  const uint32_t p = call(addr::LobbyPlayerRef_GetName, {list, a});
  const uint32_t q = call(addr::LobbyPlayerRef_GetName, {list, b});
  // Compares the two name addresses, not their characters. The second name has to be valid; the
  // first is not checked.
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {q}) != 0 && q != p ? 1 : 0;
}

PPC_FUNC(ListCell_FromPosition) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::ListCell_FromPosition);
  StackFrame<0x60> frame(ctx, base);
  // Saved before the row count is fetched, because that call returns its result in r3.
  const uint32_t position = ctx.r3.u32;
  const int32_t rows = int32_t(call(addr::Bracket_PlayerCount));
  // A position without a cell leaves the row count in r3, as the game's routine does.
  ctx.r3.u64 = uint32_t(rows);
  // The return inside leaves only the lambda. With 12 rows, position 17 yields cell 0, while
  // position 16 has no match and r3 keeps 12.
  const auto look_up = [&](const auto& table) {
    for (const Cell& c : table) {
      if (c.position == position) {
        ctx.r3.u64 = c.cell;
        return;
      }
    }
  };
  if (rows > kSmallLayoutRows) {
    look_up(kLargeCells);
  } else {
    look_up(kSmallCells);
  }
}

PPC_FUNC(ListCell_FindElement) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::ListCell_FindElement);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cell = ctx.r3.u32;
  // The layout is chosen anew from the current row count, so a cell number is meaningful only
  // while the count stays on the same side of the limit.
  const bool large = int32_t(call(addr::Bracket_PlayerCount)) > kSmallLayoutRows;
  uint32_t name;
  if (large) {
    // cell is unsigned, so a negative number passed in becomes a large one and takes the default
    // name as well.
    name = cell < std::size(kLargeCellNames) ? kLargeCellNames[cell] : kLargeDefaultName;
  } else {
    // The small names lie 16 bytes apart in descending order: cell 0 is at 0x8200C4E4 and cell 13
    // at 0x8200C414.
    name = cell < kSmallCellCount ? kSmallCellNames - kSmallCellNameStride * cell : kSmallDefaultName;
  }
  // The found element stays in r3 as this routine's result.
  call(addr::UI_FindElementLogged, {call(addr::HashName, {GA(name)})});
}

PPC_FUNC(List_UpdateCursor) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::List_UpdateCursor);
  StackFrame<0x60> frame(ctx, base);
  // Hashes the name and looks the element up. A result of 0 means that it was not found.
  const auto find = [&](uint32_t name) { return call(addr::UI_FindElementLogged, {call(addr::HashName, {GA(name)})}); };
  const auto scale = [&](uint32_t name, uint32_t value) {
    // The element helpers work on an element that was found; a missing one is left alone.
    const uint32_t element = find(name);
    if (element == 0) return;
    // f1 is loaded after the lookup, since the calls made by find may overwrite that register.
    ctx.f1.f64 = double(vela::LoadFloat(base, GA(value)));
    call(addr::UIElement_SetScalarVector80, {element});
  };

  call(addr::Bracket_UpdateScreen);
  const int32_t rows = int32_t(call(addr::Bracket_PlayerCount));
  // The table has no selection of its own here, so its cursor stays on entry 0: position 3 in the
  // small layout, 17 in the large one.
  const int32_t k = ShowsTable(base) ? 0 : int32_t(call(addr::LobbyListRef_GetSelected, {GA(kLobbyList)}));
  const bool large = rows > kSmallLayoutRows;
  const int32_t entries = large ? int32_t(std::size(kLargeSelections)) : int32_t(std::size(kSmallSelections));
  // A negative or too large selection leaves the cursor where it was. The side elements below are
  // still updated.
  if (k >= 0 && k < entries) {
    const Selection& s = large ? kLargeSelections[k] : kSmallSelections[k];
    // The selection's name is used as a handler to invoke on the one cursor element, not as an
    // element to look up.
    const uint32_t handler = call(addr::HashName, {GA(s.name)});
    const uint32_t cursor = find(kCursorElement);
    if (cursor != 0) call(addr::UIElement_InvokeNamedHandlerThunk, {cursor, handler});
    // Runs even when the cursor element is missing, so the list selection still follows the entry.
    call(addr::TopScreen_SelectInFirstList, {s.position});
  }
  // Up to four rows the side elements do not depend on the selection. Above that, entries 0 to 6
  // show kSideShown and entries from 7 on hide it.
  if (rows <= kFewRows) {
    scale(kSideScaled, kSideValueF);
    const uint32_t flagged = find(kSideFlagged);
    if (flagged != 0) call(addr::UIElement_SetFlag, {flagged, 0});
    scale(kSideScaledB, kSideValueBF);
  } else if (k > kUpperEntries) {
    call(addr::UIElement_ShowIfKind5, {find(kSideShown), 0});
  } else {
    scale(kSideScaled, kSideValueF);
    call(addr::UIElement_ShowIfKind5, {find(kSideShown), 1});
  }
}

PPC_FUNC(List_ShowGamerCard) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::List_ShowGamerCard);
  StackFrame<0x60> frame(ctx, base);
  // Both getters take the entry as their second argument, behind the object in r3, so it has to be
  // read out first.
  const uint32_t entry = ctx.r3.u32;
  if (ShowsTable(base)) {
    // Either getter leaves its result in r3 for the call at the end, so no other call may be put
    // in between.
    call(addr::EntryTable_SelNodeWinnerId, {GA(kEntryTable), entry});
  } else {
    call(addr::LobbyListRef_GetUserId, {GA(kLobbyList), entry});
  }
  call(addr::Live_ShowGamerCard);  // the user id as the getter left it in r3
}

PPC_FUNC(List_OpenPlayer) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::List_OpenPlayer);
  StackFrame<0x60> frame(ctx, base);
  if (ShowsTable(base)) return;
  // r3 still holds the entry, because no guest call has been made yet. The argument list is
  // evaluated before the call replaces r3.
  call(addr::Lobby_PlayerAction, {call(addr::LobbyPlayerRef_GetNameChecked, {GA(kLobbyList), ctx.r3.u32})});
}

PPC_FUNC(List_EntryText) {
  using namespace list_natives_detail;
  Caller call(ctx, base, addr::List_EntryText);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t entry = ctx.r3.u32;
  if (ShowsTable(base)) {
    const uint32_t slot = call(addr::EntryTable_SelNodeValue1, {GA(kEntryTable), entry});
    // A used slot leaves the text helper's result in r3 and returns; an unused one falls through
    // to kEmptyText.
    if (slot != kNoSlot) {
      call(addr::Leaderboard_EntryText, {slot});
      return;
    }
  } else {
    const uint32_t player = call(addr::LobbyPlayerRef_GetName, {GA(kLobbyList), entry});
    // Either condition is enough: a valid player, or a slot byte other than 0xFF. The byte for
    // entry 3 is at 0x83C23570 + 18 = 0x83C23582.
    if (call(addr::LobbyPlayer_IsValid, {player}) != 0 ||
        vela::Load8(base, GA(kLobbySlots) + kLobbySlotStride * entry) != kNoSlot) {
      call(addr::LobbyList_EntryText, {entry});
      return;
    }
  }
  // Shared by both modes, so a caller gets the address of kEmptyText and not 0 when the entry has
  // nothing to show.
  ctx.r3.u64 = GA(kEmptyText);
}

}  // namespace guest
