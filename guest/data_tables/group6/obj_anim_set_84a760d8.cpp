// The object animation set at 0x84A760D8: five offset lists and thirty-seven `AnimFrameEx` scripts, whose
// frames name the records of four frame-extras pools that the set's builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a760d8_detail {

using data_tables::CopyRecord;
using data_tables::ExScript;
using data_tables::kRunsOn;
using data_tables::NextFrame;

// Describes a second kind of mix: scripts that loop on themselves, scripts that run on into a
// one-frame successor, and lists that choose among them. Four record arrays supply the pool
// contents, and BuildItems refers to them by table and record number, using small helpers for
// frame patterns that recur. Item numbers come from the order of calls in BuildItems, so the lists
// and loop targets hold only while that order does. The descriptors below it carry the arrays and
// BuildItems to the shared filling and building routines, which the guest entry points call.
inline constexpr uint32_t kSetTable = 0x83B4340Cu;
inline constexpr uint32_t kSetPool = 0x84A760D8u;
inline constexpr uint32_t kGuardWord1 = 0x84A76FF0u;
inline constexpr uint32_t kGuardWord2 = 0x84A76F9Cu;

// The frame-extras pools: R1 to R4 from the lowest address up.
inline constexpr uint32_t kR1Table = 0x83B433A0u, kR1Pool = 0x84A76608u;
// One 32-bit word per record again makes the tables meet: R2's 16 records take 0x40 bytes, from
// 0x83B43360 to R1's table at 0x83B433A0. A change in a record count would need the tables after
// it to move.
inline constexpr uint32_t kR2Table = 0x83B43360u, kR2Pool = 0x84A76710u;
inline constexpr uint32_t kR3Table = 0x83B43348u, kR3Pool = 0x84A76870u;
inline constexpr uint32_t kR4Table = 0x83B43330u, kR4Pool = 0x84A76AD8u;

// Records 0 to 26. Some sources appear twice so that a script can step back to an earlier picture
// while its record numbers still count upward: records 10 and 12 share 0x820CE07C, as 14 and 16
// share 0x820CE06C and 17 and 19 share 0x820CE058. The `four` helper relies on this, so the
// repeats must stay.
const CopyRecord kR1[] = {
    {10, 0x820CE0F4u}, {10, 0x820CE638u}, {10, 0x820CE0E8u}, {10, 0x820CE638u}, {10, 0x820CE0DCu}, {10, 0x820CE0D0u},
    {14, 0x820CE0C0u}, {14, 0x820CE0B0u}, {14, 0x820CE0A0u}, {10, 0x820CE094u}, {10, 0x820CE07Cu}, {10, 0x820CE088u},
    {10, 0x820CE07Cu}, {8, 0x820CE074u},  {8, 0x820CE06Cu},  {8, 0x820CE064u},  {8, 0x820CE06Cu},  {10, 0x820CE058u},
    {10, 0x820CE04Cu}, {10, 0x820CE058u}, {10, 0x820CE040u}, {8, 0x820CE038u},  {8, 0x820CE030u},  {8, 0x820CE028u},
    {8, 0x820CE020u},  {8, 0x820CE018u},  {8, 0x820CE010u},
};
// Records 0 to 15, used in neighbouring pairs. Records 6 and 7 repeat the sources of 4 and 5 in
// reverse order, and 14 and 15 do the same for 12 and 13, so such pairs differ only in which
// record comes first.
const CopyRecord kR2[] = {
    {18, 0x820CDFFCu}, {18, 0x820CDFE8u}, {22, 0x820CDFD0u}, {22, 0x820CDFB8u}, {14, 0x820CDFA8u}, {14, 0x820CDF98u},
    {14, 0x820CDF98u}, {14, 0x820CDFA8u}, {10, 0x820CDF8Cu}, {10, 0x820CDF80u}, {22, 0x820CDF68u}, {22, 0x820CDF50u},
    {38, 0x820CDF00u}, {38, 0x820CDF28u}, {38, 0x820CDF28u}, {38, 0x820CDF00u},
};
// R3 and R4: six records each, packed at 102 and 202 bytes, their sources 104 and 208 bytes apart going down.
const std::vector<CopyRecord> kR3 = data_tables::DescendingRecords({{6, 102, 0x820CDE98u, 104}});
// Six records of 202 bytes take 1212 bytes (0x4BC), which from 0x84A76AD8 end exactly at
// 0x84A76F94. The sources run from 0x820CDBC0 down to 0x820CD7B0.
const std::vector<CopyRecord> kR4 = data_tables::DescendingRecords({{6, 202, 0x820CDBC0u, 208}});

// The set's pointer tables as the scripts name them.
enum Table : uint8_t { kS = 0, kR1t = 1, kR2t = 2, kR3t = 3, kR4t = 4 };
// Must follow the order of Table. The enumerators end in t because plain kR1 to kR4 are already
// the record arrays in this namespace.
const uint32_t kTables[] = {kSetTable, kR1Table, kR2Table, kR3Table, kR4Table};
const uint32_t kGuards[] = {kGuardWord1, kGuardWord2};

// Four frames of one record pool that run on into the next script, or (with an end word) loop on themselves.
data_tables::StagedRecord FourFrames(uint8_t t, uint16_t a, uint16_t b, uint16_t c, uint16_t mid_word,
                                     uint16_t last_word, int continues) {
  // The record order is a, b, c and b again, so a loop returns to a without a jump from c. With 0,
  // 1, 2 the frames are 0, 1, 2, 1. The callers pair kRunsOn with a last word of 0x0000 and an
  // item number with 0x8000; the two arguments have to agree.
  return ExScript(t, a, {{12, 0x0000, t, b}, {40, mid_word, t, c}, {12, last_word, t, b}}, continues);
}

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  // Names only the run-on scripts; their successors S2, S4, S6 and S8 are in no list and are
  // reached by running on.
  s.List(0x84A76FE8u, {3, 1, 7, 5});                                              // S0
  s.Script(0x83B43974u, FourFrames(kR4t, 0, 1, 2, 0x0001, 0x0000, kRunsOn));      // S1
  // The landing place of S1: after records 0, 1, 2, 1 it shows record 0 and repeats this single
  // frame. It must directly follow S1, and S4, S6 and S8 stand in the same relation to S3, S5 and
  // S7.
  s.Script(0x83B43968u, ExScript(kR4t, 0, {}, 2));                                // S2
  s.Script(0x83B43948u, FourFrames(kR4t, 3, 4, 5, 0x0001, 0x0000, kRunsOn));      // S3
  s.Script(0x83B4393Cu, ExScript(kR4t, 3, {}, 4));                                // S4
  s.Script(0x83B4391Cu, FourFrames(kR3t, 0, 1, 2, 0x0001, 0x0000, kRunsOn));      // S5
  s.Script(0x83B43910u, ExScript(kR3t, 0, {}, 6));                                // S6
  s.Script(0x83B438F0u, FourFrames(kR3t, 3, 4, 5, 0x0001, 0x0000, kRunsOn));      // S7
  s.Script(0x83B438E4u, ExScript(kR3t, 3, {}, 8));                                // S8
  // Same order as S0, but each entry leads to the looping form: 11 uses the records of S3, 10
  // those of S1, 13 those of S7 and 12 those of S5.
  s.List(0x84A76FE0u, {11, 10, 13, 12});                                          // S9
  s.Script(0x83B438C0u, FourFrames(kR4t, 0, 1, 2, 0x0001, 0x8000, 10));           // S10
  // The middle word is 0x0101 here, where the other FourFrames scripts have 0x0001.
  s.Script(0x83B4389Cu, FourFrames(kR4t, 3, 4, 5, 0x0101, 0x8000, 11));           // S11
  s.Script(0x83B43878u, FourFrames(kR3t, 0, 1, 2, 0x0001, 0x8000, 12));           // S12
  s.Script(0x83B43854u, FourFrames(kR3t, 3, 4, 5, 0x0001, 0x8000, 13));           // S13
  // S14 and S15 are parallel lists of sixteen entries. They differ in the first five positions and
  // in positions 6 and 7, and agree on S26 at position 5 and on S30 to S37 in the last eight. The
  // 26 that appears twice here is matched by 26 and 27 in S15.
  s.List(0x84A76FC0u, {16, 18, 20, 22, 24, 26, 26, 28, 30, 31, 32, 33, 34, 35, 36, 37});  // S14
  s.List(0x84A76FA0u, {17, 19, 21, 23, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37});  // S15
  // Six frames in all, a and b three times over: alternating(0, 1, 16) gives records 0, 1, 0, 1,
  // 0, 1 and loops to item 16.
  const auto alternating = [](uint16_t a, uint16_t b, int k) {
    return ExScript(kR2t, a, {{10, 0, kR2t, b}, {10, 0, kR2t, a}, {10, 0, kR2t, b}, {10, 0, kR2t, a}, {10, 0x8000, kR2t, b}}, k);
  };
  s.Script(0x83B43820u, alternating(0, 1, 16));                                   // S16
  s.Script(0x83B4380Cu, ExScript(kR2t, 0, {{8, 0x8000, kR2t, 1}}, 17));           // S17
  s.Script(0x83B437D8u, alternating(2, 3, 18));                                   // S18
  s.Script(0x83B437C4u, ExScript(kR2t, 2, {{8, 0x8000, kR2t, 3}}, 19));           // S19
  s.Script(0x83B43780u, ExScript(kR1t, 0, {{12, 0, kR1t, 1}, {12, 0, kR1t, 2}, {12, 0, kR1t, 3}, {12, 0, kR1t, 0},
                                           {12, 0, kR1t, 1}, {12, 0, kR1t, 2}, {12, 0x8000, kR1t, 3}}, 20));  // S20
  s.Script(0x83B43758u, ExScript(kR1t, 0, {{8, 0, kR1t, 1}, {8, 0, kR1t, 2}, {8, 0x8000, kR1t, 3}}, 21));      // S21
  s.Script(0x83B43744u, ExScript(kR1t, 4, {{12, 0x8000, kR1t, 5}}, 22));          // S22
  s.Script(0x83B43730u, ExScript(kR1t, 4, {{10, 0x8000, kR1t, 5}}, 23));          // S23
  // Three records in a row from a, with d1 and d2 as the numbers of the second and third entries.
  // The sum a + 1 is an int in C++, hence the casts back to 16 bits inside the braces.
  const auto three = [](uint16_t a, uint16_t d1, uint16_t d2, int k) {
    return ExScript(kR1t, a, {{d1, 0, kR1t, uint16_t(a + 1)}, {d2, 0x8000, kR1t, uint16_t(a + 2)}}, k);
  };
  s.Script(0x83B43714u, three(6, 4, 12, 24));                                     // S24
  // Identical to S24 apart from its loop number, as S27 is to S26 and S29 to S28. Each copy fills
  // its own place in S15 and keeps the numbering intact.
  s.Script(0x83B436F8u, three(6, 4, 12, 25));                                     // S25
  // Four records in a row from a, where only the last entry's number varies. From 9 it shows
  // records 9, 10, 11 and 12, and since 12 has the source of 10, the loop swings back through the
  // middle picture.
  const auto four = [](uint16_t a, uint16_t last, int k) {
    return ExScript(kR1t, a, {{12, 0, kR1t, uint16_t(a + 1)}, {12, 0, kR1t, uint16_t(a + 2)},
                              {last, 0x8000, kR1t, uint16_t(a + 3)}}, k);
  };
  s.Script(0x83B436D4u, four(9, 12, 26));                                         // S26
  s.Script(0x83B436B0u, four(9, 12, 27));                                         // S27
  s.Script(0x83B4368Cu, four(13, 12, 28));                                        // S28
  s.Script(0x83B43668u, four(13, 12, 29));                                        // S29
  s.Script(0x83B43644u, four(17, 24, 30));                                        // S30
  // Records a and a + 1 of R2. The six calls step a by two from 4 to 14 and so use up records 4 to
  // 15, while S16 to S19 use 0 to 3.
  const auto pair = [](uint16_t a, int k) { return ExScript(kR2t, a, {{16, 0x8000, kR2t, uint16_t(a + 1)}}, k); };
  s.Script(0x83B43630u, pair(4, 31));                                             // S31
  s.Script(0x83B4361Cu, pair(6, 32));                                             // S32
  s.Script(0x83B43608u, pair(8, 33));                                             // S33
  s.Script(0x83B435F4u, pair(10, 34));                                            // S34
  s.Script(0x83B435E0u, pair(12, 35));                                            // S35
  s.Script(0x83B435CCu, pair(14, 36));                                            // S36
  // Two runs over records 21 to 23, split by the entry with 99 that goes back to record 21. The
  // first run alternates 22 and 23 three times, the second twice.
  s.Script(0x83B43568u, ExScript(kR1t, 21, {{4, 0, kR1t, 22}, {4, 0, kR1t, 23}, {4, 0, kR1t, 22}, {4, 0, kR1t, 23},
                                            {4, 0, kR1t, 22}, {4, 0, kR1t, 23}, {99, 0, kR1t, 21}, {4, 0, kR1t, 22},
                                            {4, 0, kR1t, 23}, {4, 0, kR1t, 22}, {4, 0x8000, kR1t, 23}}, 37));  // S37
  s.List(0x84A76F94u, {39, 40, 41});                                              // S38
  // S39, S40 and S41 are the three choices in S38. They start on record 25 and share the same
  // ending, 2 with record 25 and 1 with record 24; the longer ones add more steps among records 24
  // to 26 before it.
  s.Script(0x83B43540u, ExScript(kR1t, 25, {{3, 0, kR1t, 26}, {2, 0, kR1t, 25}, {1, 0x8000, kR1t, 24}}, 39));  // S39
  s.Script(0x83B4350Cu, ExScript(kR1t, 25, {{3, 0, kR1t, 26}, {5, 0, kR1t, 25}, {3, 0, kR1t, 26}, {2, 0, kR1t, 25},
                                            {1, 0x8000, kR1t, 24}}, 40));  // S40
  s.Script(0x83B434B8u, ExScript(kR1t, 25, {{3, 0, kR1t, 26}, {3, 0, kR1t, 25}, {3, 0, kR1t, 24}, {3, 0, kR1t, 25},
                                            {3, 0, kR1t, 26}, {3, 0, kR1t, 25}, {3, 0, kR1t, 26}, {2, 0, kR1t, 25},
                                            {1, 0x8000, kR1t, 24}}, 41));  // S41
  return s;
}

const data_tables::SetPool kPool4{addr::FrameExtras84A76AD8_Build, addr::FrameExtras84A76AD8_FillPointers, kR4Table,
                                  kR4Pool, kR4};
const data_tables::SetPool kPool3{addr::FrameExtras84A76870_Build, addr::FrameExtras84A76870_FillPointers, kR3Table,
                                  kR3Pool, kR3};
const data_tables::SetPool kPool2{addr::FrameExtras84A76710_Build, addr::FrameExtras84A76710_FillPointers, kR2Table,
                                  kR2Pool, kR2};
const data_tables::SetPool kPool1{addr::FrameExtras84A76608_Build, addr::FrameExtras84A76608_FillPointers, kR1Table,
                                  kR1Pool, kR1};

const uint32_t kNested[] = {addr::FrameExtras84A76AD8_Build,
                            addr::FrameExtras84A76870_Build,
                            addr::FrameExtras84A76710_Build,
                            addr::FrameExtras84A76608_Build};
// BuildItems is passed as a template argument and not called here, so the item list is no part of
// this initialiser.
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A760D8_Build, addr::ObjAnimSet84A760D8_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a760d8_detail

namespace d760d8 = obj_anim_set_84a760d8_detail;

PPC_FUNC(FrameExtras84A76AD8_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d760d8::kPool4); }
PPC_FUNC(FrameExtras84A76870_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d760d8::kPool3); }
PPC_FUNC(FrameExtras84A76710_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d760d8::kPool2); }
PPC_FUNC(FrameExtras84A76608_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d760d8::kPool1); }
// The set's pair of functions uses kSet, while each pool's pair uses its own SetPool. The
// addresses inside a descriptor must name the same functions that are given that descriptor here.
PPC_FUNC(ObjAnimSet84A760D8_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d760d8::kSet); }
PPC_FUNC(FrameExtras84A76AD8_Build) { data_tables::BuildSetPool(ctx, base, d760d8::kPool4); }
PPC_FUNC(FrameExtras84A76870_Build) { data_tables::BuildSetPool(ctx, base, d760d8::kPool3); }
PPC_FUNC(FrameExtras84A76710_Build) { data_tables::BuildSetPool(ctx, base, d760d8::kPool2); }
PPC_FUNC(FrameExtras84A76608_Build) { data_tables::BuildSetPool(ctx, base, d760d8::kPool1); }
PPC_FUNC(ObjAnimSet84A760D8_Build) { data_tables::BuildObjAnimSet(ctx, base, d760d8::kSet); }

}  // namespace guest
