// The grid's cells filled from the scripts' lists: which cells use an entry, the selectable and shown flags,
// the image show and release, the colours, the handlers and binding words, a cell's animation and the
// overlay switch.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "tests/support/guest_fixture.h"

namespace grid_cell_ops_test {

namespace addr = guest::addr;
namespace ug = guest::ui_grid;
using pugil::testing::GuestTest;

// Items stand 0x400 apart and each one's child sits 0x200 into its item, so every address follows
// from the item number.
constexpr uint32_t kGrid = 0x40010000u, kCells = 0x40020000u, kSlotData = 0x40021000u;
constexpr uint32_t kItems = 0x40030000u, kItemBytes = 0x400, kChildOffset = 0x200;
constexpr uint32_t kTable = 0x40100000u, kChildTable = 0x40100100u, kList = 0x40200000u;
constexpr uint32_t kDraw = 0x82500200u, kRelease = 0x82500300u;
constexpr uint32_t kEmptyText = 0x8200354Bu;

// The array and grid routines run for real, while the element, text and image routines they call
// are stubs. Results are therefore judged by the recorded calls and by the flag words left in
// guest memory.
class GridCellOpsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_grid_elements);
    // Calls made through word 5 of the grid's class table, or word 11 of a child's, land on stubs
    // and are recorded like direct calls.
    PutWords(kTable, {0, 0, 0, 0, 0, kDraw});
    std::vector<uint32_t> child_table(12, 0);
    child_table[11] = kRelease;
    PutWords(kChildTable, child_table);
    for (uint32_t a : {kDraw, kRelease, addr::UIText_SetStyleId, addr::UIText_SetText, addr::UIGraphic_SetImage,
                       addr::UIElement_SetEventHandler, addr::UIElement_ClearEventBinding,
                       addr::UIElement_SetBindingWords, addr::UIElement_PlayAnimNamed, addr::ColorU32ToVec4}) {
      Stub(a);
    }
    PutFloat(ug::kScrollAnimStart, 0.0f);
  }
  // A grid whose slots hold the items of `placed` (0 = empty slot); item n's one child has `kinds[n]` (0 = no
  // child).
  void Grid(int32_t rows, int32_t cols, const std::vector<uint32_t>& placed, const std::vector<uint32_t>& kinds) {
    PutU32(kGrid + ug::kElementClassTable, kTable);
    PutU32(kGrid + ug::kNumRows, uint32_t(rows));
    PutU32(kGrid + ug::kNumCols, uint32_t(cols));
    PutU32(kGrid + ug::kCells, kCells);
    const uint32_t n = uint32_t(placed.size());
    // The container gets n in both of its first two words, and its last word points at the slots,
    // one 4-byte item address each.
    PutWords(kCells, {n, n, 4, kSlotData});
    for (uint32_t i = 0; i < n; ++i) PutU32(kSlotData + 4 * i, placed[i] == 0 ? 0 : Item(placed[i]));
    // placed is indexed by slot but kinds by item number. Numbering starts at 1 because 0 stands
    // for an empty slot, so kinds[0] is never read.
    for (uint32_t item = 1; item < kinds.size(); ++item) {
      if (kinds[item] == 0) continue;
      PutU32(Item(item) + ug::kElementFirstChild, Child(item));
      PutU32(Child(item) + ug::kElementKindWord, kinds[item]);
      PutU32(Child(item) + ug::kElementClassTable, kChildTable);
    }
  }
  // Item 2, for example, lies at 0x40030800 and its child at 0x40030A00.
  static uint32_t Item(uint32_t n) { return kItems + kItemBytes * n; }
  static uint32_t Child(uint32_t n) { return Item(n) + kChildOffset; }
  uint32_t Flags(uint32_t element) { return U32(element + ug::kElementFlags); }
};

TEST_F(GridCellOpsTest, TextsGoToTheCellsWithATextAndASkippedSlotUsesNone) {
  // List entries are counted per cell with a text, not per slot. Slot 1 is empty, so item 2 in
  // slot 2 takes entry 1 (the zero) and item 3 takes entry 2.
  Grid(2, 2, {1, 0, 2, 3}, {0, 1, 1, 1});
  // Item 2 starts enabled, so the check below proves that a zero entry clears the flag.
  PutU32(Item(2) + ug::kElementFlags, ug::kElementEnabled);
  PutWords(kList, {0x50000000u, 0, 0x50000100u});
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellTexts, {kGrid, kList, 3}), 0u);
  const auto texts = CallsTo(addr::UIText_SetText);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].r3(), Child(1));
  EXPECT_EQ(texts[0].r4(), 0x50000000u);
  EXPECT_EQ(texts[1].r3(), Child(2));
  // A zero entry does not skip the cell: its text is replaced with the one at kEmptyText, so an
  // old text cannot stay on show.
  EXPECT_EQ(texts[1].r4(), kEmptyText);
  EXPECT_EQ(texts[2].r3(), Child(3));
  EXPECT_EQ(texts[2].r4(), 0x50000100u);
  for (const auto& t : texts) EXPECT_EQ(t.r5(), 0u);
  EXPECT_EQ(Flags(Item(1)) & ug::kElementEnabled, ug::kElementEnabled);
  EXPECT_EQ(Flags(Item(2)) & ug::kElementEnabled, 0u);
  EXPECT_EQ(Flags(Item(3)) & ug::kElementEnabled, ug::kElementEnabled);
  for (const auto& s : CallsTo(addr::UIText_SetStyleId)) EXPECT_EQ(s.r4(), 0u);
  EXPECT_EQ(CallsTo(addr::UIText_SetStyleId).size(), 3u);
  const auto draws = CallsTo(kDraw);
  ASSERT_EQ(draws.size(), 2u) << "the update runs before and after";
  EXPECT_EQ(draws[0].r3(), kGrid);
  EXPECT_EQ(draws[0].f[0], 0.0);
}

TEST_F(GridCellOpsTest, NullListsAreRefused) {
  Grid(1, 2, {1, 2}, {0, 1, 1});
  // CallWith hands back an unsigned value, so it is cast before being compared with the negative
  // error code.
  EXPECT_EQ(int32_t(CallWith(addr::UIGrid_SetCellTexts, {kGrid, 0, 2})), -2);
  EXPECT_TRUE(CallsTo(kDraw).empty()) << "no update without texts";
  EXPECT_EQ(int32_t(CallWith(addr::UIGrid_SetCellTextColours, {kGrid, 0, 2})), -2);
  // The order of steps differs between the routines: this one updates the grid before it looks at
  // the list, so a refused call still leaves one draw behind. The last argument, 1, must not be
  // stored on refusal.
  EXPECT_EQ(int32_t(CallWith(addr::UIGrid_SetCellSelectable, {kGrid, 0, 2, 1})), -2);
  EXPECT_EQ(CallsTo(kDraw).size(), 1u) << "the selectable flags run the update once first";
  EXPECT_EQ(U32(kGrid + ug::kShowUnselectable), 0u);
}

TEST_F(GridCellOpsTest, CellsPastTheSelectableCountLoseSelectionAndShowAsAsked) {
  Grid(2, 2, {1, 2, 3, 4}, {});
  // Starts as valid so that the call can be seen to invalidate the layout.
  PutU8(kGrid + ug::kLayoutValid, 1);
  // The list holds bytes, not words. Only items 1 and 2 have an entry; items 3 and 4 lie past the
  // count and are treated like the 0 of item 2.
  PutBytes(kList, {1, 0});
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellSelectable, {kGrid, kList, 2, 1}), 0u);
  EXPECT_EQ(Flags(Item(1)), ug::kElementEnabled | ug::kFlagVisible);
  for (uint32_t i : {2u, 3u, 4u}) EXPECT_EQ(Flags(Item(i)), ug::kFlagVisible) << i;
  EXPECT_EQ(U32(kGrid + ug::kShowUnselectable), 1u);
  EXPECT_EQ(U8(kGrid + ug::kLayoutValid), 0u);
  // With the last argument 0, cells that cannot be selected lose the visible flag too, while the
  // selectable item 1 keeps both of its flags.
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellSelectable, {kGrid, kList, 2, 0}), 0u);
  EXPECT_EQ(Flags(Item(1)), ug::kElementEnabled | ug::kFlagVisible);
  for (uint32_t i : {2u, 3u, 4u}) EXPECT_EQ(Flags(Item(i)), 0u) << i;
}

TEST_F(GridCellOpsTest, ImagesShowOrAreHiddenAndReleased) {
  Grid(1, 6, {1, 2, 3, 4, 5, 6}, {0, 3, 1, 3, 3, 3, 3});
  // Item 2's child is not of kind 3, so it uses no entry. The three entries go to items 1, 3 and
  // 4, which makes item 3 the one with the zero.
  PutWords(kList, {0x60000000u, 0, 0x60000200u});
  // Starts visible, so that the cleared flags below show it was hidden by the call.
  PutU32(Child(3) + ug::kElementFlags, ug::kFlagVisible);
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellImages, {kGrid, kList, 3}), 0u);
  const auto images = CallsTo(addr::UIGraphic_SetImage);
  ASSERT_EQ(images.size(), 3u) << "item 2 has no class element; items 5 and 6 are past the count";
  EXPECT_EQ(images[0].r3(), Child(1));
  EXPECT_EQ(images[0].r4(), 0x60000000u);
  EXPECT_EQ(images[1].r3(), Child(3));
  EXPECT_EQ(images[1].r4(), 0u);
  EXPECT_EQ(images[2].r3(), Child(4));
  EXPECT_EQ(Flags(Item(1)), ug::kElementEnabled | 0x10u);
  EXPECT_EQ(Flags(Child(1)), ug::kFlagVisible);
  EXPECT_EQ(Flags(Item(3)), 0x10u);
  EXPECT_EQ(Flags(Child(3)), 0u);
  const auto releases = CallsTo(kRelease);
  // Only the zero entry leads to a release, and it goes through the child's own class table.
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].r3(), Child(3));
  // The mark is set on each cell that took an entry, even the one whose image was removed.
  // UIGridCell_Destroy reads the same byte to decide whether to clear the image.
  for (uint32_t i : {1u, 3u, 4u}) EXPECT_EQ(U8(Item(i) + ug::kCellReleasesImages), 1u) << i;
  EXPECT_EQ(U8(Item(2) + ug::kCellReleasesImages), 0u);
  EXPECT_EQ(U8(Item(5) + ug::kCellReleasesImages), 0u);
}

TEST_F(GridCellOpsTest, NoImageListHidesTheFirstCountImages) {
  Grid(1, 5, {1, 2, 3, 4, 5}, {0, 3, 3, 3, 3, 3});
  // Unlike the text, colour and selectable lists, a null image list is accepted and works as if
  // all four entries were zero. Item 5 is past the count and stays as it was.
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellImages, {kGrid, 0, 4}), 0u);
  EXPECT_EQ(CallsTo(kRelease).size(), 4u);
  for (const auto& c : CallsTo(addr::UIGraphic_SetImage)) EXPECT_EQ(c.r4(), 0u);
  EXPECT_EQ(U8(Item(5) + ug::kCellReleasesImages), 0u);
}

TEST_F(GridCellOpsTest, ColoursGoToTheTextsAndMarkThem) {
  // Item 2 has no text child and uses no entry, so the second colour goes to item 3.
  Grid(1, 3, {1, 2, 3}, {0, 1, 3, 1});
  PutWords(kList, {0xFF000000u, 0x00FF0000u});
  // The count of 5 is larger than the grid. The walk ends with the last cell, so only two entries
  // are read from the two-word list.
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellTextColours, {kGrid, kList, 5}), 0u);
  const auto colours = CallsTo(addr::ColorU32ToVec4);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].r3(), Child(1) + ug::kElementColour);
  EXPECT_EQ(colours[0].r4(), 0xFF000000u);
  EXPECT_EQ(colours[1].r3(), Child(3) + ug::kElementColour);
  EXPECT_EQ(colours[1].r4(), 0x00FF0000u);
  EXPECT_EQ(Flags(Child(1)), ug::kFlagChanged);
  EXPECT_EQ(Flags(Child(2)), 0u);
  // Setting colours does not run the grid's update, whereas setting texts runs it twice.
  EXPECT_TRUE(CallsTo(kDraw).empty());
}

TEST_F(GridCellOpsTest, HandlersBindOrClearPerCellAndBindingWordsReachEveryCell) {
  Grid(1, 4, {1, 0, 2, 3}, {});
  // Each entry is an address, and the word found there is what gets passed on as the handler's
  // third argument. A zero entry clears the cell's binding instead.
  PutWords(kList, {0x40300000u, 0});
  PutU32(0x40300000u, 0xABCD0001u);
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellEventHandlers, {kGrid, 0x1234, kList, 2}), 0u);
  const auto sets = CallsTo(addr::UIElement_SetEventHandler);
  // Item 3 lies past the count of 2, so it is neither bound nor cleared.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].r3(), Item(1));
  EXPECT_EQ(sets[0].r4(), 0x1234u);
  EXPECT_EQ(sets[0].r5(), 0xABCD0001u);
  const auto clears = CallsTo(addr::UIElement_ClearEventBinding);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].r3(), Item(2)) << "the empty slot uses no entry";
  // This call takes no list and no count: it reaches all three items, including the one the
  // handler list left out, and passes over the empty slot.
  EXPECT_EQ(CallWith(addr::UIGrid_SetCellBindingWords, {kGrid, 77}), 0u);
  const auto words = CallsTo(addr::UIElement_SetBindingWords);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[2].r3(), Item(3));
  EXPECT_EQ(words[2].r4(), 77u);
}

TEST_F(GridCellOpsTest, ACellsAnimationPlaysOnItsChildOfTheKind) {
  Grid(1, 2, {1, 2}, {0, 1, 3});
  EXPECT_EQ(CallWith(addr::UIGrid_PlayCellAnim, {kGrid, 1, 3, 0x50001000u}), 0u);
  const auto plays = CallsTo(addr::UIElement_PlayAnimNamed);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].r3(), Child(2));
  EXPECT_EQ(plays[0].r4(), 0x50001000u);
  // A call that finds nothing to animate also returns 0, so only the unchanged number of recorded
  // plays tells it from a successful one.
  EXPECT_EQ(CallWith(addr::UIGrid_PlayCellAnim, {kGrid, 0, 3, 0x50001000u}), 0u) << "cell 0 has no class element";
  EXPECT_EQ(CallWith(addr::UIGrid_PlayCellAnim, {kGrid, 2, 1, 0x50001000u}), 0u) << "past the last cell";
  EXPECT_EQ(CallsTo(addr::UIElement_PlayAnimNamed).size(), 1u);
}

TEST_F(GridCellOpsTest, TheOverlaySwitchesItsShownFlagAndIsMarked) {
  constexpr uint32_t kOverlay = 0x40400000u;
  // The 0x100 bit has no part in the switch and must survive both calls.
  PutU32(kOverlay + ug::kElementFlags, 0x100);
  EXPECT_EQ(CallWith(addr::UIGrid_ShowOverlay, {kGrid, 1}), 0u) << "no overlay";
  PutU32(kGrid + ug::kHighlight, kOverlay);
  CallWith(addr::UIGrid_ShowOverlay, {kGrid, 1});
  EXPECT_EQ(Flags(kOverlay), 0x100u | ug::kFlagVisible | 0x10u);
  CallWith(addr::UIGrid_ShowOverlay, {kGrid, 0});
  EXPECT_EQ(Flags(kOverlay), 0x100u | 0x10u);
}

}  // namespace grid_cell_ops_test
