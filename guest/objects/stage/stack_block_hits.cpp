// A resting stack block's frame: launched when a block under it falls away, cracked or broken by hits (seen as
// a change of its hit-point word against the value it saw last), and keeping the players out of its box.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_block_hits_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Block fields.
constexpr uint32_t kCondition = 0x03, kSub = 0x04, kX = 0x08, kImage = 0x14, kNumber = 0x21, kHitPoints = 0x2C;
constexpr uint32_t kHitPointsSeen = 0x2E, kSoundVariant = 0x30, kXVelocity = 0x3C, kYVelocity = 0x3E;
constexpr uint32_t kXAcceleration = 0x40, kGravity = 0x42, kCrack = 0x47, kHitSide = 0x54;
// The support words are adjacent, so StackBlock_Launch clears both with one 32-bit store.
constexpr uint32_t kUnderRight = 0x90, kUnderLeft = 0x92, kStepRequest = 0x96, kBounces = 0x9A;
constexpr uint8_t kFirstCellBlock = 3, kAirborne = 2, kRemoved = 4, kCrackTime = 10, kLaunchBounces = 5;
constexpr uint16_t kSideSpeed = 0x80, kLaunchSpeed = 0x600, kLaunchGravity = 0x30;

// Work RAM: while the word is 1 or the byte set, hits are refused.
constexpr uint32_t kHitsOffWord = 0x580, kHitsOffByte = 0x587;

constexpr uint32_t kJitter = 0x83A34BB8;

constexpr uint16_t kHitSound = 84, kHitSoundVariant = 284, kHitOption = 480;
constexpr uint32_t kHitPosition = 0x00041020, kHitPositionOtherSide = 0x00031020;

uint16_t Word(uint8_t* base, const Arc& arc, uint32_t field) { return vela::Load16(base, arc.A(6) + field); }
void SetWord(uint8_t* base, const Arc& arc, uint32_t field, uint16_t v) { vela::Store16(base, arc.A(6) + field, v); }

void Result(Arc& arc, int32_t result) {
  // The result goes out both ways because the callers differ: StackBlock_Fly reads D0,
  // StackBlock_RestingFrame reads FR.
  arc.SetDL(0, uint32_t(result));
  arc.SetFR(result);
}

}  // namespace objects_stage_block_hits_detail

PPC_FUNC(StackBlock_Wait) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_Wait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // StackBlock_Init has already stepped a block whose layout entry carries a request. This handles
  // a request byte found set while the block waits; the resting frame then follows in the same
  // call.
  if (Byte(base, arc, kStepRequest) != 0) {
    Advance(base, arc, kSub);
    call(addr::CurObj_StepAnimation);
  }
  call(addr::StackBlock_RestingFrame);
}

PPC_FUNC(StackBlock_RestingFrame) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_RestingFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The launch check comes before the hit check, so a block that is launched and broken in the
  // same frame ends as kRemoved, not kAirborne.
  call(addr::StackBlock_CheckSupportLaunch);
  call(addr::StackBlock_CheckHit);
  // FR must be read right after StackBlock_CheckHit, before another call can change it.
  if (arc.FR() < 0) SetByte(base, arc, kCondition, kRemoved);
  call(addr::StackBlock_PushPlayers);
  // Blocks 3 to 5 stay in the video memory cells until they are redrawn, so only the sprite blocks
  // are displayed each frame.
  if (Byte(base, arc, kNumber) < kFirstCellBlock) call(addr::CurObj_CullAndDispatch);
}

// Finds a hit by comparing the hit points with the value last seen, and answers 0 for no accepted
// hit, 1 for a hit and -1 for a block broken for good.
PPC_FUNC(StackBlock_CheckHit) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_CheckHit);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint16_t d = Word(base, arc, kHitPoints);
  const bool hits_off =
      vela::Load16(base, arc.A(5) + kHitsOffWord) == 1 || vela::Load8(base, arc.A(5) + kHitsOffByte) != 0;
  // Negative hit points count as a hit even when both words are equal.
  if (int16_t(d) >= 0 && d == Word(base, arc, kHitPointsSeen)) return Result(arc, 0);
  if (hits_off) {
    // Puts the old value back, so the refused damage is not found again on the next call. The
    // sound still plays.
    SetWord(base, arc, kHitPoints, Word(base, arc, kHitPointsSeen));
    call(addr::StackBlock_PlayHitSound);
    return Result(arc, 0);
  }
  int32_t result = 1;
  if (int16_t(d) >= 0) {
    // For example, 9 points against 12 seen: the block survives, 9 becomes the value seen and the
    // answer is 1.
    SetByte(base, arc, kCrack, kCrackTime);
    SetWord(base, arc, kHitPointsSeen, d);
    call(addr::StackBlock_Flip);
  } else {
    call(addr::SpawnObjectType75Pair);
    // The roll writes both hit-point words, so the next call sees no change. StackBlock_Flip
    // redraws the cells of blocks 3 to 5 and therefore comes after the animation step.
    call(addr::StackBlock_RollHitPoints);
    call(addr::CurObj_StepAnimation);
    call(addr::StackBlock_Flip);
    // With an image byte of 0 after the step, the block goes on with its new hit points and the
    // answer stays 1.
    if (Byte(base, arc, kImage) != 0) result = -1;  // the last image
  }
  call(addr::StackBlock_PlayHitSound);
  Result(arc, result);
}

PPC_FUNC(StackBlock_PlayHitSound) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_PlayHitSound);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects_stage::RequestSound(call, arc, Byte(base, arc, kSoundVariant) != 0 ? kHitSoundVariant : kHitSound,
                              Byte(base, arc, kHitSide) != 0 ? kHitPositionOtherSide : kHitPosition, kHitOption);
}

// A block whose support (the right one first) is airborne or broken flies away from it.
PPC_FUNC(StackBlock_CheckSupportLaunch) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_CheckSupportLaunch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  uint32_t cause = 0;
  for (uint32_t support : {kUnderRight, kUnderLeft}) {
    const uint16_t offset = Word(base, arc, support);
    // An offset of 0 means no support on that side, so a block with both words 0, as on the
    // ground, is not launched from here. Any condition other than resting (0) in the support is a
    // cause.
    if (offset != 0 && vela::Load8(base, arc.A(5) + offset + kCondition) != 0) {
      cause = arc.A(5) + offset;
      break;
    }
  }
  if (cause == 0) return Result(arc, 0);
  arc.SetA(0, cause);
  const uint16_t x = Word(base, arc, kX);
  arc.SetDW(0, x);
  // A block at x 100 over a support at x 129 flies left; at the same x or further right it flies
  // right.
  SetWord(base, arc, kXVelocity, x < vela::Load16(base, cause + kX) ? uint16_t(-kSideSpeed) : kSideSpeed);
  call(addr::StackBlock_Launch);
}

PPC_FUNC(StackBlock_Launch) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_Launch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The caller sets the horizontal speed first, since the jitter below adds to it.
  SetByte(base, arc, kBounces, kLaunchBounces);
  SetByte(base, arc, kCondition, kAirborne);
  SetByte(base, arc, kSub, 0);
  // Old supports must go, as StackBlock_Bounce would take them for something to settle on.
  vela::Store32(base, arc.A(6) + kUnderRight, 0);
  SetWord(base, arc, kYVelocity, kLaunchSpeed);
  SetWord(base, arc, kXAcceleration, 0);
  SetWord(base, arc, kGravity, kLaunchGravity);
  // Must follow the store of kLaunchSpeed, which would otherwise overwrite the jitter.
  call(addr::StackBlock_JitterVelocity);
  call(addr::CurObj_CullAndDispatch);
}

// One random byte jitters both velocities; the y entry also takes the lowest bit of the byte above it in D0.
PPC_FUNC(StackBlock_JitterVelocity) {
  using namespace objects_stage_block_hits_detail;
  Caller call(ctx, base, addr::StackBlock_JitterVelocity);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  const uint16_t drawn = arc.DW(0);
  arc.SetDW(1, drawn);
  // The mask gives an even offset from 0 to 30, one of 16 words. A draw of 0x00B6 takes offset
  // 0x16 for x and, after the shift, 0x0A for y. The sums wrap at 16 bits, so a word with its top
  // bit set lowers the speed.
  SetWord(base, arc, kXVelocity,
          uint16_t(Word(base, arc, kXVelocity) + vela::Load16(base, GA(kJitter) + (drawn & 0x1E))));
  SetWord(base, arc, kYVelocity,
          uint16_t(Word(base, arc, kYVelocity) + vela::Load16(base, GA(kJitter) + ((drawn >> 4) & 0x1E))));
}

}  // namespace guest
