// The object animation set at 0x84A77F20: eight `AnimFrame` sequences (the first two run on into the next)
// and an offset list of five animations, whose frames name the blocks of two frame data pools that the set's
// builder fills first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a77f20_detail {

using data_tables::AnimScript;
using data_tables::CopyRecord;
using data_tables::kRunsOn;

inline constexpr uint32_t FrameData84A78078Table = 0x83B44224u;
inline constexpr uint32_t FrameData84A78034Table = 0x83B44280u;
inline constexpr uint32_t ObjAnimSet84A77F20Table = 0x83B44298u;
inline constexpr uint32_t kSetPool = 0x84A77F20u;
inline constexpr uint32_t kGuardWord = 0x84A78294u;

// D0 to D22; D3 and D4 are inline copies of the shared pair.
const CopyRecord kD[] = {
    {110, 0x820D35B8u}, {32, 0x820CE210u}, {18, 0x820CE858u}, {2, 0x820BCE48u}, {2, 0x820BCE48u}, {86, 0x820CE800u},
    {86, 0x820CE1B8u},  {12, 0x820CE7F0u}, {12, 0x820CE7E4u}, {12, 0x820D35A8u}, {12, 0x820CE1A8u}, {12, 0x820CE19Cu},
    {12, 0x820CE7D8u},  {12, 0x820CE190u}, {12, 0x820CE7CCu}, {12, 0x820CCB8Cu}, {12, 0x820CCB80u}, {12, 0x820CCB74u},
    {12, 0x820CE7C0u},  {12, 0x820CE184u}, {12, 0x820CE7B4u}, {12, 0x820CE7A8u}, {12, 0x820D359Cu},
};
// E0 (an inline copy of the shared pair) and E1 to E5.
const CopyRecord kE[] = {
    {2, 0x820BCE48u}, {12, 0x820DF318u}, {12, 0x820DF30Cu}, {12, 0x820DF300u}, {12, 0x820CE878u}, {12, 0x820CE86Cu},
};

enum Table : uint8_t { S = 0, D = 1, E = 2 };
const uint32_t kTables[] = {ObjAnimSet84A77F20Table, FrameData84A78078Table, FrameData84A78034Table};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.Script(0x83B44394u, AnimScript(D, 18, {{10, 0x0001, D, 19}}, kRunsOn));  // B0
  s.Script(0x83B44364u, AnimScript(D, 20, {{5, 0x0000, D, 21}}, kRunsOn));   // B1
  s.Script(0x83B44348u, AnimScript(D, 22, {}, 2));                            // B2
  s.List(0x84A78288u, {4, 5, 6, 7, 8});                                       // B3
  for (uint16_t k = 4; k <= 8; ++k) s.Script(0x83B4432Cu - 28u * (k - 4u), AnimScript(E, uint16_t(k - 3), {}, k));  // B4 to B8
  return s;
}

const data_tables::SetPool kPoolD{addr::FrameData84A78078_Build, addr::FrameData84A78078_FillPointers,
                                  FrameData84A78078Table, 0x84A78078u, kD};
const data_tables::SetPool kPoolE{addr::FrameData84A78034_Build, addr::FrameData84A78034_FillPointers,
                                  FrameData84A78034Table, 0x84A78034u, kE};

const uint32_t kNested[] = {addr::FrameData84A78078_Build, addr::FrameData84A78034_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A77F20_Build, addr::ObjAnimSet84A77F20_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a77f20_detail

namespace d77f20 = obj_anim_set_84a77f20_detail;

PPC_FUNC(FrameData84A78078_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d77f20::kPoolD); }
PPC_FUNC(FrameData84A78034_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d77f20::kPoolE); }
PPC_FUNC(ObjAnimSet84A77F20_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d77f20::kSet); }
PPC_FUNC(FrameData84A78078_Build) { data_tables::BuildSetPool(ctx, base, d77f20::kPoolD); }
PPC_FUNC(FrameData84A78034_Build) { data_tables::BuildSetPool(ctx, base, d77f20::kPoolE); }
PPC_FUNC(ObjAnimSet84A77F20_Build) { data_tables::BuildObjAnimSet(ctx, base, d77f20::kSet); }

}  // namespace guest
