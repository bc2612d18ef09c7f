// Effect module E11's own closing, release and owner-word routines: it keeps no node and spawns no burst, so
// its closing only steps the state and clears the owner's word, and its release frees the object.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

// A4 = the owner; A3 = the owner's word that refers to this object (+0x2AE for the alternative kind, +0x1D4
// otherwise), cleared.
PPC_FUNC(EffectObjE11_ClearOwnerWord) {
  namespace em = effect_modules;
  (void)ctx;
  Arc arc(base);
  const uint32_t object = arc.A(6), player = em::Owner(base, object);
  arc.SetA(4, player);
  const uint8_t kind = em::Byte(base, object, em::field::kKind);
  arcade::SetResultFlags(arc, kind, arcade::Size::Byte);
  const uint32_t word = player + (kind == 0 ? em::owner::kEffectWord : em::owner::kSecondEffectWord);
  arc.SetA(3, word);
  vela::Store16(base, word, 0);
}

PPC_FUNC(EffectObjE11_Close) {
  Caller call(ctx, base, addr::EffectObjE11_Close);
  effect_modules::Advance(base, Arc(base).A(6), effect_modules::field::kState);
  call(addr::EffectObjE11_ClearOwnerWord);
}

PPC_FUNC(EffectObjE11_Release) {
  Caller call(ctx, base, addr::EffectObjE11_Release);
  call(addr::Obj_FreeToList5C3);
}

}  // namespace guest
