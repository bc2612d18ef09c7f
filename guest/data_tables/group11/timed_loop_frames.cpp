// Object-data units 12 and 13. Unit 12, the timed pair: two one-frame sequences behind one offset table and
// sixteen constant blocks that its sub-builder copies. Unit 13, the looping animation: a two-frame loop, six
// one-frame sequences, an offset table without a closing 0, and eight constant blocks copied last.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

// Matched by position with the sources below and the entries of the block table; entries 6 to 15
// are the 17-byte ones.
constexpr uint32_t kUnit12BlockSizes[16] = {24, 40, 114, 114, 12, 12, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17};
constexpr uint32_t kUnit12BlockSources[16] = {
    0x820D5410u, 0x820DF244u, 0x820DF1D0u, 0x820DF158u, 0x820DF14Cu, 0x820DF140u, 0x820DF12Cu, 0x820DF118u,
    0x820DF104u, 0x820DF0F0u, 0x820DF0DCu, 0x820D53FCu, 0x820D53E8u, 0x820D53D4u, 0x820D53C0u, 0x820DF0C8u};

// These are entries 8 to 15 of unit 13's pointer table. The last eight sizes there repeat these
// and must stay equal, or the copies would overlap or leave gaps.
constexpr uint32_t kUnit13BlockSizes[8] = {26, 26, 26, 26, 12, 14, 30, 16};
constexpr uint32_t kUnit13BlockSources[8] = {0x820D54C8u, 0x820D54ACu, 0x820D5490u, 0x820D5474u,
                                             0x820D5468u, 0x820D5458u, 0x820D5438u, 0x820D5428u};

}  // namespace

const PointerTable& ObjData12_FrameTable() {
  // Entry 3 repeats the address of entry 0, the offset table; the unit stages entries 0 to 2 only.
  static const PointerTable table{0x83B4DC48u, {0x84ABB0B0u, 0x84ABB0B6u, 0x84ABB0D2u, 0x84ABB0B0u}};
  return table;
}

const PointerTable& ObjData12_BlockTable() {
  static const PointerTable table = [] {
    // Each address is the previous one plus that block's size: 0x84ABB0F0 + 24 = 0x84ABB108.
    PointerTable t{0x83B4DC08u, {0x84ABB0F0u, 0x84ABB108u, 0x84ABB130u, 0x84ABB1A2u, 0x84ABB214u, 0x84ABB220u}};
    // The ten 17-byte blocks stand 18 bytes apart.
    for (uint32_t k = 0; k < 10; ++k) t.entries.push_back(0x84ABB22Cu + 18 * k);
    return t;
  }();
  return table;
}

// Entry order: the two-frame loop (24 + 28 = 52 bytes), two one-frame sequences, the 8-byte offset
// table, four more one-frame sequences, then the eight blocks. `Unit13` indexes by these
// positions, so a size inserted here shifts the entry numbers after it.
const PointerTable& ObjData13_PointerTable() {
  static const PointerTable table{
      0x83B4DC90u,
      Packed(0x84ABB2F0u, {52, 28, 28, 8, 28, 28, 28, 28, 26, 26, 26, 26, 12, 14, 30, 16})};
  return table;
}

namespace {

const StartupUnit& Unit12Blocks() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData12_BuildBlocks;
    u.frame = 0xA0;
    u.filler = addr::ObjData12_FillBlockPointers;
    const std::vector<uint32_t>& at = ObjData12_BlockTable().entries;
    for (uint32_t k = 0; k < 16; ++k) u.Fixed(at[k], kUnit12BlockSources[k], kUnit12BlockSizes[k]);
    return &u;
  }();
  return unit;
}

const StartupUnit& Unit12() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData12_Build;
    u.frame = 0x70;
    u.filler = addr::ObjData12_FillFramePointers;
    u.hook_calls = 2;
    u.nested = addr::ObjData12_BuildBlocks;
    // The order gives the table index used below: 0 is the frame table, 1 the block table. Thus
    // {1, 0} names the first block, 24 bytes long.
    u.tables = {ObjData12_FrameTable().table, ObjData12_BlockTable().table};
    u.guard_words = {0x84ABB2E8u};
    const std::vector<uint32_t>& at = ObjData12_FrameTable().entries;
    // ObjData12_FrameOffsets
    u.Staged(at[0], 0x84ABB2E0u, 6, 0, ClosedOffsetTable({1, 2}, 0, 0));
    // Here and in the next item the frame continues at its own entry, 1 or 2, so each sequence
    // repeats its single frame.
    u.Staged(at[1], 0x83B4DC74u, kLastFrameSize, 1, FrameFields({1, 0}, Entry{0, 1}));
    u.Staged(at[2], 0x83B4DC58u, kLastFrameSize, 2, FrameFields({1, 1}, Entry{0, 2}));
    return &u;
  }();
  return unit;
}

// Entry 0 of unit 13: frame 0 on block entry 12, then frame 1 (7 ticks, ending the sequence) on block entry 13
// and the continue long back to entry 0.
std::vector<InitField> Unit13Loop() {
  std::vector<InitField> f;
  AddFrameFields(f, 0, {0, 12}, kNoContinue);
  // Frame 1's duration 0x0007 and image word 0x8000, high bytes first. The same four bytes of
  // frame 0 get no field.
  const uint8_t head[4] = {0x00, 0x07, 0x80, 0x00};
  for (uint16_t i = 0; i < 4; ++i) f.push_back(ByteField(uint16_t(kFrameSize + i), head[i]));
  // Starting at 24 puts the continue long at 24 + 24 = 48, the last four of the 52 bytes staged.
  AddFrameFields(f, uint16_t(kFrameSize), {0, 13}, Entry{0, 0});
  return f;
}

const StartupUnit& Unit13() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData13_Build;
    u.frame = 0xA0;
    u.filler = addr::ObjData13_FillPointers;
    u.hook_calls = 2;
    u.tables = {ObjData13_PointerTable().table};
    u.guard_words = {0x84ABB48Cu};
    const std::vector<uint32_t>& at = ObjData13_PointerTable().entries;
    u.Staged(at[0], 0x83B4DD78u, kFrameSize + kLastFrameSize, 0, Unit13Loop());
    u.Staged(at[1], 0x83B4DD5Cu, kLastFrameSize, 1, FrameFields({0, 14}, Entry{0, 1}));
    u.Staged(at[2], 0x83B4DD40u, kLastFrameSize, 2, FrameFields({0, 15}, Entry{0, 2}));
    // ObjData13_FrameOffsets, without a closing 0
    u.Staged(at[3], 0x84ABB484u, 8, 3, OffsetTable({4, 5, 6, 7}, 3, 0));
    const uint32_t staged[4] = {0x83B4DD24u, 0x83B4DD08u, 0x83B4DCECu, 0x83B4DCD0u};
    for (uint16_t k = 0; k < 4; ++k) {
      // Sequence entry 4 + k shows block entry 8 + k, so entry 6 shows block 10. Blocks 12 and 13
      // belong to the loop, 14 and 15 to entries 1 and 2.
      u.Staged(at[4 + k], staged[k], kLastFrameSize, uint16_t(4 + k),
               FrameFields({0, uint16_t(8 + k)}, Entry{0, uint16_t(4 + k)}));
    }
    for (uint32_t k = 0; k < 8; ++k) u.Fixed(at[8 + k], kUnit13BlockSources[k], kUnit13BlockSizes[k]);
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

// Fills the table that `Unit12Blocks` takes its destinations from, so pointers and blocks share
// one list of addresses.
PPC_FUNC(ObjData12_FillBlockPointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData12_BlockTable()); }
PPC_FUNC(ObjData12_FillFramePointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData12_FrameTable()); }
PPC_FUNC(ObjData12_BuildBlocks) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit12Blocks()); }
PPC_FUNC(ObjData12_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit12()); }
PPC_FUNC(ObjData13_FillPointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData13_PointerTable()); }
PPC_FUNC(ObjData13_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit13()); }

}  // namespace guest
