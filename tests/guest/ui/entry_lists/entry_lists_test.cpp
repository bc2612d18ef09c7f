// Entry lists: choosing an entry (index, applied value, remembered index, rejected index), forwarding an
// event only while enabled, and the float table with its default.
#include <gtest/gtest.h>

#include "guest/ui/entry_lists/routines.h"
#include "tests/support/guest_fixture.h"

namespace entry_lists_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Checks the entry list routines on a list built by hand, whose first word leads to a table of
// three 48-byte entries. Choosing an entry turns its address into an index and may apply its value
// and remember the index, depending on words in the entry and the list. The event and float table
// tests use the same list, with the routines at the far end stubbed so that their arguments can be
// read back.
constexpr uint32_t kList = 0x40010000u, kTable = 0x40020000u, kEntries = 0x40030000u;

class EntryListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_entry_lists);
    Stub(addr::UISetting_ApplyWord);
    Stub(addr::EntryList_SendEvent);
    Stub(addr::FloatTable_Get, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.5; });
    PutU32(kList + 0x00, kTable);
    PutWords(kTable, {kEntries, 3});
    // Four entries are written although the table counts three: the extra one gives the
    // out-of-range test a known value, 0x103, to find.
    for (uint32_t i = 0; i < 4; ++i) PutU32(kEntries + 48 * i + 0x04, 0x100 + i);
    PutU32(kList + 0x0C, 0xFFFFFFFFu);
  }
  void Select(uint32_t entry) { CallWith(addr::EntryList_SelectEntry, {kList, entry}); }
};

TEST_F(EntryListsTest, ChoosingAnEntryAppliesItsValue) {
  // The index is the distance from the first entry divided by the entry size: 96 / 48 = 2.
  Select(kEntries + 96);
  EXPECT_EQ(U32(kList + 0x04), 2u);
  ASSERT_EQ(CallsTo(addr::UISetting_ApplyWord).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UISetting_ApplyWord)[0].r3(), 0x102u);
  EXPECT_EQ(U32(kList + 0x0C), 0xFFFFFFFFu) << "no flag 0x1: not remembered";
  PutU32(kEntries + 48 + 0x1C, 0x1);
  PutU32(kList + 0x5C, 1);
  ClearCalls();
  Select(kEntries + 48);
  EXPECT_EQ(U32(kList + 0x04), 1u);
  EXPECT_EQ(U32(kList + 0x0C), 1u);
  EXPECT_TRUE(CallsTo(addr::UISetting_ApplyWord).empty()) << "+0x5C set: no value applied";
}

TEST_F(EntryListsTest, NoEntryOrOneOutsideTheTableLeavesNoCurrentIndex) {
  Select(0);
  EXPECT_EQ(U32(kList + 0x04), 0xFFFFFFFFu);
  EXPECT_TRUE(CallsTo(addr::UISetting_ApplyWord).empty());
  // The flag that asks for remembering is set on purpose, so only the range check can keep +0x0C
  // unchanged. The distance of 144 bytes gives index 3, equal to the count and therefore refused.
  PutU32(kEntries + 144 + 0x1C, 0x1);
  Select(kEntries + 144);
  EXPECT_EQ(U32(kList + 0x04), 0xFFFFFFFFu) << "index 3 of 3 entries";
  EXPECT_EQ(U32(kList + 0x0C), 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(addr::UISetting_ApplyWord).at(0).r3(), 0x103u) << "the value is read before the check";
}

TEST_F(EntryListsTest, EventsAreForwardedOnlyWhileEnabled) {
  EXPECT_EQ(CallWith(addr::EntryList_ForwardIfEnabled, {kList, 0xE7E7, 5, 6}), 0u);
  EXPECT_TRUE(CallsTo(addr::EntryList_SendEvent).empty());
  // Bit 0x2 at +0x28 is what enables the list.
  PutU32(kList + 0x28, 0x2);
  EXPECT_EQ(CallWith(addr::EntryList_ForwardIfEnabled, {kList, 0xE7E7, 5, 6}), 1u);
  const auto sent = CallsTo(addr::EntryList_SendEvent);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].r3(), kList);
  EXPECT_EQ(sent[0].r4(), 0xE7E7u);
  EXPECT_EQ(sent[0].r6(), 6u);
  // A null list also returns 1 but sends nothing, so a result of 1 does not prove that an event
  // went out.
  EXPECT_EQ(CallWith(addr::EntryList_ForwardIfEnabled, {0, 0xE7E7}), 1u) << "no list";
  EXPECT_EQ(CallsTo(addr::EntryList_SendEvent).size(), 1u);
}

TEST_F(EntryListsTest, TheFloatTableFallsBackToTheDefault) {
  struct Case {
    // Both a null list and a list whose own table word is zero lead to the default table; a
    // nonzero word at +0x58 takes its place.
    uint32_t list, own, table;
  } const cases[] = {{0, 0, 0x8484BC68u}, {kList, 0, 0x8484BC68u}, {kList, 0x40040000u, 0x40040000u}};
  for (const auto& c : cases) {
    PutU32(kList + 0x58, c.own);
    ClearCalls();
    ctx().r3.u64 = c.list;
    ctx().r4.u64 = 7;
    CallGuest(addr::EntryList_TableFloat);
    EXPECT_DOUBLE_EQ(ctx().f1.f64, 0.5);
    const auto gets = CallsTo(addr::FloatTable_Get);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].r3(), c.table);
    EXPECT_EQ(gets[0].r4(), 7u);
  }
}

}  // namespace entry_lists_test
