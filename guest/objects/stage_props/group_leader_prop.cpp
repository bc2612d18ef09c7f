// The group-leader prop: a stage background object of fourteen variants. One set-up places a group of six
// type 0x60 members and counts them; the idle run animates in bursts between random pauses and moves on, at a
// pause, once its whole group has gone; another run answers the stage reaction flag with one sound.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::group_leader {

inline constexpr uint32_t kRoutine = 0x02, kSoundDone = 0x03, kCue = 0x15, kPause = 0x1A, kVariant = 0x21;
// Count of the group's members: the spawn step adds one for each member it places, and the idle
// run reads zero as the whole group gone.
inline constexpr uint32_t kMembers = 0x80;
inline constexpr uint32_t kReactionFlag = 0x593;  // work RAM

inline constexpr uint32_t kAnimations = 0x83B4F928u;
// The Y and X tables hold six words each, one per member, and the pause table holds eight words.
inline constexpr uint32_t kMemberY = 0x83A33E34u, kMemberX = 0x83A33E40u, kPauses = 0x83A33E4Cu;
// The mask keeps bits 1 to 3 of a random draw, which gives an even byte offset from 0 to 14 and so
// one of the eight pause words.
inline constexpr uint16_t kGroupSize = 6, kPauseMask = 0x000E;

// What each member starts with.
inline constexpr uint8_t kMemberType = 0x60, kMemberPlane = 4;
inline constexpr uint16_t kMemberRow = 0x0050;

inline constexpr uint16_t kReactionSound = 0x01A1;
inline constexpr uint32_t kReactionPosition = 0x00071020u;  // the centre, no sweep
inline constexpr uint16_t kReactionOption = 0x0050;

// The row order matters: the dispatchers below pick their row by number, 0 for set-up and 1 for
// run.
inline constexpr Dispatcher kByVariant[] = {
    {addr::GroupLeaderProp_SetupByVariant, {kVariant, 0x83A33E5Cu, 14, IndexForm::Word, true}},
    {addr::GroupLeaderProp_RunByVariant, {kVariant, 0x83A33E94u, 14, IndexForm::Word, true}},
};

// Uses the variant as the entry number. The object is read from A6 at the time of the call, so A6
// must still hold it.
void StartAnimation(Caller& call, uint8_t* base, Arc& arc) {
  arc.SetDB(0, vela::Load8(base, arc.A(6) + kVariant));
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromListEx);
}

}  // namespace objects::stage_props::group_leader

PUGIL_OBJECT_DISPATCHER(objects::stage_props::group_leader::kByVariant, GroupLeaderProp_SetupByVariant, 0)
PUGIL_OBJECT_DISPATCHER(objects::stage_props::group_leader::kByVariant, GroupLeaderProp_RunByVariant, 1)

PPC_FUNC(GroupLeaderProp_Setup) {
  using namespace objects::stage_props::group_leader;
  Caller call(ctx, base, addr::GroupLeaderProp_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, arc.A(6) + kRoutine);
  StartAnimation(call, base, arc);
}

PPC_FUNC(GroupLeaderProp_SpawnGroup) {
  using namespace objects::stage_props::group_leader;
  Caller call(ctx, base, addr::GroupLeaderProp_SpawnGroup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t leader = arc.A(6);
  arcade::NextState(base, leader + kRoutine);
  // D6 is the byte offset into both place tables. It is cleared whole because the loop changes its
  // low byte but reads it as a word: 0, 2, 4 and so on to 10.
  arc.SetDL(6, 0);
  // The counter is unsigned and has no loop condition, so the exit at zero inside the body must
  // come before the decrement. It runs from 5 to 0, six passes.
  for (uint16_t left = kGroupSize - 1;; --left) {
    arc.SetDW(5, left);
    call(addr::Obj_Alloc);
    if (arcade::Equal(arc)) break;  // the free list is empty: the group stays smaller
    const uint32_t member = arc.A(4);
    const uint32_t slot = arc.DW(6);
    vela::Store8(base, member + 0x00, 1);
    vela::Store8(base, member + 0x20, kMemberType);
    vela::Store8(base, member + 0x21, 0);
    vela::Store8(base, member + 0x25, kMemberPlane);
    vela::Store16(base, member + 0x06, kMemberRow);
    vela::Store16(base, member + 0x08, vela::Load16(base, GA(kMemberX) + slot));
    vela::Store16(base, member + 0x0C, vela::Load16(base, GA(kMemberY) + slot));
    // Each member keeps its leader's address, which ties it to the object that holds the count.
    vela::Store32(base, member + 0x28, leader);
    // Counted only after a successful allocation, so a short group has a matching count. The byte
    // is added to, not set, so it has to be zero beforehand.
    vela::Store8(base, leader + kMembers, uint8_t(vela::Load8(base, leader + kMembers) + 1));
    arc.SetDB(6, uint8_t(arc.DB(6) + 2));
    if (left == 0) {
      // A full group leaves D5 one below zero, as a counted loop would; an early exit leaves the
      // pass number it stopped at.
      arc.SetDW(5, 0xFFFF);
      break;
    }
  }
  StartAnimation(call, base, arc);
}

PPC_FUNC(GroupLeaderProp_Idle) {
  using namespace objects::stage_props::group_leader;
  Caller call(ctx, base, addr::GroupLeaderProp_Idle);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t leader = arc.A(6);
  const uint16_t pause = objects::stage_props::CountDownWord(base, arc, leader + kPause);
  // The test is signed: zero and negative words (0xFFFF is -1) mean the animation runs, and only a
  // positive word is a pause.
  if (int16_t(pause) > 0) {
    // A pause: the animation stands still, and the leader moves on once its group has gone.
    const uint8_t members = vela::Load8(base, leader + kMembers);
    arcade::SetResultFlags(arc, members, arcade::Size::Byte);
    // The rest of the pause is not waited out. A group that goes during a burst is noticed only at
    // the next pause.
    if (members == 0) arcade::NextState(base, leader + kRoutine);
    return;
  }
  call(addr::CurObj_StepAnimationEx);
  // Read after the animation step, so a cue raised by that step ends the burst at once.
  const uint8_t cue = vela::Load8(base, leader + kCue);
  arcade::SetResultFlags(arc, cue, arcade::Size::Byte);
  if (cue == 0) return;
  // Taken down so that one cue gives one pause; left up, it would end the next burst after a
  // single step.
  vela::Store8(base, leader + kCue, 0);
  call(addr::Arcade_RandomByte);
  // For example, a draw of 0x5B becomes 0x0A, the sixth pause word.
  arc.SetDW(0, uint16_t(arc.DW(0) & kPauseMask));
  vela::Store16(base, leader + kPause, vela::Load16(base, GA(kPauses) + arc.DW(0)));
}

PPC_FUNC(GroupLeaderProp_ReactionSound) {
  using namespace objects::stage_props::group_leader;
  Caller call(ctx, base, addr::GroupLeaderProp_ReactionSound);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t leader = arc.A(6);
  const uint8_t flag = vela::Load8(base, arc.A(5) + kReactionFlag);
  arcade::SetResultFlags(arc, flag, arcade::Size::Byte);
  if (flag != 0) {
    const uint8_t done = vela::Load8(base, leader + kSoundDone);
    arcade::SetResultFlags(arc, done, arcade::Size::Byte);
    if (done == 0) {
      // Moving the byte off zero is what keeps the sound from repeating while the flag stays up.
      arcade::NextState(base, leader + kSoundDone);
      objects::stage_props::RequestSoundSaved(call, arc, kReactionSound, kReactionPosition, kReactionOption);
    }
  }
  // Reached on every path, so the animation keeps running whether or not the sound was requested.
  call(addr::CurObj_StepAnimationEx);
}

}  // namespace guest
