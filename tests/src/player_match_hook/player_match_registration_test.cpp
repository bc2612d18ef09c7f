// The player-match hooks as the start-up places them: the online sign-in raises its popup through the game's own
// popup routine, past the popup hook that stands in front of it.
#include <gtest/gtest.h>

#include "src/online_runtime/online_glue.h"
#include "src/player_match_hook/signin_gate.h"
#include "src/player_match_hook/zone_slot_hooks.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace player_match_registration_test {
namespace {

namespace pm = pugil::player_match;

class PlayerMatchRegistrationTest : public pugil::testing::PlayerMatchKernelTest {};

TEST_F(PlayerMatchRegistrationTest, TheSignInsOwnPopupBypassesThePopupHook) {
  for (const guest::Image image : {guest::Image::Base013, guest::Image::TitleUpdate023}) {
    const bool tu023 = image == guest::Image::TitleUpdate023;
    const pm::SignInImage& signin = tu023 ? pm::kSignInTu023 : pm::kSignInBase013;
    const uint32_t popup = tu023 ? 0x823EB5D8u : 0x823EAEE8u;
    Stub(popup);
    Stub(signin.hook_address);
    pugil::player_match::RegisterPlayerMatchHooks(base(), image);
    service_.live.signed_in = false;
    pm::ClearLastPopupCode();
    ctx().r3.u64 = 1;
    vela::Call(ctx(), base(), signin.hook_address, 0x82170010u);
    EXPECT_EQ(ctx().r3.u32, 0u);
    ASSERT_EQ(CallsTo(popup).size(), 1u);
    EXPECT_EQ(CallsTo(popup)[0].r3(), 14u);
    EXPECT_EQ(CallsTo(popup)[0].r4(), 100u);
    EXPECT_EQ(pm::LastPopupCode(), 0u) << "the popup hook did not see it";
    EXPECT_TRUE(CallsTo(signin.hook_address).empty()) << "the game's sign-in did not run";
    ClearCalls();
  }
}

}  // namespace
}  // namespace player_match_registration_test
