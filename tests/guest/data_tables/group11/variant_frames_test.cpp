// Object-data unit 2 (the variant-frame object) on synthetic memory: the five sub-builders' blocks (the two
// 2-byte blocks copied a byte at a time), the offset table, the seven one-frame sequences (the last one going
// on to the sixth) and the block the builder copies last; the pool's gaps stay zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group10/routines.h"
#include "tests/guest/data_tables/group11/object_data_test_support.h"

namespace group11_variant_frames_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// The sequence number sits in the last byte, so sequence 5 starts with 00 20 80 05 and differs
// from its neighbours in staging.
std::vector<uint8_t> Head(uint32_t k) { return {0x00, 0x20, 0x80, uint8_t(k)}; }

// The order in which pieces are added is part of the test: the copies are picked by index range,
// so a piece added in another place would be expected at the wrong step.
UnitCase Unit2() {
  UnitCase c;
  c.name = "unit 2";
  c.builder = {addr::ObjData02_Build, 0, &guest::ObjData02_Build};
  c.routines = {{addr::ObjData02_FillBlockPointersC, 0, &guest::StartupTable223_Copy4_Fill},
                {addr::ObjData02_FillBlockPointersD, 0, &guest::StartupTable223_Copy5_Fill}};
  std::vector<uint32_t> blocks = {0x84AA4190u, 0x84AA41FEu, 0x84AA421Eu, 0x84AA4230u,
                                  0x84AA4232u, 0x84AA4234u, 0x84AA428Au};
  // The sixteen 12-byte blocks end at 0x84AA42E0 + 192 = 0x84AA43A0, where the offset list is
  // staged.
  for (uint32_t k = 0; k < 16; ++k) blocks.push_back(0x84AA42E0u + 12 * k);
  const std::vector<uint32_t> b_slice = {0x84AA40D8u, 0x84AA4112u, 0x84AA4120u, 0x84AA4130u, 0x84AA4144u,
                                         0x84AA4152u, 0x84AA4160u, 0x84AA416Eu, 0x84AA4180u};
  blocks.insert(blocks.end(), b_slice.begin(), b_slice.end());
  // These five belong to sub-builders C, D and E, two, two and one. With them the table has 37
  // entries and ends at 0x83B4AD6C, where the frame table starts.
  blocks.insert(blocks.end(), {0x84AA4088u, 0x84AA40CAu, 0x84AA4064u, 0x84AA4076u, 0x84AA4054u});
  const std::vector<uint32_t> frames = {0x84AA3F70u, 0x84AA3F80u, 0x84AA3F9Cu, 0x84AA3FB8u, 0x84AA3FD4u,
                                        0x84AA3FF0u, 0x84AA400Cu, 0x84AA4028u, 0x84AA4044u};
  c.tables = {{0x83B4AD6Cu, frames}, {0x83B4ACD8u, blocks}};
  // Sub-builder A.
  const uint32_t a_sizes[7] = {110, 32, 18, 2, 2, 86, 86};
  const uint32_t a_sources[7] = {0x820D35B8u, 0x820CE210u, 0x820CE858u, 0x820BCE48u, 0x820BCE48u, 0x820CE800u,
                                 0x820CE1B8u};
  // The first seven table entries match the sizes and sources by position. Both 2-byte blocks come
  // from the same source address but keep separate places in the pool.
  for (uint32_t k = 0; k < 7; ++k) c.pieces.push_back({blocks[k], a_sizes[k], a_sources[k]});
  const uint32_t twelve[16] = {0x820CE7F0u, 0x820CE7E4u, 0x820D35A8u, 0x820CE1A8u, 0x820CE19Cu, 0x820CE7D8u,
                               0x820CE190u, 0x820CE7CCu, 0x820CCB8Cu, 0x820CCB80u, 0x820CCB74u, 0x820CE7C0u,
                               0x820CE184u, 0x820CE7B4u, 0x820CE7A8u, 0x820D359Cu};
  for (uint32_t k = 0; k < 16; ++k) c.pieces.push_back({0x84AA42E0u + 12 * k, 12, twelve[k]});
  // Sub-builders B to E.
  const uint32_t b_sizes[9] = {58, 14, 16, 20, 14, 14, 14, 18, 14};
  const uint32_t b_sources[9] = {0x820D366Cu, 0x820D365Cu, 0x820D364Cu, 0x820CCBA8u, 0x820D363Cu,
                                 0x820CCB98u, 0x820DF27Cu, 0x820D3628u, 0x820DF26Cu};
  for (uint32_t k = 0; k < 9; ++k) c.pieces.push_back({b_slice[k], b_sizes[k], b_sources[k]});
  // With 23 pieces from A and 9 from B already added, these two of sub-builder C take indexes 32
  // and 33; D's pair and E's single block follow at 34 to 36.
  c.pieces.push_back({0x84AA4088u, 66, 0x820D36B8u});
  c.pieces.push_back({0x84AA40CAu, 12, 0x820D36A8u});
  c.pieces.push_back({0x84AA4064u, 18, 0x820D3708u});
  c.pieces.push_back({0x84AA4076u, 12, 0x820D36FCu});
  c.pieces.push_back({0x84AA4054u, 14, 0x820D371Cu});
  // The builder's own items.
  c.pieces.push_back({0x84AA3F70u, 16, 0, Words({0x10, 0x2C, 0x48, 0x64, 0x80, 0x9C, 0xB8, 0}), 0x84AA43A0u});
  const uint32_t block_of[7] = {0x84AA40CAu, 0x84AA4064u, 0x84AA4076u, 0x84AA4180u,
                                0x84AA421Eu, 0x84AA4044u, 0x84AA4054u};
  for (uint32_t k = 0; k < 7; ++k) {
    std::vector<uint8_t> b = Head(k);
    // Sequences 0 to 5 end with their own address and so repeat. Sequence 6 ends with frames[6],
    // which is sequence 5, because frames[0] is the offset list and shifts the index by one.
    const std::vector<uint8_t> tail = Longs({block_of[k], 0, 0, 0, 0, k == 6 ? frames[6] : frames[1 + k]});
    b.insert(b.end(), tail.begin(), tail.end());
    // Staging runs downwards while the pool runs upwards: sequence 0 is staged at 0x83B4AE38 and
    // sequence 6 at 0x83B4AD90, 168 bytes lower.
    c.pieces.push_back({frames[1 + k], 28, 0, b, 0x83B4AE38u - 28 * k, {4, 24}});
    c.preset.push_back({0x83B4AE38u - 28 * k, Head(k)});
  }
  // Added after the sequences because the builder copies it last, although sequence 5 already
  // holds its address.
  c.pieces.push_back({0x84AA4044u, 14, 0x820D372Cu});
  for (const Piece& p : c.pieces) c.writable.push_back({p.address, p.size});
  // Twenty bytes: the 16 of the staged offset list and the guard word right after it at
  // 0x84AA43B0.
  c.writable.push_back({0x84AA43A0u, 20});
  c.writable.push_back({0x83B4AD90u, 0x83B4AE54u - 0x83B4AD90u});
  // Eight bits: the offset list and the seven sequences.
  c.guards = {{0x84AA43B0u, 0xFFu}};
  return c;
}

class VariantFramesDataTest : public object_data_test::ObjectDataTest {};

TEST_F(VariantFramesDataTest, BuildsBlocksOffsetsAndSequences) {
  const UnitCase c = Unit2();
  // The hook point; sub-builders A and B (fillers run in place); C and D after their fillers; E; the builder's.
  std::vector<object_data_test::Step> steps = object_data_test::CallsTo({kDataInitHookPoint});
  // Indexes 0 to 31 are the blocks of sub-builders A and B, 23 and 9 of them; the end index is not
  // included.
  object_data_test::AddCopies(steps, c, 0, 32);
  steps.push_back({addr::ObjData02_FillBlockPointersC});
  object_data_test::AddCopies(steps, c, 32, 34);
  steps.push_back({addr::ObjData02_FillBlockPointersD});
  // From 34 on come D's two blocks, E's one and then the builder's own nine items: the offset
  // list, seven sequences and the last block.
  object_data_test::AddCopies(steps, c, 34, c.pieces.size());
  RunSteps(c, steps);
  EXPECT_EQ(Bytes(0x84AA43A0u, 16), Bytes(0x84AA3F70u, 16));
  // Sequence 6 goes on to sequence 5; sequence 5 shows the block copied last.
  EXPECT_EQ(U32(0x84AA4028u + 24), 0x84AA400Cu);
  EXPECT_EQ(U32(0x84AA400Cu + 4), 0x84AA4044u);
  // The pool's gaps.
  for (const uint32_t gap : {0x84AA4052u, 0x84AA4062u, 0x84AA4082u, 0x84AA4084u, 0x84AA4086u, 0x84AA40D6u,
                             0x84AA418Eu}) {
    // Each gap is read as 16-bit words; the six bytes between 0x84AA4082 and 0x84AA4088 therefore
    // need three entries in the list above.
    EXPECT_EQ(U16(gap), 0u) << std::hex << gap;
  }
}

}  // namespace group11_variant_frames_test
