// The leaf routine of effect module E9's +0x4F table: the attack bytes for the pause's end.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

PPC_FUNC(EffectObjE9_SetTimer4EAndByte56) {
  namespace em = effect_modules;
  (void)ctx;
  const uint32_t object = Arc(base).A(6);
  em::SetByte(base, object, em::field::kTimerFlag, 1);
  em::SetByte(base, object, em::field::kTimer, 20);
  em::SetByte(base, object, em::field::kAttackState, 2);
}

}  // namespace guest
