// The Title Update's reset of a lobby slot record in image B on a synthetic 616-byte record: the release's
// fields and the four received bytes cleared, everything else kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "guest/core/image.h"
#include "guest/tu023/interface/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kRecord = 0x83C23DC8u, kBytes = 616;

class LobbySlotRecordResetTest : public GuestTest {};

TEST_F(LobbySlotRecordResetTest, ClearsTheStatisticsAndTheReceivedBytes) {
  ImageScope scope(guest::Image::TitleUpdate023);
  InstallTable(guest::routine_lists::tu023_interface_image_b);
  for (uint32_t i = 0; i < kBytes; ++i) PutU8(kRecord + i, 0xA5);
  ctx().r1.u64 = kStackTop;
  CallWith(guest::addr_b::LobbySlotRecord_Reset, {kRecord});
  std::set<uint32_t> cleared = {1};
  for (uint32_t at : {8u, 12u, 156u, 160u, 164u, 168u}) {
    for (uint32_t i = 0; i < 4; ++i) cleared.insert(at + i);
  }
  for (uint32_t at : {20u, 88u, 172u, 240u, 308u, 376u}) {
    for (uint32_t i = 0; i < 68; ++i) cleared.insert(at + i);
  }
  for (uint32_t i = 444; i < 448; ++i) cleared.insert(i);
  for (uint32_t i = 0; i < kBytes; ++i) EXPECT_EQ(U8(kRecord + i), cleared.count(i) != 0 ? 0 : 0xA5) << i;
}

}  // namespace
