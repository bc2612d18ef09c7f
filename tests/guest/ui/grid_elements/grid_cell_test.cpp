// The grid cell: making, copying and deleting one with its children, its eased slide, the child-list helpers,
// the grid's move requests and the two small element methods.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace grid_cell_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using Words = std::vector<uint32_t>;

// A copy lies 0x100 into its source's 0x200-byte block, so it cannot run into the next element.
// Element 1 at 0x40200200, for example, has its copy at 0x40200300.
constexpr uint32_t kInit = 0x82500000u, kDestroy = 0x82500200u;
constexpr uint32_t kTable = 0x40100000u, kElements = 0x40200000u, kElementBytes = 0x200, kList = 0x40300000u;
constexpr uint32_t kListArray = 0x40301000u, kCopyStep = 0x100;

// Cells come from the heap that the base fixture provides, which can refuse a request and records
// what is freed. Elements built by hand live at fixed addresses outside it, linked into child
// lists by Link and read back by Children.
class GridCellTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    // The same table serves cells made by the guest and elements made by hand, so calls through
    // word 1 and word 4 of either are recorded at kInit and kDestroy.
    const Words table = {0, kInit, 0, 0, kDestroy};
    PutWords(ug::kCellClassTable, table);
    PutWords(kTable, table);
    Stub(kInit);
    Stub(kDestroy);
    Stub(addr::UIElement_CopyBindings);
    Stub(addr::UIGraphic_SetImage);
    Stub(addr::UIElement_Unlink);
    // These stubs return an address and copy nothing. A copied child therefore holds only what the
    // cell's code writes to it afterwards, and its address can be worked out from its source.
    for (uint32_t copier : {addr::UIText_Setup, addr::UIElement_CloneByClass}) {
      Stub(copier, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + kCopyStep; });
    }
    // The words are the floats 1, 0.5, 0.25 and 1, nonzero so that a colour left unset in a new
    // cell would be noticed.
    PutWords(ug::kCellDefaultColour, {0x3F800000u, 0x3F000000u, 0x3E800000u, 0x3F800000u});
    PutWords(ug::kZeroVector, {0, 0, 0, 0});
  }
  static uint32_t Element(uint32_t n) { return kElements + kElementBytes * n; }
  // Element n of the given kind, flags and alpha, with the test class table.
  uint32_t Make(uint32_t n, uint32_t kind, uint32_t flags = 0, float alpha = 1.0f) {
    const uint32_t e = Element(n);
    PutU32(e + ug::kElementClassTable, kTable);
    PutU32(e + ug::kElementKindWord, kind);
    PutU32(e + ug::kElementFlags, flags);
    PutFloat(e + ug::kElementAlpha, alpha);
    return e;
  }
  // The last child gets a zero link, which ends the list. An empty list only clears the parent's
  // first-child word and leaves the children alone.
  void Link(uint32_t parent, const Words& children) {
    PutU32(parent + ug::kElementFirstChild, children.empty() ? 0 : children[0]);
    for (size_t i = 0; i < children.size(); ++i) {
      PutU32(children[i] + ug::kElementNextSibling, i + 1 < children.size() ? children[i + 1] : 0);
    }
  }
  Words Children(uint32_t parent) const {
    Words out;
    // The walk stops only at a zero link, so a stale link in the last child would show up as extra
    // entries.
    for (uint32_t c = U32(parent + ug::kElementFirstChild); c != 0; c = U32(c + ug::kElementNextSibling)) out.push_back(c);
    return out;
  }
  // Collects the first argument of each recorded call, which is the element it was made on, in
  // call order.
  Words Receivers(uint32_t op) const {
    Words out;
    for (const auto& c : CallsTo(op)) out.push_back(c.r3());
    return out;
  }
};

TEST_F(GridCellTest, ANewCellIsEmptyWithItsDefaults) {
  const uint32_t cell = Call(guest::UIGridCell_New, {});
  ASSERT_NE(cell, 0u);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), ug::kCellBytes);
  EXPECT_EQ(alloc[0].r4(), ug::kCellAllocSource);
  EXPECT_EQ(alloc[0].r5(), ug::kCellAllocSite);
  EXPECT_EQ(alloc[0].r6(), ug::kCellAllocLine);
  EXPECT_EQ(Receivers(kInit), Words{cell});
  EXPECT_EQ(U32(cell + ug::kElementClassTable), ug::kCellClassTable);
  EXPECT_EQ(U32(cell + ug::kElementKindWord), ug::kCellKind);
  EXPECT_EQ(Bytes(cell + ug::kElementColour, 16), Bytes(ug::kCellDefaultColour, 16));
  EXPECT_EQ(U32(cell + ug::kElementFlags) & ug::kFlagChanged, ug::kFlagChanged);
  EXPECT_EQ(U32(cell + ug::kElementFirstChild), 0u);
  EXPECT_EQ(Bytes(cell + ug::kItemRestOffset, 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(U8(cell + ug::kCellReleasesImages), 0u);
  // From here the next allocation fails, and the routine must answer 0 instead of setting up a
  // cell at address 0.
  Refuse(1);
  EXPECT_EQ(Call(guest::UIGridCell_New, {}), 0u);
}

TEST_F(GridCellTest, ACopyTakesItsTextAndClassElementChildrenOnly) {
  const uint32_t source = Make(0, ug::kCellKind, ug::kElementEnabled);
  // Element 2 has a kind that is neither text nor class element, and stands between the two so
  // that both the filtering and the order are tested.
  const uint32_t text = Make(1, ug::kTextElementKind), other = Make(2, 2), image = Make(3, ug::kClassElementKind);
  Link(source, {text, other, image});
  ClearCalls();
  const uint32_t copy = Call(guest::UIGridCell_Clone, {source});
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(Children(copy), (Words{text + kCopyStep, image + kCopyStep}));
  EXPECT_EQ(Children(source), (Words{text, other, image})) << "the template keeps its children";
  // An exact match, not a masked one: the copy takes the source's flags word whole, without the
  // kFlagChanged that a plain new cell carries.
  EXPECT_EQ(U32(copy + ug::kElementFlags), ug::kElementEnabled);
  // The flags come from appending the child to the copy, the same ones UIElement_AppendChild sets
  // on its own.
  EXPECT_EQ(U32(text + kCopyStep + ug::kElementFlags) & ug::kAppendedFlags, ug::kAppendedFlags);
  EXPECT_EQ(Receivers(addr::UIElement_CopyBindings), Words{copy});
  EXPECT_EQ(CallsTo(addr::UIElement_CopyBindings)[0].r4(), source);
}

TEST_F(GridCellTest, ACopyOfNoCellIsAnEmptyCellAndARefusedOneIsZero) {
  // A null source is not an error: the result is a cell of the right kind with no children.
  const uint32_t copy = Call(guest::UIGridCell_Clone, {0});
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(U32(copy + ug::kElementKindWord), ug::kCellKind);
  EXPECT_TRUE(Children(copy).empty());
  Refuse(1);
  EXPECT_EQ(Call(guest::UIGridCell_Clone, {Make(0, ug::kCellKind)}), 0u);
}

TEST_F(GridCellTest, DeletingACellDeletesItsChildrenReleasingImagesWhenAsked) {
  // The text child is destroyed in both cases, but its image is never cleared: only the class
  // element is, and only when the cell's byte is 1.
  struct Case {
    uint8_t releases;
    Words released;
  } const cases[] = {{0, {}}, {1, {Element(3)}}};
  for (const auto& c : cases) {
    // Cell and links are rebuilt for each case, because destroying the cell empties its child
    // list.
    const uint32_t cell = Make(0, ug::kCellKind);
    PutU8(cell + ug::kCellReleasesImages, c.releases);
    const uint32_t text = Make(1, ug::kTextElementKind), image = Make(3, ug::kClassElementKind);
    Link(cell, {text, image});
    ClearCalls();
    EXPECT_EQ(Call(guest::UIGridCell_Destroy, {cell}), 0u);
    // Children are destroyed through their class table in list order. The cell itself does not
    // appear here: its memory is freed directly.
    EXPECT_EQ(Receivers(kDestroy), (Words{text, image}));
    EXPECT_EQ(Receivers(addr::UIGraphic_SetImage), c.released);
    for (const auto& call : CallsTo(addr::UIGraphic_SetImage)) EXPECT_EQ(call.r4(), 0u);
    EXPECT_EQ(Freed(), Words{cell});
    EXPECT_EQ(U32(cell + ug::kElementFirstChild), 0u);
  }
}

TEST_F(GridCellTest, TheOffsetSlidesFromBaseToTarget) {
  const uint32_t cell = Make(0, ug::kCellKind);
  // The base offset is left at zero, so the distances to cover are 10 in x and 0.5 in y.
  PutFloat(cell + ug::kItemTargetOffset, 10.0f);
  PutFloat(cell + ug::kItemTargetOffset + 4, 0.5f);
  // Each axis is decided by itself. If its distance is at most t it is placed on the target,
  // otherwise it goes to base + t × distance. With t = 0.25 both slide, to 2.5 and 0.125. With t =
  // 1, y is placed but x still counts as slid, so the cell is marked as moved although both stand
  // on their targets.
  struct Case {
    double t;
    float x, y;
    bool slid;
  } const cases[] = {{0.25, 2.5f, 0.125f, true},
                     {1.0, 10.0f, 0.5f, true},
                     {20.0, 10.0f, 0.5f, false},
                     // x lies exactly t from its target: it is placed there, and nothing counts as slid.
                     {10.0, 10.0f, 0.5f, false}};
  for (const auto& c : cases) {
    // Cleared for each case, so that a moved flag from the case before cannot pass for a new one.
    PutU32(cell + ug::kElementFlags, 0);
    PutFloat(cell + ug::kElementPosition + 12, 3.0f);
    const auto before = Snapshot();
    Call(guest::UIGridCell_EaseOffset, {cell}, {c.t});
    EXPECT_EQ(Float(cell + ug::kElementPosition), c.x) << c.t;
    EXPECT_EQ(Float(cell + ug::kElementPosition + 4), c.y) << c.t;
    EXPECT_EQ(Float(cell + ug::kElementPosition + 8), 0.0f) << c.t;
    EXPECT_EQ(Float(cell + ug::kElementPosition + 12), 3.0f) << "the fourth lane keeps its value";
    EXPECT_EQ(U32(cell + ug::kElementFlags), c.slid ? ug::kFlagMoved : 0u) << c.t;
    // Allows changes only to the three position floats and the flags word, so a stray write
    // anywhere else in the snapshot fails the test.
    EXPECT_TRUE(before.ChangesOutside({{cell + ug::kElementPosition, 12}, {cell + ug::kElementFlags, 4}}).empty());
  }
}

TEST_F(GridCellTest, ShownChildrenWithAVisibleAlphaAreCollected) {
  const uint32_t parent = Make(0, ug::kCellKind, ug::kFlagVisible);
  // Each rejected child fails just one condition: hidden lacks the visible flag, and clear has it
  // but with an alpha of 0. An alpha of 0.5 is enough to be collected.
  const uint32_t a = Make(1, 1, ug::kFlagVisible), hidden = Make(2, 1, 0), clear = Make(3, 3, ug::kFlagVisible, 0.0f),
                 b = Make(4, 3, ug::kFlagVisible, 0.5f);
  Link(parent, {a, hidden, clear, b});
  // The count starts at 1, so the two children land in entries 1 and 2 and the count ends at 3.
  // The routine does not reset the list; a caller who wants a fresh one must set the count to 0
  // first.
  PutWords(kList, {0, 1, kListArray});
  PutU32(kListArray, 0xDEADBEEFu);
  EXPECT_EQ(Call(guest::UIElement_CollectShownChildren, {parent, kList}), 0u);
  EXPECT_EQ(U32(kList + ug::kShownCount), 3u);
  EXPECT_EQ(U32(kListArray), 0xDEADBEEFu) << "collection goes on at the list's count";
  EXPECT_EQ(U32(kListArray + 4), a);
  EXPECT_EQ(U32(kListArray + 8), b);
  PutU32(parent + ug::kElementFlags, 0);
  const auto before = Snapshot();
  Call(guest::UIElement_CollectShownChildren, {parent, kList});
  EXPECT_TRUE(before.Changes().empty()) << "a hidden element collects nothing";
}

TEST_F(GridCellTest, ChildrenAreFoundByKindAndAppendedLast) {
  const uint32_t parent = Make(0, ug::kCellKind);
  EXPECT_EQ(Call(guest::UIElement_FindChildByKey, {parent, 1}), 0u) << "no children";
  const uint32_t a = Make(1, 3), b = Make(2, 1), c = Make(3, 1);
  EXPECT_EQ(Call(guest::UIElement_AppendChild, {parent, a}), 0u);
  EXPECT_EQ(Call(guest::UIElement_AppendChild, {parent, b}), 0u);
  // A leftover link from another list. Appending must clear it, or the parent's list would run on
  // past c into element 9.
  PutU32(c + ug::kElementNextSibling, Element(9));
  EXPECT_EQ(Call(guest::UIElement_AppendChild, {parent, c}), 0u);
  EXPECT_EQ(Children(parent), (Words{a, b, c}));
  EXPECT_EQ(U32(c + ug::kElementFlags), ug::kAppendedFlags);
  // b and c are both of kind 1, and the search returns the one nearest the front.
  EXPECT_EQ(Call(guest::UIElement_FindChildByKey, {parent, 1}), b);
  EXPECT_EQ(Call(guest::UIElement_FindChildByKey, {parent, 3}), a);
  EXPECT_EQ(Call(guest::UIElement_FindChildByKey, {parent, 7}), 0u);
  const auto before = Snapshot();
  EXPECT_EQ(int32_t(Call(guest::UIElement_AppendChild, {parent, 0})), ug::kNoChild);
  EXPECT_EQ(ctx().r3.s64, int64_t(ug::kNoChild)) << "the whole register holds the answer, sign-extended";
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(GridCellTest, MoveRequestsActOnlyWhileNoScrollRuns) {
  const uint32_t grid = Make(0, ug::kGridKind);
  // The moves themselves are stubbed, so this test covers only the condition, the order of the
  // calls and the event sent.
  for (uint32_t s : {addr::UIGrid_MoveUp, addr::UIGrid_MoveDown, addr::UIGrid_MoveLeft, addr::UIGrid_MoveRight,
                     addr::UIGrid_UpdateCellVisibility, addr::UIElement_SendEvent}) {
    Stub(s, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  }
  PutFloat(ug::kScrollAnimStart, 0.0f);
  struct Case {
    uint32_t request, move, event;
  } const cases[] = {
      {addr::UIGrid_RequestMoveUp, addr::UIGrid_MoveUp, ug::kEventMovedUp},
      {addr::UIGrid_RequestMoveDown, addr::UIGrid_MoveDown, ug::kEventMovedDown},
      {addr::UIGrid_RequestMoveLeft, addr::UIGrid_MoveLeft, ug::kEventMovedLeft},
      {addr::UIGrid_RequestMoveRight, addr::UIGrid_MoveRight, ug::kEventMovedRight},
  };
  for (const auto& c : cases) {
    // Negative progress means that no scroll is running. The 0.0 used further down already counts
    // as running, so it tests the boundary.
    PutFloat(grid + ug::kScrollProgress, -1.0f);
    ClearCalls();
    EXPECT_EQ(CallWith(c.request, {grid}), 0u);
    // The order matters here: cell visibility is updated after the move, and the event goes out
    // last, once both are done.
    EXPECT_EQ(pugil::testing::Targets(Calls()),
              (Words{c.move, addr::UIGrid_UpdateCellVisibility, addr::UIElement_SendEvent}));
    const auto sent = CallsTo(addr::UIElement_SendEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].r3(), grid);
    EXPECT_EQ(sent[0].r4(), c.event);
    EXPECT_EQ(sent[0].r5(), 1u);
    PutFloat(grid + ug::kScrollProgress, 0.0f);
    ClearCalls();
    EXPECT_EQ(CallWith(c.request, {grid}), 0u);
    EXPECT_TRUE(Calls().empty()) << "a running scroll refuses the request";
  }
}

TEST_F(GridCellTest, TheSmallMethodsFreeAndUnlink) {
  const uint32_t e = Make(0, 1);
  EXPECT_EQ(Call(guest::UIElement_FreeSelf, {e}), 0u);
  EXPECT_EQ(Freed(), Words{e});
  // The element was just freed, but the unlink routine behind this method is a stub, so only its
  // address is used.
  EXPECT_EQ(Call(guest::UIElement_UnlinkMethod, {e}), 0u);
  EXPECT_EQ(Receivers(addr::UIElement_Unlink), Words{e});
}

}  // namespace grid_cell_test
