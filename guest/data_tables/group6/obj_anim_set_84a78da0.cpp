// The object animation set at 0x84A78DA0: two offset lists (a variant's script before and after the work RAM
// flag is set) and twelve looping `AnimFrameEx` scripts, whose frames name 21 frame-extras records that the
// set's builder copies first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a78da0_detail {

using data_tables::CopyRecord;
using data_tables::ExScript;

// The 21 record pointers from 0x83B44914 take 84 bytes and end here; the 14 item pointers of this
// table take 56 and end at 0x83B449A0, the address S13 passes.
inline constexpr uint32_t kSetTable = 0x83B44968u;
inline constexpr uint32_t kSetPool = 0x84A78DA0u;
inline constexpr uint32_t kExtrasTable = 0x83B44914u;
inline constexpr uint32_t kExtrasPool = 0x84A78FE8u;
inline constexpr uint32_t kGuardWord = 0x84A79508u;

// X0 to X20 in runs of equal records, their sources running downward.
const std::vector<CopyRecord> kExtrasRecords = data_tables::DescendingRecords(
    {{6, 126, 0x820CEF10u, 128}, {3, 18, 0x820CEC7Cu, 20}, {8, 30, 0x820CEC34u, 32}, {2, 48, 0x820CEB24u, 48},
     {2, 66, 0x820CEAB0u, 72}});

// S has to be 0 for `FillObjAnimSet`, which fills the first table. X selects the record table,
// which the pool's builder must have filled before the scripts are staged.
enum Table : uint8_t { S = 0, X = 1 };
const uint32_t kTables[] = {kSetTable, kExtrasTable};
const uint32_t kGuards[] = {kGuardWord};

// Each script stays within records of one size: S2 to S5 use the 126-byte X0 to X5, S6 and S7 the
// 18-byte X6 to X8, S8 to S11 the 30-byte X9 to X16, S12 the 48-byte pair and S13 the 66-byte
// pair. Changing a run's count in `kExtrasRecords` shifts all later indices.
data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.List(0x84A794F8u, {2, 4, 6, 8, 10, 11, 12, 13});  // S0
  // Both lists need the same length and order, since entry n of each stands for the same variant.
  // Entries 0 to 3 differ (S2 against S3, and so on), while entries 4 to 7 name the same S10 to
  // S13.
  s.List(0x84A794E8u, {3, 5, 7, 9, 10, 11, 12, 13});  // S1
  // Three passes over X0, X1, X2, X1, with 62 instead of 12 on the second X0. S3 is a single such
  // pass with 10 throughout.
  s.Script(0x83B44B68u, ExScript(X, 0, {{12, 0x0000, X, 1}, {12, 0x0000, X, 2}, {12, 0x0000, X, 1}, {62, 0x0000, X, 0}, {12, 0x0000, X, 1}, {12, 0x0000, X, 2}, {12, 0x0000, X, 1}, {12, 0x0000, X, 0}, {12, 0x0000, X, 1}, {12, 0x0000, X, 2}, {12, 0x8000, X, 1}}, 2));  // S2
  s.Script(0x83B44B44u, ExScript(X, 0, {{10, 0x0000, X, 1}, {10, 0x0000, X, 2}, {10, 0x8000, X, 1}}, 3));  // S3
  s.Script(0x83B44AF8u, ExScript(X, 3, {{10, 0x0000, X, 4}, {10, 0x0000, X, 5}, {10, 0x0000, X, 4}, {10, 0x0000, X, 3}, {10, 0x0000, X, 4}, {10, 0x0000, X, 5}, {10, 0x0000, X, 4}, {77, 0x8000, X, 3}}, 4));  // S4
  s.Script(0x83B44AD4u, ExScript(X, 3, {{8, 0x0000, X, 4}, {8, 0x0000, X, 5}, {8, 0x8000, X, 4}}, 5));  // S5
  // X6 is named twice in a row at the start; the repeat is a separate frame that carries 0x0001,
  // so it must not be merged with the first.
  s.Script(0x83B44A68u, ExScript(X, 6, {{1, 0x0001, X, 6}, {7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x0000, X, 7}, {7, 0x0000, X, 6}, {7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x0000, X, 7}, {7, 0x0000, X, 6}, {7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x8000, X, 7}}, 6));  // S6
  s.Script(0x83B44A40u, ExScript(X, 6, {{7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x8000, X, 7}}, 7));  // S7
  s.Script(0x83B44A1Cu, ExScript(X, 9, {{13, 0x0000, X, 10}, {13, 0x0000, X, 11}, {13, 0x8000, X, 10}}, 8));  // S8
  s.Script(0x83B449F8u, ExScript(X, 9, {{10, 0x0000, X, 10}, {10, 0x0000, X, 11}, {10, 0x8000, X, 10}}, 9));  // S9
  s.Script(0x83B449E4u, ExScript(X, 12, {{12, 0x8000, X, 13}}, 10));  // S10
  s.Script(0x83B449C8u, ExScript(X, 14, {{8, 0x0000, X, 15}, {8, 0x8000, X, 16}}, 11));  // S11
  s.Script(0x83B449B4u, ExScript(X, 17, {{50, 0x8000, X, 18}}, 12));  // S12
  s.Script(0x83B449A0u, ExScript(X, 19, {{50, 0x8000, X, 20}}, 13));  // S13
  return s;
}

// The span is taken from a vector filled during static initialization, so this definition has to
// stay below `kExtrasRecords`; above it, the span would be taken from a vector not yet
// constructed.
const data_tables::SetPool kExtras{addr::FrameExtras84A78FE8_Build, addr::FrameExtras84A78FE8_FillPointers,
                                   kExtrasTable, kExtrasPool, kExtrasRecords};

const uint32_t kNested[] = {addr::FrameExtras84A78FE8_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A78DA0_Build, addr::ObjAnimSet84A78DA0_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a78da0_detail

namespace d78da0 = obj_anim_set_84a78da0_detail;

PPC_FUNC(FrameExtras84A78FE8_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d78da0::kExtras); }
PPC_FUNC(ObjAnimSet84A78DA0_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d78da0::kSet); }
PPC_FUNC(FrameExtras84A78FE8_Build) { data_tables::BuildSetPool(ctx, base, d78da0::kExtras); }
PPC_FUNC(ObjAnimSet84A78DA0_Build) { data_tables::BuildObjAnimSet(ctx, base, d78da0::kSet); }

}  // namespace guest
