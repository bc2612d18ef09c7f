// The list screen's natives on a synthetic list state, with the lobby list, the entry table, the UI element
// helpers and the text routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/list_views/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// A nonzero byte at kShowsTable makes the natives read the entry table at kTable; zero makes them
// read the lobby list at kList.
constexpr uint32_t kShowsTable = 0x83C3392Cu, kList = 0x8481A264u, kTable = 0x83C25AD0u;

// Stub answers carry their source in the high bits: 0x1 for hashes, 0x2 for elements, 0x30 for
// players, 0x31 for names, 0x50 and 0x51 for entry texts. An expected value therefore shows which
// stub answered and for which argument. The name at 0x8200C4E4, for example, becomes hash
// 0x1000C4E4 and element 0x2000C4E4.
class ListNativesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_list_views);
    Stub(addr::Bracket_PlayerCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rows_; });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x10000000u | (c.r3.u32 & 0xFFFF); });
    Stub(addr::UI_FindElementLogged, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = missing_ ? 0 : 0x20000000u | (c.r3.u32 & 0xFFFF);
    });
    Stub(addr::LobbyListRef_GetSelected, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(selected_); });
    Stub(addr::LobbyPlayerRef_GetEntryAt, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 5; });
    Stub(addr::LobbyPlayerRef_GetName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = players_[c.r4.u32 % 8]; });
    // Entries 0, 3 and 7 of players_ hold 0 or 0x10, which fall below this limit and count as not
    // valid.
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 >= 0x30000000u ? 1 : 0; });
    Stub(addr::EntryTable_SelNodeValue1, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = slot_; });
    Stub(addr::EntryTable_SelNodeWinnerId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x0009000000000077ull; });
    Stub(addr::LobbyListRef_GetUserId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x0009000000000088ull; });
    Stub(addr::LobbyPlayerRef_GetNameChecked, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x31000000u + c.r4.u32; });
    Stub(addr::Leaderboard_EntryText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x50000000u + c.r3.u32; });
    Stub(addr::LobbyList_EntryText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x51000000u + c.r3.u32; });
    for (uint32_t a : {addr::LobbyPlayerRef_GetNameOfFirst, addr::Live_ShowGamerCard, addr::Lobby_PlayerAction,
                       addr::Bracket_UpdateScreen, addr::UIElement_InvokeNamedHandlerThunk,
                       addr::TopScreen_SelectInFirstList, addr::UIElement_SetScalarVector80, addr::UIElement_SetFlag,
                       addr::UIElement_ShowIfKind5}) {
      Stub(a);
    }
    // The cursor update takes its two scalars from these guest addresses, so they are planted with
    // values that are easy to tell apart.
    PutFloat(0x8200C9D8u, 0.25f);
    PutFloat(0x8200C9C8u, 0.75f);
    ctx().r1.u64 = kStackTop;
  }
  // Makes one script call: the argument goes in through r3 and the answer comes back in r3. Tests
  // ignore the return value of natives that are run just for the calls they make.
  uint32_t Native(uint32_t routine, uint32_t r3 = 0) {
    ClearCalls();
    ctx().r3.u64 = r3;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  uint32_t rows_ = 4, slot_ = 3;
  int32_t selected_ = 0;
  bool missing_ = false;
  uint32_t players_[8] = {0, 0x30000001u, 0x30000002u, 0x10u, 0x30000004u, 0x30000005u, 0x30000002u, 0};
};

TEST_F(ListNativesTest, TheSourceAndTheFirstName) {
  // 0x80 must come back as 0x80: the byte is handed on as stored, not reduced to 0 or 1.
  for (uint8_t v : {0, 1, 0x80}) {
    PutU8(kShowsTable, v);
    EXPECT_EQ(Native(addr::List_ShowsTable), v);
  }
  PutU8(kShowsTable, 1);
  EXPECT_EQ(Native(addr::List_FirstName), 1u);
  EXPECT_TRUE(Calls().empty());
  PutU8(kShowsTable, 0);
  Native(addr::List_FirstName);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::LobbyPlayerRef_GetNameOfFirst);
  EXPECT_EQ(Calls()[0].r3(), kList);
  EXPECT_EQ(Calls()[0].lr, kTestReturn);  // continues in the lobby routine, which answers the script
}

TEST_F(ListNativesTest, SelectionDiffersOnlyForAValidOtherPlayer) {
  const struct {
    int32_t selected;
    uint32_t expected;
  } cases[] = {{1, 1}, {5, 0}, {3, 1}};  // entry 5 is the local entry itself
  // Selection 1 compares player 0x30000001 with entry 5's 0x30000005 and gives 1; selection 5
  // compares entry 5 with itself and gives 0. Selection 3 holds 0x10, which is not valid, and
  // still gives 1, so the selected player is not the one whose validity matters.
  for (const auto& c : cases) {
    selected_ = c.selected;
    EXPECT_EQ(Native(addr::List_SelectionDiffers), c.expected) << c.selected;
  }
  // With entry 5 not valid the answer is 0, although the two players still differ.
  players_[5] = 0x10u;  // the other entry's player is not valid
  selected_ = 1;
  EXPECT_EQ(Native(addr::List_SelectionDiffers), 0u);
}

TEST_F(ListNativesTest, GridPositionsMapToCellsByLayout) {
  // The row count picks the layout: the cases for 8 rows reach cell 14 and those for 9 rows reach
  // cell 30. Position 17 is cell 0 with 9 rows but belongs to no cell with 8. A position without a
  // cell gives the row count, so 8 and 9 can be a real cell or a miss, and the caller has to tell
  // them apart.
  const struct {
    uint32_t rows, position, cell;
  } cases[] = {
      {8, 3, 0},   {8, 0, 7},   {8, 49, 14}, {8, 28, 11}, {8, 22, 6},  {8, 17, 8},  // 17: no cell, the row count
      {9, 17, 0},  {9, 55, 30}, {9, 0, 15},  {9, 6, 23},  {9, 16, 9},  {0, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " " << c.position);
    rows_ = c.rows;
    EXPECT_EQ(Native(addr::ListCell_FromPosition, c.position), c.cell);
  }
}

TEST_F(ListNativesTest, CellElementsAreFoundByTheirNames) {
  // With 8 rows the names lie 16 bytes apart going down, so cell 13 is at 0x8200C4E4 - 208 =
  // 0x8200C414. Cell 14 and the out-of-range 0xFFFFFFFF both end at 0x8200C404. With 9 rows the
  // spacing is uneven, 280 bytes over 29 cells and then 20 for the last, so those names cannot be
  // computed from a base and a stride.
  const struct {
    uint32_t rows, cell, name;
  } cases[] = {
      {8, 0, 0x8200C4E4u}, {8, 13, 0x8200C4E4u - 16 * 13}, {8, 14, 0x8200C404u}, {8, 0xFFFFFFFFu, 0x8200C404u},
      {9, 0, 0x8200C3F0u}, {9, 29, 0x8200C2D8u},           {9, 30, 0x8200C2C4u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " " << c.cell);
    rows_ = c.rows;
    EXPECT_EQ(Native(addr::ListCell_FindElement, c.cell), 0x20000000u | (c.name & 0xFFFF));
    EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), c.name);
  }
}

TEST_F(ListNativesTest, TheCursorMovesOnlyInsideTheLayoutAndTheSideElementsFollowTheRowCount) {
  // The positions are the inverse of ListCell_FromPosition: with 8 rows cell 14 is position 49,
  // and with 9 rows cell 30 is position 55. Table mode ignores the selection of 30 and lands on
  // position 17, which is cell 0. Selections 15 and -1 lie outside their layouts and get no
  // cursor.
  const struct {
    uint8_t table;
    uint32_t rows;
    int32_t selected;
    int32_t cursor_name, position;  // -1: no cursor
    uint32_t scaled, flagged, shown;
    int32_t shown_value;
  } cases[] = {
      {0, 4, 2, 0xCD5C, 9, 2, 1, 0, -1},     // few rows: both floats and the flag
      {0, 8, 15, -1, -1, 0, 0, 1, 0},        // beyond the small layout; entry above 6 hides the side element
      {0, 8, 14, 0xCBDC, 49, 0, 0, 1, 0},
      {0, 9, 30, 0xC9DC, 55, 0, 0, 1, 0},
      {0, 9, 3, 0xCD7C, 2, 1, 0, 1, 1},      // entry 6 or below shows it
      {1, 9, 30, 0xCBBC, 17, 1, 0, 1, 1},    // table mode takes entry 0
      {0, 9, -1, -1, -1, 1, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.table) << " " << c.rows << " " << c.selected);
    PutU8(kShowsTable, c.table);
    rows_ = c.rows;
    selected_ = c.selected;
    Native(addr::List_UpdateCursor);
    // The screen update comes first, before the cursor and the side elements are touched.
    EXPECT_EQ(Calls()[0].target, addr::Bracket_UpdateScreen);
    const auto invoke = CallsTo(addr::UIElement_InvokeNamedHandlerThunk);
    const auto select = CallsTo(addr::TopScreen_SelectInFirstList);
    if (c.cursor_name < 0) {
      EXPECT_TRUE(invoke.empty());
      EXPECT_TRUE(select.empty());
    } else {
      ASSERT_EQ(invoke.size(), 1u);
      EXPECT_EQ(invoke[0].r3(), 0x2000CD9Cu);
      EXPECT_EQ(invoke[0].r4(), 0x10000000u | uint32_t(c.cursor_name));
      EXPECT_EQ(select[0].r3(), uint32_t(c.position));
    }
    const auto scaled = CallsTo(addr::UIElement_SetScalarVector80);
    ASSERT_EQ(scaled.size(), c.scaled);
    // The first scalar goes with the few-row case and with a shown side element; the second is set
    // just in the few-row case, together with the flag.
    if (c.scaled >= 1) {
      EXPECT_EQ(scaled[0].r3(), 0x2000C90Cu);
      EXPECT_EQ(scaled[0].f[0], 0.25);
    }
    if (c.scaled == 2) {
      EXPECT_EQ(scaled[1].r3(), 0x2000C9BCu);
      EXPECT_EQ(scaled[1].f[0], 0.75);
    }
    EXPECT_EQ(CallsTo(addr::UIElement_SetFlag).size(), c.flagged);
    const auto shown = CallsTo(addr::UIElement_ShowIfKind5);
    ASSERT_EQ(shown.size(), c.shown);
    if (c.shown) {
      EXPECT_EQ(shown[0].r3(), 0x2000C918u);
      EXPECT_EQ(shown[0].r4(), uint32_t(c.shown_value));
    }
  }
  // Elements that cannot be found are left alone; the show helper takes care of a missing element itself.
  missing_ = true;
  // Repeats the first case above, which made the cursor call, two scalar calls and one flag call,
  // so their absence now comes from the missing elements alone.
  rows_ = 4;
  selected_ = 2;
  PutU8(kShowsTable, 0);
  Native(addr::List_UpdateCursor);
  EXPECT_TRUE(CallsTo(addr::UIElement_InvokeNamedHandlerThunk).empty());
  EXPECT_TRUE(CallsTo(addr::UIElement_SetScalarVector80).empty());
  EXPECT_TRUE(CallsTo(addr::UIElement_SetFlag).empty());
  // The selection still happens because it takes a grid position and needs no element.
  EXPECT_EQ(CallsTo(addr::TopScreen_SelectInFirstList).size(), 1u);
}

TEST_F(ListNativesTest, GamerCardPlayerActionAndEntryTexts) {
  PutU8(kShowsTable, 1);
  Native(addr::List_ShowGamerCard, 4);
  EXPECT_EQ(CallsTo(addr::EntryTable_SelNodeWinnerId)[0].r3(), kTable);
  EXPECT_EQ(CallsTo(addr::EntryTable_SelNodeWinnerId)[0].r4(), 4u);
  // Compared as a full 64-bit register: the upper half of the id would be lost if it were handled
  // as a 32-bit value.
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x0009000000000077ull);
  Native(addr::List_OpenPlayer, 4);
  EXPECT_TRUE(Calls().empty());  // nothing in table mode
  // The text is asked for by the slot that the table gives for entry 2, here 3, and not by the
  // entry itself. Slot 0xFF means there is none and gives the constant at 0x8200354B.
  slot_ = 3;
  EXPECT_EQ(Native(addr::List_EntryText, 2), 0x50000003u);
  slot_ = 0xFF;
  EXPECT_EQ(Native(addr::List_EntryText, 2), 0x8200354Bu);

  PutU8(kShowsTable, 0);
  Native(addr::List_ShowGamerCard, 4);
  EXPECT_EQ(CallsTo(addr::LobbyListRef_GetUserId)[0].r3(), kList);
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x0009000000000088ull);
  Native(addr::List_OpenPlayer, 4);
  EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_GetNameChecked)[0].r4(), 4u);
  EXPECT_EQ(CallsTo(addr::Lobby_PlayerAction)[0].r3(), 0x31000004u);
  // List mode looks at one slot byte per entry, 6 bytes apart. Setting them to 0xFF leaves a valid
  // player as the one reason to show a text.
  for (uint32_t e = 0; e < 8; ++e) PutU8(0x83C23570u + 6 * e, 0xFF);
  EXPECT_EQ(Native(addr::List_EntryText, 1), 0x51000001u);  // a valid player
  EXPECT_EQ(Native(addr::List_EntryText, 3), 0x8200354Bu);  // neither valid nor in a slot
  // Entry 3's byte is at 0x83C23570 + 18. A slot there is enough even though its player is not
  // valid, and the text is asked for by entry 3, not by slot 2.
  PutU8(0x83C23570u + 6 * 3, 2);
  EXPECT_EQ(Native(addr::List_EntryText, 3), 0x51000003u);
}

}  // namespace
