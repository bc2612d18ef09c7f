// Fighter file F7's pose and intro sequences: the pose chosen by chance and run with its frame sounds, and the
// intro's companion object spawned beside the player and waited for.
#include "guest/fighters/common/routine.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f7 {

namespace {

using fighters::field::kFacing;
using fighters::field::kX;
using fighters::field::kY;

// The pose: its step byte, the player's side byte compared with the work RAM's, and the end delay.
inline constexpr uint32_t kPoseSide = 0x39C, kImageHigh = 0x14, kPoseDelay = 0x1A, kPoseFlag = 0x1A0;
inline constexpr uint32_t kRamEvenPose = 0x496, kRamPoseStarted = 0x593, kRamSide = 0x6DB;
inline constexpr uint32_t kRamPoseEndA = 0x3AB, kRamPoseEndB = 0x3C5, kRamCameraX = 0xF88;
inline constexpr uint16_t kEvenMask = 0x5555, kBehindMask = 0x1044, kAheadMask = 0xEFBB;
inline constexpr uint32_t kPoseAnimation = 0x4E;
inline constexpr uint8_t kPoseEndDelay = 45, kLoudMarker = 0x4A;
inline constexpr uint32_t kLoudSound = 0x00850085, kPoseSound = 0x00840084;

// The player's side byte less the work RAM's, as a signed byte, above 0.
bool AheadOnSide(const Player& p) { return int8_t(uint8_t(p.U8(kPoseSide) - p.Ram8(kRamSide))) > 0; }

void PoseSelect(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubSubState);
  p.SetRam8(kRamPoseStarted, 1);
  p.Set8(kPoseFlag, 1);
  const uint16_t mask = p.Ram8(kRamEvenPose) != 0 ? kEvenMask : AheadOnSide(p) ? kAheadMask : kBehindMask;
  call(addr::Arcade_RandomByte);
  const uint32_t bit = arc.DW(0) & 0x0F;
  arc.SetDL(1, kPoseAnimation);
  arc.SetDL(0, ((mask >> bit) & 1u) != 0 ? 0 : 1);
  call(addr::Player_SetAnimation);
}

void PoseRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(kImageHigh) != 0 && AheadOnSide(p) && p.Ram8(kRamPoseEndA) != 0 && p.Ram8(kRamPoseEndB) == 0) {
    p.Set8(kPoseDelay, kPoseEndDelay);
    StepOn(p, field::kSubSubState);
  }
  const uint8_t marker = p.U8(field::kCue);
  if (marker != 0) {
    arc.SetDL(1, marker == kLoudMarker ? kLoudSound : kPoseSound);
    call(addr::SoundCmd_PlayObjectSound);
  }
  call(addr::CurObj_StepAnimation);
}

// The intro: its step byte, the companion's work RAM offset (kept twice) and the companion object's fields.
inline constexpr uint32_t kIntroStep = 0x94, kCompanion = 0x28, kCompanionCopy = 0x2C6;
inline constexpr uint32_t kObjActive = 0x00, kObjType = 0x20, kObjSubKind = 0x21, kObjLink = 0x28;
inline constexpr uint32_t kObjReady = 0x90;
inline constexpr uint8_t kCompanionType = 0x25, kCompanionSubKind = 0x0F;
inline constexpr uint16_t kRightHalf = 144, kCompanionGap = 128, kCompanionY = 0x00F0;
inline constexpr uint32_t kIntroFrame = 0x83C19C44u;  // the long naming the intro's AnimFrame

void IntroSpawnCompanion(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kIntroStep);
  call(addr::Obj_AllocFromList6D8);
  if (arc.FR() == 0) return;
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + kObjActive, 1);
  vela::Store8(base, object + kObjType, kCompanionType);
  vela::Store8(base, object + kObjSubKind, kCompanionSubKind);
  vela::Store8(base, object + kFacing, 0);
  p.Set16(kCompanionCopy, uint16_t(object));
  p.Set16(kCompanion, uint16_t(object));
  const uint16_t x = p.U16(kX);
  const uint16_t screen_x = uint16_t(x - vela::Load16(base, arc.A(5) + kRamCameraX));
  uint16_t offset = kCompanionGap;
  if (screen_x >= kRightHalf) {
    offset = uint16_t(-kCompanionGap);
    vela::Store8(base, object + kFacing, 1);
  }
  vela::Store16(base, object + kX, uint16_t(x + offset));
  vela::Store16(base, object + kY, kCompanionY);
}

// The player turns away from the object the companion links to once that object is ready, and starts the
// intro frame.
void IntroWaitCompanion(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint32_t companion = arc.A(5) + p.U16(kCompanion);
  arc.SetA(3, companion);
  const uint32_t linked = arc.A(5) + vela::Load16(base, companion + kObjLink);
  arc.SetA(4, linked);
  if (vela::Load8(base, linked + kObjReady) == 0) return;
  StepOn(p, kIntroStep);
  p.Set8(kFacing, uint8_t(vela::Load8(base, linked + kFacing) ^ 1));
  arc.SetA(0, vela::Load32(base, GA(kIntroFrame)));
  call(addr::CurObj_StartFrame);
}

}  // namespace

}  // namespace guest::fighters::specials::f7

namespace guest {

PUGIL_FIGHTER_ROUTINE(F7_PoseSelect, fighters::specials::f7::PoseSelect)
PUGIL_FIGHTER_ROUTINE(F7_PoseRun, fighters::specials::f7::PoseRun)
PUGIL_FIGHTER_ROUTINE(F7_IntroSpawnCompanion, fighters::specials::f7::IntroSpawnCompanion)
PUGIL_FIGHTER_ROUTINE(F7_IntroWaitCompanion, fighters::specials::f7::IntroWaitCompanion)

}  // namespace guest
