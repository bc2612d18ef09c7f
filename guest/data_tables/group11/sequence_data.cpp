// Object-data unit 8, frame sequences of pool objects: five one-frame looping sequences, a run of 35 frames
// that steps on into the next sequence, two constant frame-data blocks, and the 9 extra and 131 listed
// frame-data blocks that the unit's sub-builders copy.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group12/block_pools.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

constexpr uint8_t kUnit8Extra = 0;
constexpr uint8_t kUnit8Listed = 1;
constexpr uint8_t kUnit8Sequence = 2;

constexpr uint32_t kUnit8ExtraSizes[9] = {234, 30, 80, 80, 72, 26, 26, 12, 50};
constexpr uint32_t kUnit8Run = 35;  // frames of sequence entry 4

}  // namespace

// The listed blocks are the frame library's 131 items.
std::vector<uint32_t> Unit8ListedBlockSizes() {
  std::vector<uint32_t> sizes;
  for (const auto& block : seventh::BlockPoolBlocks()) sizes.push_back(block.length);
  return sizes;
}

const PointerTable& ObjData08_SequenceTable() {
  static const PointerTable table{0x83B4C9B8u,
                                  {0x84AAF240u, 0x84AAF25Cu, 0x84AAF278u, 0x84AAF294u, 0x84AAF2AEu, 0x84AAF5F6u,
                                   0x84AAF612u, 0x84AAF62Eu}};
  return table;
}

const PointerTable& ObjData08_ExtraBlockTable() {
  static const PointerTable table{0x83B4C788u,
                                  Packed(0x84AB18A0u, std::vector<uint32_t>(kUnit8ExtraSizes, kUnit8ExtraSizes + 9))};
  return table;
}

const PointerTable& ObjData08_BlockTable() {
  static const PointerTable table{0x83B4C7ACu, Packed(0x84AAF648u, Unit8ListedBlockSizes())};
  return table;
}

namespace {

// The 35-frame run: frame k names listed block 79 + k; frames 1 to 34 last one tick with image word 0.
std::vector<InitField> RunFields() {
  std::vector<InitField> f;
  for (uint16_t k = 0; k < kUnit8Run; ++k) {
    const uint16_t at = uint16_t(kFrameSize * k);
    if (k != 0) {
      const uint8_t head[4] = {0, 1, 0, 0};
      for (uint16_t i = 0; i < 4; ++i) f.push_back(ByteField(uint16_t(at + i), head[i]));
    }
    AddFrameFields(f, at, {kUnit8Listed, uint16_t(79 + k)}, kNoContinue);
  }
  return f;
}

const StartupUnit& Unit8() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData08_Build;
    u.frame = 0x80;
    u.filler = addr::ObjData08_FillSequencePointers;
    u.hook_calls = 3;
    u.nested = addr::ObjData08_BuildExtraBlocks;
    u.children = {addr::ObjData08_BuildBlocks};
    u.tables = {ObjData08_ExtraBlockTable().table, ObjData08_BlockTable().table, ObjData08_SequenceTable().table};
    u.guard_words = {0x84AB1B04u};
    const std::vector<uint32_t>& at = ObjData08_SequenceTable().entries;
    const auto loop = [](Entry block, uint16_t self) { return FrameFields(block, Entry{kUnit8Sequence, self}); };
    u.Staged(at[0], 0x83B4CD90u, kLastFrameSize, 0, loop({kUnit8Extra, 5}, 0));
    u.Staged(at[1], 0x83B4CD74u, kLastFrameSize, 1, loop({kUnit8Extra, 6}, 1));
    u.Staged(at[2], 0x83B4CD58u, kLastFrameSize, 2, loop({kUnit8Sequence, 3}, 2));
    u.Fixed(at[3], 0x820D478Cu, 26);
    u.Staged(at[4], 0x83B4CA10u, kFrameSize * kUnit8Run, 3, RunFields());
    u.Staged(at[5], 0x83B4C9F4u, kLastFrameSize, 4, loop({kUnit8Listed, 114}, 5));
    u.Staged(at[6], 0x83B4C9D8u, kLastFrameSize, 5, loop({kUnit8Sequence, 7}, 6));
    u.Fixed(at[7], 0x820D4778u, 20);
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

// Unit 8's 131 listed blocks are a member of the block pools' family.
constexpr data_tables::seventh::BlockPoolMember kUnit8ListedBlocks{
    addr::StartupTable229_Copy3, addr::ObjData08_FillBlockPointers, 0x84AAF648u, 0x83B4C7ACu};

PPC_FUNC(ObjData08_FillBlockPointers) {
  (void)ctx;
  data_tables::seventh::BlockPool_FillPointers(base, kUnit8ListedBlocks);
}
PPC_FUNC(StartupTable229_Copy3) { data_tables::seventh::BlockPool_Build(ctx, base, kUnit8ListedBlocks); }
PPC_FUNC(ObjData08_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit8()); }

}  // namespace guest
