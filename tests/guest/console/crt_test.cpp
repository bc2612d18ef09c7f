#include <gtest/gtest.h>

#include "guest/console/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

class ConsoleRuntimeTest : public GuestTest {};

TEST_F(ConsoleRuntimeTest, MemcpyAndMemsetReachedByAddress) {
  InstallTable((const vela::FunctionTableEntry[]){{guest::addr::Console_memcpy, &guest::Console_memcpy},
                                                   {guest::addr::Console_memset, &guest::Console_memset},
                                                   {guest::addr::Console_memset_2, &guest::Console_memset_2},
                                                   {0, nullptr}});
  PutBytes(0x82000000u, {1, 2, 3, 4, 5});
  auto snap = Snapshot();
  ctx().r3.u64 = 0x82001001u;
  ctx().r4.u64 = 0x82000000u;
  ctx().r5.u64 = 5;
  CallGuest(0x839FF460u);
  EXPECT_EQ(ctx().r3.u32, 0x82001001u) << "memcpy returns the destination";
  EXPECT_EQ(Bytes(0x82001001u, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

  ctx().r3.u64 = 0x82001002u;
  ctx().r4.u64 = 0x1FF;  // only the low byte counts
  ctx().r5.u64 = 2;
  CallGuest(0x839FF3C0u);
  EXPECT_EQ(ctx().r3.u32, 0x82001002u);
  ctx().r3.u64 = 0x82001005u;
  ctx().r4.u64 = 0x77;
  ctx().r5.u64 = 1;
  CallGuest(0x839C3A48u);
  EXPECT_EQ(Bytes(0x82001001u, 5), (std::vector<uint8_t>{1, 0xFF, 0xFF, 4, 0x77}));
  EXPECT_TRUE(snap.ChangesOutside({{0x82001001u, 5}}).empty());
}

}  // namespace
