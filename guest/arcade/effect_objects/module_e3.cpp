// Effect module E3, the anchored effect: it keeps its own native effect node, sits at an offset from its owner
// chosen by the owner's frame index (or travels by its own move table once detached under the rules), plays a
// hit animation when hit, and ends with its owner or its animation. It spawns no burst when it ends.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"
#include "guest/arcade/hits/rule_flags.h"

namespace guest {

namespace module_e3_detail {

namespace em = effect_modules;
namespace f = effect_modules::field;
namespace o = effect_modules::owner;

constexpr uint32_t kSlotWord = 0x83C19E38u;
constexpr uint32_t kDetachFlags = 0x83C19E3Cu;  // one byte per owner side index
constexpr uint32_t kXOffset = 0x83C19E50u;
constexpr uint32_t kAnchorOffsets = 0x83A34E04u;  // 4-byte records: x offset, y offset
constexpr uint32_t kListPointer = 0x83A4F5CCu;
constexpr uint8_t kDetachFrame = 4, kOwnerClosing = 4, kOwnerEndSubState = 0x0E;
constexpr uint8_t kHitAnimation = 6, kHitAnimationVariant = 7, kVariantStrength = 6;
constexpr uint16_t kOwnerEnded = 0xFFFE;

uint32_t DetachFlag(const uint8_t* base, uint32_t player) {
  return GA(kDetachFlags) + em::Byte(base, player, o::kSide);
}

void Run(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t object = arc.A(6), player = em::Owner(base, object);
  arc.SetA(4, player);
  const uint8_t frame = em::Byte(base, player, o::kFrameIndex);
  arc.SetDB(0, frame);
  const bool rules = vela::Load8(base, GA(arcade::rule_flags::kRuleSetByte)) != 0;
  if (rules && int8_t(frame) >= int8_t(kDetachFrame) && vela::Load8(base, DetachFlag(base, player)) != 0) {
    call(addr::CurObj_MoveByOwnTable);
  } else {
    const uint16_t index = uint16_t(int16_t(int8_t(frame)) * 4);
    arc.SetDW(0, index);
    int16_t dx = int16_t(vela::Load16(base, GA(kAnchorOffsets) + uint32_t(int32_t(int16_t(index)))));
    if (em::Byte(base, object, f::kFacing) != 0) dx = int16_t(-dx);
    em::SetWord(base, object, f::kX, uint16_t(em::Word(base, player, o::kX) + uint16_t(dx)));
    const uint16_t dy = vela::Load16(base, GA(kAnchorOffsets) + 2 + uint32_t(int32_t(int16_t(index))));
    em::SetWord(base, object, f::kY, uint16_t(em::Word(base, player, o::kY) + dy));
    if (rules) vela::Store8(base, DetachFlag(base, player), 1);
  }
  // The owner's own state ends the effect.
  if (em::SignedWord(base, player, o::kResult) < 0 || em::Byte(base, player, o::kState) == kOwnerClosing ||
      em::Byte(base, player, o::kSubState) == kOwnerEndSubState || em::Byte(base, player, o::kCatch) != 0) {
    em::SetWord(base, object, f::kResult, kOwnerEnded);
    em::Advance(base, object, f::kState);
    return;
  }
  if (em::SignedWord(base, object, f::kResult) < 0) {
    const uint8_t entry = em::Byte(base, object, f::kStrength) < kVariantStrength ? kHitAnimation : kHitAnimationVariant;
    em::StartAnimation(call, base, kListPointer, entry);
    em::SetWord(base, object, f::kResult, 0);
  }
  if (em::SignedWord(base, object, f::kImage) < 0) {
    em::Advance(base, object, f::kState);
    return;
  }
  em::FeedNode(call, base, object, kSlotWord, kXOffset);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// The slot word, and the node removed while the gate is open.
void RemoveOwnNode(Caller& call, uint8_t* base, uint32_t object) {
  const uint32_t slot = em::SlotIndex(base, object);
  vela::Store32(base, GA(kSlotWord), slot);
  if (em::GateOpen(call)) em::RemoveNode(call, base, slot);
}

}  // namespace module_e3_detail

PPC_FUNC(AnchoredEffect_Run) {
  Caller call(ctx, base, addr::AnchoredEffect_Run);
  module_e3_detail::Run(call, base);
}

PPC_FUNC(AnchoredEffect_Close) {
  namespace d = module_e3_detail;
  Caller call(ctx, base, addr::AnchoredEffect_Close);
  const uint32_t object = Arc(base).A(6), player = effect_modules::Owner(base, object);
  d::RemoveOwnNode(call, base, object);
  effect_modules::Advance(base, object, effect_modules::field::kState);
  vela::Store16(base, player + effect_modules::owner::kEffectWord, 0);
  vela::Store8(base, d::DetachFlag(base, player), 0);
}

PPC_FUNC(AnchoredEffect_Release) {
  Caller call(ctx, base, addr::AnchoredEffect_Release);
  module_e3_detail::RemoveOwnNode(call, base, Arc(base).A(6));
  call(addr::Obj_FreeToList5C3);
}

}  // namespace guest
