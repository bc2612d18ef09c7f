// Effect module E7, range-limited travel: the main routine adds up the distance moved and, past the range,
// starts the ending animation and hands the object to the closing routine, which spawns the module's closing
// effect every frame while that animation plays.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace module_e7_detail {

// Shared word: the main routine writes the slot index here through FeedNode, and the closing
// routine writes it through kClosing.
constexpr uint32_t kSlotWord = 0x83C19E90u;
constexpr uint32_t kXOffset = 0x83A34E98u;
constexpr uint32_t kClosingName = 0x820070CCu;
constexpr uint32_t kListPointer = 0x83A4F67Cu;
constexpr uint8_t kEndingAnimation = 3, kHitStrength = 4;
// The zero variant name means one effect name serves every burst. The two false flags leave the
// owner's word alone and keep the object still while its ending animation plays.
constexpr effect_modules::RangeClosing kClosing = {addr::EffectObjE7_Close, kSlotWord, kClosingName, 0, 0,
                                                   effect_modules::field::kRangeEnd, false, false};

}  // namespace module_e7_detail

// Ends a flight that did not reach its range. A hit result advances the state twice, any other
// ending once; a full object pool loses the hit object but not the advance.
PPC_FUNC(EffectObjE7_End) {
  namespace d = module_e7_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObjE7_End);
  const uint32_t object = Arc(base).A(6);
  if (em::Word(base, object, f::kResult) == em::kHitResult) {
    em::Advance(base, object, f::kState);
    em::MakeHitObject(call, base, object, d::kHitStrength);
  }
  em::ClearOwnerWord(base, object);
  em::Advance(base, object, f::kState);
  // With the flag at 0, RunRangeClosing leaves after its burst instead of playing the ending
  // animation.
  em::SetByte(base, object, f::kRangeEnd, 0);
}

PPC_FUNC(EffectObjE7_Run) {
  namespace d = module_e7_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObjE7_Run);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (em::SignedWord(base, object, f::kResult) < 0 || em::Byte(base, object, f::kVisible) == 0) {
    call(addr::EffectObjE7_End);
    return;
  }
  // X must be read before the move, since the distance is the difference across it.
  const uint16_t before = em::Word(base, object, f::kX);
  call(addr::CurObj_MoveByOwnTable);
  // Old minus new, modulo 16 bits: going from 100 to 104 adds 0xFFFC (-4), and Magnitude turns a
  // total of -4 into 4. Steps in opposite directions cancel, so this is net travel.
  const uint16_t moved = uint16_t(before - em::Word(base, object, f::kX));
  const uint16_t distance = uint16_t(em::Word(base, object, f::kDistance) + moved);
  em::SetWord(base, object, f::kDistance, distance);
  const uint16_t magnitude = em::Magnitude(arc, distance);
  arc.SetDW(6, magnitude);
  const uint16_t range = em::Word(base, object, f::kRange);
  arcade::SetCompareFlags(arc, magnitude, range, arcade::Size::Word, true);
  // A distance equal to the range still flies on. Past it, the flag set here makes the closing
  // routine play the animation started below, and this frame skips the node feed and the draw.
  if (magnitude > range) {
    em::Advance(base, object, f::kState);
    em::SetByte(base, object, f::kRangeEnd, 1);
    em::SetByte(base, object, f::kSubState, 0);
    em::ClearOwnerWord(base, object);
    em::SetByte(base, object, f::kShown, 0);
    em::StartAnimation(call, base, d::kListPointer, d::kEndingAnimation);
    return;
  }
  call(addr::CurObj_StepAnimation);
  em::FeedNode(call, base, object, d::kSlotWord, d::kXOffset);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(EffectObjE7_Close) { effect_modules::RunRangeClosing(ctx, base, module_e7_detail::kClosing); }

}  // namespace guest
