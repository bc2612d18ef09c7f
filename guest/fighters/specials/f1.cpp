// Fighter file F1's move programs: the per-frame special-move and attack programs with their state
// dispatchers, the states of its special moves (the fired objects of moves 0, 6 and 8, the launch of move 4,
// the leaping and turning kick of move 2), its normal-attack selection by stick and distance, and the
// stepping attack with its trail.
#include "guest/fighters/specials/moves.h"

namespace guest {

namespace f1_specials {

using namespace attacks;
using fighters::specials::CountStart;
using fighters::specials::Step;

// F1's own fields of the player record.
inline constexpr uint32_t kFollowUpBit = 0x80, kAttackAnimation = 0x82, kFollowUpValue = 0x84;
inline constexpr uint32_t kFollowUpVariant = 0x86, kFollowUpLight = 0x87;
inline constexpr uint32_t kMove2Strength = 0x93, kMove0Strength = 0x97, kMove4Strength = 0x9B;
inline constexpr uint32_t kMove2Version = 0x9C, kMove2Descent = 0x9D, kMove8Strength = 0xA3;
inline constexpr uint32_t kMove6Strength = 0xE3, kMove2AirFrames = 0xE4, kTrailCountdown = 0xE5, kTrailToggle = 0xE6;
inline constexpr uint32_t kTurns = 0x1A, kFacedOpponent = 0x1A0;
using fighters::field::kAirborne;
using fighters::field::kSpecialMove;
inline constexpr uint32_t kAttackClass = field::kPosture;  // 0, 2 or 4

// Work RAM.
inline constexpr uint32_t kNoFaceTurn = 0x3A4, kFaceTurned = 0x593;

// Guest data.
inline constexpr uint32_t kMove0NoShotFlags = 0x83C19C40u;  // one byte per side
inline constexpr uint32_t kMove4Launches = 0x83A2E4D0u;     // 8-byte motion records by strength
// StartAttackAnimation reads the word at byte offset 2 x class + kind. The eight bytes before
// kMove4Launches hold four words, enough for classes 0 and 2 with kinds 0 and 2. Class 4 gets its
// animation in StartAttackClass4 instead.
inline constexpr uint32_t kAttackAnimations = 0x83A2E4C8u;  // words by class and kind
inline constexpr uint32_t kGroundLaunchSpeeds = 0x83A2E554u, kAirLaunchPushes = 0x83A2E54Cu;  // words by strength

// Animations.
inline constexpr uint32_t kMove0Animation = 76, kMove4Animation = 78, kMove2Animation = 80, kFaceAnimation = 82;
inline constexpr uint32_t kStepAnimation = 0x40, kClass4Punch = 0x48, kClass4Kick = 0x4A;
inline constexpr uint8_t kMove6WindUpVariants = 3, kMove2Landing = 9, kMove2Fall = 8, kMove2AirVariants = 5;

// Objects.
inline constexpr uint8_t kMove0Object = 5, kMove8Object = 8;
inline constexpr uint32_t kObjectParameter = 0x21, kObjectByte46 = 0x46;
inline constexpr uint8_t kMove6 = 6;

// The voices: the ids of side index 0 and 1 and the request's parameter.
struct Voice {
  uint16_t side0, side1;
  uint32_t parameter;
};
inline constexpr Voice kNoShotVoice{0x0047, 0x0103, 0x01500078};
inline constexpr Voice kFireVoice{0x0061, 0x0137, 0x01500078};
inline constexpr Voice kMove4Voice{0x0060, 0x0136, 0x01800054};
inline constexpr Voice kMove2Voice{0x0062, 0x0138, 0x0180004C};
inline constexpr uint32_t kTurnSound = 0x01040048, kCatchSound = 0x01390063;

// The sound request takes its arguments in D1 to D3, so the save and restore calls bracket every
// register write here. Anything the caller needs in those registers has to be set outside this
// pair.
void RequestVoice(Caller& call, uint8_t* base, const Voice& voice) {
  Arc arc(base);
  const Player p(base);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(1, voice.side0);
  // Only the low word is replaced. The long write above has already cleared the upper half of D1,
  // so both sides pass a clean 32-bit id.
  if (p.U8(fighters::field::kSideIndex) != 0) arc.SetDW(1, voice.side1);
  arc.SetDL(2, p.U8(field::kFacing) == 0 ? kVoicePanFacing0 : kVoicePanFacing1);
  arc.SetDL(3, voice.parameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

inline uint8_t SideByte(uint8_t* base, uint32_t table, const Player& p) {
  return vela::Load8(base, GA(table) + p.U8(fighters::field::kSideIndex));
}

// ---- Special-move states.

void Move0WindUp(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  // Strength runs 0, 2, 4, so halving gives variants 0 to 2. A nonzero special-move number shifts
  // them by 3: strength 4 shows variant 2 for move 0 and variant 5 for move 6.
  uint8_t variant = uint8_t(p.U8(kMove0Strength) >> 1);
  if (p.U8(kSpecialMove) != 0) variant = uint8_t(variant + kMove6WindUpVariants);
  Arc(base).SetDB(0, variant);
  Arc(base).SetDL(1, kMove0Animation);
  call(addr::Player_SetAnimation);
}

// Waits for the last frame of the wind-up, then makes one attempt to fire. The sub-state advances
// before the release is tried, so a failed release ends in no shot and no voice, not in a retry on
// the next frame.
void Move0FireOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    fighters::Advance(p, field::kSubState);
    // The per-side flag counts only when RuleSet holds. It then replaces the shot with a voice of
    // its own, and no object is requested at all.
    if (RuleSet(base) && SideByte(base, kMove0NoShotFlags, p) != 0) {
      RequestVoice(call, base, kNoShotVoice);
    } else if (ReleaseObject(call, base, kMove0Object)) {
      // The released object is reached through A4, so its address is fetched before RequestVoice
      // or any other call runs.
      const uint32_t object = arc.A(4);
      vela::Store8(base, object + kObjectParameter, p.U8(kMove0Strength));
      // Moves 0 and 6 share this state and the same object kind. Move 6 marks byte 46 with 0xFF
      // and overwrites the parameter with its own strength, so this block has to follow the
      // general write above.
      if (p.U8(kSpecialMove) == kMove6) {
        vela::Store8(base, object + kObjectByte46, 0xFF);
        vela::Store8(base, object + kObjectParameter, p.U8(kMove6Strength));
      }
      RequestVoice(call, base, kFireVoice);
    }
    arc.SetDB(2, p.U8(kSpecialMove));
    call(addr::Player_PickTableBySide);
    // The flag is cleared on the firing frame whichever branch was taken, so one setting affects
    // one shot at most.
    vela::Store8(base, GA(kMove0NoShotFlags) + p.U8(fighters::field::kSideIndex), 0);
  }
  // The animation is stepped on every call, both while waiting for the cue and on the firing frame
  // itself.
  Step(call);
}

// The cue is read before any stepping. While it is zero the animation just runs on; the frame that
// sees it set starts the super move and does not step.
void Move8SuperOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
}

inline constexpr uint8_t kFireCue = 2;
// Unlike the super state before it, this one steps first and then tests the cue, so it reacts to
// the frame just reached. Only the exact value 2 fires; other nonzero cues are passed over.
void Move8FireOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) != kFireCue) return;
  fighters::Advance(p, field::kSubState);
  // The sub-state has already moved on here, so a refused object means the move continues without
  // a shot or a voice.
  if (!ReleaseObject(call, base, kMove8Object)) return;
  vela::Store8(base, Arc(base).A(4) + kObjectParameter, p.U8(kMove8Strength));
  RequestVoice(call, base, kFireVoice);
}

void Move4Launch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  RequestVoice(call, base, kMove4Voice);
  // The whole register is cleared because only its low byte is loaded next, while the arithmetic
  // below works on the word.
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(kMove4Strength));
  // Strength is already even, so a factor of 4 steps through the 8-byte records: strengths 0, 2
  // and 4 give offsets 0, 8 and 16.
  arc.SetDW(0, uint16_t(arc.DW(0) * 4u));
  arc.SetA(0, GA(kMove4Launches));
  LoadMotion(base, p, arc.A(0) + uint32_t(arc.DWs(0)));
  // The offset left in D0 is replaced by the strength again, then halved to a variant of 0 to 2.
  // Only the low byte is rewritten, so the word's high byte must still be zero at this point.
  arc.SetDB(0, p.U8(kMove4Strength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  arc.SetDL(1, kMove4Animation);
  call(addr::Player_SetAnimation);
}

inline constexpr uint16_t kFallGravity = 0x0050;
// Movement comes first, then the landing test, then the animation. A landing ends the call at
// once, so the landing frame neither steps the old animation nor counts as an air frame.
void Move2Airborne(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (FallingAndLanded(call, base)) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 0);
    DrawReachLockOut(call, base);
    Animate(call, base, kMove2Animation, kMove2Landing, Width::Long, Width::Long);
    call(addr::SoundCmd_PlayCommonSound);
    return;
  }
  Step(call);
  // Each time the animation reaches its last frame, one turn is counted and its sound played. Once
  // kMove2Descent is set this block is skipped, so the fall animation can reach its own last frame
  // without restarting the fall.
  if (p.U8(kMove2Descent) == 0 && LastFrameOnShow(p)) {
    PlayPair(call, base, kTurnSound);
    // The counter is a byte read as signed, so a result of 0xFF counts as -1 and ends the turning.
    // From then on the heavier fall gravity applies.
    if (int8_t(CountDown(p, kTurns)) < 0) {
      p.Set16(field::kDecelerationY, kFallGravity);
      p.Set8(kMove2Descent, 1);
      Animate(call, base, kMove2Animation, kMove2Fall, Width::Long, Width::Long);
      return;
    }
  }
  // Counts calls spent in the air, leaving out the landing call and the one that begins the fall.
  // Being a byte, it wraps to 0 after 255.
  p.Set8(kMove2AirFrames, uint8_t(p.U8(kMove2AirFrames) + 1));
}

void Move2PlayVoice(Caller& call, uint8_t* base) { RequestVoice(call, base, kMove2Voice); }

// Each mask is a 16-entry yes/no table indexed by a random nibble. 0x5555 has 8 bits set, 0x1082
// has 3 and 0xEF7D, its complement, has 13, so variant 1 comes up in 8, 3 or 13 of the 16 nibble
// values.
inline constexpr uint16_t kFrozenMask = 0x5555, kBehindMask = 0x1082, kAheadMask = 0xEF7D;
void FaceOpponentAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // Nothing is changed while this RAM byte is set, not even the step, so the same step is tried
  // again on the next call.
  if (p.Ram8(kNoFaceTurn) != 0) return;
  fighters::Advance(p, field::kStep);
  p.Set8(kFacedOpponent, 1);
  p.Copy8(field::kFacing, field::kSideByte);
  p.SetRam8(kFaceTurned, 1);
  const uint16_t mask = fighters::specials::LevelPattern(p, kFrozenMask, kAheadMask, kBehindMask);
  arc.SetDW(2, mask);
  call(addr::Arcade_RandomByte);
  const uint16_t n = uint16_t(arc.DW(0) & 0x000Fu);
  arc.SetDW(1, n);
  // The chosen mask bit becomes the animation variant, 0 or 1. For example, nibble 7 gives 1 with
  // the mask 0x1082 and 0 with 0xEF7D.
  arc.SetDL(0, (mask >> n) & 1u);
  arc.SetDL(1, kFaceAnimation);
  call(addr::Player_SetAnimation);
}

// ---- Move 2's launches and the airborne and stepping states.

inline uint8_t Move2StrengthIndex(const Player& p) { return uint8_t(p.U8(kMove2Strength) >> 1); }
inline uint16_t Move2Word(uint8_t* base, const Player& p, uint32_t table) {
  return vela::Load16(base, StrengthRecord(table, p.U8(kMove2Strength)));
}

inline constexpr uint8_t kGroundExtraTurns = 2;
void Move2GroundLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  call(addr::F1_Move2PlayVoice);
  // Strengths 0, 2 and 4 give 0, 3 and 4 turns here. The air launch uses the plain index instead,
  // giving 0, 1 and 2, so the same strength turns less when begun in the air.
  p.Set8(kTurns, p.U8(kMove2Strength) == 0 ? 0 : uint8_t(Move2StrengthIndex(p) + kGroundExtraTurns));
  p.Set16(field::kVelocityX, Move2Word(base, p, kGroundLaunchSpeeds));
  p.Set16(field::kDecelerationX, 0);
  // The table speed carries no direction. FaceX applies the facing, so it has to run after the
  // horizontal speed is stored.
  FaceX(p);
  p.Set16(field::kVelocityY, spin::kRise);
  p.Set16(field::kDecelerationY, spin::kGravity);
  p.Set16(field::kFractionY, 0);
  // Marks the player as off the ground; Move2Airborne clears this byte again on landing.
  p.Set8(kAirborne, 1);
  Animate(call, base, kMove2Animation, 0, Width::Long, Width::Long);
}

inline constexpr uint16_t kHighAirGravity = 0x0020;
// Keeps the motion of the jump and modifies it, where the ground launch replaces it. A falling
// player gets no push and no change of gravity, only the turns, the voice and the animation.
void Move2AirLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kMove2AirFrames, 0);
  p.Set8(kMove2Descent, 0);
  const bool rising = p.S16(field::kVelocityY) >= 0;
  // The lighter gravity is given only when the player is rising and already at or above
  // kHighInRise. Lower down the jump's own gravity stays in force.
  if (rising && p.U16(field::kHeight) >= spin::kHighInRise) p.Set16(field::kDecelerationY, kHighAirGravity);
  if (rising) {
    const int16_t velocity = p.S16(field::kVelocityX);
    const uint16_t push = Move2Word(base, p, kAirLaunchPushes);
    // The push goes the way the player is already moving, so it adds speed and never brakes. With
    // no horizontal speed the facing decides, and facing 0 means the negative direction.
    const bool negative = velocity != 0 ? velocity < 0 : p.U8(field::kFacing) == 0;
    p.Set16(field::kVelocityX, negative ? uint16_t(velocity - push) : uint16_t(velocity + push));
  }
  p.Set8(kTurns, Move2StrengthIndex(p));
  call(addr::CurObj_AccelerateAndMove);
  call(addr::F1_Move2PlayVoice);
  // Strengths 0, 2 and 4 select variants 5, 6 and 7, directly below the fall variant 8 and the
  // landing variant 9.
  Animate(call, base, kMove2Animation, uint8_t(Move2StrengthIndex(p) + kMove2AirVariants), Width::Long, Width::Long);
  call(addr::Player_SideMatchesRam3F0);
}

void FallAndLand(Caller& call, uint8_t* base) {
  FlyToLanding(call, base, LandingTest::WhileFalling, addr::CurObj_MoveUnlessFrozen);
}

void StepAttackSlide(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const int16_t velocity = p.S16(field::kVelocityX);
  // The slide ends when deceleration has carried the speed through zero against the facing. Facing
  // 0 moves in the negative direction, so it waits for zero or above, while the other facing needs
  // a value below zero; a speed of exactly zero ends only the first.
  if (p.U8(field::kFacing) != 0 ? velocity < 0 : velocity >= 0) fighters::Advance(p, field::kSubState);
  // The trail call and the animation step also run on the frame that ends the slide.
  call(addr::F1_SpawnStepTrail);
  Step(call);
}

// ---- Normal attacks.

// A variant selector: the follow-up fields, then a throw when a horizontal direction is held and the
// opponent is within reach, the forward-stepping variant, or the near or far variant by the distance word.
struct Selection {
  uint32_t self;
  // These three values are copied into the player record before any variant is chosen, so they are
  // stored even when the attack turns into a throw.
  uint16_t follow_up_bit;
  uint8_t follow_up_variant;
  uint16_t follow_up_value;
  // Passed in D0 to the reach check that decides between a throw and an ordinary attack.
  uint32_t reach_record;
  uint8_t forward;  // 0: not tested
  // Compared as strictly below: a distance equal to the limit counts as far.
  uint16_t distance_limit;
  uint8_t far, near;
  uint32_t sound;
};
inline constexpr uint8_t kThrowVariant = 6, kStepVariant = 7;
inline constexpr Selection kSelections[] = {
    {addr::F1_AttackSelectA, 0x0020, 3, 31, 0, kStepVariant, 31, 3, 2, 1},
    {addr::F1_AttackSelectB, 0x0040, 5, 41, 0, 8, 41, 5, 4, 2},
    {addr::F1_AttackSelectC, 0x0400, 5, 40, 1, 0, 56, 5, 4, 2},
};
inline constexpr uint16_t kHorizontal = 0x0003, kTowardFacing = 0x0002;

// Expects the stick word in D6.w, where StartAttackClass0 puts it before dispatching. The choices
// are tried in a fixed order: throw, forward step, then distance.
void SelectAttack(Caller& call, uint8_t* base, const Selection& s) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kFollowUpLight, 0);
  p.Set16(kFollowUpBit, s.follow_up_bit);
  p.Set8(kFollowUpVariant, s.follow_up_variant);
  p.Set16(kFollowUpValue, s.follow_up_value);
  arc.SetFA(0);
  arc.SetDW(6, uint16_t(arc.DW(6) & kHorizontal));
  bool by_distance = true;
  if (arc.DW(6) != 0) {
    arc.SetDL(0, s.reach_record);
    call(addr::GorrathFixMoveHelperHook);
    // A nonzero result selects the throw and returns straight away, so a throw plays no strength
    // sound from here.
    if (arc.FR() != 0) {
      p.Set8(field::kSubIndex, kThrowVariant);
      return;
    }
    if (s.forward != 0 && (p.U16(fighters::field::kStickInput) & kTowardFacing) != 0) {
      p.Set8(field::kSubIndex, s.forward);
      by_distance = false;
    }
  }
  if (by_distance) {
    p.Set8(field::kSubIndex, s.far);
    // For the first selection the limit is 31, so distance 30 gives variant 2 (near) and distance
    // 31 gives variant 3 (far).
    if (p.U16(field::kDistance) < s.distance_limit) p.Set8(field::kSubIndex, s.near);
  }
  StrengthSound(call, base, s.sound);
}

inline constexpr uint8_t kClass2 = 2, kClass4 = 4;
inline constexpr uint16_t kLightPunchBit = 0x0010, kLightKickBit = 0x0100;
void StartAttackClass2(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kAttackClass, kClass2);
  p.Set8(kFollowUpLight, 0);
  arc.SetFA(0);
  // Only strength 0 sets the light flag and names a button bit, the punch bit first and the kick
  // bit if the kind is nonzero. For other strengths the flag stays 0 and the stored bit is left as
  // it was.
  if (p.U8(field::kStrength) == 0) {
    p.Set8(kFollowUpLight, 1);
    p.Set16(kFollowUpBit, kLightPunchBit);
    if (p.U8(field::kKind) != 0) p.Set16(kFollowUpBit, kLightKickBit);
  }
  arc.SetDB(0, p.U8(field::kStrength));
  // Strengths 0, 2 and 4 become 0, 1 and 2, used as sub-index, follow-up variant and sound number
  // alike. Only D0's low byte was loaded, so the high byte must be zero on entry or its lowest bit
  // would shift into the result.
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  p.Set8(field::kSubIndex, arc.DB(0));
  p.Set8(kFollowUpVariant, arc.DB(0));
  p.Set16(kFollowUpValue, 0);
  call(addr::SoundCmd_PlayStrengthSound);
  CountStart(base);
  Answer(arc, kStarted);
}

void StartAttackClass4(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kFollowUpLight, 0);
  p.Set8(kAttackClass, kClass4);
  p.Copy8(field::kSubIndex, field::kStrength);
  // Each strength owns a pair of variants: the even one without horizontal speed, the odd one with
  // it. Strength 2 gives variant 2 when the speed is zero and variant 3 otherwise.
  if (p.U16(field::kVelocityX) != 0) p.Set8(field::kSubIndex, uint8_t(p.U8(field::kSubIndex) + 1));
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, p.U8(field::kKind) != 0 ? kClass4Kick : kClass4Punch);
  call(addr::Player_SetAnimation);
  // The sound goes by strength alone, so D0 is reloaded here and not derived from the sub-index,
  // which may have had 1 added.
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
  CountStart(base);
  Answer(arc, kStarted);
}

void StartAttackAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  // Class 2 with kind 2 gives offset 6, the fourth word of the table. The offset is then read as a
  // signed word, so the high byte of D0.w has to be clear beforehand.
  arc.SetDB(0, uint8_t(2u * p.U8(kAttackClass) + p.U8(field::kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + uint32_t(int32_t(arc.DWs(0)))));
  p.Set16(kAttackAnimation, arc.DW(1));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

inline constexpr uint16_t kShortStep = 0x0600, kShortStepSlowing = 0x00C0;
inline constexpr uint16_t kLongStep = 0x0B20, kLongStepSlowing = 0x00F0;
void StartStepAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  // A zero countdown makes the first call of SpawnStepTrail spawn at once. The toggle starts at 0
  // and is flipped before use, so the first object is the alternate one.
  p.Set8(kTrailCountdown, 0);
  p.Set8(kTrailToggle, 0);
  // Sub-index 7 takes the short step and every other value the long one. SpawnStepTrail makes the
  // same test, so the two have to stay in agreement.
  const bool short_step = p.U8(field::kSubIndex) == kStepVariant;
  p.Set16(field::kVelocityX, short_step ? kShortStep : kLongStep);
  p.Set16(field::kDecelerationX, short_step ? kShortStepSlowing : kLongStepSlowing);
  FaceX(p);
  // The step is purely horizontal, so vertical motion left from an earlier state is cleared.
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  arc.SetDW(1, kStepAnimation);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

inline constexpr uint8_t kTrailPeriod = 5, kShortTrail = 28, kLongTrail = 32, kTrailAlternate = 2;
// The countdown is reloaded with 5 after a spawn and must reach zero first, so five calls pass
// without one and the sixth spawns again. The toggle alternates the objects: 30, 28, 30 for the
// short step and 34, 32, 34 for the long one.
void SpawnStepTrail(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kTrailCountdown) != 0) {
    CountDown(p, kTrailCountdown);
    return;
  }
  p.Set8(kTrailCountdown, kTrailPeriod);
  arc.SetDL(2, 0);
  arc.SetDB(2, p.U8(field::kSubIndex) == kStepVariant ? kShortTrail : kLongTrail);
  const uint8_t toggle = uint8_t(p.U8(kTrailToggle) ^ 1u);
  p.Set8(kTrailToggle, toggle);
  if (toggle != 0) arc.SetDB(2, uint8_t(arc.DB(2) + kTrailAlternate));
  call(addr::SpawnObjectType4D);
}

inline constexpr uint16_t kCatchSoundParameter = 0x0080;
inline constexpr uint32_t kCatchDamage = 11;
// The sign of the cue separates two events: negative plays the catch sound, positive hands the
// opponent over to its new state. Zero does neither, and the animation steps in all three cases.
void CatchOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  const int8_t cue = int8_t(p.U8(field::kCue));
  if (cue < 0) {
    arc.SetDL(1, kCatchSound);
    arc.SetDW(3, kCatchSoundParameter);
    call(addr::SoundCmd_PlayOnFacingSide);
    // Clearing the cue keeps the sound from playing again while the same frame stays on show. The
    // positive branch advances the sub-state instead.
    p.Set8(field::kCue, 0);
  } else if (cue > 0) {
    fighters::Advance(p, field::kSubState);
    arc.SetDL(0, 0);
    // The opponent is given the opposite of the player's facing, in D1.b.
    arc.SetDB(1, uint8_t(p.U8(field::kFacing) ^ 1u));
    arc.SetDL(2, kCatchDamage);
    call(addr::Opponent_EnterState20);
  }
  Step(call);
}

// ---- Program entries and dispatchers.

inline constexpr uint32_t kSpecialMoves = 0x83A2E674u, kAttackClasses = 0x83A2E698u;
inline constexpr uint32_t kClass0Kinds = 0x83A2E580u, kMove2AirStates = 0x83A2E60Cu;

// The program of the running move or attack: held while the freeze counter runs down, then the entry for
// the selector byte.
void RunProgram(Caller& call, uint8_t* base, const SwitchTable& table) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  // The call that brings the counter to zero still returns early, so a freeze of 3 holds the
  // program for three calls and it resumes on the fourth.
  if (p.U8(field::kHitFreeze) != 0) {
    CountDown(p, field::kHitFreeze);
    return;
  }
  DispatchState(call, base, table);
}
// Selectors are even and entries take four bytes, so five entries cover moves 0, 2, 4, 6 and 8.
// The attack table's three cover classes 0, 2 and 4.
inline constexpr SwitchTable kSpecialMoveTable{kSpecialMove, kSpecialMoves, 5, Selector::Byte};
inline constexpr SwitchTable kAttackTable{kAttackClass, kAttackClasses, 3, Selector::Byte};

void StartAttackClass0(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The stick goes into D6 before the dispatch because SelectAttack reads it there. D0 is cleared
  // as well, since the dispatchers replace only its low byte.
  arc.SetDW(6, p.U16(fighters::field::kStickInput));
  arc.SetDL(0, 0);
  p.Set8(kAttackClass, 0);
  DispatchState(call, base, {field::kKind, kClass0Kinds, 2, Selector::Byte});
  CountStart(base);
  Answer(arc, kStarted);
}

// Move 2 has two separate state lists over the same sub-state byte: four ground states when the
// version is 0, three air states otherwise. Changing the version in mid-move would make the
// sub-state index the other list.
void Move2Program(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(kMove2Version) == 0) {
    call(addr::F1_Move2GroundStates);
    return;
  }
  DispatchState(call, base, {field::kSubState, kMove2AirStates, 3, Selector::Byte});
}

// The one-line dispatchers: the selector byte into D0.b (the rest of D0 kept), the entry at 2 x its value.
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F1_KindDispatch, {field::kKind, 0x83A2E66Cu, 2, Selector::Byte}},
    {addr::F1_StrengthDispatchA, {field::kStrength, 0x83A2E500u, 3, Selector::Byte}},
    {addr::F1_StrengthDispatchB, {field::kStrength, 0x83A2E50Cu, 3, Selector::Byte}},
    {addr::F1_SubStateDispatchA, {field::kSubState, 0x83A2E518u, 3, Selector::Byte}},
    {addr::F1_SubStateDispatchB, {field::kSubState, 0x83A2E524u, 2, Selector::Byte}},
    {addr::F1_SubStateDispatchC, {field::kSubState, 0x83A2E52Cu, 5, Selector::Byte}},
    {addr::F1_SubStateDispatchD, {field::kSubState, 0x83A2E540u, 3, Selector::Byte}},
    {addr::F1_SubSubStateDispatch, {field::kStep, 0x83A2E55Cu, 2, Selector::Byte}},
    {addr::F1_SubStateDispatchE, {field::kSubState, 0x83A2E5B0u, 4, Selector::Byte}},
    {addr::F1_SubStateDispatchF, {field::kSubState, 0x83A2E5C0u, 6, Selector::Byte}},
    {addr::F1_Move2GroundStates, {field::kSubState, 0x83A2E5D8u, 4, Selector::Byte}},
};

// The variant dispatchers: D0.b = the variant, D0.w doubled in place, then the doubled byte as a selector,
// so the entry is at 4 x the variant.
struct VariantSwitch {
  // The room is the number of 4-byte entries. The first table's seven take 28 bytes and end
  // exactly where the second begins, so it cannot grow in place.
  uint32_t self, table, room;
};
inline constexpr VariantSwitch kVariantSwitches[] = {
    {addr::F1_VariantDispatchA, 0x83A2E588u, 7},
    {addr::F1_VariantDispatchB, 0x83A2E5A4u, 3},
    {addr::F1_VariantDispatchC, 0x83A2E5E8u, 9},
};
void RunVariantSwitch(Caller& call, uint8_t* base, const VariantSwitch& s) {
  Arc arc(base);
  arc.SetDB(0, Player(base).U8(field::kSubIndex));
  // The dispatch doubles the selector once more, so variant 3 becomes 6 here and reaches byte
  // offset 12, the fourth entry. The doubled value stays in D0 for the routine that is entered.
  arc.SetDW(0, uint16_t(arc.DW(0) << 1));
  DispatchState(call, base, arcade::StateTable{s.table, s.room}, arc.DB(0), Selector::Byte);
}

}  // namespace f1_specials

namespace f1s = f1_specials;

// The number in a MEMBER or SWITCH line is a row position in the named table, so a row inserted
// there shifts every later one and these numbers must follow. The TryAttack routines share
// AttackOnNewPress and differ only in the start routine they pass to it.
PUGIL_FIGHTER_ROUTINE(F1_Move0WindUp, f1s::Move0WindUp)
PUGIL_FIGHTER_ROUTINE(F1_Move0FireOnCue, f1s::Move0FireOnCue)
PUGIL_FIGHTER_ROUTINE(F1_Move8SuperOnCue, f1s::Move8SuperOnCue)
PUGIL_FIGHTER_ROUTINE(F1_Move8FireOnCue, f1s::Move8FireOnCue)
PUGIL_FIGHTER_ROUTINE(F1_Move4Launch, f1s::Move4Launch)
PUGIL_FIGHTER_ROUTINE(F1_Move2Airborne, f1s::Move2Airborne)
PUGIL_FIGHTER_ROUTINE(F1_Move2PlayVoice, f1s::Move2PlayVoice)
PUGIL_FIGHTER_ROUTINE(F1_FaceOpponentAnimation, f1s::FaceOpponentAnimation)
PUGIL_FIGHTER_ROUTINE(F1_Move2GroundLaunch, f1s::Move2GroundLaunch)
PUGIL_FIGHTER_ROUTINE(F1_Move2AirLaunch, f1s::Move2AirLaunch)
PUGIL_FIGHTER_ROUTINE(F1_FallAndLand, f1s::FallAndLand)
PUGIL_FIGHTER_ROUTINE(F1_StepAttackSlide, f1s::StepAttackSlide)
PUGIL_FIGHTER_MEMBER(F1_AttackSelectA, f1s::kSelections, 0, f1s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F1_AttackSelectB, f1s::kSelections, 1, f1s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F1_AttackSelectC, f1s::kSelections, 2, f1s::SelectAttack)
PUGIL_FIGHTER_ROUTINE(F1_StartAttackClass2, f1s::StartAttackClass2)
PUGIL_FIGHTER_ROUTINE(F1_StartAttackClass4, f1s::StartAttackClass4)
PUGIL_FIGHTER_ROUTINE(F1_TryAttackClass2, fighters::specials::AttackOnNewPress, addr::F1_StartAttackClass2)
PUGIL_FIGHTER_ROUTINE(F1_TryAttackClass4, fighters::specials::AttackOnNewPress, addr::F1_StartAttackClass4)
PUGIL_FIGHTER_ROUTINE(F1_TryAttackClass0, fighters::specials::AttackOnNewPress, addr::F1_StartAttackClass0)
PUGIL_FIGHTER_ROUTINE(F1_StartAttackAnimation, f1s::StartAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F1_StartStepAttack, f1s::StartStepAttack)
PUGIL_FIGHTER_ROUTINE(F1_SpawnStepTrail, f1s::SpawnStepTrail)
PUGIL_FIGHTER_ROUTINE(F1_CatchOnCue, f1s::CatchOnCue)
PUGIL_FIGHTER_ROUTINE(F1_RunSpecialMove, f1s::RunProgram, f1s::kSpecialMoveTable)
PUGIL_FIGHTER_ROUTINE(F1_RunAttack, f1s::RunProgram, f1s::kAttackTable)
PUGIL_FIGHTER_ROUTINE(F1_StartAttackClass0, f1s::StartAttackClass0)
PUGIL_FIGHTER_ROUTINE(F1_Move2Program, f1s::Move2Program)
PUGIL_FIGHTER_SWITCH(F1_KindDispatch, f1s::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(F1_StrengthDispatchA, f1s::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(F1_StrengthDispatchB, f1s::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(F1_SubStateDispatchA, f1s::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(F1_SubStateDispatchB, f1s::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(F1_SubStateDispatchC, f1s::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(F1_SubStateDispatchD, f1s::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F1_SubSubStateDispatch, f1s::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(F1_SubStateDispatchE, f1s::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F1_SubStateDispatchF, f1s::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(F1_Move2GroundStates, f1s::kSwitches, 10)
PUGIL_FIGHTER_MEMBER(F1_VariantDispatchA, f1s::kVariantSwitches, 0, f1s::RunVariantSwitch)
PUGIL_FIGHTER_MEMBER(F1_VariantDispatchB, f1s::kVariantSwitches, 1, f1s::RunVariantSwitch)
PUGIL_FIGHTER_MEMBER(F1_VariantDispatchC, f1s::kVariantSwitches, 2, f1s::RunVariantSwitch)

}  // namespace guest
