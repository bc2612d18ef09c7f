// The statistics view of the session, its property queue and the end of online mode.
#include <gtest/gtest.h>

#include <vector>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;

constexpr uint32_t kOnline = 0x847F7BF0u, kWaiting = 0x847D45F8u, kXuid = 0x847D3AE8u, kProps = 0x847D3AF0u,
                   kView = 0x847D40F0u, kHandle = 0x847D8D50u;
constexpr uint32_t kIdBlock = 0x41000000u, kProperty = 0x41000100u, kPlayer = 0x41000200u;
// Where image B keeps the same fields.
constexpr uint32_t kDataB = 0x520;

// Runs the real statistics routines of the lobby against guest memory, with the flag test and the
// player check stubbed. A view must be opened before properties can be queued, and opening needs
// online mode, a session handle and the started flag. Ready() sets up these conditions, and the
// tests then spoil them one at a time. Snapshots of memory show that a refusal writes nothing and
// that a success writes just the expected fields.
class SessionStatsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    // Reads flags_ at call time, and answers 1 when at least one of the asked bits is set.
    Stub(addr::Lobby_TestFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
    Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 ? 1 : 0; });
    PutU64(kIdBlock, 0x0009000011112222ull);
  }
  // A started session in online mode, with no view open.
  void Ready(uint32_t delta = 0) {
    // The delta moves each field to where the image under test keeps it; 0 is the usual image.
    PutU8(kOnline + delta, 1);
    PutU8(kWaiting + delta, 0);
    PutU32(kHandle + delta, 0x1234);
    flags_ = 0x04;
  }
  // Takes the address of the id, not the id itself, so 0 stands for a missing id. The answer is 0
  // when the view opened and 8 when it was refused.
  uint32_t Begin(uint32_t id, uint32_t view) {
    ctx().r3.u64 = id;
    ctx().r4.u64 = view;
    CallGuest(addr::Lobby_BeginStatsView);
    return ctx().r3.u32;
  }
  uint32_t Queue(uint32_t property) {
    ctx().r3.u64 = property;
    CallGuest(addr::Lobby_QueueStatsRecord);
    return ctx().r3.u32;
  }
  // The fields leave gaps at bytes 4 to 7 and 9 to 15, which keep what was there before.
  void PutProperty(uint32_t id, uint8_t type, uint64_t value) {
    PutU32(kProperty, id);
    PutU8(kProperty + 8, type);
    PutU64(kProperty + 16, value);
  }
  uint32_t flags_ = 0;
};

TEST_F(SessionStatsTest, OpeningAViewRecordsThePlayerAndEmptiesTheQueue) {
  Ready();
  // A leftover count, so that the zero below must come from the opening.
  PutU32(kView + 4, 17);
  const auto before = Snapshot();
  EXPECT_EQ(Begin(kIdBlock, 3), 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::Lobby_TestFlag);
  EXPECT_EQ(Calls()[0].r3(), 4u);
  EXPECT_EQ(U32(kView), 3u);
  EXPECT_EQ(U32(kView + 4), 0u);
  EXPECT_EQ(U32(kView + 8), kProps);
  EXPECT_EQ(U64(kXuid), 0x0009000011112222ull);
  EXPECT_EQ(U8(kWaiting), 1u);
  // The view block is three words: the view's number, the count of queued properties and the
  // address of the queue.
  const auto others = before.ChangesOutside({{kView, 12}, {kXuid, 8}, {kWaiting, 1}});
  EXPECT_TRUE(others.empty()) << DescribeChanges(others);
  // Only one view is open at a time.
  EXPECT_EQ(Begin(kIdBlock, 4), 8u);
  // The refused second opening has not replaced the view's number.
  EXPECT_EQ(U32(kView), 3u);
}

TEST_F(SessionStatsTest, ImageBKeepsTheViewAndItsQueueAtItsOwnPlaces) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The synthetic image B keeps the lobby's flag test as far on as the flag test's thunk.
  static const guest::CodeRelocation kMoved[] = {{0x8241E000u, 0x8241F000u, 0x740}};
  // This must come before the stub below, because GA() resolves the address through the table. The
  // flag test then lies at 0x8241E8F8, which is 0x740 past 0x8241E1B8.
  guest::SetCodeRelocations({kMoved, 1});
  Stub(guest::GA(addr::Lobby_TestFlag),
       [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
  Install(guest::addr_b::Lobby_BeginStatsView, &guest::Lobby_BeginStatsView);
  Install(guest::addr_b::Lobby_QueueStatsRecord, &guest::Lobby_QueueStatsRecord);
  Ready(kDataB);
  ctx().r3.u64 = kIdBlock;
  ctx().r4.u64 = 3;
  CallGuest(guest::addr_b::Lobby_BeginStatsView);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, 0x8241E8F8u);
  EXPECT_EQ(U32(kView + kDataB), 3u);
  // The queue moves with the other data: 0x847D3AF0 + 0x520 = 0x847D4010. The count checked
  // further down is at 0x847D40F0 + 0x520 + 4 = 0x847D4614.
  EXPECT_EQ(U32(kView + kDataB + 8), 0x847D4010u);
  EXPECT_EQ(U64(kXuid + kDataB), 0x0009000011112222ull);
  EXPECT_EQ(U8(kWaiting + kDataB), 1u);
  PutProperty(7, 1, 99);
  ctx().r3.u64 = kProperty;
  CallGuest(guest::addr_b::Lobby_QueueStatsRecord);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(0x847D4614u), 1u);
  EXPECT_EQ(Bytes(0x847D4010u, 24), Bytes(kProperty, 24));
}

TEST_F(SessionStatsTest, AViewIsRefusedUnlessEverythingIsReady) {
  enum Spoil { kOffline, kNoId, kWaitingView, kNoSession, kNotStarted };
  for (const Spoil spoil : {kOffline, kNoId, kWaitingView, kNoSession, kNotStarted}) {
    // Restores every condition first, so each round fails for one reason alone.
    Ready();
    if (spoil == kOffline) PutU8(kOnline, 0);
    if (spoil == kWaitingView) PutU8(kWaiting, 1);
    if (spoil == kNoSession) PutU32(kHandle, 0xFFFFFFFFu);
    // Other flags are set, but not 0x04, the one the routine asks for.
    if (spoil == kNotStarted) flags_ = 0x03;
    const auto before = Snapshot();
    EXPECT_EQ(Begin(spoil == kNoId ? 0 : kIdBlock, 2), 8u) << spoil;
    EXPECT_TRUE(before.Changes().empty()) << spoil << ": " << DescribeChanges(before.Changes());
  }
}

TEST_F(SessionStatsTest, TheQueueTakesSixtyFourPropertiesOfTheAcceptedTypes) {
  Ready();
  ASSERT_EQ(Begin(kIdBlock, 1), 0u);
  // The refused types are refused one by one; the others of the view are still taken.
  for (const uint8_t type : {4, 5, 6}) {
    PutProperty(0x10000000u + type, type, 1);
    const auto before = Snapshot();
    EXPECT_EQ(Queue(kProperty), 8u) << int(type);
    EXPECT_TRUE(before.Changes().empty()) << int(type);
  }
  const uint8_t accepted[] = {0, 1, 2, 3, 7};
  for (uint32_t n = 0; n < 64; ++n) {
    PutProperty(0x20000000u + n, accepted[n % 5], 0x0102030405060708ull + n);
    // Fills two of the gaps between the fields, so the comparison below shows that all 24 bytes
    // are copied, not just the id, type and value.
    PutU32(kProperty + 4, 0xCAFE0000u + n);
    PutU32(kProperty + 12, 0xBEEF0000u + n);
    const auto before = Snapshot();
    ASSERT_EQ(Queue(kProperty), 0u) << n;
    EXPECT_EQ(U32(kView + 4), n + 1);
    // The last place, for n = 63, starts at 0x847D40D8 and ends at 0x847D40F0, exactly where the
    // view block begins.
    const uint32_t place = kProps + 24 * n;
    EXPECT_EQ(Bytes(place, 24), Bytes(kProperty, 24)) << n;
    const auto others = before.ChangesOutside({{place, 24}, {kView + 4, 4}});
    EXPECT_TRUE(others.empty()) << DescribeChanges(others);
  }
  // A 65th property would land on the view block and overwrite its number, count and queue
  // address, so the limit protects the view itself.
  PutProperty(0x30000000u, 1, 9);
  const auto before = Snapshot();
  EXPECT_EQ(Queue(kProperty), 8u);
  EXPECT_EQ(U32(kView + 4), 64u);
  EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
}

TEST_F(SessionStatsTest, NothingIsQueuedWithoutAnOpenViewInOnlineMode) {
  PutProperty(1, 1, 5);
  Ready();
  EXPECT_EQ(Queue(kProperty), 8u);  // no view open
  ASSERT_EQ(Begin(kIdBlock, 1), 0u);
  PutU8(kOnline, 0);
  EXPECT_EQ(Queue(kProperty), 8u);  // online mode ended
  // The count was zeroed by the opening, and neither refusal has raised it.
  EXPECT_EQ(U32(kView + 4), 0u);
}

TEST_F(SessionStatsTest, EndingOnlineModeTwiceAnswersDoneThenNotOnline) {
  Ready();
  ASSERT_EQ(Begin(kIdBlock, 1), 0u);
  const auto before = Snapshot();
  CallGuest(addr::Lobby_EndOnlineMode);
  EXPECT_EQ(ctx().r3.u32, 0u);
  const auto changes = before.Changes();
  // Ending online mode writes the online byte alone. Properties already queued stay in memory, but
  // the queue takes no more while the byte is 0.
  ASSERT_EQ(changes.size(), 1u) << DescribeChanges(changes);
  EXPECT_EQ(changes[0].address, kOnline);
  // The open view is left as it is.
  EXPECT_EQ(U8(kWaiting), 1u);
  CallGuest(addr::Lobby_EndOnlineMode);
  EXPECT_EQ(ctx().r3.u32, 5u);
}

TEST_F(SessionStatsTest, ALobbyPlayersViewIsOpenedWithItsId) {
  Ready();
  PutU64(kPlayer + 8, 0x0009000077778888ull);
  // Replaces the real routine with a marker answer, which shows that the result is passed through
  // unchanged.
  Stub(addr::Lobby_BeginStatsView, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5A; });
  ctx().r3.u64 = kPlayer;
  ctx().r4.u64 = 2;
  CallGuest(addr::LobbyPlayer_BeginStatsView);
  EXPECT_EQ(ctx().r3.u32, 0x5Au);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::LobbyPlayer_IsValid);
  EXPECT_EQ(Calls()[0].r3(), kPlayer);
  EXPECT_EQ(Calls()[1].target, addr::Lobby_BeginStatsView);
  // The player's id is handed over by address, at offset 8 of the record, as the opening routine
  // expects.
  EXPECT_EQ(Calls()[1].r3(), kPlayer + 8);
  EXPECT_EQ(Calls()[1].r4(), 2u);
  EXPECT_EQ(Calls()[1].lr, kTestReturn);  // a tail branch returns to the caller

  // An invalid player, or online mode off, is refused without opening anything.
  ClearCalls();
  ctx().r3.u64 = 0;
  CallGuest(addr::LobbyPlayer_BeginStatsView);
  EXPECT_EQ(ctx().r3.u32, 8u);
  // The one call is the validity check, which stopped the opening.
  EXPECT_EQ(Calls().size(), 1u);
  PutU8(kOnline, 0);
  ClearCalls();
  ctx().r3.u64 = kPlayer;
  CallGuest(addr::LobbyPlayer_BeginStatsView);
  EXPECT_EQ(ctx().r3.u32, 8u);
  // Not even the validity check ran, so online mode is tested before the player.
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
