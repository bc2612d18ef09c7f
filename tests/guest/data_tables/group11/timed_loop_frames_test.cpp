// Object-data units 12 (the timed pair) and 13 (the looping animation) on synthetic memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_timed_loop_frames_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// The unit number goes into the second byte and the sequence number into the fourth: unit 12,
// sequence 1 gives 00 0C 80 01. No two sequences of a unit share a head, so swapped staging
// records are noticed.
std::vector<uint8_t> Head(uint32_t unit, uint32_t k) { return {0x00, uint8_t(unit), 0x80, uint8_t(k)}; }

// Lays out 28 bytes: head, block address at offset 4, four zero longs, and the sequence's own
// address at offset 24, so that it repeats itself. Both address offsets are handed on in {4, 24}.
Piece Loop(uint32_t unit, uint32_t k, uint32_t at, uint32_t staged, uint32_t block) {
  std::vector<uint8_t> b = Head(unit, k);
  const std::vector<uint8_t> tail = Longs({block, 0, 0, 0, 0, at});
  b.insert(b.end(), tail.begin(), tail.end());
  return {at, 28, 0, b, staged, {4, 24}};
}

UnitCase Unit12() {
  UnitCase c;
  c.name = "unit 12";
  c.builder = {addr::ObjData12_Build, 0, &guest::StartupTable234};
  c.routines = {{addr::ObjData12_FillFramePointers, 0, &guest::StartupTable234_Fill1},
                {addr::ObjData12_BuildBlocks, 0, &guest::StartupTable234_Copy2},
                {addr::ObjData12_FillBlockPointers, 0, &guest::StartupTable234_Copy2_Fill}};
  c.calls = {addr::ObjData12_FillFramePointers, kDataInitHookPoint, kDataInitHookPoint, addr::ObjData12_BuildBlocks,
             addr::ObjData12_FillBlockPointers};
  const std::vector<uint32_t> blocks = {0x84ABB0F0u, 0x84ABB108u, 0x84ABB130u, 0x84ABB1A2u, 0x84ABB214u, 0x84ABB220u,
                                        0x84ABB22Cu, 0x84ABB23Eu, 0x84ABB250u, 0x84ABB262u, 0x84ABB274u, 0x84ABB286u,
                                        0x84ABB298u, 0x84ABB2AAu, 0x84ABB2BCu, 0x84ABB2CEu};
  // The fourth frame entry repeats the first, the address of the offset list. The 16 block
  // pointers end at 0x83B4DC48, where the frame table starts, and that table ends at 0x83B4DC58,
  // where staging starts.
  c.tables = {{0x83B4DC48u, {0x84ABB0B0u, 0x84ABB0B6u, 0x84ABB0D2u, 0x84ABB0B0u}}, {0x83B4DC08u, blocks}};
  // The ten 17-byte blocks are placed 18 bytes apart so that each starts on an even address; the
  // size stays 17 because the pad byte is not part of the copy.
  const uint32_t sizes[16] = {24, 40, 114, 114, 12, 12, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17};
  const uint32_t sources[16] = {0x820D5410u, 0x820DF244u, 0x820DF1D0u, 0x820DF158u, 0x820DF14Cu, 0x820DF140u,
                                0x820DF12Cu, 0x820DF118u, 0x820DF104u, 0x820DF0F0u, 0x820DF0DCu, 0x820D53FCu,
                                0x820D53E8u, 0x820D53D4u, 0x820D53C0u, 0x820DF0C8u};
  for (uint32_t k = 0; k < 16; ++k) c.pieces.push_back({blocks[k], sizes[k], sources[k]});
  // The offsets count from the list's own start: 0x84ABB0B0 + 0x06 = 0x84ABB0B6 and + 0x22 =
  // 0x84ABB0D2, the two sequences. The list has no preset bytes, so the builder must write all six
  // into staging.
  c.pieces.push_back({0x84ABB0B0u, 6, 0, Words({0x06, 0x22, 0}), 0x84ABB2E0u});
  c.pieces.push_back(Loop(12, 0, 0x84ABB0B6u, 0x83B4DC74u, 0x84ABB0F0u));
  c.pieces.push_back(Loop(12, 1, 0x84ABB0D2u, 0x83B4DC58u, 0x84ABB108u));
  c.preset = {{0x83B4DC74u, Head(12, 0)}, {0x83B4DC58u, Head(12, 1)}};
  // Each piece is allowed on its own instead of the pool as one range, which keeps the pad bytes
  // and the gap at 0x84ABB0EE outside the writable set.
  for (const Piece& p : c.pieces) c.writable.push_back({p.address, p.size});
  c.writable.push_back({0x84ABB2E0u, 6});
  c.writable.push_back({0x84ABB2E8u, 4});
  c.writable.push_back({0x83B4DC58u, 56});
  // Three bits, for the offset list and the two sequences.
  c.guards = {{0x84ABB2E8u, 7u}};
  return c;
}

UnitCase Unit13() {
  UnitCase c;
  c.name = "unit 13";
  c.builder = {addr::ObjData13_Build, 0, &guest::StartupTable236};
  c.routines = {{addr::ObjData13_FillPointers, 0, &guest::StartupTable236_Fill1}};
  c.calls = {addr::ObjData13_FillPointers, kDataInitHookPoint, kDataInitHookPoint};
  // The order is three looping sequences, the offset list at entry 3, four more sequences, then
  // the eight blocks they show at entries 8 to 15. The sequence numbers in the heads follow these
  // positions, which is why 3 is skipped.
  const std::vector<uint32_t> t = {0x84ABB2F0u, 0x84ABB324u, 0x84ABB340u, 0x84ABB35Cu, 0x84ABB364u, 0x84ABB380u,
                                   0x84ABB39Cu, 0x84ABB3B8u, 0x84ABB3D4u, 0x84ABB3EEu, 0x84ABB408u, 0x84ABB422u,
                                   0x84ABB43Cu, 0x84ABB448u, 0x84ABB456u, 0x84ABB474u};
  c.tables = {{0x83B4DC90u, t}};
  {
    // Two frames in 52 bytes: the first shows t[12], the long 0x00078000 at offset 24 opens the
    // second, which shows t[13], and offset 48 holds the way back to t[0]. The embedded addresses
    // are therefore at 4, 28 and 48.
    std::vector<uint8_t> b = Head(13, 0);
    const std::vector<uint8_t> rest = Longs({t[12], 0, 0, 0, 0, 0x00078000u, t[13], 0, 0, 0, 0, t[0]});
    b.insert(b.end(), rest.begin(), rest.end());
    c.pieces.push_back({t[0], 52, 0, b, 0x83B4DD78u, {4, 28, 48}});
  }
  c.pieces.push_back(Loop(13, 1, t[1], 0x83B4DD5Cu, t[14]));
  c.pieces.push_back(Loop(13, 2, t[2], 0x83B4DD40u, t[15]));
  // Measured from t[3] at 0x84ABB35C: 0x08 reaches t[4] at 0x84ABB364, and steps of 28 reach t[5],
  // t[6] and t[7]. The list is staged right behind the last block, at 0x84ABB484.
  c.pieces.push_back({t[3], 8, 0, Words({0x08, 0x24, 0x40, 0x5C}), 0x84ABB484u});
  const uint32_t staged[4] = {0x83B4DD24u, 0x83B4DD08u, 0x83B4DCECu, 0x83B4DCD0u};
  // Sequence 4 + k shows block t[8 + k], so moving an entry of t breaks this pairing as well as
  // the table.
  for (uint32_t k = 0; k < 4; ++k) c.pieces.push_back(Loop(13, 4 + k, t[4 + k], staged[k], t[8 + k]));
  const uint32_t sizes[8] = {26, 26, 26, 26, 12, 14, 30, 16};
  const uint32_t sources[8] = {0x820D54C8u, 0x820D54ACu, 0x820D5490u, 0x820D5474u,
                               0x820D5468u, 0x820D5458u, 0x820D5438u, 0x820D5428u};
  for (uint32_t k = 0; k < 8; ++k) c.pieces.push_back({t[8 + k], sizes[k], sources[k]});
  c.preset = {{0x83B4DD78u, Head(13, 0)}, {0x83B4DD5Cu, Head(13, 1)}, {0x83B4DD40u, Head(13, 2)}};
  for (uint32_t k = 0; k < 4; ++k) c.preset.push_back({staged[k], Head(13, 4 + k)});
  // The first range runs over the pool, the 8-byte staging slot of the offset list and the guard
  // word at 0x84ABB48C; the second holds the seven staged sequences.
  c.writable = {{0x84ABB2F0u, 0x84ABB490u - 0x84ABB2F0u}, {0x83B4DCD0u, 0x83B4DDACu - 0x83B4DCD0u}};
  // Eight bits: seven sequences and the offset list.
  c.guards = {{0x84ABB48Cu, 0xFFu}};
  return c;
}

class TimedLoopFramesTest : public data_tables_test::UnitTest {};

TEST_F(TimedLoopFramesTest, Unit12BuildsTwoSequencesAndSixteenBlocks) {
  RunCase(Unit12());
  // Reads the staging slot, not the pool: the list must be left there as well as in its copy at
  // 0x84ABB0B0.
  EXPECT_EQ(Bytes(0x84ABB2E0u, 6), Words({0x06, 0x22, 0}));
  // The pad byte after each of the first nine 17-byte blocks, and the byte after the last block.
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(U8(0x84ABB22Cu + 18 * k + 17), 0u) << k;
  // The tenth block starts at 0x84ABB2CE and its 17 bytes end just before this one; the staged
  // offset list follows at 0x84ABB2E0.
  EXPECT_EQ(U8(0x84ABB2DFu), 0u);
  // The second sequence ends here, 0x84ABB0D2 + 28, two bytes short of the first block at
  // 0x84ABB0F0.
  EXPECT_EQ(U16(0x84ABB0EEu), 0u);
}

TEST_F(TimedLoopFramesTest, Unit13BuildsItsLoopSequencesAndBlocks) {
  const UnitCase c = Unit13();
  RunCase(c);
  // The targets lie back to back up to the staging slot.
  EXPECT_EQ(c.tables[0].second[15] + 16, 0x84ABB484u);
  // The loop's second frame lasts 7 ticks and ends the sequence, which goes back to its start.
  EXPECT_EQ(U16(0x84ABB2F0u + 24), 7u);
  // The long 0x00078000 is stored high half first, so 7 is read at offset 24 and 0x8000 at offset
  // 26.
  EXPECT_EQ(U16(0x84ABB2F0u + 26), 0x8000u);
  EXPECT_EQ(U32(0x84ABB2F0u + 48), 0x84ABB2F0u);
}

}  // namespace group11_timed_loop_frames_test
