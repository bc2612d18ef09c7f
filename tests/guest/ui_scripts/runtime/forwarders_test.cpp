// The named-entry table's forwarder and the small helpers beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;

constexpr uint32_t kFormatString = 0x823F19B8u, kFindByName = 0x82480CD8u;

class ForwardersTest : public ScriptTest {};

TEST_F(ForwardersTest, FormatValueIfSetFormatsOnlyWithBothSet) {
  Stub(kFormatString);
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
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
}

TEST_F(ForwardersTest, FindPassesTheTableAndReturnsItsAnswer) {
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
}

}  // namespace

namespace {

using namespace ui_scripts_test;

TEST_F(ForwardersTest, ClearingTheRecordListFreesEveryBlockAndEmptiesTheLists) {
  constexpr uint32_t kFree = 0x824803B8u;
  constexpr uint32_t kList = 0x43500000u, kRecords = 0x43500100u, kItems = 0x43500400u;
  Stub(kFree);
  PutWords(kList, {0x77, kRecords, kRecords + 48, kRecords + 96});
  PutWords(kRecords, {0x11, 0xB1, 0, kItems, kItems + 40, kItems + 40});  // record 0: a block, two items
  PutWords(kRecords + 24, {0x22, 0, 0, 0, 0, 0});                          // record 1: nothing
  PutWords(kItems, {0xC1, 0, 0x08000001u, 0xC2, 9});
  PutWords(kItems + 20, {0, 0xC3, 0x04000002u, 0, 9});
  guest::Caller call(ctx(), base(), guest::addr::ReadWordAt4);
  guest::ScriptRecordList_Clear(call, base(), kList);
  std::vector<uint32_t> freed;
  for (const auto& c : Calls()) freed.push_back(c.r3());
  EXPECT_EQ(freed, (std::vector<uint32_t>{0xB1, 0xC1, 0xC2, 0xC3}));
  EXPECT_EQ(U32(kList + 8), kRecords);
  EXPECT_EQ(U32(kRecords), 0u);
  EXPECT_EQ(U32(kRecords + 16), kItems);
  EXPECT_EQ(U32(kItems + 8), 0x0003FFFFu);
  EXPECT_EQ(U32(kItems + 28), 0x0003FFFFu);
  EXPECT_EQ(U32(kItems + 16), 0u);
  EXPECT_EQ(U32(kItems), 0u);
}

}  // namespace
