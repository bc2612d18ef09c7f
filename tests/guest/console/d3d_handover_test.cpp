// The Direct3D runtime's device reset and persist-display call, as the stand-in records them.
#include <gtest/gtest.h>

#include "tests/guest/console/d3d_test_support.h"

namespace {

// Calls the reset and the persist-display routine with fixed register arguments and reads back
// what the log kept: a copy of the reset's whole parameter block, and the persist's texture
// address as the call's value.
class D3DHandoverTest : public pugil::testing::D3DStandInTest {};

TEST_F(D3DHandoverTest, AResetKeepsItsParametersAndAPersistItsTexture) {
  constexpr uint32_t kParams = 0x83000000;
  PutU32(kParams, 640);
  // Offset 120 is the last word of the 124-byte block; its lowest byte, 04, is read back below as
  // data[123], so a copy cut short would show.
  PutU32(kParams + 120, 0x01020304);
  ctx().r3.u64 = 0x83F00000;
  ctx().r4.u64 = kParams;
  CallGuest(guest::addr::D3D_Reset);
  EXPECT_EQ(ctx().r3.u32, 0u);
  const auto resets = vela::d3d::Log().CallsOf(vela::d3d::Op::kReset);
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].device(), 0x83F00000u);
  ASSERT_EQ(resets[0].data.size(), 124u);
  EXPECT_EQ(resets[0].data[3], 0x80u) << "640, big-endian";
  EXPECT_EQ(resets[0].data[123], 0x04u);

  ctx().r3.u64 = 0x83F00000;
  ctx().r4.u64 = 0x83100000;
  ctx().r5.u64 = 0;
  CallGuest(guest::addr::D3D_PersistDisplay);
  const auto persisted = vela::d3d::Log().CallsOf(vela::d3d::Op::kPersistDisplay);
  ASSERT_EQ(persisted.size(), 1u);
  EXPECT_EQ(persisted[0].value, 0x83100000u);
  EXPECT_STREQ(vela::d3d::OpName(vela::d3d::Op::kPersistDisplay), "PersistDisplay");
  EXPECT_STREQ(vela::d3d::OpName(vela::d3d::Op::kReset), "Reset");
}

}  // namespace
