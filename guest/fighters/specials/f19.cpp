// Fighter file F19, the hidden boss: the dispatchers of the file (attack kind, strength and variant, sub-state
// and sub-sub-state, the hit-stop entries, and file F18's special-move state routine that stands among
// them), the attack set-ups, the turning attack and the attack animation start, the directional dash (move
// 8), the projectile throws (moves 0 and 6), the leap's take-off (move 4), the air spin (move 2), the dashing
// barrage super move (move 10), the slide loop and the sub-sub-state handlers, and the normal-attack
// entries. Each routine stands at its own address and is registered one per line below.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f19_specials {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
using attacks::Animate;
using attacks::Width;
namespace field = fighters::field;
namespace specials = fighters::specials;

// AltVersion indexes this pair with the player's side byte, so side 1 reads the byte at
// 0x83CA6C89.
inline constexpr uint32_t kSideBossAltVersion = 0x83CA6C88u;  // one byte per side

// The file's fields of the player record beside the shared ones.
inline constexpr uint32_t kFollowUpButton = 0x80, kAnimation = 0x82, kFarThreshold = 0x84, kFarVariant = 0x86;
inline constexpr uint32_t kFollowUpAllowed = 0x87, kGap = attacks::field::kDistance;
inline constexpr uint32_t kKind = specials::field::kKind, kStance = field::kPosture;
inline constexpr uint32_t kVariant = specials::field::kSubIndex, kStrength = specials::field::kStrength;
inline constexpr uint32_t kMove = field::kSpecialMove, kMove0Strength = 0x97, kMove6Strength = 0xE3, kMove0Air = 0xE6;
inline constexpr uint32_t kMove2Strength = 0x93, kMove2Air = 0x9C, kSpinFalling = 0x9D, kSpinFrames = 0xE4;
inline constexpr uint32_t kMove4Strength = 0x9B, kDashVariant = 0xA1, kDashMinimum = 0xA2;
// One byte serves several moves in turn: the dash's pause, the spin's loops, and the barrage's
// wind-up, hits and recovery. Each state that needs a count has to be given it by the state before
// it.
inline constexpr uint32_t kCounter = field::kFrameCountdown, kTimer = 0x1B, kFrameOffset = 0x52;
inline constexpr uint32_t kEdge = field::kWallContact, kBlocking = field::kBlockContact;
inline constexpr uint32_t kMoveFlag = 0x2B5, kFlash = 0x2AD, kStateRequest = 0xE5, kLandingPick = 0x191;
inline constexpr uint32_t kSideOfOpponent = field::kOpponentSide, kRandomFacing = field::kSettled, kLink = 0x2C4;

// One step further in the sub-state (or another byte).
inline void Next(const Player& p, uint32_t byte = field::kSubState) { fighters::Advance(p, byte); }
// The animation `number` with sub-index `sub` (D1 and D0 loaded whole).
inline bool LastFrame(const Player& p) { return p.S16(field::kImage) < 0; }
inline bool RuleSet(uint8_t* base) { return vela::Load8(base, GA(fighters::kRuleSetByte)) != 0; }
// The side index is sign-extended before it is added, as a signed byte index. Callers look at this
// byte only when RuleSet is false, so the rule set switches the alternative version's extras off.
inline uint8_t AltVersion(uint8_t* base, const Player& p) {
  return vela::Load8(base, GA(kSideBossAltVersion) + uint32_t(int32_t(int8_t(p.U8(field::kSideIndex)))));
}

// ---- Dispatchers -------------------------------------------------------------------------------------

// The plain dispatchers: the key byte, the table and its room, how the offset is formed.
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F19_AttackVariantDispatch, {kVariant, 0x83A31DB0u, 5, Selector::WordDoubledKept}},
    {addr::F19_DispatchByButtonKindA, {kKind, 0x83A31DC4u, 2, Selector::Byte}},
    {addr::F19_DispatchBySubState, {field::kSubState, 0x83A31DCCu, 4, Selector::Byte, true}},
    {addr::F19_DispatchByButtonKindB, {kKind, 0x83A31DDCu, 2, Selector::Byte}},
    {addr::F19_DispatchByStrengthA, {kStrength, 0x83A31EE8u, 3, Selector::Byte}},
    {addr::F19_DispatchByStrengthB, {kStrength, 0x83A31EF4u, 3, Selector::Byte}},
    {addr::F19_DispatchBySubStateB, {field::kSubState, 0x83A31F0Cu, 3, Selector::Byte}},
    {addr::F19_DispatchBySubStateC, {field::kSubState, 0x83A31F18u, 2, Selector::Byte}},
    {addr::F19_DispatchBySubStateD, {field::kSubState, 0x83A31F20u, 5, Selector::Byte}},
    {addr::F19_DispatchBySubSubState, {field::kSubSubState, 0x83A31F44u, 4, Selector::Byte}},
    {addr::F19_AttackVariantDispatchB, {kVariant, 0x83A31F9Cu, 7, Selector::WordDoubledKept}},
    {addr::F19_AttackVariantDispatchC, {kVariant, 0x83A31FB8u, 7, Selector::WordDoubledKept}},
    {addr::F19_AttackVariantDispatchD, {kVariant, 0x83A31FD4u, 3, Selector::WordDoubledKept}},
    {addr::F19_Move0Air_Dispatch, {field::kSubState, 0x83A31FE0u, 4, Selector::Byte}},
    {addr::F19_DispatchBySubStateF, {field::kSubState, 0x83A31FF0u, 6, Selector::Byte}},
    {addr::F19_Move2Air_Dispatch, {field::kSubState, 0x83A32008u, 3, Selector::Byte}},
    {addr::F19_Move2Ground_Dispatch, {field::kSubState, 0x83A32014u, 4, Selector::Byte}},
    {addr::F19_DispatchByButtonKindC, {kKind, 0x83A32074u, 2, Selector::Byte}},
};

// The dispatchers that hold their state while the hit stop counts down.
inline constexpr SwitchRoutine kHitStopSwitches[] = {
    {addr::F19_HitStopDispatch188, {kStance, 0x83A31DF0u, 2, Selector::Byte}},
    {addr::F19_HitStopDispatchMove, {kMove, 0x83A32094u, 6, Selector::Byte}},
    {addr::F19_AttackState_Run, {kStance, 0x83A32088u, 3, Selector::Byte}},
};
// While the pause holds, the state routine isn't entered at all, so its timers, its animation and
// its sub-state stand still for that frame.
inline void DispatchAfterHitStop(Caller& call, uint8_t* base, const SwitchRoutine& r) {
  if (specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, r.table);
}

// File F18's special-move state routine: the hit stop counted down (its remainder kept in +0xA8), the
// latch +0xA9 set once it has run out, then the move by F18's move number; on the frame the count reaches
// 0 the move already runs.
inline constexpr uint32_t kF18Move = 0x86, kF18HitStopLeft = 0xA8, kF18HitStopOver = 0xA9;
// The key moves in steps of two: moves 0, 2 and 4 take slots 0, 1 and 2 of this three-entry table.
inline constexpr SwitchTable kF18Moves{kF18Move, 0x83A31DE4u, 3, Selector::Byte};
inline void F18SpecialMoveStateRun(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t pause = p.U8(field::kStartDelay);
  // A count of 3 goes 3 to 2 and 2 to 1, both returning early, then 1 to 0, which falls through to
  // the move. So a pause of 3 costs two frames. A count already at 0 skips the block.
  if (pause != 0) {
    p.Set8(field::kStartDelay, uint8_t(pause - 1));
    if (pause - 1 != 0) {
      p.Set8(kF18HitStopLeft, uint8_t(pause - 1));
      return;
    }
  }
  // The latch lets the remainder be cleared once only. After that a later pause still writes
  // +0xA8, and its last value stays there, because this block is no longer entered.
  if (p.U8(kF18HitStopOver) == 0) {
    p.Set8(kF18HitStopOver, 1);
    p.Set8(kF18HitStopLeft, 0);
  }
  fighters::DispatchState(call, base, kF18Moves);
}

// Moves 0 and 2 by their air byte: the air form, else the ground form.
inline void Move2Dispatch(Caller& call, uint8_t* base) {
  call(Player(base).U8(kMove2Air) != 0 ? addr::F19_Move2Air_Dispatch : addr::F19_Move2Ground_Dispatch);
}
// Only the ground form is dispatched straight from this table. The air form has a registered
// routine of its own, which Move0Dispatch calls by address.
inline constexpr SwitchTable kMove0Ground{field::kSubState, 0x83A3207Cu, 3, Selector::Byte};
// The air byte is read again on every call, so it has to keep its value for the whole move. If it
// changed midway, the same sub-state would be looked up in the other form's table.
inline void Move0Dispatch(Caller& call, uint8_t* base) {
  if (Player(base).U8(kMove0Air) != 0) {
    call(addr::F19_Move0Air_Dispatch);
    return;
  }
  fighters::DispatchState(call, base, kMove0Ground);
}

// The super's dispatcher forms its offset from the sub-state alone (signed, halved, 4 bytes a slot) and
// leaves D0 as it was: the port's host code reads the sub-state around the call.
inline constexpr uint32_t kBarrageTable = 0x83A31F54u;
inline void BarrageSuperDispatch(Caller& call, uint8_t* base) {
  // Sub-state 14, which BarrageDash sets when the dash ends without a hit, gives 14 >> 1 = 7 and
  // so offset 28, the eighth slot.
  const int32_t slot = int32_t(int8_t(Player(base).U8(field::kSubState))) >> 1;
  arcade::DispatchInTable(call, base, {kBarrageTable, 0}, slot * 4);
}

// The strength dispatch that then starts animation 0x4A with the variant the called routine chose.
inline constexpr SwitchTable kStrengthAnimate{kStrength, 0x83A31F00u, 3, Selector::Byte};
inline void DispatchByStrengthAndAnimate(Caller& call, uint8_t* base) {
  Arc arc(base);
  fighters::DispatchState(call, base, kStrengthAnimate);
  // The variant must be read after the dispatch, since the routine just called is what writes it.
  // Only the low byte of D0 and the low word of D1 are replaced; the rest keeps what that routine
  // left there.
  arc.SetDB(0, Player(base).U8(kVariant));
  arc.SetDW(1, 0x004A);
  call(addr::Player_SetAnimation);
}

// ---- Normal attacks ---------------------------------------------------------------------------------

inline void CheckAttack(Caller& call, uint8_t* base, uint32_t start) {
  // The button reader reports through FR, and 0 means no attack, which is answered with 0.
  // Otherwise the start routine gives the answer itself, so nothing may overwrite it after the
  // call. The two registrations below pass the ground and the air start as the address.
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() == 0) return specials::Answer(base, 0);
  call(start);
}
// Button kinds are 0 and 2, one slot each, for the ground table here and for the air table below.
inline constexpr SwitchTable kStandingKinds{kKind, 0x83A31F8Cu, 2, Selector::Byte};
inline constexpr SwitchTable kAirKinds{kKind, 0x83A31F94u, 2, Selector::Byte};
// The attack start: the stance, the buttons of the frame in D6.w, the set-up of the button kind, counted.
inline void StartAttack(Caller& call, uint8_t* base, uint8_t stance, const SwitchTable& kinds) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(field::kButtons));
  arc.SetDL(0, 0);
  p.Set8(kStance, stance);
  fighters::DispatchState(call, base, kinds);
  specials::CountAction(base);
}
inline void StartNormalAttack(Caller& call, uint8_t* base) {
  StartAttack(call, base, 0, kStandingKinds);
  specials::Answer(base, 1);
}
// In the air a set-up may ask for state 10 through +0xE5.
inline constexpr uint8_t kAirAttackState = 10;
inline void AirAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Both bytes are cleared before the set-up runs, so a request left from an earlier attack can't
  // be taken for a new one.
  p.Set8(kStateRequest, 0);
  p.Set8(kFollowUpAllowed, 0);
  StartAttack(call, base, 4, kAirKinds);
  arc.SetFA(0);
  // Three outcomes reach the caller through CheckAttack: 0 for no button, 1 for an ordinary air
  // attack, and -1 (0xFF in D0's low byte) when the set-up asked for its own state. In the last
  // case the state has already been changed here.
  if (p.U8(kStateRequest) != 0) {
    p.Set8(field::kState, kAirAttackState);
    arc.SetDB(0, 0xFF);
    arc.SetFR(-1);
    return;
  }
  arc.SetDL(0, 1);
  arc.SetFR(1);
}

// The set-up of the attack whose follow-up button is 0x0200: with the stick pushed either way the throw
// (variant 6) by reach record 1; else variant 2 at distance 0, 3 beyond, with the strength-1 sound.
inline void AttackSetup0200(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kFollowUpAllowed, 0);
  p.Set16(kFollowUpButton, 0x0200);
  p.Set8(kFarVariant, 3);
  p.Set16(kFarThreshold, 0);
  arc.SetFA(0);
  // The mask leaves only the two sideways stick bits, and it changes D6 itself, so the button bits
  // are gone for whatever runs afterwards.
  arc.SetDW(6, arc.DW(6) & 0x0003);
  if (arc.DW(6) != 0) {
    arc.SetDL(0, 1);
    // The throw's variant is stored before the reach test. If the test succeeds, 6 stays and the
    // routine returns without the strength sound; if it fails, the line after the block overwrites
    // it with 2 or 3.
    p.Set8(kVariant, 6);
    call(addr::Player_ReachCheckUnless2BE);
    if (arc.FR() != 0) return;
  }
  p.Set8(kVariant, p.U16(kGap) != 0 ? 3 : 2);
  arc.SetDL(0, 1);
  call(addr::SoundCmd_PlayStrengthSound);
}

// The velocity variants: 2N standing still, 2N + 1 on the move, with the strength-N sound.
struct VelocityVariant {
  // The address the routine is registered at. The registration lines pick a row by its position,
  // so the order of the rows has to match the indexes given there.
  uint32_t self;
  uint8_t n;
};
inline constexpr VelocityVariant kVelocityVariants[] = {
    {addr::F19_VelocityVariantSetup0, 0}, {addr::F19_VelocityVariantSetup1, 1}, {addr::F19_VelocityVariantSetup2, 2}};
inline void VelocityVariantSetup(Caller& call, uint8_t* base, const VelocityVariant& v) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  // Any horizontal speed other than zero counts as moving, in either direction. For N = 1 that
  // gives variant 2 when still and 3 when moving.
  p.Set8(kVariant, uint8_t(2 * v.n + (p.U16(field::kVelocityX) != 0 ? 1 : 0)));
  arc.SetDL(0, v.n);
  call(addr::SoundCmd_PlayStrengthSound);
}

// The turning attack: turned round unless the stick holds back, animation 0x40 (kind 0) or 0x42; at its
// last frame turned round again and ended.
inline void TurnRound(const Player& p) {
  // Side and facing are flipped together so that they go on agreeing; code such as DashGlide
  // copies one into the other.
  p.Set8(kSideOfOpponent, uint8_t(p.U8(kSideOfOpponent) ^ 1));
  p.Set8(field::kFacing, uint8_t(p.U8(field::kFacing) ^ 1));
}
inline void TurningAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  arc.SetDW(0, p.U16(field::kStickInput) & 0x0001);
  arc.SetFA(0);
  // The sub-state has already been advanced, so the turn is made once, on the attack's first
  // frame. With the stick held back he attacks in the direction he already faces.
  if (arc.DW(0) == 0) TurnRound(p);
  arc.SetDW(1, p.U8(kKind) != 0 ? 0x42 : 0x40);
  arc.SetDB(0, p.U8(kVariant));
  call(addr::Player_SetAnimation);
}
// The animation is stepped until its image word goes negative. The closing flip is made from the
// facing alone and written to both bytes, so they agree again even if the opponent's side changed
// during the attack. It doesn't depend on whether the start turned him.
inline void TurningAttackRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (!LastFrame(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetDL(0, 0);
  arc.SetDB(1, uint8_t(p.U8(field::kFacing) ^ 1));
  p.Set8(field::kFacing, arc.DB(1));
  p.Set8(kSideOfOpponent, arc.DB(1));
  call(addr::Player_ResetByFrameFlag);
}
// The attack animation by stance and kind from the table at 0x83A31E98.
inline constexpr uint32_t kAttackAnimations = 0x83A31E98u;
// The byte offset is stance * 2 + kind: stance 2 with kind 2 gives 6, the fourth word. The table
// holds four words and ends where kDashSpeeds begins (0x83A31EA0), so only stances 0 and 2 stay
// inside it. The number is also kept in kAnimation.
inline void AttackStartAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  arc.SetDB(0, uint8_t(p.U8(kStance) * 2 + p.U8(kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + arc.DB(0)));
  p.Set16(kAnimation, arc.DW(1));
  arc.SetDB(0, p.U8(kVariant));
  call(addr::Player_SetAnimation);
}

// ---- Move 8: the directional dash ------------------------------------------------------------------

inline constexpr uint32_t kDashMinimums = 0x83A31EB0u, kDashSpeeds = 0x83A31EA0u;
inline constexpr uint32_t kDashSound = 0x0190018Fu;
inline constexpr uint8_t kDashPause = 5;
// The move flag set here stays up through the wind-up, the glide and the pause, and is cleared in
// DashRecover. A new way out of the dash has to clear it too.
inline void DashStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  p.Set8(kMoveFlag, 1);
  arc.SetDW(1, 0x58);
  call(addr::Player_SetAnimationFirst);
  arc.SetDL(1, kDashSound);
  arc.SetDW(3, 0x00A0);
  call(addr::SoundCmd_PlayOnFacingSide);
}
inline void DashWindup(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t cue = p.U8(field::kPose);
  arc.SetDB(0, cue);
  if ((cue & 0x80) == 0) {
    arc.SetDW(0, cue);
    // The pose byte doubles as a sideways shift of the picture. Values below 0x10 are used as they
    // are, and higher ones count down from 0x10: 0x08 gives 8, while 0x14 gives 0x10 - 0x14 = -4.
    // Bit 7 marks the end of the wind-up.
    p.Set16(kFrameOffset, cue < 0x10 ? cue : uint16_t(0x10 - cue));
    call(addr::CurObj_StepAnimation);
    return;
  }
  Next(p);
  // The shift is taken back before the dash moves him, or the last wind-up offset would stay on
  // the picture.
  p.Set16(kFrameOffset, 0);
  p.Set8(field::kAirborne, 1);
  // The pause is loaded here although DashPause is what counts it; the glide between them leaves
  // the counter alone.
  p.Set8(kCounter, kDashPause);
  const uint8_t variant = p.U8(kDashVariant);
  // The minimums are one word per variant and the speeds two, a speed and its slowing. Variant 1
  // reads its minimum at +2, its speed at +4 and its slowing at +6. The two tables stand side by
  // side and have room for four variants.
  p.Set16(kDashMinimum, vela::Load16(base, GA(kDashMinimums) + 2u * variant));
  uint16_t speed = vela::Load16(base, GA(kDashSpeeds) + 4u * variant);
  uint16_t slowing = vela::Load16(base, GA(kDashSpeeds) + 4u * variant + 2);
  // The table is written for facing 1. Speed and slowing are negated together, so the slowing
  // still works against the motion when he faces the other way.
  if (p.U8(field::kFacing) == 0) {
    speed = uint16_t(-speed);
    slowing = uint16_t(-slowing);
  }
  p.Set16(field::kVelocityX, speed);
  p.Set16(field::kAccelerationX, slowing);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kAccelerationY, 0);
}
inline void DashGlide(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const int16_t speed = p.S16(field::kVelocityX);
  arc.SetDL(0, speed < 0 ? 1 : 2);
  const uint16_t magnitude = uint16_t(speed < 0 ? -speed : speed);
  // The glide ends at a wall on the side he is moving towards, 1 for negative speed and 2
  // otherwise, or once he is slower than the variant's minimum. Contact with the wall behind him
  // doesn't match and is ignored. The minimum also stops the slowing from carrying the speed
  // through zero and backwards.
  if (arc.DB(0) == p.U8(kEdge) || magnitude < p.U16(kDashMinimum)) {
    Next(p);
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kAccelerationX, 0);
  }
  // Facing follows the opponent on every frame of the glide, so passing him turns the boss round
  // while the motion goes on unchanged.
  p.Copy8(field::kFacing, kSideOfOpponent);
}
// He stays marked airborne and keeps turning to the opponent until the count of 5 has run out. The
// landing then takes place on a single frame.
inline void DashPause(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!specials::CountDown(p, kCounter)) {
    p.Copy8(field::kFacing, kSideOfOpponent);
    return;
  }
  Next(p);
  p.Set8(field::kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  // Neither the glide nor the pause steps the animation, so it still stands on the wind-up's last
  // frame. The timer is cut to 1 right before the step so that the held frame can end at once.
  p.Set16(field::kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}
inline void DashRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrame(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(kMoveFlag, 0);
  call(addr::Player_ResetByFrameFlag);
}

// ---- Sounds and objects the moves share -------------------------------------------------------------

// A sound request from the registers, the caller's registers kept: D1 by side, D2 by facing, D3.
inline void RequestSound(Caller& call, uint8_t* base, uint16_t side0, uint16_t side1, uint32_t d3) {
  const Player p(base);
  Arc arc(base);
  // The save must come before the loads below, not just before the call, because the loads already
  // overwrite the caller's D1 to D3.
  call(addr::SaveArcadeRegisters);
  arc.SetDL(1, p.U8(field::kSideIndex) != 0 ? side1 : side0);
  arc.SetDL(2, p.U8(field::kFacing) != 0 ? 0x00050010u : 0x00062010u);
  arc.SetDL(3, d3);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}
// A pool object from the free list of `list` in A4, with its owner's position, facing and link; the
// player's link word names it. False when the list was empty.
inline bool Spawn(Caller& call, uint8_t* base, uint32_t list, uint8_t type, uint32_t link) {
  const Player p(base);
  Arc arc(base);
  call(list);
  // An empty pool is an ordinary result: nothing is written, the player's link word keeps its old
  // value, and the caller goes on without the object.
  if (arc.FR() == 0) return false;
  // The object stays in A4 after the return, and callers fetch it from there. Position, facing and
  // strength aren't written here; callers that need them use PlaceAtOwner.
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + 0x00, 1);
  vela::Store8(base, object + 0x20, type);
  // Both links hold only the low 16 bits of an address, so a reader has to add the upper half
  // again before using one.
  vela::Store16(base, object + 0x28, uint16_t(p.at()));
  p.Set16(link, uint16_t(object));
  return true;
}
// The object uses the same offsets as the player record for position and facing. The strength goes
// to +0x21, which move 6 overwrites afterwards with its own.
inline void PlaceAtOwner(uint8_t* base, const Player& p, uint32_t object, uint8_t strength) {
  vela::Store8(base, object + 0x21, strength);
  vela::Store16(base, object + field::kX, p.U16(field::kX));
  vela::Store16(base, object + field::kY, p.U16(field::kY));
  vela::Store8(base, object + field::kFacing, p.U8(field::kFacing));
}

// ---- Moves 0 and 6: the projectile throws -----------------------------------------------------------

inline constexpr uint8_t kGroundShot = 0x0B, kAirShot = 0x0A, kExtraShotStrength = 6;
inline constexpr uint32_t kShotSound = 0x01390063u;
// The sub-index is half the strength, so strengths 0, 2 and 4 play 0, 1 and 2; any move but 0 adds
// 3 and plays 3 to 5. The general strength byte is written only while rule flag 10 is clear. D0 is
// loaded again after that test, because the call need not preserve it.
inline void ProjectileStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  uint8_t sub = uint8_t(p.U8(kMove0Strength) >> 1);
  uint8_t strength = p.U8(kMove0Strength);
  if (p.U8(kMove) != 0) {
    sub = uint8_t(sub + 3);
    strength = p.U8(kMove6Strength);
  }
  arc.SetDB(0, sub);
  arc.SetDB(1, strength);
  if (call(addr::RuleFlags_TestBit, {uint64_t(10)}) == 0) p.Set8(kStrength, strength);
  arc.SetDB(0, sub);
  arc.SetDL(1, 0x4C);
  call(addr::Player_SetAnimation);
}
inline void ProjectileRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (LastFrame(p)) {
    // The state moves on before the spawn is tried, so with an empty pool the throw finishes
    // without a projectile or its sound instead of trying again on the next frame.
    Next(p);
    if (Spawn(call, base, addr::Obj_AllocFromList5C3, kGroundShot, field::kOwnedObjectA)) {
      const uint32_t object = arc.A(4);
      PlaceAtOwner(base, p, object, p.U8(kMove0Strength));
      p.Copy8(kFollowUpButton, field::kSideActive);
      if (p.U8(kMove) == 6) {
        vela::Store8(base, object + 0x46, 0xFF);
        // This has to follow PlaceAtOwner, which has just stored move 0's strength in the same
        // byte.
        vela::Store8(base, object + 0x21, p.U8(kMove6Strength));
      }
      RequestSound(call, base, 0x0093, 0x0169, 0x01500078u);
    }
    arc.SetDB(2, p.U8(kMove));
    call(addr::Player_PickTableByRulesD);
  }
  call(addr::CurObj_StepAnimation);
}
// Moving in the air; falling and landed, the landing state ends the move.
inline void AirborneMotion(Caller& call, uint8_t* base) {
  // He is moved first and tested for the ground afterwards, so the landing is noticed on the frame
  // that reaches it. The test also requires falling, so a take-off close to the ground doesn't
  // count as a landing.
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) call(addr::Player_EnterState4);
}
inline void PlayShotSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDL(1, kShotSound);
  arc.SetDW(3, 0x0080);
  call(addr::SoundCmd_PlayOnFacingSide);
}
// Until the pose byte shows its cue he goes on falling or rising. On the release frame the routine
// makes no call to the motion, so he hangs in place for that frame. The pose is then set to 2, the
// value ProjectileCueStep waits on.
inline void AirProjectileRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kPose) == 0) {
    call(addr::F19_AirborneMotion);
    return;
  }
  Next(p);
  p.Set8(field::kPose, 2);
  if (RuleSet(base)) {
    // Under the rule set a super meter of 0x80 or more is emptied, while a lower one is left
    // alone. The vertical speed of 0x0400 is upward, so the throw gives him a lift.
    if (p.U8(field::kSuperMeter) >= 0x80) p.Set8(field::kSuperMeter, 0);
    p.Set16(field::kVelocityY, 0x0400);
  }
  if (Spawn(call, base, addr::Obj_AllocFromList5C3, kAirShot, field::kOwnedObjectA)) {
    PlaceAtOwner(base, p, arc.A(4), p.U8(kMove0Strength));
  }
  PlayShotSound(call, base);
}
// There are two ways out of this state. Without the rule set and with the alternative version he
// waits for pose 3, fires a second shot and puts the pose back to 2. In the other case he moves on
// as soon as the pose is no longer 2. The animation is stepped in both.
inline void ProjectileCueStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (!RuleSet(base) && AltVersion(base, p) != 0) {
    if (p.U8(field::kPose) == 3) {
      p.Set8(field::kPose, 2);
      Next(p);
      if (Spawn(call, base, addr::Obj_AllocFromList5C3, kAirShot, field::kOwnedObjectB)) {
        // The second shot is linked through the B slot, so the first one's link in A survives. Its
        // strength is the move's plus 6, which lets the object tell it from the first: strength 4
        // becomes 10.
        PlaceAtOwner(base, p, arc.A(4), uint8_t(p.U8(kMove0Strength) + kExtraShotStrength));
      }
      PlayShotSound(call, base);
    }
  } else if (p.U8(field::kPose) != 2) {
    Next(p);
  }
  call(addr::CurObj_StepAnimation);
}
inline void AirProjectileFall(Caller& call, [[maybe_unused]] uint8_t* base) {
  // The animation is stepped before the motion, because the motion may end the move by entering
  // the landing state, and a step after that would act on the new state.
  call(addr::CurObj_StepAnimation);
  call(addr::F19_AirborneMotion);
}

// ---- Move 4's take-off and move 2's air spin ---------------------------------------------------------

inline constexpr uint32_t kLeapSpeeds = 0x83A31EB8u, kLandingPicks = 0x83B3D2F4u;
inline constexpr uint32_t kSpinSound = 0x01040048u;
inline constexpr uint32_t kSpinAnimation = 0x50;
// Each strength owns 8 bytes of speeds, and strengths come in steps of two, so strength * 4 is the
// byte offset: strength 2 reads at +8. The four words are x speed, x acceleration, y speed and y
// acceleration. The animation takes half the strength as its sub-index.
inline void RisingLeapTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  RequestSound(call, base, 0x0097, 0x016D, 0x01800054u);
  arc.SetDL(0, 0);
  arc.SetDW(0, uint16_t(p.U8(kMove4Strength) * 4));
  arc.SetA(0, GA(kLeapSpeeds));
  const uint32_t entry = arc.A(0) + arc.DW(0);
  p.Set16(field::kVelocityX, vela::Load16(base, entry));
  p.Set16(field::kAccelerationX, vela::Load16(base, entry + 2));
  p.Set16(field::kVelocityY, vela::Load16(base, entry + 4));
  p.Set16(field::kAccelerationY, vela::Load16(base, entry + 6));
  arc.SetDW(0, uint16_t(p.U8(kMove4Strength) / 2));
  arc.SetDL(1, 0x4E);
  call(addr::Player_SetAnimation);
}
// Landing is tested before the animation, so it ends the spin at whatever frame it stands. While
// he is in the air, each finished loop uses up one count; when none are left he is switched to the
// falling animation with a stronger pull, and later last frames are ignored.
inline void AirSpinStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) {
    Next(p);
    p.Set8(field::kAirborne, 0);
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, arc.DW(0) & 0x000F);
    // This address holds a pointer to the pick table, not the table itself. The random value is
    // masked to 0 to 15, so the table must have sixteen bytes.
    arc.SetA(0, vela::Load32(base, GA(kLandingPicks)));
    p.Set8(kLandingPick, vela::Load8(base, arc.A(0) + arc.DW(0)));
    Animate(call, base, kSpinAnimation, 11, Width::Long, Width::Long);
    call(addr::SoundCmd_PlayCommonSound);
    return;
  }
  call(addr::CurObj_StepAnimation);
  if (p.U8(kSpinFalling) != 0 || !LastFrame(p)) {
    p.Set8(kSpinFrames, uint8_t(p.U8(kSpinFrames) + 1));
    return;
  }
  arc.SetDL(1, kSpinSound);
  call(addr::SoundCmd_PlayObjectSound);
  const int8_t left = int8_t(p.U8(kCounter) - 1);
  p.Set8(kCounter, uint8_t(left));
  // Zero still counts as a loop to play: a counter of 2 passes 1 and 0 and ends at -1, which makes
  // three loops. CountedOut below stops at 0 instead, so the two ways of counting can't be
  // swapped.
  if (left >= 0) {
    p.Set8(kSpinFrames, uint8_t(p.U8(kSpinFrames) + 1));
    return;
  }
  p.Set16(field::kAccelerationY, 0x0050);
  p.Set8(kSpinFalling, 1);
  Animate(call, base, kSpinAnimation, 10, Width::Long, Width::Long);
}

// ---- Move 10: the dashing barrage -------------------------------------------------------------------

inline constexpr uint32_t kBarragePose = 0x5E;
inline constexpr uint32_t kReachBoxByte = 8;  // the first box byte of an AnimFrame record
inline constexpr uint32_t kSet62 = 0x62, kSet70 = 0x70, kNoPush = field::kFreeze, kHitOverride = 0x150;
inline constexpr uint32_t kConnected = 0x2BF, kKnockdownA = 0x28F, kKnockdownB = 0x290;
inline constexpr uint32_t kRamWinner = 0x591, kRamWinnerCopy = 0x3A7;
// The barrage's timings and speed, kept in two sets. Barrage looks the set up on each use, so the
// rule byte is expected not to change during the move.
struct BarrageRules {
  uint8_t dash_time;
  uint16_t dash_speed;
  uint8_t connect_pause, barrage_time;
};
// Speeds are in 1/256 units, as SlideLoopStep shows, so the first set allows 30 frames of 8 units,
// 240 in all, and the second 36 frames of 5, or 180. The second dash is slower and shorter
// although it lasts longer.
inline constexpr BarrageRules kBarrage{30, 0x0800, 16, 60}, kBarrageRuleSet{36, 0x0500, 20, 66};
inline const BarrageRules& Barrage(uint8_t* base) { return RuleSet(base) ? kBarrageRuleSet : kBarrage; }
inline void ClearReachBox(uint8_t* base, const Player& p) {
  // The write goes through the pointer into the frame record itself. A newly loaded frame has its
  // own box byte, so the clearing must follow the call that starts an animation.
  vela::Store8(base, vela::Load32(base, p.at() + field::kAnimFrame) + kReachBoxByte, 0);
}
// Returns true on the Nth call for a count of N: from 1 the byte goes to 0 and the count is over.
// A count that is already 0 goes to -1 and is over as well, so it ends at once instead of running
// round through 255.
inline bool CountedOut(const Player& p, uint32_t byte) {
  const int8_t left = int8_t(p.U8(byte) - 1);
  p.Set8(byte, uint8_t(left));
  return left <= 0;
}
inline void BarrageStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Next(p);
  p.Set8(kSet62, 6);
  p.Set8(kSet70, 8);
  // The freeze byte is held at 1 until BarrageAwaitFlash sees the flash gone and clears it.
  p.Set8(kNoPush, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, kBarragePose, 0, Width::Long, Width::Long);
  ClearReachBox(base, p);
}
// Besides waiting for the flash, this loads what the next two states need: 9 frames for the
// wind-up, then the dash's time and speed. The wind-up doesn't move him, so the speed set here
// takes effect only in the dash.
inline void BarrageAwaitFlash(uint8_t* base) {
  const Player p(base);
  if (p.U8(kFlash) != 0) return;
  Next(p);
  p.Set8(kNoPush, 0);
  p.Set8(kMoveFlag, 1);
  ClearReachBox(base, p);
  p.Set8(kCounter, 9);
  const BarrageRules& rules = Barrage(base);
  p.Set8(kTimer, rules.dash_time);
  p.Set16(field::kVelocityX, p.U8(field::kFacing) == 0 ? uint16_t(-rules.dash_speed) : rules.dash_speed);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kAccelerationX, 0);
  p.Set16(field::kAccelerationY, 0);
}
inline void BarrageWindup(uint8_t* base) {
  const Player p(base);
  if (CountedOut(p, kCounter)) Next(p);
}
inline constexpr uint8_t kWhiffFrames = 8, kBarrageHits = 16;
// Moves first, then looks at the ways to stop before testing for a hit, so a dash that runs out of
// time or reaches a wall on this frame misses even if the opponent is in reach. A hit leads on to
// the pause; otherwise the next frame tries again.
inline void BarrageDash(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const bool out_of_time = CountedOut(p, kTimer);
  const uint8_t edges = uint8_t(p.U8(kEdge) | p.U8(kBlocking));
  // Bit 0 stands for the side of facing 0 and bit 1 for facing 1. With contacts = 2 and facing 1,
  // (2 >> 1) & 1 = 1 stops the dash, while the same contact behind him with facing 0 doesn't. Wall
  // and block contacts count alike.
  if (out_of_time || ((edges >> (p.U8(field::kFacing) & 7)) & 1) != 0) {
    // The sub-state is set outright, passing over the pause, the hits and the recovery, so the
    // view that BarrageConnect saves isn't touched on a miss.
    p.Set8(field::kSubState, 14);
    p.Set8(kCounter, kWhiffFrames);
    Animate(call, base, 0, 0, Width::Long, Width::Long);
    return;
  }
  // Under the rule set an opponent who is airborne or in state 4 can't be caught. The dash isn't
  // ended for that; it runs on and may still catch him on a later frame.
  if (RuleSet(base)) {
    const uint32_t opponent = p.Opponent();
    arc.SetA(0, opponent);
    if (vela::Load8(base, opponent + field::kAirborne) != 0 || vela::Load8(base, opponent + field::kState) == 4) {
      return;
    }
  }
  arc.SetDL(0, 4);
  call(addr::Player_ReachCheckUnless2BE);
  if (arc.FR() == 0) return;
  Next(p);
  p.Set8(field::kSpecialStarted, 1);
  p.Set8(kConnected, 1);
  p.Set8(kTimer, Barrage(base).connect_pause);
  call(addr::CurObj_StepAnimation);
  call(addr::Match_BumpEventCounter);
}
// Holds the pose for the connect pause, then loads both counters of the barrage. The view saved
// here is put back in BarrageRecover, so a new way out between the two would have to restore it as
// well.
inline void BarrageConnect(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!CountedOut(p, kTimer)) return;
  Next(p);
  p.Set8(kCounter, kBarrageHits);
  p.Set8(kTimer, Barrage(base).barrage_time);
  call(addr::Fight_SaveAndOverrideView);
}
inline constexpr uint32_t kBarrageHitCode = 0x8A, kBarrageHitSound = 0x010B004Bu;
// The timer sets the pace and the length, and the counter caps the hits. From 60 the timer passes
// 56, 52 and so on to 4, giving 14 hits. From 66 it starts at 64 and offers 16 chances, but the
// sixteenth brings the counter to 0 and returns, so 15 land. When the timer runs out, the closing
// hit is dealt instead.
inline void BarrageHits(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (CountedOut(p, kTimer)) {
    Next(p);
    p.Set8(kMoveFlag, 0);
    // A count of 1 makes BarrageRecover restore the view on its first frame.
    p.Set8(kCounter, 1);
    Animate(call, base, kBarragePose, (p.U8(field::kFacing) & 1) != 0 ? 2 : 1, Width::Long, Width::Long);
    arc.SetDW(2, 0x0080);
    // The two bytes are cleared before the closing hit is applied, so that it doesn't start from
    // values an earlier knockdown left.
    p.Set8(kKnockdownA, 0);
    p.Set8(kKnockdownB, 0);
    call(addr::Player_ApplyHitToState20);
    const uint32_t ram = arc.A(5);
    vela::Store8(base, ram + kRamWinner, p.U8(field::kSideIndex));
    vela::Store8(base, ram + kRamWinnerCopy, vela::Load8(base, ram + kRamWinner));
    return;
  }
  if ((p.U8(kTimer) & 3) != 0) return;
  if (CountedOut(p, kCounter)) return;
  call(addr::Arcade_RandomByte);
  // The hit's place is scattered: 0 to 63 sideways, mirrored for facing 0, and 0 to 127 upright. A
  // draw of 0x25 becomes -0x25 when he faces the other way. The sideways value is put in D4 before
  // the second draw, which replaces D0.
  uint16_t x = arc.DW(0) & 0x003F;
  if (p.U8(field::kFacing) == 0) x = uint16_t(-x);
  arc.SetDW(0, x);
  arc.SetDW(4, x);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, arc.DW(0) & 0x007F);
  arc.SetDW(5, arc.DW(0));
  p.Set8(kHitOverride, 0xFF);
  arc.SetDL(2, kBarrageHitCode);
  arc.SetDB(3, 2);
  arc.SetDL(6, kBarrageHitSound);
  call(addr::Player_ApplyHitDEntry);
  // This is the byte the F18 routine above counts down as hit stop. Clearing it after the hit
  // keeps a pause from holding up the barrage's own timer.
  p.Set8(field::kStartDelay, 0);
}
inline void BarrageRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  // The zero test makes the restoring happen once: after the count has reached 0 this line is
  // skipped, whereas CountedOut alone would report true again on the following frames.
  if (p.U8(kCounter) != 0 && CountedOut(p, kCounter)) call(addr::Fight_RestoreView);
  call(LastFrame(p) ? addr::Player_EnterState0 : addr::CurObj_StepAnimation);
}
// The missed dash ends by its count of 8 frames, not by the animation's last frame as the recovery
// does.
inline void BarrageWhiff(Caller& call, uint8_t* base) {
  const Player p(base);
  call(CountedOut(p, kCounter) ? addr::Player_EnterState0 : addr::CurObj_StepAnimation);
}

// ---- Slide loop, sub-sub-state handlers, move 2's sound ----------------------------------------------

inline void SlideLoopStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Counts loops as AirSpinStep does, so a counter of 1 plays two. There is no test for walls or
  // ground here; only the count ends the slide, and the frame that ends it doesn't move him.
  if (LastFrame(p)) {
    arc.SetDL(1, kSpinSound);
    call(addr::SoundCmd_PlayObjectSound);
    const int8_t left = int8_t(p.U8(kCounter) - 1);
    p.Set8(kCounter, uint8_t(left));
    if (left < 0) {
      Next(p);
      Animate(call, base, kSpinAnimation, 6, Width::Long, Width::Long);
      return;
    }
  }
  const uint32_t x = vela::Load32(base, p.at() + field::kX);
  // The position has 16 fraction bits and the speed 8, hence the factor 256: a speed of 0x0180
  // adds 0x18000, one and a half units. Only x is changed.
  p.Set32(field::kX, x + uint32_t(int32_t(p.S16(field::kVelocityX)) * 256));
  call(addr::CurObj_StepAnimation);
}
inline void PlayMove2Sound(Caller& call, uint8_t* base) { RequestSound(call, base, 0x0081, 0x0157, 0x0180004Cu); }

// These are offsets from the work RAM base in A5, not fields of the player record; kStanding below
// is the player's field that is compared with kRamStanding.
inline constexpr uint32_t kRamFlag3AB = 0x3AB, kRamPhase = 0x497, kRamTurnMark = 0x593, kRamStanding = 0x6DB;
inline constexpr uint32_t kStanding = 0x39C, kTurnSound = 0x0171009Bu;
inline void RandomFacingStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  Next(p, field::kSubSubState);
  p.Set8(kRandomFacing, 1);
  p.Copy8(field::kFacing, kSideOfOpponent);
  vela::Store8(base, ram + kRamTurnMark, 1);
  // The difference is taken as a signed byte, so a standing equal to the one in RAM counts as not
  // ahead.
  const bool ahead = int8_t(p.U8(kStanding) - vela::Load8(base, ram + kRamStanding)) > 0;
  if (p.U8(field::kSideActive) != 0 && vela::Load8(base, ram + kRamFlag3AB) != 0 && ahead) {
    const uint32_t opponent = p.Opponent();
    arc.SetA(0, opponent);
    if (vela::Load8(base, opponent + field::kExtraFighter) != 0) {
      // Replaces the step made at the top. This case leaves with his facing turned to the
      // opponent, and without a random draw, a sound or the animation.
      p.Set8(field::kSubSubState, 4);
      return;
    }
  }
  // Each mask is a set of chances in sixteenths, since a random bit from 0 to 15 is tested: 0x5555
  // has 8 bits set, 0xEF7D has 13 and 0x1082 has 3. The stage flag goes before the standing, so it
  // gives even odds either way.
  const uint16_t chances = vela::Load8(base, ram + fighters::ram::kStageFlag) != 0 ? 0x5555 : ahead ? 0xEF7D : 0x1082;
  arc.SetDW(2, chances);
  call(addr::Arcade_RandomByte);
  arc.SetDW(1, arc.DW(0) & 0x000F);
  arc.SetDL(0, 0);
  // A set bit forces facing 0 and sub-index 1, with no sound. A clear bit keeps the facing copied
  // from the opponent's side, plays the sound and uses sub-index 0.
  if ((chances >> arc.DW(1)) & 1) {
    arc.SetDL(0, 1);
    p.Set8(field::kFacing, 0);
  } else {
    arc.SetDL(1, kTurnSound);
    call(addr::SoundCmd_PlayObjectSound);
  }
  arc.SetDL(1, 0x52);
  call(addr::Player_SetAnimation);
}
inline constexpr uint8_t kLinkedType = 0x99;
// Polls the phase byte on every frame and acts only on the value 2. The sub-sub-state is advanced
// before the spawn and the result isn't looked at, so an empty pool doesn't hold the sequence up.
inline void AwaitPhase2SpawnLinked(Caller& call, uint8_t* base) {
  const Player p(base);
  if (vela::Load8(base, Arc(base).A(5) + kRamPhase) != 2) return;
  Next(p, field::kSubSubState);
  Spawn(call, base, addr::Obj_AllocFromList6D8, kLinkedType, kLink);
}

// ---- Move 2's launches and two airborne handlers -----------------------------------------------------

inline constexpr uint32_t kSpinLaunchSpeeds = 0x83A31F3Cu, kSpinAirSpeeds = 0x83A31F34u;
inline constexpr uint32_t kFraction = 0x0E;
// The strength itself is the byte offset into a table of words, so strengths 0, 2 and 4 read the
// first, second and third speed. Half the strength is both the loop count and the animation's
// sub-index. The fraction at +0x0E is cleared so that the jump starts from a whole position.
inline void SpinGroundLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  call(addr::F19_PlayMove2Sound);
  const uint8_t strength = p.U8(kMove2Strength);
  arc.SetDB(0, strength);
  arc.SetDW(1, arc.DW(0));
  uint8_t spins = uint8_t(strength >> 1);
  // The alternative version adds two loops, but not to strength 0: strength 4 gets 2 + 2 = 4,
  // while strength 0 stays at 0. The animation below still uses the plain half strength.
  if (!RuleSet(base) && AltVersion(base, p) != 0 && strength != 0) spins = uint8_t(spins + 2);
  arc.SetDB(0, spins);
  p.Set8(kCounter, spins);
  const uint32_t offset = uint32_t(int32_t(int8_t(arc.DB(1))));
  arc.SetDW(1, uint16_t(offset));
  uint16_t speed = vela::Load16(base, GA(kSpinLaunchSpeeds) + offset);
  if (p.U8(field::kFacing) == 0) speed = uint16_t(-speed);
  p.Set16(field::kVelocityX, speed);
  p.Set16(field::kAccelerationX, 0);
  p.Set16(field::kVelocityY, 0x0400);
  p.Set16(field::kAccelerationY, 0x0060);
  p.Set16(kFraction, 0);
  p.Set8(field::kAirborne, 1);
  Animate(call, base, kSpinAnimation, uint8_t(strength >> 1), Width::Long, Width::Long);
}
// Positive vertical speed is upward, so the state lasts through the top, where the speed is 0, and
// ends on the first frame of falling. The next animation is half the strength plus 3: strength 4
// plays sub-index 5.
inline void SpinRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_MoveUnlessFrozen);
  if (p.S16(field::kVelocityY) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Next(p);
  Animate(call, base, kSpinAnimation, uint8_t((p.U8(kMove2Strength) >> 1) + 3), Width::Long, Width::Long);
}
inline constexpr uint16_t kHighEnough = 0x50, kGentleFall = 0x0020;
// Turns a jump already in progress into the spin: the vertical speed is left as it is, and a
// rising jump gets extra sideways speed. From a height of 0x50 a rising jump also gets a weaker
// pull, so it stays up longer. A falling one gets neither.
inline void SpinAirStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Next(p);
  p.Set8(kSpinFrames, 0);
  p.Set8(kSpinFalling, 0);
  const bool rising = p.S16(field::kVelocityY) >= 0;
  if (rising && p.U16(field::kY) >= kHighEnough) p.Set16(field::kAccelerationY, kGentleFall);
  // With D1 at 0 the addition further down leaves the sideways speed of a falling jump unchanged.
  arc.SetDL(1, 0);
  if (rising) {
    arc.SetDL(0, 0);
    arc.SetDB(0, p.U8(kMove2Strength));
    uint16_t gain = vela::Load16(base, GA(kSpinAirSpeeds) + arc.DW(0));
    const int16_t speed = p.S16(field::kVelocityX);
    // The signs work out so that the gain goes the way he is already moving, whichever way he
    // faces. Facing decides only when the speed is 0: forward for facing 1 adds to x, for facing 0
    // it takes away.
    if (p.U8(field::kFacing) != 0) {
      if (speed < 0) gain = uint16_t(-gain);
    } else {
      gain = uint16_t(-gain);
      if (speed > 0) gain = uint16_t(-gain);
    }
    arc.SetDW(1, gain);
  }
  p.Set16(field::kVelocityX, uint16_t(p.U16(field::kVelocityX) + arc.DW(1)));
  arc.SetDB(0, uint8_t(p.U8(kMove2Strength) >> 1));
  // The loop count for AirSpinStep is plain half strength here; the alternative version's two
  // extra loops belong to the ground launch only.
  p.Set8(kCounter, arc.DB(0));
  call(addr::CurObj_AccelerateAndMove);
  call(addr::F19_PlayMove2Sound);
  Animate(call, base, kSpinAnimation, uint8_t((p.U8(kMove2Strength) >> 1) + 7), Width::Long, Width::Long);
  if (call(addr::RuleFlags_TestBit, {uint64_t(0x2B)}) != 0) call(addr::Player_SideMatchesRam3F0);
}
// The fall's motion runs on the same frame as the animation change, so he doesn't hang for a
// frame. It may also land him at once, which ends the move through the landing state.
inline void Anim54Fall(Caller& call, uint8_t* base) {
  const Player p(base);
  Next(p);
  Arc(base).SetDW(1, 0x0054);
  call(addr::Player_SetAnimationFirst);
  call(addr::F19_AirborneMotion);
}
inline void AwaitCueThenAirborne(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  // Here the cue is the pose byte reaching 0, not leaving it. He is marked airborne first and then
  // clamped, and the animation is stepped whether or not the cue has come.
  if (p.U8(field::kPose) == 0) {
    Next(p);
    p.Set8(field::kAirborne, 1);
    call(addr::CurObj_ClampToGlobalLimit);
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest::f19_specials

namespace guest {

namespace f19s = f19_specials;

// The last argument is the row's position in the table, counted from 0. A row inserted in
// kSwitches, kHitStopSwitches or kVelocityVariants shifts those after it, so add rows at the end
// or renumber the lines below.
PUGIL_FIGHTER_SWITCH(F19_AttackVariantDispatch, f19s::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(F19_DispatchByButtonKindA, f19s::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(F19_DispatchBySubState, f19s::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(F19_DispatchByButtonKindB, f19s::kSwitches, 3)
PUGIL_FIGHTER_ROUTINE(F18_SpecialMoveState_Run, f19s::F18SpecialMoveStateRun)
PUGIL_FIGHTER_MEMBER(F19_HitStopDispatch188, f19s::kHitStopSwitches, 0, f19s::DispatchAfterHitStop)
PUGIL_FIGHTER_ROUTINE(F19_AttackSetup0200, f19s::AttackSetup0200)
PUGIL_FIGHTER_MEMBER(F19_VelocityVariantSetup0, f19s::kVelocityVariants, 0, f19s::VelocityVariantSetup)
PUGIL_FIGHTER_MEMBER(F19_VelocityVariantSetup1, f19s::kVelocityVariants, 1, f19s::VelocityVariantSetup)
PUGIL_FIGHTER_MEMBER(F19_VelocityVariantSetup2, f19s::kVelocityVariants, 2, f19s::VelocityVariantSetup)
PUGIL_FIGHTER_ROUTINE(F19_TurningAttack_Start, f19s::TurningAttackStart)
PUGIL_FIGHTER_ROUTINE(F19_TurningAttack_Run, f19s::TurningAttackRun)
PUGIL_FIGHTER_ROUTINE(F19_Attack_StartAnimation, f19s::AttackStartAnimation)
PUGIL_FIGHTER_ROUTINE(F19_Dash_Start, f19s::DashStart)
PUGIL_FIGHTER_ROUTINE(F19_Dash_Windup, f19s::DashWindup)
PUGIL_FIGHTER_ROUTINE(F19_Dash_Glide, f19s::DashGlide)
PUGIL_FIGHTER_ROUTINE(F19_Dash_Pause, f19s::DashPause)
PUGIL_FIGHTER_ROUTINE(F19_Dash_Recover, f19s::DashRecover)
PUGIL_FIGHTER_ROUTINE(F19_Projectile_Start, f19s::ProjectileStart)
PUGIL_FIGHTER_ROUTINE(F19_Projectile_Release, f19s::ProjectileRelease)
PUGIL_FIGHTER_ROUTINE(F19_AirborneMotion, f19s::AirborneMotion)
PUGIL_FIGHTER_ROUTINE(F19_AirProjectile_Release, f19s::AirProjectileRelease)
PUGIL_FIGHTER_ROUTINE(F19_Projectile_CueStep, f19s::ProjectileCueStep)
PUGIL_FIGHTER_ROUTINE(F19_AirProjectile_Fall, f19s::AirProjectileFall)
PUGIL_FIGHTER_ROUTINE(F19_RisingLeap_TakeOff, f19s::RisingLeapTakeOff)
PUGIL_FIGHTER_ROUTINE(F19_AirSpin_Step, f19s::AirSpinStep)
PUGIL_FIGHTER_ROUTINE(F19_SlideLoop_Step, f19s::SlideLoopStep)
PUGIL_FIGHTER_ROUTINE(F19_PlayMove2Sound, f19s::PlayMove2Sound)
PUGIL_FIGHTER_ROUTINE(F19_RandomFacing_Start, f19s::RandomFacingStart)
PUGIL_FIGHTER_ROUTINE(F19_AwaitPhase2_SpawnLinked, f19s::AwaitPhase2SpawnLinked)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Start, f19s::BarrageStart)
PUGIL_FIGHTER_LEAF(F19_BarrageSuper_AwaitFlash, f19s::BarrageAwaitFlash)
PUGIL_FIGHTER_LEAF(F19_BarrageSuper_Windup, f19s::BarrageWindup)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Dash, f19s::BarrageDash)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Connect, f19s::BarrageConnect)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Barrage, f19s::BarrageHits)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Recover, f19s::BarrageRecover)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Whiff, f19s::BarrageWhiff)
PUGIL_FIGHTER_SWITCH(F19_DispatchByStrengthA, f19s::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(F19_DispatchByStrengthB, f19s::kSwitches, 5)
PUGIL_FIGHTER_ROUTINE(F19_DispatchByStrengthAndAnimate, f19s::DispatchByStrengthAndAnimate)
PUGIL_FIGHTER_SWITCH(F19_DispatchBySubStateB, f19s::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F19_DispatchBySubStateC, f19s::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(F19_DispatchBySubStateD, f19s::kSwitches, 8)
PUGIL_FIGHTER_ROUTINE(F19_Anim54_Fall, f19s::Anim54Fall)
PUGIL_FIGHTER_ROUTINE(F19_AwaitCueThenAirborne, f19s::AwaitCueThenAirborne)
PUGIL_FIGHTER_ROUTINE(F19_Spin_AirStart, f19s::SpinAirStart)
PUGIL_FIGHTER_ROUTINE(F19_Spin_GroundLaunch, f19s::SpinGroundLaunch)
PUGIL_FIGHTER_ROUTINE(F19_Spin_Rise, f19s::SpinRise)
PUGIL_FIGHTER_SWITCH(F19_DispatchBySubSubState, f19s::kSwitches, 9)
PUGIL_FIGHTER_ROUTINE(F19_BarrageSuper_Dispatch, f19s::BarrageSuperDispatch)
PUGIL_FIGHTER_ROUTINE(F19_StartNormalAttack, f19s::StartNormalAttack)
PUGIL_FIGHTER_ROUTINE(F19_AirAttack_Start, f19s::AirAttackStart)
PUGIL_FIGHTER_SWITCH(F19_AttackVariantDispatchB, f19s::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(F19_AttackVariantDispatchC, f19s::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(F19_AttackVariantDispatchD, f19s::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(F19_Move0Air_Dispatch, f19s::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(F19_DispatchBySubStateF, f19s::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(F19_Move2Air_Dispatch, f19s::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(F19_Move2Ground_Dispatch, f19s::kSwitches, 16)
PUGIL_FIGHTER_ROUTINE(F19_CheckNormalAttack, f19s::CheckAttack, addr::F19_StartNormalAttack)
PUGIL_FIGHTER_ROUTINE(F19_CheckAirAttack, f19s::CheckAttack, addr::F19_AirAttack_Start)
PUGIL_FIGHTER_SWITCH(F19_DispatchByButtonKindC, f19s::kSwitches, 17)
PUGIL_FIGHTER_ROUTINE(F19_Move0_Dispatch, f19s::Move0Dispatch)
PUGIL_FIGHTER_ROUTINE(F19_Move2_Dispatch, f19s::Move2Dispatch)
PUGIL_FIGHTER_MEMBER(F19_AttackState_Run, f19s::kHitStopSwitches, 2, f19s::DispatchAfterHitStop)
PUGIL_FIGHTER_MEMBER(F19_HitStopDispatchMove, f19s::kHitStopSwitches, 1, f19s::DispatchAfterHitStop)

}  // namespace guest
