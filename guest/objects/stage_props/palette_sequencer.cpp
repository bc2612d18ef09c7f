// The timed palette sequencer: an invisible stage object that plays a timed list of palettes into palette
// cell 112 of video memory region 1 while the scene step byte is set, and leaves its running routine when the
// list ends.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/colour_cells.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::palette_sequencer {

inline constexpr uint32_t kRoutine = 0x02, kTimeLeft = 0x18, kRecord = 0x1C;
inline constexpr uint32_t kSceneStep = 0x497;  // work RAM
inline constexpr uint32_t kRecords = 0x83B50F04u, kPalettes = 0x83B50F08u;
// A record is two words, a duration and a palette number. The shift of 5 makes 32 bytes per
// palette, the same as the eight longs copied, and 0xE00 is 112 cells of that size.
inline constexpr uint32_t kRecordSize = 4, kPaletteShift = 5;
inline constexpr uint32_t kCell = 0xE00, kCellLongs = 8;

}  // namespace objects::stage_props::palette_sequencer

PPC_FUNC(PaletteSequencer_Setup) {
  using namespace objects::stage_props::palette_sequencer;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  const uint32_t first = vela::Load32(base, GA(kRecords));
  arc.SetA(0, first);
  vela::Store32(base, object + kRecord, first);
  // Only the duration of the first record is taken. Its palette is not loaded, so this record
  // works as a delay before the second one appears.
  vela::Store16(base, object + kTimeLeft, vela::Load16(base, first));
}

PPC_FUNC(PaletteSequencer_Step) {
  using namespace objects::stage_props::palette_sequencer;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t scene_step = vela::Load8(base, arc.A(5) + kSceneStep);
  arcade::SetResultFlags(arc, scene_step, arcade::Size::Byte);
  // While the scene step byte is 0 the countdown stands still, so the sequence pauses and later
  // goes on from the same point.
  if (scene_step == 0) return;
  if (objects::stage_props::CountDownWord(base, arc, object + kTimeLeft) != 0) return;
  const uint32_t next = vela::Load32(base, object + kRecord) + kRecordSize;
  arc.SetA(0, next);
  const uint16_t duration = vela::Load16(base, next);
  vela::Store16(base, object + kTimeLeft, duration);
  arcade::SetResultFlags(arc, duration, arcade::Size::Word);
  // A duration of 0 or less marks the end of the list. The test comes before the record pointer is
  // stored and before any copy, so the last palette stays in place.
  if (int16_t(duration) <= 0) {
    arcade::NextState(base, object + kRoutine);
    return;
  }
  vela::Store32(base, object + kRecord, next);
  // The shifted number is kept to 16 bits and then used as a signed offset. Palette 3 lies at byte
  // 96; numbers from 1024 on would reach 0x8000 and point before the table.
  arc.SetDW(0, uint16_t(vela::Load16(base, next + 2) << kPaletteShift));
  uint32_t source = vela::Load32(base, GA(kPalettes)) + uint32_t(int32_t(arc.DWs(0)));
  uint32_t cell = objects::stage_props::VideoRegion1(base) + kCell;
  objects::MergeColourLongs(base, source, cell, kCellLongs);
  arc.SetDW(1, 0xFFFF);
  arc.SetA(0, source);
  arc.SetA(1, cell);
}

PPC_FUNC(PaletteSequencer_SetupEntry) {
  Caller call(ctx, base, addr::PaletteSequencer_SetupEntry);
  StackFrame<0x60> frame(ctx, base);
  // The step routines make no guest calls and need no stack frame of their own; this entry
  // supplies the frame and reaches the setup through its guest address.
  call(addr::PaletteSequencer_Setup);
}

PPC_FUNC(PaletteSequencer_StepEntry) {
  Caller call(ctx, base, addr::PaletteSequencer_StepEntry);
  StackFrame<0x60> frame(ctx, base);
  call(addr::PaletteSequencer_Step);
}

}  // namespace guest
