// The grid's layout: shown cells, the cells' targets and positions for the window (and the lines just outside
// it while a smooth scroll runs), the falloff of their children's scale, the overlay's place and the common
// starting place of all cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace grid_layout_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;

// This address fills the class table's set-up slot and is stubbed, so a new grid holds what
// UIGrid_Create writes and Grid() adds by hand, and nothing from the class's own set-up.
constexpr uint32_t kInit = 0x82500000u;
// Cells stand 0x200 bytes apart. The largest grid here has 15 of them and ends at kCells + 0x1E00,
// so the extra elements placed from kCells + 0x4000 on never overlap a cell.
constexpr uint32_t kCells = 0x40200000u, kCellBytes = 0x200;
// The two pitches differ so that swapped axes would show. The values and the results built from
// them have exact binary forms, which lets the tests compare floats with EXPECT_EQ.
constexpr float kPitchX = 10.0f, kPitchY = 4.0f, kDepth = 2.0f, kDepthStep = 0.5f;

struct Place {
  float x, y, z;
};

// Runs the guest layout routines on a created grid with hand-made cells. Grid() has to come first
// in a test: Cell(), and with it Target(), Position() and Shown(), needs columns_, while
// SetFlags() and Layout() need grid_.
class GridLayoutTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    PutWords(ug::kGridClassTable, {0, kInit});
    Stub(kInit);
    // r3 and r4 hold the addresses of two vectors. Three float lanes are compared by value, the
    // fourth is ignored, and r3 carries the answer back as 1 or 0.
    Stub(addr::Vec3_Equal, [this](vela::PPCContext& c, uint8_t*) {
      bool same = true;
      for (uint32_t lane = 0; lane < 12; lane += 4) same = same && Float(c.r3.u32 + lane) == Float(c.r4.u32 + lane);
      c.r3.u64 = same ? 1 : 0;
    });
    Stub(addr::Console_pow, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::pow(c.f1.f64, c.f2.f64); });
    for (uint32_t lane = 0; lane < 16; lane += 4) {
      PutFloat(ug::kUnitVector + lane, 1.0f);
      PutFloat(ug::kZeroVector + lane, 0.0f);
    }
    PutFloat(ug::kOverlayDepthStep, kDepthStep);
  }
  // A rows x columns grid with a cell (flags `cell_flags`) everywhere, V x W visible, first row and column.
  uint32_t Grid(int32_t rows, int32_t columns, int32_t visible_rows, int32_t visible_columns, int32_t first_row = 0,
                int32_t first_column = 0, uint32_t cell_flags = ug::kElementEnabled) {
    grid_ = Call(guest::UIGrid_Create, {uint64_t(rows), uint64_t(columns)});
    columns_ = columns;
    PutU32(grid_ + ug::kElementFlags, 0);  // the class's set-up clears the flags
    PutU32(grid_ + ug::kNumVisibleRows, uint32_t(visible_rows));
    PutU32(grid_ + ug::kNumVisibleCols, uint32_t(visible_columns));
    PutU32(grid_ + ug::kRowOffset, uint32_t(first_row));
    PutU32(grid_ + ug::kColOffset, uint32_t(first_column));
    // The spacing vector holds the column pitch in x and the row pitch in y. The z of the grid's
    // own position is the depth that each placed cell takes over.
    PutFloat(grid_ + ug::kItemSpacing, kPitchX);
    PutFloat(grid_ + ug::kItemSpacing + 4, kPitchY);
    PutFloat(grid_ + ug::kElementPosition + 8, kDepth);
    for (int32_t r = 0; r < rows; ++r) {
      // Row r is shifted by r in x, which marks every expected place with its grid row: row 4 at
      // column 2 lands at x = 2 * 10 + 4 = 24. A wrongly wrapped row would therefore show in x.
      PutFloat(Call(guest::UIGrid_RowAt, {grid_, uint64_t(r)}) + ug::kRowOffsetVector, float(r));
      for (int32_t c = 0; c < columns; ++c) {
        const uint32_t cell = Cell(r, c);
        // Cells live at fixed addresses, so a second Grid() in the same test would otherwise find
        // the targets and positions of the first. The zeros also let a test recognise a cell that
        // the layout did not touch.
        for (uint32_t i = 0; i < kCellBytes; i += 4) PutU32(cell + i, 0);
        PutU32(cell + ug::kElementFlags, cell_flags);
        Call(guest::UIGrid_SetCell, {grid_, uint64_t(r), uint64_t(c), cell});
      }
    }
    return grid_;
  }
  // Cells are numbered row by row: with 3 columns, cell (4, 1) is number 13 and stands at kCells +
  // 0x1A00.
  uint32_t Cell(int32_t r, int32_t c) const { return kCells + kCellBytes * uint32_t(r * columns_ + c); }
  Place At(uint32_t address) const { return {Float(address), Float(address + 4), Float(address + 8)}; }
  Place Target(int32_t r, int32_t c) const { return At(Cell(r, c) + ug::kItemTargetOffset); }
  Place Position(int32_t r, int32_t c) const { return At(Cell(r, c) + ug::kElementPosition); }
  bool Shown(int32_t r, int32_t c) const { return (U32(Cell(r, c) + ug::kElementFlags) & ug::kFlagVisible) != 0; }
  void SetFlags(uint32_t flags) { PutU32(grid_ + ug::kElementFlags, flags); }
  void Layout(bool snap) { EXPECT_EQ(Call(guest::UIGrid_PlaceItems, {grid_, snap ? 1u : 0u}), 0u); }

  uint32_t grid_ = 0;
  int32_t columns_ = 1;
};

// `what` is printed on a mismatch, since the same helper is called for many cells within one test.
void ExpectPlace(const Place& got, float x, float y, float z, const char* what) {
  EXPECT_EQ(got.x, x) << what;
  EXPECT_EQ(got.y, y) << what;
  EXPECT_EQ(got.z, z) << what;
}

TEST_F(GridLayoutTest, VisibilityFollowsTheWindowAndTheSelectableSwitch) {
  Grid(3, 3, 2, 2, 1, 0, 0);
  // No cell is enabled here, so without kShowUnselectable nothing is shown. With it, the 2 x 2
  // window gives 4 cells. Smooth scrolling adds a line on each side, and window rows -1 to 2 from
  // first row 1 are grid rows 0, 1, 2, 0, which together with the columns covers all 9.
  struct Case {
    uint32_t show_all, flags;
    int shown;
  } const cases[] = {{0, 0, 0}, {1, 0, 4}, {0, ug::kFlagAnimatedScroll, 0}, {1, ug::kFlagAnimatedScroll, 9}};
  for (const auto& c : cases) {
    PutU32(grid_ + ug::kShowUnselectable, c.show_all);
    SetFlags(c.flags);
    // Cleared before each call, so that the 1 expected afterwards can only come from this
    // relayout.
    PutU8(grid_ + ug::kLayoutValid, 0);
    Call(guest::UIGrid_Relayout, {grid_});
    int shown = 0;
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t col = 0; col < 3; ++col) shown += Shown(r, col) ? 1 : 0;
    EXPECT_EQ(shown, c.shown) << c.show_all << " " << c.flags;
    EXPECT_EQ(U8(grid_ + ug::kLayoutValid), 1u);
  }
  // kLayoutValid is still 1 and all 9 cells are still shown from the last case. The relayout has
  // to work regardless of that mark and has to hide cells as well as show them.
  SetFlags(0);
  Call(guest::UIGrid_Relayout, {grid_});
  // Window row 0 shows grid row 1 and window row 1 grid row 2.
  EXPECT_TRUE(Shown(1, 0) && Shown(1, 1) && Shown(2, 0) && Shown(2, 1));
  EXPECT_FALSE(Shown(0, 0) || Shown(1, 2));
}

// Layout(false) does not ask for a snap, yet the positions equal the targets because
// kFlagAnimatedScroll is off. With first row 4 of 5, window row 1 is (4 + 1) mod 5 = 0.
TEST_F(GridLayoutTest, TheWindowWrapsAndWithoutSmoothScrollingSnaps) {
  Grid(5, 3, 2, 3, 4);
  Layout(false);
  for (int32_t c = 0; c < 3; ++c) {
    const float x = float(c) * kPitchX;
    ExpectPlace(Target(4, c), x + 4.0f, 0.0f, kDepth, "window row 0 is grid row 4");
    ExpectPlace(Target(0, c), x, kPitchY, kDepth, "window row 1 is grid row 0");
    ExpectPlace(Position(4, c), x + 4.0f, 0.0f, kDepth, "snapped");
    ExpectPlace(Position(0, c), x, kPitchY, kDepth, "snapped");
    for (int32_t r : {1, 2, 3}) {
      ExpectPlace(Target(r, c), 0.0f, 0.0f, 0.0f, "outside the window");
      // Only the enabled bit is left from Grid(), so a cell outside the window is not even marked
      // as moved.
      EXPECT_EQ(U32(Cell(r, c) + ug::kElementFlags), ug::kElementEnabled);
    }
    EXPECT_EQ(U32(Cell(4, c) + ug::kElementFlags), ug::kElementEnabled | ug::kFlagMatrixStale | ug::kFlagMoved);
  }
}

TEST_F(GridLayoutTest, AnEnteringRowIsPutInPlaceAtOnceWhenTwoRowsAreHidden) {
  // With 2 visible rows, 5 rows leave 3 hidden and 3 rows leave 1. The targets are the same in
  // both cases; only the position of the entering row differs.
  struct Case {
    int32_t rows;
    bool at_once;
  } const cases[] = {{5, true}, {3, false}};
  for (const auto& c : cases) {
    Grid(c.rows, 1, 2, 1);
    SetFlags(ug::kFlagAnimatedScroll);
    // No scroll step runs in this test, so the mark that tells the layout the direction is set by
    // hand.
    PutU8(grid_ + ug::kScrollUpMark, 1);
    Layout(false);
    ExpectPlace(Target(0, 0), 0.0f, -kPitchY, kDepth, "the entering row comes from above");
    ExpectPlace(Target(1, 0), 1.0f, kPitchY, kDepth, "window row 1");
    ExpectPlace(Target(2, 0), 2.0f, 2 * kPitchY, kDepth, "the row just below the window");
    if (c.at_once) {
      ExpectPlace(Position(0, 0), 0.0f, -kPitchY, kDepth, "placed at once with two hidden rows");
    } else {
      ExpectPlace(Position(0, 0), 0.0f, 0.0f, 0.0f, "only the target with one hidden row");
    }
    // Animation is on and no snap is asked for, so row 1 has a new target while its position stays
    // at the zeros written by Grid().
    ExpectPlace(Position(1, 0), 0.0f, 0.0f, 0.0f, "the others slide");
  }
}

TEST_F(GridLayoutTest, SmoothColumnsLayOutOneMoreOnEachSide) {
  // The window starts at column 1 and is 2 wide, so columns 0 to 3 are laid out at x = -10, 0, 10
  // and 20. Column 4 is beyond the extra line and keeps its zeros.
  Grid(1, 5, 1, 2, 0, 1);
  SetFlags(ug::kFlagAnimatedScroll);
  PutU8(grid_ + ug::kScrollLeftMark, 1);
  Layout(false);
  ExpectPlace(Target(0, 0), -kPitchX, 0.0f, kDepth, "column -1");
  ExpectPlace(Position(0, 0), -kPitchX, 0.0f, kDepth, "three hidden columns: at once");
  ExpectPlace(Target(0, 1), 0.0f, 0.0f, kDepth, "window column 0");
  ExpectPlace(Target(0, 3), 2 * kPitchX, 0.0f, kDepth, "column W");
  ExpectPlace(Position(0, 3), 0.0f, 0.0f, 0.0f, "only the scrolled side is put in place");
  ExpectPlace(Target(0, 4), 0.0f, 0.0f, 0.0f, "outside");
}

// The cursor is at column 0 and the child's cell at column 2, so the x scale is 2 * 0.5^2 = 0.5.
// The y and z falloff stay 1 from creation, which leaves 3 and 4 as they are.
TEST_F(GridLayoutTest, TheFalloffScalesChildrenByTheirDistanceFromTheCursor) {
  Grid(1, 3, 1, 3);
  const uint32_t child = kCells + 0x4000u;
  PutU32(Cell(0, 2) + ug::kElementFirstChild, child);
  PutFloat(child + ug::kElementInitialScale, 2.0f);
  PutFloat(child + ug::kElementInitialScale + 4, 3.0f);
  PutFloat(child + ug::kElementInitialScale + 8, 4.0f);
  // With a falloff of all ones the child's scale is not written at all: it stays 0 instead of
  // becoming the initial scale, and the power function is not called.
  Layout(true);
  ExpectPlace(At(child + ug::kElementScale), 0.0f, 0.0f, 0.0f, "the default vector scales nothing");
  EXPECT_TRUE(CallsTo(addr::Console_pow).empty());
  PutFloat(grid_ + ug::kDistanceFalloff, 0.5f);
  Layout(true);
  ExpectPlace(At(child + ug::kElementScale), 0.5f, 3.0f, 4.0f, "two steps from the cursor");
  EXPECT_EQ(U32(child + ug::kElementFlags), ug::kFlagMatrixStale | ug::kFlagMoved);
}

TEST_F(GridLayoutTest, ResetPutsEveryCellOnePitchBeforeTheWindow) {
  Grid(2, 2, 1, 1);
  // The false case has to run first, because it expects the positions still to be the zeros from
  // Grid(). The flag is taken from the low byte alone, so 0x100 counts as false although the word
  // is not zero. The column plays no part in the place: both cells of row 1 go to x = 1 - 10 = -9.
  for (bool also_position : {false, true}) {
    EXPECT_EQ(Call(guest::UIGrid_ResetCellTargets, {grid_, also_position ? 0x101u : 0x100u}), 0u);
    for (int32_t r = 0; r < 2; ++r) {
      for (int32_t c = 0; c < 2; ++c) {
        ExpectPlace(Target(r, c), float(r) - kPitchX, -kPitchY, kDepth, "target");
        if (also_position) ExpectPlace(Position(r, c), float(r) - kPitchX, -kPitchY, kDepth, "position");
        if (!also_position) ExpectPlace(Position(r, c), 0.0f, 0.0f, 0.0f, "the low byte is 0");
      }
    }
  }
}

TEST_F(GridLayoutTest, TheOverlayStandsOverTheCursor) {
  Grid(3, 3, 2, 2, 2);
  const uint32_t overlay = Call(guest::UIGridOverlay_New, {});
  // `element` hangs under the overlay and receives the scale; `image` later becomes the selected
  // cell's child and supplies the offset and the scale.
  const uint32_t element = kCells + 0x5000u, image = kCells + 0x6000u;
  PutU32(grid_ + ug::kHighlight, overlay);
  PutU32(overlay + ug::kHighlightSub, element);
  PutWords(ug::kOverlayClassTable, {0, kInit});
  PutWords(grid_ + ug::kCurrentRow, {1, 1});
  // With both overlay switches off, the place comes from the cursor, the row offset and the depth
  // alone: x = 10, y = 4, z = 2 - 0.5 = 1.5.
  PutU32(overlay + ug::kElementFlags, 0);
  Call(guest::UIGrid_PlaceHighlight, {grid_});
  // Absolute row 1 + 2 = 3 wraps to 0, whose offset is 0.
  ExpectPlace(At(overlay + ug::kElementPosition), kPitchX, kPitchY, kDepth - kDepthStep, "over the cursor");
  EXPECT_EQ(U32(overlay + ug::kElementFlags), ug::kFlagMatrixStale);
  // The selected cell (grid row 0, column 1) with a class-element child.
  PutU32(image + ug::kElementKindWord, ug::kClassElementKind);
  PutFloat(image + ug::kElementPosition, 1.5f);
  PutFloat(image + ug::kElementPosition + 4, 2.5f);
  PutFloat(image + ug::kElementScale, 7.0f);
  PutFloat(element + ug::kElementInitialScale, 9.0f);
  PutU32(Cell(0, 1) + ug::kElementFirstChild, image);
  PutU32(overlay + ug::kElementFlags, ug::kOverlayOffsetByCell | ug::kOverlayCopiesCellScale);
  Call(guest::UIGrid_PlaceHighlight, {grid_});
  ExpectPlace(At(overlay + ug::kElementPosition), kPitchX + 1.5f, kPitchY + 2.5f, kDepth - kDepthStep, "offset");
  EXPECT_EQ(Float(element + ug::kElementScale), 7.0f) << "the cell's image scale";
  PutU32(Cell(0, 1) + ug::kElementFirstChild, 0);
  Call(guest::UIGrid_PlaceHighlight, {grid_});
  EXPECT_EQ(Float(element + ug::kElementScale), 9.0f) << "without an image, the element's own initial scale";
}

}  // namespace grid_layout_test
