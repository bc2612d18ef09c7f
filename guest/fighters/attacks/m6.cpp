// Range M6: module 6's switch block, ending in its attack-state entry, then module 7's handlers: the ground
// attack starts by distance with their throws and hold throws, the jump attacks with the air grab and the
// air throws, and the phases of the special moves. Module 7's own switch block heads the next range.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m6_detail {

using namespace attacks;

// Sound pairs: the id for side index 0 in the low word, for side index 1 in the high word.
inline constexpr uint32_t kSound0081 = 0x01570081, kSound0082 = 0x01580082, kSound0083 = 0x01590083;
inline constexpr uint32_t kSound0084 = 0x015A0084;

// Module 6's switch block.
inline constexpr uint32_t kFreezeLeft = 0x92;  // the freeze steps still to run, read by module 6's dive
inline constexpr FreezeGate kFreeze{FreezeMark::StepsLeft, kFreezeLeft};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B748u, 3, Selector::Word, false, true};

// The near and far start of a ground attack: the sub-indexes and the threshold the start stored, and the
// animation of the posture and kind.
inline constexpr uint32_t kNear = 0x89, kFar = 0x8A, kRepeat = 0x8B, kThreshold = 0x8C;
inline constexpr uint32_t kPostureAnimations = 0x83A2B788u;  // four words

// The one-line switches of the range.
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M6_KindSwitchA, {field::kKind, 0x83A2B6F0u, 6}},
    {addr::M6_StrengthSwitchA, {field::kStrength, 0x83A2B708u, 3}},
    {addr::M6_StrengthSwitchB, {field::kStrength, 0x83A2B714u, 3}},
    {addr::M6_StrengthSwitchC, {field::kStrength, 0x83A2B720u, 3}},
    {addr::M6_StrengthSwitchD, {field::kStrength, 0x83A2B72Cu, 3}},
    {addr::M6_KindSwitchB, {field::kKind, 0x83A2B738u, 2}},
    {addr::M6_KindSwitchC, {field::kKind, 0x83A2B740u, 2}},
    {addr::M6_StrengthSwitchE, {field::kStrength, 0x83A2B7F8u, 3}},
    {addr::M6_SubStateSwitchA, {field::kSubState, 0x83A2B810u, 4}},
    {addr::M6_SubStateSwitchB, {field::kSubState, 0x83A2B820u, 4}},
    {addr::M6_KindSwitchD, {field::kKind, 0x83A2B838u, 2}},
    {addr::M6_SubStateSwitchC, {field::kSubState, 0x83A2B840u, 11}},
    {addr::M6_SubStateSwitchD, {field::kSubState, 0x83A2B86Cu, 2}},
    {addr::M6_SubStateSwitchE, {field::kSubState, 0x83A2B874u, 3}},
    {addr::M6_StepSwitchA, {field::kStep, 0x83A2B880u, 9}},
    {addr::M6_SubStateSwitchF, {field::kSubState, 0x83A2B8A4u, 2}},
    {addr::M6_SubStateSwitchG, {field::kSubState, 0x83A2B8ACu, 10}},
    {addr::M6_SubStateSwitchH, {field::kSubState, 0x83A2B8D4u, 2}},
    {addr::M6_SubStateSwitchI, {field::kSubState, 0x83A2B8DCu, 7}},
    {addr::M6_SubStateSwitchJ, {field::kSubState, 0x83A2B8F8u, 5}},
    {addr::M6_SubStateSwitchK, {field::kSubState, 0x83A2B90Cu, 2}},
    {addr::M6_SubStateSwitchL, {field::kSubState, 0x83A2B914u, 5}},
    {addr::M6_SubStateSwitchM, {field::kSubState, 0x83A2B928u, 5}},
    {addr::M6_SubStateSwitchN, {field::kSubState, 0x83A2B93Cu, 2}},
    {addr::M6_SubStateSwitchO, {field::kSubState, 0x83A2B94Cu, 11}},
    {addr::M6_StrengthSwitchG, {field::kStrength, 0x83A2B978u, 3}},
    {addr::M6_StrengthSwitchH, {field::kStrength, 0x83A2B984u, 3}},
};
inline constexpr SwitchTable kStrengthTableF{field::kStrength, 0x83A2B804u, 3};
inline constexpr SwitchTable kAirKindTable{field::kKind, 0x83A2B830u, 2};
// The catch special's own sub-state table: nothing of the module bounds it, so its room runs to module 7's
// first table (0x83A2B9AC).
inline constexpr SwitchTable kCatchTable{field::kSubState, 0x83A2B990u, 7};
inline constexpr uint32_t kAltFlag = 0xBE;

// The air grab's reach records for a medium and a heavy jumping punch.
inline constexpr uint32_t kMediumAirReach = 6, kHeavyAirReach = 9;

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
void RunJumpStart(Caller& call, uint8_t* base, const JumpStart& start) {
  const Player p(base);
  const bool variant = p.U8(field::kAirVariant) != 0;
  const bool moving = p.U16(field::kVelocityX) != 0;
  const uint8_t sub_index =
      moving ? (variant ? start.moving_variant : start.moving) : (variant ? start.still_variant : start.still);
  Animate(call, base, start.animation, sub_index, Width::Word, Width::Long);
  StrengthSound(call, base, start.sound);
}

// Shared steps of module 7.
inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
// Whether the test routine `test` answered FR non-zero.
inline bool Passes(Caller& call, uint8_t* base, uint32_t test) {
  call(test);
  return Arc(base).FR() != 0;
}

// Module 7's ground attack starts. A start with a throw tries it first when the throw flag is set; a caught
// throw goes to sub-state 4 with its own animation; a missed one (or none) starts the attack by distance,
// or, for two standing punches with the alternative version requested, goes to the alternative sub-state.
inline constexpr uint32_t kHoldVariant = 0x8E, kThrowLeapSide = 0xB9, kAltVersion = 0x2B2, kRecovery = 0x88;
inline constexpr uint32_t kStandPunch = 0x40, kStandKick = 0x42;
inline constexpr uint8_t kThrowSubState = 4;
struct CaughtThrow {
  uint32_t record;
  uint8_t sub_index;
  uint32_t animation;
  uint32_t sound;       // 0: none
  int8_t hold_variant;  // -1: not a hold throw
  bool keeps_side;      // the throw side kept for the leap
};
struct Alternative {
  uint8_t sub_state, sub_index;
};
struct GroundStart {
  uint32_t self;
  uint8_t near, far, repeat;
  uint16_t threshold;
  uint32_t sound;
  bool throws;
  CaughtThrow caught;
  bool has_alternative;
  Alternative alternative;
};
inline constexpr CaughtThrow kNoThrow{};
inline constexpr GroundStart kGroundStarts[] = {
    {addr::M6_StandPunchStartL, 0, 1, 1, 0x30, 0, false, kNoThrow, false, {}},
    {addr::M6_StandPunchStartM, 2, 2, 0, 0, 1, true, {0, 4, kStandPunch, kSound0084, -1, true}, true, {0x0C, 6}},
    {addr::M6_StandPunchStartH, 3, 3, 0, 0, 2, true, {3, 5, kStandPunch, 0, 0, false}, true, {0x0A, 7}},
    {addr::M6_StandKickStartL, 0, 1, 0, 0x20, 0, false, kNoThrow, false, {}},
    {addr::M6_StandKickStartM, 2, 3, 0, 0x38, 1, true, {4, 9, kStandKick, kSound0082, -1, false}, false, {}},
    {addr::M6_StandKickStartH, 5, 4, 0, 0x26, 2, true, {1, 6, kStandKick, 0, 1, false}, false, {}},
    {addr::M6_CrouchPunchStartL, 0, 0, 1, 0, 0, false, kNoThrow, false, {}},
    {addr::M6_CrouchPunchStartM, 1, 1, 0, 0, 1, true, {8, 3, kCrouchPunchAnimation, 0, 2, false}, false, {}},
    {addr::M6_CrouchPunchStartH, 2, 2, 0, 0, 2, true, {8, 3, kCrouchPunchAnimation, 0, 2, false}, false, {}},
};

// The attack by distance: the start's parameters kept for a restart, the swing sound, the animation.
void StartByDistance(Caller& call, uint8_t* base, uint8_t near, uint8_t far, uint8_t repeat, uint16_t threshold,
                     uint32_t sound) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kNear, near);
  p.Set8(kFar, far);
  p.Set8(kRepeat, repeat);
  p.Set16(kThreshold, threshold);
  StrengthSound(call, base, sound);
  call(addr::M6_StartAttackByDistance);
}

void CatchThrow(Caller& call, uint8_t* base, const CaughtThrow& caught) {
  const Player p(base);
  p.Set8(field::kSubState, kThrowSubState);
  if (caught.keeps_side) p.Copy8(kThrowLeapSide, field::kThrowSide);
  if (caught.hold_variant >= 0) p.Set16(kHoldVariant, uint16_t(caught.hold_variant));
  p.Set8(field::kSubIndex, caught.sub_index);
  Animate(call, base, caught.animation, caught.sub_index, Width::Long, Width::Long);
  if (caught.sound != 0) PlayPair(call, base, caught.sound);
}

void RunGroundStart(Caller& call, uint8_t* base, const GroundStart& start) {
  const Player p(base);
  if (start.throws && TryThrow(call, base, start.caught.record) == Throw::Caught) {
    CatchThrow(call, base, start.caught);
    return;
  }
  if (start.has_alternative && p.U8(kAltVersion) != 0) {
    p.Set8(field::kSubState, start.alternative.sub_state);
    p.Set8(field::kSubIndex, start.alternative.sub_index);
    return;
  }
  StartByDistance(call, base, start.near, start.far, start.repeat, start.threshold, start.sound);
}

inline void Negate16(const Player& p, uint32_t at) { p.Set16(at, uint16_t(-p.S16(at))); }
inline bool Faces(const Player& p) { return p.U8(field::kFacing) != 0; }

inline constexpr uint32_t kDamageRowHigh = 0x28F, kDamageRowLow = 0x290;

// The hold throws: the hold's counters by the hold variant, then a held hit on each cue frame until the
// hold time runs out, the opponent breaks free or is knocked out.
inline constexpr uint32_t kEscapeBases = 0x83A2B754u, kRateBases = 0x83A2B758u, kHoldTimes = 0x83A2B75Cu;
inline constexpr uint32_t kHeldClasses = 0x83A2B764u, kFirstHeldClasses = 0x83A2B768u, kHeldSparks = 0x83A2B76Cu;
inline constexpr uint32_t kHeldSparkX = 0x83A2B770u, kHeldSparkY = 0x83A2B774u, kHeldSounds = 0x83A2B778u;
inline constexpr uint8_t kAfterHold = 0x10;
// The hold variant; one past the tables' four rows reads the data after them, as the arcade program does.
inline uint16_t HoldVariant(const Player& p) { return p.U16(kHoldVariant); }
inline uint8_t HoldByte(uint8_t* base, uint32_t table, uint16_t k) { return vela::Load8(base, GA(table) + k); }

// The throw leaps and the slam.
inline constexpr uint32_t kLeapFlag = 0x86, kMoveCounter = 0x1A, kHeightWord = 0x0C;
inline constexpr uint8_t kSlamDamage = 0x0B, kSlamCount = 0x14;
inline constexpr int16_t kSlamSparkX = 0x77;

// The air throws: a start, a flight that throws on a cue frame (in the air or at the landing), a fall and
// an end.
inline constexpr uint32_t kMoveFlag255 = 0x255;
inline constexpr uint8_t kAirThrowLandedSubState = 6;
struct AirThrow {
  uint8_t air_reaction, air_damage, land_reaction, land_damage;
  bool side_after_turn;  // the side byte takes the opponent's direction rather than the facing
  bool impact_on_landing;
};
inline constexpr AirThrow kAirThrowA{8, 0x0E, 4, 0x0C, false, true};
inline constexpr AirThrow kAirThrowB{6, 0x0C, 6, 0x0C, true, false};

void AirThrowStart(Caller& call, uint8_t* base, uint8_t sub_index, uint32_t sound) {

  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kMoveFlag255, 1);
  p.Set8(field::kHitFreeze, kThrowFreeze);
  p.Copy8(field::kFacing, field::kThrowSide);
  Animate(call, base, kAirPunch, sub_index, Width::Byte, Width::Long);
  if (sound != 0) attacks::PlayPair(call, base, sound);
}

// The opponent thrown: reaction `reaction`, the direction away from the facing, damage class `damage`; the
// side byte takes the facing or the opponent's direction.
void ThrowFromAir(Caller& call, uint8_t* base, const AirThrow& t, uint8_t reaction, uint8_t damage) {
  const Player p(base);
  p.Set8(field::kSideByte, uint8_t(p.U8(field::kFacing) ^ (t.side_after_turn ? 1u : 0u)));
  attacks::ThrowOpponent(call, base, reaction, damage, Width::Byte, ThrowSide::Away);
}

void AirThrowFlight(Caller& call, uint8_t* base, const AirThrow& t) {

  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::FallingAndLanded(call, base)) {
    if (p.U8(kAirborne) != 0) {
      p.Set8(kAirborne, 0);
      p.Set8(kMoveFlag213, 0);
      call(addr::SoundCmd_PlayCommonSound);
    }
    if (p.U8(field::kCue) == 0) {
      Step(call);
      return;
    }
    p.Set8(field::kSubState, kAirThrowLandedSubState);
    ThrowFromAir(call, base, t, t.land_reaction, t.land_damage);
    if (t.impact_on_landing) call(addr::SpawnObjectType36);
    return;
  }
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  ThrowFromAir(call, base, t, t.air_reaction, t.air_damage);
}

// The end of an air throw: the move flags cleared, the player (turned round or not) stands.
void AirThrowEnd(Caller& call, uint8_t* base, bool turn) {

  const Player p(base);
  p.Set8(kMoveFlag213, 0);
  p.Set8(kMoveFlag255, 0);
  if (turn) {
    const uint8_t facing = uint8_t(p.U8(field::kFacing) ^ 1u);
    p.Set8(field::kFacing, facing);
    p.Set8(field::kSideByte, facing);
  }
  call(addr::CurObj_ResetStateA);
}

// The cue helpers, the drifts and the super-flash wait.
inline constexpr uint32_t kTimedDriftSpeed = 0xB0, kDriftSpeed = 0xB4, kAfterimageTimer = 0xB8;
inline constexpr uint8_t kAfterimageSteps = 0x1C;
inline constexpr uint32_t kFrameCounter = 0x1C;  // of the work RAM
inline constexpr uint32_t kSuperGrab = 0x2B5, kSpecialStarted = 0x2BF;
inline constexpr uint32_t kSuperGrabReach = 0x0F;
inline constexpr uint8_t kCueSound = 2;

// One step of a drift: an afterimage every 0x1C steps, the x position moved by the drift, the end (the last
// frame on show, or the step count run out), a sound every 16 fight frames, an animation step.
void DriftStep(Caller& call, uint8_t* base, uint32_t speed, bool timed) {

  const Player p(base);
  if (p.U8(kAfterimageTimer) == 0) {
    p.Set8(kAfterimageTimer, kAfterimageSteps);
    call(addr::SpawnObjectType35);
  }
  attacks::CountDown(p, kAfterimageTimer);
  p.Set32(field::kX, vela::Load32(base, p.at() + field::kX) + vela::Load32(base, p.at() + speed));
  bool ends = LastFrameOnShow(p);
  if (timed) {
    ends = attacks::CountDown(p, kMoveCounter) == 0;
  }
  if (ends) {
    call(addr::CurObj_ResetStateA);
    return;
  }
  if ((p.Ram8(kFrameCounter) & 0x0F) == 0) StrengthSound(call, base, kCueSound, Width::Byte);
  Step(call);
}

// A cue frame held for `count` step frames, the first included: the animation steps off cue frames; when
// the count runs out the state byte `phase` advances and the next frame comes at once.
void HoldCueFrame(Caller& call, uint8_t* base, uint32_t count, uint32_t phase) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  if (attacks::CountDown(p, count) != 0) return;
  fighters::Advance(p, phase);
  attacks::AdvanceFrameNow(call, base);
}

// The special-move hits, launches and cue holds.
inline constexpr uint32_t kSpecialStrength = 0x84, kLaunchMirror = 0x87, kCueHold = 0xBB, kDamageOverride = 0x150;
inline constexpr uint32_t kLaunches = 0x83A2B790u, kCatchDamage = 0x83A2B7A8u, kCatchRows = 0x83A2B7ACu;
inline constexpr uint32_t kCueHolds = 0x83A2B7B4u;
inline constexpr uint8_t kNoOverride = 0xFF, kCueHitDamage = 4, kCatchReaction = 0x0E;
inline constexpr int16_t kCueHitSparkX = -100;
inline constexpr uint32_t kCueHoldAnimation = 0x4C;

// A light hit on the cue frame (the opponent's state kept, its vitality stopping at 0): the step byte
// `step` advanced, the hit at damage class `damage`, then the player's freeze shortened to `freeze`.
void CueHit(Caller& call, uint8_t* base, uint32_t step, uint8_t damage, uint8_t freeze) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, step);
  p.Set8(field::kCue, 0);
  p.Set8(kDamageOverride, kNoOverride);
  SetHitSpark(base, damage, kSparkKind, kCueHitSparkX, 0, kHitSound);
  call(addr::Player_ApplyHitDEntry);
  p.Set8(field::kHitFreeze, freeze);
}

// The light hit of damage class 4 with the player's freeze `freeze`.
void LightCueHit(Caller& call, uint8_t* base, uint8_t freeze) {
  Arc(base).SetDL(2, 0);
  CueHit(call, base, field::kSubState, kCueHitDamage, freeze);
}

// A fall (with an animation step first or not) that ends the attack on landing.
void FallToReset(Caller& call, uint8_t* base, bool animated) {
  if (animated) Step(call);
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::FallingAndLanded(call, base)) call(addr::CurObj_ResetStateB);
}

// The step-counted phases.
inline constexpr uint32_t kChainDamage = 0x83A2B7B8u, kChainLaunches = 0x83A2B7BCu, kChainThrowDamage = 0x83A2B7D4u;
inline constexpr uint32_t kChainAnimation = 0x50;
inline constexpr uint8_t kChainMeter = 0x18, kChainThrowReaction = 2, kChainThrowRowLow = 0x11;
inline constexpr int16_t kChainThrowSparkX = -40;

// The placement beside the opponent, the ride steps and the grab super.
inline constexpr uint32_t kPlacementPointer = 0x83B3D740u, kPlacementBlock = 0x18, kPlacementIndex = 0x10;
inline constexpr uint32_t kFighter = fighters::field::kFighter, kGround = 0x48E;
inline constexpr uint8_t kRideEndCue = 2;
inline constexpr uint32_t kSuperAnimation = 0x4C;
struct RideStep {
  uint32_t self, step;
  bool flip, voice;
};
void RunRideStep(Caller& call, uint8_t* base, const RideStep& ride) {
  const Player p(base);
  Step(call);
  const uint8_t cue = p.U8(field::kCue);
  if (cue != 0) {
    call(addr::CurObj_PlaceRelativeToOpponent);
    if (cue == kRideEndCue) {
      fighters::Advance(p, ride.step);
      if (ride.flip) {
        p.Set8(field::kFacing, uint8_t(p.U8(field::kFacing) ^ 1u));
        call(addr::CurObj_PlaceRelativeToOpponent);
      }
      p.Set16(kHeightWord, attacks::RamWord(base, kGround));
      if (ride.voice) attacks::PlayPair(call, base, kSound0083);
    }
  }
  p.Set8(field::kCue, 0);
}
inline constexpr RideStep kRideSteps[] = {
    {addr::M6_RideStep, field::kSubState, false, false},
    {addr::M6_RideStepFlip, field::kSubState, true, false},
    {addr::M6_RideStepVoice, field::kStep, false, true},
};

// A fall to the ground (the landing tested whatever the vertical velocity), then a pose of the super's
// animation; a cue frame in the air sounds.
void FallToPose(Caller& call, uint8_t* base, uint8_t pose) {

  call(addr::CurObj_AccelerateAndMove);
  if (attacks::Landed(call, base)) {
    fighters::Advance(Player(base), field::kSubState);
    Animate(call, base, kSuperAnimation, pose, Width::Word);
    return;
  }
  call(addr::M6_PlaySoundOnCue);
  Step(call);
}

// The lunge catch and the phases of the step-counted programs.
inline constexpr uint32_t kLungeHolds = 0x83A2B7F4u, kLungeFloors = 0x83A2B7ECu, kLungeMotions = 0x83A2B7E0u;
inline constexpr uint32_t kLungeReaches = 0x83A2B948u, kLungeHold = 0xBA, kLungeFloor = 0xBC, kAttackRun = 0x18B;
struct LungeMotion {
  uint16_t velocity, deceleration;
};
inline constexpr LungeMotion kRuleSetLunges[kStrengthRows] = {{0x0780, 0x0053}, {0x0780, 0x0040}, {0x0920, 0x0053}};
inline constexpr uint8_t kCatchSubState = 6, kCatchMeter = 0x0C, kLungeEndMeter = 5, kLungeEndPose = 2;
inline constexpr uint8_t kHopCatchDamage = 0x8C;
inline constexpr int16_t kHopCatchSparkX = -0x60;

// The speed toward the facing (x velocity given for facing 1).
inline uint16_t ForwardSpeed(const Player& p) {
  const uint16_t vx = p.U16(field::kVelocityX);
  return Faces(p) ? vx : uint16_t(-vx);
}
// Whether the vertical velocity plus `offset` is at most 0 (16-bit, signed).
inline bool VerticalAtMost(const Player& p, int16_t offset) {
  return int16_t(uint16_t(p.U16(field::kVelocityY) + uint16_t(offset))) <= 0;
}
// A descent phase: moves; once the vertical velocity is at most `-offset` the next phase (`next`) runs at once.
void DescentPhase(Caller& call, uint8_t* base, int16_t offset, uint32_t next) {

  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!VerticalAtMost(p, offset)) return;
  fighters::Advance(p, field::kStep);
  attacks::AdvanceFrameNow(call, base);
  call(next);
}

// The catch special, the drift, shift and jump moves.
inline constexpr uint32_t kCatchReaches = 0x83A2B944u, kVariantByte = 0x149;
inline constexpr uint8_t kCatchSpecialMeter = 0x14, kMoveMeter = 6;
inline constexpr uint32_t kDriftAnimation = 0x52, kShiftAnimation = 0x54, kDriftTime = 0x3C;
inline constexpr uint32_t kDrift = 0x00014000;  // 1.25 pixels per step
struct DriftMove {
  uint32_t self, speed, step;
  bool timed;
  uint8_t sub_index;
};
inline constexpr DriftMove kDriftMoves[] = {
    {addr::M6_DriftMoveToEnd, kDriftSpeed, addr::M6_DriftStepToEnd, false, 1},
    {addr::M6_DriftMoveTimed, kTimedDriftSpeed, addr::M6_DriftStepTimed, true, 0},
};
void RunDriftMove(Caller& call, uint8_t* base, const DriftMove& move) {
  const Player p(base);
  if (p.U8(field::kSubState) != 0) {
    call(move.step);
    return;
  }
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kMoveMeter);
  p.Set8(kAfterimageTimer, kAfterimageSteps);
  uint32_t drift = 0;
  const int8_t variant = int8_t(p.U8(kVariantByte));
  if (variant != 0) {
    drift = kDrift;
    if (variant < 0) drift = 0u - drift;
    if (!Faces(p)) drift = 0u - drift;
  }
  p.Set32(move.speed, drift);
  if (move.timed) p.Set8(kMoveCounter, kDriftTime);
  Animate(call, base, kDriftAnimation, move.sub_index, Width::Word);
  attacks::PlayPair(call, base, kSound0081);
}
inline constexpr uint16_t kJumpDrift = 0x240, kJumpDriftDeceleration = 8;
inline constexpr uint16_t kRuleSetJumpDrift = 0x360, kRuleSetJumpDriftDeceleration = 0x10, kFallingDrift = 0x200;

// A strength switch that answers 0 whatever its routine answered.
void StrengthSwitchF(Caller& call, uint8_t* base) {
  DispatchState(call, base, kStrengthTableF);
  Arc arc(base);
  Answer(arc, 0);
}

// The catch special's sub-states: the alternative move's table while its flag is set.
void AltSubStateSwitch(Caller& call, uint8_t* base) {
  if (Player(base).U8(kAltFlag) != 0) {
    call(addr::M6_SubStateSwitchE);
    return;
  }
  DispatchState(call, base, kCatchTable);
}

// A special kind picks its attack by the kind alone; otherwise the posture picks standing, crouching or air.
void PostureSwitch(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kSpecialKind) != 0) {
    call(addr::M6_KindSwitchA);
    return;
  }
  DispatchState(call, base, kPostureTable);
}

// Module 6's attack-state entry: a running hit freeze is counted down (the steps left kept in +0x92) and
// holds the attack, also on the step that counts it to 0; otherwise the posture switch runs.
void AttackState(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, kFreeze);
    return;
  }
  call(addr::M6_PostureSwitch);
}

// The crouching kick of every strength: the strength index is its sub-index and its sound, and only the
// light one may repeat.
void CrouchKickStart(Caller& call, uint8_t* base) {
  const uint8_t s = StrengthIndex(Player(base));
  StartByDistance(call, base, s, s, s == 0 ? 1 : 0, 0, s);
}

// A running ground attack: it ends on the step that finds its last frame on show; on a cue frame of a
// repeatable attack the computer player may restart it at once (by distance afresh, the sub-state kept) or
// leave it for the guard state it chose.
void AttackStepRepeat(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  if (p.U8(field::kCue) == 0 || p.U8(kRepeat) == 0 || !Passes(call, base, addr::Player_RandomChoice)) {
    Step(call);
    return;
  }
  if (Passes(call, base, addr::Player_UpdateGuardState)) {
    call(addr::CurObj_DispatchByte127B);
    return;
  }
  StrengthSound(call, base, StrengthIndex(p));
  call(addr::M6_StartAttackByDistance);
}

// Steps first, and ends the attack on the step that puts the last frame on show.
void StepThenEnd(Caller& call, uint8_t* base) {
  Step(call);
  if (LastFrameOnShow(Player(base))) call(addr::CurObj_ResetByFrameFlag);
}

// The recovery after a hold: +0x88 counted down, the attack ended at 0; the animation stands.
void RecoveryCountdown(Caller& call, uint8_t* base) {
  const Player p(base);
  if (attacks::CountDown(p, kRecovery) == 0) call(addr::CurObj_ResetByFrameFlag);
}

// The standing or crouching attack of the kind, at sub-index +0x180: its animation number is a word of the
// game's table at 2 x posture + kind. An offset past the table's four words reads the data after it.
void StartPostureAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(2 * p.U8(field::kPosture) + p.U8(field::kKind)));
  const uint32_t offset = arc.DB(0);
  Animate(call, base, vela::Load16(base, GA(kPostureAnimations) + offset), p.U8(field::kSubIndex), Width::Word);
}

// The near sub-index below the threshold the start stored (unsigned), the far one at or above it.
void StartAttackByDistance(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetDW(0, p.U16(field::kDistance));
  PickNearFar(p, p.U8(kNear), p.U8(kFar), p.U16(kThreshold));
  call(addr::M6_StartPostureAttack);
}

void HoldThrowStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t k = HoldVariant(p);
  fighters::Advance(p, field::kSubState);
  arc.SetDB(0, HoldByte(base, kEscapeBases, k));
  call(addr::Opponent_SetRandomTimer);
  arc.SetDB(0, HoldByte(base, kRateBases, k));
  arc.SetDB(1, HoldByte(base, kFirstHeldClasses, k));
  call(addr::CurObj_SetRandomTimer);
  p.Set8(kRecovery, HoldByte(base, kHoldTimes, uint16_t(2 * k + 1)));
}

// One frame of a hold: the opponent let go when the hold time runs out or it breaks free; the player's own
// input hurries the animation; each cue frame lands a held hit, and a knock-out ends the hold at once.
void HoldThrowStep(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t k = HoldVariant(p);
  if (!HoldLetsGo(call, base, kRecovery, true)) {
    if (p.U8(field::kCue) == 0) {
      Step(call);
      return;
    }
    p.Set8(field::kCue, 0);
    const uint32_t x = vela::Load8(base, GA(kHeldSparkX) + k), y = vela::Load8(base, GA(kHeldSparkY) + k);
    SetHitSpark(base, HoldByte(base, kHeldClasses, k), HoldByte(base, kHeldSparks, k), int16_t(int8_t(x)),
                int16_t(int8_t(y)), vela::Load32(base, GA(kHeldSounds) + 4u * k));
    if (k == 1) call(addr::SpawnObjectType23);
    if (!Passes(call, base, addr::Player_ApplyHeldHit)) {
      if (k != 0) attacks::PlayPair(call, base, k == 1 ? kSound0084 : kSound0081);
      Step(call);
      return;
    }
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kRecovery, kAfterHold);
}

// On the cue: the thrown leap, sideways by the throw's leap side.
void ThrowLeapOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kLeapFlag, 0);
  attacks::SetMotion(p, p.U8(kThrowLeapSide) == 0 ? -0x200 : 0x200, 0, 0x600, 0x48);
}

void LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  attacks::AdvanceFrameNow(call, base);
  attacks::SetMotion(p, Faces(p) ? -0x280 : 0x280, 0, 0x280, 0x48);
}

// The x velocity and deceleration just stored for facing 1 turned to the facing; no step on a cue frame.
void FaceVelocityAndStep(Caller& call, uint8_t* base) {
  const Player p(base);
  FaceX(p);
  attacks::StepUnlessCue(call, base);
}

// On the cue: the carried leap, the player shifted 0x0C forward by its facing and 0x27 up.
void CarryLeapOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kSubState);
  attacks::SetMotion(p, 0xA0, 0, 0x600, 0x80);
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + 0x0C));
  p.Set16(kHeightWord, uint16_t(p.U16(kHeightWord) + 0x27));
  if (!Faces(p)) return;
  Negate16(p, field::kVelocityX);
  p.Set16(field::kX, uint16_t(p.U16(field::kX) - 0x18));
}

// In the air the animation plays its cue frames and holds the first frame without one until the landing.
void AirPoseToLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::FallingAndLanded(call, base)) {
    fighters::Advance(p, field::kSubState);
    attacks::AdvanceFrameNow(call, base);
    return;
  }
  if (p.U8(field::kCue) != 0) Step(call);
}

// The slam: both players frozen, the throw hit puts the opponent into state 20, the impact object follows.
void SlamThrowHit(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  FreezeBoth(base, p);
  p.Copy8(field::kSideByte, field::kFacing);
  ThrowHit(call, base, addr::Player_ApplyHitCEntry, 0, uint8_t(p.U8(field::kFacing) ^ 1u), kSlamDamage, kSparkKind,
           kSlamSparkX);
  p.Set8(kMoveCounter, kSlamCount);
  call(addr::SpawnObjectType36);
}

void FallToLandSound(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::FallingAndLanded(call, base)) {
    fighters::Advance(Player(base), field::kSubState);
    call(addr::SoundCmd_PlayCommonSound);
  }
  Step(call);
}

// On a cue frame: the x position moved by the whole frame word (forward for facing 1, back for facing 0) and
// the cue cleared.
void ApplyPendingShiftX(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) == 0) return;
  arc.SetDW(0, p.U16(field::kFrameWord));
  if (!Faces(p)) arc.SetDW(0, uint16_t(-arc.DWs(0)));
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + arc.DW(0)));
  p.Set8(field::kCue, 0);
}

void PlaySoundOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) return;
  p.Set8(field::kCue, 0);
  StrengthSound(call, base, kCueSound, Width::Byte);
}

// The grab super waits for its flash; then both players hold for the grab (the reach check's answer unused).
void SuperFlashWait(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kSuperFlash) != 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperWait, 0);
  arc.SetDL(0, kSuperGrabReach);
  call(addr::Player_GrabReachCheck);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  vela::Store8(base, opponent + kSuperGrab, 1);
  p.Set8(kSuperGrab, 1);
}

void RiseOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  attacks::SetMotion(p, 0x100, 0, 0x700, 0x28);
  attacks::FaceXBackward(p);
  attacks::PlayPair(call, base, kSound0082);
}

// On the cue: the launch of the special move's strength, its x velocity mirrored by the launch's flag. The
// record lies at the signed word offset D0.w times 8: the arcade program loads only D0's low byte, so whatever
// the caller left in the upper byte moves the record with it.
void LaunchOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    arc.SetDB(0, p.U8(kSpecialStrength));
    arc.SetDW(0, uint16_t(arc.DW(0) << 3));
    LoadMotion(base, p, StrengthRecord(kLaunches, arc.DWs(0)));
    if (p.U8(kLaunchMirror) != 0) Negate16(p, field::kVelocityX);
  }
  Step(call);
}

// The catch special's throw hit by its strength, and the player's bounce back.
void CatchSpecialHit(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  FreezeBoth(base, p);
  const uint8_t k = p.U8(kSpecialStrength);
  const uint32_t rows = StrengthRecord(kCatchRows, 2 * k);
  p.Set8(kDamageRowHigh, vela::Load8(base, rows));
  p.Set8(kDamageRowLow, vela::Load8(base, rows + 1));
  ThrowHit(call, base, addr::Player_ApplyHitCEntryB, kCatchReaction, p.U8(field::kFacing),
           vela::Load8(base, StrengthRecord(kCatchDamage, k)), k, 0);
  attacks::SetMotion(p, Faces(p) ? -0x300 : 0x300, 0, 0x800, 0x60);
  call(addr::SpawnObjectType36);
}

void CueHoldStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 5);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  // The row is D0.w halved, as a signed offset: the upper byte the meter call left in D0 takes part in it.
  p.Set8(kCueHold, vela::Load8(base, StrengthRecord(kCueHolds, arc.DWs(0))));
  Animate(call, base, kCueHoldAnimation, 2, Width::Word, Width::Long);
}

// A cue frame held for the hold count's step frames, the first included; then the next frame at once.
void CueHoldStep(Caller& call, uint8_t* base) {
  const Player p(base);
  HoldCueFrame(call, base, kCueHold, field::kSubState);
}

void StepChainStart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kAltFlag, 0);
  fighters::Advance(p, field::kStep);
  p.Set8(kSpecialStarted, 1);
  AddSuperMeter(call, base, kChainMeter);
  AnimateFirst(call, base, kChainAnimation, Width::Word);
}

void StepChainCueHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(2, 0);
  arc.SetDB(2, p.U8(field::kStrength));
  arc.SetDW(2, uint16_t(arc.DW(2) >> 1));
  CueHit(call, base, field::kStep, StrengthByte(base, p, kChainDamage), 2);
}

// On the cue: the launch of the strength, mirrored for facing 0. The record lies at the signed word offset
// D1.w times 4, whose upper byte is the previous frame word's that the animation step may leave in D1.
void StepChainLaunchOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kStep);
  p.Set8(kAirborne, 1);
  arc.SetDB(1, p.U8(field::kStrength));
  arc.SetDW(1, uint16_t(arc.DW(1) << 2));
  LoadMotion(base, p, StrengthRecord(kChainLaunches, arc.DWs(1)));
  FaceX(p);
}

void StepChainThrowHit(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  FreezeBoth(base, p);
  p.Copy8(field::kSideByte, field::kFacing);
  p.Set8(kDamageRowHigh, 0);
  p.Set8(kDamageRowLow, kChainThrowRowLow);
  ThrowHit(call, base, addr::Player_ApplyHitCEntryB, kChainThrowReaction, p.U8(field::kFacing),
           StrengthByte(base, p, kChainThrowDamage), kSparkKind, kChainThrowSparkX);
  attacks::SetMotion(p, 0x300, 0, 0x600, 0x50);
  attacks::FaceXBackward(p);
  call(addr::SpawnObjectType36);
}

// Falling with a cue frame held until the landing, which moves the animation on with the landing sound.
void FallHoldCueFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  attacks::StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::FallingAndLanded(call, base)) return;
  fighters::Advance(p, field::kStep);
  attacks::AdvanceFrameNow(call, base);
  call(addr::SoundCmd_PlayCommonSound);
}

// The player put beside the opponent: at the opponent's place less the offset of the opponent's fighter's
// placement list chosen by the frame on show (the x offset given for facing 0).
void PlaceRelativeToOpponent(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent =
      vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + uint32_t(int32_t(p.S16(fighters::field::kOpponent)));
  arc.SetA(0, opponent);
  arc.SetDW(0, uint16_t(int16_t(int8_t(vela::Load8(base, opponent + kFighter))) * 2));
  const uint32_t block = vela::Load32(base, vela::Load32(base, GA(kPlacementPointer)) + kPlacementBlock);
  arc.SetA(1, block);
  arc.SetDW(0, vela::Load16(base, block + uint32_t(int32_t(arc.DWs(0)))));
  const uint32_t list = block + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(2, list);
  const uint32_t shown = vela::Load32(base, p.at() + field::kFrame);
  arc.SetA(1, shown);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, shown + kPlacementIndex));
  arc.SetDW(0, uint16_t(arc.DW(0) * 8));
  const uint32_t entry = list + uint32_t(int32_t(arc.DWs(0)));
  arc.SetDW(1, vela::Load16(base, entry));
  if (Faces(p)) arc.SetDW(1, uint16_t(-arc.DWs(1)));
  p.Set16(field::kX, uint16_t(vela::Load16(base, opponent + field::kX) - arc.DW(1)));
  arc.SetDW(1, vela::Load16(base, entry + 2));
  p.Set16(kHeightWord, uint16_t(vela::Load16(base, opponent + kHeightWord) - arc.DW(1)));
}

// A falling ride: the placement on a cue frame overrides the step's motion; the landing ends the phase.
void RideFall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  Step(call);
  if (p.U8(field::kCue) != 0) {
    call(addr::CurObj_PlaceRelativeToOpponent);
    p.Set8(field::kCue, 0);
  }
  if (!attacks::Landed(call, base)) return;
  fighters::Advance(p, field::kStep);
  p.Set8(kAirborne, 0);
}

// The grab super: with the opponent in reach the super starts (flash, meter emptied) and waits for its
// flash; otherwise the attack ends at once.
void GrabSuperStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, kSuperGrabReach);
  if (!Passes(call, base, addr::Player_ReachCheckIfAllowed)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperWait, 1);
  p.Set8(kSpecialStarted, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, kSuperAnimation, 3, Width::Word);
  call(addr::M6_SuperFlashWait);
}

// The grab super's throw hit; the player bounces back whatever its facing.
void GrabSuperHit(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  FreezeBoth(base, p);
  p.Set8(kDamageRowHigh, 1);
  p.Set8(kDamageRowLow, 1);
  ThrowHit(call, base, addr::Player_ApplyHitCEntryB, kCatchReaction, p.U8(field::kFacing), 0xD0, kSparkKind, 0);
  vela::Store8(base, p.Opponent() + kSuperGrab, 0);
  attacks::SetMotion(p, Faces(p) ? -0x300 : 0x300, 0, 0x800, 0x60);
  call(addr::SpawnObjectType36);
}

// The lunge by strength: hold count, speed floor, and the velocity of the rule set or of the game's table.
void LungeStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  const uint8_t s = StrengthIndex(p);
  p.Set8(kLungeHold, StrengthByte(base, p, kLungeHolds));
  p.Set16(kLungeFloor, vela::Load16(base, StrengthRecord(kLungeFloors, 2 * s)));
  LungeMotion motion = kRuleSetLunges[std::min<uint8_t>(s, kStrengthRows - 1)];
  if (!attacks::RuleSet(base)) {
    const uint32_t record = StrengthRecord(kLungeMotions, 4 * s);
    motion = {vela::Load16(base, record), vela::Load16(base, record + 2)};
  }
  attacks::SetMotion(p, motion.velocity, motion.deceleration, 0, 0);
  FaceX(p);
  Animate(call, base, kChainAnimation, uint8_t(s + 2), Width::Word);
}

// A moving frame of the lunge: the catch tried off cue frames; a catch goes on at sub-state 6 with its
// program's first step at once; a lunge slowed below its floor goes to its next step.
void LungeCatchStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    Step(call);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  arc.SetDL(0, StrengthByte(base, p, kLungeReaches));
  if (Passes(call, base, addr::Player_GrabReachCheck)) {
    p.Set8(field::kSubState, kCatchSubState);
    p.Set8(kSpecialStarted, 1);
    AddSuperMeter(call, base, kCatchMeter);
    p.Set8(field::kStep, 0);
    p.Set8(kAttackRun, 1);
    call(addr::M6_StepSwitchA);
    return;
  }
  if (ForwardSpeed(p) >= p.U16(kLungeFloor)) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kStep);
  AddSuperMeter(call, base, kLungeEndMeter);
  Animate(call, base, kSuperAnimation, kLungeEndPose, Width::Word);
}

// The lunge slows to a stop (never backward) and holds its cue frame for +0xBA frames.
void LungeHoldCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (int16_t(ForwardSpeed(p)) < 0) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  }
  HoldCueFrame(call, base, kLungeHold, field::kStep);
}

void HopStart(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), field::kStep);
  Animate(call, base, kChainAnimation, 5, Width::Word);
  attacks::PlayPair(call, base, kSound0081);
}

void HopTakeOffOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kStep);
  p.Set16(kHeightWord, uint16_t(p.U16(kHeightWord) + 9));
  p.Set16(field::kX, uint16_t(Faces(p) ? p.U16(field::kX) + 7 : p.U16(field::kX) - 7));
  attacks::SetMotion(p, 0x360, 0x0E, 0x640, 0x3C);
  FaceX(p);
}

// The rise until the vertical velocity is at most 0x280, then a stronger gravity.
void HopRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!VerticalAtMost(p, -0x280)) return;
  fighters::Advance(p, field::kStep);
  p.Set16(field::kDecelerationY, 0xA0);
  attacks::AdvanceFrameNow(call, base);
}

void HopRiseToApex(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.S16(field::kVelocityY) >= 0) return;
  fighters::Advance(p, field::kStep);
  attacks::AdvanceFrameNow(call, base);
}

void HopFallToLand(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::Landed(call, base)) fighters::Advance(Player(base), field::kStep);
}

void HopCatchHit(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  FreezeBoth(base, p);
  p.Copy8(field::kSideByte, field::kFacing);
  p.Set8(kDamageRowHigh, 0);
  p.Set8(kDamageRowLow, 1);
  ThrowHit(call, base, addr::Player_ApplyHitCEntryB, kChainThrowReaction, p.U8(field::kFacing), kHopCatchDamage,
           kSparkKind, kHopCatchSparkX);
  call(addr::SpawnObjectType36);
}

void FallPoseStart(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), field::kStep);
  Animate(call, base, kChainAnimation, 1, Width::Word);
  call(addr::M6_FallHoldCueFrame);
}

// A bounce backward whatever the facing, then the falling frame.
void BounceBackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  attacks::SetMotion(p, Faces(p) ? -0x200 : 0x200, 0, 0x500, 0x42);
  attacks::AdvanceFrameNow(call, base);
  call(addr::M6_FallHoldCueFrame);
}

// The catch special by strength: caught, its later steps read the strength index in +0x84; missed with a
// direction given, the alternative move runs at once; missed without one, the special ends.
void CatchSpecialStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kAltFlag, 0);
  const uint8_t s = StrengthIndex(p);
  p.Set8(kSpecialStrength, s);
  arc.SetDL(0, StrengthByte(base, p, kCatchReaches));
  if (Passes(call, base, addr::Player_GrabReachCheck)) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kSpecialStarted, 1);
    AddSuperMeter(call, base, kCatchSpecialMeter);
    Animate(call, base, kSuperAnimation, 0, Width::Word);
    attacks::PlayPair(call, base, kSound0082);
    return;
  }
  if (p.U8(kVariantByte) != 0) {
    p.Set8(kAltFlag, 1);
    call(addr::M6_SubStateSwitchE);
    return;
  }
  call(addr::CurObj_ResetByFrameFlag);
}

void StepToEndClearAlt(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    Step(call);
    return;
  }
  p.Set8(kAltFlag, 0);
  call(addr::CurObj_ResetByFrameFlag);
}

void ShiftMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kMoveMeter);
  Animate(call, base, kShiftAnimation, StrengthIndex(p), Width::Word);
  call(addr::CurObj_ApplyPendingShiftX);
}

void ShiftMoveStep(Caller& call, uint8_t* base) {
  Step(call);
  call(LastFrameOnShow(Player(base)) ? addr::CurObj_ResetByFrameFlag : addr::CurObj_ApplyPendingShiftX);
}

// The forward drift of a jump by the rule set, turned to the facing; the animation steps off cue frames.
void SetJumpDrift(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool rule_set = attacks::RuleSet(base);
  p.Set16(field::kVelocityX, rule_set ? kRuleSetJumpDrift : kJumpDrift);
  p.Set16(field::kDecelerationX, rule_set ? kRuleSetJumpDriftDeceleration : kJumpDriftDeceleration);
  call(addr::M6_FaceVelocityAndStep);
}

// A jump frame: the drift stored again while rising; at the first falling frame the sub-state advances and
// an even sub-index changes to the falling drift.
void JumpDriftStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.S16(field::kVelocityY) >= 0) {
    call(addr::M6_SetJumpDrift);
    return;
  }
  fighters::Advance(p, field::kSubState);
  if ((p.U8(field::kSubIndex) & 1u) != 0) {
    call(addr::M6_SetJumpDrift);
    return;
  }
  p.Set16(field::kVelocityX, kFallingDrift);
  p.Set16(field::kDecelerationX, kJumpDriftDeceleration);
  call(addr::M6_FaceVelocityAndStep);
}

void LaunchPrepStep(Caller& call, uint8_t* base) {
  call(LastFrameOnShow(Player(base)) ? addr::CurObj_ResetByFrameFlag : addr::F7_LaunchSetUp);
}

}  // namespace m6_detail

// The routines at their addresses, in the order of the list.
PUGIL_FIGHTER_SWITCH(M6_KindSwitchA, m6_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchA, m6_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchB, m6_detail::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchC, m6_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchD, m6_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M6_KindSwitchB, m6_detail::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(M6_KindSwitchC, m6_detail::kSwitches, 6)
PUGIL_FIGHTER_ROUTINE(M6_PostureSwitch, m6_detail::PostureSwitch)
PUGIL_FIGHTER_ROUTINE(M6_AttackState, m6_detail::AttackState)
PUGIL_FIGHTER_MEMBER(M6_JumpPunchStartL, m6_detail::kJumpStarts, 0, m6_detail::RunJumpStart)
PUGIL_FIGHTER_MEMBER(M6_JumpPunchStartM, m6_detail::kJumpStarts, 1, m6_detail::RunJumpStart)
PUGIL_FIGHTER_MEMBER(M6_JumpPunchStartH, m6_detail::kJumpStarts, 2, m6_detail::RunJumpStart)
PUGIL_FIGHTER_MEMBER(M6_JumpKickStartL, m6_detail::kJumpStarts, 3, m6_detail::RunJumpStart)
PUGIL_FIGHTER_MEMBER(M6_JumpKickStartM, m6_detail::kJumpStarts, 4, m6_detail::RunJumpStart)
PUGIL_FIGHTER_MEMBER(M6_JumpKickStartH, m6_detail::kJumpStarts, 5, m6_detail::RunJumpStart)
PUGIL_FIGHTER_ROUTINE(M6_HoldThrowStart, m6_detail::HoldThrowStart)
PUGIL_FIGHTER_ROUTINE(M6_HoldThrowStep, m6_detail::HoldThrowStep)
PUGIL_FIGHTER_ROUTINE(M6_ThrowLeapOnCue, m6_detail::ThrowLeapOnCue)
PUGIL_FIGHTER_ROUTINE(M6_LeapStart, m6_detail::LeapStart)
PUGIL_FIGHTER_ROUTINE(M6_FaceVelocityAndStep, m6_detail::FaceVelocityAndStep)
PUGIL_FIGHTER_ROUTINE(M6_CarryLeapOnCue, m6_detail::CarryLeapOnCue)
PUGIL_FIGHTER_ROUTINE(M6_AirPoseToLanding, m6_detail::AirPoseToLanding)
PUGIL_FIGHTER_ROUTINE(M6_SlamThrowHit, m6_detail::SlamThrowHit)
PUGIL_FIGHTER_ROUTINE(M6_StartPostureAttack, m6_detail::StartPostureAttack)
PUGIL_FIGHTER_ROUTINE(M6_StartAttackByDistance, m6_detail::StartAttackByDistance)
PUGIL_FIGHTER_ROUTINE(M6_AirThrowStartA, m6_detail::AirThrowStart, 9, 0)
PUGIL_FIGHTER_ROUTINE(M6_AirThrowFlightA, m6_detail::AirThrowFlight, m6_detail::kAirThrowA)
PUGIL_FIGHTER_ROUTINE(M6_FallToLandSound, m6_detail::FallToLandSound)
PUGIL_FIGHTER_ROUTINE(M6_AirThrowEndTurn, m6_detail::AirThrowEnd, true)
PUGIL_FIGHTER_ROUTINE(M6_AirThrowStartB, m6_detail::AirThrowStart, 0x0A, m6_detail::kSound0081)
PUGIL_FIGHTER_ROUTINE(M6_AirThrowFlightB, m6_detail::AirThrowFlight, m6_detail::kAirThrowB)
PUGIL_FIGHTER_ROUTINE(M6_AirThrowEnd, m6_detail::AirThrowEnd, false)
PUGIL_FIGHTER_ROUTINE(M6_SuperFlashWait, m6_detail::SuperFlashWait)
PUGIL_FIGHTER_ROUTINE(M6_CueHitFreeze2, m6_detail::LightCueHit, 2)
PUGIL_FIGHTER_ROUTINE(M6_CueHitFreeze6, m6_detail::LightCueHit, 6)
PUGIL_FIGHTER_ROUTINE(M6_RiseOnCue, m6_detail::RiseOnCue)
PUGIL_FIGHTER_ROUTINE(M6_FallAnimatedToReset, m6_detail::FallToReset, true)
PUGIL_FIGHTER_LEAF(CurObj_ApplyPendingShiftX, m6_detail::ApplyPendingShiftX)
PUGIL_FIGHTER_ROUTINE(M6_DriftStepToEnd, m6_detail::DriftStep, m6_detail::kDriftSpeed, false)
PUGIL_FIGHTER_ROUTINE(M6_DriftStepTimed, m6_detail::DriftStep, m6_detail::kTimedDriftSpeed, true)
PUGIL_FIGHTER_ROUTINE(M6_LaunchOnCue, m6_detail::LaunchOnCue)
PUGIL_FIGHTER_ROUTINE(M6_CatchSpecialHit, m6_detail::CatchSpecialHit)
PUGIL_FIGHTER_ROUTINE(M6_FallToLandResetB, m6_detail::FallToReset, false)
PUGIL_FIGHTER_ROUTINE(M6_PlaySoundOnCue, m6_detail::PlaySoundOnCue)
PUGIL_FIGHTER_ROUTINE(M6_CueHoldStart, m6_detail::CueHoldStart)
PUGIL_FIGHTER_ROUTINE(M6_CueHoldStep, m6_detail::CueHoldStep)
PUGIL_FIGHTER_ROUTINE(M6_StepChainStart, m6_detail::StepChainStart)
PUGIL_FIGHTER_ROUTINE(M6_StepChainCueHit, m6_detail::StepChainCueHit)
PUGIL_FIGHTER_ROUTINE(M6_StepChainLaunchOnCue, m6_detail::StepChainLaunchOnCue)
PUGIL_FIGHTER_ROUTINE(M6_StepChainThrowHit, m6_detail::StepChainThrowHit)
PUGIL_FIGHTER_ROUTINE(M6_FallHoldCueFrame, m6_detail::FallHoldCueFrame)
PUGIL_FIGHTER_LEAF(CurObj_PlaceRelativeToOpponent, m6_detail::PlaceRelativeToOpponent)
PUGIL_FIGHTER_ROUTINE(M6_LungeStart, m6_detail::LungeStart)
PUGIL_FIGHTER_ROUTINE(M6_LungeHoldCue, m6_detail::LungeHoldCue)
PUGIL_FIGHTER_ROUTINE(M6_HopStart, m6_detail::HopStart)
PUGIL_FIGHTER_ROUTINE(M6_HopTakeOffOnCue, m6_detail::HopTakeOffOnCue)
PUGIL_FIGHTER_ROUTINE(M6_HopRise, m6_detail::HopRise)
PUGIL_FIGHTER_ROUTINE(M6_HopRiseToApex, m6_detail::HopRiseToApex)
PUGIL_FIGHTER_ROUTINE(M6_HopFallToLand, m6_detail::HopFallToLand)
PUGIL_FIGHTER_ROUTINE(M6_HopCatchHit, m6_detail::HopCatchHit)
// The air grab: a medium or heavy jumping punch with the throw flag, near the ground and in reach, puts the
// player into the attack state with the jump's posture, kind and strength (-1); otherwise 0.
PUGIL_FIGHTER_ROUTINE(M6_AirGrabTest, attacks::AirGrabTest, m6_detail::kMediumAirReach, m6_detail::kHeavyAirReach)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchE, m6_detail::kSwitches, 7)
PUGIL_FIGHTER_ROUTINE(M6_StrengthSwitchF, m6_detail::StrengthSwitchF)
PUGIL_FIGHTER_MEMBER(M6_StandPunchStartL, m6_detail::kGroundStarts, 0, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_StandPunchStartM, m6_detail::kGroundStarts, 1, m6_detail::RunGroundStart)
PUGIL_FIGHTER_ROUTINE(M6_FallToLandReset, m6_detail::FallToReset, false)
PUGIL_FIGHTER_ROUTINE(M6_SetJumpDrift, m6_detail::SetJumpDrift)
PUGIL_FIGHTER_MEMBER(M6_StandPunchStartH, m6_detail::kGroundStarts, 2, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_StandKickStartL, m6_detail::kGroundStarts, 3, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_StandKickStartM, m6_detail::kGroundStarts, 4, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_StandKickStartH, m6_detail::kGroundStarts, 5, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_CrouchPunchStartL, m6_detail::kGroundStarts, 6, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_CrouchPunchStartM, m6_detail::kGroundStarts, 7, m6_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M6_CrouchPunchStartH, m6_detail::kGroundStarts, 8, m6_detail::RunGroundStart)
PUGIL_FIGHTER_ROUTINE(M6_CrouchKickStart, m6_detail::CrouchKickStart)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchA, m6_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchB, m6_detail::kSwitches, 9)
PUGIL_FIGHTER_ROUTINE(M6_GrabSuperStart, m6_detail::GrabSuperStart)
PUGIL_FIGHTER_MEMBER(M6_RideStep, m6_detail::kRideSteps, 0, m6_detail::RunRideStep)
PUGIL_FIGHTER_MEMBER(M6_RideStepFlip, m6_detail::kRideSteps, 1, m6_detail::RunRideStep)
PUGIL_FIGHTER_ROUTINE(M6_FallToLandPose4, m6_detail::FallToPose, 4)
PUGIL_FIGHTER_ROUTINE(M6_GrabSuperHit, m6_detail::GrabSuperHit)
PUGIL_FIGHTER_ROUTINE(M6_ShiftMoveStart, m6_detail::ShiftMoveStart)
PUGIL_FIGHTER_ROUTINE(M6_ShiftMoveStep, m6_detail::ShiftMoveStep)
PUGIL_FIGHTER_MEMBER(M6_DriftMoveToEnd, m6_detail::kDriftMoves, 0, m6_detail::RunDriftMove)
PUGIL_FIGHTER_MEMBER(M6_DriftMoveTimed, m6_detail::kDriftMoves, 1, m6_detail::RunDriftMove)
PUGIL_FIGHTER_ROUTINE(M6_FallToLandPose1, m6_detail::FallToPose, 1)
PUGIL_FIGHTER_ROUTINE(M6_StepToEndClearAlt, m6_detail::StepToEndClearAlt)
PUGIL_FIGHTER_MEMBER(M6_RideStepVoice, m6_detail::kRideSteps, 2, m6_detail::RunRideStep)
PUGIL_FIGHTER_ROUTINE(M6_RideFall, m6_detail::RideFall)
PUGIL_FIGHTER_ROUTINE(M6_FallPoseStart, m6_detail::FallPoseStart)
PUGIL_FIGHTER_ROUTINE(M6_BounceBackStart, m6_detail::BounceBackStart)
PUGIL_FIGHTER_ROUTINE(M6_StepToEnd, m6_detail::StepThenEnd)
// An attack in the air: the air grab first; otherwise the jump attack of the kind, and the jump goes on (0).
PUGIL_FIGHTER_ROUTINE(M6_AirAttackEntry, attacks::AirAttack, addr::M6_AirGrabTest, m6_detail::kAirKindTable)
PUGIL_FIGHTER_ROUTINE(M6_RecoveryCountdown, m6_detail::RecoveryCountdown)
PUGIL_FIGHTER_ROUTINE(M6_JumpDriftStep, m6_detail::JumpDriftStep)
PUGIL_FIGHTER_ROUTINE(M6_LaunchPrepStep, m6_detail::LaunchPrepStep)
PUGIL_FIGHTER_ROUTINE(M6_AttackStepRepeat, m6_detail::AttackStepRepeat)
PUGIL_FIGHTER_SWITCH(M6_KindSwitchD, m6_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchC, m6_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchD, m6_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchE, m6_detail::kSwitches, 13)
PUGIL_FIGHTER_ROUTINE(M6_DescentPhaseB, m6_detail::DescentPhase, 0x80, addr::M6_RideFall)
PUGIL_FIGHTER_SWITCH(M6_StepSwitchA, m6_detail::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchF, m6_detail::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchG, m6_detail::kSwitches, 16)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchH, m6_detail::kSwitches, 17)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchI, m6_detail::kSwitches, 18)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchJ, m6_detail::kSwitches, 19)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchK, m6_detail::kSwitches, 20)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchL, m6_detail::kSwitches, 21)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchM, m6_detail::kSwitches, 22)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchN, m6_detail::kSwitches, 23)
PUGIL_FIGHTER_ROUTINE(M6_CatchSpecialStart, m6_detail::CatchSpecialStart)
PUGIL_FIGHTER_ROUTINE(M6_DescentPhaseA, m6_detail::DescentPhase, -0x4C0, addr::M6_DescentPhaseB)
PUGIL_FIGHTER_ROUTINE(M6_LungeCatchStep, m6_detail::LungeCatchStep)
PUGIL_FIGHTER_SWITCH(M6_SubStateSwitchO, m6_detail::kSwitches, 24)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchG, m6_detail::kSwitches, 25)
PUGIL_FIGHTER_SWITCH(M6_StrengthSwitchH, m6_detail::kSwitches, 26)
PUGIL_FIGHTER_ROUTINE(M6_AltSubStateSwitch, m6_detail::AltSubStateSwitch)

}  // namespace guest
