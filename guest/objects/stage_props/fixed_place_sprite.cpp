// The fixed-place sprite: a screen-fixed sprite whose variant picks its screen place, facing, display word and
// animation entry out of the game's tables. Its handler sets all of that up and displays it on every step it
// runs, restarting the entry each time, so it shows the entry's first frame; the off switch +0x46 stops the
// root altogether. The empty debug sink the root calls instead lives here too.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::fixed_place {

inline constexpr uint32_t kX = 0x08, kY = 0x0C, kFacing = 0x12, kShown = 0x13, kDisplayWord = 0x16;
inline constexpr uint32_t kVariant = 0x21, kPlane = 0x25, kOff = 0x46;
inline constexpr uint32_t kPlaces = 0x83A344B0u, kDisplayWords = 0x83A344F0u, kFacings = 0x83A34510u;
inline constexpr uint32_t kAnimations = 0x83B54788u;
inline constexpr StateTable kRootTable{0x02, 0x83A34520u, 4};

}  // namespace objects::stage_props::fixed_place

PPC_FUNC(FixedPlaceSprite_Place) {
  using namespace objects::stage_props::fixed_place;
  Caller call(ctx, base, addr::FixedPlaceSprite_Place);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  arc.SetDW(0, uint16_t(arc.DW(0) * 4));
  vela::Store16(base, object + kX, vela::Load16(base, GA(kPlaces) + arc.DW(0)));
  vela::Store16(base, object + kY, vela::Load16(base, GA(kPlaces) + arc.DW(0) + 2));
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(FixedPlaceSprite_StartAnim) {
  using namespace objects::stage_props::fixed_place;
  Caller call(ctx, base, addr::FixedPlaceSprite_StartAnim);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, arc.DB(6));
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(FixedPlaceSprite_Run) {
  using namespace objects::stage_props::fixed_place;
  Caller call(ctx, base, addr::FixedPlaceSprite_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store8(base, object + kShown, 1);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDB(0, variant);
  vela::Store8(base, object + kFacing, vela::Load8(base, GA(kFacings) + variant));
  arc.SetDW(0, uint16_t(variant * 2));
  const uint16_t display = vela::Load16(base, GA(kDisplayWords) + arc.DW(0));
  vela::Store16(base, object + kDisplayWord, display);
  arcade::SetResultFlags(arc, display, arcade::Size::Word);
  if (display == 0) vela::Store8(base, object + kShown, 0);
  arc.SetDB(6, variant);
  call(addr::FixedPlaceSprite_StartAnim);
  call(addr::FixedPlaceSprite_Place);
}

PPC_FUNC(FixedPlaceSprite_Root) {
  using namespace objects::stage_props::fixed_place;
  Caller call(ctx, base, addr::FixedPlaceSprite_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t off = vela::Load8(base, arc.A(6) + kOff);
  arcade::SetResultFlags(arc, off, arcade::Size::Byte);
  if (off != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  objects::Dispatch(call, base, kRootTable);
}

}  // namespace guest
