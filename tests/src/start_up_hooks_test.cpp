// The game text, menu text, message-box, fight-area and extra fighters' results hooks placed at start-up in the
// running image's table: a call through the table at each hooked address reaches the hook, which (with its options
// off) runs the routine that stood there.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/vela/ppc/call.h"
#include "src/character/roster_cells_hook.h"
#include "src/character/vezov_results_hook.h"
#include "src/fight_area.h"
#include "src/localization/game_text_hooks.h"
#include "src/localization/menu_text_hook.h"
#include "src/message_box_hook.h"
#include "tests/support/guest_fixture.h"

namespace host_start_up_hooks_test {

namespace {

struct HookedImage {
  guest::Image image;
  std::vector<uint32_t> addresses;
};

const HookedImage kHookedImages[] = {
    {guest::Image::Base013,
     {0x823CFB10u, 0x823DB3D0u, 0x8362C0B0u, 0x82181AA8u, 0x823ED578u, 0x823EBB28u, 0x823F5118u, 0x82177590u, 0x823F75D8u,
      0x823FFDC8u, 0x82439830u, 0x839C3D48u, 0x82177728u, 0x823C8E80u, 0x823C33C8u, 0x823C8468u,
      0x823C85E0u, 0x823C8540u, 0x823CE430u, 0x823CDBF8u}},
    {guest::Image::TitleUpdate023,
     {0x823D00F0u, 0x823DBAB0u, 0x8362C828u, 0x82181AB8u, 0x823EDC68u, 0x823EC218u, 0x823F5888u, 0x821775B0u, 0x823F7D48u,
      0x82400478u, 0x82439FA0u, 0x839C44A8u, 0x82177748u, 0x823C9478u, 0x823C3970u, 0x823C8A60u,
      0x823C8BD8u, 0x823C8B38u, 0x823CEA10u, 0x823CE1D8u}},
};

class StartUpHooksTest : public pugil::testing::GuestTest {};

TEST_F(StartUpHooksTest, EveryHookStandsInFrontOfItsRoutine) {
  for (const HookedImage& hooked : kHookedImages) {
    SCOPED_TRACE(hooked.image == guest::Image::Base013 ? "base013" : "tu023");
    std::vector<vela::PPCFunc*> stubs;
    for (const uint32_t address : hooked.addresses) {
      Stub(address);
      stubs.push_back(vela::LookupFunction(base(), address));
    }
    pugil::RegisterGameTextHooks(base(), hooked.image);
    pugil::RegisterFightAreaHooks(base(), hooked.image);
    pugil::RegisterMenuTextHook(base(), hooked.image);
    pugil::RegisterMessageBoxHook(base(), hooked.image);
    pugil::character::RegisterRosterCellsHook(base(), hooked.image);
    pugil::character::RegisterVezovResultsHooks(base(), hooked.image);
    for (size_t i = 0; i < hooked.addresses.size(); ++i) {
      const uint32_t address = hooked.addresses[i];
      SCOPED_TRACE(::testing::Message() << std::hex << address);
      EXPECT_NE(vela::LookupFunction(base(), address), stubs[i]);
      const size_t before = CallsTo(address).size();
      ctx().r3.u64 = 0x40000000u;
      ctx().r4.u64 = ctx().r5.u64 = 0;
      vela::Call(ctx(), base(), address, 0x82170010u);
      ASSERT_EQ(CallsTo(address).size(), before + 1);
      EXPECT_EQ(CallsTo(address).back().lr, 0x82170010u);
    }
  }
}

}  // namespace

}  // namespace host_start_up_hooks_test
