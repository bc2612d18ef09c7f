/*
 * Checks which user plays a match and how pad polls are turned into "last used" records. An owner
 * set explicitly overrides the fallback a caller passes, until the match input ends. Poll writes a
 * pad record into guest memory and runs the hook on it, and the tests read the outcome from
 * CurrentMatchInput. That state is process-wide, so the fixture resets it before and after each
 * test.
 */
#include "src/player_match_hook/match_input_owner.h"

#include <gtest/gtest.h>

#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace match_input_owner_test {
namespace {

namespace pm = pugil::player_match;

constexpr uint32_t kState = 0x40040000u;
uint32_t g_console_result = 0;
// Returns a result code and leaves the record alone, so the hook sees the values Poll wrote before
// the call.
void Console(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = g_console_result; }

class MatchInputOwnerTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    pm::ResetMatchInput();
    g_console_result = 0;
  }
  void TearDown() override {
    pm::ResetMatchInput();
    GuestTest::TearDown();
  }
  // The values go to kState whatever `record` says, so passing 0 tests a null pointer in r4 alone.
  // Sticks are stored as their 16-bit pattern: -32768 becomes 0x8000.
  void Poll(uint32_t user, uint16_t buttons, uint8_t lt = 0, uint8_t rt = 0, int16_t lx = 0, int16_t ry = 0,
            uint32_t record = kState) {
    PutU16(kState + 4, buttons);
    PutU8(kState + 6, lt);
    PutU8(kState + 7, rt);
    PutU16(kState + 8, uint16_t(lx));
    PutU16(kState + 10, 0);
    PutU16(kState + 12, 0);
    PutU16(kState + 14, uint16_t(ry));
    ctx().r3.u64 = user;
    ctx().r4.u64 = record;
    pm::PadInputStateHook(ctx(), base(), &Console);
  }
  pugil::testing::LogLines log_;
};

TEST_F(MatchInputOwnerTest, TheOwnerWinsOverTheFallbackWhileActive) {
  // Without an owner the fallback is used if it is a user from 0 to 3; 7 is not, and gives 0.
  EXPECT_EQ(pugil::MatchInputUser(2), 2);
  EXPECT_EQ(pugil::MatchInputUser(7), 0);
  EXPECT_EQ(pugil::MatchInputOwnerUser(), -1);
  pm::SetMatchInputOwner({3, "menu"});
  EXPECT_EQ(pugil::MatchInputUser(2), 3);
  EXPECT_EQ(pugil::MatchInputUser(7), 3);
  EXPECT_EQ(log_.Count("player_match input owner set user=3 source=menu"), 1);
  pugil::EndMatchInput("peer_timeout");
  // A second release finds no active owner and must not log again.
  pugil::EndMatchInput("peer_timeout");
  EXPECT_EQ(log_.Count("player_match input owner released user=3 reason=peer_timeout"), 1);
  EXPECT_EQ(pugil::MatchInputUser(1), 1);
  // Release ends the owner's precedence but not the memory of who it was.
  EXPECT_EQ(pugil::MatchInputOwnerUser(), 3);
}

TEST_F(MatchInputOwnerTest, ReleaseForgetsWhenAnInviteChoseTheOwner) {
  pm::SetMatchInputOwner({2, "invite-controller"});
  pm::SetMatchInputOwnerChosenTime(12.5);
  EXPECT_EQ(pm::CurrentMatchInput().owner_chosen_time, 12.5);
  pugil::EndMatchInput("lobby_left");
  // -1 stands for no chosen time.
  EXPECT_EQ(pm::CurrentMatchInput().owner_chosen_time, -1.0);
}

TEST_F(MatchInputOwnerTest, ANewEventIsCountedOncePerChangeOfAnActiveController) {
  // -32768 has no positive counterpart in 16 bits, so a threshold check that negated it in that
  // width would miss a full deflection.
  Poll(2, 0, 0, 0, -32768);  // full stick
  EXPECT_EQ(pm::CurrentMatchInput().last_input_user, 2);
  EXPECT_EQ(pm::CurrentMatchInput().last_pad_user, 2);
  Poll(0, 0x0010);  // the keyboard's user
  EXPECT_EQ(pm::CurrentMatchInput().last_input_user, 0);
  // User 0 counts as input but not as a pad.
  EXPECT_EQ(pm::CurrentMatchInput().last_pad_user, 2);
  Poll(2, 0, 0, 0, -32768);  // still held: no new event
  EXPECT_EQ(pm::CurrentMatchInput().last_input_user, 0);
  Poll(2, 0x1000, 0, 0, -32768);  // a button while holding
  EXPECT_EQ(pm::CurrentMatchInput().last_input_user, 2);
  Poll(0, 0x0010);  // user 0 still holds the same button: no new event
  EXPECT_EQ(pm::CurrentMatchInput().last_input_user, 2);
  // Letting go changes the remembered state, so the same button then counts as a new press.
  Poll(0, 0);
  Poll(0, 0x0010);
  EXPECT_EQ(pm::CurrentMatchInput().last_input_user, 0);
}

TEST_F(MatchInputOwnerTest, PollsThatShowNothingOrCountForNoUserAreIgnored) {
  struct Case {
    const char* label;
    uint32_t user, result, record;
    uint16_t buttons;
    uint8_t lt;
    int16_t lx, ry;
  };
  // The first case sits exactly on the limits, trigger 30 and stick 7849 either way, which still
  // count as rest.
  const Case cases[] = {
      {"at the thresholds", 1, 0, kState, 0, 30, 7849, -7849},
      {"any-user index", 255, 0, kState, 0x10, 0, 0, 0},
      {"user 4", 4, 0, kState, 0x10, 0, 0, 0},
      {"no controller", 1, 1167, kState, 0x10, 0, 0, 0},
      {"null record", 1, 0, 0, 0x10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    g_console_result = c.result;
    Poll(c.user, c.buttons, c.lt, 0, c.lx, c.ry, c.record);
    EXPECT_EQ(pm::CurrentMatchInput().last_input_user, -1) << c.label;
    // The hook passes the console's result through, also for polls it ignores.
    EXPECT_EQ(ctx().r3.u32, c.result) << c.label;
  }
  g_console_result = 0;
  // One step past the limit, 31 on the right trigger, is counted.
  Poll(3, 0, 0, 31);
  EXPECT_EQ(pm::CurrentMatchInput().last_pad_user, 3);
}

}  // namespace
}  // namespace match_input_owner_test
