// The object animation set at 0x84A78788: an offset list of three animations and five `AnimFrame` sequences
// (two of them run on into the next), whose frames name twelve frame data blocks that the set's builder
// copies first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a78788_detail {

using data_tables::AnimScript;
using data_tables::CopyRecord;
using data_tables::kRunsOn;

// This table starts where the pool's ends: 12 pointers from 0x83B4461C take 48 bytes. Its own 6
// item pointers take 24 and end at 0x83B44664, the address A5 passes, so neither table has room to
// grow.
inline constexpr uint32_t ObjAnimSet84A78788Table = 0x83B4464Cu;
inline constexpr uint32_t FrameData84A789F8Table = 0x83B4461Cu;
inline constexpr uint32_t kSetPool = 0x84A78788u;
inline constexpr uint32_t kDataPool = 0x84A789F8u;
inline constexpr uint32_t kGuardWord = 0x84A78B08u;

// The position is the index the frames use. F2 and F4 share one source, as do F6 and F8, yet each
// needs its own entry to keep the later indices in place.
const CopyRecord kBlocks[] = {
    {12, 0x820CEA08u}, {12, 0x820CCB68u}, {12, 0x820CE9FCu}, {12, 0x820CE9F0u}, {12, 0x820CE9FCu}, {12, 0x820CE9E4u},
    {12, 0x820CCB5Cu}, {12, 0x820CCB50u}, {12, 0x820CCB5Cu}, {12, 0x820CCB44u}, {84, 0x820CE990u}, {58, 0x820CE950u},
};

enum Table : uint8_t { S = 0, F = 1 };
const uint32_t kTables[] = {ObjAnimSet84A78788Table, FrameData84A789F8Table};
const uint32_t kGuards[] = {kGuardWord};

// A1 and A4 end in `kRunsOn`, so the order of items is part of the animation: A1 shows F0 and F1,
// then falls into A2, which loops over F2 to F5. A2 and A5 are not in the list and are reached
// only this way.
data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.List(0x84A78B00u, {1, 3, 4});                                                                    // A0
  s.Script(0x83B4489Cu, AnimScript(F, 0, {{32, 0x0000, F, 1}}, kRunsOn));                            // A1
  s.Script(0x83B44838u, AnimScript(F, 2, {{6, 0x0000, F, 3}, {6, 0x0000, F, 4}, {6, 0x8000, F, 5}}, 2));  // A2
  s.Script(0x83B447D0u, AnimScript(F, 6, {{8, 0x0000, F, 7}, {8, 0x0000, F, 8}, {8, 0x8000, F, 9}}, 3));  // A3
  // With the leading F2 this makes 14 frames: three passes over F2, F3, F4, F5, then F1 and F0,
  // after which A5 keeps repeating F0. At 24 bytes a frame that is 336 bytes, exactly the distance
  // from this address to A3's at 0x83B447D0.
  s.Script(0x83B44680u, AnimScript(F, 2, {{6, 0, F, 3}, {6, 0, F, 4}, {6, 0, F, 5}, {6, 0, F, 2}, {6, 0, F, 3},
                                          {6, 0, F, 4}, {6, 0, F, 5}, {6, 0, F, 2}, {6, 0, F, 3}, {6, 0, F, 4},
                                          {6, 0, F, 5}, {32, 0, F, 1}, {48, 0, F, 0}}, kRunsOn));   // A4
  // The last argument is the item to loop to, here A5 itself. With no further frames listed, no
  // 0x8000 entry appears, unlike in A2 and A3.
  s.Script(0x83B44664u, AnimScript(F, 0, {}, 5));                                                    // A5
  return s;
}

const data_tables::SetPool kData{addr::FrameData84A789F8_Build, addr::FrameData84A789F8_FillPointers,
                                 FrameData84A789F8Table, kDataPool, kBlocks};

const uint32_t kNested[] = {addr::FrameData84A789F8_Build};
// `hook_calls` and the frame size are left out, so the defaults of 1 and 0x60 apply.
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A78788_Build, addr::ObjAnimSet84A78788_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a78788_detail

namespace d78788 = obj_anim_set_84a78788_detail;

PPC_FUNC(FrameData84A789F8_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d78788::kData); }
PPC_FUNC(ObjAnimSet84A78788_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d78788::kSet); }
PPC_FUNC(FrameData84A789F8_Build) { data_tables::BuildSetPool(ctx, base, d78788::kData); }
PPC_FUNC(ObjAnimSet84A78788_Build) { data_tables::BuildObjAnimSet(ctx, base, d78788::kSet); }

}  // namespace guest
