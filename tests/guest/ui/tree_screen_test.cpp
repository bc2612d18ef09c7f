// The screen object: construction and destruction, the element lookup by name, the extra slots and the cue.
#include <gtest/gtest.h>

#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_screen_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;

// Follows a screen object through its life in guest memory: allocation and setup, the search for
// elements by name hash, the four extra slots, the cue handle and destruction. The screen reaches
// its elements through a table of addresses and a count, which the Table helper lays out. Setup
// and deletion go through class tables, so the fixture puts stub addresses into those entries and
// the tests read the recorded calls. Memory, log and cue services are stubs too, which lets a test
// make an allocation fail or a lookup succeed.
constexpr uint32_t kScreen = 0x40010000u, kTable = 0x40020000u, kElements = 0x40030000u;
constexpr uint32_t kClass = 0x82022BBCu, kSetup = 0x82F00010u, kElementClass = 0x40040000u, kDelete = 0x82F00020u;
// Four extra slots fill 0x178 to 0x187, the float follows at 0x188, and the cue handle at 0x18C is
// the last word of the 400-byte object.
constexpr uint32_t kExtra = 0x178, kFloat = 0x188, kCue = 0x18C, kElementTable = 0x174;
// Elements stand 0x200 bytes apart, so E(3) is 0x40030600.
constexpr uint32_t E(uint32_t i) { return kElements + 0x200 * i; }

class ScreenTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    for (uint32_t a : {addr::DebugLogPrintA, addr::DebugLogPrintB, addr::DebugOutputSink, addr::Mem_FreeTagged}) Stub(a);
    // The cue lookup goes through this routine, and 0 means that no cue was found.
    Stub(addr::Stub_ReturnZero, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutU32(kClass + 4, kSetup);
    Stub(kSetup);
    PutU32(kElementClass + 16, kDelete);
    Stub(kDelete);
  }
  // A screen with the elements (by name hash) in its table.
  void Table(std::initializer_list<uint32_t> hashes) {
    uint32_t i = 0;
    for (uint32_t h : hashes) {
      PutU32(E(i) + ut::kElementVtable, kElementClass);
      PutU32(E(i) + ut::kElementNameHash, h);
      PutU32(kTable + 4 * i, E(i));
      ++i;
    }
    // The count comes from the number of hashes, so table and count agree until a test breaks that
    // on purpose.
    PutU32(kScreen + ut::kScreenElementCount, i);
    PutU32(kScreen + kElementTable, kTable);
  }
};

TEST_F(ScreenTest, NewScreenIsAnElementOfKindEightWithoutCue) {
  PutFloat(0x8201ECB0u, 2.5f);
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t* m) {
    // The block is filled with a pattern first, so a field that the constructor leaves unwritten
    // fails its check instead of passing as a zero that was there already.
    for (uint32_t i = 0; i < 400; i += 4) vela::Store32(m, kScreen + i, 0xEEEEEEEEu);
    c.r3.u64 = kScreen;
  });
  EXPECT_EQ(Call(guest::UIScreen_New, {}), kScreen);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 400u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r6(), 51u);
  EXPECT_EQ(CallsTo(kSetup)[0].r3(), kScreen);
  EXPECT_EQ(U32(kScreen + ut::kElementVtable), kClass);
  EXPECT_EQ(U32(kScreen + ut::kElementKind), 8u);
  EXPECT_EQ(U32(kScreen + ut::kElementFlags), 3u);
  EXPECT_EQ(U32(kScreen + ut::kScreenElementCount), 0u);
  EXPECT_EQ(U32(kScreen + kElementTable), 0u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kScreen + kExtra + 4 * i), 0u);
  // Copied from the constant at 0x8201ECB0, set to 2.5 above.
  EXPECT_FLOAT_EQ(Float(kScreen + kFloat), 2.5f);
  EXPECT_EQ(U32(kScreen + kCue), 0xFFFFFFFFu);
}

// Without a block there is nothing to set up: one log call, 0 as the answer, and no write to guest
// memory, so no field is stored through the null address.
TEST_F(ScreenTest, NewScreenWithoutMemoryLogsAndGivesZero) {
  Stub(addr::Mem_AllocTagged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::UIScreen_New, {}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_TRUE(CallsTo(kSetup).empty());
  EXPECT_TRUE(before.Changes().empty());
}

// The hash 0x20 stands at index 1 and index 2, and the answer is E(1), so a later duplicate stays
// hidden. A hash that is not in the table gives 0.
TEST_F(ScreenTest, FindGivesTheLowestIndexOfTheHash) {
  Table({0x30, 0x20, 0x20, 0x10});
  EXPECT_EQ(Call(guest::UIScreen_FindElement, {kScreen, 0x20}), E(1));
  EXPECT_EQ(Call(guest::UIScreen_FindElement, {kScreen, 0x10}), E(3));
  EXPECT_EQ(Call(guest::UIScreen_FindElement, {kScreen, 0x40}), 0u);
  // A count of 0 or below reads no table.
  PutU32(kScreen + kElementTable, 0x7FFF0000u);
  // 0xFFFFFFFF is -1 as a signed count; read as unsigned it would send the search into the table.
  for (uint32_t count : {0u, 0xFFFFFFFFu}) {
    PutU32(kScreen + ut::kScreenElementCount, count);
    EXPECT_EQ(Call(guest::UIScreen_FindElement, {kScreen, 0x30}), 0u);
  }
}

// Slot 1 is taken beforehand, so 1, 2 and 3 land in slots 0, 2 and 3. A zero word means free, and
// a taken slot is passed over, not overwritten.
TEST_F(ScreenTest, ExtraElementsTakeTheFirstFreeSlotAndAFifthIsRefused) {
  PutU32(kScreen + kExtra + 4, 0x99u);
  for (uint32_t e : {1u, 2u, 3u}) Call(guest::UIScreen_AddExtraElement, {kScreen, e});
  EXPECT_EQ(U32(kScreen + kExtra), 1u);
  EXPECT_EQ(U32(kScreen + kExtra + 4), 0x99u);
  EXPECT_EQ(U32(kScreen + kExtra + 8), 2u);
  EXPECT_EQ(U32(kScreen + kExtra + 12), 3u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintB).empty());
  const auto before = Snapshot();
  Call(guest::UIScreen_AddExtraElement, {kScreen, 4});
  ASSERT_EQ(CallsTo(addr::DebugLogPrintB).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintB)[0].r4(), 4u);
  // The refused call may use the guest stack, so changes there do not count; the slots must stay
  // as they were.
  EXPECT_TRUE(before.ChangesOutside({{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}}).empty());
}

TEST_F(ScreenTest, CuesAreStoppedAndNeverHeld) {
  PutU32(kScreen + kCue, 0xFFFFFFFFu);
  const auto idle = Snapshot();
  Call(guest::UIObject_ResetWord396, {kScreen});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(idle.Changes().empty());
  // A held handle is handed on once and then replaced by -1, the value that the idle case above
  // leaves without a call.
  PutU32(kScreen + kCue, 7);
  Call(guest::UIObject_ResetWord396, {kScreen});
  ASSERT_EQ(CallsTo(addr::DebugOutputSink).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugOutputSink)[0].r3(), 7u);
  EXPECT_EQ(U32(kScreen + kCue), 0xFFFFFFFFu);
  // A named cue: the lookup answers 0, so no cue starts.
  PutU32(kScreen + kCue, 8);
  ClearCalls();
  Call(guest::UIScreen_PlayCue, {kScreen, 0x40050000u});
  EXPECT_EQ(U32(kScreen + kCue), 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(addr::Stub_ReturnZero).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  ClearCalls();
  // A zero name address skips the lookup but is logged like a name that was not found.
  Call(guest::UIScreen_PlayCue, {kScreen, 0});
  EXPECT_TRUE(CallsTo(addr::Stub_ReturnZero).empty());
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  // A lookup that finds a cue starts it through the start service, whose answer is the handle.
  PutFloat(0x82000A30u, 1.0f);
  Stub(addr::Stub_ReturnZero, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40060000u; });
  ClearCalls();
  Call(guest::UIScreen_PlayCue, {kScreen, 0x40050000u});
  EXPECT_EQ(U32(kScreen + kCue), 0xFFFFFFFFu);
  Call(guest::ReturnMinusOne, {5});
  EXPECT_EQ(ctx().r3.s32, -1);
}

// Elements are deleted in table order through byte 16 of their class table, with 0 as second
// argument. The screen must be freed last, because the table address, the count and the cue are
// read from its block.
TEST_F(ScreenTest, DestroyDeletesEveryTableElementThenFreesTheScreen) {
  Table({0x30, 0x20, 0x10});
  PutU32(kScreen + kCue, 3);
  EXPECT_EQ(Call(guest::UIScreen_Destroy, {kScreen}), 0u);
  const auto deletes = CallsTo(kDelete);
  ASSERT_EQ(deletes.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(deletes[i].r3(), E(i));
    EXPECT_EQ(deletes[i].r4(), 0u);
  }
  EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), 1u);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kScreen);
  EXPECT_EQ(Calls().back().target, addr::Mem_FreeTagged);
}

}  // namespace tree_screen_test
