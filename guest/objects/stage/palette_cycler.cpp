// The palette-cycling animator: a stage background object that plays random sequences of animations and
// recolours palette cell 26 of video memory region 1 from the palette number each frame carries in the low
// byte of its image word (a negative number asks for a randomly drawn palette held for a while). A finished
// sequence is followed at once by a new one, so the object runs for as long as it exists.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/colour_merge.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_palette_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Object fields.
constexpr uint32_t kRoutine = 0x02, kSequenceState = 0x03, kHolder = 0x05, kAttribute = 0x10;
constexpr uint32_t kImage = 0x14, kSelector = 0x15, kTimer = 0x18, kField5A = 0x5A;
constexpr uint32_t kSequence = 0x80, kEntry = 0x84, kWritten = 0x85, kHold = 0x86, kDrawn = 0x88, kHeld = 0x8A;
constexpr uint8_t kAttributeValue = 6;

// Game data.
constexpr uint32_t kSequenceList = 0x83B4FE40;    // long: four 16-bit offsets from the list to the sequences
constexpr uint32_t kAnimations = 0x83B4FE58;      // long: the animation offset list
constexpr uint32_t kPalettes = 0x83B4FE54;        // long: 32-byte palette records
constexpr uint32_t kRandomPalettes = 0x83A33EDC;  // 16 palette numbers
constexpr uint32_t kMainTable = 0x83A33EF4;

// Video memory region 1 and its cell 26.
constexpr uint32_t kRegion1 = 0x83E09CE8;
constexpr uint32_t kCell26 = 26 * 32;
constexpr uint32_t kCellWords = 8;           // longs of a cell

constexpr objects::Dispatcher kMain{addr::PaletteCycler_Main, {kSequenceState, kMainTable, 2}, objects::After::Cull};

}  // namespace objects_stage_palette_detail

PPC_FUNC(PaletteCycler_Setup) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kRoutine);
  SetByte(base, arc, kAttribute, kAttributeValue);
  SetByte(base, arc, kField5A, 0);
  call(addr::PaletteCycler_Main);
}

PPC_FUNC(PaletteCycler_Main) {
  using namespace objects_stage_palette_detail;
  objects::RunDispatcher(ctx, base, kMain);
}

PPC_FUNC(PaletteCycler_PickSequence) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_PickSequence);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kSequenceState);
  SetByte(base, arc, kWritten, 0);
  SetByte(base, arc, kEntry, 0);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x0006));
  const uint32_t list = vela::Load32(base, GA(kSequenceList));
  const uint16_t offset = vela::Load16(base, list + arc.DW(0));
  arc.SetDW(1, offset);
  arc.SetA(0, list + uint32_t(int32_t(int16_t(offset))));
  vela::Store32(base, arc.A(6) + kSequence, arc.A(0));
  call(addr::PaletteCycler_NextEntry);
}

PPC_FUNC(PaletteCycler_NextEntry) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_NextEntry);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetA(0, vela::Load32(base, arc.A(6) + kSequence));
  arc.SetDL(0, 0);
  arc.SetFA(0);
  const uint8_t entry = vela::Load8(base, arc.A(0) + Byte(base, arc, kEntry));
  arc.SetDB(0, entry);
  if (int8_t(entry) < 0) {
    call(addr::Arcade_SetD0True);
    return;
  }
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::Arcade_RandomByte);  // drawn and not used; the draw keeps its place in the sequence
  call(addr::PaletteCycler_SelectPalette);
}

PPC_FUNC(PaletteCycler_SequenceStep) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_SequenceStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  call(addr::PaletteCycler_SelectPalette);
  if (arc.FR() == 0) return;
  SetByte(base, arc, kEntry, uint8_t(Byte(base, arc, kEntry) + 1));
  call(addr::PaletteCycler_NextEntry);
  if (arc.FR() == 0) return;
  SetByte(base, arc, kSequenceState, 0);
  call(addr::PaletteCycler_PickSequence);
}

PPC_FUNC(PaletteCycler_SelectPalette) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_SelectPalette);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int16_t(vela::Load16(base, arc.A(6) + kImage)));
  if (arc.FR() < 0) return;
  arc.SetDB(0, Byte(base, arc, kSelector));
  arc.SetFR(int8_t(arc.DB(0)));
  if (arc.FR() == 0) return;
  if (arc.FR() < 0) call(addr::CurObj_DispatchByte5_3EEC);
  const uint8_t number = arc.DB(0);
  if (number == Byte(base, arc, kWritten)) {
    arc.SetFR(0);
    return;
  }
  SetByte(base, arc, kWritten, number);
  arc.SetDB(0, uint8_t(number * 32));
  // The record is chosen by the byte alone: numbers of 8 and above wrap to records 0 to 7.
  arc.SetA(1, vela::Load32(base, GA(kPalettes)) + arc.DB(0));
  call(addr::PaletteCell_Write26);
}

PPC_FUNC(PaletteCycler_RandomStart) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_RandomStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kHolder);
  vela::Store16(base, arc.A(6) + kHold, vela::Load16(base, arc.A(6) + kTimer));
  call(addr::PaletteCycler_RandomHold);
}

PPC_FUNC(PaletteCycler_RandomHold) {
  using namespace objects_stage_palette_detail;
  Caller call(ctx, base, addr::PaletteCycler_RandomHold);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetFA(0);
  const uint32_t hold = arc.A(6) + kHold;
  if (vela::Load16(base, hold) == 0) {
    SetByte(base, arc, kHolder, 0);
    call(addr::Arcade_RandomByte);
    arc.SetDB(0, arc.DB(0) & 0x0F);
    SetByte(base, arc, kDrawn, vela::Load8(base, GA(kRandomPalettes) + arc.DB(0)));
    SetByte(base, arc, kHeld, Byte(base, arc, kDrawn));
  }
  arc.SetDB(0, Byte(base, arc, kHeld));
  vela::Store16(base, hold, uint16_t(vela::Load16(base, hold) - 1));
}

// Copies a palette record (A1) into cell 26, each colour word keeping its own bit 15.
PPC_FUNC(PaletteCell_Write26) {
  using namespace objects_stage_palette_detail;
  Arc arc(base);
  uint32_t cell = (vela::Load32(base, GA(kRegion1)) & 0xFFFFFF00u) + kCell26;
  uint32_t record = arc.A(1);
  MergeColourLongs(base, record, cell, kCellWords);
  arc.SetA(0, cell);
  arc.SetA(1, record);
  arc.SetDW(3, 0xFFFF);  // the loop counter ran out
  arc.SetFA(0);
  arc.SetDL(0, 0);
  arc.SetFR(0);
}

}  // namespace guest
