// The start-up wiring of the online glue: after its registration, a call through the function table at each
// hooked guest address of either image reaches the hook, which (outside online play) runs the routine that stood
// there before.
#include "src/online_runtime/online_glue.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/vela/ppc/call.h"
#include "src/launcher/online_seams.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_net_hook/guest_sockets.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/support/guest_fixture.h"

namespace pugil::online_glue_test {
namespace {

struct HookedImage {
  guest::Image image;
  std::vector<uint32_t> addresses;
};

// Every routine the glue stands in front of, by the guest addresses of the routines it replaces.
const std::vector<HookedImage> kHookedImages = {
    {guest::Image::Base013,
     {
         // online menus: the XML reader, the help-text load, the screen main text
         0x82416E80u, 0x823D4150u, 0x823D44F8u,
         // match input owner, console identity, error popup, online zone, player-match slots
         0x839C5180u, 0x839C34D0u, 0x839C34E0u, 0x839C3D98u, 0x839C38A0u, 0x839C1E18u, 0x823EAEE8u, 0x823C6AD8u,
         0x823C8958u, 0x823CCA10u, 0x823CCB00u, 0x823BD588u,
         // secure network, QoS, user name, game lobby, guest sockets
         0x839C1D48u, 0x839C1D60u, 0x839C1D78u, 0x839C1D88u, 0x839C1DA8u, 0x839C34C8u, 0x823C2200u, 0x823BDA08u,
         0x823C7BB0u, 0x823C7C28u, 0x839C1EE8u, 0x839C1F00u, 0x839C1F10u, 0x839C1F28u, 0x839C1F40u, 0x839C1F80u,
         0x839C1FB8u, 0x839C1FE0u,
         // invites, online sign-in, console sessions and their search
         0x839C3D70u, 0x839C2E38u, 0x823C7AB0u, 0x824206A8u, 0x823C6DF8u, 0x839C23E0u, 0x839C2590u, 0x839C2640u,
         0x839C26E8u, 0x839C2790u, 0x839C2838u, 0x839C28E0u, 0x839C29B8u, 0x839C2A50u, 0x839C2B00u, 0x839C2BE8u,
         0x839C2F68u,
         // the game's lobby layer: network print, leave on error, packets, inserts, connection wait and result
         0x8242AD00u, 0x82426B28u, 0x82428C20u, 0x824246D0u, 0x8241E8E8u, 0x824282C8u,
         // netplay: logic step, presentation gate, online-match flag getter, frame pump, side set-up, net sync
         0x8223DDB8u, 0x8241CC48u, 0x8241CC08u, 0x82252B90u, 0x82318618u, 0x8241DEC8u,
     }},
    {guest::Image::TitleUpdate023,
     {
         0x82417548u, 0x823D4820u, 0x823D4BC8u,
         0x839C58E0u, 0x839C3C30u, 0x839C3C40u, 0x839C44F8u, 0x839C4000u, 0x839C2578u, 0x823EB5D8u, 0x823C7100u,
         0x823C8F50u, 0x823CCFF0u, 0x823CD0E0u, 0x823BD540u,
         0x839C24A8u, 0x839C24C0u, 0x839C24D8u, 0x839C24E8u, 0x839C2508u, 0x839C3C28u, 0x823C27A8u, 0x823BD9C0u,
         0x823C81A8u, 0x823C8220u, 0x839C2648u, 0x839C2660u, 0x839C2670u, 0x839C2688u, 0x839C26A0u, 0x839C26E0u,
         0x839C2718u, 0x839C2740u,
         0x839C44D0u, 0x839C3598u, 0x823C80A8u, 0x82420E68u, 0x823C73F0u, 0x839C2B40u, 0x839C2CF0u, 0x839C2DA0u,
         0x839C2E48u, 0x839C2EF0u, 0x839C2F98u, 0x839C3040u, 0x839C3118u, 0x839C31B0u, 0x839C3260u, 0x839C3348u,
         0x839C36C8u,
         0x8242B460u, 0x82427288u, 0x82429380u, 0x82424E30u, 0x8241F0A8u, 0x82428A28u,
         0x8223DEE0u, 0x8241D320u, 0x8241D2E0u, 0x82252BD8u, 0x82318558u, 0x8241E618u,
     }},
};

class OnlineGlueTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    netplay::ResetCodeMatchesForTest();
    netplay::CurrentThreadFlags() = {};
  }
  void TearDown() override {
    netplay::ResetCodeMatchesForTest();
    GuestTest::TearDown();
  }
};

TEST_F(OnlineGlueTest, ACallThroughTheTableAtEveryHookedAddressReachesTheHookAndItsReplacedRoutine) {
  for (const HookedImage& hooked : kHookedImages) {
    SCOPED_TRACE(hooked.image == guest::Image::Base013 ? "base013" : "tu023");
    std::vector<vela::PPCFunc*> stubs;
    for (const uint32_t address : hooked.addresses) {
      Stub(address);
      stubs.push_back(vela::LookupFunction(base(), address));
    }
    RegisterOnlineGlueHooks(base(), hooked.image);
    RegisterOnlineGlueHooks(base(), hooked.image);  // a second registration changes nothing
    for (size_t i = 0; i < hooked.addresses.size(); ++i) {
      const uint32_t address = hooked.addresses[i];
      SCOPED_TRACE(::testing::Message() << std::hex << address);
      EXPECT_NE(vela::LookupFunction(base(), address), stubs[i]);
      const size_t before = CallsTo(address).size();
      ctx().r3.u64 = ctx().r4.u64 = ctx().r5.u64 = 0;
      vela::Call(ctx(), base(), address, 0x82170010u);
      ASSERT_EQ(CallsTo(address).size(), before + 1);
      EXPECT_EQ(CallsTo(address).back().lr, 0x82170010u);  // the hook keeps the caller's return address
    }
  }
}

TEST_F(OnlineGlueTest, AHookWhoseRoutineIsNotInTheTableMissesAsAnEmptySlotDoes) {
  const vela::UnresolvedCallStats before = vela::GetUnresolvedCallStats();
  RegisterOnlineGlueHooks(base(), guest::Image::Base013);
  vela::Call(ctx(), base(), 0x8241DEC8u, 0x82170010u);  // the net-sync start, not in this table
  const vela::UnresolvedCallStats after = vela::GetUnresolvedCallStats();
  EXPECT_EQ(after.count, before.count + 1);
  EXPECT_EQ(after.last_target, 0x8241DEC8u);
}

TEST_F(OnlineGlueTest, StartUpMakesBothMatchRuntimesOnceAndHandsTheServiceToTheHooksAndTheLauncher) {
  Stub(0x8241DEC8u);
  StartOnlineGlue(base(), guest::Image::Base013);
  netplay::MatchRuntime* a = MatchRuntimeOf(netplay::NetplayImage::Base013);
  netplay::MatchRuntime* b = MatchRuntimeOf(netplay::NetplayImage::TitleUpdate023);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->session(), nullptr);
  EXPECT_NE(player_match::CurrentPlayerMatchService(), nullptr);
  EXPECT_TRUE(static_cast<bool>(online::GetOnlineServiceHooks().own_friend_code));
  StartOnlineGlue(base(), guest::Image::Base013);
  EXPECT_EQ(MatchRuntimeOf(netplay::NetplayImage::Base013), a);
  vela::Call(ctx(), base(), 0x8241DEC8u, 0x82170010u);
  EXPECT_EQ(CallsTo(0x8241DEC8u).size(), 1u);  // the hooks went in with the start-up
  // A present without a match keeps both runtimes without a session.
  NetplayPresentPump(base());
  EXPECT_EQ(a->session(), nullptr);
  EXPECT_EQ(b->session(), nullptr);
  player_match::SetPlayerMatchService(nullptr);
  player_match_net::SetGuestLobbyLink(nullptr);
  online::SetOnlineServiceHooks({});
}

}  // namespace
}  // namespace pugil::online_glue_test
