// The player motion data, the box sets, the selector tables with their nested block builder, and the stage
// object lists on the spawn-list engine, in image A (image B keeps their read-only sources at places that are
// not known here; the stage object lists' entry bytes are synthetic).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group1_motion_boxes_lists_test {

using data_tables_test::Longs;
using data_tables_test::Packed;
using data_tables_test::Pattern;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// The pool from 0x84A2F3D0 holds 76 blocks end to end up to 0x84A2FAD2. After two bytes of padding
// come the offset header's static at 0x84A2FAD4 and the guard word at 0x84A2FAE4, which is why the
// writable range runs past the last block.
UnitCase MotionCase() {
  UnitCase c{"player motion data",
             {addr::PlayerMotionData_Init, addr_b::PlayerMotionData_Init, &guest::PlayerMotionData_Init},
             {{addr::PlayerMotionData_InitPointers, addr_b::PlayerMotionData_InitPointers,
               &guest::PlayerMotionData_InitPointers}},
             {addr::PlayerMotionData_InitPointers},
             {{0x83B3D1ACu, {0x84A2F3D0u, 0x84A2F3E8u, 0x84A2F3F6u, 0x84A2F402u}}},
             {},
             {{0x84A2F3D0u, 0x84A2FAE8u - 0x84A2F3D0u}},
             {{0x84A2FAE4u, 1}}};
  // A reference, so each push grows the case's own pointer table. The finished list has 4 + 5 + 34
  // + 33 = 76 entries, and the pieces below pick their addresses from it by index.
  auto& e = c.tables[0].second;
  for (uint32_t i = 0; i < 5; ++i) e.push_back(0x84A2F414u + 22 * i);
  for (uint32_t i = 0; i < 34; ++i) e.push_back(0x84A2F482u + 32 * i);
  for (uint32_t i = 0; i < 33; ++i) e.push_back(0x84A2F8C2u + 16 * i);
  const uint32_t motion[16] = {0x8209BAC8u, 0x8209BC28u, 0x8209BC08u, 0x8209BAA8u, 0x8209BAC8u, 0x8209BBE8u,
                               0x8209BBC8u, 0x8209BBA8u, 0x8209BA88u, 0x8209BB88u, 0x8209BB68u, 0x8209BB48u,
                               0x8209BB28u, 0x8209BB08u, 0x8209BAE8u, 0x8209BAC8u};
  const uint32_t selector[16] = {0x8209B9C8u, 0x8209BA78u, 0x8209BA68u, 0x8209BA18u, 0x8209BA08u, 0x8209BA28u,
                                 0x8209B9F8u, 0x8209B9E8u, 0x8209BA28u, 0x8209BA58u, 0x8209BA48u, 0x8209BA38u,
                                 0x8209B9D8u, 0x8209B9C8u, 0x8209BA28u, 0x8209B9C8u};
  c.pieces.push_back({e[0], 24, 0x8209BD00u});
  // The offsets count from this header's own start and name the seven blocks e[2] to e[8]. For
  // example 0x84A2F3E8 + 0x001A = 0x84A2F402, which is e[3]. The source is 0 because the bytes are
  // built in the static, not copied from read-only data.
  c.pieces.push_back({e[1], 14, 0, Words({0x000E, 0x001A, 0x002C, 0x0042, 0x0058, 0x006E, 0x0084}), 0x84A2FAD4u});
  c.pieces.push_back({e[2], 12, 0x8209BCF4u});
  c.pieces.push_back({e[3], 18, 0x8209BCE0u});
  // The blocks are 22 bytes long but their sources step down by 24, as each is padded to a
  // multiple of 8. The pool rises while the sources fall.
  for (uint32_t i = 0; i < 5; ++i) c.pieces.push_back({e[4 + i], 22, 0x8209BCC8u - 24 * i});
  c.pieces.push_back({e[9], 32, 0x8209BC48u});
  // Records n and n + 17 share a source. Record 16 needs its own case because 16 % 17 is 16, one
  // past the end of the 16-entry array; it takes the same source as record 0. The selector records
  // below follow the same rule.
  for (uint32_t n = 0; n < 33; ++n) c.pieces.push_back({e[10 + n], 32, n == 16 ? 0x8209BAC8u : motion[n % 17]});
  for (uint32_t n = 0; n < 33; ++n) c.pieces.push_back({e[43 + n], 16, n == 16 ? 0x8209B9C8u : selector[n % 17]});
  return c;
}

// Four of the 25 blocks are built in statics, one guard bit each, giving 0x0000000F: the pointer
// block, the two kind headers and the record header. The other 21 are plain copies.
UnitCase BoxSetCase() {
  std::vector<uint32_t> sizes = {16, 10, 10, 184, 144, 104, 832, 832, 20, 32};
  sizes.insert(sizes.end(), 15, 96);
  const std::vector<uint32_t> at = Packed(0x84A40908u, sizes);
  UnitCase c{"box set data",
             {addr::BoxSetData_Init, addr_b::BoxSetData_Init, &guest::BoxSetData_Init},
             {{addr::BoxSetData_InitPointers, addr_b::BoxSetData_InitPointers, &guest::BoxSetData_InitPointers}},
             {addr::BoxSetData_InitPointers, kDataInitHookPoint},
             {{0x83B3D67Cu, at}},
             {},
             {{0x84A40908u, 0x84A4177Cu - 0x84A40908u}},
             {{0x84A41778u, 0x0000000Fu}}};
  // The three addresses are blocks 1, 9 and 2 of this pool, followed by a zero word. The last list
  // gives the byte offsets of the words that hold addresses, so the zero at offset 12 is left out.
  c.pieces.push_back({at[0], 16, 0, Longs({0x84A40918u, 0x84A41170u, 0x84A40922u, 0}), 0x84A41768u, {0, 4, 8}});
  // Both kind headers count from their own starts, and the second starts 10 bytes later, so equal
  // targets have offsets 10 apart: 0x84A40918 + 0x0014 and 0x84A40922 + 0x000A both give
  // 0x84A4092C. Only the fourth offsets, 0x0504 and 0x01BA, lead to different blocks.
  c.pieces.push_back({at[1], 10, 0, Words({0x0014, 0x00CC, 0x015C, 0x0504, 0x0844}), 0x84A4175Cu});
  c.pieces.push_back({at[2], 10, 0, Words({0x000A, 0x00C2, 0x0152, 0x01BA, 0x083A}), 0x84A41750u});
  const uint32_t arrays[6] = {0x820A85B0u, 0x820A8520u, 0x820F6B68u, 0x820A81E0u, 0x820A7EA0u, 0x82106830u};
  for (uint32_t k = 3; k <= 8; ++k) c.pieces.push_back({at[k], sizes[k], arrays[k - 3]});
  // Sixteen offsets cover fifteen 96-byte records, because entry 4 repeats entry 0's 0x0020. From
  // entry 6 on the records follow in order, so entry 15 is 0x200 + 0x60 * 9 = 0x0560, the last
  // record.
  std::vector<uint16_t> offsets = {0x0020, 0x0080, 0x00E0, 0x0140, 0x0020, 0x01A0};
  for (uint32_t j = 6; j < 16; ++j) offsets.push_back(uint16_t(0x200 + 0x60 * (j - 6)));
  c.pieces.push_back({at[9], 32, 0, Words(offsets), 0x84A41730u});
  const uint32_t records[15] = {0x821067D0u, 0x820F6738u, 0x820A7E40u, 0x820A7DE0u, 0x820A7D80u,
                                0x82106770u, 0x820A7D20u, 0x820F66D8u, 0x82106710u, 0x821066B0u,
                                0x820A7CC0u, 0x82106650u, 0x821065F0u, 0x820F6678u, 0x820F6618u};
  for (uint32_t k = 10; k <= 24; ++k) c.pieces.push_back({at[k], 96, records[k - 10]});
  return c;
}

// Builds the 28 bytes expected of a selector record: four counting bytes from first, the block
// address, 16 constant bytes and the record's own address. The two addresses therefore sit at
// offsets 4 and 24, the offsets the callers list.
std::vector<uint8_t> Record(uint8_t first, uint32_t block, const std::vector<uint8_t>& constants, uint32_t self) {
  std::vector<uint8_t> r = {first, uint8_t(first + 1), uint8_t(first + 2), uint8_t(first + 3)};
  const std::vector<uint8_t> b = Longs({block});
  r.insert(r.end(), b.begin(), b.end());
  r.insert(r.end(), constants.begin(), constants.end());
  const std::vector<uint8_t> s = Longs({self});
  r.insert(r.end(), s.begin(), s.end());
  return r;
}

// Two pools lie back to back: the eleven tables end at 0x84A41B00, where the nineteen blocks
// begin. The two record statics lie outside both, in the 56 bytes at 0x83B3D758 right after the
// table pointers. Their first four bytes are preset here, since the builder keeps them and fills
// in only the rest.
UnitCase SelectorCase() {
  std::vector<uint32_t> block_sizes = {32, 202, 58, 90};
  block_sizes.insert(block_sizes.end(), 6, 34);
  block_sizes.insert(block_sizes.end(), 6, 50);
  block_sizes.insert(block_sizes.end(), 3, 82);
  const std::vector<uint32_t> blocks = Packed(0x84A41B00u, block_sizes);
  const std::vector<uint32_t> table_sizes = {136, 136, 136, 72, 72, 136, 144, 4, 4, 28, 28};
  const std::vector<uint32_t> at = Packed(0x84A41780u, table_sizes);
  UnitCase c{"selector tables",
             {addr::SelectorTables_Init, addr_b::SelectorTables_Init, &guest::SelectorTables_Init},
             {{addr::SelectorTables_InitPointers, addr_b::SelectorTables_InitPointers,
               &guest::SelectorTables_InitPointers},
              {addr::SelectorBlocks_Init, addr_b::SelectorBlocks_Init, &guest::SelectorBlocks_Init},
              {addr::SelectorBlocks_InitPointers, addr_b::SelectorBlocks_InitPointers,
               &guest::SelectorBlocks_InitPointers}},
             {addr::SelectorTables_InitPointers, kDataInitHookPoint, kDataInitHookPoint, addr::SelectorBlocks_Init,
              addr::SelectorBlocks_InitPointers},
             {{0x83B3D72Cu, at}, {0x83B3D6E0u, blocks}},
             {},
             {{0x84A41780u, 0x84A41F78u - 0x84A41780u}, {0x83B3D758u, 56}},
             {{0x84A41F74u, 0x0000000Fu}},
             {{0x83B3D774u, {0xA1, 0xA2, 0xA3, 0xA4}}, {0x83B3D758u, {0xB1, 0xB2, 0xB3, 0xB4}}}};
  const uint32_t block_sources[19] = {0x820D0724u, 0x820D0CE0u, 0x820A87ACu, 0x820A8750u, 0x820A872Cu,
                                      0x820A8708u, 0x820A86E4u, 0x820A86C0u, 0x820D0CB8u, 0x820A869Cu,
                                      0x820D06F0u, 0x820D06BCu, 0x820D0C84u, 0x820D0C50u, 0x820A8668u,
                                      0x820D0C1Cu, 0x820D0BC8u, 0x820D0668u, 0x820D0610u};
  for (uint32_t k = 0; k < 19; ++k) c.pieces.push_back({blocks[k], block_sizes[k], block_sources[k]});
  // Tables 3 and 4 are separate 72-byte copies of one source, so that address appears twice.
  const uint32_t table_sources[7] = {0x820A8A58u, 0x820A89D0u, 0x820A8948u, 0x820A8900u,
                                     0x820A8900u, 0x820A8878u, 0x820A87E8u};
  for (uint32_t k = 0; k < 7; ++k) c.pieces.push_back({at[k], table_sizes[k], table_sources[k]});
  // Each of these two cells holds just the address of a record in the same pool: at[7] names
  // at[9], and at[8] names at[10].
  c.pieces.push_back({at[7], 4, 0, Longs({0x84A41AC8u}), 0x84A41F70u, {0}});
  c.pieces.push_back({at[8], 4, 0, Longs({0x84A41AE4u}), 0x84A41F6Cu, {0}});
  // The block address is blocks[2], so the block sizes above must add up for it to hold:
  // 0x84A41B00 + 32 + 202 = 0x84A41BEA. The next record names blocks[3], 58 bytes further on.
  c.pieces.push_back({at[9], 28, 0,
                      Record(0xA1, 0x84A41BEAu, {0, 0, 0, 0, 0x00, 0x05, 0x2E, 0xC8, 0, 0, 0, 0, 0, 0, 0, 0xFF},
                             0x84A41AC8u),
                      0x83B3D774u, {4, 24}});
  c.pieces.push_back({at[10], 28, 0,
                      Record(0xB1, 0x84A41C24u, {1, 1, 1, 0, 0x00, 0x01, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0, 0xFF},
                             0x84A41AE4u),
                      0x83B3D758u, {4, 24}});
  return c;
}

// The stage object lists' starts, headers and temporaries.
constexpr uint32_t kListStarts[19] = {0x84A41FC8u, 0x84A41FEEu, 0x84A42074u, 0x84A4221Au, 0x84A4227Cu,
                                      0x84A4231Au, 0x84A42388u, 0x84A423AEu, 0x84A423D4u, 0x84A4244Eu,
                                      0x84A42468u, 0x84A425C6u, 0x84A426ACu, 0x84A42732u, 0x84A4280Cu,
                                      0x84A42862u, 0x84A428DCu, 0x84A428EAu, 0x84A4294Cu};
// A header is the number of its list's last entry, so a list has header + 1 entries of 12 bytes
// after the 2-byte header. List 0 has 2 + 3 * 12 = 38 bytes, which leads from 0x84A41FC8 to list 1
// at 0x84A41FEE.
constexpr uint16_t kHeaders[19] = {0x0002, 0x000A, 0x0022, 0x0007, 0x000C, 0x0008, 0x0002, 0x0002, 0x0009, 0x0001,
                                   0x001C, 0x0012, 0x000A, 0x0011, 0x0006, 0x0009, 0x0000, 0x0007, 0x0001};
// The temporaries run downward as the lists run upward: list 0's is the highest and list 18's
// starts two bytes after the pool's end.
constexpr uint32_t kTemporaries[19] = {0x84A43320u, 0x84A43298u, 0x84A430F0u, 0x84A43088u, 0x84A42FE8u,
                                       0x84A42F78u, 0x84A42F4Cu, 0x84A42F24u, 0x84A42EA8u, 0x84A42E88u,
                                       0x84A42D28u, 0x84A42C40u, 0x84A42BB8u, 0x84A42AD8u, 0x84A42A80u,
                                       0x84A42A00u, 0x84A429ECu, 0x84A42988u, 0x84A42968u};

// Synthetic entry bytes: entry e of the whole run, byte i.
uint8_t EntryByte(uint32_t e, uint32_t i) { return uint8_t(Pattern(0x1000u + 12 * e + i) | 1u); }

// Lays out all 202 entries as one run of 2,424 bytes without headers or list boundaries. StageCase
// numbers its entries the same way, so the two must stay in step.
const guest::data_tables::StartupUnit& StageUnit() {
  static const guest::data_tables::StartupUnit unit = [] {
    std::vector<uint8_t> bytes;
    for (uint32_t e = 0; e < 202; ++e) {
      for (uint32_t i = 0; i < 12; ++i) bytes.push_back(EntryByte(e, i));
    }
    return guest::data_tables::StageObjectListsUnit(bytes);
  }();
  return unit;
}

void StageBuilder(vela::PPCContext& ctx, uint8_t* base) { guest::data_tables::StageObjectLists_Build(ctx, base, StageUnit()); }

// The pointer table has 21 entries: the pool's start, the 19 lists and the pool's start again. The
// guard value has 20 bits, one for each list and one for the pointer array.
UnitCase StageCase() {
  std::vector<uint32_t> entries = {0x84A41F78u};
  entries.insert(entries.end(), std::begin(kListStarts), std::end(kListStarts));
  entries.push_back(0x84A41F78u);
  UnitCase c{"stage object lists",
             {addr::StageObjectLists_Init, addr_b::StartupTable_Builder084, &StageBuilder},
             {{addr::StageObjectLists_InitPointers, addr_b::StageObjectLists_InitPointers,
               &guest::StageObjectLists_InitPointers}},
             {addr::StageObjectLists_InitPointers, kDataInitHookPoint, kDataInitHookPoint},
             {{0x83B3D790u, entries}},
             {},
             {{0x84A41F78u, 0x84A4339Cu - 0x84A41F78u}},
             {{0x84A43398u, 0x000FFFFFu}}};
  // Drops the first entry, so the array holds the 19 list starts and then its own address. All 20
  // words are addresses, hence an offset for every fourth byte.
  std::vector<uint32_t> array(entries.begin() + 1, entries.end());
  std::vector<uint32_t> words;
  for (uint32_t j = 0; j < 20; ++j) words.push_back(4 * j);
  c.pieces.push_back({0x84A41F78u, 80, 0, Longs(array), 0x84A43348u, words});
  uint32_t e = 0;
  for (uint32_t k = 0; k < 19; ++k) {
    std::vector<uint8_t> list = Words({kHeaders[k]});
    // The bound is inclusive because the header holds the last entry's number. The entry counter
    // is not reset between lists, so each list takes up the run where the one before it stopped.
    for (uint32_t n = 0; n <= kHeaders[k]; ++n, ++e) {
      for (uint32_t i = 0; i < 12; ++i) list.push_back(EntryByte(e, i));
    }
    // The last list has no successor to mark its end, so the end is given outright: 0x84A4294C + 2
    // + 2 * 12 = 0x84A42966.
    const uint32_t end = k + 1 < 19 ? kListStarts[k + 1] : 0x84A42966u;
    EXPECT_EQ(list.size(), end - kListStarts[k]) << k;
    c.pieces.push_back({kListStarts[k], uint32_t(list.size()), 0, list, kTemporaries[k]});
  }
  EXPECT_EQ(e, 202u);
  return c;
}

class MotionBoxesListsTest : public data_tables_test::UnitTest {};

TEST_F(MotionBoxesListsTest, BuildInImageA) {
  // All four cases are built before the loop starts, so a failed size check inside StageCase is
  // reported without a case name.
  for (const UnitCase& c : {MotionCase(), BoxSetCase(), SelectorCase(), StageCase()}) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

// The box-kind tables name the same arrays for kinds 0, 1, 2 and 4 and different 832-byte arrays for kind 3.
TEST_F(MotionBoxesListsTest, BoxKindTablesDifferOnlyInKindThree) {
  const UnitCase c = BoxSetCase();
  Prepare(c);
  Build(c);
  const uint32_t a = U32(0x84A40908u);
  // The pointer block's third word, at offset 8, names the second kind header. The word between
  // them names the record header and is checked at the end.
  const uint32_t b = U32(0x84A40908u + 8);
  for (uint32_t kind = 0; kind < 5; ++kind) {
    const uint32_t in_a = a + U16(a + 2 * kind);
    const uint32_t in_b = b + U16(b + 2 * kind);
    if (kind == 3) {
      EXPECT_EQ(in_a, 0x84A40E1Cu);
      EXPECT_EQ(in_b, 0x84A40ADCu);
    } else {
      EXPECT_EQ(in_a, in_b) << kind;
    }
  }
  EXPECT_EQ(U32(0x84A4090Cu), 0x84A41170u);
  EXPECT_EQ(U32(0x84A40914u), 0u);
}

// With every guard bit set before the first run, the cells and records are copied from their statics as they
// stand: zeros for the cells, and the executable's bytes for the records.
TEST_F(MotionBoxesListsTest, SelectorStaticsWithTheirGuardBitsSet) {
  const UnitCase c = SelectorCase();
  Prepare(c);
  // Must come after Prepare and before Build, so that the builder finds all four statics marked as
  // done.
  PutU32(0x84A41F74u, 0x0000000Fu);
  Build(c);
  EXPECT_EQ(U32(0x84A41AC0u), 0u);
  EXPECT_EQ(U32(0x84A41AC4u), 0u);
  EXPECT_EQ(U32(0x84A41AC8u), 0xA1A2A3A4u);
  // The record's block address is among the words stored under the guard bit, so here it stays
  // zero.
  EXPECT_EQ(U32(0x84A41AC8u + 4), 0u);
  EXPECT_EQ(U32(0x84A41AE4u), 0xB1B2B3B4u);
}

// Entry 19 of the stage pointer array names the array itself, whose first half-word (0x84A4) reads as a
// negative header; entries 0 and 20 of the pointer table both name the pool's start.
TEST_F(MotionBoxesListsTest, StagePointerArrayAndHeaders) {
  const UnitCase c = StageCase();
  Prepare(c);
  Build(c);
  EXPECT_EQ(U32(0x83B3D790u), 0x84A41F78u);
  EXPECT_EQ(U32(0x83B3D790u + 80), 0x84A41F78u);
  EXPECT_EQ(U32(0x84A41F78u + 4 * 18), 0x84A4294Cu);
  EXPECT_EQ(U32(0x84A41F78u + 4 * 19), 0x84A41F78u);
  // The array's first word is 0x84A41FC8, and its high half comes first in memory, so reading a
  // header there gives 0x84A4.
  EXPECT_LT(int16_t(U16(U32(0x84A41F78u + 4 * 19))), 0);
  EXPECT_EQ(U16(0x84A42966u), 0u);
  // A guard bit set before the first run leaves that list's temporary unbuilt: its zeros are copied.
  Prepare(c);
  // Bit 1 belongs to list 0. The Prepare before it matters: the temporary must be zero again, or
  // the copy would bring over the bytes stored by the first Build.
  PutU32(0x84A43398u, 0x00000002u);
  Build(c);
  EXPECT_EQ(Bytes(0x84A41FC8u, 38), std::vector<uint8_t>(38, 0));
}

}  // namespace group1_motion_boxes_lists_test
