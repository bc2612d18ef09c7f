// The object animation set at 0x84A78B10: a two-entry list and one looping `AnimFrame` frame, which names the
// first of nine frame data blocks that the set's builder copies first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a78b10_detail {

using data_tables::AnimScript;
using data_tables::CopyRecord;

inline constexpr uint32_t kSetTable = 0x83B448F0u;
inline constexpr uint32_t kDataTable = 0x83B448CCu;
inline constexpr uint32_t kSetPool = 0x84A78B10u;
inline constexpr uint32_t kDataPool = 0x84A78B30u;
inline constexpr uint32_t kGuardWord = 0x84A78D98u;

const CopyRecord kBlocks[] = {
    {234, 0x820DDF00u}, {30, 0x820D4344u}, {80, 0x820CEA18u}, {80, 0x820DDEB0u}, {72, 0x820DDE68u},
    {26, 0x820DDE48u},  {26, 0x820DE538u}, {12, 0x820DDE3Cu}, {50, 0x820D4310u},
};

enum Table : uint8_t { S = 0, D = 1 };
const uint32_t kTables[] = {kSetTable, kDataTable};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  // S0: the distance to S1, then a constant 0; four bytes, so copied a byte at a time.
  data_tables::StagedRecord s0;
  s0.Offset(S, 1, 0);
  s0.Byte(0).Byte(0);  // the constant 0x0000
  s.Stage(0x84A78D94u, 4, s0);
  s.Script(0x83B448F8u, AnimScript(D, 0, {}, 1));  // S1
  return s;
}

const data_tables::SetPool kData{addr::FrameData84A78B30_Build, addr::FrameData84A78B30_FillPointers, kDataTable,
                                 kDataPool, kBlocks};

const uint32_t kNested[] = {addr::FrameData84A78B30_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A78B10_Build, addr::ObjAnimSet84A78B10_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a78b10_detail

namespace d78b10 = obj_anim_set_84a78b10_detail;

PPC_FUNC(FrameData84A78B30_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d78b10::kData); }
PPC_FUNC(ObjAnimSet84A78B10_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d78b10::kSet); }
PPC_FUNC(FrameData84A78B30_Build) { data_tables::BuildSetPool(ctx, base, d78b10::kData); }
PPC_FUNC(ObjAnimSet84A78B10_Build) { data_tables::BuildObjAnimSet(ctx, base, d78b10::kSet); }

}  // namespace guest
