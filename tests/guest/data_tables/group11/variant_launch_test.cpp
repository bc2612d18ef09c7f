// Object-data unit 14 (the variant launcher) on synthetic memory: the variant offsets and parameter records,
// the animation offsets and the eleven frames, whose blocks come from the unit's own copy of the shared block
// set (its builder stubbed, the slice of its table laid out by the fixture).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_variant_launch_test {

using data_tables_test::Longs;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// Unit 14 calls this address as its last listed step. The test stubs it, so the table slots it
// would have filled are preset in Unit14 instead.
constexpr uint32_t kSharedBuilder = 0x8374D170u;

// Frames 1, 7 and 10 close the three animations and are the ones with 0x80 in the third byte. The
// same three indexes are tested again in Unit14, so both places have to change together.
std::vector<uint8_t> Head(uint32_t k) { return {0x00, 0x0E, uint8_t(k == 1 || k == 7 || k == 10 ? 0x80 : 0), uint8_t(k)}; }

UnitCase Unit14() {
  UnitCase c;
  c.name = "unit 14";
  c.builder = {addr::ObjData14_Build, 0, &guest::StartupTable237};
  c.routines = {{addr::ObjData14_FillPointers, 0, &guest::StartupTable237_Fill1}};
  c.calls = {addr::ObjData14_FillPointers, kDataInitHookPoint, kDataInitHookPoint, kSharedBuilder};
  // The table holds the variant offset list, 18 records, the animation offset list and 11 frames.
  // These 31 entries end at 0x83B4E610, where the frames' staging begins.
  std::vector<uint32_t> t = {0x84ABB490u};
  for (uint32_t k = 0; k < 18; ++k) t.push_back(0x84ABB4B4u + 10 * k);
  t.push_back(0x84ABB568u);
  const std::vector<uint32_t> frames = {0x84ABB570u, 0x84ABB588u, 0x84ABB5A4u, 0x84ABB5BCu, 0x84ABB5D4u, 0x84ABB5ECu,
                                        0x84ABB604u, 0x84ABB61Cu, 0x84ABB638u, 0x84ABB650u, 0x84ABB668u};
  t.insert(t.end(), frames.begin(), frames.end());
  c.tables = {{0x83B4E594u, t}};
  std::vector<uint16_t> offsets;
  // Offsets count from the list at 0x84ABB490: 0x24 skips the list's own 36 bytes to record 0 at
  // 0x84ABB4B4, and record 17 gets 0x24 + 170 = 0xCE.
  for (uint32_t k = 0; k < 18; ++k) offsets.push_back(uint16_t(0x24 + 10 * k));
  c.pieces.push_back({t[0], 36, 0, Words(offsets), 0x84ABF2C8u});
  // Maps each record to its source, counted downwards in steps of 12 from 0x820D5974. Records 2
  // and 6 share source 2 and records 9 and 10 share source 8, so 18 records need only 16 sources.
  const uint32_t j[18] = {0, 1, 2, 3, 4, 5, 2, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15};
  for (uint32_t k = 0; k < 18; ++k) c.pieces.push_back({t[1 + k], 10, 0x820D5974u - 12 * j[k]});
  // Measured from 0x84ABB568, the offsets reach frames 0, 2 and 8: 0x08 gives 0x84ABB570, 0x3C
  // gives 0x84ABB5A4 and 0xD0 gives 0x84ABB638. The animations are thus frames 0 to 1, 2 to 7 and
  // 8 to 10.
  c.pieces.push_back({t[19], 8, 0, Words({0x08, 0x3C, 0xD0, 0}), 0x84ABF2C0u});
  const uint32_t staged[11] = {0x83B4E70Cu, 0x83B4E6F0u, 0x83B4E6D8u, 0x83B4E6C0u, 0x83B4E6A8u, 0x83B4E690u,
                               0x83B4E678u, 0x83B4E65Cu, 0x83B4E644u, 0x83B4E62Cu, 0x83B4E610u};
  // Several frames show the same block, so the 11 frames use only seven addresses, the same seven
  // that are preset in the shared block table below.
  const uint32_t blocks[11] = {0x84ABE380u, 0x84ABE392u, 0x84ABE380u, 0x84ABE392u, 0x84ABE3A4u, 0x84ABE3B6u,
                               0x84ABE3C8u, 0x84ABE3C8u, 0x84ABE3DAu, 0x84ABE3E8u, 0x84ABE3E8u};
  for (uint32_t k = 0; k < 11; ++k) {
    const bool last = k == 1 || k == 7 || k == 10;
    std::vector<uint8_t> b = Head(k);
    const std::vector<uint8_t> tail = Longs({blocks[k], 0, 0, 0, 0});
    b.insert(b.end(), tail.begin(), tail.end());
    std::vector<uint32_t> words = {4};
    if (last) {
      // A closing frame carries its own address, not that of the animation's first frame, so the
      // animation stays on its last frame. This makes it 28 bytes long where the others have 24.
      const std::vector<uint8_t> next = Longs({frames[k]});
      b.insert(b.end(), next.begin(), next.end());
      words.push_back(24);
    }
    c.pieces.push_back({frames[k], uint32_t(b.size()), 0, b, staged[k], words});
    c.preset.push_back({staged[k], Head(k)});
  }
  // Blocks 352 to 358 of copy 11, as its table holds them.
  c.preset.push_back({0x83B4E32Cu, Longs({0x84ABE380u, 0x84ABE392u, 0x84ABE3A4u, 0x84ABE3B6u, 0x84ABE3C8u,
                                          0x84ABE3DAu, 0x84ABE3E8u})});
  // The middle range holds both staged offset lists, 8 and 36 bytes, and the guard word behind
  // them.
  c.writable = {{0x84ABB490u, 0x84ABB684u - 0x84ABB490u}, {0x84ABF2C0u, 0x30}, {0x83B4E610u, 0x83B4E724u - 0x83B4E610u}};
  // Thirteen bits: two offset lists and eleven frames. The 18 records are copied straight from the
  // executable and have no bit.
  c.guards = {{0x84ABF2ECu, 0x1FFFu}};
  return c;
}

class VariantLaunchDataTest : public data_tables_test::UnitTest {};

TEST_F(VariantLaunchDataTest, BuildsRecordsOffsetsAndAnimations) {
  // Has to come before RunCase, which runs the unit and reaches the shared builder.
  Stub(kSharedBuilder);
  const UnitCase c = Unit14();
  RunCase(c);
  EXPECT_EQ(Bytes(0x84ABB4B4u + 60, 10), Bytes(0x84ABB4B4u + 20, 10));   // records 6 and 2
  EXPECT_EQ(Bytes(0x84ABB4B4u + 100, 10), Bytes(0x84ABB4B4u + 90, 10));  // records 10 and 9
  EXPECT_EQ(0x84ABB668u + 28, 0x84ABB684u);  // the targets end where the shared blocks' part begins
}

}  // namespace group11_variant_launch_test
