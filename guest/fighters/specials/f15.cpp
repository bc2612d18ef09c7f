// Fighter file F15's move programs: its normal attacks (the entries by posture, the dispatchers by kind,
// strength and variant, the set-ups, the attack frame and the hop kick), its throws on the ground and in
// the air, the state dispatchers of its tables and the special-move runner.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f15_moves {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
namespace field = fighters::specials::field;
namespace specials = fighters::specials;
namespace common = fighters::field;

// The player fields of this file's attacks and throws.
inline constexpr uint32_t kMoveCode = 0x98;       // the running special move
inline constexpr uint32_t kRepeatMask = 0x80;     // a word: the attack's own button
inline constexpr uint32_t kAnimation = 0x82;      // a word: the attack's animation
inline constexpr uint32_t kRepeatAllowed = 0x84;  // a new press of the own button may repeat the attack
inline constexpr uint32_t kFarVariant = 0x85;     // the variant of a repeat made from afar ...
inline constexpr uint32_t kFarFrom = 0x86;        // ... a word: the gap from which it is used
inline constexpr uint32_t kAirThrow = 0xB9;       // the air set-up chose the throw
inline constexpr uint32_t kHopForward = 0xBA;     // the hop attack moves forward
inline constexpr uint32_t kGap = 0x182;           // a word: the gap to the opponent's body
inline constexpr uint32_t kOpponentHitByte = 0x4A;

inline constexpr uint8_t kThrowVariant = 6, kHopVariant = 7, kDirectionalVariant = 8, kMovingVariants = 3;
inline constexpr uint16_t kScreenDirections = 0x0003;  // of the input word the standing set-ups get in D6
inline constexpr uint16_t kForwardBit = 0x0002;        // of the facing-relative stick word
inline constexpr uint16_t kBackBit = 0x0001;
inline constexpr uint16_t kThrowDirections = 0x0007;
inline constexpr uint16_t kLightKick = 0x0100, kHandOverButtons = 0x070F;
inline constexpr uint32_t kRamNoDirectionalWord = 0x480;  // work RAM word: 0x1F keeps the directional kick out
inline constexpr uint16_t kNoDirectional = 0x1F;
inline constexpr uint32_t kRamGround = 0x48E;             // work RAM word: the ground level
inline constexpr uint32_t kThrowSoundPair = 0x017700A1u;
inline constexpr uint8_t kThrowCueSound = 0x21;
inline constexpr uint32_t kOffsetRecordPointer = 0x83B3D740u;  // the record whose long +0x38 is the directory
inline constexpr uint32_t kOffsetDirectory = 0x38;
inline constexpr uint32_t kFrameOffsetIndex = 0x10;   // byte of the AnimFrame on show
inline constexpr uint32_t kPostureAnimations = 0x83A31284u;
inline constexpr uint16_t kGroundHeight = 40;

// D0 = FR = `value` with FA cleared.
inline void Answer(Arc& arc, int32_t value) {
  arc.SetFA(0);
  arc.SetDL(0, uint32_t(value));
  arc.SetFR(value);
}
using attacks::Animate;
using attacks::PlayPair;
using attacks::StrengthSound;
using attacks::Width;
// Player_SetAnimation with D1.w = the animation and D0.b = the sub-index.
inline void StepOn(const Player& p) { specials::StepOn(p, field::kSubState); }

// The dispatchers whose whole body is their switch: the byte, the table, the room.
inline constexpr Selector kState = Selector::WordKept, kVariant = Selector::WordDoubledKept;
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F15_AttackByStrengthA, {field::kStrength, 0x83A31430, 3, kState}},
    {addr::F15_AttackByStrengthB, {field::kStrength, 0x83A3143C, 3, kState}},
    {addr::F15_AttackByStrengthC, {field::kStrength, 0x83A31448, 3, kState}},
    {addr::F15_AttackByStrengthD, {field::kStrength, 0x83A31454, 3, kState}},
    {addr::F15_SequenceRunA, {field::kSubState, 0x83A31460, 2, kState}},
    {addr::F15_StateDispatchA, {field::kSubState, 0x83A31468, 5, kState}},
    {addr::F15_AttackByVariantA, {field::kSubIndex, 0x83A31500, 3, kVariant}},
    {addr::F15_AttackByVariantB, {field::kSubIndex, 0x83A3150C, 3, kVariant}},
    {addr::F15_StateDispatchC, {field::kSubState, 0x83A31518, 4, kState}},
    {addr::F15_StateDispatchD, {field::kSubState, 0x83A31528, 3, kState}},
    {addr::F15_SequenceRunH, {field::kSubState, 0x83A31534, 4, kState}},
    {addr::F15_SubStepDispatchA, {field::kSubSubState, 0x83A31590, 3, kState}},
    {addr::F15_AttackByKindA, {field::kKind, 0x83A315F8, 2, kState}},
    {addr::F15_AttackVariantRunC, {field::kSubIndex, 0x83A31600, 7, kVariant}},
    {addr::F15_AttackByVariantD, {field::kSubIndex, 0x83A3161C, 9, kVariant}},
    {addr::F15_SubStepDispatchB, {field::kSubSubState, 0x83A31650, 5, kState}},
    {addr::F15_AttackByKindB, {field::kKind, 0x83A3166C, 2, kState}},
    {addr::F15_SpecialMoveRun, {kMoveCode, 0x83A316A4, 4, kState}},
};

// The dispatchers that first let the hit pause run out: while it runs they only count it down.
struct PausedSwitch {
  uint32_t self;
  SwitchTable table;
  bool version_ends = false;  // with the version byte set the move ends by the frame flag instead
};
inline void RunPausedSwitch(Caller& call, uint8_t* base, const PausedSwitch& s) {
  if (specials::HitPauseHolds(base)) return;
  if (s.version_ends && Player(base).U8(field::kVersion) != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  fighters::DispatchState(call, base, s.table);
}
inline constexpr PausedSwitch kPausedSwitches[] = {
    {addr::F15_SequenceRunC, {field::kSubState, 0x83A3147C, 5, kState}, true},
    {addr::F15_HitStopDispatchA, {field::kSubState, 0x83A31498, 5, kState}},
    {addr::F15_SequenceRunI, {field::kSubState, 0x83A31544, 14, kState}},
    {addr::F15_AttackRun, {common::kPosture, 0x83A31684, 3, kState}},
};

// With the version byte set the move's fields are reset instead of its sub-state run.
inline void StateDispatchB(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kVersion) != 0) {
    call(addr::Player_ResetMoveFields);
    return;
  }
  fighters::DispatchState(call, base, SwitchTable{field::kSubState, 0x83A314F0, 4, kState});
}

// The strength switches that first give up the repeat for a player of the other version.
struct VersionStrengthSwitch {
  uint32_t self;
  uint32_t table;
};
inline void RunVersionStrengthSwitch(Caller& call, uint8_t* base, const VersionStrengthSwitch& s) {
  const Player p(base);
  if (p.U8(field::kVersion) != 0) p.Set8(kRepeatAllowed, 0);
  fighters::DispatchState(call, base, SwitchTable{field::kStrength, s.table, 3, kState});
}
inline constexpr VersionStrengthSwitch kStrengthE{addr::F15_AttackByStrengthE, 0x83A314E4};
inline constexpr VersionStrengthSwitch kStrengthF{addr::F15_AttackByStrengthF, 0x83A315EC};

// The attack entries: a new attack button starts the posture's attack, whose answer stands.
struct AttackEntry {
  uint32_t self;
  uint32_t start;
};
inline void RunAttackEntry(Caller& call, uint8_t* base, const AttackEntry& e) {
  fighters::specials::AttackOnNewPress(call, base, e.start);
}
inline constexpr AttackEntry kEntries[] = {
    {addr::F15_AttackEntry0, addr::F15_AttackStart0},
    {addr::F15_AttackEntry2, addr::F15_CrouchingAttackBegin},
    {addr::F15_AttackEntry4, addr::F15_AttackStart4},
};

// The standing and crouching starts: the posture, the set-up through the kind's table, counted (the
// standing set-ups get the input word in D6).
struct GroundStart {
  uint32_t self;
  uint8_t posture;
  uint32_t kinds;
  bool buttons_in_d6;
};
inline void RunGroundStart(Caller& call, uint8_t* base, const GroundStart& s) {
  const Player p(base);
  Arc arc(base);
  if (s.buttons_in_d6) arc.SetDW(6, p.U16(field::kButtons));
  arc.SetDL(0, s.posture);
  p.Set8(common::kPosture, s.posture);
  fighters::DispatchState(call, base, SwitchTable{field::kKind, s.kinds, 2, kState});
  specials::CountAction(base);
  Answer(arc, 1);
}
inline constexpr GroundStart kGroundStarts[] = {
    {addr::F15_AttackStart0, 0, 0x83A314D4, true},
    {addr::F15_CrouchingAttackBegin, 2, 0x83A314DC, false},
};

// The air start: the set-up through the kind's table, the animation started here; a throw the set-up chose
// puts the player into the attack state at once.
inline void AttackStart4(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const bool first_version = p.U8(field::kVersion) == 0;
  if (first_version) {
    p.Set8(kAirThrow, 0);
    p.Set8(kRepeatAllowed, 0);
  }
  arc.SetDL(0, 4);
  p.Set8(common::kPosture, 4);
  fighters::DispatchState(call, base, SwitchTable{field::kKind, 0x83A31664, 2, kState});
  Animate(call, base, p.U16(kAnimation), p.U8(field::kSubIndex), Width::Word);
  specials::CountAction(base);
  if (first_version && p.U8(kAirThrow) != 0) {
    p.Set8(field::kState, 0x0A);
    arc.SetFA(0);
    arc.SetDB(0, 0xFF);
    arc.SetFR(-1);
    return;
  }
  Answer(arc, 1);
}

// The plain set-ups: the repeat flag, the own button, the animation and the variant, then the sound.
struct PlainSetup {
  uint32_t self;
  uint8_t repeat;
  uint16_t button;
  uint16_t animation;
  uint8_t variant;
  uint8_t sound;
};
inline void RunPlainSetup(Caller& call, uint8_t* base, const PlainSetup& s) {
  const Player p(base);
  p.Set8(kRepeatAllowed, s.repeat);
  p.Set16(kRepeatMask, s.button);
  p.Set16(kAnimation, s.animation);
  p.Set8(field::kSubIndex, s.variant);
  StrengthSound(call, base, s.sound);
}
inline constexpr PlainSetup kPlainSetups[] = {
    {addr::F15_Setup46Strength0, 1, 0x0010, 0x46, 0, 0}, {addr::F15_Attack46S2, 0, 0x0020, 0x46, 1, 1},
    {addr::F15_Attack46S4, 0, 0x0040, 0x46, 2, 2},       {addr::F15_Attack48S0, 1, 0x0100, 0x48, 0, 0},
    {addr::F15_Setup48Strength1, 0, 0x0200, 0x48, 1, 1}, {addr::F15_Setup48Strength2, 0, 0x0400, 0x48, 2, 2},
};

// The air set-ups: the animation, the throw test of the medium and heavy punches, the variant, three more
// while moving, the sound.
struct JumpSetup {
  uint32_t self;
  uint16_t animation;
  uint8_t variant;
  bool throw_test;
};
inline void RunJumpSetup(Caller& call, uint8_t* base, const JumpSetup& s) {
  const Player p(base);
  p.Set16(kAnimation, s.animation);
  if (s.throw_test) {
    call(addr::F15_AirThrowCheck);
    if (Arc(base).FR() != 0) return;
  }
  p.Set8(field::kSubIndex, s.variant);
  call(addr::F15_AirAttackMovingVariant);
  StrengthSound(call, base, s.variant);
}
inline constexpr JumpSetup kJumpSetups[] = {
    {addr::F15_Attack4AS0, 0x4A, 0, false},       {addr::F15_Attack4CS0, 0x4C, 0, false},
    {addr::F15_Setup4CStrength1, 0x4C, 1, false}, {addr::F15_Setup4CStrength2, 0x4C, 2, false},
    {addr::F15_Attack4AS2, 0x4A, 1, true},        {addr::F15_Attack4AS4, 0x4A, 2, true},
};

inline void AirAttackMovingVariant(uint8_t* base) {
  const Player p(base);
  if (p.U16(common::kVelocityX) != 0) p.Set8(field::kSubIndex, uint8_t(p.U8(field::kSubIndex) + kMovingVariants));
}

// The standing set-ups' common head: repeat flag cleared, the own button and the animation.
inline void StandingHead(const Player& p, uint16_t button, uint16_t animation) {
  p.Set8(kRepeatAllowed, 0);
  p.Set16(kRepeatMask, button);
  p.Set16(kAnimation, animation);
}
inline bool DirectionHeld(uint8_t* base) { return (Arc(base).DW(6) & kScreenDirections) != 0; }
// The opponent within the reach box (the reach test, which also catches).
inline bool InReach(Caller& call, uint8_t* base, uint32_t box) {
  Arc arc(base);
  arc.SetDL(0, box);
  call(addr::GorrathFixMoveHelperHook);
  return arc.FR() != 0;
}

// The standing punches: a direction held with the opponent in reach of box 0 throws; otherwise near or far.
struct PunchSetup {
  uint32_t self;
  uint16_t button;
  uint8_t near, far;
  uint16_t limit;
  uint8_t sound;
};
inline void RunPunchSetup(Caller& call, uint8_t* base, const PunchSetup& s) {
  const Player p(base);
  StandingHead(p, s.button, 0x42);
  if (DirectionHeld(base) && InReach(call, base, 0)) {
    p.Set8(field::kSubIndex, kThrowVariant);
    return;
  }
  attacks::PickNearFar(p, s.near, s.far, s.limit);
  StrengthSound(call, base, s.sound);
}
inline constexpr PunchSetup kPunchSetups[] = {
    {addr::F15_Setup42Strength1, 0x0020, 2, 3, 29, 1},
    {addr::F15_Setup42Strength2, 0x0040, 4, 5, 48, 2},
};

// The medium standing kick: with a direction the throw in reach of box 1, otherwise the hop attack (forward
// with the stick forward, never for the other version).
inline void Setup44Strength1(Caller& call, uint8_t* base) {
  const Player p(base);
  StandingHead(p, 0x0200, 0x44);
  if (!DirectionHeld(base)) {
    attacks::PickNearFar(p, 2, 3, 36);
    StrengthSound(call, base, 1);
    return;
  }
  if (p.U8(field::kVersion) != 0) {
    p.Set8(kHopForward, 0);
    p.Set8(field::kSubIndex, kHopVariant);
    if (InReach(call, base, 1)) p.Set8(field::kSubIndex, kThrowVariant);
    return;
  }
  p.Set8(field::kSubIndex, kThrowVariant);
  if (InReach(call, base, 1)) return;
  p.Set8(field::kSubIndex, kHopVariant);
  p.Set8(kHopForward, (p.U16(field::kStickInput) & kForwardBit) != 0 ? 1 : 0);
}

// The heavy standing kick: with a direction the throw in reach of box 1, else the directional kick with the
// stick forward (unless the work RAM word keeps it out); otherwise near or far.
inline void Setup44Strength2(Caller& call, uint8_t* base) {
  const Player p(base);
  StandingHead(p, 0x0400, 0x44);
  if (DirectionHeld(base)) {
    if (InReach(call, base, 1)) {
      p.Set8(field::kSubIndex, kThrowVariant);
      return;
    }
    const uint16_t keep_out = vela::Load16(base, Arc(base).A(5) + kRamNoDirectionalWord);
    if (keep_out != kNoDirectional && (p.U16(field::kStickInput) & kForwardBit) != 0) {
      p.Set8(field::kSubIndex, kDirectionalVariant);
      return;
    }
  }
  attacks::PickNearFar(p, 4, 5, 40);
  StrengthSound(call, base, 2);
}

// The posture's animation: the word of the table by 2 x posture + kind (an 8-bit offset), sub-index the
// variant.
inline void AttackAnimByPosture(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p);
  const uint8_t offset = uint8_t(2 * p.U8(common::kPosture) + p.U8(field::kKind));
  Arc(base).SetDB(0, offset);
  Animate(call, base, vela::Load16(base, GA(kPostureAnimations) + offset), p.U8(field::kSubIndex), Width::Word);
}

// One frame of a normal attack: the last frame ends it; a new press of its own button on a cue frame hands
// the player over to the state the guard and input code chose, or repeats the attack.
inline void AttackFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(field::kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  const uint16_t pressed = p.U16(field::kButtons) & uint16_t(~p.U16(field::kButtonsPrevious)) & p.U16(kRepeatMask);
  if (p.U8(field::kCue) == 0 || p.U8(kRepeatAllowed) == 0 || pressed == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::Player_UpdateState127);
  if (arc.FR() != 0) {
    if (p.U16(kRepeatMask) == kLightKick) p.Set16(field::kButtons, p.U16(field::kButtons) & kHandOverButtons);
    call(addr::CurObj_DispatchByte127);
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  specials::CountAction(base);
  vela::Store8(base, p.Opponent() + kOpponentHitByte, 0);
  StrengthSound(call, base, uint32_t(p.U8(field::kStrength) >> 1));
  if (p.U16(kGap) >= p.U16(kFarFrom)) p.Copy8(field::kSubIndex, kFarVariant);
  Animate(call, base, p.U16(kAnimation), p.U8(field::kSubIndex), Width::Word);
}

// A step that moves the player by the frame word in the facing direction.
inline void AttackStepWithShift(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  const int16_t shift = p.S16(field::kFrameWord);
  if (shift < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (shift == 0) return;
  const uint16_t x = p.U16(common::kX);
  p.Set16(common::kX, uint16_t(p.U8(common::kFacing) != 0 ? x + shift : x - shift));
  p.Set8(field::kCue, 0);
}

// The hop attack's take-off on its cue frame: upwards, forward when the set-up asked for it.
inline void HopAttackTakeoff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p);
  p.Set16(common::kVelocityX, 0);
  p.Set16(common::kAccelerationX, 0);
  p.Set16(common::kVelocityY, 0x0300);
  p.Set16(common::kAccelerationY, 0x0038);
  if (p.U8(field::kVersion) == 0 && p.U8(kHopForward) != 0) {
    const bool facing = p.U8(common::kFacing) != 0;
    p.Set16(common::kVelocityX, uint16_t(facing ? 0x0200 : -0x0200));
    p.Set16(common::kAccelerationX, uint16_t(facing ? 0x0004 : -0x0004));
  }
  p.Set8(field::kCue, 0);
  p.Set8(common::kAirborne, 1);
  StrengthSound(call, base, 1);
  call(addr::CurObj_StepAnimation);
}

// The hop attack's flight: the animation held until the landing, which stops the player.
inline void HopKickLand(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!fighters::FallingAndLanded(call, base)) return;
  StepOn(p);
  for (uint32_t word : {common::kVelocityX, common::kAccelerationX, common::kVelocityY, common::kAccelerationY}) {
    p.Set16(word, 0);
  }
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(common::kAirborne, 0);
  p.Set16(common::kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

// The animation starts of the standing attacks: animation and sub-index, the throws turning round first
// when the stick holds back.
struct AnimStart {
  uint32_t self;
  uint16_t animation;
  bool turns;
};
inline void RunAnimStart(Caller& call, uint8_t* base, const AnimStart& s) {
  const Player p(base);
  StepOn(p);
  if (s.turns && (p.U16(field::kStickInput) & kBackBit) != 0) {
    p.Set8(common::kOpponentSide, p.U8(common::kOpponentSide) ^ 1);
    p.Set8(common::kFacing, p.U8(common::kFacing) ^ 1);
  }
  Animate(call, base, s.animation, p.U8(field::kSubIndex));
}
inline constexpr AnimStart kAnimStarts[] = {
    {addr::F15_StartAnim44, 0x44, false},
    {addr::F15_StartAnim42Turn, 0x42, true},
    {addr::F15_StartAnim44Turn, 0x44, true},
};

// The voice of the move's first sub-state, then its dispatcher.
inline void SoundThenDispatch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kSubState) == 0) {
    call(addr::SaveArcadeRegisters);
    arc.SetDW(1, p.U8(field::kSideIndex) != 0 ? 0x0176 : 0x00A0);
    call(addr::SoundCmd_ObjectPan);
    arc.SetDW(3, 0);
    call(addr::SoundCmd_RequestFromRegisters);
    call(addr::RestoreArcadeRegisters);
  }
  call(addr::F15_SequenceRunA);
}

// The air throw's test: first version, high enough, a direction but up held, the opponent in reach of box 2.
inline void AirThrowCheck(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kVersion) != 0) return Answer(arc, 0);
  call(addr::F15_AirThrowHeightCheck);
  if (arc.DL(0) == 0) return Answer(arc, 0);
  if ((p.U16(field::kStickInput) & kThrowDirections) == 0) return Answer(arc, 0);
  arc.SetDL(0, 2);
  call(addr::Player_ReachCheckMode1);
  if (arc.FR() == 0) return Answer(arc, 0);
  p.Set8(kAirThrow, 1);
  p.Set8(field::kSubIndex, kThrowVariant);
  Answer(arc, 1);
}

// High enough for the air throw: 64 above the ground while rising or still, 80 while falling (unsigned).
inline void AirThrowHeightCheck(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t height = uint16_t(p.U16(common::kY) - kGroundHeight);
  const uint16_t limit = p.S16(common::kVelocityY) < 0 ? 0x50 : 0x40;
  Answer(arc, height >= limit ? 1 : 0);
}

// The thrower at the opponent, less the offset the frame on show picks from the opponent fighter's list.
inline void PlaceAtOpponentOffset(uint8_t* base) {
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  const uint32_t directory = vela::Load32(base, vela::Load32(base, GA(kOffsetRecordPointer)) + kOffsetDirectory);
  const int32_t fighter = int8_t(vela::Load8(base, opponent + common::kFighter));
  const uint32_t list = directory + uint32_t(int32_t(int16_t(vela::Load16(base, directory + uint32_t(2 * fighter)))));
  const uint8_t index = vela::Load8(base, vela::Load32(base, Arc(base).A(6) + common::kAnimFrame) + kFrameOffsetIndex);
  const uint32_t record = list + 8u * index;
  const int16_t dx = int16_t(vela::Load16(base, record)), dy = int16_t(vela::Load16(base, record + 2));
  const uint16_t x = vela::Load16(base, opponent + common::kX), y = vela::Load16(base, opponent + common::kY);
  p.Set16(common::kX, uint16_t(p.U8(common::kFacing) != 0 ? x + dx : x - dx));
  p.Set16(common::kY, uint16_t(y - dy));
}

// The air throw's carry: held to the opponent until the landing.
inline void AirThrowCarry(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!fighters::LevelOrFallingAndLanded(call, base)) {
    if (p.U8(field::kCue) == 0) call(addr::CurObj_StepAnimation);
    call(addr::F15_PlaceAtOpponentOffset);
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  StepOn(p);
  p.Set8(common::kAirborne, 0);
  PlayPair(call, base, kThrowSoundPair);
  p.Set16(common::kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

// The slam: on the cue frame the sound, and the thrower kept at the opponent.
inline void ThrowSlamStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) != 0) {
    StepOn(p);
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kThrowSoundPair);
  }
  call(addr::F15_PlaceAtOpponentOffset);
}

// The opponent released into its thrown state with damage record 11.
inline void ReleaseOpponent(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p);
  arc.SetDL(0, 0);
  arc.SetDB(1, p.U8(common::kFacing));
  arc.SetDL(2, 11);
  call(addr::Opponent_EnterState20);
}
inline void ThrowReleaseOnCue(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kCue) != 0) {
    ReleaseOpponent(call, base);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

// The throw's hold: the release on a negative cue, the sound on cue 0x21, the thrower at the opponent on the
// ground on any other cue.
inline void AirThrowHold(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  const uint8_t cue = p.U8(field::kCue);
  if (cue & 0x80) {
    ReleaseOpponent(call, base);
  } else if (cue == 0) {
    return;
  } else if (cue == kThrowCueSound) {
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kThrowSoundPair);
  } else {
    call(addr::F15_PlaceAtOpponentOffset);
    p.Set16(common::kY, vela::Load16(base, Arc(base).A(5) + kRamGround));
  }
}

// A pause of eight frames, facing the way the player moves.
inline void PauseAndFaceMotion(uint8_t* base) {
  const Player p(base);
  StepOn(p);
  p.Set8(field::kHitPause, 8);
  const int16_t vx = p.S16(common::kVelocityX);
  if (vx != 0) p.Set8(common::kFacing, vx > 0 ? 1 : 0);
}

}  // namespace guest::f15_moves

namespace guest {

namespace f15m = f15_moves;

PUGIL_FIGHTER_RECORD(F15_Setup42Strength1, f15m::kPunchSetups[0], f15m::RunPunchSetup)
PUGIL_FIGHTER_RECORD(F15_Setup42Strength2, f15m::kPunchSetups[1], f15m::RunPunchSetup)
PUGIL_FIGHTER_ROUTINE(F15_Setup44Strength1, f15m::Setup44Strength1)
PUGIL_FIGHTER_ROUTINE(F15_Setup44Strength2, f15m::Setup44Strength2)
PUGIL_FIGHTER_MEMBER(F15_Setup46Strength0, f15m::kPlainSetups, 0, f15m::RunPlainSetup)
PUGIL_FIGHTER_MEMBER(F15_Attack46S2, f15m::kPlainSetups, 1, f15m::RunPlainSetup)
PUGIL_FIGHTER_MEMBER(F15_Attack46S4, f15m::kPlainSetups, 2, f15m::RunPlainSetup)
PUGIL_FIGHTER_MEMBER(F15_Attack48S0, f15m::kPlainSetups, 3, f15m::RunPlainSetup)
PUGIL_FIGHTER_MEMBER(F15_Setup48Strength1, f15m::kPlainSetups, 4, f15m::RunPlainSetup)
PUGIL_FIGHTER_MEMBER(F15_Setup48Strength2, f15m::kPlainSetups, 5, f15m::RunPlainSetup)
PUGIL_FIGHTER_LEAF(F15_AirAttackMovingVariant, f15m::AirAttackMovingVariant)
PUGIL_FIGHTER_LEAF(F15_AirThrowHeightCheck, f15m::AirThrowHeightCheck)
PUGIL_FIGHTER_LEAF(F15_PauseAndFaceMotion, f15m::PauseAndFaceMotion)
PUGIL_FIGHTER_ROUTINE(F15_ThrowReleaseOnCue, f15m::ThrowReleaseOnCue)
PUGIL_FIGHTER_ROUTINE(F15_AttackAnimByPosture, f15m::AttackAnimByPosture)
PUGIL_FIGHTER_ROUTINE(F15_AttackFrame, f15m::AttackFrame)
PUGIL_FIGHTER_MEMBER(F15_StartAnim44, f15m::kAnimStarts, 0, f15m::RunAnimStart)
PUGIL_FIGHTER_ROUTINE(F15_HopAttack_Takeoff, f15m::HopAttackTakeoff)
PUGIL_FIGHTER_ROUTINE(F15_HopKickLand, f15m::HopKickLand)
PUGIL_FIGHTER_ROUTINE(F15_AttackStepWithShift, f15m::AttackStepWithShift)
PUGIL_FIGHTER_MEMBER(F15_StartAnim42Turn, f15m::kAnimStarts, 1, f15m::RunAnimStart)
PUGIL_FIGHTER_MEMBER(F15_StartAnim44Turn, f15m::kAnimStarts, 2, f15m::RunAnimStart)
PUGIL_FIGHTER_LEAF(F15_PlaceAtOpponentOffset, f15m::PlaceAtOpponentOffset)
PUGIL_FIGHTER_SWITCH(F15_AttackByStrengthA, f15m::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(F15_AttackByStrengthB, f15m::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(F15_AttackByStrengthC, f15m::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(F15_AttackByStrengthD, f15m::kSwitches, 3)
PUGIL_FIGHTER_MEMBER(F15_Attack4AS0, f15m::kJumpSetups, 0, f15m::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F15_Attack4CS0, f15m::kJumpSetups, 1, f15m::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F15_Setup4CStrength1, f15m::kJumpSetups, 2, f15m::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F15_Setup4CStrength2, f15m::kJumpSetups, 3, f15m::RunJumpSetup)
PUGIL_FIGHTER_ROUTINE(F15_AirThrowCheck, f15m::AirThrowCheck)
PUGIL_FIGHTER_ROUTINE(F15_AirThrowCarry, f15m::AirThrowCarry)
PUGIL_FIGHTER_SWITCH(F15_SequenceRunA, f15m::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(F15_StateDispatchA, f15m::kSwitches, 5)
PUGIL_FIGHTER_ROUTINE(F15_AirThrow_Hold, f15m::AirThrowHold)
PUGIL_FIGHTER_ROUTINE(F15_ThrowSlamStep, f15m::ThrowSlamStep)
PUGIL_FIGHTER_MEMBER(F15_SequenceRunC, f15m::kPausedSwitches, 0, f15m::RunPausedSwitch)
PUGIL_FIGHTER_MEMBER(F15_HitStopDispatchA, f15m::kPausedSwitches, 1, f15m::RunPausedSwitch)
PUGIL_FIGHTER_MEMBER(F15_AttackStart0, f15m::kGroundStarts, 0, f15m::RunGroundStart)
PUGIL_FIGHTER_MEMBER(F15_CrouchingAttackBegin, f15m::kGroundStarts, 1, f15m::RunGroundStart)
PUGIL_FIGHTER_RECORD(F15_AttackByStrengthE, f15m::kStrengthE, f15m::RunVersionStrengthSwitch)
PUGIL_FIGHTER_MEMBER(F15_Attack4AS2, f15m::kJumpSetups, 4, f15m::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F15_Attack4AS4, f15m::kJumpSetups, 5, f15m::RunJumpSetup)
PUGIL_FIGHTER_ROUTINE(F15_StateDispatchB, f15m::StateDispatchB)
PUGIL_FIGHTER_SWITCH(F15_AttackByVariantA, f15m::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F15_AttackByVariantB, f15m::kSwitches, 7)
PUGIL_FIGHTER_ROUTINE(F15_SoundThenDispatch, f15m::SoundThenDispatch)
PUGIL_FIGHTER_SWITCH(F15_StateDispatchC, f15m::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F15_StateDispatchD, f15m::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(F15_SequenceRunH, f15m::kSwitches, 10)
PUGIL_FIGHTER_MEMBER(F15_SequenceRunI, f15m::kPausedSwitches, 2, f15m::RunPausedSwitch)
PUGIL_FIGHTER_SWITCH(F15_SubStepDispatchA, f15m::kSwitches, 11)
PUGIL_FIGHTER_MEMBER(F15_AttackEntry0, f15m::kEntries, 0, f15m::RunAttackEntry)
PUGIL_FIGHTER_MEMBER(F15_AttackEntry2, f15m::kEntries, 1, f15m::RunAttackEntry)
PUGIL_FIGHTER_RECORD(F15_AttackByStrengthF, f15m::kStrengthF, f15m::RunVersionStrengthSwitch)
PUGIL_FIGHTER_SWITCH(F15_AttackByKindA, f15m::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(F15_AttackVariantRunC, f15m::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(F15_AttackByVariantD, f15m::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(F15_SubStepDispatchB, f15m::kSwitches, 15)
PUGIL_FIGHTER_ROUTINE(F15_AttackStart4, f15m::AttackStart4)
PUGIL_FIGHTER_SWITCH(F15_AttackByKindB, f15m::kSwitches, 16)
PUGIL_FIGHTER_MEMBER(F15_AttackEntry4, f15m::kEntries, 2, f15m::RunAttackEntry)
PUGIL_FIGHTER_MEMBER(F15_AttackRun, f15m::kPausedSwitches, 3, f15m::RunPausedSwitch)
PUGIL_FIGHTER_SWITCH(F15_SpecialMoveRun, f15m::kSwitches, 17)

}  // namespace guest
