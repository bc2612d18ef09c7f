// The grid highlight: its own update, the colour passed on only when it packs differently, the position and
// draw of the sub-element in the frames it moved, and the shown mark and list.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_highlight_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using pugil::testing::GuestTest;

// The highlight owns no picture in these tests; what is seen is the element at kSub, drawn through
// the class table at kTable.
constexpr uint32_t kHighlight = 0x40010000u, kSub = 0x40020000u, kTable = 0x40030000u, kContext = 0x40040000u;
// kList is the header of the drawn list and kListArray its storage of element addresses.
constexpr uint32_t kSubDraw = 0x82500200u, kList = 0x40050000u, kListArray = 0x40051000u;

class GridHighlightTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    PutU32(ug::kDrawContextPtr, kContext);
    // The draw entry is word 5, byte offset 20.
    PutWords(kTable, {0, 0, 0, 0, 0, kSubDraw});
    PutU32(kSub + ug::kElementClassTable, kTable);
    PutU32(kHighlight + ug::kHighlightSub, kSub);
    Stub(addr::UIElement_Update);
    Stub(kSubDraw);
    Stub(addr::DrawContext_PushTransform);
    Stub(addr::DrawContext_PopTransform);
    // Reads the member at call time, so a test can change the inherited flags between draws.
    Stub(addr::DrawContext_TopFlags, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_flags_; });
    // Packs the first lane only: colours that differ elsewhere pack alike.
    Stub(addr::Colour_PackToU32, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32); });
  }
  // The highlight goes in r3 and the time step in f1; the same step should reach both the update
  // and the sub-element's draw.
  void Draw(double dt = 0.5) {
    ctx().r3.u64 = kHighlight;
    ctx().f1.f64 = dt;
    CallGuest(addr::UIGridHighlight_Draw);
  }
  void Flags(uint32_t element, uint32_t v) { PutU32(element + ug::kElementFlags, v); }
  uint32_t FlagsOf(uint32_t element) const { return U32(element + ug::kElementFlags); }

  uint32_t top_flags_ = 3;
};

// The changed and moved bits are set but must still be there afterwards: without a sub-element the
// draw ends after the update and does not use them up.
TEST_F(GridHighlightTest, WithoutASubElementOnlyItselfIsUpdated) {
  PutU32(kHighlight + ug::kHighlightSub, 0);
  Flags(kHighlight, ug::kFlagChanged | ug::kFlagMoved | ug::kFlagVisible);
  const auto before = Snapshot();
  Draw(0.25);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::UIElement_Update);
  EXPECT_EQ(Calls()[0].r3(), kHighlight);
  EXPECT_DOUBLE_EQ(Calls()[0].f[0], 0.25);
  EXPECT_TRUE(before.Changes().empty());
}

// {1, 2, 3, 4} and {1, 9, 9, 9} both pack to 1 under the stub, so nothing is copied; with 7 in the
// first lane the packed values differ and all 16 bytes are copied, not just the lane that changed.
TEST_F(GridHighlightTest, TheColourPassesOnOnlyWhenItPacksDifferently) {
  PutWords(kHighlight + ug::kElementColour, {1, 2, 3, 4});
  PutWords(kSub + ug::kElementColour, {1, 9, 9, 9});
  Flags(kHighlight, ug::kFlagChanged);
  Draw();
  EXPECT_EQ(U32(kSub + ug::kElementColour + 4), 9u) << "packs alike: left as it was";
  EXPECT_EQ(FlagsOf(kSub), 0u);
  // Were the bit kept, the comparison would be repeated on the next draw.
  EXPECT_EQ(FlagsOf(kHighlight), 0u) << "changed is cleared all the same";
  PutU32(kHighlight + ug::kElementColour, 7);
  Flags(kHighlight, ug::kFlagChanged);
  Draw();
  EXPECT_EQ(Bytes(kSub + ug::kElementColour, 16), Bytes(kHighlight + ug::kElementColour, 16));
  EXPECT_EQ(FlagsOf(kSub), ug::kFlagChanged);
}

// The moved bit drives both the position copy and the draw. The sub-element's matrix is marked
// stale because its position was written directly.
TEST_F(GridHighlightTest, AMoveDrawsTheSubElementAtThePlacedPosition) {
  PutWords(kHighlight + ug::kHighlightPosition, {10, 20, 30, 40});
  Flags(kHighlight, ug::kFlagMoved);
  Draw(0.75);
  EXPECT_EQ(Bytes(kSub + ug::kElementPosition, 16), Bytes(kHighlight + ug::kHighlightPosition, 16));
  EXPECT_EQ(FlagsOf(kSub), ug::kFlagMatrixStale);
  EXPECT_EQ(FlagsOf(kHighlight), 0u);
  // The push must come before the sub-element's draw so that it is drawn in the highlight's own
  // space, and the pop straight after. The inherited flags are read last, for the shown mark.
  const std::vector<uint32_t> order = {addr::UIElement_Update, addr::DrawContext_PushTransform, kSubDraw,
                                       addr::DrawContext_PopTransform, addr::DrawContext_TopFlags};
  std::vector<uint32_t> targets;
  for (const auto& c : Calls()) targets.push_back(c.target);
  EXPECT_EQ(targets, order);
  EXPECT_EQ(CallsTo(addr::DrawContext_PushTransform)[0].r3(), kContext);
  EXPECT_EQ(CallsTo(addr::DrawContext_PushTransform)[0].r4(), kHighlight + ug::kElementLocalMatrix);
  EXPECT_EQ(CallsTo(kSubDraw)[0].r3(), kSub);
  EXPECT_DOUBLE_EQ(CallsTo(kSubDraw)[0].f[0], 0.75);
  // The first draw cleared the moved bit, so this one goes without the sub-element.
  ClearCalls();
  Draw();
  EXPECT_TRUE(CallsTo(kSubDraw).empty()) << "not moved: not drawn";
}

TEST_F(GridHighlightTest, TheSubElementIsShownOnlyWhenAllAroundIsVisible) {
  // Bit 2 is the one that counts: it must be in the highlight's flags, the sub-element's flags and
  // the top of the context's flag stack. The top value 3 has it and 1 does not.
  struct Case {
    uint32_t own, sub, top;
    bool shown;
  } const cases[] = {{2, 2, 3, true}, {0, 2, 3, false}, {2, 0, 3, false}, {2, 2, 1, false}};
  for (const auto& c : cases) {
    Flags(kHighlight, c.own);
    // This also wipes a shown mark left by the previous case, so the result comes from this draw
    // alone.
    Flags(kSub, c.sub);
    top_flags_ = c.top;
    Draw();
    EXPECT_EQ((FlagsOf(kSub) & ug::kFlagShown) != 0, c.shown) << c.own << c.sub << c.top;
    // The count is the second word and the array address the third; the count goes back to 0 for
    // each case.
    PutWords(kList, {0, 0, kListArray});
    EXPECT_EQ(CallWith(addr::UIGridHighlight_CollectDrawn, {kHighlight, kList}), 0u);
    EXPECT_EQ(U32(kList + ug::kShownCount), c.shown ? 1u : 0u);
    if (c.shown) EXPECT_EQ(U32(kListArray), kSub);
  }
}

TEST_F(GridHighlightTest, CollectingAppendsAtTheCount) {
  Flags(kSub, ug::kFlagShown);
  // The list already holds two entries, so the new one goes to index 2, byte offset 8, and the
  // count becomes 3.
  PutWords(kList, {0, 2, kListArray});
  CallWith(addr::UIGridHighlight_CollectDrawn, {kHighlight, kList});
  EXPECT_EQ(U32(kListArray + 8), kSub);
  EXPECT_EQ(U32(kList + ug::kShownCount), 3u);
  // Without a sub-element there is no flag word to test, and the list must stay at 3 entries.
  PutU32(kHighlight + ug::kHighlightSub, 0);
  CallWith(addr::UIGridHighlight_CollectDrawn, {kHighlight, kList});
  EXPECT_EQ(U32(kList + ug::kShownCount), 3u);
}

}  // namespace grid_highlight_test
