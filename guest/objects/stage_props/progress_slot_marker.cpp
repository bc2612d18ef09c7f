// The progress slot marker: one of twelve slots of a progress display. It shows the slot's label, then
// decides the slot's look (done, next or other), publishes the slot's picture id and look for the
// high-definition presentation, shows the matching frame and frees itself.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::progress_slots {

inline constexpr uint32_t kRoutine = 0x02, kSlot = 0x21;
// Work RAM.
inline constexpr uint32_t kProgress = 0x482, kLabelChoice = 0x4CE, kPictureIds = 0x4DC, kStatus = 0x5C20;
inline constexpr uint32_t kStatusWords = 16;

inline constexpr uint32_t kPublishedIds = 0x83A212C8u, kPublishedLooks = 0x83BE5A74u;  // twelve slots
inline constexpr uint32_t kLookLists[] = {0x83B522D0u, 0x83B522D4u, 0x83B522D8u};
inline constexpr uint32_t kLabels = 0x83B5252Cu, kSecondLabels = 0x83B52530u;
inline constexpr uint32_t kGameMode = 0x83CA294Fu, kAllDoneSwitch = 0x83CA0A92u;
inline constexpr int16_t kAllDoneProgress = 16;
inline constexpr unsigned kAllNextRule = 29;
enum Look : uint32_t { kOther = 0, kNext = 1, kDone = 2 };

}  // namespace objects::stage_props::progress_slots

PPC_FUNC(ProgressSlotMarker_ShowLabel) {
  using namespace objects::stage_props::progress_slots;
  Caller call(ctx, base, addr::ProgressSlotMarker_ShowLabel);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  arc.SetDB(0, vela::Load8(base, object + kSlot));
  const uint8_t choice = vela::Load8(base, arc.A(5) + kLabelChoice);
  arcade::SetResultFlags(arc, choice, arcade::Size::Byte);
  arc.SetA(0, vela::Load32(base, GA(choice != 0 ? kSecondLabels : kLabels)));
  call(addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(ProgressSlotMarker_Resolve) {
  using namespace objects::stage_props::progress_slots;
  Caller call(ctx, base, addr::ProgressSlotMarker_Resolve);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  const uint8_t slot = vela::Load8(base, object + kSlot);
  const uint32_t status = ram + kStatus;
  arc.SetA(3, status);
  arc.SetA(4, vela::Load32(base, ram + kPictureIds));
  arc.SetDL(0, uint8_t(2 * slot));
  const uint16_t picture = vela::Load16(base, arc.A(4) + arc.DW(0));
  arc.SetDW(6, picture);
  // A slot past the twelve writes over the tables' neighbours, as the arcade program does.
  vela::Store32(base, GA(kPublishedIds) + 4u * slot, uint32_t(int32_t(int16_t(picture))));

  const int16_t progress = int16_t(vela::Load16(base, ram + kProgress));
  Look look;
  if (vela::Load8(base, GA(kGameMode)) == 0 && vela::Load8(base, GA(kAllDoneSwitch)) != 0 &&
      progress >= kAllDoneProgress) {
    look = kDone;
  } else if (int16_t(vela::Load16(base, status + 2u * slot)) < 0) {
    look = kDone;
  } else {
    // The first slot from the progress index on that is not done; the seek ends with the status table.
    uint16_t next = uint16_t(progress);
    while (next < kStatusWords && int16_t(vela::Load16(base, status + 2u * next)) < 0) ++next;
    arc.SetDW(1, next);
    arc.SetDW(0, uint16_t(2 * next));
    if (uint32_t(call(addr::RuleFlags_TestBit, {kAllNextRule})) != 0) {
      look = kNext;
    } else {
      arcade::SetCompareFlags(arc, uint8_t(next), slot, arcade::Size::Byte, false);
      look = uint8_t(next) == slot ? kNext : kOther;
    }
  }
  vela::Store32(base, GA(kPublishedLooks) + 4u * slot, look);
  if (look == kOther) {
    arc.SetDL(0, 0);
  } else {
    arc.SetDW(0, picture);
  }
  arc.SetA(0, vela::Load32(base, GA(kLookLists[look])));
  call(addr::CurObj_StartAnimationFromListEx);
  call(addr::Obj_Free);
}

}  // namespace guest
