// Object-data unit 19, the cell animations: fourteen animations of 8-byte frames that name cell blocks, each
// looping to its first frame, behind an offset table that the variant byte indexes; the cell blocks are
// copied from the read-only data by the unit's two sub-builders (the first is the sixth start-up group's).
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

// One animation before it is laid out: `staged` is the address its bytes are assembled at, and the
// two lists describe its frames. Frame 0 has no entry in `durations`, so that list is always one
// shorter than `blocks`, as in 4 blocks with 3 durations.
struct CellAnimation {
  uint32_t staged;
  std::vector<uint16_t> blocks;     // block-table entries, frame 0 first
  std::vector<uint16_t> durations;  // of frames 1 on
};

// Unit 19: table A (0) holds the blocks of animations 7 to 13, table B (1) those of animations 0 to 6.
std::vector<uint16_t> Unit19From(uint16_t first, const std::vector<uint16_t>& within) {
  // Shifts a pattern that counts from 0 to the animation's own blocks: first = 3 with {0, 1, 2, 1}
  // gives entries 3, 4, 5, 4.
  std::vector<uint16_t> e;
  for (const uint16_t w : within) e.push_back(uint16_t(first + w));
  return e;
}

const std::vector<CellAnimation>& Unit19Animations() {
  static const std::vector<CellAnimation> a = [] {
    const std::vector<uint16_t> swing = {0, 1, 2, 1};
    const std::vector<uint16_t> twice = {0, 1, 2, 1, 0, 1, 2, 1};
    // Ends up with 4 + 14 + 10 = 28 durations, one for each frame after the first of the 29-frame
    // animation 9.
    std::vector<uint16_t> nine = {8, 8, 4, 4};
    nine.insert(nine.end(), 14, 8);
    nine.insert(nine.end(), 10, 6);
    // The parentheses matter: they make nine values of 8, where braces would make the two values 9
    // and 8. With the eight added below that is 17 durations for 18 frames.
    std::vector<uint16_t> thirteen(9, 8);
    thirteen.insert(thirteen.end(), {120, 8, 8, 8, 12, 12, 12, 12});
    return std::vector<CellAnimation>{
        {0x83B4FD7Cu, Unit19From(0, swing), {12, 12, 12}},
        {0x83B4FD58u, Unit19From(3, swing), {12, 12, 12}},
        {0x83B4FD34u, Unit19From(6, swing), {8, 8, 8}},
        {0x83B4FD10u, Unit19From(9, swing), {12, 12, 12}},
        {0x83B4FCECu, Unit19From(12, swing), {12, 12, 12}},
        {0x83B4FC98u, Unit19From(15, {0, 1, 2, 1, 0, 1, 2, 1, 2, 1}), {6, 12, 6, 26, 4, 5, 4, 20, 8}},
        {0x83B4FC74u, Unit19From(18, swing), {12, 12, 12}},
        {0x83B4FC30u, Unit19From(0, twice), {12, 12, 12, 90, 8, 8, 8}},
        {0x83B4FBE8u, Unit19From(3, twice), {12, 12, 12, 40, 20, 20, 12}},
        {0x83B4FAF8u,
         Unit19From(6, {0, 1, 0, 1, 2, 3, 4, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 2, 4, 2, 4, 2, 3, 2, 3, 2, 3}), nine},
        {0x83B4FA90u, Unit19From(11, {0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2, 1}), {14, 13, 12, 90, 8, 8, 10, 120, 20, 24, 22}},
        {0x83B4FA48u, Unit19From(14, twice), {14, 13, 12, 100, 8, 10, 10}},
        {0x83B4FA00u, Unit19From(17, twice), {14, 13, 12, 16, 14, 13, 12}},
        {0x83B4F968u, Unit19From(20, {0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 2, 1, 2}), thirteen},
    };
  }();
  return a;
}

// Both the number of animations that use table A and, since 14 is twice 7, the index of the first
// one; the build loop uses it as that index.
constexpr uint32_t kUnit19AnimationsWithTableA = 7;  // animations 7 to 13

// Blocks by runs of {count, size}, and their sources in table order.
constexpr uint32_t kUnit19ASizes[24] = {118, 118, 118, 76, 76, 76, 54, 54, 54, 54, 54, 54,
                                        54,  54,  86,  86, 86, 90, 90, 90, 18, 18, 18, 18};
// The sizes add up to 276 bytes, so table B's blocks run from 0x84AC69E8 to 0x84AC6AFC, just below
// table A's start at 0x84AC6B00.
constexpr uint32_t kUnit19BSizes[21] = {14, 14, 14, 18, 18, 18, 14, 14, 14, 10, 10,
                                        10, 10, 10, 10, 8,  8,  8,  18, 18, 18};
// Listed one by one because the sources can't be computed from the sizes: they are padded to 4
// bytes (a 14-byte block takes 16) and the seventeenth lies far from the others.
constexpr uint32_t kUnit19BSources[21] = {
    0x820D7C98u, 0x820D7C88u, 0x820D7C78u, 0x820D7C64u, 0x820D7C50u, 0x820D7C3Cu, 0x820D7C2Cu,
    0x820D7C1Cu, 0x820D7C0Cu, 0x820D7C00u, 0x820D7BF4u, 0x820D7BE8u, 0x820D7BDCu, 0x820D7BD0u,
    0x820D7BC4u, 0x820D7BBCu, 0x820CD4BCu, 0x820D7BB4u, 0x820D7BA0u, 0x820D7B8Cu, 0x820D7B78u};

}  // namespace

const PointerTable& ObjData19_AnimTable() {
  // Entry 0 is the 28-byte offset table and entry 1 + k is animation k. The table starts right
  // where table B's 21 pointers end: 0x83B4F8D4 + 84 = 0x83B4F928.
  static const PointerTable table{0x83B4F928u,
                                  {0x84AC65A8u, 0x84AC65C4u, 0x84AC65E8u, 0x84AC660Cu, 0x84AC6630u, 0x84AC6654u,
                                   0x84AC6678u, 0x84AC66CCu, 0x84AC66F0u, 0x84AC6734u, 0x84AC6778u, 0x84AC6864u,
                                   0x84AC68C8u, 0x84AC690Cu, 0x84AC6950u}};
  return table;
}

const PointerTable& ObjData19_BlockTable(uint32_t table) {
  // Index 0 is table A and 1 is table B; no other index has a table. A's address, start and sizes
  // repeat those in startup_table243.cpp, which holds the sources and the copy builder, so both
  // places have to change together.
  static const PointerTable tables[2] = {
      {0x83B4F874u, Packed(0x84AC6B00u, std::vector<uint32_t>(kUnit19ASizes, kUnit19ASizes + 24))},
      {0x83B4F8D4u, Packed(0x84AC69E8u, std::vector<uint32_t>(kUnit19BSizes, kUnit19BSizes + 21))},
  };
  return tables[table];
}

namespace {

// `ObjData19_BuildBlocksB`: its frame, its filler, then the 21 blocks of its table in entry order.
const StartupUnit& Unit19BlocksB() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData19_BuildBlocksB;
    u.frame = 0x80;
    u.filler = addr::ObjData19_FillBlockPointersB;
    const std::vector<uint32_t>& at = ObjData19_BlockTable(1).entries;
    // Destination, source and size are matched by index, and the destinations were packed from
    // these same sizes, so block 1 goes to 0x84AC69F6, 14 bytes after block 0.
    for (uint32_t k = 0; k < 21; ++k) u.Fixed(at[k], kUnit19BSources[k], kUnit19BSizes[k]);
    return &u;
  }();
  return unit;
}

const StartupUnit& Unit19() {
  // The unit is filled inside a static object and handed out by address, so it is never copied or
  // moved after its staged items are added.
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData19_Build;
    u.frame = 0xA0;
    u.filler = addr::ObjData19_FillAnimPointers;
    u.hook_calls = 3;
    u.nested = addr::ObjData19_BuildBlocksA;
    u.children = {addr::ObjData19_BuildBlocksB};
    // The order counts: the animations name their block table by its position here, 1 for table A
    // and 2 for table B.
    u.tables = {ObjData19_AnimTable().table, ObjData19_BlockTable(0).table, ObjData19_BlockTable(1).table};
    u.guard_words = {0x84AC716Cu};
    const std::vector<uint32_t>& at = ObjData19_AnimTable().entries;
    // ObjData19_AnimOffsets
    u.Staged(at[0], 0x84AC7150u, 28, 0, OffsetTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0, 0));
    uint16_t k = 0;
    for (const CellAnimation& a : Unit19Animations()) {
      // Animations 0 to 6 use block entries 0 to 20, which fit table B's 21 blocks; the later ones
      // reach entry 23 and need table A's 24.
      const uint8_t blocks = k < kUnit19AnimationsWithTableA ? 2 : 1;
      // An animation of n frames takes 4 + 8n bytes: animation 0 has 4 frames and 36 bytes, which
      // is the gap from 0x84AC65C4 to 0x84AC65E8. The number 1 + k serves both as the staged
      // item's number and as the animation's own entry.
      u.Staged(at[1 + k], a.staged, ExAnimationSize(uint32_t(a.blocks.size())), uint16_t(1 + k),
               ExAnimationFields(blocks, a.blocks, a.durations, 0, uint16_t(1 + k)));
      ++k;
    }
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData19_FillBlockPointersB) { data_tables::FillPointers(base, data_tables::object_data::ObjData19_BlockTable(1)); }
PPC_FUNC(ObjData19_BuildBlocksB) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit19BlocksB()); }
PPC_FUNC(ObjData19_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit19()); }

}  // namespace guest
