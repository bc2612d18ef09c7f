// Object-data units 18 and 19 (the cell animations) on synthetic memory: their cell blocks, offset tables and
// looping animations of 8-byte frames, with every call in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/group11/object_data_test_support.h"

namespace group11_cell_animations_test {

using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
using object_data_test::AddCopies;
using object_data_test::ExAnimation;
using object_data_test::Step;
namespace addr = guest::addr;

// Gives the four static bytes at the start of a staged animation, with the unit in the second byte
// and the animation index in the last. Animation 3 of unit 18 starts 00 12 00 03.
std::vector<uint8_t> Head(uint32_t unit, uint32_t k) { return {0x00, uint8_t(unit), 0x00, uint8_t(k)}; }

// Block addresses run on without padding, each one the previous address plus the previous size.
// From 0x84AC69E8 with a first size of 14, the second address is 0x84AC69F6.
std::vector<uint32_t> Packed(uint32_t at, const std::vector<uint32_t>& sizes) {
  return data_tables_test::Packed(at, sizes);
}

// Keeps a unit's expected memory next to the exact order of calls that must produce it. The copy
// steps are added by index range into c.pieces, so pieces have to be appended in copy order;
// inserting one in the middle shifts every later range.
struct Built {
  UnitCase c;
  std::vector<Step> steps;
};

// Builds the expectation in the order the unit works: pointer tables, the three block groups, then
// the offset table and nine animations. Piece indices 0 to 6 are group A, 7 to 16 group B, 17 to
// 22 group C, 23 the offset table and 24 to 32 the animations.
Built Unit18() {
  Built u;
  UnitCase& c = u.c;
  c.name = "unit 18";
  c.builder = {addr::ObjData18_Build, 0, &guest::StartupTable241};
  c.routines = {{addr::ObjData18_FillAnimPointers, 0, &guest::StartupTable241_Fill1},
                {addr::ObjData18_BuildBlocksA, 0, &guest::StartupTable241_Copy2},
                {addr::ObjData18_FillBlockPointersA, 0, &guest::StartupTable241_Copy2_Fill},
                {addr::ObjData18_BuildBlocksB, 0, &guest::StartupTable241_Copy3},
                {addr::ObjData18_FillBlockPointersB, 0, &guest::StartupTable241_Copy3_Fill},
                {addr::ObjData18_BuildBlocksC, 0, &guest::StartupTable241_Copy4},
                {addr::ObjData18_FillBlockPointersC, 0, &guest::StartupTable241_Copy4_Fill}};
  const std::vector<uint32_t> a = Packed(0x84AC63A0u, std::vector<uint32_t>(7, 70));
  const std::vector<uint32_t> b_sizes = {18, 18, 18, 26, 26, 18, 18, 18, 30, 30};
  // These addresses are packed as well: 0x84AC62F6 plus its 26 bytes gives 0x84AC6310. The last
  // block ends at 0x84AC639C, 4 bytes before group A starts.
  const std::vector<uint32_t> b = {0x84AC62C0u, 0x84AC62D2u, 0x84AC62E4u, 0x84AC62F6u, 0x84AC6310u,
                                   0x84AC632Au, 0x84AC633Cu, 0x84AC634Eu, 0x84AC6360u, 0x84AC637Eu};
  const std::vector<uint32_t> cc = Packed(0x84AC6208u, std::vector<uint32_t>(6, 30));
  std::vector<uint32_t> blocks = a;
  blocks.insert(blocks.end(), b.begin(), b.end());
  // The pointer table names the first B block a second time between groups B and C, so C starts at
  // entry 18. The repeat is a pointer only and has no piece of its own. The resulting 24 entries
  // take 96 bytes and end where the animation pointer table begins, at 0x83B4F6D0.
  blocks.push_back(b[0]);
  blocks.insert(blocks.end(), cc.begin(), cc.end());
  // The first entry is the offset table, the next nine are the animations, and the last repeats
  // the offset table's address. An animation takes 4 bytes plus 8 per frame, so the 12 frames of
  // animation 0 need 100 bytes and put the next one at 0x84AC60F8.
  const std::vector<uint32_t> anims = {0x84AC6080u, 0x84AC6094u, 0x84AC60F8u, 0x84AC6114u, 0x84AC6130u, 0x84AC614Cu,
                                       0x84AC6190u, 0x84AC61ACu, 0x84AC61C0u, 0x84AC61E4u, 0x84AC6080u};
  c.tables = {{0x83B4F670u, blocks}, {0x83B4F6D0u, anims}};
  u.steps = object_data_test::CallsTo({addr::ObjData18_FillAnimPointers, kDataInitHookPoint,
                                       addr::ObjData18_BuildBlocksA, addr::ObjData18_FillBlockPointersA});
  // Sources step down by 72 while destinations step up by 70, so the blocks lie in reverse order
  // in the source data with 2 spare bytes after each.
  for (uint32_t k = 0; k < 7; ++k) c.pieces.push_back({a[k], 70, 0x820D72F0u - 72 * k});
  AddCopies(u.steps, c, 0, 7);
  // Group B's build and fill calls come only after the seven copies of group A, so these steps
  // must follow the AddCopies call above.
  u.steps.push_back({addr::ObjData18_BuildBlocksB});
  u.steps.push_back({addr::ObjData18_FillBlockPointersB});
  const uint32_t b_sources[10] = {0x820D7414u, 0x820D7400u, 0x820D73ECu, 0x820D73D0u, 0x820D73B4u,
                                  0x820D73A0u, 0x820D738Cu, 0x820D7378u, 0x820D7358u, 0x820D7338u};
  for (uint32_t k = 0; k < 10; ++k) c.pieces.push_back({b[k], b_sizes[k], b_sources[k]});
  AddCopies(u.steps, c, 7, 17);
  u.steps.push_back({addr::ObjData18_BuildBlocksC});
  u.steps.push_back({addr::ObjData18_FillBlockPointersC});
  for (uint32_t k = 0; k < 6; ++k) c.pieces.push_back({cc[k], 30, 0x820D74C8u - 32 * k});
  AddCopies(u.steps, c, 17, 23);
  // Each word is an animation's distance from the table's own start, closed by a zero word:
  // 0x84AC6094 - 0x84AC6080 = 0x14. The 20 bytes are assembled at 0x84AC658C and copied from
  // there.
  c.pieces.push_back({anims[0], 20, 0,
                      Words({0x14, 0x78, 0x94, 0xB0, 0xCC, 0x110, 0x12C, 0x140, 0x164, 0}), 0x84AC658Cu});
  // This and the next two lambdas turn block indices within one group into guest addresses, so the
  // frame lists below can be read as sequences of cells.
  const auto A = [&](std::vector<int> k) {
    std::vector<uint32_t> out;
    for (const int i : k) out.push_back(a[size_t(i)]);
    return out;
  };
  const auto B = [&](std::vector<int> k) {
    std::vector<uint32_t> out;
    for (const int i : k) out.push_back(b[size_t(i)]);
    return out;
  };
  const auto C = [&](std::vector<int> k) {
    std::vector<uint32_t> out;
    for (const int i : k) out.push_back(cc[size_t(i)]);
    return out;
  };
  // The staged animations lie in descending order, the reverse of their final order, and touch
  // each other: animation 8 takes 36 bytes from 0x83B4F6FC and ends at 0x83B4F720, where animation
  // 7 starts.
  const uint32_t staged[9] = {0x83B4F810u, 0x83B4F7F4u, 0x83B4F7D8u, 0x83B4F7BCu, 0x83B4F778u,
                              0x83B4F758u, 0x83B4F744u, 0x83B4F720u, 0x83B4F6FCu};
  const std::vector<std::vector<uint32_t>> frames = {
      A({0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}), C({0, 1, 2}), C({3, 4, 5}), B({0, 1, 2}), B({3, 4, 3, 4, 3, 4, 3, 4}),
      B({5, 6, 7}), B({8, 9}), B({0, 0, 0, 0}), B({0, 0, 0, 0})};
  // Each list is one shorter than its frame list, because the last frame carries the continue long
  // in place of a duration. Animation 6 shows the smallest case, two frames with the single
  // duration 2.
  const std::vector<std::vector<uint16_t>> durations = {
      std::vector<uint16_t>(11, 16), {7, 8}, {8, 9}, {6, 8}, {8, 3, 10, 8, 5, 7, 4}, {4, 8}, {2}, {8, 8, 8}, {8, 8, 8}};
  for (uint32_t k = 0; k < 9; ++k) {
    c.pieces.push_back(ExAnimation(anims[1 + k], staged[k], Head(18, k), frames[k], durations[k]));
    // The heads are static data that must be in memory before the builder runs, while the rest of
    // each staged animation is assembled.
    c.preset.push_back({staged[k], Head(18, k)});
  }
  AddCopies(u.steps, c, 23, c.pieces.size());
  // Starts at the offset table, piece 23; the block groups are covered by the three whole ranges
  // below.
  for (size_t k = 23; k < c.pieces.size(); ++k) c.writable.push_back({c.pieces[k].address, c.pieces[k].size});
  c.writable.push_back({0x84AC6208u, 180});
  c.writable.push_back({0x84AC62C0u, 220});
  c.writable.push_back({0x84AC63A0u, 490});
  // Covers the 20-byte staged offset table and the 4-byte guard word right after it at 0x84AC65A0.
  c.writable.push_back({0x84AC658Cu, 24});
  for (uint32_t k = 0; k < 9; ++k) c.writable.push_back({staged[k], c.pieces[23 + 1 + k].size});
  // Ten guard bits end up set, matching the offset table and the nine animations.
  c.guards = {{0x84AC65A0u, 0x3FFu}};
  return u;
}

// Follows the same course as unit 18 with two block groups: pieces 0 to 23 are group A, 24 to 44
// group B, 45 the offset table and 46 to 59 the fourteen animations.
Built Unit19() {
  Built u;
  UnitCase& c = u.c;
  c.name = "unit 19";
  c.builder = {addr::ObjData19_Build, 0, &guest::ObjData19_Build};
  c.routines = {{addr::ObjData19_FillAnimPointers, 0, &guest::StartupTable243_Fill1},
                {addr::ObjData19_BuildBlocksA, 0, &guest::StartupTable243_Copy2},
                {addr::ObjData19_FillBlockPointersA, 0, &guest::StartupTable243_Copy2_Fill},
                {addr::ObjData19_BuildBlocksB, 0, &guest::ObjData19_BuildBlocksB},
                {addr::ObjData19_FillBlockPointersB, 0, &guest::ObjData19_FillBlockPointersB}};
  const std::vector<uint32_t> a_sizes = {118, 118, 118, 76, 76, 76, 54, 54, 54, 54, 54, 54,
                                         54,  54,  86,  86, 86, 90, 90, 90, 18, 18, 18, 18};
  const std::vector<uint32_t> b_sizes = {14, 14, 14, 18, 18, 18, 14, 14, 14, 10, 10,
                                         10, 10, 10, 10, 8,  8,  8,  18, 18, 18};
  const std::vector<uint32_t> a = Packed(0x84AC6B00u, a_sizes);
  const std::vector<uint32_t> b = Packed(0x84AC69E8u, b_sizes);
  const std::vector<uint32_t> anims = {0x84AC65A8u, 0x84AC65C4u, 0x84AC65E8u, 0x84AC660Cu, 0x84AC6630u,
                                       0x84AC6654u, 0x84AC6678u, 0x84AC66CCu, 0x84AC66F0u, 0x84AC6734u,
                                       0x84AC6778u, 0x84AC6864u, 0x84AC68C8u, 0x84AC690Cu, 0x84AC6950u};
  c.tables = {{0x83B4F874u, a}, {0x83B4F8D4u, b}, {0x83B4F928u, anims}};
  const uint32_t a_sources[24] = {
      0x820D7B00u, 0x820D7A88u, 0x820D7A10u, 0x820D79C0u, 0x820D7970u, 0x820D7920u, 0x820D78E8u, 0x820D78B0u,
      0x820D7878u, 0x820D7840u, 0x820D7808u, 0x820D77D0u, 0x820D7798u, 0x820D7760u, 0x820D7708u, 0x820D76B0u,
      0x820D7658u, 0x820D75F8u, 0x820D7598u, 0x820D7538u, 0x820D7524u, 0x820D7510u, 0x820D74FCu, 0x820D74E8u};
  // The sources can't be derived from the sizes: entry 16, 0x820CD4BC, lies far from the
  // descending run of the others.
  const uint32_t b_sources[21] = {0x820D7C98u, 0x820D7C88u, 0x820D7C78u, 0x820D7C64u, 0x820D7C50u, 0x820D7C3Cu,
                                  0x820D7C2Cu, 0x820D7C1Cu, 0x820D7C0Cu, 0x820D7C00u, 0x820D7BF4u, 0x820D7BE8u,
                                  0x820D7BDCu, 0x820D7BD0u, 0x820D7BC4u, 0x820D7BBCu, 0x820CD4BCu, 0x820D7BB4u,
                                  0x820D7BA0u, 0x820D7B8Cu, 0x820D7B78u};
  // The hook point is called three times here, against once in unit 18, and the step list has to
  // show each call.
  u.steps = object_data_test::CallsTo({addr::ObjData19_FillAnimPointers, kDataInitHookPoint, kDataInitHookPoint,
                                       kDataInitHookPoint, addr::ObjData19_BuildBlocksA,
                                       addr::ObjData19_FillBlockPointersA});
  for (uint32_t k = 0; k < 24; ++k) c.pieces.push_back({a[k], a_sizes[k], a_sources[k]});
  AddCopies(u.steps, c, 0, 24);
  u.steps.push_back({addr::ObjData19_BuildBlocksB});
  u.steps.push_back({addr::ObjData19_FillBlockPointersB});
  for (uint32_t k = 0; k < 21; ++k) c.pieces.push_back({b[k], b_sizes[k], b_sources[k]});
  AddCopies(u.steps, c, 24, 45);
  std::vector<uint16_t> offsets;
  // Unlike unit 18's table, this one has no closing zero word, so 14 offsets fill exactly 28
  // bytes. The first is 0x84AC65C4 - 0x84AC65A8 = 0x1C.
  for (uint32_t k = 1; k <= 14; ++k) offsets.push_back(uint16_t(anims[k] - anims[0]));
  c.pieces.push_back({anims[0], 28, 0, Words(offsets), 0x84AC7150u});
  // Also in descending order, but animations 8 to 13 each leave 4 bytes unused behind them.
  // Animation 8 takes 68 bytes and ends at 0x83B4FC2C, while animation 7 starts at 0x83B4FC30, so
  // these addresses can't be computed from the sizes alone.
  const uint32_t staged[14] = {0x83B4FD7Cu, 0x83B4FD58u, 0x83B4FD34u, 0x83B4FD10u, 0x83B4FCECu,
                               0x83B4FC98u, 0x83B4FC74u, 0x83B4FC30u, 0x83B4FBE8u, 0x83B4FAF8u,
                               0x83B4FA90u, 0x83B4FA48u, 0x83B4FA00u, 0x83B4F968u};
  // Block indices are relative to first, within group A or B as table_a says, which lets
  // animations with the same motion share one index list.
  struct Anim {
    bool table_a;
    uint32_t first;
    std::vector<int> blocks;
    std::vector<uint16_t> durations;
  };
  const std::vector<int> swing = {0, 1, 2, 1};
  const std::vector<int> twice = {0, 1, 2, 1, 0, 1, 2, 1};
  // Durations for animation 9, the longest: 28 values for its 29 frames.
  std::vector<uint16_t> nine = {8, 8, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
  const std::vector<Anim> list = {
      {false, 0, swing, {12, 12, 12}},
      {false, 3, swing, {12, 12, 12}},
      {false, 6, swing, {8, 8, 8}},
      {false, 9, swing, {12, 12, 12}},
      {false, 12, swing, {12, 12, 12}},
      {false, 15, {0, 1, 2, 1, 0, 1, 2, 1, 2, 1}, {6, 12, 6, 26, 4, 5, 4, 20, 8}},
      {false, 18, swing, {12, 12, 12}},
      {true, 0, twice, {12, 12, 12, 90, 8, 8, 8}},
      {true, 3, twice, {12, 12, 12, 40, 20, 20, 12}},
      {true, 6, {0, 1, 0, 1, 2, 3, 4, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 2, 4, 2, 4, 2, 3, 2, 3, 2, 3}, nine},
      {true, 11, {0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2, 1}, {14, 13, 12, 90, 8, 8, 10, 120, 20, 24, 22}},
      {true, 14, twice, {14, 13, 12, 100, 8, 10, 10}},
      {true, 17, twice, {14, 13, 12, 16, 14, 13, 12}},
      {true, 20, {0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 2, 1, 2},
       {8, 8, 8, 8, 8, 8, 8, 8, 8, 120, 8, 8, 8, 12, 12, 12, 12}},
  };
  for (uint32_t k = 0; k < 14; ++k) {
    std::vector<uint32_t> frames;
    // For animation 12, first is 17 and the indices 0, 1, 2, 1 pick a[17], a[18], a[19] and a[18].
    for (const int fb : list[k].blocks) frames.push_back((list[k].table_a ? a : b)[list[k].first + uint32_t(fb)]);
    c.pieces.push_back(ExAnimation(anims[1 + k], staged[k], Head(19, k), frames, list[k].durations));
    c.preset.push_back({staged[k], Head(19, k)});
    // Each staged animation gets a range of its own size, which keeps the 4-byte gaps between some
    // of them out of the writable set.
    c.writable.push_back({staged[k], c.pieces.back().size});
  }
  AddCopies(u.steps, c, 45, c.pieces.size());
  // One range spans the offset table and all fourteen animations, as they are contiguous; the last
  // has 18 frames, or 148 bytes, and ends at 0x84AC69E4.
  c.writable.push_back({0x84AC65A8u, 0x84AC69E4u - 0x84AC65A8u});
  c.writable.push_back({0x84AC69E8u, 276});
  c.writable.push_back({0x84AC6B00u, 1614});
  c.writable.push_back({0x84AC7150u, 32});
  // Fifteen bits, for the offset table and fourteen animations.
  c.guards = {{0x84AC716Cu, 0x7FFFu}};
  return u;
}

class CellAnimationsTest : public object_data_test::ObjectDataTest {};

TEST_F(CellAnimationsTest, Unit18BuildsCellBlocksAndNineAnimations) {
  const Built u = Unit18();
  RunSteps(u.c, u.steps);
  // The staged offset table must still hold its bytes after being copied to its final place.
  EXPECT_EQ(Bytes(0x84AC658Cu, 20), Bytes(0x84AC6080u, 20));
  // Animations 7 and 8 differ only in their static heads and continue longs.
  EXPECT_EQ(Bytes(0x84AC61C0u + 4, 28), Bytes(0x84AC61E4u + 4, 28));
}

TEST_F(CellAnimationsTest, Unit19BuildsCellBlocksAndFourteenAnimations) {
  const Built u = Unit19();
  RunSteps(u.c, u.steps);
  uint32_t frames = 0, written = 0;
  // Starts at 46 to pass over the 45 blocks and the offset table. Taking off the head leaves 8
  // bytes per frame, so 125 frames must account for 1000 bytes.
  for (size_t k = 46; k < u.c.pieces.size(); ++k) {
    frames += (u.c.pieces[k].size - 4) / 8;
    written += u.c.pieces[k].size - 4;
  }
  EXPECT_EQ(frames, 125u);
  EXPECT_EQ(written, 1000u);
  // The fourteenth and last offset sits at byte 26 and leads to 0x84AC6950.
  EXPECT_EQ(U16(0x84AC65A8u + 26), 0x03A8u);
  EXPECT_EQ(U32(0x84AC65C4u + 12), 0x84AC69F6u);  // frames 1 and 3 of animation 0 share a block
  EXPECT_EQ(U32(0x84AC65C4u + 28), 0x84AC69F6u);
}

}  // namespace group11_cell_animations_test
