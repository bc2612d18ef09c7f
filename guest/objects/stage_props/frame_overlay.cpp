// The frame overlay: an extra sprite that sticks to its owner fighter and shows, on every step, the picture the
// owner's current frame asks for in its image word (bits 8 to 11 for variant 0, bits 12 to 14 for variant 1;
// 0 asks for none, n for entry n - 1 of the variant's list). It follows the owner's whole-pixel place and facing
// and serves only fighter 15: with any other owner it frees itself on its first run.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::frame_overlay {

inline constexpr uint32_t kActive = 0x00, kRoutine = 0x02, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
inline constexpr uint32_t kFacing = 0x12, kMark = 0x13, kSideWord = 0x16, kFrame = 0x1C, kVariant = 0x21;
inline constexpr uint32_t kOwner = 0x28, kSavedSideWord = 0x80;
inline constexpr uint32_t kOwnerHold = 0x47, kOwnerSide = 0x381, kOwnerFighter = 0x39D;
inline constexpr uint8_t kServedFighter = 15;
// Of the owner's frame: the high byte of its image word and its flag byte.
inline constexpr uint32_t kFrameRequest = 0x02, kFrameFlag = 0x15;

inline constexpr uint32_t kVariant0List = 0x83B534F8u, kVariant0FlaggedList = 0x83B534FCu;
inline constexpr uint32_t kVariant1List = 0x83B53500u;

}  // namespace objects::stage_props::frame_overlay

PPC_FUNC(FrameOverlayObject_Start) {
  using namespace objects::stage_props::frame_overlay;
  Caller call(ctx, base, addr::FrameOverlayObject_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kMark, 1);
  vela::Store16(base, object + kSideWord, 1);
  const uint32_t owner = vela::Load32(base, object + kOwner);
  arc.SetA(4, owner);
  const bool variant1 = vela::Load8(base, object + kVariant) != 0;
  vela::Store8(base, object + kAttribute, variant1 ? 0x0C : 0x08);
  if (vela::Load8(base, owner + kOwnerSide) != 0) {
    vela::Store8(base, object + kAttribute, variant1 ? 0x0E : 0x0A);
    vela::Store16(base, object + kSideWord, 0x10);
  }
  vela::Store16(base, object + kSavedSideWord, vela::Load16(base, object + kSideWord));
  call(addr::FrameOverlayObject_Run);
}

PPC_FUNC(FrameOverlayObject_Run) {
  using namespace objects::stage_props::frame_overlay;
  Caller call(ctx, base, addr::FrameOverlayObject_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t owner = vela::Load32(base, object + kOwner);
  arc.SetA(0, owner);
  if (vela::Load8(base, owner + kOwnerFighter) != kServedFighter) {
    call(addr::CurObj_FreeSelf);
    return;
  }
  vela::Store16(base, object + kSideWord, vela::Load16(base, object + kSavedSideWord));
  arc.SetA(4, owner);
  if (vela::Load8(base, owner + kActive) == 0) return;
  vela::Store8(base, object + kFacing, vela::Load8(base, owner + kFacing));
  vela::Store16(base, object + kX, vela::Load16(base, owner + kX));
  vela::Store16(base, object + kY, vela::Load16(base, owner + kY));
  const uint32_t owner_frame = vela::Load32(base, owner + kFrame);
  arc.SetA(0, owner_frame);
  const uint8_t request = vela::Load8(base, owner_frame + kFrameRequest);
  uint8_t entry = 0;
  uint32_t list = 0;
  if (vela::Load8(base, object + kVariant) != 0) {
    entry = uint8_t((request >> 4) & 7);
    list = kVariant1List;
  } else if (vela::Load8(base, owner_frame + kFrameFlag) != 0) {
    vela::Store16(base, object + kSideWord, uint16_t(vela::Load16(base, object + kSideWord) + 1));
    entry = request & 0x0F;
    list = kVariant0FlaggedList;
  } else {
    if (vela::Load8(base, owner + kOwnerHold) != 0) return;
    entry = request & 0x0F;
    list = kVariant0List;
  }
  if (entry == 0) return;
  arc.SetDW(0, uint16_t(entry - 1));
  arc.SetA(0, vela::Load32(base, GA(list)));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
