// The bonus tally: a pool object that shows one line of a bonus count. Its variant chooses its place, a block
// of data it copies at its start and the pair of variant routines that fill it in; the digit writer puts
// packed-decimal digits into a text record.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace tally_detail {
inline constexpr uint32_t kState = 0x02, kX = 0x08, kY = 0x0C, kLayer = 0x10, kVariant = 0x21, kPlane = 0x25;
inline constexpr uint32_t kValue = 0x80;
inline constexpr uint8_t kTallyLayer = 2;

inline constexpr uint32_t kPositions = 0x83A3388Cu, kVariants = 5;  // (x, y) by variant / 2
inline constexpr uint32_t kBlockTablePointer = 0x83B4C228u, kBlockDestinations = 0x83A33848u;
inline constexpr uint8_t kNoBlockVariant = 8, kLongerBlockVariant = 6;
inline constexpr uint32_t kBlockLongs = 5;  // four blocks
inline constexpr uint32_t kDrawSuppressed = 0x83C19CD4u;
inline constexpr uint16_t kDigitCell = 0x8100;

inline constexpr objects::StateTable kStartRoutines{0x21, 0x83A33878u, kVariants, objects::IndexForm::Byte};
inline constexpr objects::StateTable kRunRoutines{0x21, 0x83A338A0u, kVariants};

inline constexpr objects::Dispatcher kDispatchers[] = {{addr::Tally_Dispatch, {0x02, 0x83A33838u, 4}}};
}  // namespace tally_detail

PUGIL_OBJECT_DISPATCHER(tally_detail::kDispatchers, Tally_Dispatch, 0)

// D2.w - 2 digits of D0.w, units first, in the cells below A1; a count below 3 still writes one. The count
// is the caller's word as it stands: a larger one writes on below the text record, as the arcade program does.
PPC_FUNC(Tally_WriteDigits) {
  using namespace tally_detail;
  Arc arc(base);
  uint16_t value = arc.DW(0);
  int16_t left = int16_t(uint16_t(arc.DW(2) - 3));
  uint32_t at = arc.A(1);
  do {
    at -= 2;
    const uint16_t cell = uint16_t((value & 0x000F) + kDigitCell);
    vela::Store16(base, at, cell);
    arc.SetDW(1, cell);
    value = uint16_t(value >> 4);
    left = int16_t(uint16_t(left - 1));
  } while (left >= 0);
  arc.SetDW(0, value);
  arc.SetDW(2, uint16_t(left));
  arc.SetA(1, at);
}

PPC_FUNC(Tally_CopyVariantBlock) {
  using namespace tally_detail;
  Arc arc(base);
  const uint8_t variant = vela::Load8(base, arc.A(6) + kVariant);
  arc.SetDL(0, variant);
  if (variant == kNoBlockVariant) return;
  // A variant past the four blocks takes its block and destination out of the next data, as the arcade
  // program does.
  const uint32_t table = vela::Load32(base, GA(kBlockTablePointer));
  const uint16_t offset = vela::Load16(base, table + variant);
  arc.SetDW(1, offset);
  uint32_t source = table + uint32_t(int32_t(int16_t(offset)));
  arc.SetDW(0, uint16_t(variant * 2));
  uint32_t destination = vela::Load32(base, GA(kBlockDestinations) + 2u * variant);
  for (uint32_t i = 0; i < kBlockLongs; ++i, source += 4, destination += 4)
    vela::Store32(base, destination, vela::Load32(base, source));
  arc.SetDW(6, 0xFFFF);
  if (variant == kLongerBlockVariant) {
    vela::Store16(base, destination, vela::Load16(base, source));
    source += 2;
    destination += 2;
  }
  arc.SetA(0, source);
  arc.SetA(1, destination);
}

PPC_FUNC(Tally_Start) {
  using namespace tally_detail;
  Caller call(ctx, base, addr::Tally_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store8(base, object + kLayer, kTallyLayer);
  vela::Store16(base, object + kValue, 0);
  call(addr::Tally_CopyVariantBlock);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDB(0, variant);
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  const uint16_t offset = arc.DW(0);
  // A variant past the position table reads the data after it, as the arcade program does.
  vela::Store16(base, object + kX, vela::Load16(base, GA(kPositions) + offset));
  vela::Store16(base, object + kY, vela::Load16(base, GA(kPositions) + offset + 2));
  objects::Dispatch(call, base, kStartRoutines);
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(Tally_RunByVariant) {
  using namespace tally_detail;
  Caller call(ctx, base, addr::Tally_RunByVariant);
  StackFrame<0x60> frame(ctx, base);
  objects::Dispatch(call, base, kRunRoutines);
  if (screens::GlobalByte(base, kDrawSuppressed) == 0) call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(Tally_StartPlain) {
  using namespace tally_detail;
  Caller call(ctx, base, addr::Tally_StartPlain);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, kTallyLayer);
  call(addr::DebugOutputSink);
}

}  // namespace guest
