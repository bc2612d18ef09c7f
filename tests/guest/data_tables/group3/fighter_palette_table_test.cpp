// The fighter palette table and the two block tables built on synthetic memory, in both images: their labels,
// the outer and block offset tables, every record and block copied from its own source, the guard bits, the
// calls in order and nothing written outside the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group3/label_fillers.h"
#include "guest/data_tables/group3/routines.h"
#include "tests/guest/data_tables/table_test_support.h"

namespace fighter_palette_table_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using table_test::Copy;
using table_test::In;

constexpr uint32_t kLabels = 0x83B3E920u;
constexpr uint32_t kImage = 0x84A51580u;
constexpr uint32_t kImageSize = 27010;
constexpr uint32_t kScratch = 0x84A57F04u;
constexpr uint32_t kGuardWord = 0x84A58104u;

class FighterPaletteTableTest : public table_test::TableTest {
 protected:
  void Prepare(bool b) {
    ClearCalls();
    Install(b ? guest::addr_b::FighterPaletteTable_Build : guest::addr::FighterPaletteTable_Build,
            &guest::FighterPaletteTable_Build);
    Install(b ? guest::addr_b::TripleBlockTable_Build : guest::addr::TripleBlockTable_Build,
            &guest::TripleBlockTable_Build);
    Install(b ? guest::addr_b::SingleBlockTable_Build : guest::addr::SingleBlockTable_Build,
            &guest::SingleBlockTable_Build);
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    // The read-only blocks of the three tables, at the running image's places (image B: 0x1D0 higher).
    const uint32_t shift = b ? 0x1D0u : 0u;
    PatternAt(0x820B20B0u + shift, 0x820B8D3Cu - 0x820B20B0u);
    PatternAt(0x820B9008u + shift, 32);
  }
  // The palette table's copies: the outer table, then per block its table and its records.
  static std::vector<Copy> PaletteCopies(bool b) {
    const uint32_t shift = b ? 0x1D0u : 0u;
    std::vector<Copy> copies = {{kImage, In(0x84A580E0u), 34}};
    uint32_t j = 0;
    for (uint32_t f = 0; f < 17; ++f) {
      const uint32_t block = kImage + 0x22 + 0x680 * f;
      copies.push_back({block, In(0x84A580C4u - 0x1C * f), 26});
      const uint32_t records = f < 16 ? 10 : 2;
      for (uint32_t c = 0; c < records; ++c, ++j) {
        copies.push_back({block + 0x1A + 0xA4 * c, 0x820B8C98u + shift - 168 * j, c + 1 == records ? 162u : 164u});
      }
    }
    return copies;
  }
  // What the palette loader finds for a block and colour byte: the outer entry, then the block entry, both
  // signed, from the table's address in label 0.
  uint32_t Record(uint32_t block, uint32_t colour) const {
    const uint32_t table = U32(kLabels);
    const uint32_t blocks = table + uint32_t(int32_t(int16_t(U16(table + uint8_t(2 * block)))));
    return blocks + uint32_t(int32_t(int16_t(U16(blocks + uint8_t(2 * colour)))));
  }
};

TEST_F(FighterPaletteTableTest, BuildsTheLabelsOffsetTablesAndRecordsInImageOrder) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare(b);
    const auto before = Snapshot();
    CallGuest(b ? guest::addr_b::FighterPaletteTable_Build : guest::addr::FighterPaletteTable_Build);
    // The labels name the items back to back, in image order.
    const std::vector<Copy> copies = PaletteCopies(b);
    ASSERT_EQ(copies.size(), 180u);
    uint32_t end = kImage;
    for (uint32_t k = 0; k < 180; ++k) {
      EXPECT_EQ(U32(In(kLabels) + 4 * k), In(copies[k].destination)) << "label " << k;
      EXPECT_EQ(copies[k].destination, end) << "item " << k;
      end += copies[k].length;
    }
    EXPECT_EQ(end - kImage, kImageSize);
    EXPECT_EQ(U32(In(kLabels) + 4 * 11), In(0x84A51B80u));
    EXPECT_EQ(U32(In(kLabels) + 4 * 12), In(0x84A51C22u));
    EXPECT_EQ(U32(In(kLabels) + 4 * 177), In(0x84A57DA2u));
    EXPECT_EQ(U32(In(kLabels) + 4 * 178), In(0x84A57DBCu));
    EXPECT_EQ(U32(In(kLabels) + 4 * 179), In(0x84A57E60u));
    // The outer table, entry f = 0x22 + 0x680 f.
    for (uint32_t f = 0; f < 17; ++f) EXPECT_EQ(U16(In(kImage) + 2 * f), 0x22u + 0x680u * f) << f;
    // The block tables.
    for (uint32_t f = 0; f < 17; ++f) {
      std::vector<uint16_t> expected;
      for (uint32_t c = 0; c < 10; ++c) expected.push_back(uint16_t(f < 16 ? 0x1A + 0xA4 * c : 0x1A));
      expected.push_back(0x1A);
      expected.push_back(f < 16 ? 0x1A : 0xBE);
      expected.push_back(0);
      EXPECT_EQ(Words(In(kImage) + 0x22 + 0x680 * f, 13), expected) << "block " << f;
      EXPECT_EQ(Words(In(0x84A580C4u - 0x1C * f), 13), expected) << "block " << f;
    }
    EXPECT_EQ(U32(In(kGuardWord)), 0x3FFFFu);
    // One hook-point call, then the 180 copies.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0].target, In(guest::addr::DataInitHookPoint));
    ExpectCopies(1, guest::addr::Console_memcpy, copies);
    std::vector<Copy> records;
    for (const Copy& c : copies) {
      if (c.length > 26 && c.length != 34) records.push_back(c);
    }
    ASSERT_EQ(records.size(), 162u);
    ExpectPatternCopied(records);
    const auto changes = ChangesOutside(before, {{In(kLabels), 720},
                                                 {In(kImage), kImageSize},
                                                 {In(kScratch), kGuardWord + 4 - kScratch}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // The 2 bytes behind the image stay as they were.
    EXPECT_EQ(U16(In(kImage) + kImageSize), 0u);
  }
}

// The palette loader's lookups: colour bytes 10 and 11 repeat record 0; block 16 gives record 0 for colour
// bytes 0 to 10 and record 1 for 11; fighter 15 with colour 9 ends on the 162-byte record at 0x84A57D00.
TEST_F(FighterPaletteTableTest, LookupsByFighterAndColour) {
  Prepare(false);
  CallGuest(guest::addr::FighterPaletteTable_Build);
  EXPECT_EQ(Record(3, 10), Record(3, 0));
  EXPECT_EQ(Record(3, 11), Record(3, 0));
  EXPECT_EQ(Record(3, 0), U32(kLabels + 4 * (2 + 11 * 3)));
  for (uint32_t c = 0; c <= 10; ++c) EXPECT_EQ(Record(16, c), 0x84A57DBCu) << c;
  EXPECT_EQ(Record(16, 11), 0x84A57E60u);
  EXPECT_EQ(Record(15, 9), 0x84A57D00u);
  EXPECT_EQ(Record(15, 9), U32(kLabels + 4 * 176));
  EXPECT_EQ(Record(16, 12), 0x84A57DA2u);  // entry 12 is zero: the block table itself
}

// A second run stores the same labels, skips every guarded section and leaves the image as it was.
TEST_F(FighterPaletteTableTest, SecondRunLeavesTheImageUnchanged) {
  Prepare(false);
  CallGuest(guest::addr::FighterPaletteTable_Build);
  const auto image = Bytes(kImage, kImageSize);
  const auto labels = Longs(kLabels, 180);
  PutU16(0x84A580C4u - 0x1C * 5 + 2, 0xBEEF);  // a guarded section that ran again would overwrite this
  CallGuest(guest::addr::FighterPaletteTable_Build);
  EXPECT_EQ(U16(kImage + 0x22 + 0x680 * 5 + 2), 0xBEEFu);
  PutU16(0x84A580C4u - 0x1C * 5 + 2, 0x1A + 0xA4);
  CallGuest(guest::addr::FighterPaletteTable_Build);
  EXPECT_EQ(Bytes(kImage, kImageSize), image);
  EXPECT_EQ(Longs(kLabels, 180), labels);
  EXPECT_EQ(U32(kGuardWord), 0x3FFFFu);
}

// The block tables: one hook-point call, then their copies, no guard word, nothing read back.
TEST_F(FighterPaletteTableTest, BlockTablesCopyTheirBlocks) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    const uint32_t shift = b ? 0x1D0u : 0u;
    Prepare(b);
    auto before = Snapshot();
    CallGuest(b ? guest::addr_b::TripleBlockTable_Build : guest::addr::TripleBlockTable_Build);
    EXPECT_EQ(Longs(In(0x83B3E914u), 3), table_test::InAll({0x84A51340u, 0x84A51380u, 0x84A51420u}));
    const std::vector<Copy> triple = {{0x84A51340u, 0x820B22B0u + shift, 64},
                                      {0x84A51380u, 0x820B2210u + shift, 160},
                                      {0x84A51420u, 0x820B20B0u + shift, 352}};
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0].target, In(guest::addr::DataInitHookPoint));
    ExpectCopies(1, guest::addr::Console_memcpy, triple);
    ExpectPatternCopied(triple);
    auto changes = ChangesOutside(before, {{In(0x83B3E914u), 12}, {In(0x84A51340u), 576}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

    ClearCalls();
    before = Snapshot();
    CallGuest(b ? guest::addr_b::SingleBlockTable_Build : guest::addr::SingleBlockTable_Build);
    EXPECT_EQ(U32(In(0x83B3EDCCu)), In(0x84A58560u));
    const std::vector<Copy> single = {{0x84A58560u, 0x820B9008u + shift, 32}};
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0].target, In(guest::addr::DataInitHookPoint));
    ExpectCopies(1, guest::addr::Console_memcpy, single);
    ExpectPatternCopied(single);
    changes = ChangesOutside(before, {{In(0x83B3EDCCu), 4}, {In(0x84A58560u), 32}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The Title Update's fillers store the same labels 0x80 higher, each value 0x520 higher.
TEST_F(FighterPaletteTableTest, TitleUpdateFillersMoveLabelsAndValues) {
  ImageScope scope(guest::Image::TitleUpdate023);
  guest::FighterPaletteTable_FillLabels(base());
  guest::TripleBlockTable_FillLabels(base());
  guest::SingleBlockTable_FillLabels(base());
  EXPECT_EQ(U32(0x83B3E9A0u), 0x84A51AA0u);
  EXPECT_EQ(U32(0x83B3EC6Cu), 0x84A57E60u + 0x520u);
  EXPECT_EQ(Longs(0x83B3E994u, 3), (std::vector<uint32_t>{0x84A51860u, 0x84A518A0u, 0x84A51940u}));
  EXPECT_EQ(U32(0x83B3EE4Cu), 0x84A58A80u);
}

}  // namespace fighter_palette_table_test
