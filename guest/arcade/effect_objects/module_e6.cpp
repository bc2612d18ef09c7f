// Effect module E6's closing routine: an object that ran out of range drifts on through its ending animation,
// spawning one of the module's two closing effects every frame; any other ending spawns it once.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace module_e6_detail {

constexpr uint32_t kSlotWord = 0x83C19E7Cu;
constexpr uint32_t kClosingName = 0x820070A0u, kClosingNameVariant = 0x820070B4u;
constexpr uint8_t kVariantSelects = 0xFF;
constexpr uint32_t kClosingOffset = 16;

}  // namespace module_e6_detail

PPC_FUNC(EffectObjE6_Close) {
  namespace d = module_e6_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObjE6_Close);
  StackFrame<0x60> frame(ctx, base, 0x10);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t slot = em::SlotIndex(base, object);
  vela::Store32(base, GA(d::kSlotWord), slot);
  if (em::GateOpen(call)) {
    const uint32_t name = em::Byte(base, object, f::kVariant) == d::kVariantSelects ? d::kClosingNameVariant : d::kClosingName;
    em::SpawnBurst(call, base, object, frame.Local(0), name, d::kClosingOffset);
    em::RemoveNode(call, base, slot);
  }
  if (em::Byte(base, object, f::kRangeEndE6) == 0) {
    em::ClearOwnerWord(base, object);
    em::Advance(base, object, f::kState);
    return;
  }
  if (em::Byte(base, object, f::kVisible) == 0) {
    em::Advance(base, object, f::kState);
    return;
  }
  call(addr::CurObj_MoveByOwnTable);
  call(addr::CurObj_StepAnimation);
  if (em::SignedWord(base, object, f::kImage) < 0) {
    em::Advance(base, object, f::kState);
    return;
  }
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
