// The player event reports by game mode and side, with the sign-in query and the tag queue stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/player_events/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using Reports = std::vector<std::pair<uint32_t, uint32_t>>;

// Checks which user, if any, receives an event as the game mode, the two side flags and the
// sign-in answers vary. Each case goes through Run, which writes the mode and flags into guest
// memory, calls one routine and gives back the user and event pairs handed to Lobby_PutUserTag23.
// SetUp gives each role its own user number, so a reported number also shows which word the user
// was read from.
constexpr uint32_t kRam = 0x40000000u;

class PlayerEventsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_player_events);
    Stub(addr::Lobby_PutUserTag23);
    // The set is looked up when the query runs, so a test can change signed_in_ after SetUp.
    Stub(addr::Console_XamUserGetSigninState, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = signed_in_.count(c.r3.u32) ? 1 : 0;
    });
    PutU32(0x83E09CC0u, kRam);
    PutU32(0x83A37C08u, 1);  // side 1's user
    PutU32(0x83A37C0Cu, 2);  // side 2's user
    PutU32(0x83A38770u, 3);  // the active user
  }
  Reports Run(uint32_t routine, uint8_t mode, uint8_t f1, uint8_t f2, std::vector<uint64_t> args) {
    PutU8(0x83CA294Fu, mode);
    PutU8(kRam + 0xA82, f1);
    PutU8(kRam + 0xE82, f2);
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    Reports out;
    for (const auto& c : CallsTo(addr::Lobby_PutUserTag23)) out.emplace_back(c.r3(), c.r4());
    return out;
  }
  std::set<uint32_t> signed_in_ = {0, 1, 2, 3, 4};
};

// With both flags set neither side is singled out, so nothing is sent, just as with both clear.
TEST_F(PlayerEventsTest, TheFlaggedSideGetsTheEventInModeZeroOnly) {
  const struct {
    uint8_t mode, f1, f2;
    Reports expected;
  } cases[] = {
      {0, 1, 0, {{1, 77}}}, {0, 0, 1, {{2, 77}}}, {0, 1, 1, {}}, {0, 0, 0, {}}, {1, 1, 0, {}}, {3, 1, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(addr::PlayerEvent_ReportFlaggedSide, c.mode, c.f1, c.f2, {77}), c.expected)
        << int(c.mode) << " " << int(c.f1) << int(c.f2);
  }
}

TEST_F(PlayerEventsTest, AGivenSideReportsForItsUser) {
  // In mode 3 the side has to equal this word, and the report goes to the active user: side 1
  // yields user 3 with both flags clear, while side 0 yields nothing with both set.
  PutU32(0x847D3A18u, 1);
  const struct {
    uint8_t mode, f1, f2;
    uint32_t side;
    Reports expected;
  } cases[] = {
      {1, 1, 0, 0, {{1, 9}}}, {1, 1, 0, 1, {}},     {0, 0, 1, 1, {{2, 9}}}, {3, 0, 0, 1, {{3, 9}}},
      {3, 1, 1, 0, {}},       {2, 1, 1, 0, {}},     {0, 1, 1, 2, {}},       {0, 1, 1, 0xFFFFFFFFu, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(addr::PlayerEvent_ReportSide, c.mode, c.f1, c.f2, {c.side, 9}), c.expected)
        << int(c.mode) << " side " << c.side;
  }
}

TEST_F(PlayerEventsTest, OnlyOnlineMatchesReportTheActiveUser) {
  EXPECT_EQ(Run(addr::ReportOnlineUserEvent, 3, 0, 0, {5}), (Reports{{3, 5}}));
  EXPECT_EQ(Run(addr::ReportOnlineUserEvent, 0, 0, 0, {5}), Reports{});
  // All ones stands for no active user, and the routine gives up before asking for a sign-in
  // state. Run empties the call log first, so the check below covers this run alone.
  PutU32(0x83A38770u, 0xFFFFFFFFu);
  EXPECT_EQ(Run(addr::ReportOnlineUserEvent, 3, 0, 0, {5}), Reports{});
  EXPECT_TRUE(CallsTo(addr::Console_XamUserGetSigninState).empty());
}

TEST_F(PlayerEventsTest, UsersWhoAreNotSignedInGetNothing) {
  signed_in_ = {};
  EXPECT_EQ(Run(addr::PlayerEvent_ReportFlaggedSide, 0, 1, 0, {1}), Reports{});
  EXPECT_EQ(Run(addr::ReportOnlineUserEvent, 3, 0, 0, {1}), Reports{});
  signed_in_ = {7};
  PutU32(0x83A37C08u, 7);  // an index past the four users is still passed on when signed in
  EXPECT_EQ(Run(addr::PlayerEvent_ReportSide, 0, 1, 0, {0, 4}), (Reports{{7, 4}}));
}

}  // namespace
