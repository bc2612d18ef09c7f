// The background cycle animator: an invisible object that, by the variant it picks at set-up, either cycles
// the work-RAM background words +0x38 and +0x3A through seven pairs, or holds them and animates sixteen
// colour cells of video memory through a seventeen-frame cycle with a random pause after each cycle.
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

namespace objects::stage_props::bg_cycle {

inline constexpr uint32_t kRoutine = 0x02, kVariant = 0x03, kPosition = 0x18, kWait = 0x1A, kCreatorByte = 0x21;
inline constexpr uint32_t kWordA = 0x38, kWordB = 0x3A, kSceneStep = 0x497;  // work RAM

inline constexpr uint32_t kStartWaits = 0x83A34218u, kStartPositions = 0x83A3421Cu;
inline constexpr uint32_t kWordsA = 0x83A341CCu, kWordsB = 0x83A341BCu;
inline constexpr uint32_t kFrames = 0x83A341DCu, kPauses = 0x83A34200u;
// These masks keep only even values, because the results serve directly as byte offsets into
// tables of 16-bit words: the variant is 0 or 2, and the pause offset is one of 0, 2 and so on up
// to 14.
inline constexpr uint16_t kVariantMask = 2, kPauseMask = 0x000E;
inline constexpr uint16_t kWordSteps = 6, kWordLast = 12, kTileSteps = 2, kTileLast = 32;
inline constexpr uint16_t kHeldA = 0x600, kHeldB = 0x400;

inline constexpr uint32_t kCellSource = 0x83B3C8FCu, kCellSourceOffset = 0xA000, kCellSourceRule = 0x83B3C900u;
inline constexpr unsigned kAlternateCellsRule = 16;
inline constexpr uint32_t kCells = 0xE60, kCellLongs = 8;

}  // namespace objects::stage_props::bg_cycle

PPC_FUNC(BgCycle_Init) {
  using namespace objects::stage_props::bg_cycle;
  Caller call(ctx, base, addr::BgCycle_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  call(addr::Arcade_RandomByte);
  // Writing the whole word also clears the upper byte of D0, so the later byte write of 0 leaves a
  // clean word offset.
  arc.SetDW(0, uint16_t(arc.DB(0) & kVariantMask));
  const uint8_t creator = vela::Load8(base, object + kCreatorByte);
  arcade::SetResultFlags(arc, creator, arcade::Size::Byte);
  // An object whose creator byte is set does not get a random choice: it takes variant 0, whatever
  // was drawn.
  if (creator != 0) arc.SetDL(0, 0);
  const uint16_t variant = arc.DW(0);
  vela::Store8(base, object + kVariant, uint8_t(variant));
  vela::Store16(base, object + kPosition, vela::Load16(base, GA(kStartPositions) + variant));
  vela::Store16(base, object + kWait, vela::Load16(base, GA(kStartWaits) + variant));
  // Comes last, when the variant, position and wait are already in the object.
  call(addr::CurObj_DispatchByte3_4210);
}

PPC_FUNC(BgCycle_WordCycle) {
  using namespace objects::stage_props::bg_cycle;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  // The position moves only when the wait runs out, but both words are written on every call, so
  // the start position shows until the first wait ends.
  if (objects::stage_props::CountDownWord(base, arc, object + kWait) == 0) {
    vela::Store16(base, object + kWait, kWordSteps);
    uint16_t position = uint16_t(vela::Load16(base, object + kPosition) + 2);
    // Positions are byte offsets 0 to 12, seven words. After 12 comes 14, which is past the last
    // and wraps to 0.
    if (int16_t(uint16_t(position - kWordLast)) > 0) position = 0;
    vela::Store16(base, object + kPosition, position);
  }
  const uint16_t position = vela::Load16(base, object + kPosition);
  arc.SetDW(0, position);
  // A position outside the tables (a start value past them) reads the neighbouring data.
  vela::Store16(base, ram + kWordA, vela::Load16(base, GA(kWordsA) + position));
  vela::Store16(base, ram + kWordB, vela::Load16(base, GA(kWordsB) + position));
}

PPC_FUNC(BgCycle_TileCycle) {
  using namespace objects::stage_props::bg_cycle;
  Caller call(ctx, base, addr::BgCycle_TileCycle);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  // Stored ahead of the early returns, so both words stay held even on steps where the cells do
  // not change.
  vela::Store16(base, ram + kWordA, kHeldA);
  vela::Store16(base, ram + kWordB, kHeldB);
  const uint8_t scene_step = vela::Load8(base, ram + kSceneStep);
  arcade::SetResultFlags(arc, scene_step, arcade::Size::Byte);
  // While the scene step is not zero the wait is not counted either, so the cycle resumes where it
  // stopped.
  if (scene_step != 0) return;
  if (objects::stage_props::CountDownWord(base, arc, object + kWait) != 0) return;
  vela::Store16(base, object + kWait, kTileSteps);
  uint16_t position = uint16_t(vela::Load16(base, object + kPosition) + 2);
  vela::Store16(base, object + kPosition, position);
  // Offsets 0 to 32 give seventeen frames; 34 wraps to 0. The pause then replaces the two-step
  // wait set above, and since the drawing below still runs, frame 0 is what stays visible during
  // the pause.
  if (int16_t(uint16_t(position - kTileLast)) > 0) {
    position = 0;
    vela::Store16(base, object + kPosition, 0);
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DB(0) & kPauseMask));
    vela::Store16(base, object + kWait, vela::Load16(base, GA(kPauses) + arc.DW(0)));
  }
  uint32_t source = vela::Load32(base, GA(kCellSource)) + kCellSourceOffset;
  // With the rule flag set, the source is the second long as it stands, without the 0xA000 offset
  // of the normal one.
  if (uint32_t(call(addr::RuleFlags_TestBit, {kAlternateCellsRule})) != 0) {
    source = vela::Load32(base, GA(kCellSourceRule));
  }
  // A frame is eight longs, 32 bytes, hence the shift by 5: frame number 3 starts 96 bytes into
  // the source. The product is cut to 16 bits and then sign-extended, so frame numbers from 1024
  // up would not give a plain forward offset.
  arc.SetDW(0, uint16_t(vela::Load16(base, GA(kFrames) + position) << 5));
  source += uint32_t(int32_t(arc.DWs(0)));
  uint32_t cells = objects::stage_props::VideoRegion1(base) + kCells;
  // Eight longs hold the sixteen cells, two to a long.
  objects::MergeColourLongs(base, source, cells, kCellLongs);
  arc.SetA(1, source);
  arc.SetA(0, cells);
  arc.SetDW(3, 0xFFFF);
}

}  // namespace guest
