// The scroll layout's operations on all its entries or children: handlers bound per entry, fonts of the
// children's texts, the enable and show mask, handler arguments, the vector refresh and the forwarders.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "guest/ui/scroll_layouts/scroll_layout.h"
#include "tests/support/guest_fixture.h"

namespace scroll_children_test {

namespace addr = guest::addr;
namespace sl = guest::scroll_layout;
using pugil::testing::GuestTest;

constexpr uint32_t kLayout = 0x40010000u, kTable = 0x40011000u, kDraw = 0x82500200u;
constexpr uint32_t kEntries = 0x40020000u, kEntryData = 0x40030000u, kEntryBytes = 0x100;
constexpr uint32_t kChildren = 0x40100000u, kArgs = 0x40200000u, kRefs = 0x40210000u;

// Gives the layout a function table, a 2 by 2 grid and stubs for the element calls, so that the
// tests can check which child or entry received which argument. Children hang on a sibling list
// and entries sit in an array. Both use the addresses from Child, so a test normally fills just
// one of the two.
class ScrollChildrenTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    InstallTable(guest::routine_lists::ui_scroll_layouts);
    // The first word of the layout points to its function table. The draw call goes through the
    // sixth slot, so kDraw is stubbed there to count the draws.
    PutU32(kLayout, kTable);
    PutWords(kTable, {0, 0, 0, 0, 0, kDraw});
    Stub(kDraw);
    // The last two are the targets of the forwarders. With stubs in their place, only the
    // arguments they are handed matter.
    for (uint32_t a : {addr::UIElement_SetHandler, addr::UIElement_ClearHandler, addr::UIElement_SetHandlerArgs,
                       addr::UIText_SetFont, addr::UIElement_UnpackVectors, addr::UIScrollLayout_CountEnabledColumns,
                       addr::UIScrollLayout_SetEntryTexts}) {
      Stub(a);
    }
    PutFloat(sl::kScrollAnimStart, 0.0f);
    // Four cells is the default. The handler test relies on it to leave a fifth entry unused.
    Grid(2, 2);
  }
  void Grid(uint32_t rows, uint32_t cols) {
    PutU32(kLayout + sl::kAxisY + sl::kCount, rows);
    PutU32(kLayout + sl::kAxisX + sl::kCount, cols);
  }
  // A stride of 0x200 leaves room for a made-up descendant at Child(i) + 0x100, which the font
  // test uses.
  static uint32_t Child(uint32_t i) { return kChildren + 0x200 * i; }
  // n children in a list, each with the given kind word.
  void Children(uint32_t n, uint32_t kind = sl::kTextKind) {
    // An empty list has a null head, and the last child has a null sibling, which ends the walk.
    PutU32(kLayout + sl::kFirstChild, n == 0 ? 0 : Child(0));
    for (uint32_t i = 0; i < n; ++i) {
      PutU32(Child(i) + sl::kNextSibling, i + 1 < n ? Child(i + 1) : 0);
      PutU32(Child(i) + sl::kKindWord, kind);
    }
  }
  void Entries(uint32_t slots, std::vector<bool> with_element) {
    PutU32(kLayout + sl::kEntries, kEntries);
    PutWords(kEntries, {slots, slots, kEntryBytes, kEntryData});
    for (uint32_t i = 0; i < slots; ++i) {
      // with_element must have at least as many values as there are slots, because the index is
      // not checked. False leaves a null element in an entry that still exists.
      PutU32(kEntryData + kEntryBytes * i + sl::kEntryElement, with_element[i] ? Child(i) : 0);
    }
  }
};

TEST_F(ScrollChildrenTest, EachEntryTakesOneHandlerPointer) {
  Entries(5, {true, false, true, true, true});
  // Each word points to a handler word, and its place matches the entry's index. Entry 0 reads
  // 0xAAAA, entry 1 has no element and its word goes unused, entry 2 has a null pointer and is
  // cleared, and entry 3 reads 0xCCCC.
  PutWords(kRefs, {0x40300000u, 0x40300004u, 0, 0x40300008u, 0x4030000Cu});
  PutWords(0x40300000u, {0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD});
  // The limit of 0xFFFFFFFF means all entries, yet the grid still stops the loop after four, so
  // the fifth entry gets nothing.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_BindEntryHandlers, {kLayout, 0x1234, kRefs, 0xFFFFFFFFu}), 0u);
  const auto sets = CallsTo(addr::UIElement_SetHandler);
  ASSERT_EQ(sets.size(), 2u) << "four entries (2 x 2); the second has no element";
  EXPECT_EQ(sets[0].r3(), Child(0));
  EXPECT_EQ(sets[0].r4(), 0x1234u);
  EXPECT_EQ(sets[0].r5(), 0xAAAAu);
  EXPECT_EQ(sets[1].r3(), Child(3));
  EXPECT_EQ(sets[1].r5(), 0xCCCCu);
  const auto clears = CallsTo(addr::UIElement_ClearHandler);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].r3(), Child(2));
  EXPECT_EQ(clears[0].r4(), 0x1234u);
}

TEST_F(ScrollChildrenTest, FontsGoToTheChildrensTexts) {
  Children(4);
  // Child 1 is not a text, and the stub below finds no text under it either, so there is nothing
  // in it to take a font.
  PutU32(Child(1) + sl::kKindWord, 3);
  PutWords(kArgs, {0xF0, 0xF1, 0xF2});
  Stub(addr::UIElement_FindDescendantOfKindAt, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r3.u32 == Child(1) ? 0 : c.r3.u32 + 0x100;
  });
  // Words are used up by texts and not by children: F0 goes to child 0, F1 to child 2 and F2 to
  // child 3. This differs from the handler binding, where an entry without an element still uses
  // up its word.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_SetChildFonts, {kLayout, kArgs, 3, 0}), 0u);
  auto fonts = CallsTo(addr::UIText_SetFont);
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0].r3(), Child(0)) << "a text child takes its font itself";
  EXPECT_EQ(fonts[0].r4(), 0xF0u);
  EXPECT_EQ(fonts[1].r3(), Child(2)) << "the child without a text takes no word";
  EXPECT_EQ(fonts[1].r4(), 0xF1u);
  EXPECT_EQ(fonts[2].r3(), Child(3));
  ClearCalls();
  // One word and a last argument of 2: only the first child is served, and that argument is passed
  // on to the descendant search even though the child is itself a text.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_SetChildFonts, {kLayout, kArgs, 1, 2}), 0u);
  fonts = CallsTo(addr::UIText_SetFont);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].r3(), Child(0) + 0x100) << "with n the descendant is asked for";
  EXPECT_EQ(CallsTo(addr::UIElement_FindDescendantOfKindAt).at(0).r5(), 2u);
  // A null word array is refused with -2.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_SetChildFonts, {kLayout, 0, 1, 0}), uint32_t(-2));
}

TEST_F(ScrollChildrenTest, TheByteMaskEnablesAndShowsTheFirstCountChildren) {
  for (uint32_t keep : {0u, 1u}) {
    Children(5);
    // The flags are set again in each round because the call before has changed them.
    for (uint32_t i = 0; i < 5; ++i) PutU32(Child(i) + sl::kElementFlags, 0x43);
    // Bytes 2 to 4 are set but lie past the count of 2. Those children are switched off all the
    // same, so the count limits how much of the mask is read, not how many children are changed.
    PutBytes(kArgs, {1, 0, 1, 1, 1});
    ClearCalls();
    EXPECT_EQ(CallWith(addr::UIScrollLayout_EnableChildren, {kLayout, kArgs, keep, 2}), 0u);
    EXPECT_EQ(U32(Child(0) + sl::kElementFlags), 0x43u);
    // From 0x43, a child that is off loses only bit 0 when keep is 1, leaving 0x42. When keep is 0
    // it loses bits 0 and 1, leaving 0x40.
    EXPECT_EQ(U32(Child(1) + sl::kElementFlags), keep ? 0x42u : 0x40u);
    for (uint32_t i = 2; i < 5; ++i) EXPECT_EQ(U32(Child(i) + sl::kElementFlags), keep ? 0x42u : 0x40u) << i;
    EXPECT_EQ(CallsTo(kDraw).size(), 1u);
  }
  ClearCalls();
  // The null mask gives -2, but the draw has already happened, so a failing call is not free of
  // effects.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_EnableChildren, {kLayout, 0, 0, 2}), uint32_t(-2));
  EXPECT_EQ(CallsTo(kDraw).size(), 1u) << "drawn before the missing mask is noticed";
}

TEST_F(ScrollChildrenTest, HandlerArgumentsAndTheVectorRefresh) {
  Children(3);
  // The same value goes to each child in list order.
  EXPECT_EQ(CallWith(addr::UIScrollLayout_SetChildHandlerArgs, {kLayout, 77}), 0u);
  const auto args = CallsTo(addr::UIElement_SetHandlerArgs);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[2].r3(), Child(2));
  EXPECT_EQ(args[2].r4(), 77u);
  EXPECT_EQ(CallWith(addr::UIScrollLayout_UnpackValues, {kLayout}), 0u);
  // The vector refresh is passed the layout itself, not its children.
  EXPECT_EQ(CallsTo(addr::UIElement_UnpackVectors).at(0).r3(), kLayout);
}

TEST_F(ScrollChildrenTest, TheForwardersSupplyEveryEntry) {
  CallWith(addr::UIScrollLayout_ForwardA, {kLayout, 5});
  EXPECT_EQ(CallsTo(addr::UIScrollLayout_CountEnabledColumns).at(0).r4(), 5u);
  // The forwarder puts the limit 0xFFFFFFFF between its two arguments, so 0xB moves from the third
  // place to the fourth.
  CallWith(addr::UIScrollLayout_ForwardB, {kLayout, 0xA, 0xB});
  const auto texts = CallsTo(addr::UIScrollLayout_SetEntryTexts).at(0);
  EXPECT_EQ(texts.r4(), 0xAu);
  EXPECT_EQ(texts.r5(), 0xFFFFFFFFu);
  EXPECT_EQ(texts.r6(), 0xBu);
  Children(1);
  PutU32(kArgs, 0xF5);
  CallWith(addr::UIScrollLayout_SetChildFontsAll, {kLayout, kArgs, 0});
  EXPECT_EQ(CallsTo(addr::UIText_SetFont).at(0).r4(), 0xF5u);
  PutU32(Child(0) + sl::kElementFlags, 0);
  PutBytes(kArgs, {1});
  // The mask comes last here, while EnableChildren takes it second. A set byte turns on bits 0 and
  // 1, so the flags go from 0 to 3.
  CallWith(addr::UIScrollLayout_EnableChildrenAll, {kLayout, 0, kArgs});
  EXPECT_EQ(U32(Child(0) + sl::kElementFlags), 0x3u);
}

}  // namespace scroll_children_test
