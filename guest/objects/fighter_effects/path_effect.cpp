// The path effect (type 0x35): an animated effect that walks a path of 3-byte steps relative to its anchor,
// the point where it was made (variant 0) or the object that made it (variants 1 and 2, variant 1 after a
// delay).
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace path_effect_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// Plays a list of small offsets around an anchor, showing an animation at each step that asks for
// one. The three spawn routines fill in a new object; PathEffect_Start waits out any delay and
// stores the path's address, and PathEffect_Follow then consumes one path step per call until a
// negative control byte moves the state on. The variant byte ties them together, deciding whether
// there is a delay, which path is used and whether the anchor stays put or is read anew from the
// creator.
constexpr uint8_t kEffectType = 0x35;
constexpr uint32_t kAnchorX = 0x80, kAnchorY = 0x82, kPath = 0x84;
// The creator's fields.
constexpr uint32_t kCreatorTint = 0x190, kCreatorMove = 0x55, kCreatorDelayIndex = 0x1FD;
constexpr uint8_t kTintedMove = 0x2A, kDarkTint = 2;
constexpr uint16_t kTintPalette = 15, kDarkTintPalette = 6;
// Work RAM.
constexpr uint32_t kBackground = 0x480;
// Game data.
constexpr uint32_t kDelays = 0x83A33728u;  // four bytes
constexpr uint32_t kFixedPath = 0x83B4B63Cu, kFollowingPath = 0x83B4B640u;
constexpr uint32_t kAnimations = 0x83B4B644u, kBackground1Animations = 0x83B4B648u;

constexpr objects::Dispatcher kDispatcher{addr::PathEffect_Dispatch, {0x02, 0x83A33718u, 4}};

// A following effect: the link to its creator and the creator's facing; D0.w = the creator's delay index.
int16_t Follow(uint8_t* base, Arc& arc, uint32_t object, uint8_t variant) {
  const uint32_t creator = arc.A(6);
  vela::Store8(base, object + kVariant, variant);
  // The link is the low 16 bits of the creator's address, which PathEffect_Follow turns back into
  // an address through Linked.
  vela::Store16(base, object + kLink, uint16_t(creator));
  // The facing is copied once from the creator's flip byte, so a creator that turns later does not
  // mirror a path already under way.
  vela::Store8(base, object + kFacing, fx::Byte(base, creator + kFlip));
  // The index is signed: 0xFF becomes -1, not 255.
  const int16_t index = int8_t(fx::Byte(base, creator + kCreatorDelayIndex));
  arc.SetDW(0, uint16_t(index));
  return index;
}

// The argument is the place where the path's address is kept, so one load gives the address of the
// first step.
void StartPath(uint8_t* base, uint32_t object, uint32_t path_pointer) {
  fx::AddToState(base, object);
  vela::Store32(base, object + kPath, vela::Load32(base, GA(path_pointer)));
}

}  // namespace path_effect_detail

PPC_FUNC(PathEffect_Dispatch) {
  using namespace path_effect_detail; objects::RunDispatcher(ctx, base, kDispatcher); }

// The variant byte is not written here, and PathEffect_Start has to find 0 in it to treat the
// effect as fixed. The position must be copied, since it becomes the anchor.
PPC_FUNC(SpawnObjectType35Fixed) {
  using namespace path_effect_detail;
  fx::Spawn(ctx, base, addr::SpawnObjectType35Fixed, kEffectType, [base](Caller&, Arc& arc, uint32_t object) {
    const uint32_t creator = arc.A(6);
    arc.SetFA(0);
    const uint8_t tint = fx::Byte(base, creator + kCreatorTint);
    // A tint of 0 leaves the palette alone, 2 selects palette 6 and any other value palette 15.
    if (tint != 0) fx::OverridePalette(base, object, tint == kDarkTint ? kDarkTintPalette : kTintPalette);
    vela::Store16(base, object + kX, vela::Load16(base, creator + kX));
    vela::Store16(base, object + kY, vela::Load16(base, creator + kY));
    vela::Store8(base, object + kFacing, fx::Byte(base, creator + kFlip));
  });
}

// The delay comes from a 4-byte table by the creator's index; an index outside it reads the bytes around the
// table, as the arcade program does.
PPC_FUNC(SpawnObjectType35Delayed) {
  using namespace path_effect_detail;
  fx::Spawn(ctx, base, addr::SpawnObjectType35Delayed, kEffectType, [base](Caller&, Arc& arc, uint32_t object) {
    if (fx::Byte(base, arc.A(6) + kCreatorMove) == kTintedMove) fx::OverridePalette(base, object, kTintPalette);
    const int16_t index = Follow(base, arc, object, 1);
    vela::Store8(base, object + kCounter, fx::Byte(base, GA(kDelays) + uint32_t(int32_t(index))));
  });
}

// Follow also leaves the delay index in D0, but no counter is set, because variant 2 starts
// without waiting.
PPC_FUNC(SpawnObjectType35) {
  using namespace path_effect_detail;
  fx::Spawn(ctx, base, addr::SpawnObjectType35, kEffectType,
            [base](Caller&, Arc& arc, uint32_t object) { Follow(base, arc, object, 2); });
}

// No path step is taken here: the state moves on and PathEffect_Follow begins at a later dispatch.
// Variant 0 fixes its anchor now; the others need none yet, because PathEffect_Follow reads the
// creator's place before using it.
PPC_FUNC(PathEffect_Start) {
  using namespace path_effect_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetFA(0);
  const uint8_t variant = fx::Byte(base, object + kVariant);
  if (variant == 0) {
    StartPath(base, object, kFixedPath);
    vela::Store16(base, object + kAnchorX, vela::Load16(base, object + kX));
    vela::Store16(base, object + kAnchorY, vela::Load16(base, object + kY));
    return;
  }
  // Variant 2 skips the countdown altogether, so its counter is not touched. For variant 1 a
  // counter of 1 starts the path on the first call.
  if (variant != 2 && fx::CountDown(base, arc, object + kCounter) != 0) return;
  StartPath(base, object, kFollowingPath);
}

PPC_FUNC(PathEffect_Follow) {
  using namespace path_effect_detail;
  Caller call(ctx, base, addr::PathEffect_Follow);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetFA(0);
  // Reading the creator's place on each call makes the whole path travel with it.
  if (fx::Byte(base, object + kVariant) != 0) {
    const uint32_t creator = fx::Linked(base, object);
    arc.SetA(4, creator);
    vela::Store16(base, object + kAnchorX, vela::Load16(base, creator + kX));
    vela::Store16(base, object + kAnchorY, vela::Load16(base, creator + kY));
  }
  // A step is three bytes: signed x offset, signed y offset and control.
  const uint32_t step = vela::Load32(base, object + kPath);
  int16_t dx = int8_t(fx::Byte(base, step));
  // Paths are laid out for a non-zero facing and mirrored otherwise: an x byte of 0xFC is -4, so
  // with anchor 100 and facing 0 the effect stands at 104.
  if (fx::Byte(base, object + kFacing) == 0) dx = int16_t(-dx);
  const int16_t dy = int8_t(fx::Byte(base, step + 1));
  // The offset is added to the anchor, not to the last position, so steps do not accumulate.
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kAnchorX) + uint16_t(dx)));
  vela::Store16(base, object + kY, uint16_t(vela::Load16(base, object + kAnchorY) + uint16_t(dy)));
  // The pointer moves on before the control byte is tested, so a blank step is used up like any
  // other and cannot hold the path.
  vela::Store32(base, object + kPath, step + 3);
  const uint8_t control = fx::Byte(base, step + 2);
  arc.SetA(0, step + 2);
  arc.SetDW(0, uint16_t(dy));
  arc.SetDB(0, control);
  arc.SetFR(int8_t(control));
  // Control 0 is a blank step: the display call is skipped, so the on-screen byte is cleared by
  // hand, and the path continues on the next call.
  if (control == 0) {
    vela::Store8(base, object + kOnScreen, 0);
    return;
  }
  // A negative control ends the path; its offsets have already been applied, but nothing is
  // displayed in this step.
  if (int8_t(control) < 0) {
    fx::AddToState(base, object);
    return;
  }
  const uint32_t ram = arc.A(5);
  const bool background1 = vela::Load16(base, ram + kBackground) == 1;
  // A positive control is the animation's entry number, already in D0's low byte; the background
  // only selects which list it is looked up in.
  arc.SetA(0, vela::Load32(base, GA(background1 ? kBackground1Animations : kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
