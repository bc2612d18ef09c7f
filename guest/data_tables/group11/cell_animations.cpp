// Object-data units 18 and 19, the cell animations: animations of 8-byte frames that name cell blocks, each
// looping to its first frame, behind an offset table that the variant byte indexes; the cell blocks are
// copied from the read-only data by the units' sub-builders.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

struct CellAnimation {
  uint32_t staged;
  std::vector<uint16_t> blocks;     // block-table entries, frame 0 first
  std::vector<uint16_t> durations;  // of frames 1 on
};

// Unit 18: block entries 0 to 6 are A0 to A6, 7 to 16 B0 to B9, 17 B0 again, 18 to 23 C0 to C5.
const std::vector<CellAnimation>& Unit18Animations() {
  static const std::vector<CellAnimation> a = {
      {0x83B4F810u, {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}, std::vector<uint16_t>(11, 16)},
      {0x83B4F7F4u, {18, 19, 20}, {7, 8}},
      {0x83B4F7D8u, {21, 22, 23}, {8, 9}},
      {0x83B4F7BCu, {7, 8, 9}, {6, 8}},
      {0x83B4F778u, {10, 11, 10, 11, 10, 11, 10, 11}, {8, 3, 10, 8, 5, 7, 4}},
      {0x83B4F758u, {12, 13, 14}, {4, 8}},
      {0x83B4F744u, {15, 16}, {2}},
      {0x83B4F720u, {17, 17, 17, 17}, {8, 8, 8}},
      {0x83B4F6FCu, {17, 17, 17, 17}, {8, 8, 8}},
  };
  return a;
}

constexpr uint32_t kUnit18BSizes[10] = {18, 18, 18, 26, 26, 18, 18, 18, 30, 30};
constexpr uint32_t kUnit18BSources[10] = {0x820D7414u, 0x820D7400u, 0x820D73ECu, 0x820D73D0u, 0x820D73B4u,
                                          0x820D73A0u, 0x820D738Cu, 0x820D7378u, 0x820D7358u, 0x820D7338u};

// Unit 19: table A (0) holds the blocks of animations 7 to 13, table B (1) those of animations 0 to 6.
std::vector<uint16_t> Unit19From(uint16_t first, const std::vector<uint16_t>& within) {
  std::vector<uint16_t> e;
  for (const uint16_t w : within) e.push_back(uint16_t(first + w));
  return e;
}

const std::vector<CellAnimation>& Unit19Animations() {
  static const std::vector<CellAnimation> a = [] {
    const std::vector<uint16_t> swing = {0, 1, 2, 1};
    const std::vector<uint16_t> twice = {0, 1, 2, 1, 0, 1, 2, 1};
    std::vector<uint16_t> nine = {8, 8, 4, 4};
    nine.insert(nine.end(), 14, 8);
    nine.insert(nine.end(), 10, 6);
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

constexpr uint32_t kUnit19AnimationsWithTableA = 7;  // animations 7 to 13

// Blocks by runs of {count, size}, and their sources in table order.
constexpr uint32_t kUnit19ASizes[24] = {118, 118, 118, 76, 76, 76, 54, 54, 54, 54, 54, 54,
                                        54,  54,  86,  86, 86, 90, 90, 90, 18, 18, 18, 18};
constexpr uint32_t kUnit19ASources[24] = {
    0x820D7B00u, 0x820D7A88u, 0x820D7A10u, 0x820D79C0u, 0x820D7970u, 0x820D7920u, 0x820D78E8u, 0x820D78B0u,
    0x820D7878u, 0x820D7840u, 0x820D7808u, 0x820D77D0u, 0x820D7798u, 0x820D7760u, 0x820D7708u, 0x820D76B0u,
    0x820D7658u, 0x820D75F8u, 0x820D7598u, 0x820D7538u, 0x820D7524u, 0x820D7510u, 0x820D74FCu, 0x820D74E8u};
constexpr uint32_t kUnit19BSizes[21] = {14, 14, 14, 18, 18, 18, 14, 14, 14, 10, 10,
                                        10, 10, 10, 10, 8,  8,  8,  18, 18, 18};
constexpr uint32_t kUnit19BSources[21] = {
    0x820D7C98u, 0x820D7C88u, 0x820D7C78u, 0x820D7C64u, 0x820D7C50u, 0x820D7C3Cu, 0x820D7C2Cu,
    0x820D7C1Cu, 0x820D7C0Cu, 0x820D7C00u, 0x820D7BF4u, 0x820D7BE8u, 0x820D7BDCu, 0x820D7BD0u,
    0x820D7BC4u, 0x820D7BBCu, 0x820CD4BCu, 0x820D7BB4u, 0x820D7BA0u, 0x820D7B8Cu, 0x820D7B78u};

}  // namespace

const PointerTable& ObjData18_AnimTable() {
  static const PointerTable table{0x83B4F6D0u,
                                  {0x84AC6080u, 0x84AC6094u, 0x84AC60F8u, 0x84AC6114u, 0x84AC6130u, 0x84AC614Cu,
                                   0x84AC6190u, 0x84AC61ACu, 0x84AC61C0u, 0x84AC61E4u, 0x84AC6080u}};
  return table;
}

const PointerTable& ObjData18_BlockTable(uint32_t slice) {
  static const PointerTable slices[3] = {
      {0x83B4F670u, Packed(0x84AC63A0u, std::vector<uint32_t>(7, 70))},
      {0x83B4F68Cu, [] {
         std::vector<uint32_t> e = Packed(0x84AC62C0u, std::vector<uint32_t>(kUnit18BSizes, kUnit18BSizes + 10));
         e.push_back(0x84AC62C0u);  // B0 again
         return e;
       }()},
      {0x83B4F6B8u, Packed(0x84AC6208u, std::vector<uint32_t>(6, 30))},
  };
  return slices[slice];
}

const PointerTable& ObjData19_AnimTable() {
  static const PointerTable table{0x83B4F928u,
                                  {0x84AC65A8u, 0x84AC65C4u, 0x84AC65E8u, 0x84AC660Cu, 0x84AC6630u, 0x84AC6654u,
                                   0x84AC6678u, 0x84AC66CCu, 0x84AC66F0u, 0x84AC6734u, 0x84AC6778u, 0x84AC6864u,
                                   0x84AC68C8u, 0x84AC690Cu, 0x84AC6950u}};
  return table;
}

const PointerTable& ObjData19_BlockTable(uint32_t table) {
  static const PointerTable tables[2] = {
      {0x83B4F874u, Packed(0x84AC6B00u, std::vector<uint32_t>(kUnit19ASizes, kUnit19ASizes + 24))},
      {0x83B4F8D4u, Packed(0x84AC69E8u, std::vector<uint32_t>(kUnit19BSizes, kUnit19BSizes + 21))},
  };
  return tables[table];
}

namespace {

// A sub-builder: its frame, its filler, then one copy per block of its table, in entry order.
void MakeBlocks(StartupUnit& u, uint32_t self, uint32_t frame, uint32_t filler, const PointerTable& table,
                const uint32_t* sources, const uint32_t* sizes, uint32_t count) {
  u.builder = self;
  u.frame = frame;
  u.filler = filler;
  for (uint32_t k = 0; k < count; ++k) u.Fixed(table.entries[k], sources[k], sizes[k]);
}

const StartupUnit& Unit18Blocks(uint32_t slice) {
  static StartupUnit subs[3];
  static const bool made = [] {
    uint32_t a_sources[7], a_sizes[7], c_sources[6], c_sizes[6];
    for (uint32_t k = 0; k < 7; ++k) {
      a_sources[k] = 0x820D72F0u - 72 * k;
      a_sizes[k] = 70;
    }
    for (uint32_t k = 0; k < 6; ++k) {
      c_sources[k] = 0x820D74C8u - 32 * k;
      c_sizes[k] = 30;
    }
    MakeBlocks(subs[0], addr::ObjData18_BuildBlocksA, 0x80, addr::ObjData18_FillBlockPointersA, ObjData18_BlockTable(0),
               a_sources, a_sizes, 7);
    MakeBlocks(subs[1], addr::ObjData18_BuildBlocksB, 0x80, addr::ObjData18_FillBlockPointersB, ObjData18_BlockTable(1),
               kUnit18BSources, kUnit18BSizes, 10);
    MakeBlocks(subs[2], addr::ObjData18_BuildBlocksC, 0x70, addr::ObjData18_FillBlockPointersC, ObjData18_BlockTable(2),
               c_sources, c_sizes, 6);
    return true;
  }();
  (void)made;
  return subs[slice];
}

const StartupUnit& Unit18() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData18_Build;
    u.frame = 0x80;
    u.filler = addr::ObjData18_FillAnimPointers;
    u.hook_calls = 1;
    u.nested = addr::ObjData18_BuildBlocksA;
    u.more_nested = {addr::ObjData18_BuildBlocksB, addr::ObjData18_BuildBlocksC};
    // The block table's three slices read as one table from its first entry.
    u.tables = {ObjData18_AnimTable().table, ObjData18_BlockTable(0).table};
    u.guard_words = {0x84AC65A0u};
    const std::vector<uint32_t>& at = ObjData18_AnimTable().entries;
    // ObjData18_AnimOffsets
    u.Staged(at[0], 0x84AC658Cu, 20, 0, ClosedOffsetTable({1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0));
    uint16_t k = 0;
    for (const CellAnimation& a : Unit18Animations()) {
      u.Staged(at[1 + k], a.staged, ExAnimationSize(uint32_t(a.blocks.size())), uint16_t(1 + k),
               ExAnimationFields(1, a.blocks, a.durations, 0, uint16_t(1 + k)));
      ++k;
    }
    return &u;
  }();
  return unit;
}

const StartupUnit& Unit19Blocks(uint32_t table) {
  static StartupUnit subs[2];
  static const bool made = [] {
    MakeBlocks(subs[0], addr::ObjData19_BuildBlocksA, 0x80, addr::ObjData19_FillBlockPointersA, ObjData19_BlockTable(0),
               kUnit19ASources, kUnit19ASizes, 24);
    MakeBlocks(subs[1], addr::ObjData19_BuildBlocksB, 0x80, addr::ObjData19_FillBlockPointersB, ObjData19_BlockTable(1),
               kUnit19BSources, kUnit19BSizes, 21);
    return true;
  }();
  (void)made;
  return subs[table];
}

const StartupUnit& Unit19() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData19_Build;
    u.frame = 0xA0;
    u.filler = addr::ObjData19_FillAnimPointers;
    u.hook_calls = 3;
    u.nested = addr::ObjData19_BuildBlocksA;
    u.more_nested = {addr::ObjData19_BuildBlocksB};
    u.tables = {ObjData19_AnimTable().table, ObjData19_BlockTable(0).table, ObjData19_BlockTable(1).table};
    u.guard_words = {0x84AC716Cu};
    const std::vector<uint32_t>& at = ObjData19_AnimTable().entries;
    // ObjData19_AnimOffsets
    u.Staged(at[0], 0x84AC7150u, 28, 0, OffsetTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0, 0));
    uint16_t k = 0;
    for (const CellAnimation& a : Unit19Animations()) {
      const uint8_t blocks = k < kUnit19AnimationsWithTableA ? 2 : 1;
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

PPC_FUNC(ObjData18_FillBlockPointersA) { data_tables::FillPointers(base, data_tables::object_data::ObjData18_BlockTable(0)); }
PPC_FUNC(ObjData18_FillBlockPointersB) { data_tables::FillPointers(base, data_tables::object_data::ObjData18_BlockTable(1)); }
PPC_FUNC(ObjData18_FillBlockPointersC) { data_tables::FillPointers(base, data_tables::object_data::ObjData18_BlockTable(2)); }
PPC_FUNC(ObjData18_FillAnimPointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData18_AnimTable()); }
PPC_FUNC(ObjData18_BuildBlocksA) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit18Blocks(0)); }
PPC_FUNC(ObjData18_BuildBlocksB) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit18Blocks(1)); }
PPC_FUNC(ObjData18_BuildBlocksC) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit18Blocks(2)); }
PPC_FUNC(ObjData18_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit18()); }
PPC_FUNC(ObjData19_FillBlockPointersA) { data_tables::FillPointers(base, data_tables::object_data::ObjData19_BlockTable(0)); }
PPC_FUNC(ObjData19_FillBlockPointersB) { data_tables::FillPointers(base, data_tables::object_data::ObjData19_BlockTable(1)); }
PPC_FUNC(ObjData19_FillAnimPointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData19_AnimTable()); }
PPC_FUNC(ObjData19_BuildBlocksA) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit19Blocks(0)); }
PPC_FUNC(ObjData19_BuildBlocksB) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit19Blocks(1)); }
PPC_FUNC(ObjData19_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit19()); }

}  // namespace guest
