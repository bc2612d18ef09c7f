// The object animation set at 0x84A74E58: a six-frame loop, seven one-frame loops and an offset list through
// which one of them is picked at random, in `AnimFrame` frames that name 13 frame data blocks which the set's
// builder copies first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a74e58_detail {

using data_tables::AnimScript;
using data_tables::CopyRecord;

inline constexpr uint32_t kSetTable = 0x83B42A80u;
inline constexpr uint32_t kSetPool = 0x84A74E58u;
inline constexpr uint32_t kDataTable = 0x83B42A4Cu;
inline constexpr uint32_t kDataPool = 0x84A74FC0u;
inline constexpr uint32_t kGuardWord = 0x84A75250u;
inline constexpr uint32_t kSetFrameBytes = 128;
inline constexpr uint32_t kDataFrameBytes = 144;

// Six 90-byte blocks, then seven 14-byte blocks, their sources running down in steps of 0x60 and 0x10.
std::vector<CopyRecord> BlockRecords() {
  std::vector<CopyRecord> out;
  for (uint32_t r = 0; r < 6; ++r) out.push_back({90, 0x820CCFB8u - 0x60u * r});
  for (uint32_t r = 0; r < 7; ++r) out.push_back({14, 0x820CCDC8u - 0x10u * r});
  return out;
}

enum Table : uint8_t { S = 0, F = 1 };
const uint32_t kTables[] = {kSetTable, kDataTable};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.Script(0x83B42B68u, AnimScript(F, 0, {{8, 0x0000, F, 1}, {8, 0x0000, F, 2}, {8, 0x0000, F, 3}, {8, 0x0000, F, 4},
                                          {8, 0x8000, F, 5}}, 0));  // item 0
  s.List(0x84A75240u, {2, 3, 4, 5, 6, 7, 8, 2});                    // item 1
  for (uint16_t k = 2; k <= 8; ++k) s.Script(0x83B42B4Cu - 28u * (k - 2u), AnimScript(F, uint16_t(k + 4), {}, k));
  return s;
}

const std::vector<CopyRecord> kBlocks = BlockRecords();

const data_tables::SetPool kData{addr::FrameData84A74FC0_Build, addr::FrameData84A74FC0_FillPointers, kDataTable,
                                 kDataPool, kBlocks, kDataFrameBytes};

const uint32_t kNested[] = {addr::FrameData84A74FC0_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A74E58_Build, addr::ObjAnimSet84A74E58_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>, 1, kSetFrameBytes};

}  // namespace obj_anim_set_84a74e58_detail

namespace d74e58 = obj_anim_set_84a74e58_detail;

PPC_FUNC(FrameData84A74FC0_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d74e58::kData); }
PPC_FUNC(ObjAnimSet84A74E58_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d74e58::kSet); }
PPC_FUNC(FrameData84A74FC0_Build) { data_tables::BuildSetPool(ctx, base, d74e58::kData); }
PPC_FUNC(ObjAnimSet84A74E58_Build) { data_tables::BuildObjAnimSet(ctx, base, d74e58::kSet); }

}  // namespace guest
