// The tile-bank and block-set builders on synthetic memory, in both images: the read-only copies filled with a
// pattern that tells every source byte apart, each builder's slots, every item copied from its own source,
// the calls in their order, and nothing written outside the slots and the segment.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/arcade_segments/arcade_segments.h"
#include "guest/data_tables/arcade_segments/routines.h"
#include "tests/support/guest_fixture.h"

namespace arcade_segments_copies_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// The byte the synthetic executable keeps at image A address a of its read-only data.
uint8_t Pattern(uint32_t a) { return uint8_t(a * 7u + (a >> 8) * 13u + (a >> 16) + 1u); }

struct Item {
  uint32_t address;
  uint32_t size;
  uint32_t source;
};

struct Case {
  std::string name;
  uint32_t builder_a;
  uint32_t builder_b;
  vela::PPCFunc* builder;
  uint32_t filler_a;
  uint32_t filler_b;
  vela::PPCFunc* filler;
  uint32_t slots;
  uint32_t segment;
  uint32_t segment_end;
  uint32_t sources;
  uint32_t sources_end;
  uint32_t hook_calls;
  std::vector<Item> items;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"tile bank", guest::addr::DataSeg_BuildTileBank, guest::addr_b::DataSeg_BuildTileBank,
                   &guest::DataSeg_BuildTileBank, guest::addr::Labels_TileBank, guest::addr_b::Labels_TileBank,
                   &guest::Labels_TileBank, 0x83B3C908u, 0x84A0D250u, 0x84A157B0u, 0x8207EC50u, 0x820871B0u, 1,
                   {{0x84A0D250u, 32768, 0x8207F1B0u},
                    {0x84A15250u, 160, 0x8207F110u},
                    {0x84A152F0u, 1024, 0x8207ED10u},
                    {0x84A156F0u, 192, 0x8207EC50u}}});
  const std::vector<uint32_t> sizes = {128, 64,  80,  112, 112, 96,  96,  112, 128, 112, 96,  96,  128, 112, 80,  80,
                                       480, 624, 432, 624, 624, 624, 624, 624, 624, 624, 624, 624, 624, 624, 624, 624,
                                       368, 480, 368, 480, 480, 480, 480, 480, 480, 480, 480, 480, 480, 480, 480, 480};
  std::vector<Item> blocks;
  uint32_t at = 0x84A27918u;
  uint32_t source = 0x8209AD48u;
  for (const uint32_t s : sizes) {
    source -= s;
    blocks.push_back({at, s, source});
    at += s;
  }
  cases.push_back({"block set", guest::addr::DataSeg_BuildBlockSet, guest::addr_b::DataSeg_BuildBlockSet,
                   &guest::DataSeg_BuildBlockSet, guest::addr::Labels_BlockSet, guest::addr_b::Labels_BlockSet,
                   &guest::Labels_BlockSet, 0x83B3CF54u, 0x84A27918u, 0x84A2C248u, 0x82096418u, 0x8209AD48u, 0,
                   blocks});
  return cases;
}

class ArcadeSegmentCopiesTest : public GuestTest {
 protected:
  static uint32_t In(uint32_t address) { return guest::GA(address); }

  void Prepare(const Case& c, bool b) {
    Install(b ? c.builder_b : c.builder_a, c.builder);
    // The filler runs as itself, its call recorded so that the order of the calls shows.
    vela::PPCFunc* filler = c.filler;
    Stub(b ? c.filler_b : c.filler_a, [filler](vela::PPCContext& x, uint8_t* m) { filler(x, m); });
    Stub(In(guest::addr::DataInitHookPoint));
    StubMemoryCopy(In(guest::addr::Console_memcpy));
    for (uint32_t a = c.sources; a < c.sources_end; ++a) PutU8(In(a), Pattern(a));
    // The segment holds load-time bytes that every item overwrites.
    for (uint32_t a = c.segment; a < c.segment_end; ++a) PutU8(In(a), 0xEE);
  }
};

TEST_F(ArcadeSegmentCopiesTest, BuildersStoreTheirSlotsAndCopyEveryItemFromItsSource) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.name + (b ? " (image B)" : " (image A)"));
      ClearCalls();
      Prepare(c, b);
      const auto before = Snapshot();
      CallGuest(b ? c.builder_b : c.builder_a);
      // Sizes and counts: the items fill the segment back to back, and the sources fill their range.
      uint32_t total = 0;
      for (const Item& item : c.items) total += item.size;
      EXPECT_EQ(total, c.segment_end - c.segment);
      EXPECT_EQ(total, c.sources_end - c.sources);
      for (uint32_t k = 0; k < c.items.size(); ++k) {
        const Item& item = c.items[k];
        EXPECT_EQ(U32(In(c.slots) + 4 * k), In(item.address)) << k;
        std::vector<uint8_t> expected(item.size);
        for (uint32_t i = 0; i < item.size; ++i) expected[i] = Pattern(item.source + i);
        EXPECT_EQ(Bytes(In(item.address), item.size), expected) << k;
      }
      // The filler first, then the hook point, then one copy per item in item order.
      const auto& calls = Calls();
      ASSERT_EQ(calls.size(), 1 + c.hook_calls + c.items.size());
      EXPECT_EQ(calls[0].target, b ? c.filler_b : c.filler_a);
      for (uint32_t i = 1; i <= c.hook_calls; ++i) EXPECT_EQ(calls[i].target, In(guest::addr::DataInitHookPoint));
      for (uint32_t k = 0; k < c.items.size(); ++k) {
        const auto& copy = calls[1 + c.hook_calls + k];
        EXPECT_EQ(copy.target, In(guest::addr::Console_memcpy)) << k;
        EXPECT_EQ(uint32_t(copy.r[0]), In(c.items[k].address)) << k;
        EXPECT_EQ(uint32_t(copy.r[1]), In(c.items[k].source)) << k;
        EXPECT_EQ(uint32_t(copy.r[2]), c.items[k].size) << k;
      }
      EXPECT_EQ(ctx().lr, kTestReturn);
      const auto changes = before.ChangesOutside(
          {{In(c.slots), 4 * uint32_t(c.items.size())}, {In(c.segment), c.segment_end - c.segment}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

// The tile bank reached through the slot before it: 41,856 bytes past the 33,792-byte bank at 0x84A04E50 is
// byte 8,064 of the tile-bank segment's item 0, and the segment is followed directly by the next bank.
TEST_F(ArcadeSegmentCopiesTest, TileBankLiesRightAfterThePreviousBank) {
  const Case c = Cases()[0];
  Prepare(c, false);
  CallGuest(c.builder_a);
  EXPECT_EQ(0x84A04E50u + 33792u, U32(0x83B3C908u));
  EXPECT_EQ(0x84A04E50u + 41856u, U32(0x83B3C908u) + 8064u);
  EXPECT_EQ(U8(0x84A04E50u + 41856u), Pattern(0x8207F1B0u + 8064u));
  EXPECT_EQ(U32(0x83B3C914u) + 192u, 0x84A157B0u);
}

// A second run stores the slots again and copies every item again: an item changed since returns to its
// copied bytes.
TEST_F(ArcadeSegmentCopiesTest, SecondRunRestoresChangedItems) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Prepare(c, false);
    CallGuest(c.builder_a);
    PutU8(c.items.back().address, uint8_t(~Pattern(c.items.back().source)));
    PutU32(c.slots, 0);
    CallGuest(c.builder_a);
    EXPECT_EQ(U8(c.items.back().address), Pattern(c.items.back().source));
    EXPECT_EQ(U32(c.slots), c.items[0].address);
  }
}

// The block-set builder calls no hook point and keeps no guard word; the copy of blocks 0 to 15 that the
// start-up initialisers take lies in slots 0 to 15 in block order.
TEST_F(ArcadeSegmentCopiesTest, BlockSetCallsNoHookPoint) {
  const Case c = Cases()[1];
  Prepare(c, false);
  CallGuest(c.builder_a);
  EXPECT_TRUE(CallsTo(guest::addr::DataInitHookPoint).empty());
  EXPECT_EQ(CallsTo(guest::addr::Console_memcpy).size(), 48u);
  // Byte 0x5C of block 41, which other segments name by its address.
  EXPECT_EQ(U32(c.slots + 4 * 41) + 0x5Cu, 0x84A2B584u);
  EXPECT_EQ(U32(c.slots + 4 * 47) + 480u, 0x84A2C248u);
}

}  // namespace arcade_segments_copies_test
