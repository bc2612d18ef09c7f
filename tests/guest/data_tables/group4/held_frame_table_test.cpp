// The held-frame table and the first fighter table's labels on synthetic memory, in both images: the offset
// table, every record's image address, zero bytes and continue address, the bytes that come with the
// executable, the guard bits over eight words, the calls in order and nothing written outside the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group4/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace held_frame_table_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::In;

constexpr uint32_t kBuildB = 0x8364F038u;  // the Title Update's twin, 0x758 above
constexpr uint32_t kLabels = 0x83B3F738u;
constexpr uint32_t kFighterLabels = 0x83B3EF50u;
constexpr uint32_t kScratchRecords = 0x83B3FB2Cu;
constexpr uint32_t kScratchRecordsEnd = 0x83B416BCu;
constexpr uint32_t kImage = 0x84A5CD08u;
constexpr uint32_t kImageEnd = 0x84A5EA92u;
constexpr uint32_t kRecords = 0x84A5CF02u;
constexpr uint32_t kScratchTable = 0x84A626F0u;
constexpr uint32_t kGuardWords[8] = {0x84A628ECu, 0x84A626E8u, 0x84A626E4u, 0x84A626E0u,
                                     0x84A626DCu, 0x84A626D8u, 0x84A626D4u, 0x84A626D0u};

uint32_t ScratchRecord(uint32_t n) { return 0x83B416A0u - 28 * n; }

// The first fighter table's labels as its builder stores them: 506 items back to back, of the lengths
// below for the items that the records name (0 to 251).
uint32_t FighterItem(uint32_t k) {
  static const std::vector<uint32_t> items = [] {
    std::vector<uint32_t> at;
    uint32_t a = 0x84A5EA98u;
    for (uint32_t k = 0; k < 506; ++k) {
      at.push_back(a);
      uint32_t length = 34;
      if (k == 0) length = 2;
      if ((k >= 5 && k <= 12) || (k >= 17 && k <= 24) || k == 45) length = 42;
      if (k == 25 || k == 26) length = 26;
      if (k >= 37 && k <= 44) length = 38;
      a += length;
    }
    return at;
  }();
  return items[k];
}

class HeldFrameTableTest : public data_tables_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The synthetic Title Update keeps the fighter table's builder 0x758 above its release place.
    static const guest::CodeRelocation kBuilder[] = {
        {guest::addr::FrameDataSet_Build, guest::addr::FrameDataSet_Build + 4, 0x758}};
    guest::SetCodeRelocations({kBuilder, 1});
  }
  void Prepare(bool b) {
    ClearCalls();
    Install(b ? kBuildB : guest::addr::HeldFrameTable_Build, &guest::HeldFrameTable_Build);
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    // The fighter table's builder stores that table's labels, as its filler does.
    Stub(In(guest::addr::FighterTableBuilder), [](vela::PPCContext&, uint8_t* m) {
      for (uint32_t k = 0; k < 506; ++k) vela::Store32(m, In(kFighterLabels) + 4 * k, In(FighterItem(k)));
    });
    // The scratch records as the executable's data holds them: a duration and an image word per record, and
    // bytes that the builder overwrites.
    for (uint32_t n = 0; n < 252; ++n) {
      PutU16(In(ScratchRecord(n)), uint16_t(1 + n % 5));
      PutU16(In(ScratchRecord(n)) + 2, uint16_t(0x8000 | n));
      for (uint32_t i = 4; i < 28; ++i) PutU8(In(ScratchRecord(n)) + i, 0xEE);
    }
  }
};

TEST_F(HeldFrameTableTest, BuildsTheOffsetTableAndEveryRecord) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare(b);
    const auto before = Snapshot();
    const uint64_t sp = ctx().r1.u64;
    CallGuest(b ? kBuildB : guest::addr::HeldFrameTable_Build);
    // Labels: the offset table, then records 0 to 251, 28 bytes apart.
    EXPECT_EQ(U32(In(kLabels)), In(kImage));
    for (uint32_t n = 0; n < 252; ++n) EXPECT_EQ(U32(In(kLabels) + 4 + 4 * n), In(kRecords + 28 * n)) << n;
    // The hook point, the fighter table's builder, then the offset table and the 252 records.
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), 2u + 253u);
    EXPECT_EQ(calls[0].target, In(guest::addr::DataInitHookPoint));
    EXPECT_EQ(calls[1].target, In(guest::addr::FighterTableBuilder));
    EXPECT_EQ(calls[2].target, In(guest::addr::Console_memcpy));
    EXPECT_EQ(calls[2].r3(), In(kImage));
    EXPECT_EQ(calls[2].r4(), In(kScratchTable));
    EXPECT_EQ(calls[2].r5(), 506u);
    for (uint32_t n = 0; n < 252; ++n) {
      EXPECT_EQ(calls[3 + n].r3(), In(kRecords + 28 * n)) << n;
      EXPECT_EQ(calls[3 + n].r4(), In(ScratchRecord(n))) << n;
      EXPECT_EQ(calls[3 + n].r5(), 28u) << n;
    }
    // The offset table.
    const std::vector<uint16_t> entries = ReadWords(In(kImage), 253);
    EXPECT_EQ(entries[0], 0x01FAu);
    EXPECT_EQ(entries[1], 0x0216u);
    EXPECT_EQ(entries[2], 0x0232u);
    EXPECT_EQ(entries[251], 0x1D6Eu);
    EXPECT_EQ(entries[252], 0u);
    for (uint32_t n = 0; n < 252; ++n) EXPECT_EQ(entries[n], 0x1FAu + 28 * n) << n;
    // Every record: the executable's duration and image word, the fighter table item, zeros, itself.
    for (uint32_t n = 0; n < 252; ++n) {
      const uint32_t record = In(kRecords + 28 * n);
      EXPECT_EQ(U16(record), 1 + n % 5) << n;
      EXPECT_EQ(U16(record + 2), 0x8000 | n) << n;
      EXPECT_EQ(U32(record + 4), U32(In(kFighterLabels) + 4 * n)) << n;
      EXPECT_EQ(Bytes(record + 8, 16), std::vector<uint8_t>(16, 0)) << n;
      EXPECT_EQ(U32(record + 24), record) << n;
      EXPECT_EQ(Bytes(In(ScratchRecord(n)), 28), Bytes(record, 28)) << n;
    }
    EXPECT_EQ(U32(In(0x84A5CF02u) + 4), In(0x84A5EA98u));
    EXPECT_EQ(U32(In(0x84A5CF1Eu) + 4), In(0x84A5EA9Au));
    EXPECT_EQ(U32(In(0x84A5D362u) + 4), In(0x84A5F044u));
    // Guard bits: 253 computed items over eight words.
    for (uint32_t w = 0; w < 7; ++w) EXPECT_EQ(U32(In(kGuardWords[w])), 0xFFFFFFFFu) << w;
    EXPECT_EQ(U32(In(kGuardWords[7])), 0x1FFFFFFFu);
    EXPECT_EQ(ctx().r1.u64, sp);
    EXPECT_EQ(ctx().lr, kTestReturn);
    const auto changes = ChangesOutside(before, {{In(kLabels), 4 * 253},
                                                 {In(kFighterLabels), 4 * 506},
                                                 {In(kScratchRecords), kScratchRecordsEnd - kScratchRecords},
                                                 {In(kImage), kImageEnd - kImage},
                                                 {In(0x84A626D0u), 28},
                                                 {In(kScratchTable), 506},
                                                 {In(0x84A628ECu), 4}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The arcade program's lookup: the entry at label 0 + 2 n added to label 0 gives record n; record 40 is the
// held-frame object's.
TEST_F(HeldFrameTableTest, LookupByIndexGivesTheRecord) {
  Prepare(false);
  CallGuest(guest::addr::HeldFrameTable_Build);
  const auto record = [this](uint32_t n) {
    const uint32_t table = U32(kLabels);
    return table + uint32_t(int32_t(int16_t(U16(table + 2 * n))));
  };
  EXPECT_EQ(record(1), 0x84A5CF1Eu);
  EXPECT_EQ(record(40), 0x84A5D362u);
  EXPECT_EQ(record(251), 0x84A5EA76u);
}

// A second run computes nothing (every guard bit is set) and copies the same scratch bytes again.
TEST_F(HeldFrameTableTest, SecondRunLeavesTheImageUnchanged) {
  Prepare(false);
  CallGuest(guest::addr::HeldFrameTable_Build);
  const auto image = Bytes(kImage, kImageEnd - kImage);
  PutU8(ScratchRecord(200) + 10, 0x77);  // a record composed again would clear this
  CallGuest(guest::addr::HeldFrameTable_Build);
  EXPECT_EQ(U8(kRecords + 28 * 200 + 10), 0x77u);
  PutU8(ScratchRecord(200) + 10, 0);
  CallGuest(guest::addr::HeldFrameTable_Build);
  EXPECT_EQ(Bytes(kImage, kImageEnd - kImage), image);
}

}  // namespace held_frame_table_test
