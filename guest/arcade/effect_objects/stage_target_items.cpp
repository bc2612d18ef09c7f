// The target items: the group controller's type-9 children. A triggered item enters at a screen edge, walks to
// the middle, drops, is thrown up (from then on the players can hit it), bounces once more and walks off. A hit
// item bursts into seven pieces; either way the finished item counts the remaining items down and waits again.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace stage_target_items_detail {

namespace em = effect_modules;
namespace f = effect_modules::field;

// Item fields beyond the common ones.
constexpr uint32_t kMotion80 = 0x80, kByte84 = 0x84, kVelocityY = 0x90, kGravity = 0x94;
constexpr uint32_t kGap1 = 0x98, kGap2 = 0x9A, kVelocityX = 0x9C, kWalkSpeed = 0x9E;

constexpr uint32_t kHitWords = 0x83A34CFCu;      // 16 words
// The entry side is 0 or 2, so it serves directly as the byte offset of the word.
constexpr uint32_t kWalkSpeeds = 0x83A34D1Cu;    // 2 words, by entry side
constexpr uint32_t kThrowSpeeds = 0x83A34D20u;   // 4 longs
constexpr uint32_t kBounceSpeeds = 0x83A34D30u;  // 2 longs
constexpr uint32_t kSubStates = 0x83A34D38u;     // 6 routines
constexpr uint32_t kTriggerCounter = 0x83C19EFFu;
constexpr uint32_t kThrown = 0x83C19E00u;

// kWaiting and kHittable are values of the active byte, and both are nonzero; kHittableByte goes
// into the separate byte +0x10.
constexpr uint8_t kWaiting = 2, kHittable = 1, kHittableByte = 2, kPieceType = 0x73, kPieces = 7;
constexpr uint16_t kNoGap = 0x100, kEnterY = 0xD6, kRightEdge = 0x180, kRecycledY = 0x100;
// The first two bound X, the last two Y. The walk-in window of 160 to 223 is 64 pixels wide, so a
// walk speed of up to 64 cannot step over it.
constexpr uint16_t kWalkStopFrom = 0xA0, kWalkStopBelow = 0xE0, kDropBelow = 0xA0, kBounceBelow = 0x28;
constexpr uint16_t kKnockSpeed = 2, kPlayerReach = 24;
constexpr uint32_t kFall = 0xFFFFC000u;  // -0.25 pixels per frame per frame
// Speeds are 16.16 pixels per frame: 4, 3, 4.75 and 2.5. Against kFall, a rise of 4 lasts 16 steps
// and climbs 34 pixels; the throw's 4.75 lasts 19 steps and climbs 47.5.
constexpr uint32_t kKnockRise = 0x40000, kKnockHop = 0x30000, kThrowRise = 0x4C000, kBounceRise = 0x28000;
constexpr uint8_t kKnockFirstHop = 6, kKnockLastHop = 8, kLandingAnimation = 3;

// Moves whole pixels and leaves the fraction below them alone; a leftward speed such as 0xFFFE
// (-2) works through 16-bit wrap.
void AddToXWord(uint8_t* base, uint32_t item, uint16_t by) {
  em::SetWord(base, item, f::kX, uint16_t(em::Word(base, item, f::kX) + by));
}
// Adds a 16.16 speed to the long at X, whose high word is the pixel position that the word
// accesses read.
void AddToXLong(uint8_t* base, uint32_t item, uint32_t by) {
  vela::Store32(base, item + f::kX, vela::Load32(base, item + f::kX) + by);
}

// A gravity step; true when the item now falls (its new vertical velocity is negative).
bool Gravity(Caller& call, uint8_t* base) {
  // The routine reports the sign of the new velocity through FR, so FR must be read before another
  // call changes it.
  call(addr::TargetItem_ApplyGravity);
  return Arc(base).FR() < 0;
}

void StepAndDraw(Caller& call) {
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// D0 = entry, then that entry of the list A0 holds.
void StartFromHeldList(Caller& call, uint8_t* base, uint8_t entry) {
  // The shared helper sets just the low byte of D0, so the upper bytes are cleared first.
  Arc(base).SetDL(0, 0);
  em::StartFromHeldList(call, base, entry);
}

// The mask sets both range and alignment: 0x1E gives even offsets 0 to 30 for 16 words, 4 gives 0
// or 4 for a pair of longs. The offset is left in D0.w as well.
uint16_t RandomOffset(Caller& call, uint8_t* base, uint16_t mask) {
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  const uint16_t offset = uint16_t(arc.DW(0) & mask);
  arc.SetDW(0, offset);
  return offset;
}

void MeasureGap(Caller& call, uint8_t* base, uint32_t item, uint32_t player, uint32_t gap) {
  Arc arc(base);
  // An inactive player leaves the gap at its earlier value.
  if (vela::Load8(base, player) == 0) return;
  arc.SetA(1, player);
  call(addr::TargetItem_GapToPlayer);
  em::SetWord(base, item, gap, arc.DW(0));
}

}  // namespace stage_target_items_detail

namespace sti = stage_target_items_detail;

// Writes one word to both the result and the reacted field, so Run sees no hit until something
// changes the result. The table words must not be negative, because Run takes a negative result as
// the end of the item.
PPC_FUNC(TargetItem_PickHitWord) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::TargetItem_PickHitWord);
  Arc arc(base);
  const uint16_t offset = sti::RandomOffset(call, base, 0x1E);
  const uint16_t word = vela::Load16(base, GA(sti::kHitWords) + offset);
  arc.SetDW(1, word);
  const uint32_t item = arc.A(6);
  em::SetWord(base, item, em::field::kResult, word);
  em::SetWord(base, item, em::field::kReacted, word);
}

// Run's path for a negative result. Both hit words return to 0, which keeps them equal, and the
// item turns to the side given by its side byte.
PPC_FUNC(EffectObj_StartFacingFrom54) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObj_StartFacingFrom54);
  const uint32_t item = Arc(base).A(6);
  em::Advance(base, item, f::kState);
  em::SetWord(base, item, f::kResult, 0);
  em::SetWord(base, item, f::kReacted, 0);
  const uint8_t side = em::Byte(base, item, f::kSideByte);
  em::SetByte(base, item, f::kFacing, side);
  em::SetByte(base, item, f::kDirection, side);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(TargetItem_Knock) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Knock);
  Arc arc(base);
  const uint32_t item = arc.A(6);
  // D1.w is the hit word, loaded by Run before the call. Recording it makes each new result knock
  // the item once instead of on every step.
  em::SetWord(base, item, f::kReacted, arc.DW(1));
  vela::Store32(base, item + sti::kGravity, sti::kFall);
  em::SetWord(base, item, sti::kWalkSpeed, sti::kKnockSpeed);
  em::SetByte(base, item, f::kFacing, 0);
  // Side 0 sends the item left at -2, any other side right at +2. The speed goes into the walk
  // speed, which the hop routines do not read, so it first shows when the item walks off.
  if (em::Byte(base, item, f::kSideByte) == 0) {
    em::SetByte(base, item, f::kFacing, 1);
    em::SetWord(base, item, sti::kWalkSpeed, uint16_t(0u - sti::kKnockSpeed));
  }
  // Before the last hop, the item is thrown back into the first one. Phase 2 is nonzero, so Bounce
  // goes straight to its landing test. From sub-state 8 on, the item repeats the last hop with a
  // smaller rise.
  if (em::Byte(base, item, f::kSubState) < sti::kKnockLastHop) {
    em::SetByte(base, item, f::kSubState, sti::kKnockFirstHop);
    em::SetByte(base, item, f::kPhase, 2);
    vela::Store32(base, item + sti::kVelocityY, sti::kKnockRise);
  } else {
    em::SetByte(base, item, f::kSubState, sti::kKnockLastHop);
    vela::Store32(base, item + sti::kVelocityY, sti::kKnockHop);
  }
  sti::StepAndDraw(call);
}

// Does nothing until the trigger byte is set. An even trigger counter brings the item in from X 0
// with side 2, an odd one from X 384 with side 0.
PPC_FUNC(TargetItem_Enter) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Enter);
  Arc arc(base);
  const uint32_t item = arc.A(6);
  if (em::Byte(base, item, f::kTrigger) == 0) return;
  uint8_t side = 2;
  em::SetWord(base, item, f::kX, 0);
  em::SetWord(base, item, f::kY, sti::kEnterY);
  if ((vela::Load8(base, GA(sti::kTriggerCounter)) & 1) != 0) {
    side = 0;
    em::SetWord(base, item, f::kX, sti::kRightEdge);
  }
  arc.SetDL(0, side);
  em::Advance(base, item, f::kSubState);
  em::SetByte(base, item, f::kFacing, 0);
  // The side is kept because Drop uses it again to choose the pair of throw speeds.
  em::SetByte(base, item, f::kStrength, side);
  const uint16_t speed = vela::Load16(base, GA(sti::kWalkSpeeds) + side);
  em::SetWord(base, item, sti::kWalkSpeed, speed);
  if (int16_t(speed) < 0) em::SetByte(base, item, f::kFacing, 1);
  // A fresh word replaces the one from the item's previous round, so an old hit cannot set off
  // Knock. The call overwrites D0, which the animation start reloads.
  call(addr::TargetItem_PickHitWord);
  em::SetByte(base, item, f::kByte10, 0);
  sti::StartFromHeldList(call, base, 0);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(TargetItem_WalkIn) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_WalkIn);
  const uint32_t item = Arc(base).A(6);
  sti::AddToXWord(base, item, em::Word(base, item, sti::kWalkSpeed));
  const uint16_t x = em::Word(base, item, f::kX);
  // The window works from both edges: at 2 pixels a step, an item from X 0 stops at 160 and one
  // from 384 stops at 222.
  if (x >= sti::kWalkStopFrom && x < sti::kWalkStopBelow) {
    em::Advance(base, item, f::kSubState);
    // Drop must begin from rest. The walk speed is left as it is, so the item keeps drifting
    // sideways while it falls.
    vela::Store32(base, item + sti::kVelocityY, 0);
    vela::Store32(base, item + sti::kGravity, sti::kFall);
  }
  sti::StepAndDraw(call);
}

PPC_FUNC(TargetItem_ApplyGravity) {
  (void)ctx;
  Arc arc(base);
  const uint32_t item = arc.A(6);
  // Y moves by the old velocity before gravity changes it, so the first step from rest does not
  // move the item: the steps are 0, -0.25, -0.5 and so on.
  const uint32_t velocity = vela::Load32(base, item + sti::kVelocityY);
  vela::Store32(base, item + effect_modules::field::kY, vela::Load32(base, item + effect_modules::field::kY) + velocity);
  const uint32_t next = velocity + vela::Load32(base, item + sti::kGravity);
  vela::Store32(base, item + sti::kVelocityY, next);
  arcade::SetResultFlags(arc, next, arcade::Size::Long);
}

// Expects the player in A1 and the item in A6, and answers in D0.w. Player X 200 and item X 150
// give 50 - 24 = 26; a distance of 20 is within reach and gives 0.
PPC_FUNC(TargetItem_GapToPlayer) {
  namespace em = effect_modules;
  (void)ctx;
  Arc arc(base);
  const int16_t apart = int16_t(em::Word(base, arc.A(1), em::field::kX) - em::Word(base, arc.A(6), em::field::kX));
  const uint16_t distance = apart < 0 ? uint16_t(0u - uint16_t(apart)) : uint16_t(apart);
  const uint16_t gap = uint16_t(distance - sti::kPlayerReach);
  if (int16_t(gap) < 0) {
    arcade::ReturnAnswer(arc, 0, 0);
    return;
  }
  arc.SetDW(0, gap);
  arcade::SetResultFlags(arc, gap, arcade::Size::Word);
}

PPC_FUNC(TargetItem_Burst) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Burst);
  Arc arc(base);
  const uint32_t item = arc.A(6);
  // The pieces start at the same point; the first has variant 0 and the rest 1. If the pool runs
  // dry, fewer pieces appear, but the state still advances.
  for (uint8_t i = 0; i < sti::kPieces; ++i) {
    call(addr::Obj_Alloc);
    if (arc.FR() == 0) break;
    const uint32_t piece = arc.A(4);
    em::SetByte(base, piece, f::kActive, 1);
    em::SetByte(base, piece, f::kType, sti::kPieceType);
    em::SetWord(base, piece, f::kX, em::Word(base, item, f::kX));
    em::SetWord(base, piece, f::kY, em::Word(base, item, f::kY));
    em::SetByte(base, piece, f::kStrength, 1);
    const uint8_t facing = em::Byte(base, item, f::kFacing);
    em::SetByte(base, piece, f::kDirection, facing);
    em::SetByte(base, piece, f::kFacing, facing);
    em::SetByte(base, piece, f::kVariant, i == 0 ? 0 : 1);
  }
  em::Advance(base, item, f::kState);
}

// Returns the item to its waiting state without giving up its slot: the active byte stays nonzero.
// The trigger has to be cleared, or Enter would send the item in again at once.
PPC_FUNC(TargetItem_Recycle) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Recycle);
  const uint32_t item = Arc(base).A(6);
  call(addr::Fight_CountDownTargetItems);
  em::SetByte(base, item, f::kState, 2);
  em::SetByte(base, item, f::kSubState, 0);
  em::SetByte(base, item, f::kPhase, 0);
  em::SetByte(base, item, sti::kByte84, 0);
  em::SetByte(base, item, f::kTrigger, 0);
  em::SetWord(base, item, f::kY, sti::kRecycledY);
  em::SetByte(base, item, f::kActive, sti::kWaiting);
}

PPC_FUNC(TargetItem_Init) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Init);
  const uint32_t item = Arc(base).A(6);
  em::Advance(base, item, f::kState);
  // Clears +0x80 to +0x8F, which includes byte +0x84. Velocity and gravity lie above that range
  // and are set by WalkIn before Drop uses them.
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, item + sti::kMotion80 + 4 * i, 0);
  em::SetWord(base, item, sti::kGap1, sti::kNoGap);
  em::SetWord(base, item, sti::kGap2, sti::kNoGap);
  em::SetByte(base, item, f::kByte10, 0);
  em::SetByte(base, item, f::kFacing, 0);
  call(addr::TargetItem_PickHitWord);
}

PPC_FUNC(TargetItem_Drop) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Drop);
  Arc arc(base);
  const uint32_t item = arc.A(6);
  sti::AddToXWord(base, item, em::Word(base, item, sti::kWalkSpeed));
  sti::Gravity(call, base);
  // From Y 214 with no fraction, the 22nd step brings the item to 156.25, the first position below
  // 160, and the throw follows.
  if (em::Word(base, item, f::kY) < sti::kDropBelow) {
    em::Advance(base, item, f::kSubState);
    vela::Store8(base, GA(sti::kThrown), 1);
    vela::Store32(base, item + sti::kVelocityY, sti::kThrowRise);
    uint16_t offset = sti::RandomOffset(call, base, 4);
    // Side times 4 selects the pair and the random 0 or 4 one of its two longs: side 0 reaches
    // offsets 0 and 4, side 2 reaches 8 and 12.
    offset = uint16_t((offset & 0xFF00) | uint8_t(offset + em::Byte(base, item, f::kStrength) * 4));
    arc.SetDW(0, offset);
    vela::Store32(base, item + sti::kVelocityX, vela::Load32(base, GA(sti::kThrowSpeeds) + offset));
  }
  sti::StepAndDraw(call);
}

PPC_FUNC(TargetItem_Bounce) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Bounce);
  const uint32_t item = Arc(base).A(6);
  sti::AddToXLong(base, item, vela::Load32(base, item + sti::kVelocityX));
  if (em::Byte(base, item, f::kPhase) == 0) {
    // The item becomes hittable at the top of the throw, on the step where its velocity first
    // turns negative. With 4.75 that is the 20th step.
    if (sti::Gravity(call, base)) {
      em::Advance(base, item, f::kPhase);
      em::SetByte(base, item, f::kByte10, sti::kHittableByte);
      em::SetByte(base, item, f::kActive, sti::kHittable);
    }
  } else if (sti::Gravity(call, base) && em::Word(base, item, f::kY) < sti::kBounceBelow) {
    // Landing needs a falling item with Y from 0 to 39; Y is unsigned, so a value below 0 would
    // read as large and miss the test. The phase returns to 0 for the next round.
    em::Advance(base, item, f::kSubState);
    em::SetByte(base, item, f::kPhase, 0);
    em::SetByte(base, item, f::kFacing, 0);
    // The second bounce draws its own horizontal speed, so the item may turn around here; its
    // facing follows the sign.
    const uint16_t offset = sti::RandomOffset(call, base, 4);
    const uint32_t speed = vela::Load32(base, GA(sti::kBounceSpeeds) + offset);
    vela::Store32(base, item + sti::kVelocityX, speed);
    if (int32_t(speed) < 0) em::SetByte(base, item, f::kFacing, 1);
    vela::Store32(base, item + sti::kVelocityY, sti::kBounceRise);
  }
  sti::StepAndDraw(call);
}

PPC_FUNC(TargetItem_LastHop) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_LastHop);
  const uint32_t item = Arc(base).A(6);
  sti::AddToXLong(base, item, vela::Load32(base, item + sti::kVelocityX));
  // Gravity stands first in the test because it also moves the item, and it has to run on every
  // step.
  if (sti::Gravity(call, base) && em::Word(base, item, f::kY) < sti::kBounceBelow) {
    em::Advance(base, item, f::kSubState);
    sti::StartFromHeldList(call, base, sti::kLandingAnimation);
  }
  sti::StepAndDraw(call);
}

PPC_FUNC(TargetItem_WalkOff) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::TargetItem_WalkOff);
  const uint32_t item = Arc(base).A(6);
  // The item walks until it is no longer visible, then leaves through the shared state advance,
  // without a draw on that step.
  if (em::Byte(base, item, em::field::kVisible) == 0) {
    call(addr::EffectObj_AdvanceStateAndStart);
    return;
  }
  sti::AddToXWord(base, item, em::Word(base, item, sti::kWalkSpeed));
  sti::StepAndDraw(call);
}

PPC_FUNC(TargetItem_MeasurePlayerGaps) {
  namespace em = effect_modules;
  Caller call(ctx, base, addr::TargetItem_MeasurePlayerGaps);
  const uint32_t item = Arc(base).A(6), work_ram = em::WorkRam(base);
  // A waiting item reports 0x100 for both players, so no gap from its last round remains.
  if (em::Byte(base, item, em::field::kActive) == sti::kWaiting) {
    em::SetWord(base, item, sti::kGap1, sti::kNoGap);
    em::SetWord(base, item, sti::kGap2, sti::kNoGap);
    return;
  }
  sti::MeasureGap(call, base, item, work_ram + em::kPlayer1, sti::kGap1);
  sti::MeasureGap(call, base, item, work_ram + em::kPlayer2, sti::kGap2);
}

PPC_FUNC(TargetItem_Run) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::TargetItem_Run);
  Arc arc(base);
  const uint32_t item = arc.A(6);
  call(addr::CurObj_TypeRoutine47);
  call(addr::CurObj_RunWhenPlayersIdle);
  // Read after the two calls above, so a result they write is handled in this same step. D1.w
  // passes it to Knock.
  const uint16_t hit = em::Word(base, item, f::kResult);
  arc.SetDW(1, hit);
  // This test has to come first: a negative result also differs from the reacted word and would
  // otherwise be taken for a knock.
  if (int16_t(hit) < 0) {
    call(addr::EffectObj_StartFacingFrom54);
    return;
  }
  if (hit != em::Word(base, item, f::kReacted)) {
    call(addr::TargetItem_Knock);
    return;
  }
  call(addr::TargetItem_MeasurePlayerGaps);
  // D0 is loaded after the gap measurement, which leaves its own answer in that register.
  arc.SetDL(0, em::Byte(base, item, f::kSubState));
  arcade::DispatchAt(call, base, sti::kSubStates, arcade::WordSelectorOffset(arc));
}

}  // namespace guest
