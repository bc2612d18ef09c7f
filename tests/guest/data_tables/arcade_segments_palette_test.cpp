// The palette-cycle builder on synthetic memory, in both images: its 136 slots, the six offset tables, the 32
// cycle lists, the 98 frames copied from a known pattern, the staging records and guard words, and nothing
// written outside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/arcade_segments/arcade_segments.h"
#include "guest/data_tables/arcade_segments/routines.h"
#include "tests/support/guest_fixture.h"

namespace arcade_segments_palette_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kSlots = 0x83B3D440u;
constexpr uint32_t kSegment = 0x84A3A598u;
constexpr uint32_t kSegmentEnd = 0x84A401F4u;
constexpr uint32_t kItems = 136;
constexpr uint32_t kStaging = 0x84A401F4u;  // item 37's record, the lowest
constexpr uint32_t kStagingEnd = 0x84A4064Cu;  // past the first guard word
constexpr uint32_t kGuard0 = 0x84A40648u;
constexpr uint32_t kGuard1 = 0x84A40274u;
constexpr uint32_t kFrames = 0x820A2218u;     // item 135's copy, the lowest
constexpr uint32_t kFramesEnd = 0x820A79FEu;  // past item 39's copy
constexpr uint32_t kFrame38 = 0x820BCAD8u;

uint8_t Pattern(uint32_t a) { return uint8_t(a * 5u + (a >> 8) * 11u + 3u); }

uint32_t Size(uint32_t k) {
  if (k < 2) return 160;
  if (k < 6) return 32;
  if (k < 38) return (k == 19 || k == 35) ? 28 : 20;
  return 230;
}

// Image A address of item k.
uint32_t Item(uint32_t k) {
  uint32_t at = kSegment;
  for (uint32_t i = 0; i < k; ++i) at += Size(i);
  return at;
}

uint32_t Source(uint32_t k) { return k == 38 ? kFrame38 : 0x820A7918u - 232u * (k - 39); }

class PaletteCyclesTest : public GuestTest {
 protected:
  static uint32_t In(uint32_t address) { return guest::GA(address); }

  void Prepare(bool b) {
    Install(b ? guest::addr_b::DataSeg_BuildPaletteCycles : guest::addr::DataSeg_BuildPaletteCycles,
            &guest::DataSeg_BuildPaletteCycles);
    Install(b ? guest::addr_b::Labels_PaletteCycles : guest::addr::Labels_PaletteCycles, &guest::Labels_PaletteCycles);
    Stub(In(guest::addr::DataInitHookPoint));
    StubMemoryCopy(In(guest::addr::Console_memcpy));
    for (uint32_t a = kFrames; a < kFramesEnd; ++a) PutU8(In(a), Pattern(a));
    for (uint32_t a = kFrame38; a < kFrame38 + 230; ++a) PutU8(In(a), Pattern(a));
    for (uint32_t a = kSegment; a < kSegmentEnd; ++a) PutU8(In(a), 0xEE);
    // Every staging byte is written: junk in the records (not in the guard words) must not survive.
    for (uint32_t a = kStaging; a < kGuard0; ++a) {
      if (a < kGuard1 || a >= kGuard1 + 4) PutU8(In(a), 0xDD);
    }
  }

  void Build(bool b) {
    CallGuest(b ? guest::addr_b::DataSeg_BuildPaletteCycles : guest::addr::DataSeg_BuildPaletteCycles);
  }

  // Entry e of the offset table at item `table`.
  uint16_t Entry(uint32_t table, uint32_t e) { return U16(In(Item(table)) + 2 * e); }
  static uint16_t Offset(uint32_t target, uint32_t table) { return uint16_t(Item(target) - Item(table)); }
};

TEST_F(PaletteCyclesTest, BuildsEveryItemFromItsSlotsAndSources) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    ClearCalls();
    Prepare(b);
    const auto before = Snapshot();
    Build(b);
    EXPECT_EQ(Item(kItems), kSegmentEnd);
    EXPECT_EQ(kSegmentEnd - kSegment, 23644u);
    for (uint32_t k = 0; k < kItems; ++k) EXPECT_EQ(U32(In(kSlots) + 4 * k), In(Item(k))) << k;
    for (uint32_t g = 0; g < 16; ++g) {
      for (uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(Entry(0, 5 * g + r), Offset(40 + 6 * g, 0)) << g;
        EXPECT_EQ(Entry(1, 5 * g + r), Offset(43 + 6 * g, 1)) << g;
      }
      EXPECT_EQ(Entry(2, g), Offset(40 + 6 * g, 2)) << g;
      EXPECT_EQ(Entry(3, g), Offset(43 + 6 * g, 3)) << g;
      EXPECT_EQ(Entry(4, g), Offset(6 + g, 4)) << g;
      EXPECT_EQ(Entry(5, g), Offset(22 + g, 5)) << g;
    }
    // The cycle lists: first, second, third, second (group 13 twice more), then the zero word.
    for (uint32_t list = 6; list < 38; ++list) {
      const uint32_t set_b = list < 22 ? 0 : 1;
      const uint32_t g = list - 6 - 16 * set_b;
      const uint32_t first = 40 + 6 * g + 3 * set_b;
      std::vector<uint32_t> expected = {In(Item(first)), In(Item(first + 1)), In(Item(first + 2)),
                                        In(Item(first + 1))};
      if (g == 13) expected.insert(expected.end(), {In(Item(first + 2)), In(Item(first + 1))});
      expected.push_back(0);
      ASSERT_EQ(4 * expected.size(), Size(list)) << list;
      for (uint32_t e = 0; e < expected.size(); ++e) EXPECT_EQ(U32(In(Item(list)) + 4 * e), expected[e]) << list;
    }
    for (uint32_t k = 38; k < kItems; ++k) {
      std::vector<uint8_t> expected(230);
      for (uint32_t i = 0; i < 230; ++i) expected[i] = Pattern(Source(k) + i);
      EXPECT_EQ(Bytes(In(Item(k)), 230), expected) << k;
    }
    // Guard words: all 32 bits of the first, six of the second; the records hold what was copied.
    EXPECT_EQ(U32(In(kGuard0)), 0xFFFFFFFFu);
    EXPECT_EQ(U32(In(kGuard1)), 0x0000003Fu);
    EXPECT_EQ(guest::arcade_segments::PaletteStaging(0), 0x84A405A8u);
    EXPECT_EQ(guest::arcade_segments::PaletteStaging(1), 0x84A40508u);
    EXPECT_EQ(guest::arcade_segments::PaletteStaging(31), kGuard1 + 4);  // the second guard word among them
    EXPECT_EQ(guest::arcade_segments::PaletteStaging(32) + 20, kGuard1);
    EXPECT_EQ(guest::arcade_segments::PaletteStaging(37), kStaging);
    for (uint32_t k = 0; k < 38; ++k) {
      EXPECT_EQ(Bytes(In(guest::arcade_segments::PaletteStaging(k)), Size(k)), Bytes(In(Item(k)), Size(k))) << k;
    }
    // One hook-point call after the filler, then one copy per item, in item order.
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), 1 + kItems);
    EXPECT_EQ(calls[0].target, In(guest::addr::DataInitHookPoint));
    for (uint32_t k = 0; k < kItems; ++k) {
      EXPECT_EQ(uint32_t(calls[1 + k].r[0]), In(Item(k))) << k;
      EXPECT_EQ(uint32_t(calls[1 + k].r[1]),
                k < 38 ? In(guest::arcade_segments::PaletteStaging(k)) : In(Source(k))) << k;
      EXPECT_EQ(uint32_t(calls[1 + k].r[2]), Size(k)) << k;
    }
    const auto changes = before.ChangesOutside(
        {{In(kSlots), 4 * kItems}, {In(kSegment), kSegmentEnd - kSegment}, {In(kStaging), kStagingEnd - kStaging}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(PaletteCyclesTest, TellingValues) {
  Prepare(false);
  Build(false);
  for (uint32_t e = 0; e < 5; ++e) EXPECT_EQ(Entry(0, e), 0x061Cu);
  for (uint32_t e = 5; e < 10; ++e) EXPECT_EQ(Entry(0, e), 0x0B80u);
  EXPECT_EQ(Entry(4, 12), 0x0130u);
  EXPECT_EQ(Entry(4, 13), 0x0144u);
  EXPECT_EQ(Entry(4, 14), 0x0160u);
  EXPECT_EQ(Item(19), 0x84A3A85Cu);
  const uint32_t list19[7] = {Item(118), Item(119), Item(120), Item(119), Item(120), Item(119), 0};
  for (uint32_t e = 0; e < 7; ++e) EXPECT_EQ(U32(0x84A3A85Cu + 4 * e), list19[e]) << e;
  EXPECT_EQ(Item(52) + 8, 0x84A3B684u);
  // Items 38 and 39 appear in no list and no offset table.
  for (uint32_t table = 0; table < 6; ++table) {
    for (uint32_t e = 0; e < Size(table) / 2; ++e) {
      EXPECT_NE(uint32_t(Entry(table, e)), Item(38) - Item(table));
      EXPECT_NE(uint32_t(Entry(table, e)), Item(39) - Item(table));
    }
  }
  for (uint32_t list = 6; list < 38; ++list) {
    for (uint32_t e = 0; e < Size(list) / 4; ++e) {
      EXPECT_NE(U32(Item(list) + 4 * e), Item(38));
      EXPECT_NE(U32(Item(list) + 4 * e), Item(39));
    }
  }
}

// A staging record whose guard bit is already set is copied as it stands; the others are filled as usual.
// A second run fills nothing again and copies every record again.
TEST_F(PaletteCyclesTest, SetGuardBitCopiesTheRecordUnfilled) {
  Prepare(false);
  const uint32_t record4 = guest::arcade_segments::PaletteStaging(4);
  const uint32_t record33 = guest::arcade_segments::PaletteStaging(33);
  PutU32(kGuard0, 0x00000010u);
  PutU32(kGuard1, 0x00000002u);
  Build(false);
  EXPECT_EQ(Bytes(Item(4), 32), std::vector<uint8_t>(32, 0xDD));
  EXPECT_EQ(Bytes(record33, 20), std::vector<uint8_t>(20, 0xDD));
  EXPECT_EQ(Bytes(Item(33), 20), std::vector<uint8_t>(20, 0xDD));
  EXPECT_EQ(U32(kGuard0), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kGuard1), 0x3Fu);
  EXPECT_EQ(U16(Item(2)), Offset(40, 2));
  PutU16(record4, 0x1234);
  PutU16(Item(5), 0);
  Build(false);
  EXPECT_EQ(U16(Item(4)), 0x1234u);
  EXPECT_EQ(U16(Item(5)), Offset(22, 5));
}

}  // namespace arcade_segments_palette_test
