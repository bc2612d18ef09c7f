// Effect module E10, the owner-following effect: every step it takes its place from its owner's pose, feeds
// its node, restarts with its second animation when hit (then pauses, stepping its animation only on some
// frames), and ends with its owner or at its animation's last frame.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace module_e10_detail {

namespace em = effect_modules;
namespace f = effect_modules::field;
namespace o = effect_modules::owner;

constexpr uint32_t kSlotWord = 0x83C19EBCu;
constexpr uint32_t kXOffset = 0x83A34EE8u;
constexpr uint32_t kPoseOffsets = 0x83A34EECu;  // 4-byte records: dx, dy
constexpr uint32_t kListPointer = 0x83A4F6C8u;
constexpr uint8_t kOwnerClosing = 4, kOwnerEndSubState = 0x0E, kHitAnimation = 1, kPauseEndFrames = 58;

}  // namespace module_e10_detail

PPC_FUNC(EffectObjE10_Run) {
  namespace d = module_e10_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  namespace o = effect_modules::owner;
  Caller call(ctx, base, addr::EffectObjE10_Run);
  Arc arc(base);
  const uint32_t object = arc.A(6), player = em::Owner(base, object);
  arc.SetA(4, player);
  // Follow the owner's pose.
  const uint16_t index = uint16_t(int16_t(int8_t(em::Byte(base, player, o::kFrameIndex))) << 2);
  arc.SetDW(0, index);
  const uint32_t record = GA(d::kPoseOffsets) + uint32_t(int32_t(int16_t(index)));
  uint16_t dx = vela::Load16(base, record);
  if (em::Byte(base, object, f::kFacing) != 0) dx = uint16_t(0u - dx);
  em::SetWord(base, object, f::kX, uint16_t(em::Word(base, player, o::kX) + dx));
  const uint16_t dy = vela::Load16(base, record + 2);
  arc.SetDW(1, dy);
  em::SetWord(base, object, f::kY, uint16_t(em::Word(base, player, o::kY) + dy));
  // The owner's state ends it.
  bool end = em::SignedWord(base, player, o::kResult) < 0 || em::Byte(base, player, o::kState) == d::kOwnerClosing ||
             em::Byte(base, player, o::kSubState) == d::kOwnerEndSubState || em::Byte(base, player, o::kCatch) != 0;
  if (!end) {
    if (em::SignedWord(base, object, f::kResult) < 0) {
      arc.SetDL(0, 1);
      em::StartAnimation(call, base, d::kListPointer, d::kHitAnimation);
      em::SetWord(base, object, f::kResult, 0);
    }
    em::FeedNode(call, base, object, d::kSlotWord, d::kXOffset);
    end = em::SignedWord(base, object, f::kImage) < 0;
  }
  if (end) {
    em::Advance(base, object, f::kState);
    if (em::Word(base, object, f::kResult) == em::kHitResult) {
      em::Advance(base, object, f::kState);
      em::ClearOwnerWord(base, object);
    }
    return;
  }
  const uint8_t pause = em::Byte(base, object, f::kHold);
  if (pause != 0) {
    const uint8_t left = uint8_t(pause - 1);
    em::SetByte(base, object, f::kHold, left);
    arcade::SetCounterFlags(arc, pause, left, arcade::Size::Byte, false);
    if (left != 0) {
      if ((left & 2) == 0) {
        call(addr::CurObj_CullAndDispatch);
        return;
      }
    } else if (em::Byte(base, object, f::kStepIndex) == 0) {
      em::SetByte(base, object, f::kTimerFlag, 1);
      em::SetByte(base, object, f::kTimer, d::kPauseEndFrames);
    }
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
