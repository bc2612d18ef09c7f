// Effect objects that take their parameters from small per-variant tables: a cell effect, a delayed effect
// that calls out while its frame carries a sound mark, an attribute effect, an empty state and the two
// dispatchers of this stretch.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace table_effects_detail {
inline constexpr uint32_t kState = 0x02, kLayer = 0x10, kDirection = 0x11, kFacing = 0x12, kShade = 0x13;
inline constexpr uint32_t kImageLow = 0x15, kShadeWord = 0x16, kDelay = 0x1A, kVariant = 0x21;
inline constexpr uint32_t kShadeIndex = 0x46;
inline constexpr uint8_t kAttributeLayer = 4, kSoundMark = 0x80;
// Game data: the layer bytes and cell list of the cell effect, the delays, the attribute words, the lists.
inline constexpr uint32_t kCellLayers = 0x83A33B04u, kCellList = 0x83A33AF4u;
inline constexpr uint32_t kDelays = 0x83A33B1Cu;  // two variants
inline constexpr uint32_t kShadeWords = 0x83A33B20u;  // sixteen words
inline constexpr uint32_t kCellAnimations = 0x83B4CF38u, kDelayedAnimations = 0x83B4D7C4u;
inline constexpr uint32_t kAttributeAnimations = 0x83B4D7D0u;
// The delayed effect's call.
inline constexpr uint16_t kCall = 0xCC;
inline constexpr uint32_t kCallPan = 0x71020, kCallParameter = 0x100;
}  // namespace table_effects_detail

using objects::props::kPropDispatchers;

PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3B0C, 20)
PUGIL_OBJECT_DISPATCHER(kPropDispatchers, CurObj_DispatchByte2_3B40, 21)

PPC_FUNC(CellEffect_Start) {
  using namespace table_effects_detail;
  objects::props::RunTiledStart(ctx, base, {addr::CellEffect_Start, kCellLayers, kCellList, kCellAnimations});
}

PPC_FUNC(DelayedEffect_Start) {
  using namespace table_effects_detail;
  Caller call(ctx, base, addr::DelayedEffect_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  // Two delays; a variant past them reads the data after them, as the arcade program does.
  vela::Store16(base, object + kDelay, vela::Load16(base, GA(kDelays) + 2u * variant));
  objects::props::StartEntry(call, arc, base, kDelayedAnimations, variant);
}

PPC_FUNC(DelayedEffect_Run) {
  using namespace table_effects_detail;
  Caller call(ctx, base, addr::DelayedEffect_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const int16_t delay = int16_t(vela::Load16(base, object + kDelay));
  if (delay > 0) {
    vela::Store16(base, object + kDelay, uint16_t(delay - 1));
    return;
  }
  call(addr::CurObj_StepAnimation);
  if ((vela::Load8(base, object + kImageLow) & kSoundMark) != 0) {
    objects::props::RequestSound(call, arc, kCall, kCallPan, kCallParameter, true);
  }
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(AttributeEffect_Start) {
  using namespace table_effects_detail;
  Caller call(ctx, base, addr::AttributeEffect_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, kAttributeLayer);
  vela::Store8(base, object + kShade, 1);
  vela::Store8(base, object + kFacing, vela::Load8(base, object + kDirection));
  arc.SetDB(0, uint8_t(vela::Load8(base, object + kShadeIndex) * 2u));
  // Sixteen words; an index past them reads the data after them, as the arcade program does.
  vela::Store16(base, object + kShadeWord, vela::Load16(base, GA(kShadeWords) + arc.DW(0)));
  objects::props::StartEntry(call, arc, base, kAttributeAnimations, vela::Load8(base, object + kVariant));
}

PPC_FUNC(Obj_StateIdle) {}

}  // namespace guest
