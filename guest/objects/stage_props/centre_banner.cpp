// The centre banner: a screen-fixed sprite at the centre of the fight screen that plays the first animation
// of its list for 45 steps and then holds the second, hidden while the background grid is being filled. It
// never frees itself; the object system's reset between rounds ends it.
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

namespace objects::stage_props::centre_banner {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
inline constexpr uint32_t kCountdown = 0x1A, kPlane = 0x25;
inline constexpr uint16_t kCentreX = 192, kCentreY = 160;
inline constexpr uint8_t kFirstSteps = 45;
inline constexpr uint32_t kAnimations = 0x83B4DC48u, kGridFilling = 0x83C19CD4u;

inline constexpr StateTable kRunTable{kSubState, 0x83A33BF0u, 2};

void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint8_t entry) {
  arc.SetDL(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace objects::stage_props::centre_banner

PPC_FUNC(CentreBanner_Setup) {
  using namespace objects::stage_props::centre_banner;
  Caller call(ctx, base, addr::CentreBanner_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 2);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store16(base, object + kX, kCentreX);
  vela::Store16(base, object + kY, kCentreY);
  vela::Store8(base, object + kCountdown, kFirstSteps);
  StartEntry(call, base, arc, 0);
}

PPC_FUNC(CentreBanner_FirstAnim) {
  using namespace objects::stage_props::centre_banner;
  Caller call(ctx, base, addr::CentreBanner_FirstAnim);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t left = uint8_t(vela::Load8(base, object + kCountdown) - 1);
  vela::Store8(base, object + kCountdown, left);
  if (left != 0) return;
  arcade::NextState(base, object + kSubState);
  StartEntry(call, base, arc, 1);
}

PPC_FUNC(CentreBanner_Run) {
  using namespace objects::stage_props::centre_banner;
  Caller call(ctx, base, addr::CentreBanner_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, kRunTable);
  const uint8_t filling = vela::Load8(base, GA(kGridFilling));
  arcade::SetResultFlags(arc, filling, arcade::Size::Byte);
  if (filling == 0) call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
