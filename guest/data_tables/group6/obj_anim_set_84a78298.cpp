// The object animation set at 0x84A78298: an offset list of three scripts and five looping `AnimFrame`
// scripts, whose frames point to the 12-byte blocks of a pool of 40 frame data blocks that the set's builder
// fills first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a78298_detail {

using data_tables::AnimScript;
using data_tables::CopyRecord;

inline constexpr uint32_t kSetTable = 0x83B44464u;
inline constexpr uint32_t kSetPool = 0x84A78298u;
inline constexpr uint32_t kGuardWord = 0x84A78780u;

// F0 to F39; F7 and F15 are inline copies of the shared pair.
const CopyRecord kBlockRecords[] = {
    {40, 0x820D7CF4u}, {40, 0x820D7CCCu}, {40, 0x820D5E54u}, {40, 0x820CCCE0u}, {40, 0x820CCCB8u}, {62, 0x820CCC78u},
    {62, 0x820CCC38u}, {2, 0x820BCE48u}, {14, 0x820D5E44u}, {18, 0x820D5E30u}, {24, 0x820CCC20u}, {18, 0x820CE93Cu},
    {24, 0x820D5E18u}, {24, 0x820CE924u}, {24, 0x820CE90Cu}, {2, 0x820BCE48u}, {14, 0x820CCC10u}, {18, 0x820D5E04u},
    {24, 0x820D7CB4u}, {18, 0x820CE8F8u}, {24, 0x820D5DECu}, {24, 0x820D5DD4u}, {24, 0x820CE8E0u}, {20, 0x820CE8CCu},
    {12, 0x820CE8C0u}, {12, 0x820CCC04u}, {12, 0x820CCBF8u}, {12, 0x820CCC04u}, {12, 0x820CCBECu}, {12, 0x820D5DC8u},
    {12, 0x820CE8B4u}, {12, 0x820D5DC8u}, {12, 0x820CE8A8u}, {12, 0x820CE89Cu}, {12, 0x820CE890u}, {12, 0x820CE89Cu},
    {12, 0x820CCBE0u}, {12, 0x820D5DBCu}, {12, 0x820D7CA8u}, {12, 0x820CE884u},
};

enum Table : uint8_t { S = 0, F = 1 };
const uint32_t kTables[] = {kSetTable, 0x83B443C4u};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.List(0x84A78778u, {1, 2, 3});  // S0
  s.Script(0x83B445B8u, AnimScript(F, 24, {{7, 0x0000, F, 25}, {7, 0x0000, F, 26}, {7, 0x8000, F, 27}}, 1));  // S1
  s.Script(0x83B44550u, AnimScript(F, 28, {{7, 0x0000, F, 29}, {7, 0x0000, F, 30}, {7, 0x8000, F, 31}}, 2));  // S2
  s.Script(0x83B444E8u, AnimScript(F, 32, {{7, 0x0000, F, 33}, {7, 0x0000, F, 34}, {7, 0x8000, F, 35}}, 3));  // S3
  s.Script(0x83B444B0u, AnimScript(F, 36, {{10, 0x8000, F, 37}}, 4));  // S4
  s.Script(0x83B4447Cu, AnimScript(F, 38, {{10, 0x8000, F, 39}}, 5));  // S5
  return s;
}

const data_tables::SetPool kBlocks{addr::FrameData84A78438_Build, addr::FrameData84A78438_FillPointers, 0x83B443C4u,
                                   0x84A78438u, kBlockRecords};

const uint32_t kNested[] = {addr::FrameData84A78438_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A78298_Build, addr::ObjAnimSet84A78298_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a78298_detail

namespace d78298 = obj_anim_set_84a78298_detail;

PPC_FUNC(FrameData84A78438_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d78298::kBlocks); }
PPC_FUNC(ObjAnimSet84A78298_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d78298::kSet); }
PPC_FUNC(FrameData84A78438_Build) { data_tables::BuildSetPool(ctx, base, d78298::kBlocks); }
PPC_FUNC(ObjAnimSet84A78298_Build) { data_tables::BuildObjAnimSet(ctx, base, d78298::kSet); }

}  // namespace guest
