// Range M6: module 6's switch block, ending in its attack-state entry, then module 7's handlers: the ground
// attack starts by distance with their throws and hold throws, the jump attacks with the air grab and the
// air throws, and the phases of the special moves. Module 7's own switch block heads the next range.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m6_detail {

using namespace attacks;

// Module 6's switch block.
inline constexpr uint32_t kFreezeLeft = 0x92;  // the freeze steps still to run, read by module 6's dive
inline constexpr FreezeGate kFreeze{FreezeMark::StepsLeft, kFreezeLeft};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B748u, 3};

// The near and far start of a ground attack: the sub-indexes and the threshold the start stored, and the
// animation of the posture and kind.
inline constexpr uint32_t kNear = 0x89, kFar = 0x8A, kRepeat = 0x8B, kThreshold = 0x8C;
inline constexpr uint32_t kPostureAnimations = 0x83A2B788u, kPostureAnimationWords = 4;

// The one-line switches of the range.
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M6_KindSwitchA, {field::kKind, 0x83A2B6F0u, 6}},
    {addr::M6_StrengthSwitchA, {field::kStrength, 0x83A2B708u, 3}},
    {addr::M6_StrengthSwitchB, {field::kStrength, 0x83A2B714u, 3}},
    {addr::M6_StrengthSwitchC, {field::kStrength, 0x83A2B720u, 3}},
    {addr::M6_StrengthSwitchD, {field::kStrength, 0x83A2B72Cu, 3}},
    {addr::M6_KindSwitchB, {field::kKind, 0x83A2B738u, 2}},
    {addr::M6_KindSwitchC, {field::kKind, 0x83A2B740u, 2}},
};

// A jump attack: its animation starts at a sub-index chosen by whether the jump moves sideways and by the
// air-attack variant flag, then its swing sound.
inline constexpr uint32_t kAirPunch = 0x48, kAirKick = 0x4A;
struct JumpStart {
  uint32_t self, animation;
  uint8_t still, still_variant, moving, moving_variant;
  uint32_t sound;
};
inline constexpr JumpStart kJumpStarts[] = {
    {addr::M6_JumpPunchStartL, kAirPunch, 0, 0, 7, 7, 0},
    {addr::M6_JumpPunchStartM, kAirPunch, 8, 2, 1, 1, 1},
    {addr::M6_JumpPunchStartH, kAirPunch, 3, 4, 5, 6, 2},
    {addr::M6_JumpKickStartL, kAirKick, 0, 0, 3, 6, 0},
    {addr::M6_JumpKickStartM, kAirKick, 1, 1, 4, 7, 1},
    {addr::M6_JumpKickStartH, kAirKick, 2, 2, 5, 5, 0},  // the heavy kick swings with the light sound
};
void RunJumpStart(vela::PPCContext& ctx, uint8_t* base, const JumpStart& start) {
  Caller call(ctx, base, start.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Player p(base);
  const bool variant = p.U8(field::kAirVariant) != 0;
  const bool moving = p.U16(field::kVelocityX) != 0;
  const uint8_t sub_index = moving ? (variant ? start.moving_variant : start.moving)
                                   : (variant ? start.still_variant : start.still);
  arc.SetDW(1, uint16_t(start.animation));
  arc.SetDL(0, sub_index);
  call(addr::Player_SetAnimation);
  StrengthSound(call, base, start.sound);
}

}  // namespace m6_detail

#define PUGIL_M6_SWITCH(name, index) PUGIL_ATTACK_SWITCH(m6_detail::kSwitches, name, index)
PUGIL_M6_SWITCH(M6_KindSwitchA, 0)
PUGIL_M6_SWITCH(M6_StrengthSwitchA, 1)
PUGIL_M6_SWITCH(M6_StrengthSwitchB, 2)
PUGIL_M6_SWITCH(M6_StrengthSwitchC, 3)
PUGIL_M6_SWITCH(M6_StrengthSwitchD, 4)
PUGIL_M6_SWITCH(M6_KindSwitchB, 5)
PUGIL_M6_SWITCH(M6_KindSwitchC, 6)
#undef PUGIL_M6_SWITCH

// A special kind picks its attack by the kind alone; otherwise the posture picks standing, crouching or air.
PPC_FUNC(M6_PostureSwitch) {
  using namespace m6_detail;
  Caller call(ctx, base, addr::M6_PostureSwitch);
  StackFrame<0x60> frame(ctx, base);
  if (Player(base).U8(field::kSpecialKind) != 0) {
    call(addr::M6_KindSwitchA);
    return;
  }
  RunSwitch(call, base, kPostureTable, true);
}

// Module 6's attack-state entry: a running hit freeze is counted down (the steps left kept in +0x92) and
// holds the attack, also on the step that counts it to 0; otherwise the posture switch runs.
PPC_FUNC(M6_AttackState) {
  using namespace m6_detail;
  Caller call(ctx, base, addr::M6_AttackState);
  StackFrame<0x60> frame(ctx, base);
  if (Player(base).U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, kFreeze);
    return;
  }
  call(addr::M6_PostureSwitch);
}

#define PUGIL_M6_JUMP_START(name, index)                              \
  PPC_FUNC(name) {                                                    \
    static_assert(m6_detail::kJumpStarts[index].self == addr::name);  \
    m6_detail::RunJumpStart(ctx, base, m6_detail::kJumpStarts[index]); \
  }
PUGIL_M6_JUMP_START(M6_JumpPunchStartL, 0)
PUGIL_M6_JUMP_START(M6_JumpPunchStartM, 1)
PUGIL_M6_JUMP_START(M6_JumpPunchStartH, 2)
PUGIL_M6_JUMP_START(M6_JumpKickStartL, 3)
PUGIL_M6_JUMP_START(M6_JumpKickStartM, 4)
PUGIL_M6_JUMP_START(M6_JumpKickStartH, 5)
#undef PUGIL_M6_JUMP_START

// The standing or crouching attack of the kind, at sub-index +0x180: its animation number is a word of the
// game's table at 2 x posture + kind. An offset past the table's four words starts nothing.
PPC_FUNC(M6_StartPostureAttack) {
  using namespace m6_detail;
  Caller call(ctx, base, addr::M6_StartPostureAttack);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(2 * p.U8(field::kPosture) + p.U8(field::kKind)));
  const uint32_t offset = arc.DB(0);
  if (offset >= 2 * kPostureAnimationWords) return;
  arc.SetDW(1, vela::Load16(base, GA(kPostureAnimations) + offset));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

// The near sub-index below the threshold the start stored (unsigned), the far one at or above it.
PPC_FUNC(M6_StartAttackByDistance) {
  using namespace m6_detail;
  Caller call(ctx, base, addr::M6_StartAttackByDistance);
  StackFrame<0x60> frame(ctx, base);
  const Player p(base);
  Arc(base).SetDW(0, p.U16(field::kDistance));
  PickNearFar(p, p.U8(kNear), p.U8(kFar), p.U16(kThreshold));
  call(addr::M6_StartPostureAttack);
}

}  // namespace guest
