// The object animation set at 0x84A77B40: two offset lists indexed by one variant byte and seventeen
// `AnimFrameEx` scripts, whose frames name 23 frame-extras records that the set's builder copies first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a77b40_detail {

using data_tables::CopyRecord;
using data_tables::ExScript;
using data_tables::kRunsOn;

// The two tables lie back to back: 23 record pointers of 4 bytes from 0x83B43F8C end at
// 0x83B43FE8, where this one starts, and its 19 item pointers end at 0x83B44034, the address item
// 18 passes. One more record or item would overrun what follows.
inline constexpr uint32_t kSetTable = 0x83B43FE8u;
inline constexpr uint32_t kSetPool = 0x84A77B40u;
inline constexpr uint32_t kExtrasTable = 0x83B43F8Cu;
inline constexpr uint32_t kExtrasPool = 0x84A77D50u;
inline constexpr uint32_t kGuardWord = 0x84A77F18u;
// Both frame sizes differ from the 0x60 default in `SetPool` and `ObjAnimSet`, so they have to be
// passed explicitly.
inline constexpr uint32_t kSetFrameBytes = 176;
inline constexpr uint32_t kExtrasFrameBytes = 192;

// Scripts name a record by its position here, so repeated sources must stay: records 0 and 1, 3
// and 4, and 9 and 14 each share a source but get separate copies. The sizes add up to 422 bytes,
// which from 0x84A77D50 end at 0x84A77EF6, just below list B's address.
const CopyRecord kRecords[] = {
    {10, 0x820CE79Cu}, {10, 0x820CE79Cu}, {10, 0x820CE790u}, {10, 0x820CE784u}, {10, 0x820CE784u}, {10, 0x820CE778u},
    {18, 0x820CE764u}, {18, 0x820CE750u}, {18, 0x820CE73Cu}, {30, 0x820CE69Cu}, {30, 0x820CE71Cu}, {30, 0x820CE6FCu},
    {30, 0x820CE6DCu}, {30, 0x820CE6BCu}, {30, 0x820CE69Cu}, {30, 0x820CE67Cu}, {30, 0x820CE65Cu}, {10, 0x820CE650u},
    {10, 0x820CE644u}, {10, 0x820CE638u}, {10, 0x820CE62Cu}, {14, 0x820CE61Cu}, {14, 0x820CE60Cu},
};

// The values index `kTables`. S must stay 0, because `FillObjAnimSet` writes the item addresses to
// the table in entry 0.
enum Table : uint8_t { S = 0, X = 1 };
const uint32_t kTables[] = {kSetTable, kExtrasTable};
const uint32_t kGuards[] = {kGuardWord};

// The order of the calls numbers the items, and the lists and loops refer to those numbers. A
// `kRunsOn` script continues into the item after it: item 2 shows record 0, then item 3 loops over
// records 1 and 2. Items 3, 6 and 12 are in neither list, so they must stay directly behind items
// 2, 5 and 11.
data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.List(0x84A77F08u, {2, 5, 8, 10, 13, 15, 17});  // item 0: list A
  // Entries pair up with list A by position: entry 0 is item 2 there and item 4 here, which loops
  // over the same records 1 and 2 as item 3, but with 7 instead of 12 and no lead-in frame.
  s.List(0x84A77EF8u, {4, 7, 9, 11, 14, 16, 18});  // item 1: list B
  s.Script(0x83B4421Cu, ExScript(X, 0, {}, kRunsOn));  // item 2
  s.Script(0x83B44208u, ExScript(X, 1, {{12, 0x8000, X, 2}}, 3));  // item 3
  s.Script(0x83B441F4u, ExScript(X, 1, {{7, 0x8000, X, 2}}, 4));  // item 4
  s.Script(0x83B441ECu, ExScript(X, 3, {}, kRunsOn));  // item 5
  s.Script(0x83B441D8u, ExScript(X, 4, {{12, 0x8000, X, 5}}, 6));  // item 6
  s.Script(0x83B441C4u, ExScript(X, 4, {{7, 0x8000, X, 5}}, 7));  // item 7
  s.Script(0x83B441A0u, ExScript(X, 6, {{10, 0x0000, X, 7}, {10, 0x0000, X, 8}, {9, 0x8000, X, 7}}, 8));  // item 8
  s.Script(0x83B4417Cu, ExScript(X, 6, {{8, 0x0000, X, 7}, {8, 0x0000, X, 8}, {8, 0x8000, X, 7}}, 9));  // item 9
  s.Script(0x83B44128u, ExScript(X, 14, {{6, 0x0000, X, 15}, {6, 0x0000, X, 16}, {6, 0x0000, X, 15}, {6, 0x0000, X, 16}, {90, 0x0000, X, 14}, {6, 0x0000, X, 15}, {6, 0x0000, X, 16}, {6, 0x0000, X, 15}, {6, 0x8000, X, 16}}, 10));  // item 10
  s.Script(0x83B44110u, ExScript(X, 9, {{8, 0x0000, X, 10}, {28, 0x0000, X, 11}}, kRunsOn));  // item 11
  s.Script(0x83B440DCu, ExScript(X, 12, {{8, 0x0000, X, 13}, {8, 0x0000, X, 12}, {8, 0x0000, X, 13}, {8, 0x0000, X, 12}, {90, 0x8000, X, 11}}, 12));  // item 12
  s.Script(0x83B440B8u, ExScript(X, 17, {{12, 0x0000, X, 18}, {90, 0x0000, X, 17}, {11, 0x8000, X, 18}}, 13));  // item 13
  s.Script(0x83B440A4u, ExScript(X, 17, {{8, 0x8000, X, 18}}, 14));  // item 14
  s.Script(0x83B44080u, ExScript(X, 19, {{8, 0x0000, X, 20}, {8, 0x0000, X, 19}, {8, 0x8000, X, 20}}, 15));  // item 15
  s.Script(0x83B4406Cu, ExScript(X, 19, {{8, 0x8000, X, 20}}, 16));  // item 16
  s.Script(0x83B44048u, ExScript(X, 21, {{8, 0x0000, X, 22}, {8, 0x0000, X, 21}, {8, 0x8000, X, 22}}, 17));  // item 17
  s.Script(0x83B44034u, ExScript(X, 21, {{8, 0x8000, X, 22}}, 18));  // item 18
  return s;
}

const data_tables::SetPool kExtras{addr::FrameExtras84A77D50_Build, addr::FrameExtras84A77D50_FillPointers,
                                   kExtrasTable, kExtrasPool, kRecords, kExtrasFrameBytes};

const uint32_t kNested[] = {addr::FrameExtras84A77D50_Build};
// The 1 repeats the default of `hook_calls`; it is written out only because the frame size comes
// after it in the struct.
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A77B40_Build, addr::ObjAnimSet84A77B40_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>, 1, kSetFrameBytes};

}  // namespace obj_anim_set_84a77b40_detail

namespace d77b40 = obj_anim_set_84a77b40_detail;

PPC_FUNC(FrameExtras84A77D50_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d77b40::kExtras); }
PPC_FUNC(ObjAnimSet84A77B40_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d77b40::kSet); }
PPC_FUNC(FrameExtras84A77D50_Build) { data_tables::BuildSetPool(ctx, base, d77b40::kExtras); }
PPC_FUNC(ObjAnimSet84A77B40_Build) { data_tables::BuildObjAnimSet(ctx, base, d77b40::kSet); }

}  // namespace guest
