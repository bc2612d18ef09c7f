/*
 * Follows an accepted invite from the port's side to the game's. DeliverAcceptedInvite stashes the
 * record, makes one user the owner of the match input and raises a notification naming that user;
 * InviteAcceptedInfo then hands the stash to the game once, and the join and decline hooks move
 * the transition on. This state is process-wide, so the fixtures start it over around each test.
 * Console stands in for the console's own functions, and its call count and result show whether a
 * hook passed the question on.
 */
#include "src/player_match_hook/invite_delivery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/console/kernel/imports.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/player_match_hook/identity_hooks.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace invite_delivery_test {
namespace {

namespace pm = pugil::player_match;
// The same handle registers the listener in SetUp and reads from it in Notified.
constexpr uint32_t kListener = 0x7000;
constexpr uint32_t kInfo = 0x40060000u;
constexpr uint32_t kPadRecord = 0x40061000u;

int g_console_calls = 0;
// 0x65B differs from the 0 the hooks return for success, so r3 alone tells who answered.
void Console(vela::PPCContext& ctx, uint8_t*) {
  ++g_console_calls;
  ctx.r3.u64 = 0x65B;
}
// PadState has the fixed signature of a guest function, so Poll hands it the buttons through this
// variable.
uint16_t g_buttons = 0;
// Fills the record as the console would, with the buttons at offset 4, and returns 0 for a
// controller that answered.
void PadState(vela::PPCContext& ctx, uint8_t* base) {
  vela::Store16(base, kPadRecord + 4, g_buttons);
  ctx.r3.u64 = 0;
}

class InviteDeliveryTest : public pugil::testing::PlayerMatchKernelTest {
 protected:
  void SetUp() override {
    PlayerMatchKernelTest::SetUp();
    // The opener and the live user index are not covered by the base fixture's reset.
    pm::ResetInviteUiOpener();
    pm::LiveUserIndex().store(0);
    g_console_calls = 0;
    guest::console::ResetNotifications();
    // The mask has all bits set, so a notification of an unexpected kind would also arrive and
    // fail the id check in Notified.
    guest::console::AddNotificationListener(kListener, ~uint64_t(0));
  }
  void TearDown() override {
    guest::console::ResetNotifications();
    pm::ResetInviteUiOpener();
    PlayerMatchKernelTest::TearDown();
  }
  // The users the notifications named, oldest first.
  std::vector<uint32_t> Notified() {
    std::vector<uint32_t> users;
    uint32_t id = 0, data = 0;
    // Reading removes the notifications, so a call returns those raised since the call before.
    while (guest::console::NextNotification(kListener, 0, &id, &data)) {
      EXPECT_EQ(id, pm::kLiveInviteAccepted);
      users.push_back(data);
    }
    return users;
  }
  // A pad poll of `user` with buttons held (0: released).
  void Poll(uint32_t user, uint16_t buttons) {
    g_buttons = buttons;
    ctx().r3.u64 = user;
    ctx().r4.u64 = kPadRecord;
    pm::PadInputStateHook(ctx(), base(), &PadState);
  }
};

// The session is 16 hex digits, which the game receives as 8 bytes.
const pugil::online::SessionRecord kInvite{.session = "00112233aabbccdd", .player = "host-account"};

TEST_F(InviteDeliveryTest, TheSameSessionIsDeliveredOnceAndAnotherOneReplacesIt) {
  service_.invite_generation = 1;
  pugil::DeliverAcceptedInvite(kInvite, pugil::kInviteDeviceKeyboard);
  EXPECT_EQ(log_.Count("invite state accepted generation=1 session=00112233aabbccdd"), 1);
  EXPECT_EQ(log_.Count("player_match invite accepted session=00112233aabbccdd generation=1 user=0 "
                       "source=invite-keyboard last_input_user=-1 last_pad_user=-1 live_user=0"),
            1);
  // The same session again, now from a controller. That device would have chosen user 1 here, so
  // an owner still at 0 and a single notification show that the repeat changed nothing.
  pugil::DeliverAcceptedInvite(kInvite, pugil::kInviteDeviceController);
  EXPECT_EQ(log_.Count("player_match invite ignored session=00112233aabbccdd reason=already_delivered "
                       "generation=1"),
            1);
  EXPECT_EQ(pm::CurrentMatchInput().owner_user, 0) << "the owner is kept";
  EXPECT_EQ(Notified(), (std::vector<uint32_t>{0}));

  service_.invite_generation = 2;
  // A different session replaces the first although nobody had taken it. The owner so far is the
  // keyboard's user 0 and no pad was used, so the controller choice falls to user 1.
  pugil::DeliverAcceptedInvite({.session = "99887766aabbccdd", .player = "other"}, pugil::kInviteDeviceController);
  const pm::InviteTransition transition = pm::CurrentInviteTransition();
  EXPECT_EQ(transition.generation, 2u);
  EXPECT_EQ(transition.session, "99887766aabbccdd");
  EXPECT_EQ(transition.state, pm::InviteState::kAccepted);
  EXPECT_EQ(Notified(), (std::vector<uint32_t>{1}));
  uint32_t generation = 0;
  // Taking empties the stash and also reports the generation the invite was delivered under.
  const auto stashed = pm::TakeAcceptedInvite(&generation);
  ASSERT_TRUE(stashed);
  EXPECT_EQ(stashed->player, "other");
  EXPECT_EQ(generation, 2u);
}

TEST_F(InviteDeliveryTest, TheDeviceThatAcceptedChoosesThePlayingUser) {
  struct Case {
    const char* label;
    int32_t device;
    int32_t owner;      // -1: none chosen yet
    uint32_t pad_user;  // 9: no pad activity
    uint32_t live_user;
    int32_t user;
    const char* source;
  };
  // The keyboard means user 0. A controller takes the pad used last, then an owner who is on a
  // pad, then user 1: with owner 0 and no pad activity the result is 1. The mouse takes the owner,
  // then the last pad, then the live user: owner 2 wins over pad 3, and without an owner pad 3
  // wins over live user 1. Device 7 is treated like the mouse.
  const Case cases[] = {
      {"keyboard", pugil::kInviteDeviceKeyboard, 3, 2, 1, 0, "invite-keyboard"},
      {"pad that was used last", pugil::kInviteDeviceController, 1, 3, 0, 3, "invite-controller"},
      {"pad owner", pugil::kInviteDeviceController, 2, 9, 0, 2, "invite-controller-owner"},
      {"keyboard owner, no pad", pugil::kInviteDeviceController, 0, 9, 0, 1, "invite-controller-first-pad"},
      {"first pad", pugil::kInviteDeviceController, -1, 9, 0, 1, "invite-controller-first-pad"},
      {"mouse, owner", pugil::kInviteDeviceMouse, 2, 3, 1, 2, "invite-mouse-fallback"},
      {"mouse, pad", pugil::kInviteDeviceMouse, -1, 3, 1, 3, "invite-mouse-fallback"},
      {"mouse, live user", pugil::kInviteDeviceMouse, -1, 9, 2, 2, "invite-mouse-fallback"},
      {"mouse, nothing known", 7, -1, 9, 0, 0, "invite-mouse-fallback"},
  };
  int session = 0;
  for (const Case& c : cases) {
    // Drops the owner and the pad activity of the case before, which would otherwise take part in
    // this choice.
    pm::ResetMatchInput();
    if (c.owner >= 0) pm::SetMatchInputOwner({c.owner, "menu"});
    if (c.pad_user < 4) {
      // The press is what counts as activity; the release leaves no button held.
      Poll(c.pad_user, 0x1000);
      Poll(c.pad_user, 0);
    }
    pm::LiveUserIndex().store(c.live_user);
    const double before = pm::SteadySeconds();
    // Each case needs a new session name, because a repeated one is ignored as already delivered
    // and would choose no owner.
    pugil::DeliverAcceptedInvite({.session = "session-" + std::to_string(++session)}, c.device);
    const pm::MatchInputActivity input = pm::CurrentMatchInput();
    EXPECT_EQ(input.owner_user, c.user) << c.label;
    EXPECT_STREQ(input.owner_source, c.source) << c.label;
    EXPECT_TRUE(input.owner_active) << c.label;
    // The chosen time is on the SteadySeconds clock, so it cannot lie before the reading taken
    // ahead of the delivery.
    EXPECT_GE(input.owner_chosen_time, before) << c.label;
    EXPECT_EQ(Notified(), (std::vector<uint32_t>{uint32_t(c.user)})) << c.label;
  }
}

TEST_F(InviteDeliveryTest, TheGameGetsTheInvitesSessionOnceAndOnlyUnderLive) {
  service_.invite_generation = 4;
  pugil::DeliverAcceptedInvite(kInvite, pugil::kInviteDeviceKeyboard);
  // r3 carries the user and r4 the address of the record to fill.
  ctx().r3.u64 = 0;
  ctx().r4.u64 = kInfo;
  pm::InviteAcceptedInfo(ctx(), base(), pm::kPlayerMatchBase013, &Console);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(g_console_calls, 0);
  // The record holds the invitee's id at 0, the inviter's at 8 and the session at 20. The fake
  // service signs in as "code-1" unless a test changes it.
  EXPECT_EQ(U64(kInfo), pm::VirtualXuid("code-1")) << "the invitee is the own account";
  EXPECT_EQ(U64(kInfo + 8), pm::VirtualXuid("host-account"));
  // Two hex digits make one byte: "00112233aabbccdd" becomes 00 11 22 33 AA BB CC DD.
  EXPECT_EQ(Bytes(kInfo + 20, 8), (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(log_.Count("player_match invite delivered to game session=00112233aabbccdd host=host-account "
                       "generation=4"),
            1);
  // The second question finds nothing stashed: the console answers.
  pm::InviteAcceptedInfo(ctx(), base(), pm::kPlayerMatchBase013, &Console);
  EXPECT_EQ(ctx().r3.u32, 0x65Bu);
  EXPECT_EQ(g_console_calls, 1);

  // Without Live the stashed record is dropped and the console answers.
  service_.invite_generation = 5;
  pugil::DeliverAcceptedInvite({.session = "another"}, pugil::kInviteDeviceKeyboard);
  service_.live.signed_in = false;
  pm::InviteAcceptedInfo(ctx(), base(), pm::kPlayerMatchBase013, &Console);
  EXPECT_EQ(g_console_calls, 2);
  service_.live.signed_in = true;
  EXPECT_FALSE(pm::TakeAcceptedInvite());
}

TEST_F(InviteDeliveryTest, TheInviteScreenOpensThePortsPickerUnderLive) {
  ctx().r3.u64 = 1;
  pm::ShowGameInviteUi(ctx(), base(), pm::kPlayerMatchTu023, &Console);
  EXPECT_EQ(ctx().r3.u32, 0u) << "no opener: success all the same";
  EXPECT_EQ(g_console_calls, 0);
  EXPECT_EQ(log_.Count("player_match invite open user=1 guest=tu023"), 1);
  int opened = 0;
  // The opener refers to a local variable of this test, so it must be gone before anything else
  // can call it; TearDown resets it.
  pugil::SetInviteUiOpener([&] { ++opened; });
  pm::ShowGameInviteUi(ctx(), base(), pm::kPlayerMatchTu023, &Console);
  EXPECT_EQ(opened, 1);
  service_.live.signed_in = false;
  // With Live off the opener is left alone, so the count stays at 1 and the console's result is
  // returned.
  pm::ShowGameInviteUi(ctx(), base(), pm::kPlayerMatchTu023, &Console);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(g_console_calls, 1);
  EXPECT_EQ(ctx().r3.u32, 0x65Bu);
}

TEST_F(InviteDeliveryTest, TheJoinAndDeclineStepsConsumeTheInvite) {
  pugil::DeliverAcceptedInvite(kInvite, pugil::kInviteDeviceKeyboard);
  // Puts a teardown on record before the join, so the join has one whose completion must be in the
  // log exactly once.
  pm::NoteInviteTeardown("zone_left");
  // The join hook logs this guest word as it was before and after the console's step. Console does
  // not touch it, hence "true->true".
  PutU32(pm::kPlayerMatchBase013.invite_accepted, 1);
  pm::InviteJoinNoteHook(ctx(), base(), pm::kPlayerMatchBase013, &Console);
  EXPECT_EQ(ctx().r3.u32, 0x65Bu);
  EXPECT_EQ(log_.Count("invite transition teardown complete generation=0"), 1);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kConsumed);
  EXPECT_EQ(log_.Count("player_match invite join generation=0 consumed=true accepted_flag=true->true"), 1);
  // The join has already consumed the invite, so the decline logs consumed=false and still returns
  // the transition to idle.
  pm::InviteDeclineNoteHook(ctx(), base(), pm::kPlayerMatchBase013, &Console);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kIdle);
  EXPECT_EQ(log_.Count("player_match invite declined generation=0 consumed=false"), 1);
  // Both hooks run the console's step besides their own bookkeeping.
  EXPECT_EQ(g_console_calls, 2);
}

}  // namespace
}  // namespace invite_delivery_test
