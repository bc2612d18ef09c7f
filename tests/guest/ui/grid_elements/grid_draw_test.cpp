// The grid's draw: refusals (no cells, an even centre-locked window), the relayout with its centred cursor,
// the eased scroll animation from its first frame to SCROLLDONE, the items and then the highlight; and the
// item's draw with the change bits handed to its children.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_draw_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using pugil::testing::GuestTest;

constexpr uint32_t kGrid = 0x40010000u, kCells = 0x40020000u, kSlotData = 0x40021000u, kItems = 0x40030000u;
constexpr uint32_t kHighlight = 0x40080000u, kTable = 0x40090000u, kContext = 0x400A0000u;
// Stubbed code addresses for the draw entry of the class tables; separate ones for children and
// highlight let the tests tell their calls apart.
constexpr uint32_t kChildDraw = 0x82500500u, kHighlightDraw = 0x82500600u;
constexpr uint32_t kHighlightTable = 0x40091000u;

// Sets up a grid that is laid out and idle, so a plain Draw() needs no relayout and runs no
// scroll. UIGridItem_Draw is left unstubbed, since the item tests below run it; grid tests that
// look at its calls stub it themselves.
class GridDrawTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_grid_elements);
    PutU32(ug::kDrawContextPtr, kContext);
    // Progress of -1 means idle, and a scroll runs from 0 to 1.
    PutFloat(ug::kScrollAnimIdle, -1.0f);
    PutFloat(ug::kScrollAnimStart, 0.0f);
    PutFloat(ug::kScrollAnimEnd, 1.0f);
    // With a phase of pi and a blend of one half, the cosine easing gives 0.5 at half way and 1 at
    // the end, which the scroll test expects.
    PutFloat(ug::kScrollPhase, 3.14159265f);
    PutFloat(ug::kScrollBlend, 0.5f);
    for (uint32_t a : {addr::DebugLogPrintA, addr::DebugLogPrintB, addr::UIElement_Update, addr::UIElement_SendMessage,
                       addr::UIGrid_PlaceItems, addr::UIGrid_PlaceHighlight, addr::UIGridItem_ApplyScroll,
                       addr::DrawContext_PushTransform, addr::DrawContext_PushColour, addr::DrawContext_PushFlags,
                       addr::DrawContext_PopTransform, addr::DrawContext_PopColour, addr::DrawContext_PopFlags,
                       kChildDraw, kHighlightDraw}) {
      Stub(a);
    }
    // Does no layout and just marks it valid, so whatever else changes after a relayout is the
    // draw's own work.
    Stub(addr::UIGrid_Relayout, [](vela::PPCContext& c, uint8_t* m) { vela::Store8(m, c.r3.u32 + ug::kLayoutValid, 1); });
    Stub(addr::DrawContext_TopFlags, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
    Stub(addr::Console_cos, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::cos(c.f1.f64); });
    PutWords(kHighlightTable, {0, 0, 0, 0, 0, kHighlightDraw});
    PutWords(kTable, {0, 0, 0, 0, 0, kChildDraw});
    // A 1 x 3 grid with items in slots 0 and 2, a window of 1 x 3, laid out already.
    PutWords(kGrid + ug::kNumRows, {1, 3, 1, 3});
    PutU32(kGrid + ug::kCells, kCells);
    PutWords(kCells, {3, 3, 4, kSlotData});
    // Slot 1 is left empty to show that the draw skips it.
    PutWords(kSlotData, {Item(0), 0, Item(2)});
    PutU8(kGrid + ug::kLayoutValid, 1);
    // This divides the time step: a draw of 0.25 moves progress by 0.25 / 0.5 = 0.5, so a larger
    // value makes a slower scroll.
    PutFloat(kGrid + ug::kScrollSpeed, 0.5f);
    PutFloat(kGrid + ug::kScrollProgress, -1.0f);
  }
  static uint32_t Item(uint32_t i) { return kItems + 0x200 * i; }
  // The time step goes in f1 and the status is read back as signed, since refusals are negative.
  int32_t Draw(double dt = 0.25) {
    ctx().r3.u64 = kGrid;
    ctx().f1.f64 = dt;
    CallGuest(addr::UIGrid_Draw);
    return ctx().r3.s32;
  }
  // The scroll value is the item draw's second float argument; the first is the time step. The
  // list is in draw order.
  std::vector<double> ScrollValues() const {
    std::vector<double> out;
    for (const auto& c : CallsTo(addr::UIGridItem_Draw)) out.push_back(c.f[1]);
    return out;
  }
};

// The count in the array header is cleared while the grid's pointer to it stays set, so the
// refusal rests on the count. It comes before the update and before anything is pushed on the draw
// context.
TEST_F(GridDrawTest, AGridWithoutCellsIsNotDrawn) {
  PutU32(kCells, 0);
  EXPECT_EQ(Draw(), -2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).at(0).r3(), ug::kNoCellsMessage);
  EXPECT_TRUE(CallsTo(addr::UIElement_Update).empty());
  EXPECT_TRUE(CallsTo(addr::DrawContext_PushTransform).empty());
}

// The refusal must come before the first push, or the context stacks would be left unbalanced.
TEST_F(GridDrawTest, ACentreLockNeedsAnOddWindow) {
  PutU32(kGrid + ug::kElementFlags, ug::kFlagHCenterLock);
  PutU32(kGrid + ug::kNumVisibleCols, 4);
  EXPECT_EQ(Draw(), -1);
  // The centre lock turns wrapping on before the window is tested, so the flag remains even though
  // the draw is refused.
  EXPECT_EQ(U32(kGrid + ug::kElementFlags), ug::kFlagHCenterLock | ug::kFlagHWrap) << "the wrap stays set";
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).at(0).r3(), ug::kEvenColumnsMessage);
  EXPECT_TRUE(CallsTo(addr::DrawContext_PushTransform).empty());
  PutU32(kGrid + ug::kNumVisibleCols, 3);
  // The layout is made invalid so that the relayout runs; the cursor is then put at the middle of
  // the window, 3 / 2 = 1.
  PutU8(kGrid + ug::kLayoutValid, 0);
  EXPECT_EQ(Draw(), 0);
  EXPECT_EQ(U32(kGrid + ug::kCurrentCol), 1u) << "centred after the relayout";
  EXPECT_EQ(CallsTo(addr::UIGrid_PlaceItems).at(0).r4(), 1u);
  PutU32(kGrid + ug::kElementFlags, ug::kFlagVCenterLock);
  // Zero counts as even and is refused like 4 is.
  PutU32(kGrid + ug::kNumVisibleRows, 0);
  ClearCalls();
  EXPECT_EQ(Draw(), -1);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).at(0).r3(), ug::kEvenRowsMessage);
}

TEST_F(GridDrawTest, ItemsThenTheHighlightWithTheIdleScrollValue) {
  PutU32(kGrid + ug::kHighlight, kHighlight);
  PutU32(kHighlight, kHighlightTable);
  // The two colours differ in every lane, so the one left in the element's colour at the end tells
  // which was written last.
  PutWords(kHighlight + ug::kHighlightEnabledColour, {1, 1, 1, 1});
  PutWords(kHighlight + ug::kHighlightDisabledColour, {2, 2, 2, 2});
  Stub(addr::UIGridItem_Draw);
  EXPECT_EQ(Draw(), 0);
  const auto items = CallsTo(addr::UIGridItem_Draw);
  ASSERT_EQ(items.size(), 2u) << "the empty slot is skipped";
  EXPECT_EQ(items[0].r3(), Item(0));
  EXPECT_EQ(items[1].r3(), Item(2));
  EXPECT_DOUBLE_EQ(items[0].f[1], -1.0);
  EXPECT_EQ(U32(kHighlight + ug::kElementColour), 1u) << "the enabled colour wins in the end";
  std::vector<uint32_t> order;
  for (const auto& c : Calls()) {
    if (c.target == addr::UIGridItem_Draw || c.target == kHighlightDraw || c.target == addr::DrawContext_PopFlags) {
      order.push_back(c.target);
    }
  }
  // The highlight comes after the items and before the pop, so it is drawn over them and under the
  // same pushed state.
  EXPECT_EQ(order, (std::vector<uint32_t>{addr::UIGridItem_Draw, addr::UIGridItem_Draw, kHighlightDraw,
                                          addr::DrawContext_PopFlags}));
}

// Follows one scroll over four draws of 0.25: progress goes to 0.5, then 1.0, then past the end
// and back to -1, and the fourth draw is idle.
TEST_F(GridDrawTest, AScrollRunsFromItsFirstFrameToScrollDone) {
  Stub(addr::UIGridItem_Draw);
  PutFloat(kGrid + ug::kScrollProgress, 0.0f);
  PutU8(kGrid + ug::kScrollDownMark, 1);
  // The position is what the first frame must copy to the rest offset; the third lane is checked
  // as well as the first.
  PutFloat(Item(0) + ug::kElementPosition, 5.0f);
  PutFloat(Item(0) + ug::kElementPosition + 8, 7.0f);
  Draw(0.25);  // p = 0.5
  EXPECT_FLOAT_EQ(Float(kGrid + ug::kScrollProgress), 0.5f);
  EXPECT_FLOAT_EQ(Float(Item(0) + ug::kItemRestOffset), 5.0f) << "the first frame takes the rest offsets";
  EXPECT_FLOAT_EQ(Float(Item(0) + ug::kItemRestOffset + 8), 7.0f);
  ASSERT_EQ(ScrollValues().size(), 2u);
  EXPECT_NEAR(ScrollValues()[0], 0.5, 1e-6);
  ClearCalls();
  // Overwritten on purpose: the position is still 5, so a second copy would bring 5 back and be
  // noticed.
  PutFloat(Item(0) + ug::kItemRestOffset, 0.0f);
  // The end test is strict, so a progress of exactly 1.0 keeps the scroll running for another
  // frame and sends no message.
  Draw(0.25);  // p = 1.0: not past the end yet
  EXPECT_FLOAT_EQ(Float(Item(0) + ug::kItemRestOffset), 0.0f) << "later frames keep the rest offsets";
  EXPECT_NEAR(ScrollValues()[0], 1.0, 1e-6);
  EXPECT_TRUE(CallsTo(addr::UIElement_SendMessage).empty());
  ClearCalls();
  // Progress would be 1.5, so it is reset to idle, the direction mark is cleared and the message
  // is sent, but the items are still drawn at 1 and not at the idle value.
  Draw(0.25);  // past the end
  EXPECT_FLOAT_EQ(Float(kGrid + ug::kScrollProgress), -1.0f);
  EXPECT_EQ(U8(kGrid + ug::kScrollDownMark), 0u);
  const auto done = CallsTo(addr::UIElement_SendMessage);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].r3(), kGrid);
  EXPECT_EQ(done[0].r4(), ug::kMsgScrollDone);
  EXPECT_EQ(done[0].r5(), 1u);
  EXPECT_NEAR(ScrollValues()[0], 1.0, 1e-6) << "the last frame eases to 1";
  ClearCalls();
  Draw(0.25);
  EXPECT_TRUE(CallsTo(addr::UIElement_SendMessage).empty()) << "once per scroll";
  EXPECT_DOUBLE_EQ(ScrollValues()[0], -1.0);
}

// Both bits are cleared on the grid, yet the cells receive just the changed bit; a move of the
// grid is not marked on them.
TEST_F(GridDrawTest, AChangedGridMarksItsCellsChanged) {
  Stub(addr::UIGridItem_Draw);
  PutU32(kGrid + ug::kElementFlags, ug::kFlagChanged | ug::kFlagMoved);
  Draw();
  EXPECT_EQ(U32(kGrid + ug::kElementFlags), 0u);
  EXPECT_EQ(U32(Item(0) + ug::kElementFlags), ug::kFlagChanged);
  EXPECT_EQ(U32(Item(2) + ug::kElementFlags), ug::kFlagChanged);
}

// Reuses the grid's stubs and memory but calls the item draw directly on item 0, so its real code
// runs.
class GridItemDrawTest : public GridDrawTest {
 protected:
  void DrawItem(double s) {
    ctx().r3.u64 = Item(0);
    ctx().f1.f64 = 0.25;
    // The second float is the scroll value; -1 is idle and leaves the item where it is.
    ctx().f2.f64 = s;
    CallGuest(addr::UIGridItem_Draw);
  }
  // Two linked children: item 5 is hidden and item 6 visible. The class table address is the
  // element's first word.
  void Children() {
    PutU32(Item(0) + ug::kElementFirstChild, Item(5));
    PutU32(Item(5) + ug::kElementNextSibling, Item(6));
    for (uint32_t c : {Item(5), Item(6)}) PutU32(c, kTable);
    PutU32(Item(6) + ug::kElementFlags, ug::kFlagVisible);
  }
};

TEST_F(GridItemDrawTest, AVisibleItemDrawsAndShowsItsVisibleChildren) {
  Children();
  PutU32(Item(0) + ug::kElementFlags, ug::kFlagVisible | ug::kFlagMoved);
  DrawItem(0.5);
  EXPECT_DOUBLE_EQ(CallsTo(addr::UIGridItem_ApplyScroll).at(0).f[0], 0.5);
  EXPECT_EQ(U32(Item(0) + ug::kElementFlags), ug::kFlagVisible);
  // A child gets the moved bit whether visible or not, but the shown mark needs the child's own
  // visible bit too.
  EXPECT_EQ(U32(Item(5) + ug::kElementFlags), ug::kFlagMoved) << "hidden child: bits, no shown mark";
  EXPECT_EQ(U32(Item(6) + ug::kElementFlags), ug::kFlagVisible | ug::kFlagMoved | ug::kFlagShown);
  EXPECT_EQ(CallsTo(kChildDraw).size(), 2u);
  // The pushed flags no longer hold the moved bit, so the change bits are taken off the item
  // before the push.
  EXPECT_EQ(CallsTo(addr::DrawContext_PushFlags).at(0).r4(), ug::kFlagVisible);
}

// A pending change is enough to draw the children of a hidden item, so that they can take it in.
// The first draw clears the bit, and with neither bit set the second one skips them.
TEST_F(GridItemDrawTest, AHiddenItemHandsOnItsChangeBitsButShowsNothing) {
  Children();
  PutU32(Item(0) + ug::kElementFlags, ug::kFlagChanged);
  DrawItem(-1.0);
  EXPECT_TRUE(CallsTo(addr::UIGridItem_ApplyScroll).empty()) << "idle: no scroll";
  EXPECT_EQ(U32(Item(6) + ug::kElementFlags), ug::kFlagVisible | ug::kFlagChanged);
  EXPECT_EQ(CallsTo(kChildDraw).size(), 2u);
  ClearCalls();
  DrawItem(-1.0);
  EXPECT_TRUE(CallsTo(kChildDraw).empty()) << "nothing changed and hidden";
  // The push and pop still happen as a pair when no child is drawn.
  EXPECT_EQ(CallsTo(addr::DrawContext_PushFlags).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DrawContext_PopFlags).size(), 1u);
}

TEST_F(GridItemDrawTest, TheOffsetSetters) {
  ctx().r3.u64 = Item(0);
  ctx().f1.f64 = 1.0;
  ctx().f2.f64 = 2.0;
  ctx().f3.f64 = 3.0;
  CallGuest(addr::UIGridItem_SetTargetOffset);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_FLOAT_EQ(Float(Item(0) + ug::kItemTargetOffset + 8), 3.0f);
  // r3 has to be set again because the first call returned 0 in it. The floats are not reloaded,
  // so the second call counts on f1 to f3 still holding 1, 2 and 3.
  ctx().r3.u64 = Item(0);
  CallGuest(addr::UIGridItem_SetRestOffset);
  EXPECT_FLOAT_EQ(Float(Item(0) + ug::kItemRestOffset + 4), 2.0f);
}

}  // namespace grid_draw_test
