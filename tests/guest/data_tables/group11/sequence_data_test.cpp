// Object-data unit 8 (frame sequences of pool objects) on synthetic memory: its three pointer tables, the
// extra blocks, the five looping sequences, the 35-frame run and the two constant blocks. The listed blocks'
// builder is the executable's; the fixture's stand-in only stores their table, as that builder does first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_sequence_data_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace od = guest::data_tables::object_data;

constexpr uint32_t kListedBuilder = 0x837351C8u;

// Builds the four leading bytes of sequence n, with the number in the second byte: n = 3 gives 00
// 0B 80 00. Each sequence has its own value, so a copy taken from the wrong staging record shows
// up in the comparison.
std::vector<uint8_t> Head(uint32_t n) { return {0x00, uint8_t(8 + n), 0x80, 0x00}; }

// Describes a one-frame sequence of 28 bytes: the 4-byte head, the block address at offset 4, four
// zero longs, and at offset 24 the sequence's own address, which makes it loop. The list {4, 24}
// gives the offsets of the two embedded addresses; the source is 0 because the expected bytes are
// spelled out here.
Piece Loop(uint32_t n, uint32_t at, uint32_t staged, uint32_t block) {
  std::vector<uint8_t> b = Head(n);
  const std::vector<uint8_t> tail = Longs({block, 0, 0, 0, 0, at});
  b.insert(b.end(), tail.begin(), tail.end());
  return {at, 28, 0, b, staged, {4, 24}};
}

// Derives each block address as a running sum of the sizes, since the blocks have no padding
// between them. The first block starts at 0x84AAF648 and entry 1 at 0x84AAF748, so the first size
// has to be 256. One wrong size shifts every later entry.
std::vector<uint32_t> ListedTable() {
  std::vector<uint32_t> t;
  uint32_t at = 0x84AAF648u;
  for (const uint32_t size : od::Unit8ListedBlockSizes()) {
    t.push_back(at);
    at += size;
  }
  return t;
}

UnitCase Unit8() {
  UnitCase c;
  c.name = "unit 8";
  c.builder = {addr::ObjData08_Build, 0, &guest::ObjData08_Build};
  c.routines = {{addr::ObjData08_FillSequencePointers, 0, &guest::StartupTable229_Fill1},
                {addr::ObjData08_BuildExtraBlocks, 0, &guest::StartupTable229_Copy2},
                {addr::ObjData08_FillExtraBlockPointers, 0, &guest::StartupTable229_Copy2_Fill}};
  c.calls = {addr::ObjData08_FillSequencePointers, kDataInitHookPoint, kDataInitHookPoint, kDataInitHookPoint,
             addr::ObjData08_BuildExtraBlocks, addr::ObjData08_FillExtraBlockPointers};
  // Every address is the one before plus its size from extra_sizes, for example 0x84AB18A0 + 234 =
  // 0x84AB198A. Change a size and the addresses after it must move too.
  const std::vector<uint32_t> extra = {0x84AB18A0u, 0x84AB198Au, 0x84AB19A8u, 0x84AB19F8u, 0x84AB1A48u,
                                       0x84AB1A90u, 0x84AB1AAAu, 0x84AB1AC4u, 0x84AB1AD0u};
  // Entries 3 and 7 are plain blocks, not sequences, so table positions and sequence numbers part
  // ways: sequence 3 is entry 4, and sequences 4 and 5 are entries 5 and 6.
  const std::vector<uint32_t> sequence = {0x84AAF240u, 0x84AAF25Cu, 0x84AAF278u, 0x84AAF294u,
                                          0x84AAF2AEu, 0x84AAF5F6u, 0x84AAF612u, 0x84AAF62Eu};
  // The three tables adjoin: 9 entries end at 0x83B4C7AC, the next 131 end at 0x83B4C9B8, and the
  // last 8 end at 0x83B4C9D8, where the lowest staging record begins.
  c.tables = {{0x83B4C788u, extra}, {0x83B4C7ACu, ListedTable()}, {0x83B4C9B8u, sequence}};
  const uint32_t extra_sizes[9] = {234, 30, 80, 80, 72, 26, 26, 12, 50};
  const uint32_t extra_sources[9] = {0x820DDF00u, 0x820D4344u, 0x820CEA18u, 0x820DDEB0u, 0x820DDE68u,
                                     0x820DDE48u, 0x820DE538u, 0x820DDE3Cu, 0x820D4310u};
  for (uint32_t k = 0; k < 9; ++k) c.pieces.push_back({extra[k], extra_sizes[k], extra_sources[k]});
  c.pieces.push_back(Loop(0, sequence[0], 0x83B4CD90u, 0x84AB1A90u));
  c.pieces.push_back(Loop(1, sequence[1], 0x83B4CD74u, 0x84AB1AAAu));
  // This sequence shows the 26-byte block that lies right behind it in the pool, not one of the
  // extra blocks.
  c.pieces.push_back(Loop(2, sequence[2], 0x83B4CD58u, 0x84AAF294u));
  c.pieces.push_back({0x84AAF294u, 26, 0x820D478Cu});
  {
    // The run is a single piece of 35 frames of 24 bytes, 840 in all. Only its first frame starts
    // with the staged head; the others start with a fixed 00 01 00 00.
    std::vector<uint8_t> b = Head(3);
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < 35; ++k) {
      if (k != 0) b.insert(b.end(), {0x00, 0x01, 0x00, 0x00});
      // Taken before the frame's longs are appended, so it is the offset of that frame's block
      // address: 4, 28, 52 and so on in steps of 24.
      words.push_back(uint32_t(b.size()));
      // Frame k shows listed block 79 + k: entry 79 lies at 0x84AB1016 and these blocks are 50
      // bytes apart. Frame 34 uses entry 113, and entry 114 at 0x84AB16EC goes to the sequence
      // after the run. Unlike Loop, no address closes the frame.
      const std::vector<uint8_t> tail = Longs({0x84AB1016u + 50 * k, 0, 0, 0, 0});
      b.insert(b.end(), tail.begin(), tail.end());
    }
    c.pieces.push_back({0x84AAF2AEu, 840, 0, b, 0x83B4CA10u, words});
  }
  c.pieces.push_back(Loop(4, sequence[5], 0x83B4C9F4u, 0x84AB16ECu));
  c.pieces.push_back(Loop(5, sequence[6], 0x83B4C9D8u, 0x84AAF62Eu));
  c.pieces.push_back({0x84AAF62Eu, 20, 0x820D4778u});
  const uint32_t staged[6] = {0x83B4CD90u, 0x83B4CD74u, 0x83B4CD58u, 0x83B4CA10u, 0x83B4C9F4u, 0x83B4C9D8u};
  // Only the four head bytes are put into staging beforehand; the rest of each record has to come
  // from the builder. The expected pieces start with the same heads, so overwriting one fails the
  // test.
  for (uint32_t n = 0; n < 6; ++n) c.preset.push_back({staged[n], Head(n)});
  c.writable = {{0x84AAF240u, 0x84AAF642u - 0x84AAF240u}, {0x84AB18A0u, 0x84AB1B02u - 0x84AB18A0u},
                {0x84AB1B04u, 4}, {0x83B4C9D8u, 0x83B4CDACu - 0x83B4C9D8u}};
  // One bit for each of the six staged records; the blocks copied straight from the executable
  // have none.
  c.guards = {{0x84AB1B04u, 0x3Fu}};
  return c;
}

class SequenceDataTest : public data_tables_test::UnitTest {};

TEST_F(SequenceDataTest, BuildsSequencesRunAndExtraBlocks) {
  Install(kListedBuilder, +[](vela::PPCContext& ctx, uint8_t* base) { guest::ObjData08_FillBlockPointers(ctx, base); });
  const UnitCase c = Unit8();
  RunCase(c);
  // The run's pool copy keeps the executable's four bytes and steps straight into entry 5's frame.
  EXPECT_EQ(Bytes(0x84AAF2AEu, 4), Head(3));
  // Both sides are constants, so this checks the layout written in this test rather than memory:
  // 840 is 0x348, and 0x84AAF2AE + 0x348 = 0x84AAF5F6.
  EXPECT_EQ(0x84AAF2AEu + 840, 0x84AAF5F6u);
}

// The 131 listed blocks: 8,792 bytes back to back from 0x84AAF648, with the rows the unit names.
TEST_F(SequenceDataTest, ListedBlockTable) {
  const std::vector<uint32_t> sizes = od::Unit8ListedBlockSizes();
  ASSERT_EQ(sizes.size(), 131u);
  uint32_t total = 0, twelve = 0, fifty = 0;
  for (const uint32_t s : sizes) {
    // The total alone would miss two sizes that are wrong by opposite amounts, so the two sizes
    // counted here and the named rows below pin the list further.
    total += s;
    twelve += s == 12;
    fifty += s == 50;
  }
  EXPECT_EQ(total, 8792u);
  EXPECT_EQ(twelve, 39u);
  EXPECT_EQ(fifty, 37u);
  const std::vector<uint32_t> t = ListedTable();
  const std::vector<std::pair<uint32_t, uint32_t>> rows = {
      {1, 0x84AAF748u},  {2, 0x84AAF9BAu},  {3, 0x84AAFC2Cu},  {45, 0x84AB072Eu}, {53, 0x84AB0BD0u},
      {71, 0x84AB0DFAu}, {72, 0x84AB0FCCu}, {79, 0x84AB1016u}, {114, 0x84AB16ECu}, {130, 0x84AB1890u}};
  for (const auto& [entry, at] : rows) EXPECT_EQ(t[entry], at) << entry;
  // The last block is 16 bytes long and ends exactly where the first extra block starts.
  EXPECT_EQ(t[130] + sizes[130], 0x84AB18A0u);
  EXPECT_EQ(sizes[53], 2u);
  EXPECT_EQ(sizes[72], 2u);
  // The filler stores exactly that table.
  guest::ObjData08_FillBlockPointers(ctx(), base());
  // Entry 130 sits at 0x83B4C9B4, the last long before the sequence table at 0x83B4C9B8.
  for (uint32_t k = 0; k < 131; ++k) EXPECT_EQ(U32(0x83B4C7ACu + 4 * k), t[k]) << k;
}

}  // namespace group11_sequence_data_test
