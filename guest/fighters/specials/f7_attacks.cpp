// Fighter file F7's attacks and the move states around them: the attack selectors with the re-press repeat,
// the attack-button entries of the three rows with their row dispatchers, the dispatchers by strength, kind,
// variant, sub-state and pose step, the intro sequence runner, the leap attack, the leap, fall, rise and hold
// states, the three-punch move's starts and loops with the stick drift, and the punch command throw (grab,
// slam, miss and retry, flight) with the super throw's slam.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f7 {

using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kAirborne;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;

inline constexpr uint32_t kRepeatEnable = 0x89, kAirThrowCaught = 0x98, kIntroStep = 0x94, kIntroDelay = 0x1A;
inline constexpr uint32_t kIntroGate = 0x497;  // work RAM: the intro runs while it holds 2
inline constexpr uint8_t kIntroRuns = 2, kAirThrowState = 10;
inline constexpr uint16_t kStrengthAnimationA = 0x0048, kStrengthAnimationB = 0x004A, kLeapAnimation = 0x0040;

// The attack selectors by button kind, one table per row; only the standing row clears D0 first.
inline constexpr SwitchTable kRow0Kinds{field::kKind, 0x83A2F910u, 2, Selector::WordKept, true};
inline constexpr SwitchTable kRow2Kinds{field::kKind, 0x83A2F918u, 2, Selector::WordKept};
inline constexpr SwitchTable kRow4Kinds{field::kKind, 0x83A2FA54u, 2, Selector::WordKept};
inline constexpr SwitchTable kStrengthsA{field::kStrength, 0x83A2F920u, 3, Selector::WordKept};
inline constexpr SwitchTable kStrengthsB{field::kStrength, 0x83A2F92Cu, 3, Selector::WordKept};
inline constexpr SwitchTable kIntroSteps{kIntroStep, 0x83A2F8D4u, 15, Selector::WordKept};

// The one-line dispatchers: by kind, by variant (D0.w doubled first), by sub-state and by pose step.
inline constexpr SwitchRoutine kDispatchers[] = {
    {addr::F7_DispatchStateG, {field::kSubState, 0x83A2F87Cu, 3, Selector::WordKept}},
    {addr::F7_DispatchStateH, {field::kSubState, 0x83A2F888u, 5, Selector::WordKept}},
    {addr::F7_DispatchStateI, {field::kSubState, 0x83A2F89Cu, 6, Selector::WordKept}},
    {addr::F7_DispatchStateJ, {field::kSubState, 0x83A2F8B4u, 4, Selector::WordKept}},
    {addr::F7_DispatchStateK, {field::kSubState, 0x83A2F8C4u, 4, Selector::WordKept}},
    {addr::F7_DispatchStrengthA, {field::kStrength, 0x83A2F858u, 3, Selector::WordKept}},
    {addr::F7_DispatchStrengthB, {field::kStrength, 0x83A2F864u, 3, Selector::WordKept}},
    {addr::F7_DispatchStrengthC, {field::kStrength, 0x83A2F870u, 3, Selector::WordKept}},
    {addr::F7_DispatchKindA, {field::kKind, 0x83A2F97Cu, 2, Selector::WordKept}},
    {addr::F7_DispatchKindB, {field::kKind, 0x83A2FA5Cu, 18, Selector::WordKept}},
    {addr::F7_DispatchVariantA, {field::kSubIndex, 0x83A2F940u, 8, Selector::WordDoubledKept}},
    {addr::F7_DispatchVariantB, {field::kSubIndex, 0x83A2F960u, 4, Selector::WordDoubledKept}},
    {addr::F7_DispatchVariantC, {field::kSubIndex, 0x83A2F970u, 3, Selector::WordDoubledKept}},
    {addr::F7_DispatchStateA, {field::kSubState, 0x83A2F938u, 2, Selector::WordKept}},
    {addr::F7_DispatchStateB, {field::kSubState, 0x83A2F984u, 2, Selector::WordKept}},
    {addr::F7_DispatchStateC, {field::kSubState, 0x83A2F98Cu, 11, Selector::WordKept}},
    {addr::F7_DispatchStateD, {field::kSubState, 0x83A2F9B8u, 2, Selector::WordKept}},
    {addr::F7_DispatchStateE, {field::kSubState, 0x83A2F9C0u, 12, Selector::WordKept}},
    {addr::F7_DispatchStateF, {field::kSubState, 0x83A2FAA4u, 19, Selector::WordKept}},
    {addr::F7_RunPoseSequence, {field::kSubSubState, 0x83A2F9F0u, 25, Selector::WordKept}},
};

// The attack selectors. Each decides the attack variant +0x180 by the distance word +0x182 and the stick
// bits in D6.w (a close variant may need the opponent inside a reach record), plays the strength's whoosh
// and, for the light punches, arms the re-press repeat.
inline constexpr uint32_t kDistance = 0x182, kRepeatMask = 0x8A, kRepeatThreshold = 0x8C;
inline constexpr uint32_t kRepeatNear = 0x8E, kRepeatFar = 0x8F, kThrowIndex = 0x92, kThrowHold = 0x88;
inline constexpr uint16_t kPunchRepeat = 0x0010, kKickRepeat = 0x0100, kStickHorizontal = 0x0003;
inline constexpr uint16_t kThrowHoldTime = 180;
inline constexpr uint32_t kAttackAnimations = 0x83A2F790u;  // six words by row x 2 + kind

void Sound(Caller& call, uint8_t* base, uint32_t strength) { ::guest::attacks::StrengthSound(call, base, strength); }
void Variant(uint8_t* base, uint8_t variant) { Player(base).Set8(field::kSubIndex, variant); }
bool Near(uint8_t* base, uint16_t at_most) { return Player(base).U16(kDistance) <= at_most; }
// The reach test of `record`: true when the opponent is inside it.
bool InReach(Caller& call, uint8_t* base, uint32_t record) {
  Arc arc(base);
  arc.SetDL(0, record);
  call(addr::Player_GrabReachCheck);
  return arc.FR() != 0;
}
bool StickHeld(uint8_t* base, uint16_t mask) { return (Arc(base).DW(6) & mask) != 0; }
void ArmRepeat(uint8_t* base, bool enable, uint16_t threshold, uint8_t near, uint8_t far, uint16_t mask) {
  const Player p(base);
  p.Set8(kRepeatEnable, enable ? 1 : 0);
  p.Set16(kRepeatThreshold, threshold);
  p.Set8(kRepeatNear, near);
  p.Set8(kRepeatFar, far);
  p.Set16(kRepeatMask, mask);
}

void SelectRow0PunchLight(Caller& call, uint8_t* base) {
  const uint16_t threshold = Player(base).U8(field::kVersion) != 0 ? 40 : 48;
  Sound(call, base, 0);
  Variant(base, 1);
  if (Near(base, threshold)) Variant(base, 0);
  ArmRepeat(base, true, threshold, 0, 1, kPunchRepeat);
  Answer(base, 1);
}

void SelectRow0PunchMedium(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDW(6, arc.DW(6) & kStickHorizontal);
  if (arc.DW(6) != 0) {
    if (InReach(call, base, 0)) {
      Variant(base, 4);
      Answer(base, 1);
      return;
    }
    if (p.U8(field::kVersion) == 0 && vela::Load8(base, GA(fighters::kRuleSetByte)) == 0) {
      Variant(base, 6);
      Answer(base, 1);
      return;
    }
  }
  Sound(call, base, 1);
  Variant(base, 2);
  Answer(base, 1);
}

// The directional variant 7: either horizontal direction, or with the other rule set only forward.
bool HeavyPunchDirectional(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, arc.DW(6) & kStickHorizontal);
  const uint16_t stick = arc.DW(6);
  if (stick == 0) return false;
  if (InReach(call, base, 3)) {
    p.Set16(kThrowIndex, 1);
    Variant(base, 5);
    return true;
  }
  if (p.U8(field::kVersion) != 0) return false;
  if (vela::Load8(base, GA(fighters::kRuleSetByte)) != 0) {
    const uint16_t forward = p.U8(fighters::field::kFacing) != 0 ? 0x0001 : 0x0002;
    if ((stick & forward) == 0) return false;
  }
  Variant(base, 7);
  return true;
}
void SelectRow0PunchHeavy(Caller& call, uint8_t* base) {
  if (!HeavyPunchDirectional(call, base)) {
    Sound(call, base, 2);
    Variant(base, 3);
  }
  Answer(base, 1);
}

void SelectRow0KickLight(Caller& call, uint8_t* base) {
  Sound(call, base, 0);
  Variant(base, Near(base, 32) ? 1 : 0);
  Answer(base, 1);
}

void SelectRow0KickMedium(Caller& call, uint8_t* base) {
  if (StickHeld(base, kStickHorizontal) && InReach(call, base, 4)) {
    Variant(base, 7);
  } else {
    Sound(call, base, 1);
    Variant(base, Near(base, 56) ? 2 : 3);
  }
  Answer(base, 1);
}

void SelectRow0KickHeavy(Caller& call, uint8_t* base) {
  const Player p(base);
  if (StickHeld(base, kStickHorizontal) && InReach(call, base, 1)) {
    p.Set16(kThrowIndex, 0);
    p.Set16(kThrowHold, kThrowHoldTime);
    Variant(base, 6);
  } else {
    Sound(call, base, 2);
    Variant(base, Near(base, 56) ? 5 : 4);
  }
  Answer(base, 1);
}

void SelectRow2PunchLight(Caller& call, uint8_t* base) {
  Sound(call, base, 0);
  Variant(base, 0);
  Arc(base).SetDL(0, 1);
  ArmRepeat(base, true, 0, 0, 0, kPunchRepeat);
}

// The crouching medium and heavy punch: with the stick held and the opponent in reach record 8, throw 2.
void Row2PunchThrowOr(Caller& call, uint8_t* base, uint8_t strength) {
  if (StickHeld(base, 0x0007) && InReach(call, base, 8)) {
    Player(base).Set16(kThrowIndex, 2);
    Variant(base, 3);
  } else {
    Sound(call, base, strength);
    Variant(base, strength);
  }
  Answer(base, 1);
}
void SelectRow2PunchMedium(Caller& call, uint8_t* base) { Row2PunchThrowOr(call, base, 1); }
void SelectRow2PunchHeavy(Caller& call, uint8_t* base) { Row2PunchThrowOr(call, base, 2); }

// Every crouching kick: the variant is the strength; the light one loads the kick's repeat mask, disarmed.
void SelectRow2Kick(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = uint8_t(p.U8(field::kStrength) / 2);
  Sound(call, base, strength);
  p.Set8(kRepeatEnable, 0);
  Variant(base, strength);
  if (strength == 0) ArmRepeat(base, false, 0, 0, 0, kKickRepeat);
  Answer(base, 1);
}

// The airborne light attacks: another variant while the fighter travels.
bool Travelling(uint8_t* base) { return Player(base).U16(fighters::field::kVelocityX) != 0; }
void SelectRow4PunchLight(Caller& call, uint8_t* base) {
  Sound(call, base, 0);
  Variant(base, 0);
  if (Travelling(base)) Variant(base, 7);
}
void SelectRow4KickLight(Caller& call, uint8_t* base) {
  Sound(call, base, 0);
  Variant(base, 0);
  if (!Travelling(base)) return;
  Variant(base, 3);
  if (Player(base).U16(field::kButtons) & 0x0004) Variant(base, 6);
}

// The row-4 selectors of medium and heavy strength. First the air-throw test: near enough the ground, a
// horizontal or the down bit held and the opponent in the selector's reach record make the air throw
// (+0x98 = 1, its variant, no sound); otherwise the plain variant by the x velocity and the stick.
inline constexpr uint16_t kStickDown = 0x0004, kStickUp = 0x0008, kAirThrowStick = 0x0007;
bool AirThrow(Caller& call, uint8_t* base, uint32_t record, uint8_t variant) {
  Arc arc(base);
  call(addr::CurObj_NearGroundTest);
  if (arc.FR() == 0) return false;
  arc.SetFA(0);
  arc.SetDW(6, arc.DW(6) & kAirThrowStick);
  if (arc.DW(6) == 0) return false;
  arc.SetDL(0, record);
  call(addr::Player_ReachCheckMode1);
  if (arc.FR() == 0) return false;
  Player(base).Set8(kAirThrowCaught, 1);
  Variant(base, variant);
  return true;
}
bool Held(uint8_t* base, uint16_t bit) { return (Player(base).U16(field::kButtons) & bit) != 0; }
// The held variant without a sound, or the sound and the other variant.
void HeldOr(Caller& call, uint8_t* base, uint16_t bit, uint8_t held, uint32_t strength, uint8_t other) {
  Variant(base, held);
  if (Held(base, bit)) return;
  Sound(call, base, strength);
  Variant(base, other);
}
void ReloadStick(uint8_t* base) {
  Arc arc(base);
  arc.SetDW(6, Player(base).U16(field::kButtons));
  arc.SetFA(0);
}

void SelectRow4MediumA(Caller& call, uint8_t* base) {
  if (AirThrow(call, base, 6, 9)) return;
  ReloadStick(base);
  if (Travelling(base)) {
    Sound(call, base, 1);
    Variant(base, 1);
    return;
  }
  HeldOr(call, base, kStickUp, 2, 1, 8);
}

void SelectRow4HeavyA(Caller& call, uint8_t* base) {
  if (AirThrow(call, base, 6, 9)) return;
  ReloadStick(base);
  if (Travelling(base)) {
    HeldOr(call, base, kStickDown, 6, 2, 5);
    return;
  }
  HeldOr(call, base, kStickUp, 4, 2, 3);
}

void SelectRow4MediumB(Caller& call, uint8_t* base) {
  if (AirThrow(call, base, 9, 8)) return;
  Sound(call, base, 1);
  Variant(base, 1);
  Arc(base).SetFA(0);
  if (!Travelling(base)) return;
  Variant(base, 4);
  if (Held(base, kStickDown)) Variant(base, 7);
}

void SelectRow4HeavyB(Caller& call, uint8_t* base) {
  if (AirThrow(call, base, 9, 8)) return;
  Sound(call, base, 2);
  Variant(base, 2);
  Arc(base).SetFA(0);
  if (Travelling(base)) Variant(base, 5);
}

// The attack's animation from the table by row and kind, at the attack variant.
void StartAttackAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(p.U8(field::kPosture) * 2 + p.U8(field::kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + arc.DW(0)));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

// A re-press of the repeat button on a marked frame restarts the attack, near or far by the threshold.
void RepeatableAttackStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  const uint16_t mask = p.U16(kRepeatMask);
  if (!PressRepeatWanted(call, base, mask, p.U8(kRepeatEnable) != 0, mask == kKickRepeat)) return;
  Sound(call, base, uint32_t(p.U8(field::kKind) >> 1));
  Variant(base, p.U8(kRepeatFar));
  if (p.U16(kDistance) < p.U16(kRepeatThreshold)) Variant(base, p.U8(kRepeatNear));
  call(addr::F7_StartAttackAnimation);
}

// The move states' handlers that follow the attack selection.
inline constexpr uint32_t kGroundLevel = 0x48E, kPaceByte = 0x1C;  // work RAM: a word, a byte
inline constexpr uint32_t kThreePunchCount = 0x1A, kMove10Strength = 0xB5;
inline constexpr uint16_t kApexGravity = 0x0090, kShiftAnimation = 0x0054;
inline constexpr uint32_t kThreePunchSounds = 0x01040048u;
inline constexpr int32_t kDrift = 0x00014000;  // 1.25 pixels, 16.16

void AdvanceAttackAnimation(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kSubState);
  call(addr::F7_StartAttackAnimation);
}

// FA = 0, FR = the image word; true on the end frame.
bool EndFrame(uint8_t* base) {
  Arc arc(base);
  arc.SetFA(0);
  const int16_t image = Player(base).S16(field::kFrameWord);
  arc.SetFR(image);
  return image < 0;
}

void LongLeapWindup(Caller& call, uint8_t* base) {
  if (EndFrame(base)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::F7_SetLongLeapAndStep);
}

void FallUntilLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!fighters::Landed(call, base)) {
    call(addr::CurObj_SetAirDriftAndStep);
    return;
  }
  StepOn(p, field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set16(fighters::field::kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

void RiseToApex(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  Arc(base).SetFA(0);
  if (p.S16(kVelocityY) < 0) {
    StepOn(p, field::kSubState);
    p.Set16(kVelocityY, 0);
    p.Set16(kAccelerationY, kApexGravity);
  }
  call(addr::CurObj_PlayMarkerSound);
  call(addr::CurObj_StepAnimation);
}

void StartAnimation54(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDW(1, kShiftAnimation);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(p.U8(kMove10Strength) >> 1));
  call(addr::Player_SetAnimation);
  call(addr::CurObj_ApplyPendingShiftX);
}

void AnimateWithShiftUntilEnd(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  if (EndFrame(base)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::CurObj_ApplyPendingShiftX);
}

// On a marked frame the fighter is placed against the opponent; marker 2 ends the hold on the ground
// (`turn`: facing the other way, placed again). The marker is cleared every frame.
void HoldOpponent(Caller& call, uint8_t* base, bool turn) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  const uint8_t marker = p.U8(field::kCue);
  if (marker != 0) {
    call(addr::CurObj_PlaceRelativeToOpponent);
    if (marker == 2) {
      StepOn(p, field::kSubState);
      if (turn) {
        p.Set8(fighters::field::kFacing, uint8_t(p.U8(fighters::field::kFacing) ^ 1u));
        call(addr::CurObj_PlaceRelativeToOpponent);
      }
      p.Set16(fighters::field::kY, vela::Load16(base, Arc(base).A(5) + kGroundLevel));
    }
  }
  call(addr::F7_ClearFrameMarker);
}
void HoldOpponentStep(Caller& call, uint8_t* base) { HoldOpponent(call, base, false); }
void HoldOpponentStepTurn(Caller& call, uint8_t* base) { HoldOpponent(call, base, true); }

// The stick drifts the fighter sideways, whatever the facing; D0.w keeps the buttons.
void DriftWithStick(uint8_t* base) {
  const Player p(base);
  const uint16_t buttons = p.U16(field::kButtons);
  Arc(base).SetDW(0, buttons);
  uint32_t x = vela::Load32(base, p.at() + fighters::field::kX);
  if (buttons & 0x0002) x -= uint32_t(kDrift);
  if (buttons & 0x0001) x += uint32_t(kDrift);
  p.Set32(fighters::field::kX, x);
}

// The punch command throw and the super throw: the grab's start, its take-off by the strength, the slams
// with their bounce, and the miss with its held marker frame.
inline constexpr uint32_t kThrowStrength = 0x84, kThrowDirection = 0x87, kMissHold = 0xA5, kRetryClosed = 0xA8;
inline constexpr uint32_t kDamageHigh = 0x28F, kDamageLow = 0x290, kOpponentCaught = 0x2B5;
inline constexpr uint32_t kTakeOffRows = 0x83A2F798u, kSlamHits = 0x83A2F7B0u, kSlamDamage = 0x83A2F7B4u;
inline constexpr uint32_t kMissHolds = 0x83A2F7BCu;
inline constexpr uint16_t kThrowAnimation = 0x004C;

void ThrowAnimation(Caller& call, uint8_t* base, uint8_t sub_index) {
  Arc arc(base);
  arc.SetDW(1, kThrowAnimation);
  arc.SetDL(0, sub_index);
  call(addr::Player_SetAnimation);
}

void PunchThrowStart(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kSubState);
  ThrowAnimation(call, base, 0);
  Arc(base).SetDL(1, 0x01580082u);
  call(addr::SoundCmd_PlayObjectSound);
}

void PunchThrowTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    StepOn(p, field::kSubState);
    p.Set8(kAirborne, 1);
    const uint32_t row = GA(kTakeOffRows) + 8u * p.U8(kThrowStrength);
    p.Set16(kVelocityX, vela::Load16(base, row));
    p.Set16(kAccelerationX, vela::Load16(base, row + 2));
    p.Set16(kVelocityY, vela::Load16(base, row + 4));
    p.Set16(kAccelerationY, vela::Load16(base, row + 6));
    if (p.U8(kThrowDirection) != 0) p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  }
  call(addr::CurObj_StepAnimation);
}

// The slam: both frozen, the hit, then the bounce away from the facing and the dust.
void Slam(Caller& call, uint8_t* base, uint8_t hit, uint8_t kind, uint8_t high, uint8_t low, bool super) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  attacks::FreezeBoth(base, p);
  const uint32_t opponent = p.Opponent();
  arc.SetDL(0, 14);
  arc.SetDB(1, p.U8(fighters::field::kFacing));
  arc.SetDB(2, hit);
  arc.SetDB(3, kind);
  p.Set8(kDamageHigh, high);
  p.Set8(kDamageLow, low);
  arc.SetDW(4, 0);
  arc.SetDW(5, 0);
  arc.SetDL(6, 0x01180050u);
  call(addr::Player_ApplyHitCEntryB);
  if (super) vela::Store8(base, opponent + kOpponentCaught, 0);
  p.Set16(kVelocityX, 0x0300);
  p.Set16(kVelocityY, 0x0800);
  p.Set16(kAccelerationX, 0);
  p.Set16(kAccelerationY, 0x0060);
  if (p.U8(fighters::field::kFacing) != 0) p.Set16(kVelocityX, uint16_t(-0x0300));
  call(addr::SpawnObjectType36);
}
void SuperThrowSlam(Caller& call, uint8_t* base) { Slam(call, base, 0xD0, 2, 1, 1, true); }
void PunchThrowSlam(Caller& call, uint8_t* base) {
  const uint8_t s = Player(base).U8(kThrowStrength);
  const uint32_t pair = GA(kSlamDamage) + 2u * s;
  Slam(call, base, vela::Load8(base, GA(kSlamHits) + s), s, vela::Load8(base, pair), vela::Load8(base, pair + 1),
       false);
}

void BounceUntilLanding(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) call(addr::Player_EnterState4);
}

// The sub-state on, and the next animation frame at once.
void NextFrameNow(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set16(fighters::field::kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

void SetPunchMissFlagA8(uint8_t* base) {
  Player(base).Set8(kRetryClosed, 1);
  Answer(base, 0);
}

void PunchThrowMissStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set8(kMissHold, vela::Load8(base, GA(kMissHolds) + p.U8(kThrowStrength)));
  Arc(base).SetDL(0, 5);
  call(addr::Player_AddSuperMeter);
  ThrowAnimation(call, base, 2);
}

void HoldMarkerFrameA5(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (!CountDown(p, kMissHold)) return;
  NextFrameNow(call, base);
}

// The missed punch throw: a new press (or release) of the throw's own punch within the count tries the
// grab again; the caught throw leaps with the opponent, falls and lands.
inline constexpr uint32_t kMissed = 0xA0, kCaughtAfterRetry = 0xA1, kMissCount = 0xA6, kKeptDirection = 0xA7;
inline constexpr uint32_t kKeptStrength = 0xA9, kRetryReach = 0xAA, kMoveCode = 0x96;
inline constexpr uint32_t kThrowStarted = 0x18B, kThrowStartedB = 0x2BF, kPlaceA = 0x2C, kPlaceB = 0x2E;
inline constexpr uint32_t kBlock49 = 0x49, kRamBlockA = 0x584, kRamBlockB = 0x590;
inline constexpr uint8_t kMissCountLimit = 14;
inline constexpr SwitchTable kMissStates{field::kSubState, 0x83A2FAB8u, 4, Selector::WordKept, true};
inline constexpr uint32_t kRetries = 0x83A2FA64u;

void PunchThrowMissCount(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t count = uint8_t(p.U8(kMissCount) + 1);
  p.Set8(kMissCount, count);
  if (count < kMissCountLimit) {
    Answer(base, 0);
    return;
  }
  call(addr::F7_SetPunchMissFlagA8);
}

void PunchThrowRetryGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const bool free = p.U8(kAirborne) == 0 && p.U16(kPlaceA) == p.U16(kPlaceB) && p.U8(kBlock49) == 0 &&
                    p.Ram8(kRamBlockA) == 0 && p.Ram8(kRamBlockB) == 0;
  if (free) arc.SetDB(0, p.U8(kRetryReach));
  if (!free || (call(addr::Player_GrabReachCheck), arc.FR() == 0)) {
    call(addr::F7_PunchThrowMissCount);
    return;
  }
  p.Set8(kMissed, 0);
  p.Set8(kCaughtAfterRetry, 0);
  p.Set8(kThrowDirection, p.U8(kKeptDirection));
  p.Set8(kMoveCode, 2);
  p.Set8(field::kState, kSpecialMoveState);
  p.Set8(kThrowStrength, p.U8(kKeptStrength));
  p.Set8(kThrowStarted, 1);
  p.Set8(kThrowStartedB, 1);
  call(addr::Match_BumpEventCounter);
  CountAction(base);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  Answer(base, -1);
}

// A retry of strength `limit`'s punch `bit`: past the limit (none for the light one) the retry closes.
struct Retry {
  uint32_t self;
  int limit;  // -1: none
  uint16_t bit;
};
inline constexpr Retry kRetryRoutines[] = {
    {addr::F7_PunchThrowRetry0, -1, 0x10},
    {addr::F7_PunchThrowRetry1, 10, 0x20},
    {addr::F7_PunchThrowRetry2, 8, 0x40},
};
void RunRetry(Caller& call, uint8_t* base, const Retry& r) {
  if (r.limit >= 0 && Player(base).U8(kMissCount) > r.limit) {
    call(addr::F7_SetPunchMissFlagA8);
    return;
  }
  call((Arc(base).DW(0) & r.bit) != 0 ? addr::F7_PunchThrowRetryGrab : addr::F7_PunchThrowMissCount);
}

void PunchThrowRetryByStrength(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDL(1, 0);
  arc.SetDB(1, Player(base).U8(kKeptStrength));
  arc.SetDW(1, uint16_t(arc.DW(1) * 2));
  arcade::DispatchInTable(call, base, {kRetries, 0}, 2 * int32_t(arc.DW(1)));
}

void PunchThrowRetryButtons(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDW(1, kLowerGroup);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) call(addr::Player_TestNewRelease);
  call(arc.FR() != 0 ? addr::F7_PunchThrowRetryByStrength : addr::F7_PunchThrowMissCount);
}

void PunchThrowMissDispatch(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetFA(0);
  if (Player(base).U8(kRetryClosed) == 0) {
    call(addr::F7_PunchThrowRetryButtons);
    if (arc.FR() != 0) return;
  }
  DispatchState(call, base, kMissStates);
}

// The flight: the rise and the apex hand over at their velocity, the next frame started at once.
void LeapPhaseOn(Caller& call, uint8_t* base, uint32_t next) {
  NextFrameNow(call, base);
  call(next);
}
void ThrowLeapRise(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (Player(base).S16(kVelocityY) <= 0x04C0) LeapPhaseOn(call, base, addr::F7_ThrowLeapApex);
}
void ThrowLeapApex(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (Player(base).S16(kVelocityY) <= -0x0080) LeapPhaseOn(call, base, addr::F7_ThrowLeapFall);
}
void ThrowLeapFall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) != 0) {
    call(addr::CurObj_PlaceRelativeToOpponent);
    p.Set8(field::kCue, 0);
  }
  if (!fighters::Landed(call, base)) return;
  StepOn(p, field::kSubState);
  p.Set8(kAirborne, 0);
}
void ThrowLeapLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  const uint8_t marker = p.U8(field::kCue);
  if (marker != 0) call(addr::CurObj_PlaceRelativeToOpponent);
  if (marker != 2) return;
  StepOn(p, field::kSubState);
  p.Set16(fighters::field::kY, vela::Load16(base, Arc(base).A(5) + kGroundLevel));
  Arc(base).SetDL(1, 0x01590083u);
  call(addr::SoundCmd_PlayObjectSound);
}

// The starts of the three-punch move: every 28th start spawns the move's object; the timed one gives
// the loop its 60 frames.
inline constexpr uint32_t kObjectCountdown = 0x95;
inline constexpr uint8_t kObjectEvery = 28, kThreePunchFrames = 60;
inline constexpr uint16_t kThreePunchAnimation = 0x0052;
void ThreePunchStartWith(Caller& call, uint8_t* base, bool timed, uint8_t sub_index) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  if (p.U8(kObjectCountdown) == 0) {
    p.Set8(kObjectCountdown, kObjectEvery);
    call(addr::SpawnObjectType35);
  }
  p.Set8(kObjectCountdown, uint8_t(p.U8(kObjectCountdown) - 1));
  if (timed) p.Set8(kThreePunchCount, kThreePunchFrames);
  arc.SetDW(1, kThreePunchAnimation);
  arc.SetDB(0, sub_index);
  call(addr::Player_SetAnimation);
}
void ThreePunchStartTimed(Caller& call, uint8_t* base) { ThreePunchStartWith(call, base, true, 0); }
void ThreePunchStart(Caller& call, uint8_t* base) { ThreePunchStartWith(call, base, false, 1); }

// The three-punch loops drift with the stick and end on landing.
bool ThreePunchLanded(Caller& call, uint8_t* base) {
  call(addr::F7_DriftWithStick);
  call(addr::CurObj_CheckLanding);
  call(addr::Player_CheckAirborneLanding);
  if (Arc(base).FR() == 0) return false;
  call(addr::Player_ResetMoveFields);
  return true;
}
bool PaceBeat(uint8_t* base) { return (Player(base).Ram8(kPaceByte) & 0x0F) == 0; }

void ThreePunchLoopTimed(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (ThreePunchLanded(call, base)) return;
  const uint8_t old = p.U8(kThreePunchCount);
  const uint8_t left = uint8_t(old - 1);
  p.Set8(kThreePunchCount, left);
  arc.SetFR(int8_t(left));
  arc.SetFA(int32_t(old ^ left));
  if (left == 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (PaceBeat(base)) {
    arc.SetDL(1, kThreePunchSounds);
    call(addr::SoundCmd_PlayObjectSound);
  }
  call(addr::CurObj_StepAnimation);
}

void ThreePunchLoop(Caller& call, uint8_t* base) {
  if (ThreePunchLanded(call, base)) return;
  if (EndFrame(base)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (PaceBeat(base)) ::guest::attacks::StrengthSound(call, base, 2, ::guest::attacks::Width::Byte);
  call(addr::CurObj_StepAnimation);
}

// An attack of `row` begins: counted, its row recorded and the buttons in D6.w for the selectors.
void BeginRow(uint8_t* base, uint8_t row) {
  const Player p(base);
  CountAction(base);
  p.Set8(field::kPosture, row);
  Arc(base).SetDW(6, p.U16(field::kButtons));
}

void AttackRow0(Caller& call, uint8_t* base) {
  Player(base).Set8(kRepeatEnable, 0);
  BeginRow(base, 0);
  DispatchState(call, base, kRow0Kinds);
}

void AttackRow2(Caller& call, uint8_t* base) {
  Player(base).Set8(kRepeatEnable, 0);
  BeginRow(base, 2);
  DispatchState(call, base, kRow2Kinds);
}

// The airborne row counts twice; a selector that caught the opponent makes it the air throw (FR = -1).
void AttackRow4(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kAirThrowCaught, 0);
  BeginRow(base, 4);
  DispatchState(call, base, kRow4Kinds);
  CountAction(base);
  if (p.U8(kAirThrowCaught) == 0) {
    Answer(base, 1);
    return;
  }
  Arc arc(base);
  p.Set8(field::kState, kAirThrowState);
  arc.SetFA(0);
  arc.SetDB(0, 0xFF);
  arc.SetFR(-1);
}

// The strength's handler, then the animation `animation` at the attack variant.
void StrengthThenAnimation(Caller& call, uint8_t* base, const SwitchTable& table, uint16_t animation) {
  const Player p(base);
  Arc arc(base);
  DispatchState(call, base, table);
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
  Answer(base, 1);
}
void DispatchStrengthAnim48(Caller& call, uint8_t* base) {
  Player(base).Set8(kRepeatEnable, 0);
  StrengthThenAnimation(call, base, kStrengthsA, kStrengthAnimationA);
}
void DispatchStrengthAnim4A(Caller& call, uint8_t* base) {
  StrengthThenAnimation(call, base, kStrengthsB, kStrengthAnimationB);
}

// The intro waits for its gate in work RAM, then for its delay, then runs its step.
void RunIntroSequence(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kIntroGate) != kIntroRuns) return;
  if (p.U8(kIntroDelay) != 0) {
    p.Set8(kIntroDelay, uint8_t(p.U8(kIntroDelay) - 1));
    return;
  }
  DispatchState(call, base, kIntroSteps);
}

// The leap's motion for facing +x, turned by the facing, then one animation step (the player stays put).
void SetLeapAndStep(Caller& call, uint8_t* base, uint16_t vx) {
  const Player p(base);
  p.Set16(kVelocityX, vx);
  p.Set16(kAccelerationX, 0x0010);
  p.Set16(kVelocityY, 0x0480);
  p.Set16(kAccelerationY, 0x0060);
  call(addr::F7_FaceVelocityAndStep);
}
inline constexpr uint16_t kShortLeap = 0x0A00, kLongLeap = 0x1200;
void SetLongLeapAndStep(Caller& call, uint8_t* base) { SetLeapAndStep(call, base, kLongLeap); }

// Before the frame marker the long leap's motion is only set; on it the player takes off, an even variant
// with the short leap.
void LeapAttackTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kCue) == 0) {
    call(addr::F7_SetLongLeapAndStep);
    return;
  }
  StepOn(p, field::kSubState);
  p.Set8(field::kCue, 0);
  p.Set8(kAirborne, 1);
  if ((p.U8(field::kSubIndex) & 1) == 0) {
    SetLeapAndStep(call, base, kShortLeap);
    return;
  }
  call(addr::F7_SetLongLeapAndStep);
}

void LeapAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, kLeapAnimation);
  call(addr::Player_SetAnimation);
  call(addr::F7_LeapAttackTakeOff);
}

}  // namespace guest::fighters::specials::f7

namespace guest {

namespace f7a = fighters::specials::f7;

PUGIL_FIGHTER_ROUTINE(F7_SelectRow0PunchLight, f7a::SelectRow0PunchLight)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow0PunchMedium, f7a::SelectRow0PunchMedium)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow0PunchHeavy, f7a::SelectRow0PunchHeavy)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow0KickLight, f7a::SelectRow0KickLight)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow0KickMedium, f7a::SelectRow0KickMedium)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow0KickHeavy, f7a::SelectRow0KickHeavy)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow2PunchLight, f7a::SelectRow2PunchLight)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow2PunchMedium, f7a::SelectRow2PunchMedium)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow2PunchHeavy, f7a::SelectRow2PunchHeavy)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow2Kick, f7a::SelectRow2Kick)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow4PunchLight, f7a::SelectRow4PunchLight)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow4KickLight, f7a::SelectRow4KickLight)
PUGIL_FIGHTER_ROUTINE(F7_StartAttackAnimation, f7a::StartAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F7_RepeatableAttackStep, f7a::RepeatableAttackStep)
PUGIL_FIGHTER_ROUTINE(F7_SuperThrowSlam, f7a::SuperThrowSlam)
PUGIL_FIGHTER_ROUTINE(F7_BounceUntilLanding, f7a::BounceUntilLanding)
PUGIL_FIGHTER_ROUTINE(F7_ThreePunchStartTimed, f7a::ThreePunchStartTimed)
PUGIL_FIGHTER_LEAF(F7_DriftWithStick, f7a::DriftWithStick)
PUGIL_FIGHTER_ROUTINE(F7_ThreePunchStart, f7a::ThreePunchStart)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowStart, f7a::PunchThrowStart)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowTakeOff, f7a::PunchThrowTakeOff)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowSlam, f7a::PunchThrowSlam)
PUGIL_FIGHTER_ROUTINE(F7_NextFrameNow, f7a::NextFrameNow)
PUGIL_FIGHTER_LEAF(F7_SetPunchMissFlagA8, f7a::SetPunchMissFlagA8)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowMissStart, f7a::PunchThrowMissStart)
PUGIL_FIGHTER_ROUTINE(F7_HoldMarkerFrameA5, f7a::HoldMarkerFrameA5)
PUGIL_FIGHTER_SWITCH(F7_DispatchStrengthA, f7a::kDispatchers, 5)
PUGIL_FIGHTER_SWITCH(F7_DispatchStrengthB, f7a::kDispatchers, 6)
PUGIL_FIGHTER_SWITCH(F7_DispatchStrengthC, f7a::kDispatchers, 7)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow4MediumA, f7a::SelectRow4MediumA)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow4HeavyA, f7a::SelectRow4HeavyA)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow4MediumB, f7a::SelectRow4MediumB)
PUGIL_FIGHTER_ROUTINE(F7_SelectRow4HeavyB, f7a::SelectRow4HeavyB)
PUGIL_FIGHTER_ROUTINE(F7_AdvanceAttackAnimation, f7a::AdvanceAttackAnimation)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateG, f7a::kDispatchers, 0)
PUGIL_FIGHTER_ROUTINE(F7_SetLongLeapAndStep, f7a::SetLongLeapAndStep)
PUGIL_FIGHTER_ROUTINE(F7_FallUntilLanding, f7a::FallUntilLanding)
PUGIL_FIGHTER_ROUTINE(F7_LongLeapWindup, f7a::LongLeapWindup)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateH, f7a::kDispatchers, 1)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateI, f7a::kDispatchers, 2)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateJ, f7a::kDispatchers, 3)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateK, f7a::kDispatchers, 4)
PUGIL_FIGHTER_ROUTINE(F7_StartAnimation54, f7a::StartAnimation54)
PUGIL_FIGHTER_ROUTINE(F7_AnimateWithShiftUntilEnd, f7a::AnimateWithShiftUntilEnd)
PUGIL_FIGHTER_ROUTINE(F7_HoldOpponentStep, f7a::HoldOpponentStep)
PUGIL_FIGHTER_ROUTINE(F7_HoldOpponentStepTurn, f7a::HoldOpponentStepTurn)
PUGIL_FIGHTER_ROUTINE(F7_RiseToApex, f7a::RiseToApex)
PUGIL_FIGHTER_ROUTINE(F7_ThreePunchLoopTimed, f7a::ThreePunchLoopTimed)
PUGIL_FIGHTER_ROUTINE(F7_ThreePunchLoop, f7a::ThreePunchLoop)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowMissCount, f7a::PunchThrowMissCount)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowRetryGrab, f7a::PunchThrowRetryGrab)
PUGIL_FIGHTER_ROUTINE(F7_ThrowLeapLanding, f7a::ThrowLeapLanding)
PUGIL_FIGHTER_ROUTINE(F7_ThrowLeapFall, f7a::ThrowLeapFall)
PUGIL_FIGHTER_ROUTINE(F7_RunIntroSequence, f7a::RunIntroSequence)
PUGIL_FIGHTER_ROUTINE(F7_AttackRow0, f7a::AttackRow0)
PUGIL_FIGHTER_ROUTINE(F7_AttackRow2, f7a::AttackRow2)
PUGIL_FIGHTER_ROUTINE(F7_DispatchStrengthAnim48, f7a::DispatchStrengthAnim48)
PUGIL_FIGHTER_ROUTINE(F7_DispatchStrengthAnim4A, f7a::DispatchStrengthAnim4A)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateA, f7a::kDispatchers, 13)
PUGIL_FIGHTER_ROUTINE(F7_LeapAttackTakeOff, f7a::LeapAttackTakeOff)
PUGIL_FIGHTER_SWITCH(F7_DispatchVariantA, f7a::kDispatchers, 10)
PUGIL_FIGHTER_SWITCH(F7_DispatchVariantB, f7a::kDispatchers, 11)
PUGIL_FIGHTER_SWITCH(F7_DispatchVariantC, f7a::kDispatchers, 12)
PUGIL_FIGHTER_SWITCH(F7_DispatchKindA, f7a::kDispatchers, 8)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateB, f7a::kDispatchers, 14)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateC, f7a::kDispatchers, 15)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateD, f7a::kDispatchers, 16)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateE, f7a::kDispatchers, 17)
PUGIL_FIGHTER_MEMBER(F7_PunchThrowRetry0, f7a::kRetryRoutines, 0, f7a::RunRetry)
PUGIL_FIGHTER_MEMBER(F7_PunchThrowRetry1, f7a::kRetryRoutines, 1, f7a::RunRetry)
PUGIL_FIGHTER_MEMBER(F7_PunchThrowRetry2, f7a::kRetryRoutines, 2, f7a::RunRetry)
PUGIL_FIGHTER_ROUTINE(F7_ThrowLeapApex, f7a::ThrowLeapApex)
PUGIL_FIGHTER_SWITCH(F7_RunPoseSequence, f7a::kDispatchers, 19)
PUGIL_FIGHTER_ROUTINE(F7_AttackEntryRow0, fighters::specials::AttackOnNewPress, addr::F7_AttackRow0)
PUGIL_FIGHTER_ROUTINE(F7_AttackEntryRow2, fighters::specials::AttackOnNewPress, addr::F7_AttackRow2)
PUGIL_FIGHTER_ROUTINE(F7_AttackRow4, f7a::AttackRow4)
PUGIL_FIGHTER_ROUTINE(F7_LeapAttackStart, f7a::LeapAttackStart)
PUGIL_FIGHTER_SWITCH(F7_DispatchKindB, f7a::kDispatchers, 9)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowRetryByStrength, f7a::PunchThrowRetryByStrength)
PUGIL_FIGHTER_ROUTINE(F7_ThrowLeapRise, f7a::ThrowLeapRise)
PUGIL_FIGHTER_ROUTINE(F7_AttackEntryRow4, fighters::specials::AttackOnNewPress, addr::F7_AttackRow4)
PUGIL_FIGHTER_SWITCH(F7_DispatchStateF, f7a::kDispatchers, 18)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowRetryButtons, f7a::PunchThrowRetryButtons)
PUGIL_FIGHTER_ROUTINE(F7_PunchThrowMissDispatch, f7a::PunchThrowMissDispatch)

}  // namespace guest
