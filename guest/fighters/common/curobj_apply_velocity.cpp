// The motion step that moves first and brakes afterwards: the current object (a player or a pool object)
// moves by its velocity words, then each velocity loses its acceleration word (16-bit, wrapping). The other
// motion step, CurObj_AccelerateAndMove, brakes first. D0 and the flags are left as they were.
#include "guest/core/arc.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace apply_velocity_detail {

namespace field = fighters::field;

inline void ApplyVelocity(uint8_t* base) {
  const fighters::Player p(base);
  const int32_t vx = p.S16(field::kVelocityX), vy = p.S16(field::kVelocityY);
  p.Set32(field::kX, vela::Load32(base, p.at() + field::kX) + uint32_t(vx) * 256u);
  p.Set32(field::kY, vela::Load32(base, p.at() + field::kY) + uint32_t(vy) * 256u);
  p.Set16(field::kVelocityX, uint16_t(p.U16(field::kVelocityX) - p.U16(field::kAccelerationX)));
  p.Set16(field::kVelocityY, uint16_t(p.U16(field::kVelocityY) - p.U16(field::kAccelerationY)));
}

}  // namespace apply_velocity_detail

PUGIL_FIGHTER_LEAF(CurObj_ApplyVelocity, apply_velocity_detail::ApplyVelocity)

}  // namespace guest
