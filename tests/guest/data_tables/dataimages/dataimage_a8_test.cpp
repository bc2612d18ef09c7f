// Unit A8's record address table on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/data_tables/dataimages/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

constexpr uint32_t kTable = 0x83A79C3Cu;

class DataImageA8Test : public GuestTest {};

TEST_F(DataImageA8Test, RecordTableNamesEveryRecordBackToBack) {
  InstallTable(guest::routine_lists::data_tables_dataimages);
  for (int run = 0; run < 2; ++run) {  // a second fill stores the same values
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::addr::DataImage_FillRecordTableA8);
    if (run == 1) EXPECT_TRUE(before.ChangesOutside({}).empty());
    const auto changes = before.ChangesOutside({{kTable, 4 * 226}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
  EXPECT_EQ(U32(kTable), 0x84896E40u);
  EXPECT_EQ(U32(kTable + 4), 0x84896E50u);
  EXPECT_EQ(U32(kTable + 4 * 2), 0x84896EA6u);
  EXPECT_EQ(U32(kTable + 4 * 44), 0x84896FE4u);
  EXPECT_EQ(U32(kTable + 4 * 45), 0x84896FE8u);
  EXPECT_EQ(U32(0x83A79FBCu), 0x84899C4Cu);  // R[224]
  EXPECT_EQ(U32(0x83A79FC0u), 0x84899C68u);  // R[225]: the sequence code table, 322 bytes to 0x84899DA9
  EXPECT_EQ(U32(0x83A79FC0u) + 322 - 1, 0x84899DA9u);
  EXPECT_EQ(U32(0x83A79FC4u), 0u);  // the frame staging area after the table is not touched
  EXPECT_EQ(U32(kTable - 4), 0u);   // nor the blob table before it
  // The entries ascend strictly and evenly; the frame sequences hold 461 frames and 82 continue longs.
  uint32_t frames = 0;
  uint32_t continues = 0;
  for (uint32_t k = 0; k < 225; ++k) {  // record 225, the code table, has no successor entry
    const uint32_t length = U32(kTable + 4 * (k + 1)) - U32(kTable + 4 * k);
    EXPECT_GT(length, 0u) << k;
    EXPECT_EQ(length % 2, 0u) << k;
    if (k >= 45) {
      frames += length / 24;
      continues += length % 24 == 4;
    }
  }
  EXPECT_EQ(frames, 461u);
  EXPECT_EQ(continues, 82u);
}

}  // namespace
