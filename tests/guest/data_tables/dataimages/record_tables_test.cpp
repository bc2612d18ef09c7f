// The fighter data images' record address tables on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/data_tables/dataimages/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

struct UnitCase {
  const char* unit;
  uint32_t filler;
  uint32_t table;
  uint32_t records;
  uint32_t code_table_length;  // the last record's
  uint32_t sequences_from;     // first frame-sequence record
  uint32_t frames;
  uint32_t continues;
  // Telling entries: {k, R[k]}.
  std::pair<uint32_t, uint32_t> telling[6];
  uint32_t image_records_end;  // first byte after the last record
};

const UnitCase kUnits[] = {
    {"A8", guest::addr::DataImage_FillRecordTableA8, 0x83A79C3Cu, 226, 322, 45, 461, 82,
     {{0, 0x84896E40u}, {1, 0x84896E50u}, {2, 0x84896EA6u}, {44, 0x84896FE4u}, {45, 0x84896FE8u}, {224, 0x84899C4Cu}},
     0x84899DAAu},
    {"B8", guest::addr::DataImage_FillRecordTableB8, 0x83AC1594u, 222, 314, 44, 440, 81,
     {{0, 0x8491B6C8u}, {1, 0x8491B6D8u}, {3, 0x8491B734u}, {43, 0x8491B862u}, {45, 0x8491B8B2u}, {220, 0x8491E2D2u}},
     0x8491E428u},  // where blob 0 begins
    {"C8", guest::addr::DataImage_FillRecordTableC8, 0x83B0ED8Cu, 226, 322, 45, 461, 82,
     {{0, 0x849A7138u}, {1, 0x84896E50u + 0x1102F8u}, {2, 0x84896EA6u + 0x1102F8u}, {44, 0x84896FE4u + 0x1102F8u},
      {45, 0x84896FE8u + 0x1102F8u}, {224, 0x84899C4Cu + 0x1102F8u}},
     0x84899DAAu + 0x1102F8u},
};

class RecordTablesTest : public GuestTest {};

TEST_F(RecordTablesTest, EveryUnitsTableNamesItsRecordsBackToBack) {
  InstallTable(guest::routine_lists::data_tables_dataimages);
  for (const UnitCase& unit : kUnits) {
    SCOPED_TRACE(unit.unit);
    for (int run = 0; run < 2; ++run) {  // a second fill stores the same values
      const auto before = Snapshot();
      ctx().r1.u64 = kStackTop;
      CallGuest(unit.filler);
      if (run == 1) EXPECT_TRUE(before.ChangesOutside({}).empty());
      const auto changes = before.ChangesOutside({{unit.table, 4 * unit.records}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
    for (const auto& [k, value] : unit.telling) EXPECT_EQ(U32(unit.table + 4 * k), value) << k;
    const uint32_t last = U32(unit.table + 4 * (unit.records - 1));
    EXPECT_EQ(last + unit.code_table_length, unit.image_records_end);
    // The entries ascend evenly; the frame sequences hold the unit's frames and continue longs.
    uint32_t frames = 0;
    uint32_t continues = 0;
    for (uint32_t k = 0; k + 1 < unit.records; ++k) {
      const uint32_t length = U32(unit.table + 4 * (k + 1)) - U32(unit.table + 4 * k);
      EXPECT_GT(length, 0u) << k;
      EXPECT_EQ(length % 2, 0u) << k;
      if (k >= unit.sequences_from) {
        frames += length / 24;
        continues += length % 24 == 4;
      }
    }
    EXPECT_EQ(frames, unit.frames);
    EXPECT_EQ(continues, unit.continues);
  }
  // A8's table lies right after its blob table and before its frame staging area, both untouched.
  EXPECT_EQ(U32(0x83A79C3Cu - 4), 0u);
  EXPECT_EQ(U32(0x83A79FC4u), 0u);
}

}  // namespace

namespace {

class OverlayTableSlotTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_dataimages);
  }
};

TEST_F(OverlayTableSlotTest, UnitB6sSlotNamesItsOverlayTableAndNothingElseIsWritten) {
  for (int call = 0; call < 2; ++call) {
    const auto snap = Snapshot();
    CallGuest(guest::addr::DataImage_SetOverlayTableSlotB6);
    EXPECT_EQ(U32(0x83AB9368u), 0x84910688u);
    const auto outside = snap.ChangesOutside({{0x83AB9368u, 4}});
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
    EXPECT_EQ(Calls().size(), 0u) << "a leaf routine";
  }
}

}  // namespace
