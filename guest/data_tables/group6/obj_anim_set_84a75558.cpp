// The object animation set at 0x84A75558: four offset lists and thirty-nine `AnimFrameEx` scripts, whose
// frames name the records of five frame-extras pools that the set's builder fills first, from the highest
// pool down.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a75558_detail {

using data_tables::CopyRecord;
using data_tables::ExScript;
using data_tables::kRunsOn;

// Holds the data of one animation set as constants and passes it to the shared data_tables
// routines through thin guest entry points. The record arrays give the size and source address of
// each pool record, and BuildItems spells out the lists and scripts that refer to them. The links
// are plain positions: a frame names a table number and a record number, and a list or a loop
// names an item number. Inserting, dropping or moving a record or an item therefore changes what
// the later numbers mean. The SetPool descriptors and kSet join this data to its guest addresses,
// and both the filling and the building functions read them.
inline constexpr uint32_t kSetTable = 0x83B42E18u;
inline constexpr uint32_t kSetPool = 0x84A75558u;
inline constexpr uint32_t kGuardWord1 = 0x84A760D0u;
inline constexpr uint32_t kGuardWord2 = 0x84A7607Cu;

// R1 to R5 from the lowest address up: their pointer tables and pools.
inline constexpr uint32_t kR1Table = 0x83B42E0Cu, kR1Pool = 0x84A75A10u;
// The pointer tables lie back to back with one 32-bit word per record. R2's 28 records take 0x70
// bytes, which leads from 0x83B42D9C exactly to R1's table at 0x83B42E0C, so one more record would
// run into the neighbouring table.
inline constexpr uint32_t kR2Table = 0x83B42D9Cu, kR2Pool = 0x84A75B90u;
inline constexpr uint32_t kR3Table = 0x83B42D4Cu, kR3Pool = 0x84A75D38u;
inline constexpr uint32_t kR4Table = 0x83B42D40u, kR4Pool = 0x84A75E1Cu;
inline constexpr uint32_t kR5Table = 0x83B42D34u, kR5Pool = 0x84A75E58u;

// R1, R4 and R5: three records each, their sources `step` bytes apart going down.
const std::vector<CopyRecord> kR1 = data_tables::DescendingRecords({{3, 126, 0x820CD730u, 128}});
// Position is the record number used by the scripts, from 0 to 27. Records 22 to 25 repeat the
// sources of records 7, 6, 4 and 5 but keep places of their own, so the repeats cannot be folded
// together. The sizes add up to 422 bytes (0x1A6), which from 0x84A75B90 end at 0x84A75D36, just
// below R3's pool.
const CopyRecord kR2[] = {
    {12, 0x820CD620u},
    {12, 0x820CD614u},
    {12, 0x820CD608u},
    {12, 0x820CD5FCu},
    {8, 0x820CD4BCu},
    {8, 0x820CE064u},
    {8, 0x820CD5F4u},
    {8, 0x820CE038u},
    {8, 0x820CD5ECu},
    {8, 0x820CD5E4u},
    {24, 0x820CD5CCu},
    {24, 0x820CD5B4u},
    {24, 0x820CD59Cu},
    {24, 0x820CD584u},
    {24, 0x820CD56Cu},
    {8, 0x820CD564u},
    {8, 0x820CD55Cu},
    {38, 0x820CD534u},
    {38, 0x820CD50Cu},
    {38, 0x820CD4E4u},
    {14, 0x820CD4D4u},
    {14, 0x820CD4C4u},
    {8, 0x820CE038u},
    {8, 0x820CD5F4u},
    {8, 0x820CD4BCu},
    {8, 0x820CE064u},
    {8, 0x820CD4B4u},
    {8, 0x820CD4ACu},
};
// Records 0 to 19. Sources stand 16 bytes apart for the 14-byte records and 12 apart for the
// 10-byte ones, and record 14 takes its bytes from outside the descending run, so each address is
// written out.
const CopyRecord kR3[] = {
    {14, 0x820CD49Cu},
    {14, 0x820CD48Cu},
    {14, 0x820CD47Cu},
    {14, 0x820CD46Cu},
    {14, 0x820CD45Cu},
    {14, 0x820CD44Cu},
    {14, 0x820CD43Cu},
    {14, 0x820CD42Cu},
    {14, 0x820CD41Cu},
    {10, 0x820CD410u},
    {10, 0x820CD404u},
    {10, 0x820CD3F8u},
    {8, 0x820CD3F0u},
    {8, 0x820CD3E8u},
    {8, 0x820CE074u},
    {10, 0x820CD3DCu},
    {10, 0x820CD3D0u},
    {10, 0x820CD3C4u},
    {8, 0x820CD3BCu},
    {8, 0x820CD3B4u},
};
const std::vector<CopyRecord> kR4 = data_tables::DescendingRecords({{3, 18, 0x820CD3A0u, 20}});
// The last number is the distance between sources, not the size: 182 bytes each are taken from
// 0x820CD2C0, 0x820CD208 and 0x820CD150.
const std::vector<CopyRecord> kR5 = data_tables::DescendingRecords({{3, 182, 0x820CD2C0u, 184}});

enum Table : uint8_t { S = 0, R1 = 1, R2 = 2, R3 = 3, R4 = 4, R5 = 5 };
// Indexed by Table, so the order must match the enumerators: a frame that says R3 means entry 3,
// kR3Table. Entry 0 is the set's own table.
const uint32_t kTables[] = {kSetTable, kR1Table, kR2Table, kR3Table, kR4Table, kR5Table};
const uint32_t kGuards[] = {kGuardWord1, kGuardWord2};

// Items are numbered by the order of these calls, S0 to S42. The last argument of each script that
// ends in a loop is its own number, so a script that moves needs that argument and the list
// entries naming it changed together. In those scripts the last frame entry carries bit 0x8000. S4
// and S5 appear in none of the four lists.
data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  // S0 and S1 are parallel: the same position in each leads to related scripts. Position 1 gives
  // S7 or S8, which both use records 0 to 2 of R3 with different timing numbers, while positions 0
  // and 5 give the same script in both lists.
  s.List(0x84A760C0u, {6, 7, 9, 11, 13, 15, 16, 18});  // S0
  s.List(0x84A760B0u, {6, 8, 10, 12, 14, 15, 17, 19});  // S1
  // S2 and S3 pair up in the same way over eleven positions, for example S23 with S24 on records 4
  // and 5 of R2.
  s.List(0x84A76098u, {20, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41});  // S2
  s.List(0x84A76080u, {21, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42});  // S3
  s.Script(0x83B43314u, ExScript(R5, 0, {{12, 0x0000, R5, 1}, {12, 0x8000, R5, 2}}, 4));  // S4
  s.Script(0x83B432F8u, ExScript(R1, 0, {{12, 0x0000, R1, 1}, {12, 0x8000, R1, 2}}, 5));  // S5
  s.Script(0x83B432DCu, ExScript(R4, 0, {{8, 0x0000, R4, 1}, {8, 0x8000, R4, 2}}, 6));  // S6
  s.Script(0x83B43290u, ExScript(R3, 0, {{10, 0x0000, R3, 1}, {40, 0x0000, R3, 2}, {10, 0x0000, R3, 0}, {10, 0x0000, R3, 1}, {10, 0x0000, R3, 2}, {10, 0x0000, R3, 0}, {10, 0x0000, R3, 1}, {120, 0x8000, R3, 2}}, 7));  // S7
  s.Script(0x83B43270u, ExScript(R3, 0, {{12, 0x0000, R3, 1}, {12, 0x8000, R3, 2}}, 8));  // S8
  s.Script(0x83B4323Cu, ExScript(R3, 3, {{8, 0x0000, R3, 4}, {6, 0x0000, R3, 5}, {8, 0x0000, R3, 3}, {60, 0x0000, R3, 4}, {8, 0x8000, R3, 5}}, 9));  // S9
  s.Script(0x83B43220u, ExScript(R3, 3, {{10, 0x0000, R3, 4}, {10, 0x8000, R3, 5}}, 10));  // S10
  s.Script(0x83B43204u, ExScript(R3, 6, {{8, 0x0000, R3, 7}, {8, 0x8000, R3, 8}}, 11));  // S11
  // Same frames as S11, differing only in the loop number. It must remain a separate item, because
  // S1 names 12 where S0 names 11 and the later items count from it.
  s.Script(0x83B431E8u, ExScript(R3, 6, {{8, 0x0000, R3, 7}, {8, 0x8000, R3, 8}}, 12));  // S12
  s.Script(0x83B431C4u, ExScript(R3, 9, {{13, 0x0000, R3, 10}, {13, 0x0000, R3, 11}, {13, 0x8000, R3, 10}}, 13));  // S13
  s.Script(0x83B431A0u, ExScript(R3, 9, {{10, 0x0000, R3, 10}, {10, 0x0000, R3, 11}, {10, 0x8000, R3, 10}}, 14));  // S14
  s.Script(0x83B43184u, ExScript(R3, 12, {{8, 0x0000, R3, 13}, {8, 0x8000, R3, 14}}, 15));  // S15
  s.Script(0x83B43150u, ExScript(R3, 15, {{40, 0x0000, R3, 16}, {8, 0x0000, R3, 17}, {22, 0x0000, R3, 15}, {22, 0x0000, R3, 16}, {8, 0x8000, R3, 17}}, 16));  // S16
  s.Script(0x83B43134u, ExScript(R3, 15, {{8, 0x0000, R3, 16}, {8, 0x8000, R3, 17}}, 17));  // S17
  s.Script(0x83B43110u, ExScript(R3, 18, {{8, 0x0000, R3, 19}, {18, 0x0000, R3, 18}, {8, 0x8000, R3, 19}}, 18));  // S18
  s.Script(0x83B430FCu, ExScript(R3, 18, {{13, 0x8000, R3, 19}}, 19));  // S19
  s.Script(0x83B43090u, ExScript(R2, 0, {{8, 0x0000, R2, 0}, {15, 0x0000, R2, 1}, {8, 0x0000, R2, 0}, {8, 0x0000, R2, 1}, {8, 0x0000, R2, 2}, {8, 0x0000, R2, 3}, {8, 0x0000, R2, 1}, {8, 0x0000, R2, 0}, {8, 0x0000, R2, 1}, {8, 0x0000, R2, 0}, {18, 0x0000, R2, 0}, {8, 0x8000, R2, 0}}, 20));  // S20
  // With no end of its own, this single frame on record 2 runs on into S22, which shows records 3
  // and 2 and then loops on itself. S3 names 21 and no list names 22, so S22 has to stay directly
  // behind this item.
  s.Script(0x83B43088u, ExScript(R2, 2, {}, kRunsOn));  // S21
  s.Script(0x83B43074u, ExScript(R2, 3, {{6, 0x8000, R2, 2}}, 22));  // S22
  s.Script(0x83B43060u, ExScript(R2, 4, {{12, 0x8000, R2, 5}}, 23));  // S23
  s.Script(0x83B4304Cu, ExScript(R2, 4, {{8, 0x8000, R2, 5}}, 24));  // S24
  s.Script(0x83B43038u, ExScript(R2, 6, {{10, 0x8000, R2, 7}}, 25));  // S25
  s.Script(0x83B43024u, ExScript(R2, 6, {{7, 0x8000, R2, 7}}, 26));  // S26
  s.Script(0x83B43010u, ExScript(R2, 8, {{10, 0x8000, R2, 9}}, 27));  // S27
  s.Script(0x83B42FFCu, ExScript(R2, 8, {{7, 0x8000, R2, 9}}, 28));  // S28
  s.Script(0x83B42FE0u, ExScript(R2, 10, {{10, 0x0000, R2, 11}, {10, 0x8000, R2, 12}}, 29));  // S29
  // The one frame entry in this set with bit 0x0002 set beside 0x8000.
  s.Script(0x83B42FCCu, ExScript(R2, 13, {{17, 0x8002, R2, 14}}, 30));  // S30
  s.Script(0x83B42FB8u, ExScript(R2, 15, {{18, 0x8000, R2, 16}}, 31));  // S31
  s.Script(0x83B42FA4u, ExScript(R2, 15, {{6, 0x8000, R2, 16}}, 32));  // S32
  s.Script(0x83B42F80u, ExScript(R2, 18, {{12, 0x0000, R2, 17}, {12, 0x0000, R2, 19}, {12, 0x8000, R2, 17}}, 33));  // S33
  s.Script(0x83B42F64u, ExScript(R2, 17, {{7, 0x0000, R2, 18}, {7, 0x8000, R2, 19}}, 34));  // S34
  s.Script(0x83B42F50u, ExScript(R2, 20, {{12, 0x8000, R2, 21}}, 35));  // S35
  s.Script(0x83B42F3Cu, ExScript(R2, 20, {{8, 0x8000, R2, 21}}, 36));  // S36
  s.Script(0x83B42F28u, ExScript(R2, 22, {{8, 0x8000, R2, 23}}, 37));  // S37
  s.Script(0x83B42F14u, ExScript(R2, 22, {{7, 0x8000, R2, 23}}, 38));  // S38
  s.Script(0x83B42F00u, ExScript(R2, 24, {{16, 0x8000, R2, 25}}, 39));  // S39
  s.Script(0x83B42EECu, ExScript(R2, 24, {{7, 0x8000, R2, 25}}, 40));  // S40
  s.Script(0x83B42ED8u, ExScript(R2, 26, {{16, 0x8000, R2, 27}}, 41));  // S41
  s.Script(0x83B42EC4u, ExScript(R2, 26, {{7, 0x8000, R2, 27}}, 42));  // S42
  return s;
}

// Reads kR5, a vector filled during static initialisation. Objects in one source file are
// initialised in the order they are defined, so the record arrays have to stay above the
// descriptors that use them.
const data_tables::SetPool kPool5{addr::FrameExtras84A75E58_Build, addr::FrameExtras84A75E58_FillPointers, kR5Table,
                                  kR5Pool, kR5};
const data_tables::SetPool kPool4{addr::FrameExtras84A75E1C_Build, addr::FrameExtras84A75E1C_FillPointers, kR4Table,
                                  kR4Pool, kR4};
const data_tables::SetPool kPool3{addr::FrameExtras84A75D38_Build, addr::FrameExtras84A75D38_FillPointers, kR3Table,
                                  kR3Pool, kR3};
const data_tables::SetPool kPool2{addr::FrameExtras84A75B90_Build, addr::FrameExtras84A75B90_FillPointers, kR2Table,
                                  kR2Pool, kR2};
const data_tables::SetPool kPool1{addr::FrameExtras84A75A10_Build, addr::FrameExtras84A75A10_FillPointers, kR1Table,
                                  kR1Pool, kR1};

const uint32_t kNested[] = {addr::FrameExtras84A75E58_Build,
                            addr::FrameExtras84A75E1C_Build,
                            addr::FrameExtras84A75D38_Build,
                            addr::FrameExtras84A75B90_Build,
                            addr::FrameExtras84A75A10_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A75558_Build, addr::ObjAnimSet84A75558_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a75558_detail

namespace d75558 = obj_anim_set_84a75558_detail;

// Each pool has a filling and a building function that share one descriptor, so the table address
// and the record list cannot drift apart between the two. Filling needs only guest memory; the
// building functions also pass on ctx.
PPC_FUNC(FrameExtras84A75E58_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d75558::kPool5); }
PPC_FUNC(FrameExtras84A75E1C_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d75558::kPool4); }
PPC_FUNC(FrameExtras84A75D38_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d75558::kPool3); }
PPC_FUNC(FrameExtras84A75B90_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d75558::kPool2); }
PPC_FUNC(FrameExtras84A75A10_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d75558::kPool1); }
PPC_FUNC(ObjAnimSet84A75558_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d75558::kSet); }
PPC_FUNC(FrameExtras84A75E58_Build) { data_tables::BuildSetPool(ctx, base, d75558::kPool5); }
PPC_FUNC(FrameExtras84A75E1C_Build) { data_tables::BuildSetPool(ctx, base, d75558::kPool4); }
PPC_FUNC(FrameExtras84A75D38_Build) { data_tables::BuildSetPool(ctx, base, d75558::kPool3); }
PPC_FUNC(FrameExtras84A75B90_Build) { data_tables::BuildSetPool(ctx, base, d75558::kPool2); }
PPC_FUNC(FrameExtras84A75A10_Build) { data_tables::BuildSetPool(ctx, base, d75558::kPool1); }
PPC_FUNC(ObjAnimSet84A75558_Build) { data_tables::BuildObjAnimSet(ctx, base, d75558::kSet); }

}  // namespace guest
