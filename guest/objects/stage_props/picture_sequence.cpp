// The picture sequence (type 0x96): each object is one picture of up to twelve. It draws its picture's cells,
// loads its palette into one half of the palette buffer, fades it in, holds it, creates the next picture's
// object, fades out, clears its cells and frees itself. An index with bit 7 set is a lead-in that only waits.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::pictures {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kHalf = 0x11, kHold = 0x1A, kType = 0x20;
inline constexpr uint32_t kIndex = 0x21, kPalette = 0x28, kCells = 0x38, kPreviousHalf = 0x46;
// Work RAM.
inline constexpr uint32_t kStepCounter = 0x1C, kScrollA = 0x34, kScrollB = 0x36, kHalfShown = 0x4B2;
inline constexpr uint32_t kSequenceOver = 0x4F2, kPictureWords = 0x5E20;

inline constexpr uint32_t kCellX = 0x83A34714u, kCellY = 0x83A346FCu;  // twelve pictures
// Half 0 of the buffer lies at +0x200 and half 1 at its start, so the half number must not be used
// as a plain multiplier.
inline constexpr uint32_t kPaletteBuffer = 0x83E09EE4u, kHalf0Offset = 0x200;
inline constexpr uint8_t kPictureType = 0x96, kLastPicture = 11, kEndRoutine = 6;
inline constexpr uint16_t kLeadInHold = 240, kPictureHold = 260;
inline constexpr uint32_t kPaletteWords = 128;
// The level is the top four bits of a colour word. Steps of 0x1000 change only those bits, and
// fading from 0 to 0xE takes fourteen steps.
inline constexpr uint16_t kLevelMask = 0xF000, kLevelStep = 0x1000, kFullLevel = 0xE000;

// A lead-in (a negative index) shows nothing; an index past the twelve pictures reads the data after the
// tables, as the arcade program does.
bool ShowsNothing(uint8_t index) { return (index & 0x80) != 0; }

// Every word of the picture's palette moves one level by `step`.
void StepLevels(uint8_t* base, uint32_t palette, uint16_t step) {
  for (uint32_t i = 0; i < kPaletteWords; ++i) {
    const uint32_t at = palette + 2 * i;
    // A step down adds 0xF000 and lets the carry fall away: 0xE123 becomes 0xD123. The callers
    // test only the first word, so all 128 words must share one level, or some would wrap.
    vela::Store16(base, at, uint16_t(vela::Load16(base, at) + step));
  }
}

}  // namespace objects::stage_props::pictures

PPC_FUNC(ObjType96_Init) {
  using namespace objects::stage_props::pictures;
  Caller call(ctx, base, addr::ObjType96_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + kRoutine);
  vela::Store16(base, ram + kScrollA, 0);
  vela::Store16(base, ram + kScrollB, 0);
  const uint8_t index = vela::Load8(base, object + kIndex);
  arc.SetDB(2, index);
  arcade::SetResultFlags(arc, index, arcade::Size::Byte);
  if (ShowsNothing(index)) {
    vela::Store16(base, object + kHold, kLeadInHold);
    // A lead-in goes directly to the hold in sub-state 2. It has stored neither palette nor cell
    // address, so it must not pass through the fades or the cell clearing.
    vela::Store8(base, object + kSubState, 2);
    return;
  }
  arc.SetDW(2, uint16_t(2 * index));
  arc.SetDW(0, vela::Load16(base, GA(kCellX) + 2u * index));
  arc.SetDW(1, vela::Load16(base, GA(kCellY) + 2u * index));
  call(addr::VideoRam_CellAddress);
  // The address is kept because ObjType96_End needs it to clear the same cells long after A0 has
  // been reused.
  vela::Store32(base, object + kCells, arc.A(0));
  const uint8_t half = vela::Load8(base, object + kHalf);
  const uint32_t palette = vela::Load32(base, GA(kPaletteBuffer)) + (half == 0 ? kHalf0Offset : 0);
  arc.SetA(1, palette);
  vela::Store32(base, object + kPalette, palette);
  arc.SetDL(2, half);
  arc.SetDL(1, 0);
  arc.SetDL(3, vela::Load16(base, ram + kPictureWords + 2u * index));
  vela::Store8(base, ram + kHalfShown, vela::Load8(base, object + kPreviousHalf));
  call(addr::Palette_UpdateFromRegisters);
}

PPC_FUNC(ObjType96_FadeIn) {
  using namespace objects::stage_props::pictures;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The fade moves on seven of every eight counter values and rests when the low three bits are 0.
  if ((vela::Load8(base, arc.A(5) + kStepCounter) & 7) == 0) return;
  const uint32_t palette = vela::Load32(base, object + kPalette);
  arc.SetA(0, palette);
  // The test precedes the step, so the level stops at 0xE. The call that finds it there changes no
  // colour and starts the hold.
  if ((vela::Load16(base, palette) & kLevelMask) < kFullLevel) {
    StepLevels(base, palette, kLevelStep);
    return;
  }
  vela::Store16(base, object + kHold, kPictureHold);
  arcade::NextState(base, object + kSubState);
}

PPC_FUNC(ObjType96_HoldAndChain) {
  using namespace objects::stage_props::pictures;
  Caller call(ctx, base, addr::ObjType96_HoldAndChain);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kHold) != 0) return;
  const uint8_t index = vela::Load8(base, object + kIndex);
  if (ShowsNothing(index)) {
    // A lead-in has nothing to fade out, so it jumps over that routine to the end routine.
    vela::Store8(base, object + kRoutine, kEndRoutine);
  } else {
    arcade::NextState(base, object + kRoutine);
  }
  vela::Store8(base, object + kSubState, 0);
  bool chained = false;
  // The successor is created before this picture fades out, so the two overlap. Picture 11 has
  // none.
  if (index != kLastPicture) {
    call(addr::Obj_Alloc);
    if (!arcade::Equal(arc)) {
      const uint32_t next = arc.A(4);
      const uint8_t half = vela::Load8(base, object + kHalf);
      vela::Store8(base, next + 0x00, 1);
      vela::Store8(base, next + kType, kPictureType);
      vela::Store8(base, next + kPreviousHalf, half);
      // The next picture takes the other palette half, so its fade in does not overwrite the
      // colours that are still fading out here.
      vela::Store8(base, next + kHalf, uint8_t((half + 1) & 1));
      // The byte addition also starts the pictures: a lead-in of 0xFF wraps to 0, the first
      // picture.
      vela::Store8(base, next + kIndex, uint8_t(index + 1));
      chained = true;
    }
  }
  // The sequence is reported over after the last picture and also when no object could be
  // allocated. The flag is set as the hold ends, before a picture's own fade out.
  if (!chained) vela::Store8(base, arc.A(5) + kSequenceOver, 1);
}

PPC_FUNC(ObjType96_FadeOut) {
  using namespace objects::stage_props::pictures;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Fading out runs on odd counter values only, so it is slower than the fade in.
  if ((vela::Load8(base, arc.A(5) + kStepCounter) & 1) == 0) return;
  const uint32_t palette = vela::Load32(base, object + kPalette);
  arc.SetA(0, palette);
  // Level 0 is checked before stepping down, since one more step would wrap the colours to the
  // highest level.
  if ((vela::Load16(base, palette) & kLevelMask) == 0) {
    arcade::NextState(base, object + kRoutine);
    return;
  }
  StepLevels(base, palette, uint16_t(-kLevelStep));
}

PPC_FUNC(ObjType96_End) {
  using namespace objects::stage_props::pictures;
  Caller call(ctx, base, addr::ObjType96_End);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Index and cell address are read from the object itself, so the clearing has to come before the
  // object is freed. A lead-in skips it, having no address stored.
  if (!ShowsNothing(vela::Load8(base, object + kIndex))) {
    arc.SetA(0, vela::Load32(base, object + kCells));
    call(addr::VideoRam_ClearBlock8x7);
  }
  call(addr::Obj_Free);
}

}  // namespace guest
