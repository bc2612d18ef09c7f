/*
 * Drives the slot, zone and error popup hooks against guest memory and checks what each one leaves
 * behind. A test loads guest registers and words, calls a hook with a small fake game routine as
 * its last argument, then reads back the registers, guest memory, the fake service's counters and
 * the captured log. The zone flag, invite transition, input owner and last popup code live outside
 * the fixtures, so SetUp and TearDown reset them to keep one test from leaking into the next.
 */
#include "src/player_match_hook/zone_slot_hooks.h"

#include <gtest/gtest.h>

#include "runtime/vela/cvar.h"
#include "src/player_match_hook/match_input_owner.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace zone_slot_hooks_test {
namespace {

namespace pm = pugil::player_match;

// The game's own routines: the options initialiser and the slot buttons write other counts.
void GameWritesSlots(vela::PPCContext& ctx, uint8_t* base) {
  // Both counts differ from the 2 and 0 expected afterwards, and 0x33 in r3 shows that the
  // routine's own result survives the hook.
  vela::Store32(base, pm::kPlayerMatchBase013.player_slots, 4);
  vela::Store32(base, pm::kPlayerMatchBase013.private_slots, 2);
  ctx.r3.u64 = 0x33;
}
uint32_t g_seen_players = 0;
void GameReadsSlots(vela::PPCContext& ctx, uint8_t* base) {
  // Kept so the test can tell which count the routine itself saw, not just what memory holds once
  // the hook is done.
  g_seen_players = vela::Load32(base, pm::kPlayerMatchBase013.player_slots);
  ctx.r3.u64 = 0x44;
}
void GameStoresZone(vela::PPCContext&, uint8_t*) {}

class ZoneSlotHooksTest : public pugil::testing::PlayerMatchGuestTest {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    pm::ResetInviteTransition();
  }
  void TearDown() override {
    pm::ResetInviteTransition();
    pm::SetInOnlineZone(false);
    PlayerMatchGuestTest::TearDown();
  }
  void Zone(bool in) {
    ctx().r3.u64 = in ? 1 : 0;
    pm::SetInOnlineZoneHook(ctx(), base(), pm::kPlayerMatchBase013, &GameStoresZone);
  }
};

TEST_F(ZoneSlotHooksTest, SlotsStayTwoPublicAndNoPrivateWhateverTheGameWrites) {
  pm::ForceSlotsAfter(ctx(), base(), pm::kPlayerMatchBase013, &GameWritesSlots);
  EXPECT_EQ(ctx().r3.u32, 0x33u);
  EXPECT_EQ(U32(pm::kPlayerMatchBase013.player_slots), 2u);
  EXPECT_EQ(U32(pm::kPlayerMatchBase013.private_slots), 0u);
  // A count of 3 is put back before the second hook; the routine must still read 2, so the hook
  // has to store before it calls.
  PutU32(pm::kPlayerMatchBase013.player_slots, 3);
  pm::ForceSlotsBefore(ctx(), base(), pm::kPlayerMatchBase013, &GameReadsSlots);
  EXPECT_EQ(g_seen_players, 2u);
  EXPECT_EQ(ctx().r3.u32, 0x44u);
}

TEST_F(ZoneSlotHooksTest, LeavingTheOnlineAreaCancelsTheOwnMatchOnlyWithoutAnActiveOne) {
  Zone(true);
  EXPECT_TRUE(pm::InOnlineZone());
  EXPECT_EQ(log_.Count("online_match enter player_match_fsm guest=base013"), 1);
  service_.active_match = true;
  Zone(false);
  EXPECT_FALSE(pm::InOnlineZone());
  EXPECT_EQ(service_.cancels, 0);
  service_.active_match = false;
  // The flag is already false here and the cancel still happens, so teardown hangs on active_match
  // at the time of the call, not on a change of zone.
  Zone(false);
  EXPECT_EQ(service_.cancels, 1);
  EXPECT_EQ(service_.search_stops, 1);
  EXPECT_EQ(log_.Count("player_match online zone=false active_match=true teardown=false"), 1);
}

TEST_F(ZoneSlotHooksTest, TheOnlineAreaAdvancesTheInviteTransition) {
  pm::BeginInviteTransition({.session = "s"});
  Zone(false);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kTeardownBegun);
  Zone(true);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kTeardownComplete);
}

}  // namespace
}  // namespace zone_slot_hooks_test

namespace error_popup_test {
namespace {

namespace pm = pugil::player_match;
constexpr uint32_t kInput = 0x40050000u;
void GamePopup(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; }

class ErrorPopupTest : public pugil::testing::PlayerMatchGuestTest {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    pm::ResetMatchInput();
    pm::ClearLastPopupCode();
    PutU32(pm::kErrorPopupBase013.ui_input_pointer, kInput);
    PutU32(pm::kErrorPopupBase013.active_user_word, 0);
    // With the current level at 10, a popup raised at 50 is shown and one raised at 5 is not.
    PutU32(pm::kErrorPopupBase013.error_level, 10);
  }
  void TearDown() override {
    pm::ResetMatchInput();
    PlayerMatchGuestTest::TearDown();
  }
  void Raise(uint32_t code, int32_t level) {
    ctx().r3.u64 = code;
    ctx().r4.u64 = uint32_t(level);
    // The link register is where the hook finds the caller address it logs.
    ctx().lr = 0x823C0000u;
    pm::SetErrorHook(ctx(), base(), pm::kPlayerMatchBase013, pm::kErrorPopupBase013, &GamePopup);
  }
};

TEST_F(ErrorPopupTest, TheOwnersControllerAnswersAShownPopup) {
  pm::SetMatchInputOwner({3, "menu"});
  Raise(2, 50);
  EXPECT_EQ(U32(pm::kErrorPopupBase013.active_user_word), 3u);
  // User 3 yields 16, which is bit 4 and not bit 3, the same value the log prints as
  // controller_mask=0x10.
  EXPECT_EQ(U32(kInput + 8), 16u);
  EXPECT_EQ(pm::LastPopupCode(), 2u);
  EXPECT_EQ(log_.Count("player_match error popup code=2 level=50 match_input_user=3 active_user=3 "
                       "controller_mask=0x10 caller=823C0000 guest=base013"),
            1);
}

TEST_F(ErrorPopupTest, ConnectionErrorsAreLoggedEvenWhenNotShown) {
  pm::SetMatchInputOwner({3, "menu"});
  Raise(14, 5);  // below the current level: the game does not show it
  // SetUp cleared the code, so 0 here means that a popup which is not shown gets logged but not
  // remembered.
  EXPECT_EQ(pm::LastPopupCode(), 0u);
  EXPECT_EQ(log_.Count("connection_required popup source=823C0000 level=5 shown=false guest=base013"), 1);
  Raise(14, 50);
  EXPECT_EQ(U32(pm::kErrorPopupBase013.active_user_word), 0u);  // code 14 leaves the active user
  EXPECT_EQ(pm::LastPopupCode(), 14u);
}

}  // namespace
}  // namespace error_popup_test
