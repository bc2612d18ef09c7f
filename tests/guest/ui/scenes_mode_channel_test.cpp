// The mode channel: it records the last value, opens its service once and keeps the active byte from the
// service's status answer.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/scenes/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace scenes_mode_channel_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Drives the channel's Set, Open and Poll natives with the debug sink and the service call
// stubbed, then reads back the channel's globals and the recorded calls. A value that differs from
// the last one is recorded and passes through an open when the opened byte is clear, then a commit
// and a poll. The stub's queued answers decide whether the commit has a slot to write and what
// status the poll sees.
constexpr uint32_t kActive = 0x84833CD0u, kChannel = 0x84833CD8u, kOpened = 0x84843D04u, kLast = 0x84843D08u;
constexpr uint32_t kName = 0x82027EACu, kSlot = 0x40001000u;

class ModeChannelTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_scenes);
    Stub(addr::DebugOutputSink);
    // Each service call takes the front answer; once the queue is empty the answer is 0, which is
    // neither a slot nor a status of 1.
    Stub(addr::Stub_ReturnZero, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = answers_.empty() ? 0 : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
    });
  }
  std::vector<uint32_t> answers_;  // the service's answers, in call order
};

TEST_F(ModeChannelTest, FirstValueOpensTheChannelOnce) {
  PutU32(kLast, 0xFFFFFFFFu);
  const auto before = Snapshot();
  Call(guest::UIModeChannel_Set, {7});
  EXPECT_EQ(U32(kLast), 7u);
  EXPECT_EQ(U8(kOpened), 1u);
  EXPECT_EQ(U8(kActive), 0u);
  const auto sinks = CallsTo(addr::DebugOutputSink);
  // Service calls split the same way: none for the open itself, one for its poll, one for the
  // commit and one for the last poll, so services[1] below is the commit's.
  ASSERT_EQ(sinks.size(), 7u);  // open (2), open's poll (2), commit (1), poll (2)
  EXPECT_EQ(sinks[0].r3(), kChannel);
  EXPECT_EQ(sinks[0].r4(), kName);
  EXPECT_EQ(sinks[1].r4(), 0u);
  const auto services = CallsTo(addr::Stub_ReturnZero);
  ASSERT_EQ(services.size(), 3u);
  EXPECT_EQ(services[1].r3(), kChannel);
  EXPECT_EQ(services[1].r4(), 1u);
  EXPECT_EQ(services[1].r5(), 4u);
  const auto outside = before.ChangesOutside({{kLast, 4}, {kOpened, 1}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);

  ClearCalls();
  Call(guest::UIModeChannel_Set, {9});
  EXPECT_EQ(U32(kLast), 9u);
  // One sink call for the commit and two for the poll.
  EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), 3u) << "no second open";
  EXPECT_EQ(CallsTo(addr::Stub_ReturnZero).size(), 2u);
}

TEST_F(ModeChannelTest, TheSameValueDoesNothing) {
  PutU32(kLast, 5);
  PutU8(kOpened, 1);
  const auto before = Snapshot();
  Call(guest::UIModeChannel_Set, {5});
  EXPECT_TRUE(Calls().empty());
  const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(ModeChannelTest, AServiceSlotGetsTheValueAndAStatusOfOneSetsTheActiveByte) {
  PutU8(kOpened, 1);
  // The opened byte must be set first: an open would run its own poll, which would take kSlot as
  // its status and leave 1 for the slot request.
  answers_ = {kSlot, 1};  // the slot request, then the status query
  Call(guest::UIModeChannel_Set, {0x1234});
  EXPECT_EQ(U32(kSlot), 0x1234u);
  EXPECT_EQ(U8(kActive), 1u);
  answers_ = {2};  // only a status of exactly 1 counts
  Call(guest::UIModeChannel_Poll, {});
  EXPECT_EQ(U8(kActive), 0u);
}

TEST_F(ModeChannelTest, OpeningResetsTheActiveByteBeforeItsPoll) {
  PutU8(kActive, 1);
  Call(guest::UIModeChannel_Open, {});
  EXPECT_EQ(U8(kOpened), 1u);
  EXPECT_EQ(U8(kActive), 0u);
  ClearCalls();
  // The opened byte is now set, so a second Open returns before it reaches the sink or the
  // service.
  Call(guest::UIModeChannel_Open, {});
  EXPECT_TRUE(Calls().empty());
}

}  // namespace scenes_mode_channel_test
