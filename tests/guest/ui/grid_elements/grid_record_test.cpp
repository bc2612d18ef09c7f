// The grid record's life: a new grid and its arrays, rows and cell slots, the overlay, destroying both, and
// the grid's collection and counting operations over its cells.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace grid_record_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using Words = std::vector<uint32_t>;

// Stubbed class operations, each at its own address so that the recorded calls can be told apart.
constexpr uint32_t kInit = 0x82500000u, kOp3 = 0x82500100u, kDestroy = 0x82500200u, kCollect = 0x82500300u;
constexpr uint32_t kCellTable = 0x40100000u, kCells = 0x40200000u, kCellBytes = 0x200, kRecord = 0x40300000u;
constexpr uint32_t kZeroVector = 0x8200DAF0u, kUnitVector = 0x8200DB00u;

// Grid, overlay and cells share one class table made of stubs, so a test tells from the receiver
// in r3 which object an operation reached. The stubs do nothing themselves: a destroyed cell, for
// instance, is recorded but stays in memory.
class GridRecordTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    InstallTable(guest::routine_lists::ui_grid_elements);
    // The position in the table selects the operation: 1 is the set-up, 3 is kOp3, 4 destroys and
    // 7 collects. Entries of 0 are those these tests do not expect to be called.
    const Words table = {0, kInit, 0, kOp3, kDestroy, 0, 0, kCollect};
    PutWords(ug::kGridClassTable, table);
    PutWords(ug::kOverlayClassTable, table);
    PutWords(kCellTable, table);
    for (uint32_t op : {kInit, kOp3, kDestroy, kCollect}) Stub(op);
    // Answers from children_ by element and key, and gives 0 for a pair that was not entered, as
    // for a cell without such a child.
    Stub(addr::UIElement_FindChildByKey, [this](vela::PPCContext& c, uint8_t*) {
      const auto found = children_.find({c.r3.u32, c.r4.u32});
      c.r3.u64 = found == children_.end() ? 0 : found->second;
    });
    PutWords(kZeroVector, {0, 0, 0, 0});
    PutFloat(kUnitVector, 1.0f);
    PutFloat(kUnitVector + 4, 1.0f);
    PutFloat(kUnitVector + 8, 1.0f);
    PutFloat(kUnitVector + 12, 1.0f);
    PutFloat(ug::kDefaultScrollDuration, 0.25f);
    PutFloat(ug::kScrollAnimIdle, -1.0f);
    Stub(addr::UIElement_CopyBindings);
    // A copy is represented by the source's address plus kCopyStep, which shows which cell was
    // cloned. One chosen cell can be made to fail; with refused_cell_ at 0 every cell succeeds.
    Stub(addr::UIGridCell_Clone, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == refused_cell_ ? 0 : c.r3.u32 + kCopyStep;
    });
    Stub(addr::UIElement_CloneByClass, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + kCopyStep; });
  }
  // Half of the 0x200 bytes between two cells, so a copy's address never equals that of another
  // cell.
  static constexpr uint32_t kCopyStep = 0x100;
  uint32_t refused_cell_ = 0;
  uint32_t NewGrid(int32_t rows, int32_t columns) {
    // Going through int64_t extends the sign, so a negative count would arrive as a negative
    // register value.
    return Call(guest::UIGrid_Create, {uint64_t(int64_t(rows)), uint64_t(int64_t(columns))});
  }
  // n only names a cell and says nothing about its slot; Place() decides where it goes. Tests use
  // this to place cells out of slot order.
  static uint32_t Cell(uint32_t n) { return kCells + kCellBytes * n; }
  // Cell n at (row, column), with the given flags and the cells' class table.
  void Place(uint32_t grid, int32_t row, int32_t column, uint32_t n, uint32_t flags = 0) {
    PutU32(Cell(n) + ug::kElementClassTable, kCellTable);
    PutU32(Cell(n) + ug::kElementFlags, flags);
    Call(guest::UIGrid_SetCell, {grid, uint64_t(int64_t(row)), uint64_t(int64_t(column)), Cell(n)});
  }
  // Lists the first argument of each call in call order, so comparing it checks both which objects
  // were reached and in which sequence.
  Words Receivers(uint32_t op) const {
    Words out;
    for (const auto& c : CallsTo(op)) out.push_back(c.r3());
    return out;
  }
  void ExpectVector(uint32_t address, float v) {
    for (uint32_t lane = 0; lane < 16; lane += 4) EXPECT_EQ(Float(address + lane), v) << std::hex << address;
  }

  std::map<std::pair<uint32_t, uint32_t>, uint32_t> children_;
};

TEST_F(GridRecordTest, ANewGridHasEmptyCellsAndDefaultRows) {
  const uint32_t grid = NewGrid(3, 4);
  ASSERT_NE(grid, 0u);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  ASSERT_FALSE(alloc.empty());
  EXPECT_EQ(alloc[0].r3(), ug::kGridBytes);
  EXPECT_EQ(alloc[0].r4(), ug::kAllocSource);
  EXPECT_EQ(alloc[0].r5(), ug::kGridAllocSite);
  EXPECT_EQ(alloc[0].r6(), ug::kGridAllocLine);
  EXPECT_EQ(Receivers(kInit), Words{grid});
  EXPECT_EQ(U32(grid + ug::kElementClassTable), ug::kGridClassTable);
  EXPECT_EQ(U32(grid + ug::kElementKindWord), ug::kGridKind);
  EXPECT_EQ(U32(grid + ug::kNumRows), 3u);
  EXPECT_EQ(U32(grid + ug::kNumCols), 4u);
  // Covers all words from the visible counts up to kRelayoutWord; the next loop does the same for
  // the single-byte marks.
  for (uint32_t field = ug::kNumVisibleRows; field <= ug::kRelayoutWord; field += 4) EXPECT_EQ(U32(grid + field), 0u);
  for (uint32_t mark = ug::kScrollLeftMark; mark <= ug::kLayoutValid; ++mark) EXPECT_EQ(U8(grid + mark), 0u);
  EXPECT_EQ(Float(grid + ug::kScrollSpeed), 0.25f);
  EXPECT_EQ(Float(grid + ug::kScrollProgress), -1.0f);
  ExpectVector(grid + ug::kItemSpacing, 0.0f);
  ExpectVector(grid + ug::kSecondVector, 0.0f);
  ExpectVector(grid + ug::kThirdVector, 1.0f);
  // Four ones is the falloff that leaves the children's scale alone, so a new grid starts without
  // any.
  ExpectVector(grid + ug::kDistanceFalloff, 1.0f);
  EXPECT_EQ(Call(guest::UIGrid_Overlay, {grid}), 0u);
  const uint32_t cells = U32(grid + ug::kCells);
  // 3 x 4 gives 12 slots, all present and empty from the start.
  EXPECT_EQ(Elements(cells), Words(12, 0));
  for (int32_t r = 0; r < 3; ++r) {
    const uint32_t row = Call(guest::UIGrid_RowAt, {grid, uint64_t(r)});
    ASSERT_NE(row, 0u);
    ExpectVector(row + ug::kRowOffsetVector, 0.0f);
    ExpectVector(row + ug::kRowSecond, 0.0f);
    ExpectVector(row + ug::kRowThird, 1.0f);
    ExpectVector(row + ug::kRowFourth, 1.0f);
  }
  EXPECT_EQ(U32(U32(grid + ug::kRowStyles)), 0u) << "rows are reached through the capacity";
  Place(grid, 2, 3, 1);
  // Slots run row by row: (2, 3) with 4 columns is 2 * 4 + 3 = 11, the last slot. Both ways of
  // asking have to find the same cell.
  EXPECT_EQ(Call(guest::UIGrid_CellByIndex, {grid, 11}), Cell(1));
  EXPECT_EQ(Call(guest::UIGrid_CellAt, {grid, 2, 3}), Cell(1));
}

TEST_F(GridRecordTest, RowsOutsideTheCapacityHaveNoRecord) {
  const uint32_t grid = NewGrid(3, 2);
  // Valid rows are 0 to 2. The cases take the value just below, the one just above and one far
  // beyond, and -1 must not be read as a huge valid index.
  for (int64_t row : {-1, 3, 100}) EXPECT_EQ(Call(guest::UIGrid_RowAt, {grid, uint64_t(row)}), 0u) << row;
  EXPECT_NE(Call(guest::UIGrid_RowAt, {grid, 2}), Call(guest::UIGrid_RowAt, {grid, 1}));
}

TEST_F(GridRecordTest, ARefusedGridIsZeroAndBuildsNothing) {
  // The first allocation is the grid's own record. When it fails, neither the arrays nor the
  // class's set-up may be reached, so the single allocation call is all that is recorded.
  Refuse(1);
  EXPECT_EQ(NewGrid(2, 2), 0u);
  EXPECT_EQ(pugil::testing::Targets(Calls()), Words{addr::Mem_AllocTagged});
}

TEST_F(GridRecordTest, ASlotOutsideTheCellArrayIsNotWritten) {
  const uint32_t grid = NewGrid(2, 2);
  const auto before = Snapshot();
  // A 2 x 2 grid has slots 0 to 3, so 4 is the first one outside. Both writes are dropped without
  // any change to guest memory.
  Call(guest::UIGrid_SetCellByIndex, {grid, 4, Cell(1)});
  Call(guest::UIGrid_SetCellByIndex, {grid, uint64_t(int64_t(-1)), Cell(1)});
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(GridRecordTest, SelectableCellsAndColumnsAreCounted) {
  const uint32_t grid = NewGrid(3, 3);
  // Both enabled cells are in column 1, hence two cells but one column. The third cell is visible
  // but not enabled and counts in neither, and the six empty slots have to be passed over.
  Place(grid, 0, 1, 1, ug::kElementEnabled);
  Place(grid, 2, 1, 2, ug::kElementEnabled);
  Place(grid, 1, 2, 3, ug::kFlagVisible);
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIGrid_CountSelectableCells, {grid}), 2u);
  EXPECT_EQ(Call(guest::UIGrid_CountFlaggedColumns, {grid}), 1u);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(GridRecordTest, CollectionGoesToTheCellsThenTheShownOverlay) {
  const uint32_t grid = NewGrid(2, 2);
  // Placed in reverse: Cell(1) goes to slot 3 and Cell(2) to slot 1. The expected Cell(2), Cell(1)
  // proves that collection follows the slots. The cells carry no flags, so only the overlay
  // depends on kFlagVisible.
  Place(grid, 1, 1, 1);
  Place(grid, 0, 1, 2);
  const uint32_t overlay = Call(guest::UIGridOverlay_New, {});
  PutU32(grid + ug::kHighlight, overlay);
  struct Case {
    uint32_t overlay_flags;
    Words receivers;
  } const cases[] = {{0, {Cell(2), Cell(1)}}, {ug::kFlagVisible, {Cell(2), Cell(1), overlay}}};
  for (const auto& c : cases) {
    PutU32(overlay + ug::kElementFlags, c.overlay_flags);
    ClearCalls();
    const auto before = Snapshot();
    EXPECT_EQ(Call(guest::UIGrid_Collect, {grid, kRecord}), 0u);
    EXPECT_EQ(Receivers(kCollect), c.receivers);
    for (const auto& call : CallsTo(kCollect)) EXPECT_EQ(call.r4(), kRecord);
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(GridRecordTest, AnEmptyGridCollectsNotEvenItsOverlay) {
  // No rows means no cells, and collection ends before it looks at the overlay, even though that
  // is visible.
  const uint32_t grid = NewGrid(0, 3);
  const uint32_t overlay = Call(guest::UIGridOverlay_New, {});
  PutU32(overlay + ug::kElementFlags, ug::kFlagVisible);
  PutU32(grid + ug::kHighlight, overlay);
  ClearCalls();
  Call(guest::UIGrid_Collect, {grid, kRecord});
  EXPECT_TRUE(CallsTo(kCollect).empty());
}

TEST_F(GridRecordTest, DrawPartsCountClassAndTextChildrenAndTheOverlay) {
  const uint32_t grid = NewGrid(2, 2);
  Place(grid, 0, 0, 1);
  Place(grid, 1, 0, 2);
  Place(grid, 1, 1, 3);
  // Cell(1) has both kinds of child and counts 2, Cell(2) has none and counts 0, Cell(3) has a
  // text only and counts 1, which makes 3.
  children_[{Cell(1), ug::kClassElementKind}] = 0x40400000u;
  children_[{Cell(1), ug::kTextElementKind}] = 0x40401000u;
  children_[{Cell(3), ug::kTextElementKind}] = 0x40402000u;
  EXPECT_EQ(Call(guest::UIGrid_CountDrawParts, {grid}), 3u);
  // An address with nothing written behind it is enough: the overlay adds 1 because it is set,
  // whatever its flags say.
  PutU32(grid + ug::kHighlight, 0x40403000u);
  EXPECT_EQ(Call(guest::UIGrid_CountDrawParts, {grid}), 4u);
}

TEST_F(GridRecordTest, DestroyingAGridDestroysItsCellsThenFreesIt) {
  const uint32_t grid = NewGrid(2, 2);
  // Again out of order: Cell(2) in slot 0 has to be destroyed before Cell(1) in slot 2. The two
  // empty slots get no call, and the grid leaves freeing a cell to the cell's own operation.
  Place(grid, 1, 0, 1);
  Place(grid, 0, 0, 2);
  ClearCalls();
  Call(guest::UIGrid_Destroy, {grid});
  EXPECT_EQ(Receivers(kDestroy), (Words{Cell(2), Cell(1)}));
  EXPECT_EQ(Freed(), Words{grid});
}

TEST_F(GridRecordTest, ANewOverlayHasItsDefaults) {
  const uint32_t overlay = Call(guest::UIGridOverlay_New, {});
  ASSERT_NE(overlay, 0u);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  // The overlay is a single record without arrays, so exactly one allocation is expected.
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), ug::kOverlayBytes);
  EXPECT_EQ(alloc[0].r5(), ug::kOverlayAllocSite);
  EXPECT_EQ(alloc[0].r6(), ug::kOverlayAllocLine);
  EXPECT_EQ(Receivers(kInit), Words{overlay});
  EXPECT_EQ(U32(overlay + ug::kElementClassTable), ug::kOverlayClassTable);
  EXPECT_EQ(U32(overlay + ug::kElementKindWord), ug::kOverlayKind);
  ExpectVector(overlay + ug::kOverlayVectorA, 1.0f);
  ExpectVector(overlay + ug::kOverlayVectorB, 1.0f);
  ExpectVector(overlay + ug::kOverlayVectorC, 0.0f);
  ExpectVector(overlay + ug::kOverlayVectorD, 0.0f);
  ExpectVector(overlay + ug::kOverlayVectorE, 1.0f);
  ExpectVector(overlay + ug::kOverlayVectorF, 1.0f);
}

TEST_F(GridRecordTest, DestroyingAnOverlayDestroysItsClassElement) {
  const uint32_t overlay = Call(guest::UIGridOverlay_New, {});
  const uint32_t element = Cell(5);
  PutU32(element + ug::kElementClassTable, kCellTable);
  struct Case {
    uint32_t element;
    Words destroyed;
  } const cases[] = {{0, {}}, {element, {element}}};
  // Without an element no class operation may be called; with one it is called once. The overlay's
  // own record is freed in both cases.
  for (const auto& c : cases) {
    PutU32(overlay + ug::kHighlightSub, c.element);
    ClearCalls();
    Call(guest::UIGridOverlay_Destroy, {overlay});
    EXPECT_EQ(Receivers(kDestroy), c.destroyed);
    EXPECT_EQ(Freed(), Words{overlay});
  }
}

TEST_F(GridRecordTest, ACopyOfNoGridIsTenByTen) {
  // A source of 0 is accepted and gives an empty grid of default size, so a caller gets a usable
  // grid and not 0.
  const uint32_t copy = Call(guest::UIGrid_Clone, {0});
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(U32(copy + ug::kNumRows), 10u);
  EXPECT_EQ(U32(copy + ug::kNumCols), 10u);
  EXPECT_EQ(Elements(U32(copy + ug::kCells)), Words(100, 0));
}

TEST_F(GridRecordTest, ACopyHasItsOwnArraysCellsAndOverlay) {
  const uint32_t source = NewGrid(2, 3);
  Place(source, 0, 2, 1, ug::kElementEnabled);
  Place(source, 1, 0, 2);
  PutU32(source + ug::kNumVisibleRows, 2);
  // The copy takes as many row records as the source's row array counts.
  PutFloat(Call(guest::UIGrid_RowAt, {source, 1}) + ug::kRowOffsetVector, 7.0f);
  // A new grid leaves this count at 0 and reaches its rows through the capacity. Row 1 carries the
  // offset 7, so the count has to be at least 2 for that offset to be found in the copy.
  PutU32(U32(source + ug::kRowStyles), 2);
  const uint32_t overlay = Call(guest::UIGridOverlay_New, {});
  PutU32(source + ug::kHighlight, overlay);
  ClearCalls();
  const uint32_t copy = Call(guest::UIGrid_Clone, {source});
  ASSERT_NE(copy, 0u);
  // The grid's bindings are copied first and the overlay's after them, each from its own source.
  EXPECT_EQ(Receivers(addr::UIElement_CopyBindings), (Words{copy, Call(guest::UIGrid_Overlay, {copy})}));
  EXPECT_EQ(CallsTo(addr::UIElement_CopyBindings)[0].r4(), source);
  EXPECT_EQ(CallsTo(addr::UIElement_CopyBindings)[1].r4(), overlay);
  EXPECT_EQ(U32(copy + ug::kNumVisibleRows), 2u);
  EXPECT_NE(U32(copy + ug::kCells), U32(source + ug::kCells));
  EXPECT_NE(U32(copy + ug::kRowStyles), U32(source + ug::kRowStyles));
  // With 3 columns, (0, 2) is slot 2 and (1, 0) is slot 3. Cells are cloned into the same slots,
  // and empty slots stay empty.
  EXPECT_EQ(Elements(U32(copy + ug::kCells)), (Words{0, 0, Cell(1) + kCopyStep, Cell(2) + kCopyStep, 0, 0}));
  EXPECT_EQ(Float(Call(guest::UIGrid_RowAt, {copy, 1}) + ug::kRowOffsetVector), 7.0f);
  const uint32_t overlay_copy = Call(guest::UIGrid_Overlay, {copy});
  EXPECT_NE(overlay_copy, 0u);
  EXPECT_NE(overlay_copy, overlay);
  // A write through the copy must not reach the source, which would happen if both shared one cell
  // array.
  Call(guest::UIGrid_SetCell, {copy, 0, 2, Cell(9)});
  EXPECT_EQ(Call(guest::UIGrid_CellAt, {source, 0, 2}), Cell(1)) << "the source keeps its cell";
}

TEST_F(GridRecordTest, AFailedPartDestroysTheCopy) {
  const uint32_t source = NewGrid(1, 2);
  Place(source, 0, 0, 1);
  Place(source, 0, 1, 2);
  struct Case {
    const char* what;
    // Cell(2) is the second cell, so the clone fails after Cell(1) has already been copied. In the
    // other case all cells succeed and the failure comes at the overlay.
    uint32_t refused_cell;
    bool refuse_overlay;
  } const cases[] = {{"a cell", Cell(2), false}, {"the overlay", 0, true}};
  for (const auto& c : cases) {
    refused_cell_ = c.refused_cell;
    PutU32(source + ug::kHighlight, c.refuse_overlay ? Call(guest::UIGridOverlay_New, {}) : 0);
    // What a grid of the source's size takes from the allocator is granted; the overlay's record is refused.
    ClearCalls();
    // A trial grid of the same size counts the allocations that a grid needs. Letting that many
    // through makes the refusal hit the one after them, which is the overlay's, whatever the
    // number is.
    NewGrid(1, 2);
    const int granted = int(CallsTo(addr::Mem_AllocTagged).size());
    ClearCalls();
    if (c.refuse_overlay) Refuse(1, granted);
    EXPECT_EQ(Call(guest::UIGrid_Clone, {source}), 0u) << c.what;
    const Words destroyed = Receivers(kDestroy);
    // Exactly one destroy call, on the half-built grid: the clone hands the whole copy to its
    // class operation and does not destroy the copied cells one by one. The source has to keep its
    // own cells.
    ASSERT_EQ(destroyed.size(), 1u) << c.what;
    EXPECT_NE(destroyed[0], source);
    EXPECT_EQ(U32(destroyed[0] + ug::kElementKindWord), ug::kGridKind);
    EXPECT_EQ(Call(guest::UIGrid_CellAt, {source, 0, 1}), Cell(2)) << c.what;
  }
}

TEST_F(GridRecordTest, AnOverlayCopyClonesOnlyAClassElement) {
  const uint32_t source = Call(guest::UIGridOverlay_New, {});
  const uint32_t element = Cell(4);
  PutU32(source + ug::kElementFlags, ug::kFlagVisible);
  struct Case {
    // A class element gets its own clone, while an element of another kind is carried over as the
    // same pointer, so source and copy then share it.
    uint32_t kind, expected;
  } const cases[] = {{ug::kClassElementKind, element + kCopyStep}, {ug::kTextElementKind, element}};
  for (const auto& c : cases) {
    PutU32(element + ug::kElementKindWord, c.kind);
    PutU32(source + ug::kHighlightSub, element);
    ClearCalls();
    const uint32_t copy = Call(guest::UIGridOverlay_Clone, {source});
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, source);
    EXPECT_EQ(U32(copy + ug::kHighlightSub), c.expected) << c.kind;
    EXPECT_EQ(U32(copy + ug::kElementFlags), ug::kFlagVisible);
    EXPECT_EQ(Receivers(addr::UIElement_CopyBindings), Words{copy});
  }
  PutU32(source + ug::kHighlightSub, 0);
  // An overlay without an element copies to one without an element; no clone is made from 0.
  EXPECT_EQ(U32(Call(guest::UIGridOverlay_Clone, {source}) + ug::kHighlightSub), 0u);
  Refuse(1);
  EXPECT_EQ(Call(guest::UIGridOverlay_Clone, {source}), 0u);
}

TEST_F(GridRecordTest, UnregisteringUnlinksTheGridThenReachesTheCellsChildren) {
  // Stubbed only to record the call, so that its place before the operations on the children can
  // be checked.
  Stub(addr::UIElement_Unlink);
  const uint32_t grid = NewGrid(1, 3);
  Place(grid, 0, 0, 1);
  Place(grid, 0, 2, 2);
  const uint32_t text = Cell(6), image = Cell(7);
  // The children need a class table as well, because the operation is looked up in the receiver's
  // own table.
  for (uint32_t child : {text, image}) PutU32(child + ug::kElementClassTable, kCellTable);
  // Text and image form a chain of siblings under Cell(2). Cell(1) has no child and slot 1 is
  // empty, so the walk has to cope with both before it reaches the chain.
  PutU32(Cell(2) + ug::kElementFirstChild, text);
  PutU32(text + ug::kElementNextSibling, image);
  ClearCalls();
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIGrid_RelayOp3ToCellChildren, {grid}), 0u);
  // The grid is unlinked first, then the two children get the operation in sibling order. The
  // cells themselves do not receive it, and the links between the elements stay unchanged.
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::UIElement_Unlink, kOp3, kOp3}));
  EXPECT_EQ(Receivers(addr::UIElement_Unlink), Words{grid});
  EXPECT_EQ(Receivers(kOp3), (Words{text, image})) << "a cell without children is not reached";
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace grid_record_test
