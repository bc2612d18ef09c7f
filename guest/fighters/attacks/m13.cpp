// Module 13's attack program: the attack state and its switches, the shared steps, the ground attacks and
// throws, the hop and jump kicks a missed kick throw turns into, the jump attacks with the air throw and the
// ride on the opponent, the spring and trail leaps, the rush with its follow-ups and after-images, and the
// dash super. The game reaches these routines only through its jump tables, so they are written as routines
// of the area, called directly on their caller's Caller (m13.h).
#include "guest/fighters/attacks/m13.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/place_near_opponent.h"

namespace guest::m13 {

using attacks::AdvanceFrameNow;
using attacks::Animate;
using attacks::Answer;
using attacks::FallingAndLanded;
using attacks::LastFrameOnShow;
using attacks::PlayPair;
using attacks::StrengthIndex;
using attacks::StrengthSound;
using attacks::Width;
using fighters::Advance;
using fighters::Player;
using fighters::SwitchTable;
namespace field = attacks::field;

// The module's own player bytes.
inline constexpr uint32_t kFreezeFlag = 0xB0;     // set while a hit freeze holds the attack
inline constexpr uint32_t kRepeatCount = 0x1A;    // marked frames left before the end
inline constexpr uint32_t kHopForward = 0x2B2;    // the hop kick moves forward too
inline constexpr uint32_t kAirThrowFlag = 0x255;  // set while the air throw runs
inline constexpr uint32_t kRideFlag = attacks::kMoveFlag213;
using attacks::kAirborne;

// The module's switches: the index byte, the table of the game's data, its room up to the next datum.
inline constexpr SwitchTable kSpecialKinds{field::kKind, 0x83A2C6E8u, 4};
// Table entries are four bytes, so the six here run from 0x83A2C6F8 to 0x83A2C710, where the next
// table starts. A larger count would read the neighbouring table's entries as its own.
inline constexpr SwitchTable kStepsA{field::kSubState, 0x83A2C6F8u, 6};
inline constexpr SwitchTable kStepsB{field::kSubState, 0x83A2C710u, 5};
inline constexpr SwitchTable kStrengthsA{field::kStrength, 0x83A2C724u, 3};
inline constexpr SwitchTable kStrengthsB{field::kStrength, 0x83A2C730u, 3};
inline constexpr SwitchTable kKinds{field::kKind, 0x83A2C73Cu, 2};
inline constexpr SwitchTable kPostures{field::kPosture, 0x83A2C744u, 2};
inline constexpr SwitchTable kStepsC{field::kSubState, 0x83A2C8A8u, 2};
inline constexpr SwitchTable kStepsD{field::kSubState, 0x83A2C8B0u, 2};
inline constexpr SwitchTable kStepsE{field::kSubState, 0x83A2C8B8u, 2};

// Sound pairs: the id for side index 0 in the low word, for side index 1 in the high word.
inline constexpr uint32_t kPair158 = (372u << 16) | 158u, kPair159 = (373u << 16) | 159u;
inline constexpr uint32_t kPair160 = (374u << 16) | 160u, kPair161 = (375u << 16) | 161u;
inline constexpr uint32_t kPair91 = (299u << 16) | 91u;

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
inline void Reset(Caller& call) { call(addr::CurObj_ResetByFrameFlag); }
inline void Move(Caller& call) { call(addr::CurObj_AccelerateAndMove); }
using fighters::Landed;
// The high byte of the image word (the end bit with it).
inline uint8_t HighImageByte(const Player& p) { return p.U8(field::kFrameWord); }
inline bool Marked(const Player& p) { return p.U8(field::kCue) != 0; }
inline void Stop(const Player& p) { attacks::Stop(p); }

// The x word moved by `pixels` forward: toward higher x for facing 1, lower for facing 0.
inline void ShiftForward(const Player& p, uint16_t pixels) {
  // The sum is cut back to sixteen bits, so x wraps at 65536 like the game's own word arithmetic.
  // With x 100 and a shift of 5 the result is 105 for facing 1 and 95 for facing 0.
  const uint16_t x = p.U16(field::kX);
  p.Set16(field::kX, p.U8(field::kFacing) != 0 ? uint16_t(x + pixels) : uint16_t(x - pixels));
}

// Motion values given for facing 1, the x pair negated for facing 0.
inline void Launch(const Player& p, int16_t vx, int16_t dx, int16_t vy, int16_t gy) {
  attacks::SetMotion(p, uint16_t(vx), uint16_t(dx), uint16_t(vy), uint16_t(gy));
  attacks::FaceX(p);
}

inline uint16_t GroundLevel(uint8_t* base) { return attacks::RamWord(base, arcade::work_ram::global::kGroundLevel); }

// A move that counts the pixels it travels forward in the word `travelled`.
inline void MoveCounting(Caller& call, uint8_t* base, uint32_t travelled) {
  // The distance is measured from the x word before and after the move, so it holds whatever the
  // move call really did and needs no knowledge of the velocity's scale. For facing 0 the
  // difference is negated: from x 100 to 90 it is 65526 as a word, which becomes 10 pixels
  // forward.
  const Player p(base);
  const uint16_t before = p.U16(field::kX);
  Move(call);
  uint16_t moved = uint16_t(p.U16(field::kX) - before);
  if (p.U8(field::kFacing) == 0) moved = uint16_t(-moved);
  p.Set16(travelled, uint16_t(p.U16(travelled) + moved));
}

// ---- Ground attacks with a throw try ----
struct ThrowEntry {
  uint32_t record;  // the throw's reach record
  // Chooses between the two throw starts, and also decides whether a missed throw turns into a
  // leap. A missed punch throw goes on as the ordinary attack.
  bool kick;
  // Stored in the sub-index before the leap routine runs, because that routine starts its
  // animation without setting a sub-index itself.
  uint8_t leap_sub_index;  // a missed kick throw's leaping kick
  void (*leap)(Caller&, uint8_t*);
  uint32_t animation;
  // The far sub-index stands before the near one here, while PickNearFar takes near first. An
  // initializer of 3, 2 therefore means far 3, near 2.
  uint8_t far, near;
  uint16_t threshold;
  uint8_t sound;       // strength sound of the attack
  // The heavy punch has 4 here, which is its near sub-index: the near version sounds the pair, and
  // the far version, sub-index 5, takes the strength sound. Since 0 means none, an attack on
  // sub-index 0 could not use this.
  uint8_t close_pair;  // a sub-index that sounds the pair 160/374 instead (0: none)
};
// Sub-states written directly because these paths jump to another part of the step sequence. The
// start routine that follows advances the sub-state once more, so the frame ends on the step after
// 4 or after 12.
inline constexpr uint8_t kThrowCaught = 4, kThrowSubIndex = 6, kLeapKick = 12;
inline constexpr uint32_t kPunchAnimation = 66, kKickAnimation = 68, kStrikePunch = 70, kStrikeKick = 72;
inline constexpr ThrowEntry kThrowEntries[] = {
    {0, false, 0, nullptr, kPunchAnimation, 3, 2, 29, 1, 0},  // medium punch
    {0, false, 0, nullptr, kPunchAnimation, 5, 4, 53, 2, 4},  // heavy punch
    {1, true, 7, M13_HopKickStart, kKickAnimation, 3, 2, 36, 1, 0},
    {1, true, 8, M13_JumpKickStart, kKickAnimation, 5, 4, 40, 2, 0},
};

// Makes the throw try first and lets its result choose one of three paths: the throw itself, a
// leaping kick for a missed kick throw, or the normal ground attack. The first two return early,
// so neither the near/far choice nor the attack sound below happens for them.
void RunThrowEntry(Caller& call, uint8_t* base, const ThrowEntry& entry) {
  const Player p(base);
  const attacks::Throw tried = attacks::TryThrow(call, base, entry.record);
  if (tried == attacks::Throw::Caught) {
    // Sub-state and sub-index must be in place before the start routine, which advances the one
    // and starts the animation that goes with the other.
    p.Set8(field::kSubState, kThrowCaught);
    p.Set8(field::kSubIndex, kThrowSubIndex);
    (entry.kick ? M13_KickThrowStart : M13_PunchThrowStart)(call, base);
    return;
  }
  if (tried == attacks::Throw::Missed && entry.kick) {
    p.Set8(field::kSubState, kLeapKick);
    p.Set8(field::kSubIndex, entry.leap_sub_index);
    entry.leap(call, base);
    return;
  }
  Advance(p, field::kSubState);
  // The choice is left in the sub-index, which the sound test below reads back, so it has to come
  // before both the animation and the sound.
  attacks::PickNearFar(p, entry.near, entry.far, entry.threshold);
  attacks::StartAnimation(call, base, entry.animation);
  if (entry.close_pair != 0 && p.U8(field::kSubIndex) == entry.close_pair) {
    PlayPair(call, base, kPair160);
    return;
  }
  StrengthSound(call, base, entry.sound);
}

// Common start of the punch and kick throws; it relies on RunThrowEntry having set the sub-state
// and sub-index.
inline void ThrowStart(Caller& call, uint8_t* base, uint32_t animation) {
  const Player p(base);
  Advance(p, field::kSubState);
  // The fighter is turned to the opposite value of the throw side: side 0 gives facing 1, side 1
  // gives facing 0. This replaces the facing the attack began with.
  p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  attacks::StartAnimation(call, base, animation);
}

// ---- The leaping kicks ----
inline constexpr uint32_t kLeapAnimation = 68;
// Runs the first takeoff step in the same call, so the animation does not wait a frame. Since the
// takeoff step may itself advance the sub-state, the advance here must come first.
inline void LeapKickStart(Caller& call, uint8_t* base, void (*takeoff)(Caller&, uint8_t*)) {
  Advance(Player(base), field::kSubState);
  attacks::StartAnimation(call, base, kLeapAnimation);
  takeoff(call, base);
}

// ---- The rush ----
inline constexpr uint32_t kAfterImageVariant = 0x80, kAfterImageCount = 0x81;
// The four leg lengths fill 0xA2 to 0xA9, right up to the follow-up offset at 0xAA, so there is no
// room for a fifth leg.
inline constexpr uint32_t kLegTravelled = 0xA0, kLegLengths = 0xA2;  // four words from +0xA2
inline constexpr uint32_t kFollowUpOffset = 0xAA, kFollowUpsStarted = 0xAB;
// Two strength bytes and two flag bytes are used. The flags at 0xB2 and 0xB3 end where the stored
// address of the next flag begins at 0xB4, so a third flag would overwrite that address.
inline constexpr uint32_t kFollowUpStrengths = 0xAC, kFollowUpFlags = 0xB2;
inline constexpr uint32_t kNextFollowUpFlag = 0xB4, kNextFollowUpStrength = 0xB8;
inline constexpr uint32_t kFollowUpBits = 0x149, kFollowUpCodes = 0x168;
inline constexpr uint32_t kFollowUpStrengthTable = 0x83A2C764u;
inline constexpr uint32_t kRushVelocities = 0x83A2C828u, kRushVelocitiesRuleSet = 0x83A2C858u;
inline constexpr uint32_t kRushLengths = 0x83A2C768u, kRushLengthsRuleSet = 0x83A2C7C8u;
inline constexpr uint32_t kRushEndRepeats = 0x83A2C8C0u;
inline constexpr uint32_t kRushAnimation = 82;
inline constexpr uint8_t kAfterImageEvery = 5, kAfterImageFirst = 8, kAfterImageSecond = 6;
inline constexpr uint8_t kFirstFollowUpOffset = 3, kFollowUpStep = 3;

// The comparison is at or beyond the length, not equality, because a move can cover several pixels
// at once and step over the exact value.
inline bool Reached(const Player& p, uint32_t travelled, uint16_t length) { return p.U16(travelled) >= length; }

// A rush leg that ends at the length in `length_word`, starting the next leg's count afresh.
inline void RushLeg(Caller& call, uint8_t* base, uint32_t length_word) {
  // The length is put in DW0 after the move, directly before the check that reads it there; set
  // earlier, it could be lost to whatever the move does with the registers.
  const Player p(base);
  M13_RushMove(call, base);
  Arc(base).SetDW(0, p.U16(length_word));
  M13_RushLegCheck(call, base);
}

// ---- The dash super ----
inline constexpr uint32_t kDashTravelled = 0xC2;
inline constexpr uint32_t kSuperAnimation = 84;
inline constexpr int16_t kDashSpeed = 896, kDashSpeedRuleSet = 1216, kDashBraking = 24;
inline constexpr uint8_t kSuperHitFreezeAttacker = 6, kSuperHitFreezeDefender = 8, kRecoveryMarks = 6;
inline constexpr uint32_t kSuperFlashEnded = 0x2B5;

// The dash steps: the length before the step's action (rule-set byte clear, set); the action either moves
// the animation on (and, for the last step, sets the recovery count) or restarts the dash with a sound and a
// new sub-index of the super's animation.
struct DashStep {
  uint16_t length, length_rule_set;
  bool restarts;
  uint32_t sound;
  uint8_t sub_index;
  bool last;
};
// A restarting step begins a new dash, and a plain one keeps the present speed and only starts a
// new count. With the dash begun by the wind-up that makes five: steps 1 and 2 carry the first for
// 16 + 8 pixels (24 + 16 with the rule-set byte set), steps 3 and 4 the second for 22 + 16, and
// steps 5, 6 and 7 one each.
inline constexpr DashStep kDashSteps[] = {
    {16, 24, false, 0, 0, false},       {8, 16, true, kPair158, 1, false}, {22, 32, false, 0, 0, false},
    {16, 24, true, kPair158, 2, false}, {8, 16, true, kPair158, 3, false}, {16, 24, true, kPair159, 4, false},
    {16, 24, false, 0, 0, true},
};

// Moves first and tests afterwards, so the frame that reaches the length also does the step's
// action. The pixels moved beyond the length are dropped, as both actions set the count back to 0.
void RunDashStep(Caller& call, uint8_t* base, const DashStep& step) {
  const Player p(base);
  M13_DashMove(call, base);
  const bool reached = Reached(p, kDashTravelled, attacks::RuleSet(base) ? step.length_rule_set : step.length);
  if (reached && step.restarts) {
    // M13_DashStart restores the full speed and clears the count. This path returns before the
    // after-image tick, so the after-image counter stands still on the frame of a restart.
    Advance(p, field::kSubState);
    M13_DashStart(call, base);
    PlayPair(call, base, step.sound);
    Animate(call, base, kSuperAnimation, step.sub_index);
    return;
  }
  if (reached) {
    Advance(p, field::kSubState);
    // M13_RepeatCountStep works on this same byte, so the recovery length is fixed here, at the
    // moment the last dash ends.
    if (step.last) p.Set8(kRepeatCount, kRecoveryMarks);
    p.Set16(kDashTravelled, 0);
    AdvanceFrameNow(call, base);
  }
  M13_AfterImageTick(call, base);
}

// ---- The attack state and the switches ----

void M13_AttackState(Caller& call, uint8_t* base) {
  // While the freeze holds, nothing below runs: no step, no movement and no sub-state change, so
  // the attack resumes exactly where it stood.
  if (!attacks::HeldByFreeze(base, kFreezeFlag)) M13_DispatchByPosture(call, base);
}

void M13_DispatchByPosture(Caller& call, uint8_t* base) {
  // The special attacks are passed as a callable and the normal ones as the posture table; the
  // helper picks between the two.
  attacks::SpecialOrPosture(
      call, base, [&call, base] { M13_DispatchSpecialKind(call, base); }, kPostures);
}

void M13_DispatchSpecialKind(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSpecialKinds); }
void M13_StepsA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsA); }
void M13_StepsB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsB); }
void M13_DispatchByStrengthA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStrengthsA); }
void M13_DispatchByStrengthB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStrengthsB); }
void M13_DispatchByKind(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kKinds); }
void M13_StepsC(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsC); }
void M13_StepsD(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsD); }
void M13_StepsE(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsE); }

// ---- The shared steps ----

void M13_ChainStep(Caller& call, uint8_t* base) {
  // The dispatch is handed over as a callable so that the helper can run the attack state's own
  // selection again from inside this step, and the reset routine is given for ending the attack.
  attacks::RepeatStepWith(call, base, addr::CurObj_ResetByFrameFlag,
                          [&call, base] { M13_DispatchByPosture(call, base); });
}

void M13_StepUntilEndA(Caller& call, uint8_t* base) {
  // The end is tested before stepping, so the frame that brings the byte stays on show until the
  // next call, and the reset comes one call later.
  if (HighImageByte(Player(base)) != 0) {
    Reset(call);
    return;
  }
  Step(call);
}

void M13_StepUntilEndB(Caller& call, uint8_t* base) { M13_StepUntilEndA(call, base); }

void M13_StepWithFrameShift(Caller& call, uint8_t* base) {
  const Player p(base);
  // Steps before testing for the last frame, so the reset can fall in the same call that reaches
  // it, unlike in M13_StepUntilEndA. When that happens, no shift is applied.
  Step(call);
  if (LastFrameOnShow(p)) {
    Reset(call);
    return;
  }
  const uint16_t shift = p.U16(field::kFrameWord);
  if (shift == 0) return;
  ShiftForward(p, shift);
  p.Set8(field::kCue, 0);
}

void M13_RepeatCountStep(Caller& call, uint8_t* base) {
  // The count must have been stored beforehand: M13_RushLegStepD takes it from a table by
  // strength, and the last dash step stores 6.
  attacks::MarkedFrameCountStep(call, base, kRepeatCount, addr::CurObj_ResetByFrameFlag);
}

// ---- Ground attacks and throws ----

inline constexpr uint16_t kLightKickNear = 24;
void M13_LightKickEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // Leaves sub-index 0 for the near kick and 1 for the far one, split at a distance of 24. No
  // throw is tried on this path.
  attacks::PickNearFar(p, 0, 1, kLightKickNear);
  attacks::StartAnimation(call, base, kKickAnimation);
  StrengthSound(call, base, 0);
}

void M13_ThrowOrMediumPunchEntry(Caller& call, uint8_t* base) { RunThrowEntry(call, base, kThrowEntries[0]); }
void M13_ThrowOrHeavyPunchEntry(Caller& call, uint8_t* base) { RunThrowEntry(call, base, kThrowEntries[1]); }
void M13_ThrowOrMediumKickEntry(Caller& call, uint8_t* base) { RunThrowEntry(call, base, kThrowEntries[2]); }
void M13_ThrowOrHeavyKickEntry(Caller& call, uint8_t* base) { RunThrowEntry(call, base, kThrowEntries[3]); }

void M13_StrikeByStrengthEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // The sub-index is written before the animation starts, and the extra step at the end moves the
  // new animation on within the same call.
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p));
  attacks::StartAnimation(call, base, p.U8(field::kKind) != 0 ? kStrikeKick : kStrikePunch);
  Step(call);
}

void M13_PunchThrowStart(Caller& call, uint8_t* base) { ThrowStart(call, base, kPunchAnimation); }
void M13_KickThrowStart(Caller& call, uint8_t* base) { ThrowStart(call, base, kKickAnimation); }

inline constexpr uint32_t kThrowDamage = 11;
void M13_ThrowReleaseStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The height is pinned to the ground level on each call, including the one that releases the
  // opponent, so a changing ground level cannot leave the thrower above or below it.
  p.Set16(field::kHeight, GroundLevel(base));
  if (!Marked(p)) {
    Step(call);
    return;
  }
  // The sub-state moves on before the opponent is released, so the release happens once; the next
  // call already runs the following step.
  Advance(p, field::kSubState);
  attacks::ThrowOpponent(call, base, 0, kThrowDamage, Width::Long, attacks::ThrowSide::Facing);
}

// ---- Hop kick and jump kick ----

void M13_HopKickStart(Caller& call, uint8_t* base) { LeapKickStart(call, base, M13_HopKickTakeoffStep); }
void M13_JumpKickStart(Caller& call, uint8_t* base) { LeapKickStart(call, base, M13_JumpKickTakeoffStep); }

void M13_HopKickTakeoffStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The cue is tested before the step, so the takeoff reacts to a mark left by an earlier call and
  // the marked frame is on show first.
  if (Marked(p)) {
    Advance(p, field::kSubState);
    const bool forward = p.U8(kHopForward) != 0;
    // Without the forward byte the kick goes straight up: the x pair is 0, 0 and the y pair is the
    // same 768, 56 in both cases.
    Launch(p, forward ? 512 : 0, forward ? 4 : 0, 768, 56);
    // Cleared before the step below, since M13_HopKickRiseStep waits for the next mark and would
    // otherwise take this old one for it.
    p.Set8(field::kCue, 0);
    p.Set8(kAirborne, 1);
    StrengthSound(call, base, 1);
  }
  Step(call);
}

inline constexpr uint16_t kHopRise = 8;
void M13_HopKickRiseStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  Step(call);
  if (!Marked(p)) return;
  Advance(p, field::kSubState);
  // A one-time lift of 8 on top of the frame's own movement. The sub-state has already advanced,
  // so it cannot be added again on the next call.
  p.Set16(field::kHeight, uint16_t(p.U16(field::kHeight) + kHopRise));
}

void M13_HopKickLandStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The animation is not stepped while falling; the frame is held until the landing, where
  // AdvanceFrameNow moves it on.
  Move(call);
  if (!FallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  // Both the speed and its change are cleared; with the change left in place, the next move would
  // build up vertical speed again on the ground.
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kAirborne, 0);
  AdvanceFrameNow(call, base);
}

void M13_JumpKickTakeoffStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (HighImageByte(p) != 0) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    Launch(p, 1024, 24, 512, 68);
    // Clears just the high byte. M13_JumpKickAirStep steps the animation while this byte is 0, so
    // leaving it set would freeze the kick on its first air frame.
    p.Set8(field::kFrameWord, 0);
    return;
  }
  // The high byte is known to be 0 here, so the word is a forward shift of 0 to 255 pixels
  // supplied by the animation frame.
  const uint16_t shift = p.U16(field::kFrameWord);
  if (shift == 0) return;
  ShiftForward(p, shift);
  // Cleared once used, because a frame can stay on show for several calls and its shift would
  // otherwise be added on each of them.
  p.Set16(field::kFrameWord, 0);
}

void M13_JumpKickAirStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // Steps until the high byte is set, then holds that frame while the movement goes on, so a long
  // fall does not run past the end of the animation.
  if (HighImageByte(p) == 0) Step(call);
  Move(call);
  if (!FallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  // The byte that held the last air frame is cleared and the motion stopped before the landing
  // frame is brought on.
  p.Set8(field::kFrameWord, 0);
  Stop(p);
  StrengthSound(call, base, 2);
  AdvanceFrameNow(call, base);
}

// ---- Jump attacks, air throw and the ride ----

inline constexpr uint32_t kAirPunch = 74, kAirKick = 76;
inline constexpr uint8_t kMovingAirSubIndex = 3, kAirThrowSubIndex = 6, kAirThrowFreeze = 8;
inline constexpr uint8_t kHeavy = 4, kAirThrowReach = 2;
inline constexpr uint16_t kAirThrowGround = 40, kAirThrowRising = 64, kAirThrowFalling = 80;

void M13_AirAttackEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The air throw has priority. When it succeeds it leaves FR negative, and this entry returns
  // with those registers untouched so that its own caller sees the success; otherwise the attack
  // is set up and the answer is 0.
  M13_TryAirThrow(call, base);
  if (arc.FR() < 0) return;
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p), Width::Byte);
  const uint32_t animation = p.U8(field::kKind) != 0 ? kAirKick : kAirPunch;
  // With strength indices 0 to 2, a jump without x speed uses sub-indices 0 to 2 and a moving jump
  // 3 to 5, which leaves 6 for the air throw. A moving attack of index 1 gets 1 + 3 = 4.
  const uint8_t moving = p.U16(field::kVelocityX) != 0 ? kMovingAirSubIndex : 0;
  Animate(call, base, animation, uint8_t(p.U8(field::kSubIndex) + moving));
  Answer(arc, 0);
}

// Answers through registers: DB0, FA and FR are 0 for no throw, while DB0 0xFF with FR -1 means
// the throw was caught. The tests go from cheap to costly, and the reach check runs just for a
// heavy punch with the throw flag set at sufficient height.
void M13_TryAirThrow(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const auto no = [&arc] {
    arc.SetDB(0, 0);
    arc.SetFA(0);
    arc.SetFR(0);
  };
  if (p.U8(field::kThrowFlag) == 0 || p.U8(field::kKind) != 0 || p.U8(field::kStrength) != kHeavy) return no();
  M13_AirThrowHeightCheck(call, base);
  if (arc.DL(0) != 1) return no();
  arc.SetDB(0, kAirThrowReach);
  call(addr::Player_ReachCheckMode1);
  if (arc.FR() == 0) return no();
  // Written only after the reach check has succeeded, so a failed try leaves the player's state as
  // it was.
  p.Set8(field::kState, attacks::kAttackState);
  arc.SetDB(0, 0xFF);
  arc.SetFA(0);
  arc.SetFR(-1);
}

void M13_AirThrowHeightCheck([[maybe_unused]] Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The height is taken above 40, then compared with 64, or with 80 when falling. At height 110
  // the result is 70: enough while rising, too low while falling.
  const uint16_t above = uint16_t(p.U16(field::kHeight) - kAirThrowGround);
  const uint16_t threshold = attacks::Falling(p) ? kAirThrowFalling : kAirThrowRising;
  arcade::ReturnCondition(arc, 0, above >= threshold);
}

void M13_AirThrowEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(kAirThrowFlag, 1);
  p.Set8(field::kHitFreeze, kAirThrowFreeze);
  const int16_t vx = p.S16(field::kVelocityX);
  // Turns the fighter toward the direction of travel, facing 1 for a positive x speed. With no x
  // speed the present facing stays, as there is no direction to take.
  if (vx != 0) p.Set8(field::kFacing, vx > 0 ? 1 : 0);
  Animate(call, base, kAirPunch, kAirThrowSubIndex);
}

void M13_AirThrowEndStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    Step(call);
    return;
  }
  // The flag covers the whole throw animation, so it is cleared here, on the last frame, before
  // the reset ends the attack.
  p.Set8(kAirThrowFlag, 0);
  Reset(call);
}

void M13_RideOpponentStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // Landing is tested before this call's placing and movement, so it judges the position left by
  // the previous frame. On landing neither of the two is done again.
  if (FallingAndLanded(call, base)) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 0);
    p.Set8(kRideFlag, 0);
    PlayPair(call, base, kPair161);
    AdvanceFrameNow(call, base);
    return;
  }
  // A marked frame is held for the rest of the ride, while placing and movement go on each frame
  // until the landing.
  if (!Marked(p)) Step(call);
  fighters::F15_PlaceNearOpponent(base);
  Move(call);
}

// ---- Spring leap and trail leap ----

inline constexpr uint32_t kSpringAnimation = 86, kTrailAnimation = 80;
inline constexpr uint32_t kSpringLaunches = 0x83A2C74Cu;
inline constexpr uint32_t kTrailVelocityX = 0x83A2C8A0u, kTrailVelocityY = 0x83A2C898u;
inline constexpr uint32_t kTrailAccelerationX = 0x83A2C890u, kTrailAccelerationY = 0x83A2C888u;
inline constexpr uint8_t kTrailTopSubIndex = 3;
inline constexpr uint32_t kSpringLeapMeter = 5, kTrailLeapMeter = 6;
inline constexpr uint16_t kFacingSideLevel = 128;

void M13_SpringLeapEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kSpringLeapMeter);
  Animate(call, base, kSpringAnimation, StrengthIndex(p));
}

void M13_SpringLeapTakeoffStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Step(call);
  if (!Marked(p)) return;
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  // The sound call takes its pair in DL1 and its level in DW3, so both are set immediately before
  // it, after the step that may use the registers itself.
  arc.SetDL(1, kPair160);
  arc.SetDW(3, kFacingSideLevel);
  call(addr::SoundCmd_PlayOnFacingSide);
  // The launch values are stored as for facing 1 and then turned by FaceX; the turn must follow
  // the load, as it works on the player's stored motion.
  attacks::LoadStrengthMotion(base, p, kSpringLaunches);
  attacks::FaceX(p);
}

void M13_SpringLeapRiseStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  // The rise ends when the y speed shows falling, not when the animation says so; AdvanceFrameNow
  // then brings the picture into line with the movement.
  if (attacks::Falling(p)) {
    Advance(p, field::kSubState);
    AdvanceFrameNow(call, base);
    return;
  }
  if (Marked(p)) Step(call);
}

void M13_SpringLeapFallStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (FallingAndLanded(call, base)) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 0);
    AdvanceFrameNow(call, base);
    call(addr::SoundCmd_PlayCommonSound);
    return;
  }
  if (!Marked(p)) Step(call);
}

void M13_TrailLeapEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kTrailLeapMeter);
  // The motion is stored as forward values and is not turned here, unlike in the spring leap.
  // M13_TrailLeapRiseStep depends on that when it tests for the forward speed running out.
  p.Set16(field::kVelocityX, attacks::StrengthWord(base, p, kTrailVelocityX));
  p.Set16(field::kVelocityY, attacks::StrengthWord(base, p, kTrailVelocityY));
  p.Set16(field::kDecelerationX, attacks::StrengthWord(base, p, kTrailAccelerationX));
  p.Set16(field::kDecelerationY, attacks::StrengthWord(base, p, kTrailAccelerationY));
  Animate(call, base, kTrailAnimation, StrengthIndex(p));
  PlayPair(call, base, kPair160);
}

void M13_TrailLeapTakeoffStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  // Spawned on each call of the takeoff and the rise, before the tests, so the frame that leaves
  // either step also gets its object.
  call(addr::SpawnObjectType50);
  if (!Marked(p)) return;
  Advance(p, field::kSubState);
  // Cleared so that the rise, which also ends on a mark, does not end on this one.
  p.Set8(field::kCue, 0);
  p.Set8(kAirborne, 1);
  PlayPair(call, base, kPair91);
}

void M13_TrailLeapRiseStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  call(addr::SpawnObjectType50);
  // Both conditions are needed: the y speed must have run out and the animation must have reached
  // its mark. A mark that comes while still rising does not end the step.
  if (p.S16(field::kVelocityY) <= 0 && Marked(p)) {
    Advance(p, field::kSubState);
    Move(call);
    Animate(call, base, kTrailAnimation, kTrailTopSubIndex);
    return;
  }
  // Works on the forward value, so one test serves both facings. Speed and change are both
  // cleared; otherwise the change would go on to push the fighter backward.
  if (p.S16(field::kVelocityX) <= 0) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  }
  // The x motion is turned for the length of the move alone and turned back afterwards, so the
  // stored values stay forward values for the test above on the next call.
  const bool mirrored = p.U8(field::kFacing) == 0;
  if (mirrored) attacks::FlipX(p);
  Move(call);
  if (mirrored) attacks::FlipX(p);
}

void M13_TrailLeapFallStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) Step(call);
  Move(call);
  // The plain landing test is enough, because the rise hands over only once the y speed is 0 or
  // below.
  if (!Landed(call, base)) return;
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
}

// ---- The rush ----

inline constexpr uint32_t kRushMeter = 4;
void M13_RushEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  // The height is corrected just when the fighter is already at ground level or below it by the
  // landing test; otherwise it is left alone.
  if (Landed(call, base)) p.Set16(field::kHeight, GroundLevel(base));
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kRushMeter);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  p.Set8(kAfterImageCount, kAfterImageEvery);
  p.Set8(kAfterImageVariant, kAfterImageFirst);
  p.Set8(kFollowUpOffset, 0);
  p.Set8(kFollowUpsStarted, 0);
  // Stored as full guest addresses of bytes inside this player's record. The chain step reads
  // through them and moves them on by one for each follow-up.
  p.Set32(kNextFollowUpFlag, p.at() + kFollowUpFlags);
  p.Set8(kFollowUpFlags, 0);
  // The second follow-up depends on the first: bits 3 give flags 1, 1 and bits 1 give 1, 0, but
  // bits 2 alone leave the first flag 0, so no follow-up starts.
  const uint8_t bits = p.U8(kFollowUpBits) & 3u;
  if ((bits & 1u) != 0) {
    p.Set8(kFollowUpFlags, 1);
    p.Set8(kFollowUpFlags + 1, (bits & 2u) != 0 ? 1 : 0);
  }
  p.Set32(kNextFollowUpStrength, p.at() + kFollowUpStrengths);
  p.Set8(kFollowUpStrengths, 0);
  p.Set8(kFollowUpStrengths + 1, 0);
  // The high nibble belongs to the first follow-up and the low nibble to the second. Code 0x21
  // stores table entry 2 as the first strength and entry 1 as the second; code 0 leaves both
  // strengths 0.
  const uint8_t codes = p.U8(kFollowUpCodes);
  if (codes != 0) {
    // Each nibble indexes the four-byte table; a nibble above 3 reads the data past it, as the game does.
    const uint32_t table = GA(kFollowUpStrengthTable);
    p.Set8(kFollowUpStrengths + 1, vela::Load8(base, table + (codes & 0x0Fu)));
    p.Set8(kFollowUpStrengths, vela::Load8(base, table + (codes >> 4)));
  }
  Animate(call, base, kRushAnimation, StrengthIndex(p));
  PlayPair(call, base, kPair158);
}

void M13_RushWindUpStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (HighImageByte(p) != 0) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  // The leg steps are chosen by this byte, so it goes back to the first leg before the speed and
  // lengths are loaded.
  p.Set8(field::kStep, 0);
  M13_RushLegSetUp(call, base);
}

// Works from the strength byte, so a follow-up must store its new strength before calling this. It
// also clears the travelled count, which starts the new rush from zero.
void M13_RushLegSetUp([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  const bool rule_set = attacks::RuleSet(base);
  const uint32_t velocities = GA(rule_set ? kRushVelocitiesRuleSet : kRushVelocities);
  const uint32_t lengths = GA(rule_set ? kRushLengthsRuleSet : kRushLengths);
  const uint32_t strength = p.U8(field::kStrength);
  // Speed and its change lie together as two words at four times the strength byte: strength 2
  // reads offsets 8 and 10.
  p.Set16(field::kVelocityX, vela::Load16(base, velocities + 4 * strength));
  p.Set16(field::kDecelerationX, vela::Load16(base, velocities + 4 * strength + 2));
  attacks::FaceX(p);
  for (uint32_t leg = 0; leg < 4; ++leg) {
    p.Set16(kLegLengths + 2 * leg, vela::Load16(base, lengths + 2 * strength + 2 * leg));
  }
  p.Set16(kLegTravelled, 0);
}

void M13_RushMove(Caller& call, uint8_t* base) { MoveCounting(call, base, kLegTravelled); }

// Expects the leg's length in DW0. At the end of a leg it moves the step on and clears the count,
// and the after-image tick runs whether or not the leg has ended.
void M13_RushLegCheck(Caller& call, uint8_t* base) {
  const Player p(base);
  if (Reached(p, kLegTravelled, Arc(base).DW(0))) {
    Advance(p, field::kStep);
    p.Set16(kLegTravelled, 0);
    AdvanceFrameNow(call, base);
  }
  M13_AfterImageTick(call, base);
}

void M13_RushLegStepA(Caller& call, uint8_t* base) { RushLeg(call, base, kLegLengths); }
void M13_RushLegStepB(Caller& call, uint8_t* base) { RushLeg(call, base, kLegLengths + 2); }
void M13_RushLegStepC(Caller& call, uint8_t* base) { RushLeg(call, base, kLegLengths + 4); }

void M13_RushLegStepChain(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t flag = vela::Load32(base, p.at() + kNextFollowUpFlag);
  // Tested at the start of each call in this leg, before moving, so a follow-up replaces the rest
  // of the leg. A decided round blocks further follow-ups even when the flag is set.
  if (p.Ram8(fighters::ram::kRoundResult) == 0 && vela::Load8(base, flag) != 0) {
    Advance(p, field::kSubState);
    p.Set32(kNextFollowUpFlag, flag + 1);
    p.Set8(field::kStep, 0);
    const uint32_t strength = vela::Load32(base, p.at() + kNextFollowUpStrength);
    // The follow-up's strength overwrites the attack's own, so the speeds, the lengths, the
    // animation sub-index and later the recovery count all go by the newest one.
    p.Set8(field::kStrength, vela::Load8(base, strength));
    p.Set32(kNextFollowUpStrength, strength + 1);
    p.Set8(kFollowUpsStarted, uint8_t(p.U8(kFollowUpsStarted) + 1));
    M13_RushLegSetUp(call, base);
    // Grows by 3 for each follow-up, past the three strength indices of the part before: 3 for the
    // first, 6 for the second. It is handed on in DB1.
    p.Set8(kFollowUpOffset, uint8_t(p.U8(kFollowUpOffset) + kFollowUpStep));
    arc.SetDB(1, p.U8(kFollowUpOffset));
    M13_RushFollowUpStart(call, base);
    return;
  }
  M13_RushMove(call, base);
  if (Reached(p, kLegTravelled, p.U16(kLegLengths + 4))) {
    Advance(p, field::kStep);
    return;
  }
  M13_AfterImageTick(call, base);
}

void M13_RushLegStepD(Caller& call, uint8_t* base) {
  const Player p(base);
  M13_RushMove(call, base);
  if (Reached(p, kLegTravelled, p.U16(kLegLengths + 6))) {
    Advance(p, field::kStep);
    // Indexed by the current strength, which is that of the last follow-up if one was started.
    // M13_RepeatCountStep uses the count up.
    p.Set8(kRepeatCount, vela::Load8(base, GA(kRushEndRepeats) + StrengthIndex(p)));
    AdvanceFrameNow(call, base);
    return;
  }
  M13_AfterImageTick(call, base);
}

void M13_RushFollowUpStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The sub-index is the strength index plus the offset in DB1: a first follow-up of index 2 gives
  // 2 + 3 = 5, a second 2 + 6 = 8.
  Animate(call, base, kRushAnimation, uint8_t(StrengthIndex(p) + arc.DB(1)));
  PlayPair(call, base, p.U8(kFollowUpOffset) == kFirstFollowUpOffset ? kPair158 : kPair159);
}

void M13_AfterImageTick(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The tick that finds 0 spawns the image and reloads 5, so images come six ticks apart: five
  // ticks count 5 down to 0 and the sixth spawns. The rush and the super share this counter and
  // both load it at their entry.
  const uint8_t count = p.U8(kAfterImageCount);
  if (count != 0) {
    p.Set8(kAfterImageCount, uint8_t(count - 1));
    return;
  }
  p.Set8(kAfterImageCount, kAfterImageEvery);
  const uint8_t variant = p.U8(kAfterImageVariant);
  // The present variant is passed in DL2 before the stored one is switched, so the first image
  // after an entry has variant 8, the next 6, then 8 again.
  arc.SetDL(2, variant);
  p.Set8(kAfterImageVariant, variant == kAfterImageFirst ? kAfterImageSecond : kAfterImageFirst);
  call(addr::SpawnObjectType4D);
}

// ---- The dash super ----

void M13_SuperEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(attacks::kHitFreezeAttacker, kSuperHitFreezeAttacker);
  p.Set8(attacks::kHitFreezeDefender, kSuperHitFreezeDefender);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  p.Set8(kAfterImageCount, kAfterImageEvery);
  p.Set8(kAfterImageVariant, kAfterImageFirst);
  Animate(call, base, kSuperAnimation, 0);
  // The wait byte is set before the super is started and stays set until M13_SuperFlashWaitStep
  // finds the flash over.
  p.Set8(attacks::kSuperWait, 1);
  call(addr::Player_StartSuperMove);
}

void M13_SuperFlashWaitStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The animation is not stepped during the flash, so the fighter holds the first pose. The step
  // at the end of this routine is the first to move it on.
  if (p.U8(attacks::kSuperFlash) != 0) return;
  Advance(p, field::kSubState);
  p.Set8(attacks::kSuperWait, 0);
  p.Set8(kSuperFlashEnded, 1);
  PlayPair(call, base, kPair158);
  Step(call);
}

void M13_SuperWindUpStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The wind-up lasts as long as the frames carry the mark. The first unmarked frame is noticed on
  // the call after it appears, and that call starts the dash without moving yet.
  if (Marked(p)) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  M13_DashStart(call, base);
}

void M13_DashStart([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  // Reloads the full speed even when an earlier dash has already been braked, which is what makes
  // a restart a fresh burst. FaceX then turns speed and braking together, so the braking works
  // against the speed for both facings.
  p.Set16(field::kVelocityX, uint16_t(attacks::RuleSet(base) ? kDashSpeedRuleSet : kDashSpeed));
  p.Set16(field::kDecelerationX, uint16_t(kDashBraking));
  attacks::FaceX(p);
  p.Set16(kDashTravelled, 0);
}

void M13_DashMove(Caller& call, uint8_t* base) { MoveCounting(call, base, kDashTravelled); }

// The seven steps differ just in their row of kDashSteps. Their order is that of the sub-state,
// which RunDashStep advances at the end of each row, so rows and jump table entries must stay in
// step.
void M13_SuperDashStep1(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[0]); }
void M13_SuperDashStep2(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[1]); }
void M13_SuperDashStep3(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[2]); }
void M13_SuperDashStep4(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[3]); }
void M13_SuperDashStep5(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[4]); }
void M13_SuperDashStep6(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[5]); }
void M13_SuperDashStep7(Caller& call, uint8_t* base) { RunDashStep(call, base, kDashSteps[6]); }

}  // namespace guest::m13
