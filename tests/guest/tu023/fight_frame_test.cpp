// The Title Update's fight frame, on synthetic memory in image B: its two match tests reach the network
// layer with the Title Update's return addresses, and it paces the fight on the Title Update's globals.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/image.h"
#include "guest/tu023/fight/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Image B places of the fight frame's callees.
constexpr uint32_t kCallees[] = {
    0x823F21D0u, 0x8241D570u, 0x8241D4E0u, 0x8241D2F0u, 0x823EA130u, 0x823F2298u, 0x823D3E38u, 0x823C6A50u,
    0x823D3780u, 0x823C20E0u, 0x823D3968u, 0x8245A990u, 0x824110E8u, 0x823EC218u, 0x823ED1F8u, 0x8217F110u,
    0x82181AB8u, 0x82446C98u, 0x82437130u, 0x823BC498u, 0x82437148u, 0x822509B0u, 0x8225D700u, 0x821D1D18u,
    0x821DB8A0u, 0x823A97B0u, 0x82251848u, 0x822506F8u, 0x82377488u, 0x821D3728u, 0x823F45A8u, 0x823EDC68u,
    0x823ECF98u};
constexpr uint32_t kFightFrameB = 0x823EE208u, kMatchRunningB = 0x8241D2E0u;

TEST_F(GuestTest, TheTitleUpdatesFightFrameAsksTheMatchTestsFromItsOwnCallSites) {
  ImageScope scope(guest::Image::TitleUpdate023);
  InstallTable(guest::routine_lists::tu023_fight_image_b);
  // Every query answers 0 and no time has passed.
  const auto none = [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = 0;
    c.f1.f64 = 0.0;
  };
  for (const uint32_t t : kCallees) Stub(t, none);
  Stub(kMatchRunningB, none);
  PutU32(0x83E0A1D8u, 0x40100000u);  // the work RAM pointer
  PutU32(0x83C1A8A0u, 0x8223DFD0u);  // the fight control runs
  PutU32(0x83E38778u, 7);            // the skipped frames in a row
  CallGuest(kFightFrameB);
  const auto tests = CallsTo(kMatchRunningB);
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0].lr, 0x823EE380u);
  EXPECT_EQ(tests[1].lr, 0x823EE674u);
  // Nothing to catch up: the frame is drawn and the skip count starts again.
  EXPECT_EQ(U32(0x83E38778u), 0u);
  EXPECT_EQ(U8(0x83E3877Cu), 0);
  EXPECT_EQ(U32(0x83CD57F4u), 0x40100000u);  // A5 takes the work RAM pointer
  EXPECT_EQ(CallsTo(0x823ECF98u).size(), 1u);  // the game tick
}

}  // namespace
