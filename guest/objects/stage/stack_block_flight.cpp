// An airborne stack block: it flies under gravity between x 29 and 355, collides with the other blocks of its
// stack while it falls, and on landing (on a block or on the ground) hops towards a free side, bounces when it
// falls fast, or settles and rests again. Hits still count in flight.
#include <cstdint>

#include "guest/arcade/player_helpers/landing.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_block_flight_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Block fields.
constexpr uint32_t kActive = 0x00, kCondition = 0x03, kSub = 0x04, kX = 0x08, kY = 0x0C, kNumber = 0x21;
constexpr uint32_t kGroup = 0x28, kXVelocity = 0x3C, kYVelocity = 0x3E, kXAcceleration = 0x40, kGravity = 0x42;
// The two support words lie side by side, so a 32-bit store or load at kUnderRight clears or tests
// both at once.
constexpr uint32_t kHitSide = 0x54, kAirborneFlag = 0x84, kUnderRight = 0x90, kUnderLeft = 0x92, kBounces = 0x9A;
// The first three are values of kCondition and the last two are values of kSub, so the two 4s are
// unrelated.
constexpr uint8_t kResting = 0, kAirborne = 2, kRemoved = 4, kSettled = 2, kOnGround = 4;
constexpr uint8_t kBounceCount = 5;

// Geometry.
constexpr uint16_t kWidth = 58, kHeight = 72, kHalfWidth = 29, kMinX = 29, kMaxX = 355;
// Half of kHeight: centres at least this far apart vertically count as a contact from above or
// below, nearer ones as a contact from the side.
constexpr uint16_t kVerticalContact = 36;

// Contact and support bits.
constexpr uint16_t kCameDown = 8, kFromBelow = 4, kOtherRight = 2, kOtherLeft = 1;
constexpr uint16_t kRightHalf = 2, kLeftHalf = 1, kBothHalves = 3;

// Speeds.
constexpr uint16_t kSideSpeed = 0x80, kKnockSpeed = 0x400, kHopSpeed = 0x200, kFastFall = 0x500;

// Work RAM and the block group.
constexpr uint32_t kGroundLevel = 0x48E, kGroupBlocks = 0x98;
constexpr uint32_t kBlockCount = 6;

constexpr uint16_t kLandSound = 90, kLandSoundOdd = 298;

uint16_t Word(uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
uint16_t Abs(uint16_t v) { return int16_t(v) < 0 ? uint16_t(-v) : v; }

// Block k of the stack, by the group's list.
uint32_t StackBlock(uint8_t* base, const Arc& arc, uint32_t k) {
  // Links between objects are 16-bit offsets from A5. The list has one word per block, so block 3
  // is found at group + 0x98 + 6.
  const uint32_t group = arc.A(5) + Word(base, arc.A(6) + kGroup);
  return arc.A(5) + Word(base, group + kGroupBlocks + 2 * k);
}

// The other blocks of the stack from block 5 down to block 0, each in A4 with its number in D4, as `visit`
// accepts them; `visit` returns false to stop.
template <typename Accept, typename Visit>
void ForOtherBlocks(uint8_t* base, Arc& arc, Accept accept, Visit visit) {
  for (uint32_t k = kBlockCount; k-- > 0;) {
    // D4 and A4 are set before the filter, so after the loop they hold the last block looked at,
    // even a skipped one.
    arc.SetDW(4, uint16_t(k));
    const uint32_t other = StackBlock(base, arc, k);
    arc.SetA(4, other);
    if (vela::Load8(base, other + kActive) == 0 || k == Byte(base, arc, kNumber) || !accept(other)) continue;
    if (!visit(other)) return;
  }
}

void LandingSound(Caller& call, Arc& arc) {
  // The request takes its arguments in D1 and D2, so the caller's registers are saved around it.
  call(addr::SaveArcadeRegisters);
  arc.SetDW(1, (arc.DL(7) & 1) != 0 ? kLandSoundOdd : kLandSound);
  // The stereo position goes in bits 8 to 15 of D2, which the request doubles less 32; bits 16 to 23 stay 0.
  const int32_t pan = int32_t(call(addr::SoundCmd_ObjectPan));
  // A pan of 40 gives (40 + 32) / 2 = 36, and the request gets 2 * 36 - 32 = 40 back.
  arc.SetDL(2, uint32_t(uint8_t((pan + 32) / 2)) << 8);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

}  // namespace objects_stage_block_flight_detail

// One frame of flight: hits first, then movement, then contacts, then the partner and the display.
// Each stage works on the position the one before it left, so the order matters.
PPC_FUNC(StackBlock_Fly) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  SetByte(base, arc, kAirborneFlag, 1);
  call(addr::StackBlock_CheckHit);
  // StackBlock_CheckHit answers -1 for broken, 1 for hit and 0 for nothing. A broken block leaves
  // here without moving or being displayed.
  const int32_t hit = int32_t(arc.DL(0));
  if (hit < 0) {
    SetByte(base, arc, kCondition, kRemoved);
    return;
  }
  if (hit > 0) {
    // A hit restarts the bounce count and throws the block up again, to the left when kHitSide is
    // 0 and to the right otherwise. Gravity keeps its value.
    SetByte(base, arc, kBounces, kBounceCount);
    vela::Store16(base, self + kYVelocity, kKnockSpeed);
    vela::Store16(base, self + kXAcceleration, 0);
    vela::Store16(base, self + kXVelocity, Byte(base, arc, kHitSide) == 0 ? uint16_t(-kSideSpeed) : kSideSpeed);
  }
  call(addr::CurObj_AccelerateAndMove);
  call(addr::StackBlock_ClampX);
  call(addr::StackBlock_SetAttribute);
  call(addr::StackBlock_CollideWithBlocks);
  // D3 collects the contacts with resting blocks only. After coming down on one, y is already
  // exactly on top of it, so the ground is tested only when there was no such contact.
  if (arc.DW(3) & kCameDown) {
    Advance(base, arc, kSub);
  } else if (arcade::Landed(call, base, arcade::LandingAnswer::D0)) {
    SetByte(base, arc, kSub, kOnGround);
    vela::Store16(base, self + kY, Word(base, arc.A(5) + kGroundLevel));
  }
  // Runs after all corrections of x and y, so that the partner is placed above the final position.
  call(addr::StackBlock_MovePartner);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(StackBlock_ClampX) {
  using namespace objects_stage_block_flight_detail;
  Arc arc(base);
  const uint32_t x = arc.A(6) + kX;
  // The limits compare as signed words, so an x that went below 0 is also brought back to 29. The
  // velocity is left as it is.
  if (int16_t(Word(base, x)) <= int16_t(kMinX)) {
    vela::Store16(base, x, kMinX);
  } else if (int16_t(Word(base, x)) >= int16_t(kMaxX)) {
    vela::Store16(base, x, kMaxX);
  }
}

PPC_FUNC(StackBlock_CollideWithBlocks) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_CollideWithBlocks);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Cleared before the early return, because StackBlock_Fly reads D3 in either case. A block that
  // rises or has no vertical speed touches nothing.
  arc.SetDL(3, 0);
  if (int16_t(Word(base, arc.A(6) + kYVelocity)) >= 0) {
    arc.SetDL(0, 0);
    return;
  }
  uint16_t contacts = 0;
  ForOtherBlocks(
      base, arc, [&](uint32_t other) { return vela::Load8(base, other + kCondition) != kRemoved; },
      [&](uint32_t) {
        call(addr::StackBlock_TestOverlap);
        contacts = uint16_t(contacts | arc.DW(0));
        arc.SetDW(3, contacts);
        return true;
      });
}

PPC_FUNC(StackBlock_TestOverlap) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_TestOverlap);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6), other = arc.A(4);
  // Both distances are biased so that one unsigned compare tests both ends: dx passes from -58 to
  // 57 and dy from -72 to 71. With self at x 130 and the other at x 100, dx is -30 + 58 = 28. The
  // biased values go on in D0 and D1, and StackBlock_ResolveOverlap takes the bias off again.
  const uint16_t dx = uint16_t(Word(base, other + kX) - Word(base, self + kX) + kWidth);
  const uint16_t dy = uint16_t(Word(base, other + kY) - Word(base, self + kY) + kHeight);
  if (dx >= 2 * kWidth || dy >= 2 * kHeight) {
    arc.SetDL(0, 0);
    arc.SetDL(1, 0);
    return;
  }
  arc.SetDW(0, dx);
  arc.SetDW(1, dy);
  // Only a resting block can be landed on. A moving one still pushes this block out of the
  // overlap, but reports no contact.
  call(vela::Load8(base, other + kCondition) != kResting ? addr::StackBlock_ResolveOverlapQuiet
                                                         : addr::StackBlock_ResolveOverlap);
}

PPC_FUNC(StackBlock_ResolveOverlap) {
  using namespace objects_stage_block_flight_detail;
  Arc arc(base);
  const uint32_t self = arc.A(6), other = arc.A(4);
  const uint16_t dy = uint16_t(arc.DW(1) - kHeight);
  // Self at y 200 over a block at y 140 has dy -60, so it is set on top at 140 + 72 = 212 and
  // reports kCameDown. A positive dy puts it below the other block instead.
  if (Abs(dy) >= kVerticalContact) {
    const bool lower = int16_t(dy) < 0;
    const uint16_t oy = Word(base, other + kY);
    vela::Store16(base, self + kY, lower ? uint16_t(oy + kHeight) : uint16_t(oy - kHeight));
    arc.SetDW(0, lower ? kCameDown : kFromBelow);
    return;
  }
  const uint16_t dx = uint16_t(arc.DW(0) - kWidth);
  const uint16_t ox = Word(base, other + kX);
  // Self at x 100 beside a block at x 140 has dx 40, so it moves to 140 - 58 = 82, reports
  // kOtherRight and turns its horizontal speed round.
  const bool right = int16_t(dx) >= 0;
  vela::Store16(base, self + kX, right ? uint16_t(ox - kWidth) : uint16_t(ox + kWidth));
  arc.SetDW(0, right ? kOtherRight : kOtherLeft);
  vela::Store16(base, self + kXVelocity, uint16_t(-Word(base, self + kXVelocity)));
  arc.SetDL(1, 0);
}

PPC_FUNC(StackBlock_ResolveOverlapQuiet) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_ResolveOverlapQuiet);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The new position and the reversed speed stay; only the contact bits are dropped.
  call(addr::StackBlock_ResolveOverlap);
  arc.SetDL(0, 0);
}

PPC_FUNC(StackBlock_LandOnBlock) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_LandOnBlock);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // The ground takes precedence over the blocks, and no support is looked for there.
  if (arcade::Landed(call, base, arcade::LandingAnswer::D0)) {
    call(addr::StackBlock_LandOnGround);
    return;
  }
  call(addr::StackBlock_FindSupport);
  // The hop goes to the side without support: right when nothing is under the right half, left
  // when only the right half is supported. With support on both sides the block stays and
  // StackBlock_Land decides.
  uint16_t vx = kSideSpeed;
  if (Word(base, self + kUnderRight) != 0) {
    vx = uint16_t(-kSideSpeed);
    if (Word(base, self + kUnderLeft) != 0) {
      call(addr::StackBlock_Land);
      return;
    }
  }
  vela::Store16(base, self + kXVelocity, vx);
  call(addr::StackBlock_Bounce);
}

PPC_FUNC(StackBlock_FindSupport) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_FindSupport);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // Clears both support words, so that offsets from an earlier place cannot remain.
  vela::Store32(base, self + kUnderRight, 0);
  arc.SetDL(3, 0);
  uint16_t supports = 0;
  ForOtherBlocks(
      base, arc, [&](uint32_t other) { return vela::Load8(base, other + kCondition) == kResting; },
      [&](uint32_t other) {
        call(addr::StackBlock_TestRestingOn);
        const uint16_t bits = arc.DW(0);
        supports = uint16_t(supports | bits);
        arc.SetDW(3, supports);
        if (bits & kRightHalf) vela::Store16(base, self + kUnderRight, uint16_t(other));
        if (bits & kLeftHalf) vela::Store16(base, self + kUnderLeft, uint16_t(other));
        // A block under both halves has just filled both words, overwriting earlier finds, so the
        // search ends there.
        return bits != kBothHalves;
      });
}

PPC_FUNC(StackBlock_TestRestingOn) {
  using namespace objects_stage_block_flight_detail;
  Arc arc(base);
  const uint32_t self = arc.A(6), other = arc.A(4);
  arc.SetDL(0, 0);
  arc.SetDL(1, 0);
  // The height must match exactly, which it does after StackBlock_ResolveOverlap has put the block
  // at the other's y + 72.
  if (uint16_t(Word(base, self + kY) - Word(base, other + kY)) != kHeight) return;
  const uint16_t dx = uint16_t(Word(base, other + kX) - Word(base, self + kX));
  if (uint16_t(dx + kWidth) >= 2 * kWidth) return;
  uint16_t bits;
  // The side the other block lies on is always supported, and the far half too when the centres
  // are less than 29 apart. So dx 10 gives both bits, dx 40 only kRightHalf and dx -30 only
  // kLeftHalf.
  if (int16_t(dx) >= 0) {
    bits = kRightHalf;
    if (dx < kHalfWidth) bits |= kLeftHalf;
  } else {
    bits = kLeftHalf;
    if (uint16_t(-dx) < kHalfWidth) bits |= kRightHalf;
  }
  arc.SetDW(0, bits);
  arc.SetDL(1, 1);
}

PPC_FUNC(StackBlock_LandOnGround) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_LandOnGround);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  vela::Store16(base, arc.A(6) + kY, Word(base, arc.A(5) + kGroundLevel));
  call(addr::StackBlock_Land);
}

PPC_FUNC(StackBlock_Land) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_Land);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Falling speeds are negative, so only a speed below -0x500 is fast: -0x510 + 0x500 is negative
  // and bounces, while exactly -0x500 gives 0 and settles.
  const bool fast = int16_t(uint16_t(Word(base, arc.A(6) + kYVelocity) + kFastFall)) < 0;
  call(fast ? addr::StackBlock_Bounce : addr::StackBlock_Settle);
}

PPC_FUNC(StackBlock_Bounce) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_Bounce);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // Counting from 5, four bounces go through and the fifth call settles the block if it has a
  // support.
  const uint8_t left = uint8_t(Byte(base, arc, kBounces) - 1);
  SetByte(base, arc, kBounces, left);
  if (left == 0) {
    if (vela::Load32(base, self + kUnderRight) != 0) {
      call(addr::StackBlock_Settle);
      return;
    }
    // Without a support the count is held at 1, so each later call comes back to this test until
    // the block has something under it.
    SetByte(base, arc, kBounces, 1);
  }
  SetByte(base, arc, kCondition, kAirborne);
  SetByte(base, arc, kSub, 0);
  // The supports are cleared only after the test above has read them. The horizontal speed is
  // kept, which is how the direction chosen in StackBlock_LandOnBlock takes effect.
  vela::Store32(base, self + kUnderRight, 0);
  vela::Store16(base, self + kYVelocity, kHopSpeed);
  LandingSound(call, arc);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(StackBlock_Settle) {
  using namespace objects_stage_block_flight_detail;
  Caller call(ctx, base, addr::StackBlock_Settle);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // The support words are kept on purpose: StackBlock_CheckSupportLaunch reads them to launch the
  // block when a support goes.
  SetByte(base, arc, kCondition, kResting);
  SetByte(base, arc, kSub, kSettled);
  SetByte(base, arc, kAirborneFlag, 0);
  // All motion must stop here, or leftover speed would carry over into the next flight.
  for (uint32_t field : {kXVelocity, kYVelocity, kXAcceleration, kGravity}) vela::Store16(base, self + field, 0);
  call(addr::StackBlock_SetAttribute);
  LandingSound(call, arc);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
