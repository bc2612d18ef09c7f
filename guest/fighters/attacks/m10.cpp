// Module 10: the attack program of the fighter of special-move file F12: its dispatchers, the chain step,
// the move endings, landings and stage advances, the attack starters with the throw and the air throw, the
// leaps to the screen edge and onto the opponent with their catches and slams, the hops and rebounds, the
// super move's start phases and the glide.
#include "guest/fighters/attacks/m10.h"

#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m10_detail {

using namespace attacks;

// The module's own bytes of the player record.
inline constexpr uint32_t kCountdown = 0x1A, kCatchBase = 0x90, kHopsLeft = 0x96, kGlideEnd = 0xA0;
inline constexpr uint32_t kSuperPhase = 0xA6, kQueuedHit = 0x150, kCaught = 0x2BF, kSuperMark = 0x2B5;
inline constexpr uint32_t kMoveByte255 = field::kSpecialEntered, kState = fighters::field::kState;
using fighters::field::kBlockContact;
using fighters::field::kWallContact;

// Work RAM words the module reads.
inline constexpr uint32_t kRamGround = 0x48E, kRamCameraX = 0xF88, kRamCameraY = 0xF8C, kRamGlideStop = 0x6D0;
inline constexpr uint32_t kRamFreeze = fighters::ram::kStageFlag, kRamPoseShown = 0x593, kRamPoseRank = 0x6DB;
inline constexpr uint32_t kPoseRank = 0x39C;

// The dispatchers: a byte of the player into D0.b, the entry at the table + 2 x D0.w (D0 kept as loaded).
inline constexpr Selector kKept = Selector::WordKept;
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M10_DispatchByte04A, {field::kSubState, 0x83A2C0C4u, 4, kKept}},
    {addr::M10_DispatchByte04B, {field::kSubState, 0x83A2C0F4u, 2, kKept}},
    {addr::M10_DispatchByte186A, {field::kKind, 0x83A2C120u, 2, kKept}},
    {addr::M10_DispatchByte04C, {field::kSubState, 0x83A2C164u, 2, kKept}},
    {addr::M10_DispatchByte04D, {field::kSubState, 0x83A2C16Cu, 5, kKept}},
    {addr::M10_DispatchByte04E, {field::kSubState, 0x83A2C190u, 2, kKept}},
    {addr::M10_DispatchByte04F, {field::kSubState, 0x83A2C198u, 2, kKept}},
    {addr::M10_DispatchByte04G, {field::kSubState, 0x83A2C1B0u, 5, kKept}},
    {addr::M10_DispatchByte187A, {field::kStrength, 0x83A2C1C4u, 3, kKept}},
    {addr::M10_DispatchByte186B, {field::kKind, 0x83A2C1D0u, 2, kKept}},
    {addr::M10_DispatchByte04H, {field::kSubState, 0x83A2C1E8u, 4, kKept}},
    {addr::M10_DispatchByte04I, {field::kSubState, 0x83A2C1F8u, 4, kKept}},
    {addr::M10_DispatchByte05A, {field::kStep, 0x83A2C21Cu, 7, kKept}},
    {addr::M10_DispatchByte05B, {field::kStep, 0x83A2C238u, 14, kKept}},
    {addr::M10_DispatchByte05C, {field::kStep, 0x83A2C270u, 4, kKept}},
    {addr::M10_DispatchByte187B, {field::kStrength, 0x83A2C290u, 3, kKept}},
    {addr::M10_DispatchByte04J, {field::kSubState, 0x83A2C29Cu, 2, kKept}},
    {addr::M10_DispatchByte04K, {field::kSubState, 0x83A2C2A4u, 7, kKept}},
    {addr::M10_DispatchByte186C, {field::kKind, 0x83A2C2C0u, 2, kKept}},
};

// The special route's steps: kinds 8 and 2 have step dispatchers of their own, every other kind the table
// by the sub-sub-state.
inline constexpr SwitchTable kOtherSpecialSteps{field::kStep, 0x83A2C2C8u, 5, Selector::Byte};
inline constexpr uint8_t kKind8 = 8, kKind2 = 2, kKind10 = 10;
void DispatchSpecialSteps(Caller& call, uint8_t* base) {
  const uint8_t kind = Player(base).U8(field::kKind);
  if (kind == kKind8) {
    call(addr::M10_DispatchByte05B);
  } else if (kind == kKind2) {
    call(addr::M10_DispatchByte05A);
  } else {
    DispatchState(call, base, kOtherSpecialSteps);
  }
}

// The recovery step: the common reset at the last frame; on an event frame a granted random choice hands
// the player to the guard update's state or restarts the attack at sub-state 0.
void ChainOrRestart(Caller& call, uint8_t* base) {
  RepeatStep(call, base, addr::CurObj_ResetStateA, addr::M10_DispatchByte04B, RepeatClear::OnRestart);
}

// The ending family: one step until the end test passes, then (turned to the side first) the end.
enum class EndTest { HighByte, LastFrame };
struct Ending {
  uint32_t self;
  EndTest test;
  bool faces_side;
  uint32_t end;
};
inline constexpr Ending kEndings[] = {
    {addr::M10_StepUntilEndA, EndTest::HighByte, false, addr::CurObj_ResetStateA},
    {addr::M10_StepUntilEndB, EndTest::LastFrame, false, addr::CurObj_ResetStateA},
    {addr::M10_StepUntilEndTurnA, EndTest::HighByte, true, addr::CurObj_ResetStateA},
    {addr::M10_StepUntilEndTurnB, EndTest::HighByte, true, addr::CurObj_ResetByFrameFlag},
    {addr::M10_StepUntilEndC, EndTest::LastFrame, false, addr::CurObj_ResetByFrameFlag},
};
void RunEnding(Caller& call, uint8_t* base, const Ending& e) {
  Arc arc(base);
  const Player p(base);
  bool ends;
  if (e.test == EndTest::HighByte) {
    arcade::SetResultFlags(arc, p.U8(field::kFrameWord), arcade::Size::Byte);
    ends = arc.FR() != 0;
  } else {
    ends = fighters::LastFrame(arc, p);
  }
  if (!ends) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (e.faces_side) p.Copy8(field::kSideByte, field::kFacing);
  call(e.end);
}

// ---- Landings ----

inline void Move(Caller& call) { call(addr::CurObj_AccelerateAndMove); }
inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
inline void Ground(uint8_t* base, const Player& p) { p.Set16(field::kHeight, RamWord(base, kRamGround)); }

// Landed on any step: the landing sound after an airborne leap, the move bytes cleared, the common reset.
void FallUntilLandingA(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!Landed(call, base)) {
    Step(call);
    return;
  }
  if (p.U8(kAirborne) != 0) call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kMoveFlag213, 0);
  p.Set8(kMoveByte255, 0);
  call(addr::CurObj_ResetStateA);
}

// Landed while falling: the landing state.
void FallUntilLandingB(Caller& call, uint8_t* base) {
  Move(call);
  if (FallingAndLanded(call, base)) {
    call(addr::CurObj_ResetStateB);
    return;
  }
  Step(call);
}

// Landed on any step: `landing`; otherwise one step.
void FallThen(Caller& call, uint8_t* base, uint32_t landing) {
  Move(call);
  if (Landed(call, base)) {
    call(landing);
    return;
  }
  Step(call);
}

// Landed while falling: the stage moves on, the fall stopped, the landing frame at once; in the air an
// event frame is held.
void FallAndLand(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!FallingAndLanded(call, base)) {
    StepUnlessCue(call, base);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  call(addr::SoundCmd_PlayCommonSound);
  AdvanceFrameNow(call, base);
}

// The countdown byte counted down every step; landed on any step: the stage moves on with the landing
// frame at once and the landing sound.
void CountAndLand(Caller& call, uint8_t* base) {
  const Player p(base);
  CountDown(p, kCountdown);
  Move(call);
  if (!Landed(call, base)) {
    StepUnlessCue(call, base);
    return;
  }
  fighters::Advance(p, field::kSubState);
  AdvanceFrameNow(call, base);
  call(addr::SoundCmd_PlayCommonSound);
}

// ---- Stage advances ----

void AdvanceUnlessEvent05(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) fighters::Advance(p, field::kStep);
  Step(call);
}

// The motion halted (the y acceleration kept); an event frame moves the sub-sub-state on unstepped.
void HaltAndAdvance05(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set16(field::kVelocityX, 0);
  p.Set16(field::kDecelerationX, 0);
  p.Set16(field::kVelocityY, 0);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kStep);
    return;
  }
  Step(call);
}

void StepAdvance04AndMove(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) != 0) fighters::Advance(p, field::kSubState);
  Move(call);
}

void CountdownThenRise(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, kCountdown) != 0) return;
  fighters::Advance(p, field::kStep);
  call(addr::M10_RiseToApex);
}

// Moving, then the sub-sub-state on once the fall begins; one step.
void RiseToApex(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (Falling(p)) fighters::Advance(p, field::kStep);
  Step(call);
}

// On the first unmarked frame the sub-state moves on with the landing sound; one step.
void WaitUnmarkedFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    call(addr::SoundCmd_PlayCommonSound);
  }
  Step(call);
}

// The hop's launch on the first unmarked frame (mirrored for facing 0), airborne; one step after the test.
void HopLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    SetMotion(p, 0x0500, 0, 0x0800, 0x0100);
    FaceX(p);
    p.Set8(kAirborne, 1);
  }
  Step(call);
}

// The rebounds on an event frame: stepped first; the event taken, a hop back (mirrored for facing 0).
struct Rebound {
  uint32_t self;
  uint16_t drag;
};
inline constexpr Rebound kRebounds[] = {{addr::M10_ReboundOnEvent, 0x0008}, {addr::M10_MarkedHopBack, 0x0010}};
void RunRebound(Caller& call, uint8_t* base, const Rebound& r) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kStep);
  p.Set8(field::kCue, 0);
  SetMotion(p, 0x0200, r.drag, 0x0800, 0x0080);
  FaceX(p);
}

// The drifting fall: sub-sub-state 4, animation 0x5A at 4.
void DriftFallStart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kStep, 4);
  SetMotion(p, 0x0300, 0, 0, 0x0048);
  FaceX(p);
  Animate(call, base, 0x5A, 4, Width::Word);
}

// The rebound off the ground: sub-sub-state 4, then the special-move file's bounce.
void ReboundOffGround(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kStep, 4);
  call(addr::F12_BounceBack);
}

// ---- Attack starters ----

// The ground attacks by the gap: far and close sub-indexes, the threshold (unsigned, equal is far), the
// strength sound (all of D0).
struct GapStart {
  uint32_t self;
  uint16_t animation;
  uint8_t far, close;
  uint16_t threshold;
  uint32_t sound;
};
inline constexpr GapStart kGapStarts[] = {
    {addr::M10_AttackStartMediumA, 0x46, 3, 2, 29, 1},
    {addr::M10_AttackStartHeavyA, 0x46, 5, 4, 53, 2},
    {addr::M10_AttackStartHeavyB, 0x44, 5, 4, 53, 2},
};
inline constexpr uint32_t kThrowSound = 0x0162008C;
inline constexpr uint8_t kThrowSubIndex = 7, kThrowSubState = 4;
void StartByGap(Caller& call, uint8_t* base, const GapStart& s) {
  const Player p(base);
  PickNearFar(p, s.close, s.far, s.threshold);
  Animate(call, base, s.animation, p.U8(field::kSubIndex), Width::Word);
  StrengthSound(call, base, s.sound);
}
void RunGapStart(Caller& call, uint8_t* base, const GapStart& s) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if (s.self == addr::M10_AttackStartHeavyB && TryThrow(call, base, 0) == Throw::Caught) {
    p.Set8(field::kSubState, kThrowSubState);
    p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
    p.Set8(field::kSubIndex, kThrowSubIndex);
    Animate(call, base, s.animation, kThrowSubIndex, Width::Word);
    PlayPair(call, base, kThrowSound);
    return;
  }
  StartByGap(call, base, s);
}

// Animation 0x4A at the strength: the strength sound, or for the heavy one the sub-state moved on twice
// and the side sound.
inline constexpr uint32_t kHeavySideSound = 0x01A30195;
inline constexpr uint16_t kSideSoundLevel = 0xC0;
void AttackStartC(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  Animate(call, base, 0x4A, StrengthIndex(p), Width::Word);
  arc.SetDB(0, p.U8(field::kSubIndex));
  if (arc.DB(0) != 2) {
    call(addr::SoundCmd_PlayStrengthSound);
    return;
  }
  fighters::Advance(p, field::kSubState);
  PanAwayFromFacing(call, base, kHeavySideSound, kSideSoundLevel);
}

void AttackStartD(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  Animate(call, base, 0x5C, StrengthIndex(p), Width::Word);
}

// The air throw: the punch kind with the throw flag, a medium or heavy button, high enough and the opponent
// inside reach record 1 (mode 1): the attack state (-1); any failed test 0.
void AirThrowCheck(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const bool tried = p.U8(field::kKind) == 0 && p.U8(field::kThrowFlag) != 0 && p.U8(field::kStrength) != 0;
  if (!tried || !fighters::Asks(call, arc, addr::CurObj_NearGroundTest)) {
    Answer(arc, 0);
    return;
  }
  arc.SetDL(0, 1);
  if (!fighters::Asks(call, arc, addr::Player_ReachCheckMode1)) {
    Answer(arc, 0);
    return;
  }
  p.Set8(kState, kAttackState);
  Answer(arc, kStateChanged);
}

// The jump attacks: the air throw first; otherwise 0x4C (kind 0) or 0x4E at the strength, 3 higher while
// moving sideways, and the strength's sound; the jump goes on (0).
void AirAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::M10_AirThrowCheck);
  if (arc.FR() < 0) return;
  arc.SetDB(0, StrengthIndex(p));
  if (p.U16(field::kVelocityX) != 0) arc.SetDB(0, uint8_t(arc.DB(0) + 3));
  p.Set8(field::kSubIndex, arc.DB(0));
  arc.SetDW(1, p.U8(field::kKind) == 0 ? 0x4C : 0x4E);
  call(addr::Player_SetAnimation);
  StrengthSound(call, base, StrengthIndex(p), Width::Byte);
  Answer(arc, 0);
}

// The hop move: 10 of meter, the hops left by strength, animation 0x56 and the first launch step.
void LaunchAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 10);
  p.Set8(kHopsLeft, StrengthIndex(p));
  Animate(call, base, 0x56, StrengthIndex(p), Width::Word);
  call(addr::M10_HopLaunch);
}

// The jump attacks that rise first: 5 of meter, their motion (the x speed negated for facing 1, away from
// the facing), animation 0x42 and their first step.
void JumpAttackStartA(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 5);
  SetMotion(p, 0x01C0, 0, 0x08C0, 0x00A0);
  if (p.U8(field::kFacing) != 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  Animate(call, base, 0x42, 1, Width::Word, Width::Long);
  call(addr::M10_WaitUnmarkedFrame);
}
void BackJumpEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 5);
  SetMotion(p, 0x0300, 0, 0x0A00, 0x00A0);
  if (p.U8(field::kFacing) != 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  AnimateFirst(call, base, 0x42, Width::Word);
  call(addr::M10_HopStart);
}

// Stepped; on the first unmarked frame the sub-state moves on with the throw's sound pair and the next
// stage's step runs at once.
void HopStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) != 0) return;
  fighters::Advance(p, field::kSubState);
  PlayPair(call, base, kThrowSound);
  call(addr::M10_StepAdvance04AndMove);
}

// Animation 0x40 in one of its two versions, by a random bit of a pattern chosen by the global freeze and
// the rank; the player then faces the opponent's side.
void PoseChoice40(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kStep);
  arc.SetDW(3, 0x5555);
  if (p.Ram8(kRamFreeze) == 0) {
    arc.SetDL(3, 0x00001084);
    arcade::SetCompareFlags(arc, p.U8(kPoseRank), p.Ram8(kRamPoseRank), arcade::Size::Byte, false);
    if (arcade::Greater(arc)) arc.SetDL(3, 0x0000DEFB);
  }
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x1F));
  arc.SetDB(2, arc.DB(0));
  arc.SetDL(0, 0);
  arcade::SetBitTestFlags(arc, arc.DL(3), arc.DB(2));
  if (arc.FR() != 0) arc.SetDL(0, 1);
  arc.SetDW(1, 0x40);
  call(addr::Player_SetAnimation);
  p.SetRam8(kRamPoseShown, 1);
  const uint16_t opponent_x = vela::Load16(base, p.Opponent() + field::kX);
  p.Set8(field::kFacing, p.U16(field::kX) < opponent_x ? 1 : 0);
}

// ---- Leaps, catches, slams and the throw ----

// The arcade program's signed division of a long by a word: the quotient in the register's low word, the
// remainder in its high word; the quotient given back.
inline int16_t DivideIntoRegister(Arc& arc, int reg, int32_t dividend, int16_t divisor) {
  const int32_t quotient = dividend / divisor, remainder = dividend % divisor;
  arc.SetDL(reg, (uint32_t(remainder) << 16) | (uint32_t(quotient) & 0xFFFFu));
  return int16_t(quotient);
}
// A pixel difference as the leaps use it: the word's difference sign-extended, in 1/256 pixel.
inline int32_t Scaled(uint16_t to, uint16_t from) { return int32_t(int16_t(uint16_t(to - from))) * 256; }
inline void FaceTravel(const Player& p) { p.Set8(field::kFacing, p.S16(field::kVelocityX) >= 0 ? 1 : 0); }

// The edge leap's start: animation 0x58 (sub-index 7 for kind 10), then its path.
void EdgeLeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  Animate(call, base, 0x58, p.U8(field::kKind) == kKind10 ? 7 : 0, Width::Word, Width::Long);
  call(addr::M10_LeapToScreenEdge);
}

// On the first unmarked frame, the path to the nearer screen edge in 20 steps, rising to the camera's
// height + 0x90.
inline constexpr uint16_t kScreenWidth = 0x180, kHalfScreen = 0xC0, kEdgeHeight = 0x90;
void LeapToScreenEdge(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kStep);
  p.Set8(kAirborne, 1);
  const uint16_t camera = RamWord(base, kRamCameraX);
  const uint16_t x = p.U16(field::kX);
  const uint16_t target = uint16_t(x - camera) >= kHalfScreen ? uint16_t(camera + kScreenWidth) : camera;
  p.Set16(field::kVelocityX, uint16_t(DivideIntoRegister(arc, 1, Scaled(target, x), 20)));
  const uint16_t top = uint16_t(RamWord(base, kRamCameraY) + kEdgeHeight);
  p.Set16(field::kVelocityY, uint16_t(DivideIntoRegister(arc, 2, Scaled(top, p.U16(field::kHeight)), 20)));
  p.Set16(field::kDecelerationX, 0);
  p.Set16(field::kDecelerationY, 0x30);
  p.Set16(field::kVelocityY, uint16_t(p.U16(field::kVelocityY) + 0x80));
  FaceTravel(p);
  Step(call);
}

// The edge leap's flight: the landing ends the move; held at a stage edge high enough, animation 0x50 with
// a countdown, and for kind 8 under rule bit 46 the super move.
inline constexpr uint16_t kEdgeHoldHeight = 0x40;
inline constexpr uint32_t kSuperRuleBit = 46;
void EdgeLeapFlight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Move(call);
  if (FallingAndLanded(call, base)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  if (p.U16(field::kHeight) < kEdgeHoldHeight || p.U8(kWallContact) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, field::kStep);
  p.Set8(kCountdown, 4);
  Animate(call, base, 0x50, p.U8(field::kKind) == kKind10 ? 1 : 0, Width::Word, Width::Long);
  if (call(addr::RuleFlags_TestBit, {kSuperRuleBit}) != 0 && p.U8(field::kKind) == kKind8) {
    p.Set8(field::kStep, 8);
    p.Set8(kSuperWait, 1);
    call(addr::Player_StartSuperMove);
  }
}

// The leap onto the opponent's place in 40 steps, rising by 0x08C0 more, with its sound and animation 0x58.
inline constexpr uint32_t kLeapSound = 0x0161008B;
void LeapToOpponent(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kStep);
  const uint32_t opponent = p.Opponent();
  arc.SetA(4, opponent);
  const uint16_t ox = vela::Load16(base, opponent + field::kX), oy = vela::Load16(base, opponent + field::kHeight);
  p.Set16(field::kVelocityX, uint16_t(DivideIntoRegister(arc, 1, Scaled(ox, p.U16(field::kX)), 40)));
  p.Set16(field::kVelocityY, uint16_t(DivideIntoRegister(arc, 2, Scaled(oy, p.U16(field::kHeight)), 40)));
  p.Set16(field::kDecelerationX, 0);
  p.Set16(field::kDecelerationY, 0x70);
  p.Set16(field::kVelocityY, uint16_t(p.U16(field::kVelocityY) + 0x08C0));
  FaceTravel(p);
  PlayPair(call, base, kLeapSound);
  Animate(call, base, 0x58, 1, Width::Word, Width::Long);
}

// The leaps onto the opponent with the throw flag set first (the heavy one with the medium strength too).
struct MarkedLeap {
  uint32_t self;
  bool medium;
};
inline constexpr MarkedLeap kMarkedLeaps[] = {{addr::M10_AimedLeapEntry, true},
                                              {addr::M10_LeapToOpponentMarked, false}};
void RunMarkedLeap(Caller& call, uint8_t* base, const MarkedLeap& leap) {
  const Player p(base);
  p.Set8(field::kThrowFlag, 1);
  if (leap.medium) p.Set8(field::kStrength, kMediumStrength);
  call(addr::M10_LeapToOpponent);
}

// The air catch: the landing ends the move; on unmarked frames reach record 2 (mode 1); caught, the player
// faces away from the side byte, with a low hop when the catch is low, and the catch's animation and sound.
inline constexpr uint16_t kLowCatch = 0x40;
void AirCatch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Move(call);
  if (Landed(call, base)) {
    call(addr::CurObj_ResetStateB);
    return;
  }
  if (p.U8(field::kCue) != 0) {
    Step(call);
    return;
  }
  arc.SetDL(0, 2);
  if (!fighters::Asks(call, arc, addr::Player_ReachCheckMode1)) {
    Step(call);
    return;
  }
  p.Set8(field::kStep, 8);
  p.Set8(kCaught, 1);
  arc.SetDB(0, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  p.Set8(field::kSideByte, arc.DB(0));
  p.Set8(field::kFacing, arc.DB(0));
  if (p.U16(field::kHeight) < kLowCatch) {
    Ground(base, p);
    p.Set8(field::kStep, 4);
    SetMotion(p, 0x0010, 0, 0x0600, 0x0080);
    p.Set8(kCountdown, 8);
    if (int8_t(p.U8(field::kFacing)) >= 0) FlipX(p);
  }
  Animate(call, base, 0x58, 6, Width::Word, Width::Long);
  PlayPair(call, base, kThrowSound);
}

// The catch by distance: within 0x40 across and 0x80 up or down, 8 of meter and the catch animation at the
// catch base + 2, facing against the travel; otherwise the fall to the rebound.
inline constexpr uint16_t kCatchAcross = 0x40, kCatchUpDown = 0x80;
inline uint16_t Apart(uint16_t a, uint16_t b) {
  const uint16_t d = uint16_t(a - b);
  return int16_t(d) < 0 ? uint16_t(-d) : d;
}
void CatchCheck(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  if (Apart(p.U16(field::kX), vela::Load16(base, opponent + field::kX)) >= kCatchAcross ||
      Apart(p.U16(field::kHeight), vela::Load16(base, opponent + field::kHeight)) >= kCatchUpDown) {
    call(addr::M10_FlyToRebound);
    return;
  }
  fighters::Advance(p, field::kStep);
  AddSuperMeter(call, base, 8);
  arc.SetDB(0, uint8_t(p.U8(kCatchBase) + 2));
  arc.SetDW(1, 0x58);
  p.Set8(field::kFacing, p.S16(field::kVelocityX) < 0 ? 1 : 0);
  call(addr::Player_SetAnimation);
}

// The slam's hit on landing: on the ground, no queued hit code, hit code 4 with its spark 0x20 ahead and 8
// below, then a hit stop of 6.
inline constexpr uint8_t kSlamStop = 6;
inline constexpr int16_t kSlamSparkX = 0x20, kSlamSparkY = -8;
void SlamHit(Caller& call, uint8_t* base, const Player& p) {
  Arc arc(base);
  Ground(base, p);
  p.Set8(kQueuedHit, 0xFF);
  arc.SetDL(2, 4);
  arc.SetDB(3, kSparkKind);
  arc.SetDW(4, uint16_t(p.U8(field::kFacing) != 0 ? kSlamSparkX : -kSlamSparkX));
  arc.SetDW(5, uint16_t(kSlamSparkY));
  arc.SetDL(6, kHitSound);
  call(addr::Player_ApplyHitDEntry);
  p.Set8(field::kHitFreeze, kSlamStop);
}
void LandingSlamA(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Landed(call, base)) {
    Move(call);
    return;
  }
  fighters::Advance(p, field::kStep);
  SlamHit(call, base, p);
}
void LandingSlamB(Caller& call, uint8_t* base) {
  const Player p(base);
  StepUnlessCue(call, base);
  Move(call);
  if (!FallingAndLanded(call, base)) return;
  fighters::Advance(p, field::kStep);
  p.Set8(field::kCue, 0);
  SlamHit(call, base, p);
}

// The throw: on an event frame at once, otherwise once landed (the landing pose 0x54 and sound first), the
// opponent is thrown towards the facing with hit code 11.
inline constexpr uint32_t kThrowReaction = 12, kThrowHitCode = 11;
void ThrowStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Move(call);
    if (!Landed(call, base)) {
      Step(call);
      return;
    }
    p.Set8(kMoveFlag213, 0);
    p.Set8(kAirborne, 0);
    Animate(call, base, 0x54, 1, Width::Word, Width::Long);
    call(addr::SoundCmd_PlayCommonSound);
  }
  fighters::Advance(p, field::kSubState);
  ThrowOpponent(call, base, kThrowReaction, kThrowHitCode, Width::Word, ThrowSide::Facing);
}

// ---- Super-move phases and the glide ----

// The start of a super move by its phase byte (nothing more this frame while it runs); both players marked
// when the second kind's flash ends.
bool SuperStartPhase(Caller& call, uint8_t* base, bool marks_both) {
  return SuperStartPhases(call, base, kSuperPhase, marks_both);
}
void SuperPhaseA(Caller& call, uint8_t* base) {
  const Player p(base);
  if (SuperStartPhase(call, base, false)) return;
  SetMotion(p, 0, 0, 0, 0x0080);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kStep);
    p.Set8(field::kCue, 0);
    return;
  }
  Step(call);
}
void SuperPhaseB(Caller& call, uint8_t* base) {
  const Player p(base);
  if (SuperStartPhase(call, base, true)) return;
  if (CountDown(p, kCountdown) != 0) return;
  fighters::Advance(p, field::kStep);
  call(addr::M10_RiseToApex);
}

// The glide along the facing, its fall stopped at or below the strength's height; it ends in a hop back,
// a stop and drop (the work RAM's stop word, or held or blocked on the side it glides to), or, slowed
// below 0x0500, the drifting fall.
inline constexpr uint32_t kGlideHeights = 0x83A2C1A0u;
inline constexpr uint16_t kGlideSlow = 0x0500;
void Glide(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(1, vela::Load16(base, GA(kGlideHeights) + uint32_t(int32_t(arc.DWs(0)))));
  if (int16_t(uint16_t(arc.DW(1) - p.U16(field::kHeight))) >= 0) {
    p.Set16(field::kVelocityY, 0);
    p.Set16(field::kDecelerationY, 0);
  }
  if (p.U8(field::kFacing) != 0) {
    Move(call);
  } else {
    FlipX(p);
    Move(call);
    FlipX(p);
  }
  if (p.U8(kGlideEnd) != 0) {
    call(addr::F12_HopBack);
    return;
  }
  const bool held = ((p.U8(kWallContact) | p.U8(kBlockContact)) & uint8_t(p.U8(field::kFacing) + 1)) != 0;
  if (RamWord(base, kRamGlideStop) != 0 || held) {
    call(addr::F12_StopAndDrop);
    return;
  }
  if (int16_t(uint16_t(p.U16(field::kVelocityX) - kGlideSlow)) < 0) call(addr::M10_DriftFallStart);
}

}  // namespace m10_detail

// ---- The routines of the module's tables that no list places ----
namespace m10 {

using namespace attacks;
using m10_detail::Ground;
using m10_detail::kThrowSound;

inline constexpr uint32_t kFreezeFlag = 0xD0, kTurnByte = 0x98;
inline constexpr SwitchTable kPostures{field::kPosture, 0x83A2C128u, 3, Selector::Byte};
inline constexpr SwitchTable kSpecialKinds{field::kKind, 0x83A2C0FCu, 7, Selector::Byte};

// A running hit freeze is counted down (the module's flag set while steps are left) and nothing else runs;
// otherwise the posture's dispatch.
void M10_AttackState(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0) {
    if (CountDown(p, field::kHitFreeze) != 0) p.Set8(kFreezeFlag, 1);
    return;
  }
  M10_DispatchByPosture(call, base);
}
void M10_DispatchByPosture(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kSpecialKind) != 0) {
    M10_DispatchSpecialKind(call, base);
    return;
  }
  DispatchState(call, base, kPostures);
}
void M10_DispatchSpecialKind(Caller& call, uint8_t* base) { DispatchState(call, base, kSpecialKinds); }

// Animation 72 at the strength, then the strength's sound.
void M10_StrikeByStrengthEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  Animate(call, base, 72, StrengthIndex(p), Width::Word);
  StrengthSound(call, base, p.U8(field::kSubIndex), Width::Byte);
}

// The slide: 14 pixels a step braking by 1, animation 74 at the sub-index the attack check stored, and its
// sound on the facing side.
inline constexpr uint32_t kSlideSound = 0x01A30195;
inline constexpr uint16_t kSlideSoundLevel = 192;
void M10_SlideEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  SetMotion(p, 0x0E00, 0x0100, 0, 0);
  FaceX(p);
  StartAnimation(call, base, 74);
  PanToFacing(call, base, kSlideSound, kSlideSoundLevel);
}

// The player faces the side byte as it stands (the side byte following it).
inline void FaceThrowSide(Arc& arc, const Player& p) {
  arc.SetDB(0, p.U8(field::kThrowSide));
  p.Set8(field::kSideByte, arc.DB(0));
  p.Set8(field::kFacing, arc.DB(0));
}

// The air throw's entry: the special move's flag, the facing from the side byte, animation 84.
void M10_AirThrowEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSpecialEntered, 1);
  FaceThrowSide(arc, p);
  Animate(call, base, 84, 0, Width::Word, Width::Long);
}

// A sound for each marked frame (141, or 142 on an odd mark), the frame word cleared once it has played.
void M10_SoundMarkStep(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(fighters::field::kSettled, 1);
  if (p.S16(field::kFrameWord) > 0) {
    PlayPair(call, base, (p.U8(field::kCue) & 1) != 0 ? 0x008E008E : 0x008D008D);
    p.Set16(field::kFrameWord, 0);
  }
  call(addr::CurObj_StepAnimation);
}

// The aimed leap's flight: the landing ends it; on unmarked frames the grab (reach record 2, mode 1).
void M10_AimedLeapFlight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (Landed(call, base)) {
    call(addr::CurObj_ResetStateB);
    return;
  }
  if (p.U8(field::kCue) == 0) {
    arc.SetDL(0, 2);
    if (fighters::Asks(call, arc, addr::Player_ReachCheckMode1)) {
      fighters::Advance(p, field::kStep);
      p.Set8(m10_detail::kCaught, 1);
      p.Set8(m10_detail::kSuperPhase, 0);
    }
  }
  call(addr::CurObj_StepAnimation);
}

// The connected grab: held in the air (10), or low (below 64) the ground slam (12) marking both players,
// with a hop; animation 88 at 8 and the grab's sound.
inline constexpr uint16_t kSlamHeight = 64;
void M10_AirGrabStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kStep, 10);
  FaceThrowSide(arc, p);
  if (p.U16(field::kHeight) < kSlamHeight) {
    p.Set8(field::kStep, 12);
    vela::Store8(base, p.Opponent() + m10_detail::kSuperMark, 1);
    p.Set8(m10_detail::kSuperMark, 1);
    Ground(base, p);
    SetMotion(p, 0x1000, 0, 0x0600, 0x0080);
    FaceX(p);
    p.Set8(m10_detail::kCountdown, 8);
  }
  Animate(call, base, 88, 8, Width::Word);
  PlayPair(call, base, kThrowSound);
}

// Stepped first; on the first unmarked frame the strength's leap (mirrored) with its sound.
inline constexpr uint32_t kLeapRecords = 0x83A2C134u, kTurnaroundRecords = 0x83A2C14Cu;
void M10_LeapLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) != 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  LoadStrengthMotion(base, p, kLeapRecords);
  FaceX(p);
  PlayPair(call, base, kThrowSound);
}

// The hop's flight: a landing (or a marked frame, unmoved) counts a hop; while hops are left the launch
// runs again.
void M10_HopFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  bool landing = p.U8(field::kCue) != 0;
  if (!landing) {
    call(addr::CurObj_AccelerateAndMove);
    landing = Landed(call, base);
  }
  if (landing) {
    fighters::Advance(p, field::kSubState);
    if (int8_t(CountDown(p, m10_detail::kHopsLeft)) >= 0) p.Set8(field::kSubState, 2);
    Ground(base, p);
    p.Set8(kAirborne, 0);
  }
  call(addr::CurObj_StepAnimation);
}

// Flying unanimated until the landing: on the ground, the fall stopped and the landing sound.
void M10_FlyUntilLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) return;
  fighters::Advance(p, field::kSubState);
  Ground(base, p);
  p.Set16(field::kVelocityY, 0);
  call(addr::SoundCmd_PlayCommonSound);
}

// Flying with the frame held on marks until the landing and its sound.
void M10_FlyHoldingOnMarks(Caller& call, uint8_t* base) {
  const Player p(base);
  StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) return;
  fighters::Advance(p, field::kSubState);
  call(addr::SoundCmd_PlayCommonSound);
}

// The turnaround leap: 8 of meter, the player turned about and raised by 32, the strength's record as
// stored (x speed, y speed, x and y deceleration), animation 90.
inline constexpr uint16_t kTurnaroundRise = 32;
void M10_TurnaroundLeap(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  AddSuperMeter(call, base, 8);
  p.Set8(m10_detail::kGlideEnd, 0);
  TurnRound(p);
  p.Set16(field::kHeight, uint16_t(p.U16(field::kHeight) + kTurnaroundRise));
  p.Set8(kTurnByte, 0);
  const uint32_t record = StrengthRecord(kTurnaroundRecords, 4 * int32_t(p.U8(field::kStrength)));
  p.Set16(field::kVelocityX, vela::Load16(base, record));
  p.Set16(field::kVelocityY, vela::Load16(base, record + 2));
  p.Set16(field::kDecelerationX, vela::Load16(base, record + 4));
  p.Set16(field::kDecelerationY, vela::Load16(base, record + 6));
  Animate(call, base, 90, 0, Width::Word, Width::Long);
}

}  // namespace m10

PUGIL_FIGHTER_SWITCH(M10_DispatchByte04A, m10_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04B, m10_detail::kSwitches, 1)
PUGIL_FIGHTER_ROUTINE(M10_ChainOrRestart, m10_detail::ChainOrRestart)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte186A, m10_detail::kSwitches, 2)
PUGIL_FIGHTER_MEMBER(M10_AttackStartHeavyB, m10_detail::kGapStarts, 2, m10_detail::RunGapStart)
PUGIL_FIGHTER_MEMBER(M10_AttackStartMediumA, m10_detail::kGapStarts, 0, m10_detail::RunGapStart)
PUGIL_FIGHTER_MEMBER(M10_AttackStartHeavyA, m10_detail::kGapStarts, 1, m10_detail::RunGapStart)
PUGIL_FIGHTER_ROUTINE(M10_AttackStartC, m10_detail::AttackStartC)
PUGIL_FIGHTER_ROUTINE(M10_ThrowStep, m10_detail::ThrowStep)
PUGIL_FIGHTER_ROUTINE(M10_AttackStartD, m10_detail::AttackStartD)
PUGIL_FIGHTER_ROUTINE(M10_FallAndLand, m10_detail::FallAndLand)
PUGIL_FIGHTER_ROUTINE(M10_HopLaunch, m10_detail::HopLaunch)
PUGIL_FIGHTER_MEMBER(M10_StepUntilEndA, m10_detail::kEndings, 0, m10_detail::RunEnding)
PUGIL_FIGHTER_ROUTINE(M10_LeapToScreenEdge, m10_detail::LeapToScreenEdge)
PUGIL_FIGHTER_ROUTINE(M10_LeapToOpponent, m10_detail::LeapToOpponent)
PUGIL_FIGHTER_ROUTINE(M10_AdvanceUnlessEvent05, m10_detail::AdvanceUnlessEvent05)
PUGIL_FIGHTER_ROUTINE(M10_FallUntilLandingB, m10_detail::FallUntilLandingB)
PUGIL_FIGHTER_MEMBER(M10_AimedLeapEntry, m10_detail::kMarkedLeaps, 0, m10_detail::RunMarkedLeap)
PUGIL_FIGHTER_ROUTINE(M10_AirCatch, m10_detail::AirCatch)
PUGIL_FIGHTER_ROUTINE(M10_HaltAndAdvance05, m10_detail::HaltAndAdvance05)
PUGIL_FIGHTER_MEMBER(M10_LeapToOpponentMarked, m10_detail::kMarkedLeaps, 1, m10_detail::RunMarkedLeap)
PUGIL_FIGHTER_ROUTINE(M10_RiseToApex, m10_detail::RiseToApex)
PUGIL_FIGHTER_ROUTINE(M10_SuperPhaseA, m10_detail::SuperPhaseA)
PUGIL_FIGHTER_ROUTINE(M10_LandingSlamA, m10_detail::LandingSlamA)
PUGIL_FIGHTER_MEMBER(M10_ReboundOnEvent, m10_detail::kRebounds, 0, m10_detail::RunRebound)
PUGIL_FIGHTER_ROUTINE(M10_LandingSlamB, m10_detail::LandingSlamB)
PUGIL_FIGHTER_MEMBER(M10_MarkedHopBack, m10_detail::kRebounds, 1, m10_detail::RunRebound)
PUGIL_FIGHTER_ROUTINE(M10_DriftFallStart, m10_detail::DriftFallStart)
PUGIL_FIGHTER_ROUTINE(M10_StepAdvance04AndMove, m10_detail::StepAdvance04AndMove)
PUGIL_FIGHTER_ROUTINE(M10_CountAndLand, m10_detail::CountAndLand)
PUGIL_FIGHTER_MEMBER(M10_StepUntilEndB, m10_detail::kEndings, 1, m10_detail::RunEnding)
PUGIL_FIGHTER_ROUTINE(M10_WaitUnmarkedFrame, m10_detail::WaitUnmarkedFrame)
PUGIL_FIGHTER_ROUTINE(M10_PoseChoice40, m10_detail::PoseChoice40)
PUGIL_FIGHTER_ROUTINE(M10_AirThrowCheck, m10_detail::AirThrowCheck)
PUGIL_FIGHTER_ROUTINE(M10_AirAttackStart, m10_detail::AirAttackStart)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04C, m10_detail::kSwitches, 3)
PUGIL_FIGHTER_MEMBER(M10_StepUntilEndTurnA, m10_detail::kEndings, 2, m10_detail::RunEnding)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04D, m10_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04E, m10_detail::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04F, m10_detail::kSwitches, 6)
PUGIL_FIGHTER_ROUTINE(M10_FallUntilLandingA, m10_detail::FallUntilLandingA)
PUGIL_FIGHTER_ROUTINE(M10_LaunchAttackStart, m10_detail::LaunchAttackStart)
PUGIL_FIGHTER_ROUTINE(M10_EdgeLeapStart, m10_detail::EdgeLeapStart)
PUGIL_FIGHTER_ROUTINE(M10_EdgeLeapFlight, m10_detail::EdgeLeapFlight)
PUGIL_FIGHTER_ROUTINE(M10_Rebound, m10_detail::ReboundOffGround)
PUGIL_FIGHTER_ROUTINE(M10_FallThenBounce, m10_detail::FallThen, addr::F12_BounceBack)
PUGIL_FIGHTER_ROUTINE(M10_CountdownThenRise, m10_detail::CountdownThenRise)
PUGIL_FIGHTER_ROUTINE(M10_SuperPhaseB, m10_detail::SuperPhaseB)
PUGIL_FIGHTER_MEMBER(M10_StepUntilEndTurnB, m10_detail::kEndings, 3, m10_detail::RunEnding)
PUGIL_FIGHTER_ROUTINE(M10_Glide, m10_detail::Glide)
PUGIL_FIGHTER_ROUTINE(M10_HopStart, m10_detail::HopStart)
PUGIL_FIGHTER_ROUTINE(M10_JumpAttackStartA, m10_detail::JumpAttackStartA)
PUGIL_FIGHTER_MEMBER(M10_StepUntilEndC, m10_detail::kEndings, 4, m10_detail::RunEnding)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04G, m10_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte187A, m10_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte186B, m10_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04H, m10_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04I, m10_detail::kSwitches, 11)
PUGIL_FIGHTER_ROUTINE(M10_FlyToRebound, m10_detail::FallThen, addr::M10_Rebound)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte05A, m10_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte05B, m10_detail::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte05C, m10_detail::kSwitches, 14)
PUGIL_FIGHTER_ROUTINE(M10_BackJumpEntry, m10_detail::BackJumpEntry)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte187B, m10_detail::kSwitches, 15)
PUGIL_FIGHTER_ROUTINE(M10_CatchCheck, m10_detail::CatchCheck)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04J, m10_detail::kSwitches, 16)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte04K, m10_detail::kSwitches, 17)
PUGIL_FIGHTER_SWITCH(M10_DispatchByte186C, m10_detail::kSwitches, 18)
PUGIL_FIGHTER_ROUTINE(M10_DispatchSpecialSteps, m10_detail::DispatchSpecialSteps)

}  // namespace guest
