// Menu grid navigation: moves by controller with skipping, wrapping and stopping at the edges, the item
// events, the current item's per-frame operation, the confirm button and the controller mask; and the
// cursor moved at once, the reset and the freezing at their own addresses.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "guest/ui/grids/menu_grid.h"
#include "guest/ui/grids/routines.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace {

namespace addr = guest::addr;
namespace mg = guest::menu_grid;
using Events = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kX = 0x41000000u, kY = 0x41000100u, kZ = 0x41000200u, kW = 0x41000300u;
constexpr uint32_t kItemClass = 0x41100000u, kItemStep = 0x82FD0000u, kInput = 0x41200000u;

// Input, item events and the items' own step are stubbed, so a test sets button bits, runs one
// update and reads back the cursor and the events in the order they were sent.
class MenuNavigationTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    ctx().r1.u64 = kStackTop - 0x100;
    InstallTable(guest::routine_lists::ui_grids);
    caller_.emplace(ctx(), base(), addr::MenuGrid_MoveCursor);
    PutU32(mg::kUIInputPtr, kInput);
    // This is the controller mask in force before an update, and the value that must be back in
    // place afterwards.
    PutU32(kInput + mg::kInputMask, 0x1E);
    // Items share one class table, and the word at +36 is the per-frame operation. A call to
    // kItemStep therefore tells through r3 which item was stepped.
    PutU32(kItemClass + 36, kItemStep);
    for (uint32_t item : {kX, kY, kZ, kW}) PutU32(item, kItemClass);
    for (uint32_t a : {addr::UIElement_SendEvent, addr::DebugLogPrintB, addr::UserInput_SetActiveMask, kItemStep}) Stub(a);
    // The fake hash keeps the low 16 bits of the text's address, so an event number shows which
    // text was hashed.
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x70000000u | (c.r3.u32 & 0xFFFF); });
    // The button word is captured by pointer, so a test can change pressed_a_ or pressed_b_ after
    // the stubs are installed. One shared bit is enough for a yes.
    const auto query = [this](uint32_t* pressed) {
      return [this, pressed](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (c.r4.u32 & *pressed) != 0 ? 1 : 0; };
    };
    Stub(addr::UIObject_SelectSlotA, query(&pressed_a_));
    Stub(addr::UIObject_SelectSlotB, query(&pressed_b_));
    grid_ = mg::MenuGrid_Create(Grid(), base());
  }
  void Add(uint32_t item, int32_t column, int32_t row) {
    // ASSERT_EQ needs a void function and leaves only this helper when it fails; the calling test
    // goes on.
    ASSERT_EQ(mg::MenuGrid_AddItem(ctx(), Grid(), base(), grid_, item, column, row), 0);
  }
  // A grid already shown once, with its cursor (and previous cursor) at (column, row).
  void Shown(int32_t column, int32_t row, uint32_t flags = 6) {
    // Setting the initialised flag keeps Update from treating the frame as the grid's first, and
    // equal current and previous positions mean no move is pending.
    PutU32(grid_, flags | mg::kFlagInitialised);
    PutWords(grid_ + 12, {uint32_t(column), uint32_t(row), uint32_t(column), uint32_t(row)});
  }
  int32_t Update(double step = 0.5) {
    // The record is cleared first, so Sent() and CallsTo() afterwards show this one update.
    ClearCalls();
    return mg::MenuGrid_Update(ctx(), Grid(), base(), grid_, step);
  }
  Events Sent() const {
    Events out;
    for (const auto& c : CallsTo(addr::UIElement_SendEvent)) {
      EXPECT_EQ(c.r5(), 1u);  // always with the descendants
      out.emplace_back(c.r3(), c.r4());
    }
    return out;
  }
  std::pair<int32_t, int32_t> Cursor() const { return {int32_t(U32(grid_ + 12)), int32_t(U32(grid_ + 16))}; }
  void Disable(int32_t column, int32_t row) { mg::MenuGrid_SetCellEnabled(Grid(), base(), grid_, column, row, 0); }

  guest::Caller& Grid() { return *caller_; }

  std::optional<guest::Caller> caller_;
  uint32_t grid_ = 0;
  uint32_t pressed_a_ = 0, pressed_b_ = 0;
};

// One column with enabled items in rows 0 and 2 and a disabled one between them, so a row move has
// something to skip.
class ColumnOfThree : public MenuNavigationTest {
 protected:
  void SetUp() override {
    MenuNavigationTest::SetUp();
    Add(kX, 0, 0);
    Add(kY, 0, 1);
    Add(kZ, 0, 2);
    Disable(0, 1);
  }
};

TEST_F(ColumnOfThree, ARowMoveSkipsADisabledItemAndTellsBothItems) {
  Shown(0, 0);
  pressed_a_ = 0x10;
  EXPECT_EQ(Update(), 0);
  // 0x10 moves down: row 1 is disabled, so the cursor goes from 0 to 2 in one update. The item
  // left is told before the one reached, and the direction comes last.
  EXPECT_EQ(Cursor(), std::make_pair(0, 2));
  EXPECT_EQ(Sent(), (Events{{kX, mg::kEventLeft}, {kZ, mg::kEventReached}, {kZ, mg::kEventRowDown}}));
  // The previous position catches up with the cursor once the events are out; otherwise the next
  // update would see the same move again.
  EXPECT_EQ(U32(grid_ + 20), 0u);
  EXPECT_EQ(U32(grid_ + 24), 2u);
  const auto moved = CallsTo(addr::DebugLogPrintB);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].r3(), 0x82025660u);
  EXPECT_EQ(moved[0].r4(), 0u);
  EXPECT_EQ(moved[0].r5(), 0u);
}

TEST_F(ColumnOfThree, TheLastRowStopsOrWrapsAsTheFlagsSay) {
  struct Case {
    uint32_t flags, pressed;
    std::pair<int32_t, int32_t> from, to;
    Events events;
  };
  // The paired cases differ in flag 0x4, which lets a row move wrap. Without it a move past row 2
  // or above row 0 leaves the cursor in place, and an unmoved cursor sends no events.
  const Case cases[] = {
      {0x2, 0x10, {0, 2}, {0, 2}, {}},
      {0x6, 0x10, {0, 2}, {0, 0}, {{kZ, mg::kEventLeft}, {kX, mg::kEventReached}, {kX, mg::kEventRowDown}}},
      {0x2, 0x8, {0, 0}, {0, 0}, {}},
      {0x6, 0x8, {0, 0}, {0, 2}, {{kX, mg::kEventLeft}, {kZ, mg::kEventReached}, {kZ, mg::kEventRowUp}}},
      // The second mask of a move answers as the first does.
      {0x6, 0x40000, {0, 2}, {0, 0}, {{kZ, mg::kEventLeft}, {kX, mg::kEventReached}, {kX, mg::kEventRowDown}}},
  };
  for (const Case& k : cases) {
    Shown(k.from.first, k.from.second, k.flags);
    pressed_a_ = k.pressed;
    Update();
    EXPECT_EQ(Cursor(), k.to) << k.flags << " " << k.pressed;
    EXPECT_EQ(Sent(), k.events) << k.flags << " " << k.pressed;
  }
}

TEST_F(MenuNavigationTest, AColumnMoveThatFindsNothingComesBackToItsStart) {
  // The 0x100 steps give exactly kX, kY, kZ and kW, whose class words the fixture has set.
  for (int32_t c = 0; c < 4; ++c) Add(kX + 0x100 * uint32_t(c), c, 0);
  for (int32_t c = 0; c < 4; ++c) {
    if (c != 1) Disable(c, 0);
  }
  // Only column 1 is enabled. Going back the search passes 0, 3 and 2, going forward 2, 3 and 0,
  // and both end at column 1. Position is compared with the start, so a full round counts as no
  // move and no item hears of it.
  for (uint32_t pressed : {0x2u, 0x4u}) {
    Shown(1, 0);
    pressed_a_ = pressed;
    Update();
    EXPECT_EQ(Cursor(), std::make_pair(1, 0));
    EXPECT_TRUE(Sent().empty());
  }
  // A column move goes on to the next enabled column and tells the item which way it came.
  mg::MenuGrid_SetCellEnabled(Grid(), base(), grid_, 3, 0, 1);
  Shown(1, 0);
  pressed_a_ = 0x2;  // back, wrapping below 0 to the last column
  Update();
  EXPECT_EQ(Cursor(), std::make_pair(3, 0));
  // Column 0 is disabled, so the search wraps on to 3. The direction event follows the button
  // pressed, not the column numbers: going from 1 to 3 by the back button is still a column-up
  // event.
  EXPECT_EQ(Sent(), (Events{{kY, mg::kEventLeft}, {kW, mg::kEventReached}, {kW, mg::kEventColumnUp}}));
}

// Wrapping in a two-column grid visits columns 0 and 1, both disabled here, and never comes back
// to a start at 7 or -5. The search needs another end than meeting its start, and the test would
// hang without one.
TEST_F(MenuNavigationTest, ACursorOutsideTheGridEndsItsSearch) {
  Add(kX, 0, 0);
  Add(kY, 1, 0);
  Disable(0, 0);
  Disable(1, 0);
  Shown(7, 0);
  pressed_a_ = 0x4;
  EXPECT_EQ(Update(), 0);  // it returns instead of searching for ever
  Shown(-5, 0);
  pressed_a_ = 0x2;
  EXPECT_EQ(Update(), 0);
}

// A direction and the confirm button are both held, so an update that was not frozen would move,
// step an item and send events. Here not even the controller mask is touched.
TEST_F(ColumnOfThree, AFrozenGridDoesNothing) {
  Shown(0, 0, 6 | mg::kFlagFrozen);
  pressed_a_ = 0x10 | 0x80;
  const auto before = Snapshot();
  EXPECT_EQ(Update(), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

// Zeroing the row count shows that the first update works it out again from the longest column,
// giving 3.
TEST_F(ColumnOfThree, TheFirstUpdateCountsTheRowsAndSendsNoReachedEvents) {
  Add(kW, 1, 0);
  PutU32(grid_ + 8, 0);
  struct Case {
    int32_t column, row;
    Events events;
  };
  const Case cases[] = {{0, 0, {}}, {1, 0, {{kX, mg::kEventLeft}}}};
  for (const Case& k : cases) {
    // The previous position is (0, 0) and the start position is the case's own; Reset then copies
    // the start into the cursor and clears the initialised flag. For (1, 0) the two differ, so kX
    // hears that it was left, but kW is not told that it was reached.
    PutWords(grid_ + 20, {0, 0, uint32_t(k.column), uint32_t(k.row)});
    mg::MenuGrid_Reset(base(), grid_);
    Update();
    EXPECT_EQ(U32(grid_ + 8), 3u);
    EXPECT_NE(U32(grid_) & mg::kFlagInitialised, 0u);
    EXPECT_EQ(Sent(), k.events) << k.column;
    EXPECT_EQ(U32(grid_ + 20), uint32_t(k.column));
  }
  // A move read in the first update makes it an ordinary one.
  PutWords(grid_ + 12, {0, 0, 0, 0});
  mg::MenuGrid_Reset(base(), grid_);
  // Reset has just put the last case's start, (1, 0), into the cursor. It is moved back to (0, 0)
  // so that the press starts from kX in column 0.
  PutWords(grid_ + 12, {0, 0, 0, 0});
  pressed_a_ = 0x10;
  Update();
  EXPECT_EQ(Sent(), (Events{{kX, mg::kEventLeft}, {kZ, mg::kEventReached}, {kZ, mg::kEventRowDown}}));
}

// The initialised flag stays clear after a failure, so the next frame tries the first-time work
// again and fails with the same single message. Two rounds show that the failure is not
// remembered.
TEST_F(MenuNavigationTest, AGridWithoutColumnsFailsEveryFrame) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Update(), -1);
    EXPECT_EQ(Printed(addr::DebugLogChannelPrint), std::vector<uint32_t>{0x8202569Cu});
    EXPECT_EQ(U32(grid_) & mg::kFlagInitialised, 0u);
  }
}

TEST_F(ColumnOfThree, TheCurrentItemStepsAndHearsTheConfirmButton) {
  Shown(0, 2);
  pressed_a_ = 0x80;
  // The step value reaches the item unchanged as the first floating-point argument. No direction
  // is held, so confirm is the one event sent.
  Update(0.75);
  const auto steps = CallsTo(kItemStep);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].r3(), kZ);
  EXPECT_EQ(steps[0].f[0], 0.75);
  EXPECT_EQ(Sent(), (Events{{kZ, mg::kEventConfirm}}));
}

TEST_F(ColumnOfThree, TheGridsControllerMaskHoldsForTheUpdateOnly) {
  Shown(0, 0);
  PutU32(grid_ + 36, 0x4);
  Update();
  const auto masks = CallsTo(addr::UserInput_SetActiveMask);
  ASSERT_EQ(masks.size(), 2u);
  EXPECT_EQ(masks[0].r3(), kInput);
  EXPECT_EQ(masks[0].r4(), 0x4u);
  EXPECT_EQ(masks[1].r4(), 0x1Eu);
  // The mask calls are the first and last of the update, so button reads, item steps and events
  // all happen under the grid's own mask, and 0x1E is back before Update returns.
  EXPECT_EQ(Calls().front().target, addr::UserInput_SetActiveMask);
  EXPECT_EQ(Calls().back().target, addr::UserInput_SetActiveMask);
  // All ones, the value a new grid has, means no mask of its own, so the mask in force is left
  // alone.
  PutU32(grid_ + 36, 0xFFFFFFFFu);
  Update();
  EXPECT_TRUE(CallsTo(addr::UserInput_SetActiveMask).empty());
}

TEST_F(ColumnOfThree, DirectionsComeFromButtonWordBWhenTheGridSaysSo) {
  Shown(0, 0, 6 | mg::kFlagButtonWordB);
  pressed_a_ = 0x10;
  Update();
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
  pressed_b_ = 0x10;
  pressed_a_ = 0;
  Update();
  EXPECT_EQ(Cursor(), std::make_pair(0, 2));
  // The confirm button is always read from word A.
  EXPECT_EQ(CallsTo(addr::UIObject_SelectSlotA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIObject_SelectSlotA)[0].r4(), 0x80u);
}

TEST_F(ColumnOfThree, MoveCursorTellsTheItemsAtOnceByTheirTexts) {
  // Both positions are zeroed so that the first call below asks for the place the cursor already
  // has, which must make no guest call at all.
  PutWords(grid_ + 12, {0, 0, 0, 0});
  ClearCalls();
  Call(guest::MenuGrid_MoveCursor, {grid_, 0, 0});
  EXPECT_TRUE(Calls().empty());
  Call(guest::MenuGrid_MoveCursor, {grid_, 0, 2});
  // The item left is told first. The two numbers come from the hash stub, so they show two
  // different texts being hashed at the time of the call.
  EXPECT_EQ(Sent(), (Events{{kX, 0x7000343Cu}, {kZ, 0x70003430u}}));
  EXPECT_EQ(Cursor(), std::make_pair(0, 2));
  // Unlike an update, this leaves the previous position at (0, 0).
  EXPECT_EQ(U32(grid_ + 20), 0u);
  EXPECT_EQ(U32(grid_ + 24), 0u);
  // Positions outside the grid are taken as they are; this one gives the next move a start without
  // an item.
  Call(guest::MenuGrid_MoveCursor, {grid_, 5, 5});
  ClearCalls();
  // No item under either position: nothing is told, and the cursor still moves.
  Call(guest::MenuGrid_MoveCursor, {grid_, 6, 6});
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Cursor(), std::make_pair(6, 6));
}

// The same rules hold when the arguments come in guest registers: 0x1F loses 0x18 and becomes
// 0x07, freezing adds 0x10 for 0x17, and clearing 0x11 leaves 0x06.
TEST_F(ColumnOfThree, ResetAndSetActiveAtTheirAddresses) {
  PutU32(grid_, 0x1F);
  PutWords(grid_ + 12, {4, 5, 0, 0, 1, 2});
  ClearCalls();
  Call(guest::MenuGrid_Reset, {grid_});
  EXPECT_EQ(U32(grid_), 0x7u);
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  EXPECT_EQ(Call(guest::MenuGrid_SetActive, {grid_, 0}), 0u);
  EXPECT_EQ(U32(grid_), 0x17u);
  EXPECT_EQ(Call(guest::Flags_ClearBits, {grid_, 0x11}), 0u);
  EXPECT_EQ(U32(grid_), 0x6u);
}

}  // namespace
