// Effect module E5's main routine: the shared main-routine steps, with the node raised by a second constant
// above a height while the object faces one way, and the display word set every frame from the owner's side
// and the current frame.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace module_e5_detail {

constexpr uint32_t kSlotWord = 0x83C19E68u;
constexpr uint32_t kXOffset = 0x83A34E44u;
constexpr uint32_t kHeightThreshold = 0x8200708Cu, kHeightStep = 0x82000AD4u;
constexpr uint16_t kDisplaySide0 = 2, kDisplaySide1 = 0x11, kDisplayLaterFrames = 0x0E;
constexpr uint8_t kHitStrength = 5;

}  // namespace module_e5_detail

PPC_FUNC(EffectObjE5_Run) {
  namespace d = module_e5_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObjE5_Run);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (em::SignedWord(base, object, f::kResult) < 0 || em::Byte(base, object, f::kVisible) == 0) {
    const uint16_t result = em::Word(base, object, f::kResult);
    arcade::SetCompareFlags(arc, result, em::kHitResult, arcade::Size::Word, true);
    if (result != em::kHitResult) {
      em::Advance(base, object, f::kState);
      return;
    }
    em::Advance(base, object, f::kState);
    if (em::MakeHitObject(call, base, object, d::kHitStrength)) em::ClearOwnerWord(base, object);
    em::Advance(base, object, f::kState);
    return;
  }
  call(addr::CurObj_MoveByOwnTable);
  const uint32_t slot = em::SlotIndex(base, object);
  vela::Store32(base, GA(d::kSlotWord), slot);
  float x = float(em::PixelX(base, object));
  float y = float(em::LiftedY(base, object));
  if (em::Byte(base, object, f::kFacing) == 0) {
    x = x + vela::LoadFloat(base, GA(d::kXOffset));
    if (y > vela::LoadFloat(base, GA(d::kHeightThreshold))) y = y + vela::LoadFloat(base, GA(d::kHeightStep));
  }
  call(addr::HdEffect_Update, {0, 0, em::FacingArgument(base, object), vela::Load32(base, em::NodeCell(slot))},
       {double(x), double(y)});
  call(addr::CurObj_StepAnimation);
  const uint32_t player = em::Owner(base, object);
  arc.SetA(1, player);
  em::SetByte(base, object, f::kShown, 1);
  em::SetWord(base, object, f::kDisplay, d::kDisplaySide0);
  if (em::Byte(base, player, em::owner::kSide) != 0) em::SetWord(base, object, f::kDisplay, d::kDisplaySide1);
  if (em::Byte(base, object, f::kFrameIndex) != 0) em::SetWord(base, object, f::kDisplay, d::kDisplayLaterFrames);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
