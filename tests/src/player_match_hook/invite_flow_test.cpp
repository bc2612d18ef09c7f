// One accepted invite from the port's prompt to the game's join of the inviter's session, through every hook on
// the way, as the game calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/console/kernel/imports.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/player_match_hook/invite_delivery.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/session_hooks.h"
#include "src/player_match_hook/signin_gate.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace invite_flow_test {
namespace {

namespace pm = pugil::player_match;
constexpr uint32_t kListener = 0x7100;
constexpr uint32_t kInfo = 0x400B0000u;
constexpr uint32_t kSessionInformation = 0x400B1000u;

int g_console_calls = 0;
void Console(vela::PPCContext& ctx, uint8_t*) {
  ++g_console_calls;
  ctx.r3.u64 = 1;
}
// The console's session create, which runs on.
void CreatePending(vela::PPCContext& ctx, uint8_t*) {
  ++g_console_calls;
  ctx.r3.u64 = 997;
}

class InviteFlowTest : public pugil::testing::PlayerMatchKernelTest {
 protected:
  void SetUp() override {
    PlayerMatchKernelTest::SetUp();
    pm::ResetLastGateResult();
    g_console_calls = 0;
    guest::console::ResetNotifications();
    guest::console::AddNotificationListener(kListener, ~uint64_t(0));
    Stub(pm::kSignInBase013.local_users_refresh);
  }
  void TearDown() override {
    guest::console::ResetNotifications();
    PlayerMatchKernelTest::TearDown();
  }
};

TEST_F(InviteFlowTest, AnAcceptedInviteEndsInTheJoinOfItsSession) {
  const pm::PlayerMatchImage& image = pm::kPlayerMatchBase013;
  service_.invite_generation = 1;
  pugil::DeliverAcceptedInvite({.session = "a1b2c3d4e5f60718", .player = "inviter"}, pugil::kInviteDeviceController);
  uint32_t id = 0, user = 0;
  ASSERT_TRUE(guest::console::NextNotification(kListener, 0, &id, &user));
  EXPECT_EQ(user, 1u);

  // The game's notification handling asks for the invite's details.
  ctx().r3.u64 = user;
  ctx().r4.u64 = kInfo;
  pm::InviteAcceptedInfo(ctx(), base(), image, &Console);
  ASSERT_EQ(ctx().r3.u32, 0u);

  // The game tick's confirmation asks for sign-in every frame; the game's sign-in runs once.
  for (int frame = 0; frame < 3; ++frame) {
    ctx().r3.u64 = 0;
    ctx().lr = pm::kSignInBase013.confirm_gate_return;
    pm::RequestOnlineSignIn(ctx(), base(), image, pm::kSignInBase013, &Console, &Console);
    EXPECT_EQ(ctx().r3.u32, 1u);
  }
  EXPECT_EQ(pm::CurrentInviteTransition().confirm_repeats_skipped, 2u);

  // The join step, then the joining session with the session key from the invite's details.
  PutU32(image.invite_accepted, 1);
  pm::InviteJoinNoteHook(ctx(), base(), image, &Console);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kConsumed);
  PutBytes(kSessionInformation, Bytes(kInfo + 20, 8));
  ctx().r3.u64 = 0;  // joining
  ctx().r8.u64 = kSessionInformation;
  pm::SessionCreate(ctx(), base(), image, pm::kSessionBase013, &CreatePending);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kJoining);
  EXPECT_EQ(service_.joins, (std::vector<std::string>{"a1b2c3d4e5f60718"}));
  EXPECT_EQ(ctx().r3.u32, 997u);
  EXPECT_EQ(pm::CurrentMatchInput().owner_user, 1) << "the invite's owner plays";
  EXPECT_EQ(g_console_calls, 3) << "one sign-in, the join step and the session create";
}

}  // namespace
}  // namespace invite_flow_test
