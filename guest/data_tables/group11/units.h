// The object-data units' shared data: the common block set that six units copy into their pools, and the
// members of the common-set family, for the builders and their tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables::object_data {

// `CommonBlockSet`: 99 blocks copied in block order, back to back, from the executable's read-only data.
inline constexpr uint32_t kCommonBlockCount = 99;
struct CommonBlock {
  uint32_t source;
  uint16_t length;
};
std::span<const CommonBlock> CommonBlockSet();
// The offset of block k from the unit's common base.
uint32_t CommonBlockOffset(uint32_t k);

// A copy builder of the common set's family on a pool of its own: its 0x1F0-byte frame, its filler (which
// stores the 99 block addresses into its table), then the 99 copies in block order.
struct CommonSetCopy {
  uint32_t builder;
  uint32_t filler;
  uint32_t table;
  uint32_t pool;
};
void CommonSetCopy_Fill(uint8_t* base, const CommonSetCopy& copy);
void CommonSetCopy_Build(vela::PPCContext& ctx, uint8_t* base, const CommonSetCopy& copy);

// One unit of the common-set family: its tables, its frame records and its pool.
struct CommonSetMember {
  uint32_t unit;
  uint32_t build;            // unit builder
  uint32_t frame;            // its stack frame
  uint32_t fill_frames;      // `ObjDataNN_FillFramePointers`
  uint32_t build_common;     // `ObjDataNN_BuildCommonSet`
  uint32_t fill_common;      // `ObjDataNN_FillCommonPointers`
  uint32_t data;             // `CommonBlockTable`, the data region's start
  uint32_t records;          // frame records N
  uint32_t first_block;      // the block record 1 names
  uint32_t pool;             // the pool's start
  uint32_t common_base;      // the unit's copy of the common set
  uint32_t slot;             // staging slot of the `FrameOffsetTable`
  uint32_t guard;            // `UnitGuardWord`
  bool video_lists;          // unit 7: the video-list table, the merge block and six video-write lists
};

std::span<const CommonSetMember> CommonSetMembers();
const CommonSetMember& CommonSetMemberOf(uint32_t unit);

// The `FramePointerTable` right after the 99-long `CommonBlockTable`.
inline constexpr uint32_t FramePointerTable(const CommonSetMember& m) { return m.data + 4 * kCommonBlockCount; }

// Unit 7's own items: the merge block and the six video-write lists, copied in this order.
inline constexpr uint32_t kUnit7ListCount = 6;
struct CopiedItem {
  uint32_t address;
  uint32_t source;
  uint32_t length;
};
inline constexpr CopiedItem kUnit7MergeBlock{0x84AAC36Cu, 0x820D42D0u, 64};
inline constexpr CopiedItem kUnit7Lists[kUnit7ListCount] = {
    {0x84AAC3ACu, 0x820D42BCu, 14}, {0x84AAC3BAu, 0x820D42B4u, 8},  {0x84AAC3C2u, 0x820D42A4u, 16},
    {0x84AAC3D2u, 0x820D4290u, 20}, {0x84AAC3E6u, 0x820D427Cu, 20}, {0x84AAC3FAu, 0x820D4258u, 34}};
inline constexpr uint32_t kUnit7VideoListTable = 0x84AAC328u;
inline constexpr uint32_t kUnit7VideoListSlot = 0x84AAF22Cu;
inline constexpr uint32_t kUnit7FrameOffsetTable = 0x84AAC338u;
inline constexpr uint32_t kUnit7Records = 0x84AAC41Cu;

// The pool addresses of a member's frame-pointer table entries, entry 0 first.
std::span<const uint32_t> FramePointers(const CommonSetMember& m);
// The data-region end: record i is staged at end - 28 i.
uint32_t StagedRecordsEnd(const CommonSetMember& m);

}  // namespace guest::data_tables::object_data

namespace guest::data_tables::object_data {

// The family's engine: a member's pointer-table fillers (`frames`: its frame-pointer table, else its
// common-block table) and its builders (`common_set`: its common-set sub-builder, else its unit builder).
void CommonSetFill(uint32_t unit, bool frames, uint8_t* base);
void CommonSetBuild(uint32_t unit, bool common_set, vela::PPCContext& ctx, uint8_t* base);

}  // namespace guest::data_tables::object_data

namespace guest::data_tables::object_data {

// Unit 2's frame table and the five slices of its block table, each stored by its own filler.
const PointerTable& ObjData02_FrameTable();
const PointerTable& ObjData02_BlockTable(uint32_t slice);

// Unit 3's own pointer table: the two paths, the two offset tables and frames F0 to F6.
const PointerTable& ObjData03_PointerTable();
// Unit 4's: the two offset tables, the sixteen frame records and the sixteen frame-data blocks.
const PointerTable& ObjData04_PointerTable();
// Unit 6's: the template offsets, the six constant blocks and the three frame records.
const PointerTable& ObjData06_PointerTable();
// Unit 8's: the sequence table, the 9 extra blocks and the 131 listed blocks (their sizes in entry order).
const PointerTable& ObjData08_SequenceTable();
const PointerTable& ObjData08_ExtraBlockTable();
const PointerTable& ObjData08_BlockTable();
std::vector<uint32_t> Unit8ListedBlockSizes();
// Unit 16's pointer table and its block sets A to E (0 to 4) with their sizes by entry.
const PointerTable& ObjData16_PointerTable();
const PointerTable& ObjData16_BlockTable(uint32_t set);  // ObjData16_BlockTableA, ObjData16_BlockTableB,
                                                          // ObjData16_BlockTableC, ObjData16_BlockTableD, ObjData16_BlockTableE
const std::vector<uint32_t>& Unit16BlockSizes(uint32_t set);
// Unit 19: its animation table and its two tables of cell blocks.
const PointerTable& ObjData19_AnimTable();
const PointerTable& ObjData19_BlockTable(uint32_t table);  // 0: `ObjData19_BlockTableA`, 1: `ObjData19_BlockTableB`

// Unit 20: its main and block tables, the 40 block sizes and each animation's frames before its end frame.
const PointerTable& ObjData20_MainTable();
const PointerTable& ObjData20_BlockTable();
const std::vector<uint32_t>& Unit20BlockSizes();
uint32_t Unit20AnimationFrames(uint32_t k);
// Its main-table filler, which has no address of its own: the builder runs it in place.
void ObjData20_FillPointers(uint8_t* base);

}  // namespace guest::data_tables::object_data
