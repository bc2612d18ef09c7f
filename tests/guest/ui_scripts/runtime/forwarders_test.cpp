// The named-entry table's forwarder and the small helpers beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;

// Runs small guest routines with their callees stubbed, then compares registers, recorded calls
// and guest memory. A stub returns a value that depends on what reached it, so a right answer also
// shows that the arguments were passed on. The two addresses here are callees that the forwarders
// branch to and that the tests replace.
constexpr uint32_t kFormatString = 0x823F19B8u, kFindByName = 0x82480CD8u;

class ForwardersTest : public ScriptTest {};

// The markup tag's argument ends at a NUL, at the closing bracket or after 63 characters; the segment's value
// is the request's answer for the reference the formatted name gives.
TEST_F(ForwardersTest, TheNamedEntryTagResolvesItsArgument) {
  constexpr uint32_t kSegment = 0x43300000u, kText = 0x43300100u;
  std::string argument;
  // The text is copied out while the call is running, because r5 may point into the routine's own
  // stack frame. The reference goes back through the address in r3, not in a register.
  Stub(guest::addr::NamedEntryTable_FindFormattedName, [&](vela::PPCContext& c, uint8_t* b) {
    EXPECT_EQ(c.r4.u32, 0x84818240u);
    argument = vela::LoadCString(b, c.r5.u32);
    vela::Store32(b, c.r3.u32, 0x04000003u);
  });
  // The value comes back only for the reference the first stub stored, so finding it in the
  // segment proves that the reference was carried from one call to the next.
  Stub(guest::addr::NamedEntryTable_Request, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r5.u32 == 0x04000003u ? 0x08040009u : 0;
  });
  struct Case {
    std::string text, argument;
  };
  // Seventy characters are cut to 63, and a leading bracket gives an empty argument, which still
  // goes through both calls.
  const Case cases[] = {
      {"menu.open", "menu.open"},
      {"menu.open]rest", "menu.open"},
      {std::string(70, 'a'), std::string(63, 'a')},
      {"]", ""},
  };
  ctx().r1.u64 = kStackTop;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PutString(kText, c.text);
    // Zeroed for each case, or the value left by the case before would satisfy the check below.
    PutU32(kSegment + 8, 0);
    const auto snap = Snapshot();
    ctx().r3.u64 = kSegment;
    ctx().r4.u64 = kText;
    Run(guest::MarkupTag_NamedEntry);
    EXPECT_EQ(argument, c.argument);
    EXPECT_EQ(U32(kSegment + 8), 0x08040009u);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_TRUE(snap.ChangesOutside({{kSegment + 8, 4}, {kStackTop - 0x200, 0x200}}).empty());
    const auto requests = CallsTo(guest::addr::NamedEntryTable_Request);
    // Calls pile up over the cases, so the last one belongs to this case; the assertion comes
    // first because back() on an empty vector is undefined.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().r3(), 0u);
    EXPECT_EQ(requests.back().r4(), 0u);
  }
}

TEST_F(ForwardersTest, FormatValueIfSetFormatsOnlyWithBothSet) {
  Stub(kFormatString);
  // Each pair leaves one argument zero, and either zero is enough to suppress the call.
  for (auto [buffer, value] : {std::pair{0u, 5u}, std::pair{0x43300000u, 0u}}) {
    ctx().r3.u64 = buffer;
    ctx().r4.u64 = value;
    CallGuest(guest::addr::FormatValueIfSet);
  }
  EXPECT_TRUE(Calls().empty());
  ctx().r3.u64 = 0x43300000u;
  ctx().r4.u64 = 5;
  CallGuest(guest::addr::FormatValueIfSet);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r4(), 0x820233ACu);
  EXPECT_EQ(Calls()[0].r5(), 5u);
  // The callee sees the test's own return address, so it was reached by a tail branch and returns
  // straight to the caller.
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
}

TEST_F(ForwardersTest, FindPassesTheTableAndReturnsItsAnswer) {
  // The name arrives in r3 but must move to r5, since r3 becomes the address for the result and r4
  // the table. The forwarder then loads the stored word back into r3.
  Stub(kFindByName, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, 0x04000007u); });
  ctx().r3.u64 = 0x43300100u;
  CallGuest(guest::addr::NamedEntryTable_Find);
  EXPECT_EQ(ctx().r3.u32, 0x04000007u);
  EXPECT_EQ(Calls()[0].r4(), 0x84818240u);
  EXPECT_EQ(Calls()[0].r5(), 0x43300100u);
}

TEST_F(ForwardersTest, SmallReaders) {
  PutU32(0x43300204u, 0xABCDu);
  ctx().r3.u64 = 0x43300200u;
  CallGuest(guest::addr::ReadWordAt4);
  EXPECT_EQ(ctx().r3.u32, 0xABCDu);
  PutU32(0x84817E74u, 0x43300300u);
  EXPECT_EQ(guest::GameSizingParams_Get(base()), 0x43300300u);
  guest::GameSizingParams_Set(base(), 0x43300400u);
  EXPECT_EQ(U32(0x84817E74u), 0x43300400u);
  EXPECT_EQ(guest::GameSizingParams_Get(base()), 0x43300400u);
}

}  // namespace

namespace {

using namespace ui_scripts_test;

TEST_F(ForwardersTest, ClearingTheRecordListFreesEveryBlockAndEmptiesTheLists) {
  constexpr uint32_t kFree = 0x824803B8u;
  constexpr uint32_t kList = 0x43500000u, kRecords = 0x43500100u, kItems = 0x43500400u;
  Stub(kFree);
  PutWords(kList, {0x77, kRecords, kRecords + 48, kRecords + 96});
  // Records take 24 bytes and items 20. Words 0, 1 and 3 of an item are blocks, freed when
  // non-zero: item 0 gives 0xC1 and 0xC2, item 1 gives 0xC3.
  PutWords(kRecords, {0x11, 0xB1, 0, kItems, kItems + 40, kItems + 40});  // record 0: a block, two items
  PutWords(kRecords + 24, {0x22, 0, 0, 0, 0, 0});                          // record 1: nothing
  PutWords(kItems, {0xC1, 0, 0x08000001u, 0xC2, 9});
  PutWords(kItems + 20, {0, 0xC3, 0x04000002u, 0, 9});
  guest::Caller call(ctx(), base(), guest::addr::ReadWordAt4);
  guest::ScriptRecordList_Clear(call, base(), kList);
  std::vector<uint32_t> freed;
  for (const auto& c : Calls()) freed.push_back(c.r3());
  EXPECT_EQ(freed, (std::vector<uint32_t>{0xB1, 0xC1, 0xC2, 0xC3}));
  // The end is drawn back to the start, while the record and item storage is absent from the freed
  // blocks and stays for reuse.
  EXPECT_EQ(U32(kList + 8), kRecords);
  EXPECT_EQ(U32(kRecords), 0u);
  EXPECT_EQ(U32(kRecords + 16), kItems);
  EXPECT_EQ(U32(kItems + 8), 0x0003FFFFu);
  EXPECT_EQ(U32(kItems + 28), 0x0003FFFFu);
  EXPECT_EQ(U32(kItems + 16), 0u);
  EXPECT_EQ(U32(kItems), 0u);
}

}  // namespace
