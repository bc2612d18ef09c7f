// The random blinker: a stage prop that shows one of two still images and swaps them after a random number
// of logic steps, again and again; and the dispatchers that close this stretch of the program.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace blinker_detail {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kDirection = 0x11, kFacing = 0x12;
inline constexpr uint32_t kPeriod = 0x1A, kImage = 0x80;
// Game data: the two-entry frame list and the eight periods (0 counts 256 steps).
inline constexpr uint32_t kFrames = 0x83B477D4u, kPeriods = 0x83A3330Cu;
}  // namespace blinker_detail

using objects::props::kPropDispatchers;

// The last number is the row in the shared kPropDispatchers table, from which burst_prop.cpp takes
// rows 1 and 2, so a change to the row order affects both files.
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte3_32A8, 7)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_32B0, 8)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_32C0, 9)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_32D0, 10)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_32E0, 11)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_32F0, 12)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte3_3300, 13)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3314, 14)

PPC_FUNC(CurObj_DispatchByte2_32F0Call) {
  objects::CallOnly<0x60>(ctx, base, addr::CurObj_DispatchByte2_32F0Call, addr::CurObj_DispatchByte2_32F0);
}

PPC_FUNC(Blinker_Enter) {
  using namespace blinker_detail;
  Caller call(ctx, base, addr::Blinker_Enter);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kImage, 0);
  vela::Store8(base, object + kFacing, vela::Load8(base, object + kDirection));
  // Updating at once shows image 0 in the same step that enters the state.
  call(addr::Blinker_Update);
}

PPC_FUNC(Blinker_Update) {
  using namespace blinker_detail;
  Caller call(ctx, base, addr::Blinker_Update);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The image is started before the sub-state runs, so a swap made by this call's dispatch is
  // first shown by the next update.
  objects::props::StartEntry(call, arc, base, kFrames, vela::Load8(base, arc.A(6) + kImage));
  arc.SetDL(0, 0);
  arcade::SetResultFlags(arc, 0, arcade::Size::Long);
  call(addr::CurObj_DispatchByte3_32A8);
}

PPC_FUNC(Blinker_PickPeriod) {
  using namespace blinker_detail;
  Caller call(ctx, base, addr::Blinker_PickPeriod);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The sub-state must advance before the closing call to Blinker_Update, which dispatches on it
  // again; otherwise that dispatch would come straight back here without end.
  arcade::NextState(base, object + kSubState);
  call(addr::Arcade_RandomByte);
  // The mask keeps the index inside the eight periods: a random byte of 0xAD gives 0xAD & 7 = 5,
  // the sixth entry.
  arc.SetDW(0, uint16_t(arc.DB(0) & 7));
  vela::Store8(base, object + kPeriod, vela::Load8(base, GA(kPeriods) + arc.DW(0)));
  // The new period's first count is taken within this same step, so a period of 1 swaps the image
  // immediately.
  call(addr::Blinker_Update);
}

PPC_FUNC(Blinker_CountAndToggle) {
  using namespace blinker_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Only the byte at +0x1A is counted, matching the byte store in Blinker_PickPeriod. A period of
  // 3 runs 2, 1, 0 and swaps on the third call.
  if (!objects::props::CountDown(arc, base, object + kPeriod, arcade::Size::Byte)) return;
  vela::Store8(base, object + kSubState, 0);
  // Blinker_Enter starts the index at 0 and the exclusive-or turns 0 into 1 and 1 into 0, so it
  // stays within the two-entry frame list. Sub-state 0 makes the next update pick a fresh period.
  vela::Store8(base, object + kImage, uint8_t(vela::Load8(base, object + kImage) ^ 1));
}

}  // namespace guest
