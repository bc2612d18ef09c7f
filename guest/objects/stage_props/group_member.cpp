// The group member (type 0x60): one of the six objects the group-leader prop places. It idles in place
// through a series of short actions, then leaves (at once when the stage reaction flag is raised), telling its
// leader, and travels off with rising speed, turning back at its x limits or at random, until it is low enough
// to end.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/motion.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::group_member {

// These offsets start with four nested state bytes, from the outer routine to the inner sub-step.
// Whoever moves an outer byte must see that the inner ones suit the new stage, which is why
// ChooseAction, Depart and CheckLimits store 0 in the bytes below the one they change.
inline constexpr uint32_t kRoutine = 0x02, kPhase = 0x03, kStep = 0x04, kSubStep = 0x05;
inline constexpr uint32_t kX = 0x08, kY = 0x0C, kAttribute = 0x10, kFacing = 0x12, kCue = 0x15;
inline constexpr uint32_t kDuration = 0x1A, kVariant = 0x21, kActionsLeft = 0x26, kParent = 0x28;
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelX = 0x40, kAccelY = 0x42;
inline constexpr uint32_t kParentCount = 0x80;
inline constexpr uint32_t kReactionFlag = 0x593;  // work RAM

inline constexpr uint32_t kActionCounts = 0x83A34230u, kEntry2Durations = 0x83A34240u;
inline constexpr uint32_t kEntry1Durations = 0x83A34250u, kAnimations = 0x83B51CF0u;
inline constexpr uint8_t kRest = 0, kTravelEntry = 4, kTurnEntry = 5;
// Keeps a random byte to the even offsets 0 to 14, so a draw picks one of eight words and cannot
// land on an odd address.
inline constexpr uint16_t kTableMask = 0x000E;

// The signs fit a mover that takes acceleration away from velocity: with -0x20 stored the speed
// climbs towards the positive tops that CapSpeed enforces, and with +0x20 it falls until Turn sees
// 0 or less.
inline constexpr uint16_t kRising = 0xFFE0, kSlowing = 0x0020;  // accelerations: -0x20 and +0x20
inline constexpr uint16_t kTopSpeedX = 0x200, kTopSpeedY = 0x100;
inline constexpr uint16_t kLimitHigh = 0x1E0, kLimitLow = 0x2E0, kLimitSplitY = 0xC0, kLimitMirrored = 0x1F8;
inline constexpr uint16_t kEndY = 0x100;
inline constexpr uint8_t kTurnChanceMask = 0x7F;

// State 2: the phase, then culling and display.
inline constexpr Dispatcher kState2[] = {{addr::GroupMember_RunPhase, {kPhase, 0x83A3428Cu, 2}, After::Cull}};

// Only the low byte of D0 is written here, so its upper bytes reach the animation call as the
// caller left them. Init and IdleWait clear the whole register first for that reason.
void StartEntry(Caller& call, uint8_t* base, Arc& arc, uint8_t entry) {
  arc.SetDB(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

// The animation steps, and the frame's cue byte is tested.
bool StepToCue(Caller& call, uint8_t* base, Arc& arc) {
  // The animation must step before the cue is read, so that the answer belongs to the frame now
  // showing and not to the one before it.
  call(addr::CurObj_StepAnimation);
  const uint8_t cue = vela::Load8(base, arc.A(6) + kCue);
  arcade::SetResultFlags(arc, cue, arcade::Size::Byte);
  return cue != 0;
}

// A speed past its top stops there and stops growing.
void CapSpeed(uint8_t* base, uint32_t velocity, uint32_t acceleration, uint16_t top) {
  // The difference is tested as a signed word, so a speed exactly at its top passes untouched.
  // With top 0x200 and growth of 0x20, the speed goes 0x1E0, 0x200, 0x220, and only the last is
  // pulled back to 0x200 and has its acceleration cleared.
  if (int16_t(uint16_t(vela::Load16(base, velocity) - top)) > 0) {
    vela::Store16(base, velocity, top);
    vela::Store16(base, acceleration, 0);
  }
}

}  // namespace objects::stage_props::group_member

PUGIL_OBJECT_DISPATCHER(objects::stage_props::group_member::kState2, GroupMember_RunPhase, 0)

PPC_FUNC(GroupMember_Init) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 6);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arcade::SetResultFlags(arc, variant, arcade::Size::Byte);
  // Only variant 0 draws its own number of actions; the other variants go on with the count
  // already held at +0x26.
  if (variant == 0) {
    vela::Store16(base, object + kActionsLeft,
                  objects::stage_props::TableWordByRandom(call, base, arc, kActionCounts, kTableMask));
  }
  call(addr::Arcade_RandomByte);
  // Facing starts as 0 or 1 at random. Later changes flip bit 0 only, so it stays within those two
  // values.
  arc.SetDB(0, uint8_t(arc.DB(0) & 1));
  vela::Store8(base, object + kFacing, arc.DB(0));
  arc.SetDL(0, 0);
  StartEntry(call, base, arc, kRest);
}

PPC_FUNC(GroupMember_IdleAction) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_IdleAction);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!StepToCue(call, base, arc)) return;
  // The step has to advance before ChooseAction runs. When that routine ends the idle phase it
  // sets the step back to 0, and advancing afterwards would make the departure begin one step too
  // late.
  arcade::NextState(base, arc.A(6) + kStep);
  call(addr::GroupMember_ChooseAction);
}

PPC_FUNC(GroupMember_ChooseAction) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_ChooseAction);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t reaction = vela::Load8(base, arc.A(5) + kReactionFlag);
  arcade::SetResultFlags(arc, reaction, arcade::Size::Byte);
  // A raised reaction flag ends the idling at once and leaves the count alone. Otherwise the count
  // drops first and is tested afterwards, so a count of 3 gives two more actions and the third
  // visit sends the member off.
  if (reaction == 0 && objects::stage_props::CountDownWord(base, arc, object + kActionsLeft) != 0) {
    vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) ^ 1));
    // This first random byte only reaches the flags before the second draw replaces it. The call
    // still takes its turn in the random sequence, so dropping it would shift the values drawn
    // later.
    call(addr::Arcade_RandomByte);
    arcade::SetResultFlags(arc, arc.DB(0), arcade::Size::Byte);
    call(addr::Arcade_RandomByte);
    // Bit 1 of the draw decides between the two actions: 2 selects animation entry 1 and its
    // durations, 0 selects entry 2 and its own table.
    arc.SetDW(0, uint16_t(arc.DB(0) & 2));
    arcade::SetResultFlags(arc, arc.DW(0), arcade::Size::Word);
    const bool entry1 = arc.DW(0) != 0;
    const uint32_t durations = entry1 ? kEntry1Durations : kEntry2Durations;
    vela::Store16(base, object + kDuration,
                  objects::stage_props::TableWordByRandom(call, base, arc, durations, kTableMask));
    StartEntry(call, base, arc, entry1 ? 1 : 2);
    return;
  }
  // The member leaves the idle phase and its leader counts one child fewer.
  vela::Store8(base, object + kPhase, 2);
  // Step and sub-step go back to 0 because phase 2 starts with Depart, which waits for one more
  // cue before the member moves.
  vela::Store8(base, object + kStep, 0);
  vela::Store8(base, object + kSubStep, 0);
  const uint32_t parent = vela::Load32(base, object + kParent);
  arc.SetA(0, parent);
  // The leader is told exactly here, as the phase changes, so each member is taken off the count
  // once. The parent link must still point at the leader; the byte subtraction would wrap from 0
  // to 255.
  const uint8_t count = vela::Load8(base, parent + kParentCount);
  vela::Store8(base, parent + kParentCount, uint8_t(count - 1));
  arcade::SetCounterFlags(arc, count, uint8_t(count - 1), arcade::Size::Byte, false);
}

PPC_FUNC(GroupMember_IdleWait) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_IdleWait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!StepToCue(call, base, arc)) return;
  // The duration drops only on frames whose cue byte is set, because StepToCue returns early on
  // the others. It therefore counts animation cues, not frames.
  if (objects::stage_props::CountDownWord(base, arc, object + kDuration) != 0) return;
  // Back to step 0 and the resting animation, so that IdleAction waits for its next cue and then
  // chooses again.
  vela::Store8(base, object + kStep, 0);
  arc.SetDL(0, 0);
  StartEntry(call, base, arc, kRest);
}

PPC_FUNC(GroupMember_Depart) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_Depart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!StepToCue(call, base, arc)) return;
  arcade::NextState(base, object + kStep);
  vela::Store8(base, object + kSubStep, 0);
  // Both speeds start from rest with both accelerations set. The top of 0x200 in x takes sixteen
  // steps of 0x20 to reach, the top of 0x100 in y only eight.
  vela::Store16(base, object + kVelocityX, 0);
  vela::Store16(base, object + kAccelX, kRising);
  vela::Store16(base, object + kVelocityY, 0);
  vela::Store16(base, object + kAccelY, kRising);
}

PPC_FUNC(GroupMember_StartTravel) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_StartTravel);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, arc.A(6) + kSubStep);
  StartEntry(call, base, arc, kTravelEntry);
}

PPC_FUNC(GroupMember_StartTurn) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_StartTurn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubStep);
  // Only the x acceleration is reversed, so the member goes on sinking while it brakes. From the
  // full 0x200 it needs sixteen steps to stop.
  vela::Store16(base, object + kAccelX, kSlowing);
  StartEntry(call, base, arc, kTurnEntry);
}

PPC_FUNC(GroupMember_Turn) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_Turn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  call(addr::CurObj_StepAnimation);
  objects::stage_props::MoveMirroredByFacing(call, base, arc);
  const uint16_t speed = vela::Load16(base, object + kVelocityX);
  arcade::SetResultFlags(arc, speed, arcade::Size::Word);
  // Speeds grow from 0 in units of 0x20 and the top is a multiple of that, so braking arrives at
  // exactly 0 and the next run starts from rest.
  if (int16_t(speed) <= 0) {
    vela::Store8(base, object + kStep, 2);
    vela::Store8(base, object + kSubStep, 0);
    vela::Store16(base, object + kAccelX, kRising);
    // Facing flips only after the speed has run out and the last move has been made, since the
    // mover mirrors x by this byte. An earlier flip would throw the remaining speed the other way.
    vela::Store8(base, object + kFacing, uint8_t(vela::Load8(base, object + kFacing) ^ 1));
  }
  CapSpeed(base, object + kVelocityY, object + kAccelY, kTopSpeedY);
}

PPC_FUNC(GroupMember_CheckLimits) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_CheckLimits);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t y = vela::Load16(base, object + kY), x = vela::Load16(base, object + kX);
  const auto below = [](uint16_t value, uint16_t limit) { return int16_t(uint16_t(value - limit)) < 0; };
  const auto above = [](uint16_t value, uint16_t limit) { return int16_t(uint16_t(value - limit)) > 0; };
  bool turn;
  if (vela::Load8(base, object + kFacing) != 0) {
    // A member with facing set moves towards larger x, and its limit depends on height. At y 0xB0
    // and x 0x1F0 it turns, being past 0x1E0; from y 0xC0 on the limit is 0x2E0 and the same x
    // lets it continue.
    turn = above(x, below(y, kLimitSplitY) ? kLimitHigh : kLimitLow);
  } else {
    turn = below(x, kLimitMirrored);
  }
  if (!turn) {
    call(addr::Arcade_RandomByte);
    // Seven bits are kept and only the value 0 turns the member, one chance in 128 for each check.
    // No byte is drawn when a limit has already decided.
    arc.SetDB(0, uint8_t(arc.DB(0) & kTurnChanceMask));
    arcade::SetResultFlags(arc, arc.DB(0), arcade::Size::Byte);
    turn = arc.DB(0) == 0;
  }
  if (turn) {
    vela::Store8(base, object + kStep, 4);
    vela::Store8(base, object + kSubStep, 0);
  }
  // The end test comes last so that it wins over a turn chosen just above: its zeros replace step
  // 4. A y of exactly 0x100 already ends the travel.
  if (!below(y, kEndY)) {
    arcade::NextState(base, object + kRoutine);
    vela::Store8(base, object + kPhase, 0);
    vela::Store8(base, object + kStep, 0);
    vela::Store8(base, object + kSubStep, 0);
  }
}

PPC_FUNC(GroupMember_Travel) {
  using namespace objects::stage_props::group_member;
  Caller call(ctx, base, addr::GroupMember_Travel);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Limits are looked at only on cue frames and before the move. The move below still happens in
  // the old direction, and a turn chosen here starts with the next dispatch.
  if (StepToCue(call, base, arc)) call(addr::GroupMember_CheckLimits);
  objects::stage_props::MoveMirroredByFacing(call, base, arc);
  CapSpeed(base, object + kVelocityX, object + kAccelX, kTopSpeedX);
  CapSpeed(base, object + kVelocityY, object + kAccelY, kTopSpeedY);
}

}  // namespace guest
