// The reactive stage prop's further run handlers: the sideways slide that starts on an animation cue, the
// long reaction that repeats its sound while the stage reaction flag is up, and the tile ring that scrolls
// 256 cells of video memory through a ring of source words at random intervals.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/motion.h"
#include "guest/objects/stage_props/colour_cells.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::reactive_motion {

// The ring's read position is a long at +0x80 and its wait a word at +0x84, while the repeat wait
// and the repeats left are single bytes, so each needs its own access width.
inline constexpr uint32_t kSubState = 0x03, kCue = 0x15;
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelX = 0x40, kAccelY = 0x42;
inline constexpr uint32_t kRingRead = 0x80, kRingWait = 0x84, kRepeatWait = 0x87, kRepeatsLeft = 0x88;
inline constexpr uint32_t kReactionFlag = 0x593;  // work RAM

inline constexpr uint16_t kSlideAccel = 0xFFE0;  // -32: the speed grows by 32 a step
inline constexpr uint16_t kSlideTopSpeed = 512, kLiftVelocity = 1, kLiftAccel = 13;
inline constexpr uint8_t kHoldLiftCue = 2;

inline constexpr uint8_t kRepeatSteps = 180;
inline constexpr uint16_t kReactionSound = 413;
inline constexpr uint32_t kReactionPosition = 0x00071020u;  // the centre, no sweep
inline constexpr uint16_t kReactionOption = 0x0060;

// The tile ring: 512 source words from B + 0x6400, B the long at kRingBase; 256 destination words in video
// memory region 1.
inline constexpr uint32_t kRingBase = 0x83B3C904u, kRingStart = 0x6400, kRingEnd = 0x6800;
inline constexpr uint32_t kRingDestination = 0xA00;
inline constexpr uint32_t kRingWords = 256, kRingAdvance = 32;
inline constexpr uint32_t kIntervals = 0x83A33D18u;
// The mask keeps an even byte offset from 0 to 14, which picks one of eight interval words.
inline constexpr uint16_t kFirstWait = 6, kIntervalMask = 0x000E, kCellFlag = 0x8000;

inline constexpr Dispatcher kTileRing[] = {{addr::TileRing_Run, {kSubState, 0x83A33D28u, 2}, After::Cull}};

}  // namespace objects::stage_props::reactive_motion

// The sub-state byte is the index into a two-entry routine table, so TileRing_Start has to advance
// it.
PUGIL_OBJECT_DISPATCHER(objects::stage_props::reactive_motion::kTileRing, TileRing_Run, 0)

PPC_FUNC(ReactiveProp_StartSlide) {
  using namespace objects::stage_props::reactive_motion;
  Caller call(ctx, base, addr::ReactiveProp_StartSlide);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The animation steps before the cue is read, so a cue raised by this step starts the slide
  // without a step's delay.
  call(addr::CurObj_StepAnimation);
  const uint8_t cue = vela::Load8(base, object + kCue);
  arcade::SetResultFlags(arc, cue, arcade::Size::Byte);
  if (cue == 0) return;
  arcade::NextState(base, object + kSubState);
  // All four motion words are written, so no earlier movement carries into the slide. From rest,
  // 32 a step reaches the top speed of 512 after 16 steps.
  vela::Store16(base, object + kVelocityX, 0);
  vela::Store16(base, object + kAccelX, kSlideAccel);
  vela::Store16(base, object + kVelocityY, 0);
  vela::Store16(base, object + kAccelY, 0);
}

PPC_FUNC(ReactiveProp_Slide) {
  using namespace objects::stage_props::reactive_motion;
  Caller call(ctx, base, addr::ReactiveProp_Slide);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Until the cue is 2 the lift is written afresh on each step and so cannot build up; from then
  // on the move works with what the previous step left.
  if (vela::Load8(base, object + kCue) != kHoldLiftCue) {
    vela::Store16(base, object + kVelocityY, kLiftVelocity);
    vela::Store16(base, object + kAccelY, kLiftAccel);
  }
  objects::stage_props::MoveMirroredByFacing(call, base, arc);
  // Only the acceleration is cleared, so the prop keeps sliding at the speed it has reached. A
  // velocity of 480 gives -32 and goes on accelerating; 512 gives 0 and stops it.
  if (int16_t(uint16_t(vela::Load16(base, object + kVelocityX) - kSlideTopSpeed)) >= 0) {
    vela::Store16(base, object + kAccelX, 0);
  }
  if (int16_t(vela::Load16(base, object + kVelocityY)) <= 0) {
    vela::Store16(base, object + kVelocityY, 0);
    vela::Store16(base, object + kAccelY, 0);
  }
  call(addr::CurObj_StepAnimation);
}

// While the flag is down the animation and the repeat wait both stand still, but the object is
// still culled and dispatched.
PPC_FUNC(ReactiveProp_LongReaction) {
  using namespace objects::stage_props::reactive_motion;
  Caller call(ctx, base, addr::ReactiveProp_LongReaction);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t flag = vela::Load8(base, arc.A(5) + kReactionFlag);
  arcade::SetResultFlags(arc, flag, arcade::Size::Byte);
  if (flag != 0) {
    call(addr::CurObj_StepAnimation);
    // Sub-state 0 means that the first sound is still to come. It uses up no repeat, so with two
    // repeats left the sound plays three times, 180 counted steps apart.
    bool react = vela::Load8(base, object + kSubState) == 0;
    if (!react) {
      const uint8_t wait = uint8_t(vela::Load8(base, object + kRepeatWait) - 1);
      vela::Store8(base, object + kRepeatWait, wait);
      const uint8_t repeats = vela::Load8(base, object + kRepeatsLeft);
      // With no repeats left the wait byte keeps counting and wraps from 0 to 255, but reaching 0
      // again has no effect.
      if (wait == 0 && repeats != 0) {
        vela::Store8(base, object + kRepeatsLeft, uint8_t(repeats - 1));
        react = true;
      }
    }
    if (react) {
      vela::Store8(base, object + kSubState, 2);
      vela::Store8(base, object + kRepeatWait, kRepeatSteps);
      objects::stage_props::RequestSoundSaved(call, arc, kReactionSound, kReactionPosition, kReactionOption);
    }
  }
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(TileRing_Step) {
  using namespace objects::stage_props::reactive_motion;
  Caller call(ctx, base, addr::TileRing_Step);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t wait = objects::stage_props::CountDownWord(base, arc, object + kRingWait);
  if (int16_t(wait) > 0) return;
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DB(0) & kIntervalMask));
  vela::Store16(base, object + kRingWait, vela::Load16(base, GA(kIntervals) + arc.DW(0)));

  const uint32_t ring = vela::Load32(base, GA(kRingBase));
  const uint32_t start = ring + kRingStart, end = ring + kRingEnd;
  // The window moves 32 bytes, or 16 words, per update, so the 1,024-byte ring comes round after
  // 32 updates.
  uint32_t source = vela::Load32(base, object + kRingRead) + kRingAdvance;
  // At or past the ring's end the window starts again at its start; a read position below the ring (the
  // object's long overwritten) copies the words there, as the arcade program does.
  if (source >= end) source = start;
  // The window's start is saved before the copy, because the loop moves `source` on by 256 words.
  vela::Store32(base, object + kRingRead, source);
  uint32_t destination = objects::stage_props::VideoRegion1(base) + kRingDestination;
  for (uint32_t word = 0; word < kRingWords; ++word) {
    // Bit 15 of the cell survives the copy; the source word is ORed over it.
    const uint16_t kept = vela::Load16(base, destination) & kCellFlag;
    vela::Store16(base, destination, uint16_t(kept | vela::Load16(base, source)));
    source += 2;
    // A window may straddle the ring's end: one starting at +0x6700 takes 128 words up to +0x6800
    // and the other 128 from +0x6400.
    if (source >= end) source = start;
    destination += 2;
  }
  arc.SetA(0, source);
}

PPC_FUNC(TileRing_Start) {
  using namespace objects::stage_props::reactive_motion;
  Caller call(ctx, base, addr::TileRing_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kRingWait, kFirstWait);
  vela::Store32(base, object + kRingRead, vela::Load32(base, GA(kRingBase)) + kRingStart);
  // This call already counts the wait from 6 to 5, so the first copy comes five steps later. As
  // the step advances before it copies, that window starts at +0x6420.
  call(addr::TileRing_Step);
}

}  // namespace guest
