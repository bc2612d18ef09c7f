// The Direct3D runtime's texture-address setter: the header's memory word and the fetch word that carries the
// address, and the call as the stand-in records it.
#include <gtest/gtest.h>

#include "tests/guest/console/d3d_test_support.h"

namespace {

namespace tex = vela::d3d::tex;

class D3DTextureAddressTest : public pugil::testing::D3DStandInTest {};

TEST_F(D3DTextureAddressTest, TheAddressGoesIntoTheHeaderAndFetchWordOneKeepsItsLow12Bits) {
  constexpr uint32_t kHeader = 0x83000000u;
  PutU32(kHeader + tex::kAddress, 0x1A000000u);
  for (uint32_t i = 0; i < 6; ++i) PutU32(kHeader + tex::kFetch + 4 * i, 0x11111111u * (i + 1));
  const auto before = Snapshot();
  ctx().r3.u64 = kHeader;
  ctx().r4.u64 = 0x1B234567u;
  CallGuest(guest::addr::XG_SetTextureAddress);
  EXPECT_EQ(U32(kHeader + tex::kAddress), 0x1B234567u);
  EXPECT_EQ(U32(kHeader + tex::kFetch + 4), 0x1B234000u | (0x22222222u & 0xFFFu));
  const auto changes = before.ChangesOutside(
      {{kHeader + tex::kAddress, 4}, {kHeader + tex::kFetch + 4, 4}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  const auto calls = vela::d3d::Log().CallsOf(vela::d3d::Op::kSetTextureAddress);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r[0], kHeader);
  EXPECT_EQ(calls[0].old_value, 0x1A000000u);
  EXPECT_EQ(calls[0].value, 0x1B234567u);
}

}  // namespace
