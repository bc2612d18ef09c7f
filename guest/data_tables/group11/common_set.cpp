// The common-set family of object-data units (units 1, 7, 9, 11, 15 and 17): each copies the same 99 blocks
// into its own pool, then assembles its frame offset table and its one-frame looping records (unit 7 also its
// video-list table, merge block and six video-write lists). One engine, one member record per unit; the unit
// builders of units 7, 9 and 11 and the frame-pointer fillers of units 7, 9, 11 and 15 are the sixth start-up
// group's routines.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

// The order is a contract: a block's position gives its place in every unit's pool, its pointer's
// place in the common table and the number that frame records name it by. Inserting a block or
// changing a length moves all later blocks in all six units. The lengths add up to 11006 bytes, so
// unit 1's copy runs from 0x84AA1458 to 0x84AA3F56, just short of the next address in its row,
// 0x84AA3F58.
constexpr CommonBlock kCommonBlocks[kCommonBlockCount] = {
    {0x820D26B0u, 58},  {0x820D2CD0u, 118}, {0x820D5D40u, 124}, {0x820DDDE8u, 82},  {0x820D70F0u, 74},
    {0x820D2638u, 118}, {0x820D4E28u, 150}, {0x820DD768u, 70},  {0x820DD51Cu, 58},  {0x820DDD90u, 82},
    {0x820D25E8u, 80},  {0x820DD880u, 90},  {0x820D3558u, 68},  {0x820D4DB0u, 114}, {0x820D7098u, 84},
    {0x820D351Cu, 60},  {0x820D2500u, 230}, {0x820DDD68u, 34},  {0x820D707Cu, 26},  {0x820D3500u, 26},
    {0x820DDCC8u, 160}, {0x820D34ECu, 20},  {0x820D34D8u, 20},  {0x820D5D28u, 20},  {0x820DD864u, 26},
    {0x820D53ACu, 20},  {0x820D6EE0u, 412}, {0x820D4D9Cu, 20},  {0x820D5398u, 20},  {0x820DD750u, 20},
    {0x820D6EC8u, 20},  {0x820D5D14u, 18},  {0x820D6EACu, 26},  {0x820D5A38u, 730}, {0x820DDCB0u, 20},
    {0x820D5A24u, 20},  {0x820D34C4u, 20},  {0x820DD508u, 20},  {0x820D5384u, 20},  {0x820D4AC0u, 730},
    {0x820D2CBCu, 18},  {0x820DD850u, 18},  {0x820D2A30u, 650}, {0x820DDCA4u, 12},  {0x820D4AB0u, 12},
    {0x820D5378u, 12},  {0x820DD744u, 12},  {0x820D6C20u, 650}, {0x820D24F4u, 12},  {0x820DD738u, 12},
    {0x820DD844u, 12},  {0x820D24E8u, 12},  {0x820D5A18u, 12},  {0x820D2A20u, 12},  {0x820D4AA4u, 12},
    {0x820D5A0Cu, 12},  {0x820D4978u, 298}, {0x820DDB80u, 290}, {0x820DDB74u, 12},  {0x820DD4FCu, 12},
    {0x820D24DCu, 12},  {0x820DD4F0u, 12},  {0x820D6C14u, 12},  {0x820D6B78u, 154}, {0x820D4800u, 370},
    {0x820D2A14u, 12},  {0x820DD4E4u, 12},  {0x820D34B8u, 12},  {0x820DD398u, 330}, {0x820D47E4u, 28},
    {0x820DDB68u, 12},  {0x820D424Cu, 12},  {0x820D47D8u, 12},  {0x820DDB5Cu, 12},  {0x820D6960u, 530},
    {0x820D68D0u, 138}, {0x820DD948u, 530}, {0x820DD7C0u, 132}, {0x820D4190u, 188}, {0x820D5270u, 262},
    {0x820D4180u, 12},  {0x820DD71Cu, 26},  {0x820DD8E0u, 102}, {0x820D5980u, 138}, {0x820DD690u, 138},
    {0x820D5264u, 12},  {0x820DD7B0u, 12},  {0x820D2A08u, 12},  {0x820D6870u, 90},  {0x820DD38Cu, 12},
    {0x820DD630u, 96},  {0x820D2200u, 730}, {0x820DD330u, 90},  {0x820DD558u, 210}, {0x820D6808u, 100},
    {0x820D2150u, 172}, {0x820D47CCu, 12},  {0x820D67ECu, 26},  {0x820D47A8u, 34}};

// The two small numbers after the data address are the record count and the first common block
// shown. Unit 1 has 7 records from block 48, so it shows blocks 48 to 54. The pool has to hold the
// offset table and the records before the common copy starts: for unit 1, 16 + 7 * 28 = 212 bytes
// from 0x84AA1380 end at 0x84AA1454, below 0x84AA1458.
constexpr CommonSetMember kMembers[] = {
    {1, addr::ObjData01_Build, 0x80, addr::ObjData01_FillFramePointers, addr::ObjData01_BuildCommonSet,
     addr::ObjData01_FillCommonPointers, 0x83B4AA68u, 7, 48, 0x84AA1380u, 0x84AA1458u, 0x84AA3F58u, 0x84AA3F68u,
     false},
    {7, addr::ObjData07_Build, 0xF0, addr::ObjData07_FillFramePointers, addr::ObjData07_BuildCommonSet,
     addr::ObjData07_FillCommonPointers, 0x83B4C298u, 26, 16, 0x84AAC328u, 0x84AAC6F8u, 0x84AAF1F8u, 0x84AAF23Cu,
     true},
    {9, addr::ObjData09_Build, 0x70, addr::ObjData09_FillFramePointers, addr::ObjData09_BuildCommonSet,
     addr::ObjData09_FillCommonPointers, 0x83B4CDACu, 5, 59, 0x84AB1B08u, 0x84AB1BA0u, 0x84AB46A0u, 0x84AB46ACu,
     false},
    {11, addr::ObjData11_Build, 0x80, addr::ObjData11_FillFramePointers, addr::ObjData11_BuildCommonSet,
     addr::ObjData11_FillCommonPointers, 0x83B4D9B8u, 6, 64, 0x84AB84E0u, 0x84AB8598u, 0x84ABB098u, 0x84ABB0A8u,
     false},
    {15, addr::ObjData15_Build, 0x80, addr::ObjData15_FillFramePointers, addr::ObjData15_BuildCommonSet,
     addr::ObjData15_FillCommonPointers, 0x83B4E724u, 6, 70, 0x84ABF2F0u, 0x84ABF3A8u, 0x84AC1EA8u, 0x84AC1EB8u,
     false},
    {17, addr::ObjData17_Build, 0x80, addr::ObjData17_FillFramePointers, addr::ObjData17_BuildCommonSet,
     addr::ObjData17_FillCommonPointers, 0x83B4F420u, 6, 76, 0x84AC34B0u, 0x84AC3568u, 0x84AC6068u, 0x84AC6078u,
     false},
};
constexpr uint32_t kMemberCount = sizeof(kMembers) / sizeof(kMembers[0]);

// Used both for the spacing of records in the pool and for their spacing in the staging area.
constexpr uint32_t kRecordSize = 28;
constexpr uint32_t kCommonSetFrame = 0x1F0;

// Running sums of the lengths, without padding: 0, 58, 176 and so on. The extra last element is
// the size of the whole set.
std::array<uint32_t, kCommonBlockCount + 1> Offsets() {
  std::array<uint32_t, kCommonBlockCount + 1> at{};
  for (uint32_t k = 0; k < kCommonBlockCount; ++k) at[k + 1] = at[k] + kCommonBlocks[k].length;
  return at;
}

// A one-frame looping record (`LoopFrameRecord`): its block from the common table, its continue long its own frame entry.
std::vector<InitField> LoopRecord(uint16_t block, uint16_t self) { return FrameFields({0, block}, Entry{1, self}); }

// All that one member's routines need: the two pointer tables for its fillers and the two units
// for its builders. `unit` stays empty for units 7, 9 and 11.
struct MemberData {
  PointerTable common;
  PointerTable frames;
  StartupUnit unit;
  StartupUnit common_set;
};

// Pointer k is the pool address plus the lengths of the blocks before it, so block 2 of unit 1 is
// at 0x84AA1458 + 176 = 0x84AA1508.
PointerTable CommonSetTable(const CommonSetCopy& copy) {
  PointerTable t{copy.table, {}};
  for (uint32_t k = 0; k < kCommonBlockCount; ++k) t.entries.push_back(copy.pool + CommonBlockOffset(k));
  return t;
}

StartupUnit CommonSetUnit(const CommonSetCopy& copy) {
  StartupUnit s;
  s.builder = copy.builder;
  s.frame = kCommonSetFrame;
  s.filler = copy.filler;
  // Uses the same offsets as CommonSetTable, so the copied blocks land exactly where the filler's
  // pointers lead.
  for (uint32_t k = 0; k < kCommonBlockCount; ++k) {
    s.Fixed(copy.pool + CommonBlockOffset(k), kCommonBlocks[k].source, kCommonBlocks[k].length);
  }
  return s;
}

// Made in place: the staged items' field lists live in the unit and must not move.
void Make(MemberData& d, const CommonSetMember& m) {
  // The fillers' tables are made for every member, before the early return below, because units 7,
  // 9 and 11 still use them.
  d.common = CommonSetTable({m.build_common, m.fill_common, m.data, m.common_base});
  d.frames.table = FramePointerTable(m);
  const std::span<const uint32_t> frames = FramePointers(m);
  d.frames.entries.assign(frames.begin(), frames.end());

  d.common_set = CommonSetUnit({m.build_common, m.fill_common, m.data, m.common_base});

  // The unit builders of units 7, 9 and 11 are the sixth start-up group's.
  if (m.unit == 7 || m.unit == 9 || m.unit == 11) return;
  StartupUnit& u = d.unit;
  u.builder = m.build;
  u.frame = m.frame;
  u.filler = m.fill_frames;
  u.hook_calls = 2;
  u.nested = m.build_common;
  // LoopRecord relies on this order: table 0 is the common block table and table 1 the frame
  // pointer table.
  u.tables = {m.data, FramePointerTable(m)};
  u.guard_words = {m.guard};
  // Records are staged downwards from this end while their pool addresses go up, so record 1 gets
  // the highest staging address and the last record sits right behind the pointer table.
  const uint32_t end = StagedRecordsEnd(m);
  uint16_t guard = 0;
  {
    // Targets are the frame entries 1 to `records`, as entry 0 is the offset table itself. One
    // closing word follows them, hence records + 1 two-byte words, or 16 bytes for unit 1's 7
    // records.
    std::vector<uint16_t> targets;
    for (uint16_t v = 0; v < m.records; ++v) targets.push_back(uint16_t(v + 1));
    u.Staged(m.pool, m.slot, 2 * (m.records + 1), guard++, ClosedOffsetTable(targets, 0, 1));
  }
  for (uint32_t i = 1; i <= m.records; ++i) {
    const uint16_t self = uint16_t(i);
    // Using `self` as the entry index works because the offset table is entry 0 and record i is
    // entry i. That doesn't hold for unit 7, whose records come after its other tables and lists.
    // For unit 1, record 1 shows block 48 and record 7 block 54.
    u.Staged(d.frames.entries[self], end - kRecordSize * i, kRecordSize, guard++,
             LoopRecord(uint16_t(m.first_block + i - 1), self));
  }
}

const MemberData& Data(const CommonSetMember& m) {
  // The array is static and each element is filled where it stands, so the units keep their
  // addresses. The first call makes all six members, and the initialiser of `made` lets that
  // happen only once.
  static std::array<MemberData, kMemberCount> data;
  static const bool made = [] {
    for (uint32_t k = 0; k < kMemberCount; ++k) Make(data[k], kMembers[k]);
    return true;
  }();
  (void)made;
  // The index is the distance from the start of kMembers, so `m` has to be a reference into that
  // array; a copy of a member would give a meaningless index.
  return data[uint32_t(&m - kMembers)];
}

}  // namespace

std::span<const CommonBlock> CommonBlockSet() { return kCommonBlocks; }

uint32_t CommonBlockOffset(uint32_t k) {
  // k may also be kCommonBlockCount, which gives the total size, 11006; anything above that is
  // outside the array.
  static const std::array<uint32_t, kCommonBlockCount + 1> offsets = Offsets();
  return offsets[k];
}

std::span<const CommonSetMember> CommonSetMembers() { return kMembers; }

const CommonSetMember& CommonSetMemberOf(uint32_t unit) {
  for (const CommonSetMember& m : kMembers) {
    if (m.unit == unit) return m;
  }
  // An unknown unit number falls back to unit 1's member without any sign of it, so callers have
  // to pass one of the six listed numbers.
  return kMembers[0];
}

std::span<const uint32_t> FramePointers(const CommonSetMember& m) {
  // Built once for all members and picked by position, so here too `m` has to be an element of
  // kMembers. The spans handed out stay valid because the lists don't change afterwards.
  static const std::vector<std::vector<uint32_t>> all = [] {
    std::vector<std::vector<uint32_t>> out;
    for (const CommonSetMember& member : kMembers) {
      std::vector<uint32_t> e;
      if (member.video_lists) {
        // Unit 7 has its own layout: two tables, the merge block and the video lists come first,
        // so its first record isn't entry 1.
        e = {kUnit7VideoListTable, kUnit7FrameOffsetTable, kUnit7MergeBlock.address};
        for (const CopiedItem& list : kUnit7Lists) e.push_back(list.address);
        for (uint32_t i = 0; i < member.records; ++i) e.push_back(kUnit7Records + kRecordSize * i);
      } else {
        // The offset table first, its records right after it.
        const uint32_t records = member.pool + 2 * (member.records + 1);
        // For unit 1 this gives 0x84AA1380, then records from 0x84AA1390 in steps of 28 up to
        // 0x84AA1438.
        e.push_back(member.pool);
        for (uint32_t i = 0; i < member.records; ++i) e.push_back(records + kRecordSize * i);
      }
      out.push_back(std::move(e));
    }
    return out;
  }();
  return all[uint32_t(&m - kMembers)];
}

uint32_t StagedRecordsEnd(const CommonSetMember& m) {
  // The staging area starts right after the frame pointer table: for unit 1 that is 8 pointers, 32
  // bytes, and then 7 * 28 = 196 bytes of records.
  return FramePointerTable(m) + 4 * uint32_t(FramePointers(m).size()) + kRecordSize * m.records;
}

// This and CommonSetCopy_Build take any table and pool address, so they also serve a copy that has
// no row in kMembers. Nothing is cached; the table or unit is made anew on each call.
void CommonSetCopy_Fill(uint8_t* base, const CommonSetCopy& copy) { FillPointers(base, CommonSetTable(copy)); }

void CommonSetCopy_Build(vela::PPCContext& ctx, uint8_t* base, const CommonSetCopy& copy) {
  RunStartupUnit(ctx, base, CommonSetUnit(copy));
}

void CommonSetFill(uint32_t unit, bool frames, uint8_t* base) {
  const MemberData& d = Data(CommonSetMemberOf(unit));
  FillPointers(base, frames ? d.frames : d.common);
}

// With `common_set` false the unit has to be 1, 15 or 17, as Make leaves the other members' `unit`
// empty.
void CommonSetBuild(uint32_t unit, bool common_set, vela::PPCContext& ctx, uint8_t* base) {
  const MemberData& d = Data(CommonSetMemberOf(unit));
  RunStartupUnit(ctx, base, common_set ? d.common_set : d.unit);
}

}  // namespace guest::data_tables::object_data

namespace guest {

// The flag means different things in the two helpers: true picks the frame pointers in
// CommonSetFill but the copy of the 99 blocks in CommonSetBuild. The common fillers therefore pass
// false and the common builders true.
PPC_FUNC(ObjData01_FillCommonPointers) { data_tables::object_data::CommonSetFill(1, false, base); }
PPC_FUNC(ObjData01_FillFramePointers) { data_tables::object_data::CommonSetFill(1, true, base); }
PPC_FUNC(ObjData01_BuildCommonSet) { data_tables::object_data::CommonSetBuild(1, true, ctx, base); }
PPC_FUNC(ObjData01_Build) { data_tables::object_data::CommonSetBuild(1, false, ctx, base); }
PPC_FUNC(ObjData07_FillCommonPointers) { data_tables::object_data::CommonSetFill(7, false, base); }
PPC_FUNC(ObjData07_BuildCommonSet) { data_tables::object_data::CommonSetBuild(7, true, ctx, base); }
PPC_FUNC(ObjData09_FillCommonPointers) { data_tables::object_data::CommonSetFill(9, false, base); }
PPC_FUNC(ObjData09_BuildCommonSet) { data_tables::object_data::CommonSetBuild(9, true, ctx, base); }
PPC_FUNC(ObjData11_FillCommonPointers) { data_tables::object_data::CommonSetFill(11, false, base); }
PPC_FUNC(ObjData11_BuildCommonSet) { data_tables::object_data::CommonSetBuild(11, true, ctx, base); }
PPC_FUNC(ObjData15_FillCommonPointers) { data_tables::object_data::CommonSetFill(15, false, base); }
PPC_FUNC(ObjData15_BuildCommonSet) { data_tables::object_data::CommonSetBuild(15, true, ctx, base); }
PPC_FUNC(ObjData15_Build) { data_tables::object_data::CommonSetBuild(15, false, ctx, base); }
PPC_FUNC(ObjData17_FillCommonPointers) { data_tables::object_data::CommonSetFill(17, false, base); }
PPC_FUNC(ObjData17_FillFramePointers) { data_tables::object_data::CommonSetFill(17, true, base); }
PPC_FUNC(ObjData17_BuildCommonSet) { data_tables::object_data::CommonSetBuild(17, true, ctx, base); }
PPC_FUNC(ObjData17_Build) { data_tables::object_data::CommonSetBuild(17, false, ctx, base); }

}  // namespace guest
