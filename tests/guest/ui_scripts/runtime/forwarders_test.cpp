// The named-entry table's forwarder and the small helpers beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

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
