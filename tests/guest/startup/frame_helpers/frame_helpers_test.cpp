// The three leaf helpers of the frame and image code on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/startup/frame_helpers/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the guest routines as real calls: each test seeds guest memory, puts the arguments in the
// registers from r3 up, calls the routine and reads the results back from memory. A snapshot taken
// just before the call then proves that no byte outside the expected ranges changed. SetUp has to
// install the routine table first, since the calls go by guest address.
constexpr uint32_t kKeys = 0x83C75928u, kValues = 0x83C739E8u;

class FrameHelpersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_frame_helpers);
  }
};

TEST_F(FrameHelpersTest, VectorFromThreeFloatsWritesTwelveBytes) {
  PutFloat(0x40000010u, 1.5f);
  PutFloat(0x40000100u, -2.0f);
  PutU32(0x40000204u, 0x7F800001u);  // a signalling NaN keeps its bits
  PutU32(0x4100000Cu, 0xCAFEF00Du);
  ctx().r3.u64 = 0x41000000u;
  ctx().r4.u64 = 0x40000010u;
  ctx().r5.u64 = 0x40000100u;
  ctx().r6.u64 = 0x40000204u;
  const auto before = Snapshot();
  CallGuest(addr::Vec3_SetFromPointers);
  EXPECT_EQ(Float(0x41000000u), 1.5f);
  EXPECT_EQ(Float(0x41000004u), -2.0f);
  EXPECT_EQ(U32(0x41000008u), 0x7F800001u);
  EXPECT_EQ(U32(0x4100000Cu), 0xCAFEF00Du);
  EXPECT_TRUE(before.ChangesOutside({{0x41000000u, 12}}).empty());
}

TEST_F(FrameHelpersTest, TranslationMatrixTakesTheIdentityRowsAndTheVectorAtAlignedAddresses) {
  for (uint32_t i = 0; i < 12; ++i) PutU32(0x8200DB40u + 4 * i, 0x10000000u + i);
  PutWords(0x40000020u, {0xA0, 0xA1, 0xA2, 0xA3});
  // Both values of the matrix address round down to 0x41000000: 0x41000009 with its low four bits
  // dropped gives the same 64 bytes. The vector address 0x4000002F likewise reads from 0x40000020.
  for (uint32_t matrix : {0x41000000u, 0x41000009u}) {
    SCOPED_TRACE(matrix);
    // The refill covers 16 bytes more than the matrix and wipes the first pass's result, so the
    // second pass cannot succeed on leftovers.
    for (uint32_t i = 0; i < 0x50; ++i) PutU8(0x41000000u + i, 0xEE);
    ctx().r3.u64 = matrix;
    ctx().r4.u64 = 0x4000002Fu;  // the low four bits are ignored
    const auto before = Snapshot();
    CallGuest(addr::Matrix_BuildTranslation);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(U32(0x41000000u + 4 * i), 0x10000000u + i) << i;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x41000030u + 4 * i), 0xA0u + i) << i;
    EXPECT_TRUE(before.ChangesOutside({{0x41000000u, 64}}).empty());
  }
}

TEST_F(FrameHelpersTest, RegistryAddTakesTheFirstFreeSlotAndLeavesAFullRegistryAlone) {
  PutU32(kKeys + 0, 0x111);
  PutU32(kKeys + 4, 0x222);
  PutU32(kKeys + 12, 0x444);  // slot 2 is free, slot 3 is not
  ctx().r3.u64 = 0x50000000u;
  ctx().r4.u64 = 77;
  auto before = Snapshot();
  CallGuest(addr::ImageRegistry_Add);
  // Keys and values are parallel arrays, so the free slot 2 puts both words at byte offset 8.
  EXPECT_EQ(U32(kKeys + 8), 0x50000000u);
  EXPECT_EQ(U32(kValues + 8), 77u);
  EXPECT_TRUE(before.ChangesOutside({{kKeys + 8, 4}, {kValues + 8, 4}}).empty());

  // Keys start at 1 because a zero key marks a free slot. The 2,000 value words take 0x1F40 bytes
  // and end exactly where the keys begin, so an index past the end of the values would land in the
  // keys.
  for (uint32_t i = 0; i < 2000; ++i) PutU32(kKeys + 4 * i, i + 1);
  PutU32(kKeys + 4 * 2000, 0);  // the word after the table is not a slot
  before = Snapshot();
  CallGuest(addr::ImageRegistry_Add);
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace
