// Fighter file F12's move states: the normal-attack set-ups and the attack run, the button attacks'
// strikes, the leaps, hops and landings, the wall jumps with the wall arrival and the super flash, the super
// starts and the landing strikes, the wall rebound, and the attack-button entries and move states of the
// command region.
#include "guest/fighters/specials/f12.h"

#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"

namespace guest::fighters::specials::f12 {

namespace f12_moves {

using field::kClass;
using specials::field::kButtons;
using specials::field::kKind;
using specials::field::kSideIndex;
using specials::field::kStrength;
using specials::field::kSubIndex;
using specials::field::kSubState;
using specials::field::kSubSubState;
using specials::field::kVersion;

// FA = 0 and FR = the frame cue; whether the frame on show carries one.
bool CueSet(uint8_t* base) {
  // FR keeps the cue sign-extended while the return value tests the raw byte, so a cue of 0x80
  // gives FR = -128 and still counts as set.
  Arc arc(base);
  const uint8_t cue = Player(base).U8(specials::field::kCue);
  arc.SetFA(0);
  arc.SetFR(int8_t(cue));
  return cue != 0;
}
// On a cue frame the state byte `byte` moves on (true); otherwise the animation steps.
bool StepOnAtCue(Caller& call, uint8_t* base, uint32_t byte) {
  // The cue is tested before the animation steps. On a cue frame the animation therefore stays
  // where it is, and the next state still finds that cue on show unless something clears it.
  if (CueSet(base)) {
    StepOn(Player(base), byte);
    return true;
  }
  call(addr::CurObj_StepAnimation);
  return false;
}

// The normal-attack set-ups: the chain window closed, the variant by range (a medium or heavy attack with a
// horizontal direction held may become a grab of the opponent in reach), then the strength's swing sound.
// D6.w holds the input word.
inline constexpr uint32_t kChainEnable = 0x80, kChainBit = 0x81, kChainNear = 0x82, kChainFar = 0x83;
// kChainRange and kChainAnimation are read as words. The animation word spans 0x86 and 0x87, and
// 0x87 is also the byte the header names kStateSelect, so a write to either one changes the other.
inline constexpr uint32_t kChainRange = 0x84, kChainAnimation = 0x86, kOwnHitMark = 0x4A;
inline constexpr uint32_t kRange = 0x182, kFacing = fighters::field::kFacing;
inline constexpr uint16_t kHorizontal = 0x0003;
inline constexpr uint8_t kNoGrab = 0xFF;
// One row per set-up routine. near_below is an exclusive bound on the range: with 42, a range of
// 41 takes near_index and a range of 42 takes far_index. grab_index replaces both when the grab is
// taken.
struct AttackSetUp {
  uint32_t self;
  uint8_t strength;
  uint8_t far_index, near_index;
  uint16_t near_below;
  uint8_t grab_index;  // kNoGrab: none
};
// D6.w must be loaded by the caller, as AttackByKind does before it dispatches here. The chain
// window is closed before the grab is tried, so both ways out leave it closed.
void AttackSetUpRoutine(Caller& call, uint8_t* base, const AttackSetUp& r) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kChainEnable, 0);
  if (r.grab_index != kNoGrab) {
    arc.SetFA(0);
    // The mask is applied to D6 itself, so the caller's input word is reduced to its two
    // horizontal bits for the rest of the frame's work on that register.
    arc.SetDW(6, uint16_t(arc.DW(6) & kHorizontal));
    arc.SetFR(int16_t(arc.DW(6)));
    if (arc.DW(6) != 0) {
      arc.SetDL(0, 0);
      call(addr::GorrathFixMoveHelperHook);
      if (arc.FR() != 0) {
        // The helper answers through FR, and non-zero takes the grab. This path returns early, so
        // the range choice below cannot overwrite the grab variant and no swing sound is
        // requested.
        p.Set8(kSubIndex, r.grab_index);
        p.Set8(kFacing, 0);
        // A horizontal bit is known to be held here, so a clear bit 1 means bit 0 is held and the
        // facing becomes 1. With both bits held, bit 1 decides and the facing stays 0.
        arc.SetDW(0, uint16_t(p.U16(kButtons) & kBit1));
        arc.SetFA(0);
        arc.SetFR(int16_t(arc.DW(0)));
        if (arc.DW(0) == 0) p.Set8(kFacing, 1);
        return;
      }
    }
  }
  // The far variant is written first and replaced when the range is below the row's bound. For the
  // row with bound 53, range 52 ends as variant 4 and range 53 as variant 5. The comparison is
  // unsigned.
  p.Set8(kSubIndex, r.far_index);
  if (p.U16(kRange) < r.near_below) p.Set8(kSubIndex, r.near_index);
  arc.SetDL(0, r.strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
// The registrations at the end of the file pick these rows by position, 0 to 5. A row that is
// inserted or moved needs its index changed there as well.
inline constexpr AttackSetUp kAttackSetUps[] = {
    {addr::F12_AttackSetupLightA, 0, 1, 0, 42, kNoGrab},
    {addr::F12_AttackSetupMediumOrGrab, 1, 3, 2, 49, 6},
    {addr::F12_AttackSetupHeavyOrGrab, 2, 5, 4, 53, 7},
    {addr::F12_AttackSetupLightB, 0, 1, 0, 41, kNoGrab},
    {addr::F12_AttackSetupMedium, 1, 3, 2, 49, kNoGrab},
    {addr::F12_AttackSetupHeavy, 2, 5, 4, 33, kNoGrab},
};
// The button attack (family 2): counted, the strength as the variant and its swing sound.
inline constexpr uint8_t kButtonFamily = 2;
// kSubIndex written here is the variant that StrikeAnimation44 and DashStrikeStart later pass to
// their animations, so nothing between them may change it.
void AttackStartFromButton(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(kClass, kButtonFamily);
  p.Set8(kChainEnable, 0);
  arc.SetDB(0, p.U8(kStrength));
  // The strength byte holds twice the variant, so 4 becomes 2. The byte load leaves bits 8 to 15
  // of D0 as they were while the shift covers the whole word, so bit 8 on entry would end up in
  // bit 7 of the variant.
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  p.Set8(kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  Answer(base, 1);
}
// The attack's run: its last frame ends it; on a cue frame of an open chain window a new press of the chain
// button (a bit number) cancels into the guard and input state or chains into the near or far attack.
inline constexpr uint8_t kChainDropsLower = 8;
// PressRepeatWanted decides whether a chain happens this frame, and on false nothing here is
// changed. On true the same player state continues with a new variant and animation; no state byte
// is stepped.
void AttackRunChainWindow(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  // The bit number is taken modulo 64, and 16 to 63 give an empty mask because the input is a
  // word. So 8 gives 0x0100, 65 gives 0x0002 and 20 gives 0. The bound also keeps the C++ shift
  // count in its defined range.
  const uint8_t bit = uint8_t(p.U8(kChainBit) & 63);
  const uint16_t mask = bit < 16 ? uint16_t(1u << bit) : uint16_t(0);
  // The last argument compares the stored byte before the modulo. A value of 72 gives the same
  // mask as 8 but does not count as kChainDropsLower.
  if (!PressRepeatWanted(call, base, mask, p.U8(kChainEnable) != 0, p.U8(kChainBit) == kChainDropsLower)) return;
  p.Set8(kOwnHitMark, 0);
  // The near variant is the default and the far one replaces it from kChainRange upwards, so a
  // range equal to the limit is far. This is the same boundary sense as near_below in the set-ups.
  arc.SetDB(0, p.U8(kChainNear));
  arc.SetDW(1, p.U16(kRange));
  if (p.U16(kRange) >= p.U16(kChainRange)) arc.SetDB(0, p.U8(kChainFar));
  p.Set8(kSubIndex, arc.DB(0));
  // D0 carries the strength for the sound and then has to be reloaded with the variant, because
  // Player_SetAnimation takes the variant in D0 and the animation in D1. The sound follows the
  // strength of the running attack, not the chained variant.
  arc.SetDB(0, uint8_t(p.U8(kStrength) >> 1));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDB(0, p.U8(kSubIndex));
  arc.SetDW(1, p.U16(kChainAnimation));
  call(addr::Player_SetAnimation);
}

// The button attacks' strikes: the strike animation, the hit on the cue frame, the dash with its braking.
inline constexpr uint16_t kStrikeAnimation = 0x44, kDashAnimation = 0x4A;
inline constexpr uint32_t kStrikeVoice = 0x0162008Cu, kDashSound = 0x01A30195u;
inline constexpr uint16_t kDashSoundLevel = 0x00C0;
// Speeds are 8.8 pixels per frame, so the dash begins at 14 pixels and loses 1 pixel per step.
inline constexpr uint16_t kDashSpeed = 0x0E00, kDashBraking = 0x0100;
inline constexpr int16_t kStrikeSparkX = 64;
inline constexpr uint16_t kStrikeDamage = 0x000B;
void StrikeAnimation44(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, kStrikeAnimation, p.U8(kSubIndex), attacks::Width::Word);
  attacks::PlayPair(call, base, kStrikeVoice);
}
// The hit is applied in the one frame that steps kSubState on; before that the routine just steps
// the animation. The registers from D0 to D6 form the argument list of the hit entry, so all of
// them must be set before the call.
void StrikeHitOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (!StepOnAtCue(call, base, kSubState)) return;
  const uint8_t facing = p.U8(kFacing);
  arc.SetDL(0, 2);
  arc.SetDB(1, facing);
  arc.SetDW(2, kStrikeDamage);
  arc.SetDB(3, 2);
  arc.SetFA(0);
  arc.SetFR(int8_t(facing));
  // The spark's x offset points the way the player faces: +64 for a non-zero facing and -64,
  // stored as 0xFFC0, for facing 0.
  arc.SetDW(4, uint16_t(facing != 0 ? kStrikeSparkX : -kStrikeSparkX));
  arc.SetDW(5, 0);
  arc.SetDL(6, attacks::kHitSound);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}
void DashStrikeStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  // The motion is written as for one fixed direction, and FaceX then adapts it to the facing. It
  // works on the stored fields, so it has to come after SetMotion.
  attacks::SetMotion(p, kDashSpeed, kDashBraking, 0, 0);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceX(p);
  attacks::Animate(call, base, kDashAnimation, p.U8(kSubIndex), attacks::Width::Word);
  attacks::PanAwayFromFacing(call, base, kDashSound, kDashSoundLevel);
}
void AdvanceSubStateOnCue(Caller& call, uint8_t* base) {
  StepOnAtCue(call, base, kSubState);
}
// The dash ends when the speed has lost its original sign. Taking 0x0100 off 0x0E00 per step,
// facing 1 passes 0 on step 14 and ends on step 15 at -0x0100, while facing 0 already ends on step
// 14, since its test accepts a speed of 0.
void DashBrakeUntilTurned(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  const int16_t speed = p.S16(fighters::field::kVelocityX);
  arc.SetFR(speed);
  const bool turned = p.U8(kFacing) == 0 ? speed >= 0 : speed < 0;
  if (turned) StepOn(p, kSubState);
}

// The airborne steps the leaps, jumps and hops share.
inline constexpr uint32_t kLeapRows = 0x83A30838u;
inline constexpr uint16_t kLeapAnimation = 0x5C, kLandingAnimation = 0x54;
inline constexpr uint16_t kJumpSpeedX = 0x0500, kJumpSpeedY = 0x0800, kJumpGravity = 0x0100;
inline constexpr uint16_t kReboundRise = 0x0500;
inline constexpr uint8_t kReleaseReaction = 12, kReboundCue = 2, kReboundCountdown = 10;
inline constexpr uint16_t kReleaseDamage = 0x000B;
// This one byte serves several counts: the rebound after cue 2, the low wall start, the hold at
// the wall and the wait in SuperStart. A new use must not overlap a state that still counts it
// down.
inline constexpr uint32_t kCountdown1A = 0x1A;
using attacks::kAirborne;
using attacks::kMoveFlag213;
using fighters::field::kVelocityY;
void LeapAnimation5C(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, kLeapAnimation, uint8_t(p.U8(field::kCopy1) >> 1), attacks::Width::Word);
}
// Here the cue means wait: the animation steps first, and the launch happens on the first frame
// that carries no cue. This is the reverse of StepOnAtCue.
void LeapLaunchByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  if (CueSet(base)) return;
  StepOn(p, kSubState);
  p.Set8(kAirborne, 1);
  // A row is four words, 8 bytes, and the strength copy counts in twos, so 4 times the copy
  // reaches the row: copy 4 gives byte 16, the third row. The words are x speed, x acceleration, y
  // speed and y acceleration, in that order.
  const uint32_t row = GA(kLeapRows) + 4u * p.U8(field::kCopy1);
  attacks::SetMotion(p, vela::Load16(base, row), vela::Load16(base, row + 2), vela::Load16(base, row + 4),
                     vela::Load16(base, row + 6));
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceX(p);
  attacks::PlayPair(call, base, kStrikeVoice);
}
// The jump starts at 5 pixels forward and 8 up per frame, with a gravity of 1 pixel per frame.
// Move3FlagStep reaches it through its routine address, and the facing must be final by then
// because it is applied here once.
void SetJumpVelocity(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  attacks::SetMotion(p, kJumpSpeedX, 0, kJumpSpeedY, kJumpGravity);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceX(p);
}
// The opponent is released either on the cue or on landing, whichever comes first. A release on
// the cue skips the motion and the animation for that frame and leaves the airborne byte set; a
// release on landing clears it and starts the landing animation.
void AirReleaseOpponent(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (!CueSet(base)) {
    call(addr::CurObj_AccelerateAndMove);
    if (!attacks::Landed(call, base)) {
      call(addr::CurObj_StepAnimation);
      return;
    }
    p.Set8(kAirborne, 0);
    p.Set8(kMoveFlag213, 0);
    attacks::Animate(call, base, kLandingAnimation, 1, attacks::Width::Word, attacks::Width::Long);
    call(addr::SoundCmd_PlayCommonSound);
  }
  StepOn(p, kSubState);
  // From here both ways join: D0 holds the reaction, D1 the facing and D2 the damage for the
  // opponent's state entry.
  arc.SetDL(0, kReleaseReaction);
  arc.SetDB(1, p.U8(kFacing));
  arc.SetDW(2, kReleaseDamage);
  call(addr::Opponent_EnterState20);
}
void FallToStanding(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kAirborne)));
  // The landing sound depends on the airborne byte. AirReleaseOpponent clears that byte when it
  // plays the landing sound itself, so a fall that ends after it does not sound a second time.
  if (p.U8(kAirborne) != 0) call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kMoveFlag213, 0);
  call(addr::Player_EnterState4);
}
// The animation steps before the cue is tested, so a cue on the frame just reached counts at once.
// The motion and the landing check run in either case, including the frame in which the state
// moves on.
void HopMoveAdvanceOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (CueSet(base)) StepOn(p, kSubState);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_CheckLanding);
}
void LandStopRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) return;
  StepOn(p, kSubState);
  // Just the vertical speed is cleared. The horizontal speed and both accelerations stay in the
  // record for the next state.
  p.Set16(kVelocityY, 0);
  call(addr::SoundCmd_PlayCommonSound);
}
// This waits for the cue value 2 exactly; other non-zero cues are passed over and the animation
// keeps stepping.
void AdvanceOnCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  const uint8_t cue = p.U8(specials::field::kCue);
  arc.SetFA(int8_t(cue));
  arc.SetFR(int8_t(uint8_t(cue - kReboundCue)));
  if (cue != kReboundCue) return;
  StepOn(p, kSubState);
  p.Set16(kVelocityY, kReboundRise);
  p.Set8(kCountdown1A, kReboundCountdown);
  // The cue is consumed here, so a following state that tests for a cue does not react to this
  // same frame.
  p.Set8(specials::field::kCue, 0);
}
// A cued frame holds the animation while the flight goes on, so the pose stays until the ground is
// reached. The frame is then advanced by force, because the cue would otherwise keep holding it.
void LandAndAdvance(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!CueSet(base)) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) return;
  StepOn(p, kSubState);
  call(addr::SoundCmd_PlayCommonSound);
  attacks::AdvanceFrameNow(call, base);
}

// The wall jumps: the launch at a screen edge, the side choice, the hold, the dive at the opponent, the
// rebound after landing and the steering in the air. The view spans 384 pixels from the camera x; an
// aim covers its distance in a fixed number of frames (a division by a constant, which cannot fault).
using fighters::field::kX;
using fighters::field::kY;
using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kVelocityX;
inline constexpr uint32_t kCameraX = 0xF88, kCameraY = 0xF8C, kGround = 0x48E, kFacingCopy = 0x1BE;
// One byte per side index. AirSteer sets it when the flight is broken off, StrikeAnimation58
// clears it at the next start, and while it is set the steering is off. It is used under the
// alternative rules.
inline constexpr uint32_t kAirFlags = 0x83C19C48u;
inline constexpr uint16_t kViewWidth = 0x180, kViewHalf = 0xC0, kWallAnimation = 0x58, kDropAnimation = 0x5A;
inline constexpr uint16_t kLaunchRise = 0x80, kLaunchLift = 0x0080, kLaunchGravity = 0x0030;
inline constexpr int32_t kLaunchFrames = 20, kDiveFrames = 40;
// The lift makes up for what gravity takes during the dive: 0x0070 for 40 frames averages a loss
// of 20 times 0x0070, which is 0x08C0. Changing the gravity or kDiveFrames means recomputing the
// lift, or the dive misses its aim point.
inline constexpr uint16_t kDiveGravity = 0x0070, kDiveLift = 0x08C0;
inline constexpr uint16_t kLowWall = 64;
inline constexpr uint8_t kWallHoldState = 6, kNearGroundState = 2, kDropState = 4, kNearGroundCountdown = 8;
inline constexpr uint32_t kDiveSound = 139, kDiveSoundSide1 = 353;
inline constexpr uint32_t kDivePanFacing0 = 0x00062020u, kDivePanFacing1 = 0x00050020u, kDiveLevel = 0x00B00210u;
inline constexpr uint32_t kSteer = 0x40000;  // 4 pixels, 16.16
inline constexpr uint16_t kSteerBits = 0x0007;

uint16_t RamWord(uint8_t* base, uint32_t offset) { return attacks::RamWord(base, offset); }
// The speed that covers `distance` pixels in `frames` frames (8.8).
uint16_t Aim(int16_t distance, int32_t frames) { return uint16_t(int16_t((int32_t(distance) * 256) / frames)); }
// The far edge is chosen by bit 0 of the horizontal input alone, or with no direction held by the half
// of the view the player stands in.
bool FarEdge(uint8_t* base, const Player& p, uint16_t horizontal) {
  // Bit 1 selects the near edge even when bit 0 is held too. With no direction held, a player 192
  // or more pixels from the camera x takes the far edge; the difference is unsigned, so a player
  // left of the camera x wraps to a large value and also takes it.
  if (horizontal != 0) return (horizontal & kBit1) == 0;
  return uint16_t(p.U16(kX) - RamWord(base, kCameraX)) >= kViewHalf;
}
// A speed of exactly 0 counts as facing 1.
void FaceFlight(const Player& p) { p.Set8(kFacing, p.S16(kVelocityX) >= 0 ? 1 : 0); }

// This runs every frame until the launch. While the frame shows a cue only the animation steps;
// the first frame without one computes the flight once, and the motion is not aimed again
// afterwards.
void WallJumpLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (!CueSet(base)) {
    StepOn(p, kSubSubState);
    p.Set8(kAirborne, 1);
    const uint16_t horizontal = uint16_t(p.U16(kButtons) & kHorizontal);
    arc.SetDW(0, horizontal);
    uint16_t edge = RamWord(base, kCameraX);
    if (FarEdge(base, p, horizontal)) edge = uint16_t(edge + kViewWidth);
    // With the camera at 256 and the player at 300, the far edge is 640, the distance 340 and the
    // speed 340 * 256 / 20 = 4352, or 0x1100, which is 17 pixels per frame. The cast to a signed
    // word makes an edge to the left give a negative speed.
    p.Set16(kVelocityX, Aim(int16_t(edge - p.U16(kX)), kLaunchFrames));
    // The target height is 128 pixels above the camera y. From y = 40 with the camera at 0, the
    // rise of 88 gives 1126 after truncation, and the lift added below makes it 1254.
    const uint16_t rise = uint16_t(RamWord(base, kCameraY) + kLaunchRise - p.U16(kY));
    p.Set16(kVelocityY, Aim(int16_t(rise), kLaunchFrames));
    p.Set16(kAccelerationX, 0);
    p.Set16(kAccelerationY, kLaunchGravity);
    p.Set16(kVelocityY, uint16_t(p.U16(kVelocityY) + kLaunchLift));
    FaceFlight(p);
  }
  call(addr::CurObj_StepAnimation);
}
// The side is chosen again from the input of this frame, not from the launch, and becomes the
// facing. The caller's sub_index picks the animation variant; the routine is registered with 6 and
// with 8.
void WallSideChoice(Caller& call, uint8_t* base, uint8_t sub_index) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kSubSubState, kWallHoldState);
  const uint16_t horizontal = uint16_t(p.U16(kButtons) & kHorizontal);
  arc.SetDW(0, horizontal);
  arc.SetFA(0);
  p.Set8(kFacing, FarEdge(base, p, horizontal) ? 1 : 0);
  p.Copy8(kFacingCopy, kFacing);
  // Below 64 pixels there is no hold at the wall: the player is put on the ground, the hold state
  // written above is replaced by the near-ground state, and a new upward motion begins with a
  // countdown of 8.
  if (p.U16(kY) < kLowWall) {
    p.Set16(kY, RamWord(base, kGround));
    p.Set8(kSubSubState, kNearGroundState);
    attacks::SetMotion(p, 0x0010, 0, 0x0600, 0x0080);
    p.Set8(kCountdown1A, kNearGroundCountdown);
    if (int8_t(p.U8(kFacing)) >= 0) attacks::FlipX(p);
  }
  attacks::Animate(call, base, kWallAnimation, sub_index, attacks::Width::Word, attacks::Width::Long);
  attacks::PlayPair(call, base, kStrikeVoice);
}
// The speeds are rewritten to 0 on each frame and no move routine is called, so the player hangs
// in place. The gravity of 0x0080 waits in the record for the next state that moves.
void HoldUntilCue(Caller& call, uint8_t* base) {
  const Player p(base);
  attacks::SetMotion(p, 0, 0, 0, 0x0080);
  StepOnAtCue(call, base, kSubSubState);
}
// The dive aims at the place where the opponent stands in this frame and does not follow later
// movement. An opponent 80 pixels to the right gives 80 * 256 / 40 = 0x0200, or 2 pixels per
// frame.
void DiveAtOpponent(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubSubState);
  const uint32_t opponent = p.Opponent();
  arc.SetA(4, opponent);
  p.Set16(kVelocityX, Aim(int16_t(vela::Load16(base, opponent + kX) - p.U16(kX)), kDiveFrames));
  p.Set16(kVelocityY, Aim(int16_t(vela::Load16(base, opponent + kY) - p.U16(kY)), kDiveFrames));
  p.Set16(kAccelerationX, 0);
  p.Set16(kAccelerationY, kDiveGravity);
  // With the opponent 100 pixels lower the aim is -640, and the lift of 2240 makes the starting
  // speed +1600. The player thus rises first and then comes down on the aim point.
  p.Set16(kVelocityY, uint16_t(p.U16(kVelocityY) + kDiveLift));
  FaceFlight(p);
  // The sound request takes its arguments in D1 to D3, so the registers are saved around it and
  // the surrounding code gets its own values back.
  call(addr::SaveArcadeRegisters);
  arc.SetDL(1, kDiveSound);
  if (p.U8(kSideIndex) != 0) arc.SetDW(1, kDiveSoundSide1);
  arc.SetDL(2, p.U8(kFacing) == 0 ? kDivePanFacing0 : kDivePanFacing1);
  arc.SetDL(3, kDiveLevel);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
  attacks::Animate(call, base, kWallAnimation, 1, attacks::Width::Word, attacks::Width::Long);
}
void LandingRebound(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::SoundCmd_PlayCommonSound);
  StepOn(p, kSubSubState);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  // The player turns to the opponent, and an equal x counts as facing 1. The speed is then negated
  // for facing 1, so the rebound carries the player away from the opponent while facing them.
  p.Set8(kFacing, vela::Load16(base, opponent + kX) >= p.U16(kX) ? 1 : 0);
  attacks::SetMotion(p, 0x0300, 0, 0x0800, 0x0200);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  if (p.U8(kFacing) != 0) p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  arc.SetDL(0, 5);
  arc.SetDW(1, kWallAnimation);
  call(addr::Player_SetAnimationFirst);
}
// Steering moves x directly by 4 pixels per frame and leaves the speed alone, so letting go of the
// direction stops the shift at once. Bit 1 wins when both horizontal bits are held.
void AirSteer(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  uint16_t input = p.U16(kButtons);
  arc.SetDW(0, input);
  if (RuleSet(base)) {
    const uint32_t flag = GA(kAirFlags) + p.U8(kSideIndex);
    arc.SetDW(1, kSteerBits);
    call(addr::Player_TestNewPress);
    // The test for the drop state lets the break-off happen once; a further press would otherwise
    // restart the upward speed of 0x0360 and keep the player in the air.
    if (arc.FR() != 0 && p.U8(kSubSubState) != kDropState) {
      p.Set8(kSubSubState, kDropState);
      vela::Store8(base, flag, 1);
      attacks::SetMotion(p, 0, 0, 0x0360, 0x0056);
    }
    // The flag is read after the press was handled, so steering already stops in the frame of the
    // break-off. D0 is then reloaded, since the press test may have left something else in it.
    if (vela::Load8(base, flag) != 0) input = 0;
    arc.SetDW(0, input);
  }
  const uint32_t x = vela::Load32(base, p.at() + kX);
  if (input & kBit1) {
    p.Set32(kX, x - kSteer);
  } else if (input & kBit0) {
    p.Set32(kX, x + kSteer);
  }
}

// The wall arrival: high enough and at a screen edge the wall animation and a 4-frame hold start; move 2
// (id 10) under rule bit 46 first takes a super move's flash and waits for its end.
using attacks::kSuperFlash;
using attacks::kSuperWait;
inline constexpr uint32_t kEdgeContact = 0x48, kFlashEnded = 0x2B5;
inline constexpr uint16_t kWallHeight = 64, kArrivalAnimation = 0x50;
inline constexpr uint8_t kHoldFrames = 4, kFlashWaitState = 8, kHoldState = 6, kMove5Id = 6;
inline constexpr uint32_t kFlashRuleBit = 46;
// The order matters: the player moves, a landing while falling ends the move, and only then are
// the height and the edge tested. At height 63 or without edge contact the flight goes on; at 64
// with contact the wall is taken.
void WallArrivalCheck(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  arc.SetFR(p.S16(kVelocityY));
  if (attacks::FallingAndLanded(call, base)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  const uint16_t height = p.U16(kY);
  arc.SetFA(int16_t(height));
  arc.SetFR(int16_t(height - kWallHeight));
  if (height < kWallHeight || p.U8(kEdgeContact) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kSubSubState);
  // The countdown is set before the flash is considered, so a move that waits for the flash still
  // has its full 4 frames of hold left afterwards.
  p.Set8(kCountdown1A, kHoldFrames);
  arc.SetDL(0, 0);
  if (p.U8(field::kMoveId) == kMove5Id) arc.SetDB(0, 1);
  arc.SetDW(1, kArrivalAnimation);
  call(addr::Player_SetAnimation);
  if (call(addr::RuleFlags_TestBit, {kFlashRuleBit}) != 0 && p.U8(field::kMoveId) == kMove2Code) {
    // This replaces the state that StepOn has just chosen. WaitFlashThenHold later writes the hold
    // state itself.
    p.Set8(kSubSubState, kFlashWaitState);
    p.Set8(kSuperWait, 1);
    call(addr::Player_StartSuperMove);
  }
}
// The count is lowered before it is tested, so a start value of 4 ends on the fourth run. A start
// value of 0 would wrap to 255 and run 256 times. At the end the outer state moves on and the
// inner one starts again from 0.
void CountHold1A(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t before = p.U8(kCountdown1A);
  arc.SetFA(int8_t(before));
  p.Set8(kCountdown1A, uint8_t(before - 1));
  arc.SetFR(int8_t(uint8_t(before - 1)));
  if (uint8_t(before - 1) != 0) return;
  StepOn(p, kSubState);
  p.Set8(kSubSubState, 0);
  p.Set8(specials::field::kSpecialStarted, 1);
}
// Nothing happens while the flash byte is set. In the frame that finds it clear the first hold
// frame is already counted, so the countdown goes from 4 to 3 without an idle frame in between.
void WaitFlashThenHold(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kSuperFlash)));
  if (p.U8(kSuperFlash) != 0) return;
  p.Set8(kSubSubState, kHoldState);
  p.Set8(kSuperWait, 0);
  p.Set8(kFlashEnded, 1);
  call(addr::F12_CountHold1A);
}

// The super start on the phase byte: the flash started, its end marked on both players, then the player
// held still until the cue.
inline constexpr uint32_t kSuperPhase = 0x9C;
// The first two phases of a super start: the flash started, then its end awaited and marked on both
// players. True while one of them ran this frame; false once the phase byte is past the flash.
bool SuperFlashPhases(Caller& call, uint8_t* base) {
  // Both super starts go through this phase byte. AirAttackOrGrab clears it before it enters the
  // super start state, so that the flash runs from its first phase again.
  Arc arc(base);
  return attacks::SuperStartPhases(call, base, kSuperPhase, true, &arc);
}
void SuperStartHoldToCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (SuperFlashPhases(call, base)) return;
  attacks::SetMotion(p, 0, 0, 0, 0x0080);
  // Clearing the cue after the step keeps the next state from taking the same frame's cue as its
  // own.
  if (StepOnAtCue(call, base, kSubSubState)) p.Set8(specials::field::kCue, 0);
}

// The landing strikes: landed, the player is put on the ground and the opponent is hit.
inline constexpr uint32_t kDamageCode = 0x150, kFinalMarkA = 0x28F, kFinalMarkB = 0x290;
inline constexpr uint8_t kStrikeFreeze = 6;
enum class LandingHit : uint8_t { kC, kD, kFinal };
// The variant of the hit selects the entry that is called and which registers are filled; the
// numbers are shared by the landing routines. For facing 0, an x of 32 is passed as -32, while y
// is passed unchanged.
struct StrikeOnLanding {
  LandingHit hit;
  uint16_t damage;
  int16_t x;  // for a non-zero facing (negated for facing 0)
  int16_t y;
};
inline constexpr StrikeOnLanding kStrikeC{LandingHit::kC, 0x008C, 64, 0};
inline constexpr StrikeOnLanding kStrikeD{LandingHit::kD, 0x0084, 32, -8};
inline constexpr StrikeOnLanding kStrikeFinal{LandingHit::kFinal, 0x00CC, 32, -8};
// Landing is detected after the player may have gone past the ground, so y is set to the ground
// word from RAM before the hit is placed.
void LandOnGround(uint8_t* base, const Player& p) {
  StepOn(p, kSubSubState);
  p.Set16(kY, RamWord(base, kGround));
}
// Expects the landing to be settled: the callers step the state and set y first, and this routine
// does not test again. It must run once per landing, as each call applies a hit.
void LandingHitOf(Caller& call, uint8_t* base, const StrikeOnLanding& r) {
  const Player p(base);
  Arc arc(base);
  const uint8_t facing = p.U8(kFacing);
  if (r.hit == LandingHit::kD) {
    // This entry gets its damage as a full long in D2 together with the damage code in the record.
    // D0 and D1 are left as they were, unlike for the other two hits.
    p.Set8(kDamageCode, 0xFF);
    arc.SetDL(2, r.damage);
  } else {
    arc.SetDL(0, 2);
    arc.SetDB(1, facing);
    arc.SetDW(2, r.damage);
  }
  arc.SetDB(3, 2);
  arc.SetDL(6, attacks::kHitSound);
  if (r.hit == LandingHit::kFinal) {
    p.Set8(kFinalMarkA, 1);
    p.Set8(kFinalMarkB, 1);
  }
  arc.SetFA(0);
  arc.SetFR(int8_t(facing));
  arc.SetDW(4, uint16_t(facing != 0 ? r.x : -r.x));
  arc.SetDW(5, uint16_t(r.y));
  switch (r.hit) {
    case LandingHit::kC:
      call(addr::Player_ApplyHitCEntry);
      call(addr::SpawnObjectType36);
      break;
    case LandingHit::kD:
      call(addr::Player_ApplyHitDEntry);
      // The pause is written after the hit entry has run, so the value 6 stands whatever that call
      // left in the field.
      p.Set8(specials::field::kHitPause, kStrikeFreeze);
      break;
    case LandingHit::kFinal: {
      call(addr::Player_ApplyHitCEntryB);
      const uint32_t opponent = p.Opponent();
      arc.SetA(0, opponent);
      vela::Store8(base, opponent + kFlashEnded, 0);
      call(addr::SpawnObjectType36);
      break;
    }
  }
}
// The landing tested before the motion.
void LandingStrike(Caller& call, uint8_t* base, const StrikeOnLanding& r) {
  const Player p(base);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  LandOnGround(base, p);
  LandingHitOf(call, base, r);
}
// The motion first; the landing looked for only while falling.
void FallLandingStrike(Caller& call, uint8_t* base, const StrikeOnLanding& r) {
  const Player p(base);
  Arc arc(base);
  // A cued frame is held during the fall. That is why the cue is cleared after landing: the
  // animation has not left the frame, and the next state would find the cue still set.
  if (!CueSet(base)) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  arc.SetFR(p.S16(kVelocityY));
  if (!attacks::FallingAndLanded(call, base)) return;
  LandOnGround(base, p);
  p.Set8(specials::field::kCue, 0);
  LandingHitOf(call, base, r);
}

// The wall rebound: the bounce off by strength, the endings of the rise (drop, hop back), the follow-up
// punch while rising, the landing, the placement at the opponent and the end at the move's last frame.
inline constexpr uint32_t kReboundRows = 0x83A30850u, kPlacementBlock = 0x83B3D740u, kPlacementLists = 0x2C;
inline constexpr uint32_t kFollowUpTaken = 0x98, kFrameRow = 0x10;
inline constexpr uint32_t kFighterId = fighters::field::kFighter, kFramePointer = 0x1C;
inline constexpr uint16_t kBounceLift = 32;
inline constexpr uint8_t kBounceMeter = 8, kAfterRiseState = 4, kLandedState = 6;
// This prepares everything RisingMoveStep reads: the hit byte 0x95 and the follow-up byte are
// cleared, so the rise starts without a hit and with one punch available. TurnRound comes before
// the motion and the player is lifted 32 pixels.
void WallBounceByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubSubState);
  arc.SetDL(0, kBounceMeter);
  call(addr::Player_AddSuperMeter);
  p.Set8(field::kMoveByte95, 0);
  attacks::TurnRound(p);
  p.Set16(kY, uint16_t(p.U16(kY) + kBounceLift));
  p.Set8(kFollowUpTaken, 0);
  const uint32_t row = GA(kReboundRows) + 4u * p.U8(field::kCopy5);
  // These rows hold x speed, y speed, x acceleration and y acceleration, so the second and third
  // words are swapped for SetMotion. The leap rows are stored in a different order, and the two
  // tables cannot share a reader as they are.
  attacks::SetMotion(p, vela::Load16(base, row), vela::Load16(base, row + 4), vela::Load16(base, row + 2),
                     vela::Load16(base, row + 6));
  attacks::Animate(call, base, kDropAnimation, 0, attacks::Width::Word, attacks::Width::Long);
}
void StopAndDrop(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSubSubState, kAfterRiseState);
  attacks::SetMotion(p, 0, 0, 0, 0x0048);
  attacks::Animate(call, base, kDropAnimation, 6, attacks::Width::Word, attacks::Width::Long);
}
// The motion is 1 pixel back and 6 up per frame. FaceXBackward turns it away from the facing,
// which itself is left unchanged, so the player still looks forward during the hop.
void HopBack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kSubSubState, kAfterRiseState);
  attacks::SetMotion(p, 0x0100, 0, 0x0600, 0x0048);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  attacks::FaceXBackward(p);
  attacks::Animate(call, base, kDropAnimation, 4, attacks::Width::Word, attacks::Width::Long);
}
// One punch is allowed per rise. Until a lower button is newly pressed the animation is held,
// since neither the waiting path nor the press itself steps it; once the punch is taken, the
// animation steps on each call.
void FollowUpButtonPress(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFollowUpTaken)));
  if (p.U8(kFollowUpTaken) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetDW(1, kLowerGroup);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) return;
  arc.SetDL(0, 0);
  p.Set8(kFollowUpTaken, 1);
  // The punch takes the strength of move 5, not of the button pressed now. Copy 4 gives strength 2
  // and variant 3; the added 1 skips variant 0, which WallBounceByStrength uses for the rise.
  const uint8_t strength = uint8_t(p.U8(field::kCopy5) >> 1);
  arc.SetDB(0, strength);
  arc.SetDW(0, uint16_t(arc.DW(0) + 1));
  arc.SetDW(1, kDropAnimation);
  call(addr::Player_SetAnimation);
  arc.SetDL(0, strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
void LandAnimation5A(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSubSubState, kLandedState);
  p.Set8(kAirborne, 0);
  attacks::Animate(call, base, kDropAnimation, 5, attacks::Width::Word, attacks::Width::Long);
  call(addr::CurObj_StepAnimation);
  call(addr::SoundCmd_PlayCommonSound);
}
// The position comes from a table chosen by the opponent's fighter id and by the player's frame on
// show, so the animation must be stepped before this is called, as LandSnapStep does.
void PlaceRelativeToOpponent(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  // The id is a signed byte and is doubled to index a list of words. The word found there is a
  // signed offset from the start of the same list: id 3 reads the word at byte 6, and a value of
  // 0x0120 puts the rows at lists + 0x0120.
  const uint16_t id_offset = uint16_t(2 * int16_t(int8_t(vela::Load8(base, opponent + kFighterId))));
  const uint32_t lists = vela::Load32(base, vela::Load32(base, GA(kPlacementBlock)) + kPlacementLists);
  arc.SetA(1, lists);
  const uint32_t rows = lists + uint32_t(int32_t(int16_t(vela::Load16(base, lists + int16_t(id_offset)))));
  arc.SetA(2, rows);
  const uint32_t frame = vela::Load32(base, p.at() + kFramePointer);
  arc.SetA(1, frame);
  // Rows are 8 bytes and the first two words are used, dx and dy. Row number 5 in the frame gives
  // byte 40 for dx and byte 42 for dy.
  const uint16_t row = uint16_t(vela::Load8(base, frame + kFrameRow) * 8u);
  arc.SetDW(0, row);
  uint16_t dx = vela::Load16(base, rows + row);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(kFacing)));
  // The offset is mirrored by the facing. With dx = 24 and the opponent at x = 300, facing 0 gives
  // 276 and facing 1 gives 324. The y offset is not mirrored.
  if (p.U8(kFacing) != 0) dx = uint16_t(-int16_t(dx));
  p.Set16(kX, uint16_t(vela::Load16(base, opponent + kX) - dx));
  const uint16_t dy = vela::Load16(base, rows + row + 2);
  arc.SetDW(1, dy);
  p.Set16(kY, uint16_t(vela::Load16(base, opponent + kY) - dy));
}
void EndAtLastFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetFR(int8_t(p.U8(specials::field::kFrameWord)));
  if (p.U8(specials::field::kFrameWord) != 0) {
    // The facing is copied before the reset runs, so the copy holds the facing the move ended
    // with.
    p.Copy8(kFacingCopy, kFacing);
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

// A medium or heavy lower button with a horizontal direction, near the ground and with the opponent in
// reach, grabs (state 10, the answer -1); otherwise the attack of the strength, 3 variants further while
// moving.
inline constexpr uint8_t kGrabState = 10, kGroundFamily = 4, kMovingVariants = 3;
inline constexpr uint16_t kGrabAnimation = 0x54, kLowerAttack = 0x4C, kUpperAttack = 0x4E;
bool GrabTaken(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kKind) != 0 || p.U8(kStrength) == 0) return false;
  // The grab variant is written before the remaining tests, so it stays in the record even when
  // they fail. AttackOrGrab writes kSubIndex again on that path. Strength 2 gives 4 and strength 4
  // gives 5.
  p.Set8(kSubIndex, uint8_t(p.U8(kStrength) / 2 + kMovingVariants));
  arc.SetDW(6, uint16_t(p.U16(kButtons) & kHorizontal));
  if (arc.DW(6) == 0) return false;
  call(addr::CurObj_NearGroundTest);
  if (arc.FR() == 0) return false;
  arc.SetDL(0, 1);
  call(addr::Player_ReachCheckMode1);
  return arc.FR() != 0;
}
void AttackOrGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  p.Set8(kClass, kGroundFamily);
  if (GrabTaken(call, base)) {
    p.Set8(specials::field::kState, kGrabState);
    const uint16_t horizontal = uint16_t(p.U16(kButtons) & kHorizontal);
    // With both horizontal bits held, bit 0 decides here and the facing becomes 1, whereas the
    // grab in AttackSetUpRoutine lets bit 1 decide.
    if (horizontal != 0) p.Set8(kFacing, (horizontal & kBit0) != 0 ? 1 : 0);
    arc.SetDW(1, kGrabAnimation);
    call(addr::Player_SetAnimationFirst);
    Answer(base, -1);
    return;
  }
  uint8_t variant = uint8_t(p.U8(kStrength) >> 1);
  // A non-zero horizontal speed selects the moving set: strength 4 gives variant 2 when standing
  // and 5 when moving. The sound below uses the strength without this shift.
  if (p.U16(kVelocityX) != 0) variant = uint8_t(variant + kMovingVariants);
  p.Set8(kSubIndex, variant);
  attacks::Animate(call, base, p.U8(kKind) == 0 ? kLowerAttack : kUpperAttack, variant, attacks::Width::Word,
                   attacks::Width::Long);
  attacks::StrengthSound(call, base, uint8_t(p.U8(kStrength) >> 1));
  Answer(base, 1);
}
// The set-up of the button's kind (D6.w = the input word for it), counted.
inline constexpr uint32_t kSetUpsByKind = 0x83A30904u;
void AttackByKind(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // D6 must hold the input before the dispatch, because the set-ups with a grab test the held
  // direction there.
  arc.SetDW(6, p.U16(kButtons));
  p.Set8(kClass, 0);
  DispatchState(call, base, SwitchTable{kKind, kSetUpsByKind, 2, Selector::WordKept, true});
  CountAction(base);
  Answer(base, 1);
}

// Move 3: the animation of its strength, then the take-off on the first frame without cue.
inline constexpr uint32_t kStrengthHalf3 = 0x96;
inline constexpr uint16_t kMove3Animation = 0x56;
// The cue is tested before the animation steps, so the take-off belongs to the frame already on
// show. Move3AnimationStart calls this in its own frame; if the new animation begins without a
// cue, kSubState moves on twice in that frame.
void Move3FlagStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    StepOn(p, kSubState);
    call(addr::F12_SetJumpVelocity);
    p.Set8(kAirborne, 1);
  }
  call(addr::CurObj_StepAnimation);
}
void Move3AnimationStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  const uint8_t half = uint8_t(p.U8(field::kCopy3) >> 1);
  p.Set8(kStrengthHalf3, half);
  attacks::Animate(call, base, kMove3Animation, half, attacks::Width::Word);
  call(addr::F12_Move3FlagStep);
}

// Moves 4 and 5: the wall animation (sub-index 7 for move 5), the side's air flag cleared under the second
// rule set, and the launch in the same frame.
inline constexpr uint8_t kMove5WallIndex = 7;
void StrikeAnimation58(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubSubState);
  // The flag is cleared before the launch, so a flight broken off earlier does not leave the
  // steering locked for this one.
  if (RuleSet(base)) vela::Store8(base, GA(kAirFlags) + p.U8(kSideIndex), 0);
  const uint8_t sub_index = p.U8(field::kMoveId) == kMove5Id ? kMove5WallIndex : 0;
  attacks::Animate(call, base, kWallAnimation, sub_index, attacks::Width::Word, attacks::Width::Long);
  // WallJumpLaunch looks at the cue of the frame on show, so the new animation has to be set
  // first. If its first frame has no cue, the jump starts in this same frame.
  call(addr::F12_WallJumpLaunch);
}

// In the air: a new lower button tries a grab (a direction held and the opponent in reach; move 2 of a
// first-version player then takes its super start) or makes an air attack; without one the player steers,
// moves and rebounds on landing.
inline constexpr uint32_t kAirGrab = 0x2BF;
inline constexpr uint16_t kDirections = 0x000F;
inline constexpr uint8_t kSuperStartState = 6, kAirAttackMeter = 8, kAirAttackIndex = 2, kLandedAirState = 4;
void AirFlightStep(Caller& call, uint8_t* base, bool marks_landing) {
  const Player p(base);
  // Steering comes before the motion, so the landing test sees the position with both changes
  // applied.
  call(addr::F12_AirSteer);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // This is written before BounceBack runs, because that routine steps the same byte on from the
  // value it finds. AirStep leaves the byte alone and continues from its current state.
  if (marks_landing) p.Set8(kSubSubState, kLandedAirState);
  call(addr::F12_BounceBack);
}
// A frame with a new press neither steers nor moves the player. A failed or untried grab falls
// through to the air attack, so the press always has a result.
void AirAttackOrGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(1, kLowerGroup);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) {
    AirFlightStep(call, base, true);
    return;
  }
  // The press test leaves the new buttons in D0, so the strength must be taken before another call
  // uses that register. It is also stored in kCopy4, from which the attack variant is read after
  // the meter call.
  const uint8_t strength = StrengthOf(arc.DW(0), 0x0010);
  arc.SetDL(1, strength);
  CountAction(base);
  p.Set8(field::kCopy4, strength);
  arc.SetFA(0);
  if ((p.U16(kButtons) & kDirections) != 0) {
    arc.SetDL(0, 2);
    call(addr::Player_ReachCheckMode1);
    if (arc.FR() != 0) {
      StepOn(p, kSubState);
      p.Set8(kAirGrab, 1);
      if (p.U8(kVersion) == 0 && p.U8(field::kMoveId) == kMove2Code) {
        // This replaces the state chosen by StepOn. The phase byte is cleared with it, so the
        // flash begins from the start.
        p.Set8(kSubState, kSuperStartState);
        p.Set8(kSuperPhase, 0);
      }
      p.Set8(kSubSubState, 0);
      return;
    }
  }
  StepOn(p, kSubSubState);
  arc.SetDL(0, kAirAttackMeter);
  call(addr::Player_AddSuperMeter);
  arc.SetDB(0, uint8_t(p.U8(field::kCopy4) + kAirAttackIndex));
  arc.SetDW(1, kWallAnimation);
  // The facing is set against the flight: moving left gives 1. FaceFlight at the launch uses the
  // opposite sense.
  p.Set8(kFacing, p.S16(kVelocityX) < 0 ? 1 : 0);
  call(addr::Player_SetAnimation);
}
void AirStep(Caller& call, uint8_t* base) { AirFlightStep(call, base, false); }

// Move 2's super start: the flash phases, then the countdown +0x1A to the rise.
void SuperStart(Caller& call, uint8_t* base) {
  // The countdown is not touched while the flash phases run, so the whole wait comes after the
  // flash. The rise then begins in the frame in which the count reaches 0.
  const Player p(base);
  if (SuperFlashPhases(call, base)) return;
  if (attacks::CountDown(p, kCountdown1A) != 0) return;
  StepOn(p, kSubSubState);
  call(addr::M10_RiseToApex);
}

// The grab hold: the player follows the opponent until the cue, then stands on the ground.
void LandSnapStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The animation steps first because the placement depends on the frame now on show. On the cue
  // frame the player is not placed again: x stays from the previous frame and y goes to the
  // ground.
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) == 0) {
    call(addr::F12_PlaceRelativeToOpponent);
    return;
  }
  StepOn(p, kSubSubState);
  p.Set16(kY, RamWord(base, kGround));
  p.Set8(specials::field::kCue, 0);
}

// Move 5 after the bounce: the rise stops at the strength's height; the follow-up punch; the motion (by the
// facing); the rise ends in a hop back after a hit, a drop at the stop word or at a blocked side, or the
// hop once the speed falls below 0x0500.
inline constexpr uint32_t kRiseHeights = 0x83A308FCu, kStopWord = 0x6D0, kBlockedSides = 0x5B;
inline constexpr int16_t kHopSpeed = 0x0500;
// Called once per frame of the flight after the bounce. The follow-up is handled before the
// motion, and the endings are tested after it, so they judge the new position and speed.
void RisingMoveStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, p.U8(field::kCopy5));
  const uint16_t stop = vela::Load16(base, GA(kRiseHeights) + p.U8(field::kCopy5));
  arc.SetDW(1, stop);
  // The vertical motion is cleared on each frame in which y is not above the stop word: with a
  // stop of 100 that holds for y 100 and 90 but not for 101. The horizontal motion is unaffected.
  if (int16_t(stop - p.U16(kY)) >= 0) {
    p.Set16(kVelocityY, 0);
    p.Set16(kAccelerationY, 0);
  }
  call(addr::F12_FollowUpButtonPress);
  if (p.U8(kFacing) != 0) {
    call(addr::CurObj_AccelerateAndMove);
  } else {
    // The stored speed stays positive for both facings: for facing 0 it is mirrored just for the
    // move and then mirrored back. The speed test at the end relies on this, since a lasting
    // negative speed would end the rise at once.
    attacks::FlipX(p);
    call(addr::CurObj_AccelerateAndMove);
    attacks::FlipX(p);
  }
  // Facing 0 tests bit 0 and facing 1 tests bit 1, so contact on the other side does not end the
  // rise.
  const uint8_t side_bit = uint8_t(p.U8(kFacing) + 1);
  // The first matching ending wins, and a hit has priority over a blocked side. In the last test a
  // speed of 0x0500 still goes on and 0x04FF ends the rise.
  if (p.U8(field::kMoveByte95) != 0) {
    call(addr::F12_HopBack);
  } else if (RamWord(base, kStopWord) != 0 ||
             ((p.U8(kEdgeContact) | p.U8(kBlockedSides)) & side_bit) != 0) {
    call(addr::F12_StopAndDrop);
  } else if (int16_t(p.U16(kVelocityX) - kHopSpeed) < 0) {
    call(addr::M10_DriftFallStart);
  }
}
void FallUntilLanding(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  call(attacks::Landed(call, base) ? addr::F12_LandAnimation5A : addr::CurObj_StepAnimation);
}

// The hops: the take-off waits for the first frame without cue; the starts go against the facing.
void HopWaitFlag(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  if (p.U8(specials::field::kCue) != 0) return;
  StepOn(p, kSubState);
  attacks::PlayPair(call, base, kStrikeVoice);
  // The hop moves in the frame of its take-off. That routine also steps the animation, which
  // therefore advances twice here, and it may move the state on again if the new frame has a cue.
  call(addr::F12_HopMoveAdvanceOnCue);
}
inline constexpr uint16_t kHopAnimation = 0x42, kHopGravity = 0x00A0;
// One row per hop: the speeds are 8.8 and `then` is the routine run in the same frame after the
// set-up.
struct HopStart {
  uint32_t self;
  uint16_t speed, rise;
  bool first_frame;  // the animation from its first frame (the long hop)
  uint32_t then;
};
void HopStartRoutine(Caller& call, uint8_t* base, const HopStart& r) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  attacks::SetMotion(p, r.speed, 0, r.rise, kHopGravity);
  // The speed is positive for facing 0 and negative for facing 1, which is backwards, since a
  // forward motion has the opposite signs.
  if (p.U8(kFacing) != 0) p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  arc.SetDW(1, kHopAnimation);
  if (r.first_frame) {
    call(addr::Player_SetAnimationFirst);
  } else {
    arc.SetDL(0, 1);
    call(addr::Player_SetAnimation);
  }
  // The next step runs at once, so it works with the animation and motion just set; both must be
  // complete before this call.
  call(r.then);
}
// Dividing the rise by the gravity of 0x00A0 gives the frames to the top: 0x08C0 gives 14 and
// 0x0A00 gives 16. The rows are picked by position in the registrations below.
inline constexpr HopStart kHopStarts[] = {
    {addr::F12_HopStartLow, 0x01C0, 0x08C0, false, addr::M10_WaitUnmarkedFrame},
    {addr::F12_HopStartHigh, 0x0300, 0x0A00, true, addr::F12_HopWaitFlag},
};

}  // namespace f12_moves

}  // namespace guest::fighters::specials::f12

namespace guest {

namespace f12m = fighters::specials::f12::f12_moves;

// The number is the row of the table and has to agree with that row's self address. The routines
// call one another through these registered names, and F12_BounceBack is the name under which
// LandingRebound is reached.
PUGIL_FIGHTER_MEMBER(F12_AttackSetupLightA, f12m::kAttackSetUps, 0, f12m::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupMediumOrGrab, f12m::kAttackSetUps, 1, f12m::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupHeavyOrGrab, f12m::kAttackSetUps, 2, f12m::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupLightB, f12m::kAttackSetUps, 3, f12m::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupMedium, f12m::kAttackSetUps, 4, f12m::AttackSetUpRoutine)
PUGIL_FIGHTER_MEMBER(F12_AttackSetupHeavy, f12m::kAttackSetUps, 5, f12m::AttackSetUpRoutine)
PUGIL_FIGHTER_ROUTINE(F12_AttackStartFromButton, f12m::AttackStartFromButton)
PUGIL_FIGHTER_ROUTINE(F12_AttackRunChainWindow, f12m::AttackRunChainWindow)
PUGIL_FIGHTER_ROUTINE(F12_StrikeAnimation44, f12m::StrikeAnimation44)
PUGIL_FIGHTER_ROUTINE(F12_StrikeHitOnCue, f12m::StrikeHitOnCue)
PUGIL_FIGHTER_ROUTINE(F12_DashStrikeStart, f12m::DashStrikeStart)
PUGIL_FIGHTER_ROUTINE(F12_AdvanceSubStateOnCue, f12m::AdvanceSubStateOnCue)
PUGIL_FIGHTER_ROUTINE(F12_DashBrakeUntilTurned, f12m::DashBrakeUntilTurned)
PUGIL_FIGHTER_ROUTINE(F12_AirReleaseOpponent, f12m::AirReleaseOpponent)
PUGIL_FIGHTER_ROUTINE(F12_FallToStanding, f12m::FallToStanding)
PUGIL_FIGHTER_ROUTINE(F12_LeapAnimation5C, f12m::LeapAnimation5C)
PUGIL_FIGHTER_ROUTINE(F12_LeapLaunchByStrength, f12m::LeapLaunchByStrength)
PUGIL_FIGHTER_LEAF(F12_SetJumpVelocity, f12m::SetJumpVelocity)
PUGIL_FIGHTER_ROUTINE(F12_HopMoveAdvanceOnCue, f12m::HopMoveAdvanceOnCue)
PUGIL_FIGHTER_ROUTINE(F12_LandStopRise, f12m::LandStopRise)
PUGIL_FIGHTER_ROUTINE(F12_AdvanceOnCue2, f12m::AdvanceOnCue2)
PUGIL_FIGHTER_ROUTINE(F12_LandAndAdvance, f12m::LandAndAdvance)
PUGIL_FIGHTER_ROUTINE(F12_WallJumpLaunch, f12m::WallJumpLaunch)
PUGIL_FIGHTER_ROUTINE(F12_DiveAtOpponent, f12m::DiveAtOpponent)
PUGIL_FIGHTER_ROUTINE(F12_BounceBack, f12m::LandingRebound)
PUGIL_FIGHTER_ROUTINE(F12_AirSteer, f12m::AirSteer)
PUGIL_FIGHTER_ROUTINE(F12_WallSideChoice6, f12m::WallSideChoice, 6)
PUGIL_FIGHTER_ROUTINE(F12_HoldUntilCue, f12m::HoldUntilCue)
PUGIL_FIGHTER_ROUTINE(F12_WallSideChoice8, f12m::WallSideChoice, 8)
PUGIL_FIGHTER_ROUTINE(F12_WallArrivalCheck, f12m::WallArrivalCheck)
PUGIL_FIGHTER_LEAF(F12_CountHold1A, f12m::CountHold1A)
PUGIL_FIGHTER_ROUTINE(F12_WaitFlashThenHold, f12m::WaitFlashThenHold)
PUGIL_FIGHTER_ROUTINE(F12_LandingStrikeC, f12m::LandingStrike, f12m::kStrikeC)
PUGIL_FIGHTER_ROUTINE(F12_SuperStartHoldToCue, f12m::SuperStartHoldToCue)
PUGIL_FIGHTER_ROUTINE(F12_LandingStrikeD, f12m::LandingStrike, f12m::kStrikeD)
PUGIL_FIGHTER_ROUTINE(F12_FallLandingStrikeD, f12m::FallLandingStrike, f12m::kStrikeD)
PUGIL_FIGHTER_ROUTINE(F12_FallLandingStrikeFinal, f12m::FallLandingStrike, f12m::kStrikeFinal)
PUGIL_FIGHTER_ROUTINE(F12_EndAtLastFrame, f12m::EndAtLastFrame)
PUGIL_FIGHTER_LEAF(F12_PlaceRelativeToOpponent, f12m::PlaceRelativeToOpponent)
PUGIL_FIGHTER_ROUTINE(F12_WallBounceByStrength, f12m::WallBounceByStrength)
PUGIL_FIGHTER_ROUTINE(F12_StopAndDrop, f12m::StopAndDrop)
PUGIL_FIGHTER_ROUTINE(F12_HopBack, f12m::HopBack)
PUGIL_FIGHTER_ROUTINE(F12_FollowUpButtonPress, f12m::FollowUpButtonPress)
PUGIL_FIGHTER_ROUTINE(F12_LandAnimation5A, f12m::LandAnimation5A)
PUGIL_FIGHTER_ROUTINE(F12_AttackButtonPlain, fighters::specials::AttackOnNewPress, addr::F12_AttackStartFromButton)
PUGIL_FIGHTER_ROUTINE(F12_AttackOrGrab, f12m::AttackOrGrab)
PUGIL_FIGHTER_ROUTINE(F12_Move3FlagStep, f12m::Move3FlagStep)
PUGIL_FIGHTER_ROUTINE(F12_StrikeAnimation58, f12m::StrikeAnimation58)
PUGIL_FIGHTER_ROUTINE(F12_AirAttackOrGrab, f12m::AirAttackOrGrab)
PUGIL_FIGHTER_ROUTINE(F12_AirStep, f12m::AirStep)
PUGIL_FIGHTER_ROUTINE(F12_SuperStart, f12m::SuperStart)
PUGIL_FIGHTER_ROUTINE(F12_LandSnapStep, f12m::LandSnapStep)
PUGIL_FIGHTER_ROUTINE(F12_RisingMoveStep, f12m::RisingMoveStep)
PUGIL_FIGHTER_ROUTINE(F12_FallUntilLanding, f12m::FallUntilLanding)
PUGIL_FIGHTER_ROUTINE(F12_HopWaitFlag, f12m::HopWaitFlag)
PUGIL_FIGHTER_MEMBER(F12_HopStartLow, f12m::kHopStarts, 0, f12m::HopStartRoutine)
PUGIL_FIGHTER_ROUTINE(F12_AttackButtonReach, fighters::specials::AttackOnNewPress, addr::F12_AttackOrGrab)
PUGIL_FIGHTER_ROUTINE(F12_AttackByKind, f12m::AttackByKind)
PUGIL_FIGHTER_ROUTINE(F12_Move3AnimationStart, f12m::Move3AnimationStart)
PUGIL_FIGHTER_MEMBER(F12_HopStartHigh, f12m::kHopStarts, 1, f12m::HopStartRoutine)
PUGIL_FIGHTER_ROUTINE(F12_AttackButtonByKind, fighters::specials::AttackOnNewPress, addr::F12_AttackByKind)

}  // namespace guest
