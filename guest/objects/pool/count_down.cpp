// The shared timed-state step: the current object's word timer +0x1A counts down, and at zero the object moves
// on to its next state, starting it at sub-state 0.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/objects/pool/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace count_down_detail {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kTimer = 0x1A;
}  // namespace count_down_detail

PPC_FUNC(CurObj_CountDownAndAdvance) {
  using namespace count_down_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t old_value = vela::Load16(base, object + kTimer);
  const uint16_t new_value = uint16_t(old_value - 1);
  vela::Store16(base, object + kTimer, new_value);
  arcade::SetCounterFlags(arc, old_value, new_value, arcade::Size::Word, false);
  if (new_value != 0) return;
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kSubState, 0);
}

}  // namespace guest
