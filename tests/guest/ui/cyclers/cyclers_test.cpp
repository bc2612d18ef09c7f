// The cycling graphic: destroy with a missing slot, item counts by source, the shown slots and byte +0x115,
// rewind and reload, a copy with its own parts; and the image graphic's texture release.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/cyclers/routines.h"
#include "tests/support/guest_fixture.h"

namespace cyclers_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kCycler = 0x40010000u, kSlotA = 0x40020000u, kSlotB = 0x40021000u, kTable = 0x40030000u;
constexpr uint32_t kDestroy = 0x82500400u, kList = 0x40040000u, kListArray = 0x40041000u, kCopy = 0x40050000u;

class CyclersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_cyclers);
    // The destroy routine is entry 4 of the slots' table, at byte 16. Both slots use the same
    // table, so one stub catches both and r3 tells which slot was meant.
    PutWords(kTable, {0, 0, 0, 0, kDestroy});
    for (uint32_t slot : {kSlotA, kSlotB}) PutU32(slot, kTable);
    // The cycler keeps its two slot pointers next to each other, at +0x18C and +0x190.
    PutWords(kCycler + 0x18C, {kSlotA, kSlotB});
    for (uint32_t a : {kDestroy, addr::Mem_FreeTagged, addr::Render_SetCullNone, addr::Render_SetCullDefault,
                       addr::UIGraphicCycler_Reset, addr::UIElement_CopyReactionLists, addr::UIGraphicCycler_MakeSlots,
                       addr::TextureObject_Destroy}) {
      Stub(a);
    }
    StubMemoryCopy(addr::Console_memcpy);
    // The count 9 differs from the 5 used for the list source, so a result shows which source was
    // asked.
    Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 9; });
    // The routines take their zero from guest memory, so the constant has to be there.
    PutFloat(0x82000AA0u, 0.0f);
  }
  // Returns the targets in the order they were called, for tests where the sequence matters.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
};

TEST_F(CyclersTest, DestroyingTakesThePresentSlotsAndFreesTheCycler) {
  // Only slot B is left. The missing slot must be skipped, and the present one destroyed before
  // the cycler is freed, because its pointer lives inside the cycler.
  PutU32(kCycler + 0x18C, 0);
  EXPECT_EQ(CallWith(addr::UIGraphicCycler_Destroy, {kCycler}), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kDestroy, addr::Mem_FreeTagged}));
  EXPECT_EQ(CallsTo(kDestroy)[0].r3(), kSlotB);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kCycler);
}

// The kind at +0x1BC picks the source: 0 counts the script array whose value is at +0x180, 1 reads
// the count at +4 of the list at +0x188, and the other kinds tried, 2 and 7, give 0.
TEST_F(CyclersTest, ItemCountsBySource) {
  PutU32(kCycler + 0x180, 0x77);
  PutU32(kCycler + 0x188, kList);
  PutU32(kList + 4, 5);
  struct Case {
    uint32_t kind, count;
  } const cases[] = {{0, 9}, {1, 5}, {2, 0}, {7, 0}};
  for (const auto& c : cases) {
    PutU32(kCycler + 0x1BC, c.kind);
    EXPECT_EQ(CallWith(addr::UIGraphicCycler_ItemCount, {kCycler}), c.count) << c.kind;
  }
  EXPECT_EQ(CallsTo(addr::ScriptValue_ArrayCount).at(0).r3(), 0x77u);
}

TEST_F(CyclersTest, AListSourceCollectsOnlyTheSlotShowingAnItem) {
  PutU8(kCycler + 0x115, 0x5A);
  // A nonzero word at +0x184 marks a slot that shows an item. Slot A has none, so the list source
  // (kind 1) leaves it out, while kind 0 takes both.
  PutU32(kSlotB + 0x184, 0x1234);
  struct Case {
    uint32_t kind;
    std::vector<uint32_t> collected;
  } const cases[] = {{1, {kSlotB}}, {0, {kSlotA, kSlotB}}};
  for (const auto& c : cases) {
    PutU32(kCycler + 0x1BC, c.kind);
    // The list is emptied for each round: its count at +4 goes back to 0 and its array pointer is
    // at +8.
    PutWords(kList, {0, 0, kListArray});
    // Cleared so that the check below proves the byte was copied in this round and not in the one
    // before.
    PutU8(kSlotA + 0x115, 0);
    EXPECT_EQ(CallWith(addr::UIGraphicCycler_CollectSlots, {kCycler, kList}), 0u);
    ASSERT_EQ(U32(kList + 4), c.collected.size());
    for (uint32_t i = 0; i < c.collected.size(); ++i) EXPECT_EQ(U32(kListArray + 4 * i), c.collected[i]);
    EXPECT_EQ(U8(kSlotA + 0x115), 0x5Au) << "an uncollected slot takes the byte too";
    EXPECT_EQ(U8(kSlotB + 0x115), 0x5Au);
  }
}

TEST_F(CyclersTest, RewindKeepsTheTimeInTheLastPhase) {
  PutFloat(kCycler + 0x1B8, 2.0f);
  // Phase 3 keeps the time at 2.0, whereas phase 1 below sets it to 0.0. Both mark the cycler by
  // adding bit 0x4 to its flags, so 0x100 becomes 0x104.
  PutU32(kCycler + 0x1C0, 3);
  PutU32(kCycler + 0x70, 0x100);
  CallWith(addr::UIGraphicCycler_Rewind, {kCycler});
  EXPECT_EQ(Float(kCycler + 0x1B8), 2.0f);
  EXPECT_EQ(U32(kCycler + 0x70), 0x104u);
  PutU32(kCycler + 0x1C0, 1);
  CallWith(addr::UIGraphicCycler_Rewind, {kCycler});
  EXPECT_EQ(Float(kCycler + 0x1B8), 0.0f);
  PutU32(kCycler + 0x70, 0);
  EXPECT_EQ(CallWith(addr::UIGraphicCycler_Reload, {kCycler}), 0u);
  // A reload resets with 1 as the second argument; the copy made by Clone resets with 0.
  EXPECT_EQ(CallsTo(addr::UIGraphicCycler_Reset).at(0).r4(), 1u);
  EXPECT_EQ(U32(kCycler + 0x70), 0x4u);
}

TEST_F(CyclersTest, ACopyGetsItsOwnReactionListsAndSlots) {
  // Each word carries its own offset, 0xC0DE0184 at +0x184 for example, so a word copied to the
  // wrong place would be noticed.
  for (uint32_t i = 0; i < 0x1D0; i += 4) PutU32(kCycler + i, 0xC0DE0000u + i);
  Stub(addr::UIGraphicCycler_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
  EXPECT_EQ(CallWith(addr::UIGraphicCycler_Clone, {kCycler}), kCopy);
  EXPECT_EQ(Bytes(kCopy, 0x1D0), Bytes(kCycler, 0x1D0));
  // The byte copy must come first: it also brings over the original's pointers, and the two steps
  // after it give the copy its own reaction lists and slots. Done the other way round, the copy
  // would overwrite them.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::UIGraphicCycler_Create, addr::Console_memcpy,
                                              addr::UIElement_CopyReactionLists, addr::UIGraphicCycler_MakeSlots,
                                              addr::UIGraphicCycler_Reset}));
  EXPECT_EQ(CallsTo(addr::UIElement_CopyReactionLists)[0].r4(), kCycler);
  EXPECT_EQ(CallsTo(addr::UIGraphicCycler_MakeSlots)[0].r3(), kCopy);
  EXPECT_EQ(CallsTo(addr::UIGraphicCycler_Reset)[0].r4(), 0u);
  ClearCalls();
  Stub(addr::UIGraphicCycler_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(CallWith(addr::UIGraphicCycler_Clone, {kCycler}), 0u);
  // When no copy can be created nothing else is called, so nothing is written through a null
  // address.
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(CyclersTest, CullModeAndTextureRelease) {
  EXPECT_EQ(CallWith(addr::UIGraphicCycler_ResetCullMode, {1, 2}), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Render_SetCullNone, addr::Render_SetCullDefault}));
  ClearCalls();
  constexpr uint32_t kImage = 0x40060000u;
  PutWords(kImage + 0x180, {0x7E7, 0x99});
  // The result is 0xFFFFFFFF, not 0 as with most routines here, and both words are cleared so that
  // the texture cannot be destroyed twice.
  EXPECT_EQ(CallWith(addr::UIGraphicImage_ReleaseTexture, {kImage}), 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(addr::TextureObject_Destroy).at(0).r3(), 0x7E7u);
  EXPECT_EQ(U32(kImage + 0x180), 0u);
  EXPECT_EQ(U32(kImage + 0x184), 0u);
  ClearCalls();
  // The texture word is already 0 from the first release. There is nothing to destroy now, but the
  // second word is still cleared.
  PutU32(kImage + 0x184, 5);
  CallWith(addr::UIGraphicImage_ReleaseTexture, {kImage});
  EXPECT_TRUE(CallsTo(addr::TextureObject_Destroy).empty());
  EXPECT_EQ(U32(kImage + 0x184), 0u);
}

}  // namespace cyclers_test
