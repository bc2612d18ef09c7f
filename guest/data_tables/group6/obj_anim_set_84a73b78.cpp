// The object animation set at 0x84A73B78: three video blocks that an object cycles through, an offset record
// that picks a looping animation by the object's variant, and 31 `AnimFrame` sequences whose frames point
// into six frame data pools, which the set's builder fills first.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a73b78_detail {

using data_tables::AnimScript;
using data_tables::CopyRecord;
using data_tables::kRunsOn;

// The pointer tables lie back to back, each ending where the next begins, and this one comes last.
// Its 33 entries take 132 bytes, which ends it at 0x83B42178, the address of the record for item
// 32. Another item would therefore run over that record.
inline constexpr uint32_t ObjAnimSet84A73B78Table = 0x83B420F4u;
// The items are packed from here without gaps: 96 bytes of video blocks, 28 of offsets and 2228 of
// scripts make 2352 (0x930), which ends exactly at 0x84A744A8, the first byte of the P4A8 pool. No
// script can grow without moving that pool.
inline constexpr uint32_t kSetPool = 0x84A73B78u;
// Fourteen 16-bit values take 28 (0x1C) bytes, so this record reaches right up to the guard word
// at 0x84A74E54. A fifteenth value would overwrite the guard.
inline constexpr uint32_t kOffsetRecord = 0x84A74E38u;
inline constexpr uint32_t kGuardWord = 0x84A74E54u;

// The six frame data pools: their tables, pools and items (2-byte items are inline copies of the shared pair).
inline constexpr uint32_t FrameData84A74D30Table = 0x83B41F2Cu;
// The distance to the next table fixes the number of entries: 0x83B41FB8 - 0x83B41F5C is 0x5C, or
// 23 words, the length of kB20. The other five pool tables are just as tight, so a longer list
// would spill into its neighbour's table.
inline constexpr uint32_t FrameData84A74B20Table = 0x83B41F5Cu;
inline constexpr uint32_t FrameData84A74A68Table = 0x83B41FB8u;
inline constexpr uint32_t FrameData84A74838Table = 0x83B41FDCu;
inline constexpr uint32_t FrameData84A747E8Table = 0x83B4204Cu;
inline constexpr uint32_t FrameData84A744A8Table = 0x83B42054u;

// Blocks are addressed by position, so a source that occurs twice (0x820CE9FC at entries 2 and 4)
// still gives two blocks with two addresses. Merging them would renumber entries 10 and 11, which
// items 3 and 4 use. The sizes add up to 262 bytes, and the pool ends two bytes short of the
// offset record at 0x84A74E38.
const CopyRecord kD30[] = {
    {12, 0x820CEA08u}, {12, 0x820CCB68u}, {12, 0x820CE9FCu}, {12, 0x820CE9F0u}, {12, 0x820CE9FCu}, {12, 0x820CE9E4u},
    {12, 0x820CCB5Cu}, {12, 0x820CCB50u}, {12, 0x820CCB5Cu}, {12, 0x820CCB44u}, {84, 0x820CE990u}, {58, 0x820CE950u},
};
const CopyRecord kB20[] = {
    {110, 0x820D35B8u}, {32, 0x820CE210u}, {18, 0x820CE858u}, {2, 0x820BCE48u}, {2, 0x820BCE48u}, {86, 0x820CE800u},
    {86, 0x820CE1B8u}, {12, 0x820CE7F0u}, {12, 0x820CE7E4u}, {12, 0x820D35A8u}, {12, 0x820CE1A8u}, {12, 0x820CE19Cu},
    {12, 0x820CE7D8u}, {12, 0x820CE190u}, {12, 0x820CE7CCu}, {12, 0x820CCB8Cu}, {12, 0x820CCB80u}, {12, 0x820CCB74u},
    {12, 0x820CE7C0u}, {12, 0x820CE184u}, {12, 0x820CE7B4u}, {12, 0x820CE7A8u}, {12, 0x820D359Cu},
};
// The sizes sum to 182 (0xB6), so the pool stops at 0x84A74B1E and the next one starts at the
// following 4-byte boundary, 0x84A74B20. Only those two bytes are spare.
const CopyRecord kA68[] = {
    {58, 0x820D366Cu}, {14, 0x820D365Cu}, {16, 0x820D364Cu}, {20, 0x820CCBA8u}, {14, 0x820D363Cu}, {14, 0x820CCB98u},
    {14, 0x820DF27Cu}, {18, 0x820D3628u}, {14, 0x820DF26Cu},
};
// The pool at 0x84A75320 keeps its own copy of this list, so a change here does not reach it.
const CopyRecord k838[] = {
    {2, 0x820BCE48u}, {70, 0x820DF2B0u}, {70, 0x820CD108u}, {70, 0x820CD0C0u}, {70, 0x820CD078u}, {18, 0x820CD060u},
    {12, 0x820CD054u}, {12, 0x820CD048u}, {12, 0x820CCBD4u}, {12, 0x820CFC90u}, {12, 0x820CCBC8u}, {12, 0x820CFCA8u},
    {12, 0x820CFC9Cu}, {12, 0x820CD03Cu}, {12, 0x820CFC90u}, {12, 0x820CCBC8u}, {12, 0x820CFCA8u}, {2, 0x820BCE48u},
    {12, 0x820CD030u}, {12, 0x820CFC84u}, {12, 0x820DF2A4u}, {12, 0x820CFC78u}, {12, 0x820CCBBCu}, {12, 0x820DF298u},
    {14, 0x820CD020u}, {14, 0x820CFC68u}, {12, 0x820DF28Cu}, {12, 0x820CD014u},
};
const CopyRecord k7E8[] = {
    {66, 0x820D36B8u}, {12, 0x820D36A8u},
};
// Five 40-byte blocks serve item 6, the two 62-byte blocks serve item 7, and items 16 to 32 draw
// on entries 7 to 14. Entries 15 to 39 are named by no script of this set.
const CopyRecord k4A8[] = {
    {40, 0x820D7CF4u}, {40, 0x820D7CCCu}, {40, 0x820D5E54u}, {40, 0x820CCCE0u}, {40, 0x820CCCB8u}, {62, 0x820CCC78u},
    {62, 0x820CCC38u}, {2, 0x820BCE48u}, {14, 0x820D5E44u}, {18, 0x820D5E30u}, {24, 0x820CCC20u}, {18, 0x820CE93Cu},
    {24, 0x820D5E18u}, {24, 0x820CE924u}, {24, 0x820CE90Cu}, {2, 0x820BCE48u}, {14, 0x820CCC10u}, {18, 0x820D5E04u},
    {24, 0x820D7CB4u}, {18, 0x820CE8F8u}, {24, 0x820D5DECu}, {24, 0x820D5DD4u}, {24, 0x820CE8E0u}, {20, 0x820CE8CCu},
    {12, 0x820CE8C0u}, {12, 0x820CCC04u}, {12, 0x820CCBF8u}, {12, 0x820CCC04u}, {12, 0x820CCBECu}, {12, 0x820D5DC8u},
    {12, 0x820CE8B4u}, {12, 0x820D5DC8u}, {12, 0x820CE8A8u}, {12, 0x820CE89Cu}, {12, 0x820CE890u}, {12, 0x820CE89Cu},
    {12, 0x820CCBE0u}, {12, 0x820D5DBCu}, {12, 0x820D7CA8u}, {12, 0x820CE884u},
};

// These values are indices into kTables. S is the set's own table, through which a script can
// point at an item of the set; the others select the pool that holds a frame's block.
enum Table : uint8_t { S = 0, D30 = 1, B20 = 2, A68 = 3, P838 = 4, P7E8 = 5, P4A8 = 6 };
// The order must follow the Table enumerators. Swapping two entries still compiles, but every
// script naming them would then take its blocks from the wrong pool.
const uint32_t kTables[] = {ObjAnimSet84A73B78Table, FrameData84A74D30Table, FrameData84A74B20Table, FrameData84A74A68Table,
                            FrameData84A74838Table,  FrameData84A747E8Table, FrameData84A744A8Table};
const uint32_t kGuards[] = {kGuardWord};

// An item's number is its position in this sequence, and the offset list and the scripts' last
// arguments both use these numbers. Inserting or removing an item means renumbering every later
// reference.
data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.Copy(0x820CCD08u, 96);                                                    // item 0: the three video blocks
  // Item 7 is missing from the list, so from the sixth value on the item number is the value's
  // index plus 3: value 4 leads to item 6, value 5 to item 8. Items 17 to 32 are not listed
  // either.
  s.List(kOffsetRecord, {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16});  // item 1
  // The first two arguments name the block of the opening frame, the braces hold the frames after
  // it, and the last argument is the item that the closing word points to. Here that is the script
  // itself, so it loops. The opening frame takes 24 bytes and the closing word 4, 28 in all.
  s.Script(0x83B42A30u, AnimScript(B20, 0, {}, 2));  // item 2
  s.Script(0x83B42A14u, AnimScript(D30, 10, {}, 3));  // item 3
  s.Script(0x83B429F8u, AnimScript(D30, 11, {}, 4));  // item 4
  s.Script(0x83B429DCu, AnimScript(B20, 1, {}, 5));  // item 5
  // Each further frame adds 24 bytes, so these four make the script 28 + 96 = 124 bytes long. In
  // this set 0x8000 stands on the last listed frame of the scripts that have both listed frames
  // and a closing word (items 6, 7 and 12), and on no frame of those that run on.
  s.Script(0x83B42960u, AnimScript(P4A8, 0, {{6, 0x0000, P4A8, 1}, {6, 0x0000, P4A8, 2}, {6, 0x0000, P4A8, 3}, {6, 0x8000, P4A8, 4}}, 6));  // item 6
  s.Script(0x83B4292Cu, AnimScript(P4A8, 5, {{12, 0x8000, P4A8, 6}}, 7));  // item 7
  s.Script(0x83B42910u, AnimScript(P7E8, 0, {}, 8));  // item 8
  s.Script(0x83B428F4u, AnimScript(A68, 1, {}, 9));  // item 9
  s.Script(0x83B428D8u, AnimScript(A68, 2, {}, 10));  // item 10
  s.Script(0x83B428BCu, AnimScript(A68, 3, {}, 11));  // item 11
  s.Script(0x83B42858u, AnimScript(A68, 5, {{12, 0x0000, A68, 4}, {12, 0x0000, A68, 5}, {24, 0x8000, A68, 6}}, 12));  // item 12
  s.Script(0x83B4283Cu, AnimScript(P838, 5, {}, 13));  // item 13
  s.Script(0x83B42820u, AnimScript(P838, 6, {}, 14));  // item 14
  s.Script(0x83B42804u, AnimScript(A68, 7, {}, 15));  // item 15
  s.Script(0x83B427E8u, AnimScript(P4A8, 7, {}, 16));  // item 16
  // With kRunsOn there is no closing word: four frames of 24 bytes fill 96 bytes and the next
  // item's first frame follows directly. The sequence shows blocks 7, 8, 11 and 14 once and then
  // stays in item 18, which loops on block 14. The two items must remain neighbours, and the same
  // holds for each odd-numbered item from here to 31 and its successor.
  s.Script(0x83B42788u, AnimScript(P4A8, 7, {{8, 0x0000, P4A8, 8}, {8, 0x0000, P4A8, 11}, {7, 0x0000, P4A8, 14}}, kRunsOn));  // item 17
  s.Script(0x83B42768u, AnimScript(P4A8, 14, {}, 18));  // item 18
  // The way back from block 14 to block 7, passing through 12 and 10 instead of 8 and 11; item 20
  // then holds block 7.
  s.Script(0x83B42708u, AnimScript(P4A8, 14, {{8, 0x0000, P4A8, 12}, {8, 0x0000, P4A8, 10}, {7, 0x0000, P4A8, 7}}, kRunsOn));  // item 19
  s.Script(0x83B426E8u, AnimScript(P4A8, 7, {}, 20));  // item 20
  // Blocks 11, 12 and 13 repeat while the durations fall from 8 to 4. The list stops at block 12
  // because item 22 supplies the 13 that completes the last round.
  s.Script(0x83B42568u, AnimScript(P4A8, 7, {{8, 0x0000, P4A8, 8}, {8, 0x0000, P4A8, 11}, {8, 0x0000, P4A8, 12}, {8, 0x0000, P4A8, 13}, {7, 0x0000, P4A8, 11}, {7, 0x0000, P4A8, 12}, {7, 0x0000, P4A8, 13}, {6, 0x0000, P4A8, 11}, {6, 0x0000, P4A8, 12}, {6, 0x0000, P4A8, 13}, {5, 0x0000, P4A8, 11}, {5, 0x0000, P4A8, 12}, {5, 0x0000, P4A8, 13}, {4, 0x0000, P4A8, 11}, {4, 0x0000, P4A8, 12}}, kRunsOn));  // item 21
  s.Script(0x83B42548u, AnimScript(P4A8, 13, {}, 22));  // item 22
  s.Script(0x83B42500u, AnimScript(P4A8, 11, {{3, 0x0000, P4A8, 12}, {2, 0x0000, P4A8, 13}}, kRunsOn));  // item 23
  s.Script(0x83B424E0u, AnimScript(P4A8, 13, {}, 24));  // item 24
  s.Script(0x83B42468u, AnimScript(P4A8, 9, {{5, 0x0000, P4A8, 10}, {6, 0x0000, P4A8, 13}, {7, 0x0000, P4A8, 12}, {7, 0x0000, P4A8, 14}}, kRunsOn));  // item 25
  s.Script(0x83B42448u, AnimScript(P4A8, 14, {}, 26));  // item 26
  // The block stays at 14 throughout; only the image word changes, cycling through 0x1A, 0x1B and
  // 0x1C as the durations fall from 8 to 4. The opening frame precedes 0x001B, so the first round
  // lists two frames and the other four list three.
  s.Script(0x83B422E0u, AnimScript(P4A8, 14, {{8, 0x001B, P4A8, 14}, {8, 0x001C, P4A8, 14}, {7, 0x001A, P4A8, 14}, {7, 0x001B, P4A8, 14}, {7, 0x001C, P4A8, 14}, {6, 0x001A, P4A8, 14}, {6, 0x001B, P4A8, 14}, {6, 0x001C, P4A8, 14}, {5, 0x001A, P4A8, 14}, {5, 0x001B, P4A8, 14}, {5, 0x001C, P4A8, 14}, {4, 0x001A, P4A8, 14}, {4, 0x001B, P4A8, 14}, {4, 0x001C, P4A8, 14}}, kRunsOn));  // item 27
  s.Script(0x83B422C0u, AnimScript(P4A8, 14, {}, 28));  // item 28
  s.Script(0x83B42260u, AnimScript(P4A8, 14, {{7, 0x0000, P4A8, 11}, {6, 0x0000, P4A8, 8}, {7, 0x0000, P4A8, 7}}, kRunsOn));  // item 29
  s.Script(0x83B42240u, AnimScript(P4A8, 7, {}, 30));  // item 30
  s.Script(0x83B42198u, AnimScript(P4A8, 8, {{8, 0x0000, P4A8, 7}, {5, 0x001C, P4A8, 10}, {8, 0x0000, P4A8, 7}, {5, 0x001B, P4A8, 9}, {8, 0x0000, P4A8, 7}, {4, 0x001A, P4A8, 14}}, kRunsOn));  // item 31
  s.Script(0x83B42178u, AnimScript(P4A8, 14, {}, 32));  // item 32
  return s;
}

using data_tables::SetPool;

const SetPool kPoolD30{addr::FrameData84A74D30_Build, addr::FrameData84A74D30_FillPointers, FrameData84A74D30Table,
                       0x84A74D30u, kD30};
const SetPool kPoolB20{addr::FrameData84A74B20_Build, addr::FrameData84A74B20_FillPointers, FrameData84A74B20Table,
                       0x84A74B20u, kB20};
const SetPool kPoolA68{addr::FrameData84A74A68_Build, addr::FrameData84A74A68_FillPointers, FrameData84A74A68Table,
                       0x84A74A68u, kA68};
const SetPool kPool838{addr::FrameData84A74838_Build, addr::FrameData84A74838_FillPointers, FrameData84A74838Table,
                       0x84A74838u, k838};
const SetPool kPool7E8{addr::FrameData84A747E8_Build, addr::FrameData84A747E8_FillPointers, FrameData84A747E8Table,
                       0x84A747E8u, k7E8};
const SetPool kPool4A8{addr::FrameData84A744A8_Build, addr::FrameData84A744A8_FillPointers, FrameData84A744A8Table,
                       0x84A744A8u, k4A8};

// Every pool that the scripts name needs its builder here, in addition to its place in kTables.
// Without it the pointers in the frames would lead to blocks that this set's builder has not had
// copied.
const uint32_t kNested[] = {addr::FrameData84A74D30_Build, addr::FrameData84A74B20_Build,
                            addr::FrameData84A74A68_Build, addr::FrameData84A74838_Build,
                            addr::FrameData84A747E8_Build, addr::FrameData84A744A8_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A73B78_Build, addr::ObjAnimSet84A73B78_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>, 2};

}  // namespace obj_anim_set_84a73b78_detail

namespace d73b78 = obj_anim_set_84a73b78_detail;

// The fillers pass on only the guest memory base, so they neither read nor change guest registers.
// The builders below need ctx as well.
PPC_FUNC(FrameData84A74D30_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73b78::kPoolD30); }
PPC_FUNC(FrameData84A74B20_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73b78::kPoolB20); }
PPC_FUNC(FrameData84A74A68_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73b78::kPoolA68); }
PPC_FUNC(FrameData84A74838_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73b78::kPool838); }
PPC_FUNC(FrameData84A747E8_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73b78::kPool7E8); }
PPC_FUNC(FrameData84A744A8_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73b78::kPool4A8); }
PPC_FUNC(ObjAnimSet84A73B78_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d73b78::kSet); }

PPC_FUNC(FrameData84A74D30_Build) { data_tables::BuildSetPool(ctx, base, d73b78::kPoolD30); }
PPC_FUNC(FrameData84A74B20_Build) { data_tables::BuildSetPool(ctx, base, d73b78::kPoolB20); }
PPC_FUNC(FrameData84A74A68_Build) { data_tables::BuildSetPool(ctx, base, d73b78::kPoolA68); }
PPC_FUNC(FrameData84A74838_Build) { data_tables::BuildSetPool(ctx, base, d73b78::kPool838); }
PPC_FUNC(FrameData84A747E8_Build) { data_tables::BuildSetPool(ctx, base, d73b78::kPool7E8); }
PPC_FUNC(FrameData84A744A8_Build) { data_tables::BuildSetPool(ctx, base, d73b78::kPool4A8); }
PPC_FUNC(ObjAnimSet84A73B78_Build) { data_tables::BuildObjAnimSet(ctx, base, d73b78::kSet); }

}  // namespace guest
