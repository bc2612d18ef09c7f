// Fighter file F15's leaps and scripted sequences: the rising leap and the air launch with their velocities
// by strength, the sequence with the companion object and its two jumps, and the pose with its voices.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f15_sequences {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchTable;
namespace field = fighters::specials::field;
namespace specials = fighters::specials;
namespace common = fighters::field;
using attacks::Width;

inline constexpr uint32_t kLeapStrength = 0x97, kLaunchStrength = 0xB7;
inline constexpr uint32_t kLeapVelocityX = 0x83A31410u, kLeapVelocityY = 0x83A31400u, kLeapVelocityYRules = 0x83A31408u;
inline constexpr uint32_t kLeapAccelerationX = 0x83A313F8u, kLeapAccelerationY = 0x83A313F0u;
inline constexpr uint32_t kLaunchMotion = 0x83A3128Cu;  // four words per strength
inline constexpr uint16_t kLeapAnimation = 0x50, kLaunchAnimation = 0x56;
inline constexpr uint8_t kDescentVariants = 3;
inline constexpr uint32_t kLeapSoundPair = 0x017600A0u;
inline constexpr uint16_t kLaunchSoundLevel = 0x0080;

inline constexpr uint32_t kSequenceStep = 0x8A;
inline constexpr uint32_t kCompanion = 0x28;        // a long: the linked companion object
inline constexpr uint32_t kCompanionLow = 0x2C4;    // a word: its low 16 bits
inline constexpr uint32_t kJumped = 0x19D, kPosing = 0x1A0, kPoseRank = 0x39C;
inline constexpr uint32_t kCountdownWord = 0x1A;
inline constexpr uint32_t kRamPhase = 0x497, kRamCameraX = 0xF88, kRamPoseGate = 0x3AB, kRamPosing = 0x593;
inline constexpr uint32_t kRamRank = 0x6DB;
inline constexpr uint16_t kCameraReach = 0xC0;
inline constexpr uint8_t kCompanionType = 0x25, kCompanionOwner = 0x11;
inline constexpr uint32_t kObjectActive = 0x00, kObjectType = 0x20, kObjectOwner = 0x21, kObjectJumped = 0x46;

inline uint8_t Ram8(uint8_t* base, uint32_t offset) { return vela::Load8(base, Arc(base).A(5) + offset); }
inline void StepOn(const Player& p, uint32_t byte) { specials::StepOn(p, byte); }
inline void SetMotion(const Player& p, uint16_t vx, uint16_t ax, uint16_t vy, uint16_t ay) {
  p.Set16(common::kVelocityX, vx);
  p.Set16(common::kAccelerationX, ax);
  p.Set16(common::kVelocityY, vy);
  p.Set16(common::kAccelerationY, ay);
}
inline void NegateX(const Player& p) {
  p.Set16(common::kVelocityX, uint16_t(-p.U16(common::kVelocityX)));
  p.Set16(common::kAccelerationX, uint16_t(-p.U16(common::kAccelerationX)));
}
// The move with the horizontal words mirrored around it when `mirrored`.
inline void MoveMirrored(Caller& call, const Player& p, bool mirrored) {
  if (mirrored) NegateX(p);
  call(addr::CurObj_AccelerateAndMove);
  if (mirrored) NegateX(p);
}

// The rising leap: its velocities by strength, the leap's animation and sound.
inline void RisingLeapBegin(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  const uint8_t s = p.U8(kLeapStrength);
  const bool rules = fighters::commands::AlternativeRules(base);
  SetMotion(p, vela::Load16(base, GA(kLeapVelocityX) + s),
            vela::Load16(base, GA(kLeapAccelerationX) + s),
            vela::Load16(base, GA(rules ? kLeapVelocityYRules : kLeapVelocityY) + s),
            vela::Load16(base, GA(kLeapAccelerationY) + s));
  attacks::Animate(call, base, kLeapAnimation, uint8_t(s >> 1), Width::Long, Width::Long);
  attacks::PlayPair(call, base, kLeapSoundPair);
}

// The flight: a trail object every frame; the forward motion never turns back; falling, a cue starts the
// descent animation.
inline void RisingLeapFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  call(addr::SpawnObjectType50);
  const bool mirrored = p.U8(common::kFacing) == 0;
  if (p.S16(common::kVelocityY) > 0 || p.U8(field::kCue) == 0) {
    if (p.S16(common::kVelocityX) <= 0) {
      p.Set16(common::kVelocityX, 0);
      p.Set16(common::kAccelerationX, 0);
    }
    MoveMirrored(call, p, mirrored);
    return;
  }
  StepOn(p, field::kSubState);
  MoveMirrored(call, p, mirrored);
  attacks::Animate(call, base, kLeapAnimation, uint8_t((p.U8(kLeapStrength) >> 1) + kDescentVariants));
}

inline void AirLaunchBegin(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  attacks::Animate(call, base, kLaunchAnimation, uint8_t(p.U8(kLaunchStrength) >> 1), Width::Word);
}

// The wind-up, then on the cue frame the take-off with the strength's four words (the horizontal ones
// negated for facing 0); the cue stays.
inline void AirLaunchTakeoff(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == 0) return;
  StepOn(p, field::kSubState);
  p.Set8(common::kAirborne, 1);
  attacks::PanToFacing(call, base, kLeapSoundPair, kLaunchSoundLevel);
  arc.SetDL(0, 0);
  const uint32_t at = GA(kLaunchMotion) + 4u * p.U8(kLaunchStrength);
  arc.SetDB(0, uint8_t(4u * p.U8(kLaunchStrength)));
  SetMotion(p, vela::Load16(base, at), vela::Load16(base, at + 2), vela::Load16(base, at + 4),
            vela::Load16(base, at + 6));
  if (p.U8(common::kFacing) == 0) NegateX(p);
}

// The sequence with the companion: its runner by the step byte.
inline void SequenceRun(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, SwitchTable{kSequenceStep, 0x83A314AC, 6, Selector::WordKept});
}

// The start: facing the middle of the screen, the companion object made and linked both ways when one is
// free, the countdown and the first animation.
inline void SequenceStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSequenceStep);
  vela::Store8(base, arc.A(5) + kRamPhase, 0);
  p.Set8(common::kFacing, 0);
  p.Set8(common::kOpponentSide, 0);
  const uint16_t camera = vela::Load16(base, arc.A(5) + kRamCameraX);
  if (int16_t(uint16_t(camera + kCameraReach - p.U16(common::kX))) >= 0) {
    p.Set8(common::kFacing, 1);
    p.Set8(common::kOpponentSide, 1);
  }
  call(addr::Obj_AllocFromList6D8);
  if (arc.FR() != 0) {
    const uint32_t object = arc.A(4);
    vela::Store8(base, object + kObjectActive, 1);
    vela::Store8(base, object + kObjectType, kCompanionType);
    vela::Store8(base, object + kObjectOwner, kCompanionOwner);
    vela::Store8(base, object + kObjectJumped, 0);
    vela::Store8(base, object + common::kFacing, uint8_t(p.U8(common::kFacing) ^ 1));
    vela::Store32(base, object + kCompanion, arc.A(6));
    vela::Store32(base, arc.A(6) + kCompanion, object);
    p.Set16(kCompanionLow, uint16_t(object));
  }
  p.Set16(kCountdownWord, 60);
  attacks::Animate(call, base, 0x4E, 0, Width::Byte, Width::Long);
}

// The wait for the match phase, then the first jump (its facing applied by the next step).
inline void SequenceJump(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (Ram8(base, kRamPhase) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kSequenceStep);
  p.Set8(kJumped, 1);
  SetMotion(p, 0x0200, 0x0002, 0x03A0, 0x0028);
  arc.SetA(0, vela::Load32(base, arc.A(6) + kCompanion));
  vela::Store8(base, arc.A(0) + kObjectJumped, 1);
  attacks::Animate(call, base, 8, 1, Width::Word, Width::Long);
}

// The landings: the first jump carries the player against its facing, the second along it.
struct Landing {
  uint32_t self;
  bool mirrored_when_facing;
};
inline void RunLanding(Caller& call, uint8_t* base, const Landing& l) {
  const Player p(base);
  MoveMirrored(call, p, (p.U8(common::kFacing) != 0) == l.mirrored_when_facing);
  if (fighters::FallingAndLanded(call, base)) {
    StepOn(p, kSequenceStep);
    attacks::Animate(call, base, 0x0A, 0, Width::Word, Width::Long);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
inline constexpr Landing kLandings[] = {
    {addr::F15_PoseJumpFirstLanding, true},
    {addr::F15_PoseJumpSecondLanding, false},
};

// On the last frame the turn and the second, higher jump.
inline void SequenceTurn(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (int8_t(p.U8(field::kFrameWord)) >= 0) return;
  StepOn(p, kSequenceStep);
  p.Set8(common::kFacing, p.U8(common::kFacing) ^ 1);
  SetMotion(p, 0x0400, 0x0005, 0x0740, 0x0050);
  attacks::Animate(call, base, 8, 1, Width::Byte, Width::Long);
}

// The pose: on in the match phase that asks for it, its voices once per cue.
inline void PosePlay(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (int8_t(p.U8(kPoseRank) - Ram8(base, kRamRank)) > 0 && Ram8(base, kRamPoseGate) != 0 &&
      Ram8(base, kRamPhase) == 2) {
    StepOn(p, field::kSubSubState);
  }
  vela::Store8(base, arc.A(5) + kRamPosing, 1);
  p.Set8(kPosing, 1);
  const uint8_t cue = p.U8(field::kCue);
  arc.SetDB(0, cue);
  if (cue != 0) {
    arc.SetDL(1, cue == 0x45 ? 0x00460046u : cue == 0x46 ? 0x0175009Fu : 0x00A200A2u);
    p.Set8(field::kCue, 0);
    call(addr::SoundCmd_PlayObjectSound);
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest::f15_sequences

namespace guest {

namespace f15q = f15_sequences;

PUGIL_FIGHTER_ROUTINE(F15_AirLaunch_Begin, f15q::AirLaunchBegin)
PUGIL_FIGHTER_ROUTINE(F15_AirLaunch_Takeoff, f15q::AirLaunchTakeoff)
PUGIL_FIGHTER_ROUTINE(F15_RisingLeap_Begin, f15q::RisingLeapBegin)
PUGIL_FIGHTER_ROUTINE(F15_RisingLeap_Flight, f15q::RisingLeapFlight)
PUGIL_FIGHTER_ROUTINE(F15_PoseSequence_Play, f15q::PosePlay)
PUGIL_FIGHTER_ROUTINE(F15_PoseJumpStart, f15q::SequenceStart)
PUGIL_FIGHTER_ROUTINE(F15_CompanionSequence_Jump, f15q::SequenceJump)
PUGIL_FIGHTER_MEMBER(F15_PoseJumpFirstLanding, f15q::kLandings, 0, f15q::RunLanding)
PUGIL_FIGHTER_ROUTINE(F15_PoseJumpTurn, f15q::SequenceTurn)
PUGIL_FIGHTER_MEMBER(F15_PoseJumpSecondLanding, f15q::kLandings, 1, f15q::RunLanding)
PUGIL_FIGHTER_ROUTINE(F15_PoseJumpRun, f15q::SequenceRun)

}  // namespace guest
