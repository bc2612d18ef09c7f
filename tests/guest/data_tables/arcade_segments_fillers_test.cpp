// The label-table fillers of the first start-up group of arcade data segments, in both images: each stores
// its slots, in slot order, with the addresses of its segment's items, and writes nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/arcade_segments/arcade_segments.h"
#include "guest/data_tables/arcade_segments/routines.h"
#include "tests/support/guest_fixture.h"

namespace arcade_segments_fillers_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Addresses advancing by the sizes given, from a first one.
std::vector<uint32_t> Run(uint32_t first, const std::vector<uint32_t>& sizes) {
  std::vector<uint32_t> a;
  for (const uint32_t s : sizes) {
    a.push_back(first);
    first += s;
  }
  return a;
}

std::vector<uint32_t> Repeat(std::vector<uint32_t> v, uint32_t value, uint32_t count) {
  v.insert(v.end(), count, value);
  return v;
}

struct Case {
  std::string name;
  uint32_t a;
  uint32_t b;
  vela::PPCFunc* fn;
  uint32_t first_slot;
  std::vector<uint32_t> values;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"tile bank B",
                   guest::addr::Labels_TileBankB,
                   guest::addr_b::Labels_TileBankB,
                   &guest::Labels_TileBankB,
                   0x83B3C904u,
                   {0x84A04E50u}});
  cases.push_back({"tile bank",
                   guest::addr::Labels_TileBank,
                   guest::addr_b::Labels_TileBank,
                   &guest::Labels_TileBank,
                   0x83B3C908u,
                   {0x84A0D250u, 0x84A15250u, 0x84A152F0u, 0x84A156F0u}});
  std::vector<uint32_t> blocks = {128, 64, 80,  112, 112, 96, 96,  112, 128, 112,
                                  96,  96, 128, 112, 80,  80, 480, 624, 432};
  blocks = Repeat(blocks, 624, 13);
  blocks.insert(blocks.end(), {368, 480, 368});
  blocks = Repeat(blocks, 480, 13);
  cases.push_back({"block set", guest::addr::Labels_BlockSet, guest::addr_b::Labels_BlockSet, &guest::Labels_BlockSet,
                   0x83B3CF54u, Run(0x84A27918u, blocks)});
  std::vector<uint32_t> run102;
  for (uint32_t t = 0; t < 6; ++t) {
    run102.push_back(0x84A2C248u + 2080 * t);
    for (uint32_t f = 0; f < 16; ++f) run102.push_back(0x84A2C268u + 2080 * t + 128 * f);
  }
  cases.push_back({"block run of 102", guest::addr::Labels_BlockRun102, guest::addr_b::Labels_BlockRun102,
                   &guest::Labels_BlockRun102, 0x83B3D014u, run102});
  cases.push_back({"block run of 5",
                   guest::addr::Labels_BlockRun5,
                   guest::addr_b::Labels_BlockRun5,
                   &guest::Labels_BlockRun5,
                   0x83B3D2DCu,
                   {0x84A2FAE8u, 0x84A2FB2Cu, 0x84A2FB70u, 0x84A2FBB4u, 0x84A2FBF8u}});
  std::vector<uint32_t> run35 = {0x84A2FC40u, 0x84A2FC80u};
  for (uint32_t i = 0; i < 33; ++i) run35.push_back(0x84A2FC90u + 4 * i);
  cases.push_back({"item run of 35", guest::addr::Labels_ItemRun35, guest::addr_b::Labels_ItemRun35,
                   &guest::Labels_ItemRun35, 0x83B3D2F0u, run35});
  std::vector<uint32_t> palette = {160, 160, 32, 32, 32, 32};
  for (uint32_t set = 0; set < 2; ++set) {
    for (uint32_t g = 0; g < 16; ++g) palette.push_back(g == 13 ? 28 : 20);
  }
  palette = Repeat(palette, 230, 98);
  cases.push_back({"palette cycles", guest::addr::Labels_PaletteCycles, guest::addr_b::Labels_PaletteCycles,
                   &guest::Labels_PaletteCycles, 0x83B3D440u, Run(0x84A3A598u, palette)});
  return cases;
}

class ArcadeSegmentFillersTest : public GuestTest {};

TEST_F(ArcadeSegmentFillersTest, EachFillerStoresItsSliceAndNothingElse) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.name + (b ? " (image B)" : " (image A)"));
      Install(b ? c.b : c.a, c.fn);
      const uint32_t slots = guest::GA(c.first_slot);
      for (uint32_t k = 0; k < c.values.size() + 2; ++k) PutU32(slots - 4 + 4 * k, 0xA5A5A5A5u);
      const auto before = Snapshot();
      ctx().r10.u64 = 0x1234;
      CallGuest(b ? c.b : c.a);
      for (uint32_t k = 0; k < c.values.size(); ++k) {
        // Every stored address moves with its segment: 0x520 on in image B.
        EXPECT_EQ(U32(slots + 4 * k), c.values[k] + (b ? 0x520u : 0u)) << k;
      }
      EXPECT_EQ(U32(slots - 4), 0xA5A5A5A5u);
      EXPECT_EQ(U32(slots + 4 * uint32_t(c.values.size())), 0xA5A5A5A5u);
      const auto changes = before.ChangesOutside({{slots, 4 * uint32_t(c.values.size())}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
      EXPECT_TRUE(Calls().empty());
    }
  }
}

// Image B keeps the label slots 0x80 higher, the segments 0x520 higher and the read-only copies 0x190 higher.
TEST_F(ArcadeSegmentFillersTest, ImageBMovesSlotsSegmentsAndSources) {
  ImageScope scope(guest::Image::TitleUpdate023);
  // Label slots move by 0x80 in image B.
  EXPECT_EQ(guest::GA(0x83B3C908u), 0x83B3C988u);
  EXPECT_EQ(guest::GA(0x84A0D250u), 0x84A0D770u);
  // Read-only copies move by 0x190.
  EXPECT_EQ(guest::GA(0x8207EC50u), 0x8207EDE0u);
  // Frame 38's block is also block 2 of the 230-byte cell-block table, whose Title Update copy lies at
  // 0x820BCCA8, right above that table's block 4 (0x820BCBC0): it moves with the cell blocks, by 0x1D0.
  EXPECT_EQ(guest::GA(0x820BCAD8u), 0x820BCCA8u);
}

TEST(ArcadeSegmentSlices, SpawnAndFrameSequenceSlicesHoldTheirItems) {
  namespace s = guest::arcade_segments;
  const auto& spawn = s::SliceOf(s::Slice::kStageSpawnLists);
  ASSERT_EQ(spawn.labels.size(), 73u);
  EXPECT_EQ(spawn.first_slot, 0x83B3CE30u);
  EXPECT_EQ(spawn.labels[0], 0x84A24CA8u);
  EXPECT_EQ(spawn.labels[72], spawn.labels[0]);  // slot 72 names the table a second time
  EXPECT_EQ(spawn.labels[1], 0x84A24CA8u + 300);
  EXPECT_EQ(spawn.labels[71] + 422, 0x84A2627Eu);  // list 71, the last, is 422 bytes
  const auto& seq = s::SliceOf(s::Slice::kFrameSequences);
  ASSERT_EQ(seq.labels.size(), 81u);
  EXPECT_EQ(seq.first_slot, 0x83B3C928u);
  const std::vector<std::pair<uint32_t, uint32_t>> spots = {
      {0, 0x84A1FFD0u},  {1, 0x84A2000Au},  {30, 0x84A200CAu}, {31, 0x84A200D8u}, {32, 0x84A200F8u}, {35, 0x84A2062Cu},
      {36, 0x84A20684u}, {37, 0x84A20694u}, {49, 0x84A2103Cu}, {50, 0x84A21044u}, {51, 0x84A21094u}, {60, 0x84A211D8u},
      {61, 0x84A211E0u}, {62, 0x84A21288u}, {68, 0x84A21360u}, {69, 0x84A21388u}, {72, 0x84A2145Au}, {73, 0x84A2149Cu}};
  for (const auto& [k, address] : spots) EXPECT_EQ(seq.labels[k], address) << k;
  EXPECT_EQ(seq.labels[80] + 206, 0x84A21B0Cu);
  // The tile-bank slice lies before the frame-sequence slice.
  EXPECT_LE(s::SliceOf(s::Slice::kTileBank).first_slot + 16, seq.first_slot);
}

// The two fillers that their builders call directly store their slices alone.
TEST_F(ArcadeSegmentFillersTest, DirectFillersStoreTheirSlicesAlone) {
  namespace s = guest::arcade_segments;
  struct Direct {
    void (*fill)(uint8_t*);
    s::Slice slice;
    uint32_t first_slot;
    uint32_t count;
  };
  const Direct directs[] = {{&s::Labels_FrameSequences, s::Slice::kFrameSequences, 0x83B3C928u, 81},
                            {&s::Labels_StageSpawnLists, s::Slice::kStageSpawnLists, 0x83B3CE30u, 73}};
  for (const Direct& d : directs) {
    SCOPED_TRACE(d.first_slot);
    const auto before = Snapshot();
    d.fill(base());
    const auto& labels = s::SliceOf(d.slice).labels;
    ASSERT_EQ(labels.size(), d.count);
    for (uint32_t k = 0; k < d.count; ++k) EXPECT_EQ(U32(d.first_slot + 4 * k), labels[k]) << k;
    const auto changes = before.ChangesOutside({{d.first_slot, 4 * d.count}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace arcade_segments_fillers_test
